// The main window on screens of other sizes and scales (the desktop comes
// from the arguments, see CMakeLists.txt): maximised as the demo folder
// starts it, the track windows over the whole area, every toolbar caption
// and the menu bar's right end shown. The pictures are kept for a person to
// look at.

#include "RealFrame.h"

#include "app/Placement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

const QRgb kAreaGrey = qRgb(159, 159, 159);

int Count(const QImage& image, const std::function<bool(QRgb)>& what) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += what(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST(Screens, TheMaximisedMainWindowFillsTheScreenAndShowsItsBars) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(2, 0, 0, 15360, 11520));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(ProgramCaughtUp());
    const QRect client = ClientGeometry(kaven.MainWindow());
    KeepScreenshot(Screenshot(), u"screen-maximised"_s);
    EXPECT_TRUE(client.intersects(Desktop::WorkArea()));
    EXPECT_GE(client.width(), Desktop::WorkArea().width() - 2);
    // No empty area beside the track windows: a strip at the area's right
    // edge, where only the seam between the two may show (a row or two).
    const double scale = Desktop::Scale();
    const QRect rightEdge(client.right() - qRound(12 * scale), client.top() + qRound(160 * scale),
                          qRound(8 * scale), client.height() - qRound(240 * scale));
    EXPECT_LE(Count(Screenshot(rightEdge), [](QRgb p) { return p == kAreaGrey; }), rightEdge.width() * 3);
    // "O programu" at the right end of the menu bar.
    const QRect menuEnd(client.right() - qRound(120 * scale), client.top() + 1, qRound(110 * scale),
                        qRound(18 * scale));
    EXPECT_GT(Count(Screenshot(menuEnd), [](QRgb p) { return qGray(p) < 100; }), 20);
    // The toolbar's captions: ten of them, each of dark text under its picture.
    const QImage toolbar = Screenshot(QRect(client.left(), client.top() + qRound(20 * scale),
                                            client.width() / 2, qRound(60 * scale)));
    EXPECT_GT(Count(toolbar, [](QRgb p) { return qGray(p) < 100; }), 200);
}

}  // namespace
}  // namespace kaven::realframe
