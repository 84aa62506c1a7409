/*
 * Builds a small fixed-size box in which every control has an absolute position given in twips,
 * and keeps no pointer to it here. ShowAbout searches the application's top-level windows for a
 * visible one and creates a new one only when it finds none. The constructor does the whole layout
 * through Place and Pixels, then makes the box the event filter of its contact label. A
 * left-button release on that label travels through eventFilter to OpenContact, while closing the
 * box by any route also deletes it.
 */
#include "shell/FrmAbout.h"

#include "app/ui/LinkPictures.h"
#include "widgets/MyButton.h"
#include "shell/ProgramIdentity.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Twips are 1/1440 inch, so at 96 dpi 15 of them make a pixel: 5730 by 3690 becomes 382 by 246
// pixels.
constexpr int kWidthTwips = 5730;
constexpr int kHeightTwips = 3690;
constexpr int kSeparatorTwips = 2280;
constexpr int kSeparatorMarginTwips = 84;

// The families are tried in order, so a machine without Arial falls to the next name, and the
// style hint decides when none is installed.
QFont ArialFont(double points) {
    QFont font;
    font.setFamilies({u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// palette() gives a copy, so the changed palette has to be set back on the widget; its other
// colours stay as they were.
void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// CustomizeWindowHint switches off the default window decorations, which leaves just the title and
// the close button named here.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(u"frmAbout"_s);
    // The box has to be created with new, and a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the closing of this box from counting as the closing of the program's last window,
    // which would end the event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(u"O programu  "_s + ApplicationTitle());
    // The size is fixed before the layout because the separator below takes its length from
    // width().
    setFixedSize(Pixels(kWidthTwips), Pixels(kHeightTwips));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Labels without a font of their own inherit this one, so only the title and the underlined
    // contact need separate fonts.
    setFont(ArialFont(8.25));

    auto* icon = Place(new QLabel(this), "picIcon", 240, 240, 480, 480);
    // Place has already set the geometry, so icon->size() is the final size: 480 twips, or 32
    // pixels at 96 dpi.
    icon->setPixmap(ProgramIcon().pixmap(icon->size()));
    icon->setAlignment(Qt::AlignCenter);

    auto* title = Place(new QLabel(ApplicationTitle(), this), "lblTitle", 960, 240, 4005, 480);
    title->setFont(ArialFont(26.25));
    title->setAlignment(Qt::AlignCenter);
    SetTextColour(title, QColor(0, 0, 255));

    Place(new QLabel(VersionLine(BuildVersion()), this), "lblVersion", 1080, 960, 3645, 225)
        ->setAlignment(Qt::AlignCenter);
    Place(new QLabel(MakerLine() + u", kontakt:"_s, this), "lblDescription", 0, 1320, 3975, 210)
        ->setAlignment(Qt::AlignCenter);

    contact_ = Place(new QLabel(QString::fromUtf16(kContactAddress), this), "lblContact", 4080,
                     1320, 1575, 255);
    QFont underlined = contact_->font();
    underlined.setUnderline(true);
    contact_->setFont(underlined);
    SetTextColour(contact_, QColor(0, 0, 128));
    contact_->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    contact_->installEventFilter(this);

    auto* warning = Place(new QLabel(u"Upozornění: výsledky měření a vyhodnocení ověřujte podle "
                                     u"postupů laboratoře."_s,
                                     this),
                          "lblDisclaimer", 255, 2625, 3870, 825);
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(warning, QColor(96, 96, 96));

    // The etched separator: a grey line with a white one under it.
    const int lineLeft = Pixels(kSeparatorMarginTwips);
    // Both margins use the one rounded value of lineLeft, which keeps the line centred. At 96 dpi
    // the top, 2280 twips, is pixel 152 and the second line lies on 153.
    const int lineTop = Pixels(kSeparatorTwips);
    const QColor lines[2] = {QColor(128, 128, 128), Qt::white};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QWidget(this);
        line->setGeometry(lineLeft, lineTop + i, width() - 2 * lineLeft, 1);
        QPalette colour = line->palette();
        colour.setColor(QPalette::Window, lines[i]);
        line->setPalette(colour);
        line->setAutoFillBackground(true);
    }

    auto* ok = new MyButton(u"&Ok"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setGeometry(Pixels(4440), Pixels(3240), Pixels(1215), Pixels(375));
    ok->SetBackColor(Qt::white);
    ok->setDefault(true);
    // close() triggers WA_DeleteOnClose, so the button removes the box just as the title bar's
    // cross does.
    connect(ok, &QAbstractButton::clicked, this, &QWidget::close);

    // Centres the box in the area left free by task bars. Without a screen the position is left to
    // the window system.
    if (const QScreen* screen = this->screen()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

// The conversion runs while the constructor lays the box out, so the sizes are not recalculated if
// the box later moves to a screen of another density. Without a screen it assumes 96 dpi.
int frmAbout::Pixels(int twips) const {
    const QScreen* screen = this->screen();
    return TwipsToPixels(twips, screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

// Returns the label it was given, so the constructor can create, name, place and adjust it in one
// expression.
QLabel* frmAbout::Place(QLabel* label, const char* name, int left, int top, int width, int height) {
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
    return label;
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the left button alone. Returning true ends the event here; everything
    // else goes on to the base class.
    if (watched == contact_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenContact();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::OpenContact() {
    // Override cursors form a stack, so each set needs its restore; a return added between the two
    // would leave the hourglass on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl(u"mailto:"_s + QString::fromUtf16(kContactAddress)));
    QApplication::restoreOverrideCursor();
}

frmAbout* ShowAbout(QWidget* parent) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<frmAbout*>(window);
        // The visibility test passes over a box that is already closed but still waiting for its
        // deletion.
        if (open != nullptr && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* about = new frmAbout(parent);
    about->show();
    return about;
}

}  // namespace kaven
