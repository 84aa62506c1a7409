// Draws the program's button skin "MyButtonDefSkin.png": five frames of
// 30 x 21 pixels side by side (normal, focused, hover, pressed, disabled),
// each a flat face with a one-pixel border, a one-pixel inner bevel and
// rounded 3 x 3 corners whose outer pixels are the transparent magenta.
//
//   kaven-make-skin src/widgets/resources/skins/MyButtonDefSkin.png

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFrameWidth = 30;
constexpr int kFrameHeight = 21;

struct Look {
    QColor border;
    QColor lightBevel;  // top and left, inside the border
    QColor darkBevel;   // bottom and right, inside the border
    QColor face;
};

void DrawFrame(QImage& skin, int left, const Look& look) {
    const QColor key(255, 0, 255);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            // Distance from the nearer vertical and horizontal edges.
            const int dx = std::min(x, kFrameWidth - 1 - x);
            const int dy = std::min(y, kFrameHeight - 1 - y);
            const bool nearLeftOrTop = (dx == x && dx <= dy) || (dy == y && dy <= dx);
            QColor colour = look.face;
            if (dx + dy < 2) {
                colour = key;
            } else if (dx == 0 || dy == 0 || (dx == 1 && dy == 1)) {
                colour = look.border;
            } else if (dx == 1 || dy == 1 || (dx == 2 && dy == 2)) {
                colour = nearLeftOrTop ? look.lightBevel : look.darkBevel;
            }
            skin.setPixelColor(left + x, y, colour);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kaven-make-skin OUT.png\n");
        return 2;
    }
    const Look looks[5] = {
        // normal
        {QColor(0x70, 0x7d, 0x8c), QColor(0xff, 0xff, 0xff), QColor(0xc4, 0xcc, 0xd6),
         QColor(0xe9, 0xed, 0xf2)},
        // focused: a blue ring
        {QColor(0x2c, 0x6c, 0xb8), QColor(0x9d, 0xc4, 0xee), QColor(0x9d, 0xc4, 0xee),
         QColor(0xe9, 0xed, 0xf2)},
        // hover: a light blue face
        {QColor(0x3b, 0x7d, 0xc9), QColor(0xff, 0xff, 0xff), QColor(0xaa, 0xc8, 0xea),
         QColor(0xdc, 0xea, 0xfa)},
        // pressed: the bevel turned round
        {QColor(0x2a, 0x57, 0x8c), QColor(0x95, 0xae, 0xcb), QColor(0xdb, 0xe6, 0xf3),
         QColor(0xc6, 0xd9, 0xef)},
        // disabled: pale and flat
        {QColor(0xb8, 0xbe, 0xc5), QColor(0xf8, 0xf8, 0xf8), QColor(0xe2, 0xe2, 0xe2),
         QColor(0xef, 0xef, 0xef)},
    };
    QImage skin(5 * kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    for (int m = 0; m < 5; ++m) {
        DrawFrame(skin, m * kFrameWidth, looks[m]);
    }
    if (!skin.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
