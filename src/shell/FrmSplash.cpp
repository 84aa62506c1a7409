/*
 * Shows a frameless window that paints its own picture and goes away by itself. The constructor
 * places the labels, prepares a single-shot timer and installs the window as an event filter on
 * the whole application; the first show event starts the timer. The timeout, a mouse press and the
 * opening of a dialog or modal window all end in close(), which also deletes the object. The timer
 * and the painting need events to be processed, since ShowSplash returns at once and runs no loop
 * of its own. The picture is calculated from the window's size at each paint, with the labels as
 * child widgets above it.
 */
#include "shell/FrmSplash.h"

#include "shell/ProgramIdentity.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// At 96 dpi, where 15 twips make a pixel, the window is 254 by 303 pixels; the examples in
// paintEvent use this size.
constexpr int kWidthTwips = 3810;
constexpr int kHeightTwips = 4545;

QFont SplashFont(const QStringList& families, QFont::StyleHint hint, double points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// The window has no Qt parent even when an owner is given: the owner serves only to choose the
// screen and the position, and does not delete the splash.
frmSplash::frmSplash(QWidget* owner)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner) {
    setObjectName(u"frmSplash"_s);
    // Requires creation with new, as ShowSplash does. A caller that keeps the pointer needs a
    // QPointer, because the object vanishes by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Must come before the labels, since AddLabel makes each of them as wide as the window is now.
    setFixedSize(Pixels(kWidthTwips), Pixels(kHeightTwips));

    QLabel* product = AddLabel("lblProductName", 120, 765, ApplicationTitle());
    product->setFont(SplashFont({u"Times New Roman"_s, u"Liberation Serif"_s, u"DejaVu Serif"_s},
                                QFont::Serif, 27.75, true));
    QPalette orange = product->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 128, 0));
    product->setPalette(orange);

    QLabel* version = AddLabel("lblVersion", 2880, 255, VersionLine(BuildVersion()));
    version->setFont(SplashFont({u"MS Sans Serif"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s},
                                QFont::SansSerif, 8.25, true));
    const QFont small = SplashFont({u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s},
                                   QFont::SansSerif, 8.25, false);
    AddLabel("lblCompany", 3840, 255, MakerLine())->setFont(small);
    AddLabel("lblComments", 4080, 255, ProgramComments())->setFont(small);

    closeTimer_.setSingleShot(true);
    closeTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may go up to 5 % early
    closeTimer_.setInterval(kOpenMs);
    connect(&closeTimer_, &QTimer::timeout, this, &QWidget::close);
    // On the application object the filter sees the events of the objects in the main thread, so
    // it can notice a window it knows nothing about. Qt drops the filter by itself when the splash
    // is destroyed.
    qApp->installEventFilter(this);

    const QScreen* screen = owner_ != nullptr ? owner_->screen() : QGuiApplication::primaryScreen();
    // An owner not yet shown has no useful frame, so the splash is then centred on the free area
    // of that owner's screen.
    const QRect over = owner_ != nullptr && owner_->isVisible()
                           ? owner_->frameGeometry()
                           : (screen != nullptr ? screen->availableGeometry() : QRect());
    QRect placed(QPoint(), size());
    placed.moveCenter(over.center());
    move(placed.topLeft());
}

// Called from the constructor's body, when owner_ is already set. Without an owner the primary
// screen gives the density, and without any screen 96 dpi is assumed.
int frmSplash::Pixels(int twips) const {
    const QScreen* screen = owner_ != nullptr ? owner_->screen() : QGuiApplication::primaryScreen();
    return TwipsToPixels(twips, screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

// Every label spans the window and centres its text. The company and comment
// lines sit at 3840 and 4080 twips, where both lie wholly inside the
// 4545-twip window.
QLabel* frmSplash::AddLabel(const char* name, int topTwips, int heightTwips, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, Pixels(topTwips), width(), Pixels(heightTwips));
    return label;
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    // A show event can come more than once, and starting a running QTimer restarts it. Without the
    // flag a splash hidden and shown again after 1.5 seconds would stay until 3.5 seconds instead
    // of 2.
    if (!opened_) {
        opened_ = true;
        closeTimer_.start();
    }
}

void frmSplash::mousePressEvent(QMouseEvent*) {
    close();
}

// A box, a dialog or any modal window that opens while the splash is shown
// would open beneath it: the splash goes first.
bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    // The widget test has to precede the cast, because objects that are not widgets send their
    // events through here too.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        // isWindow() leaves out a dialog embedded in another widget, which covers nothing and
        // waits for nobody.
        if (widget->isWindow() && (qobject_cast<const QDialog*>(widget) != nullptr ||
                                   widget->windowModality() != Qt::NonModal)) {
            // The filter goes first, so that the events caused by closing do not come back here.
            // WA_DeleteOnClose deletes through the event loop, so the object can still be used for
            // the return below.
            qApp->removeEventFilter(this);
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The background picture: a counting spectrum with the decay curve over it,
// above the water, inside a raised dialog frame.
void frmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    p.fillRect(rect(), Qt::white);

    const double waterTop = h * 0.60;
    QPainterPath water;
    water.moveTo(0, h);
    // Three full sine waves across the width, 4 pixels up and down around waterTop, drawn in steps
    // of 2 pixels. The path starts in the lower left corner and closes through the lower right
    // one, so the fill reaches the bottom edge.
    for (int x = 0; x <= width(); x += 2) {
        water.lineTo(x, waterTop + 4.0 * std::sin(x / w * 3.0 * 2.0 * std::numbers::pi));
    }
    water.lineTo(w, h);
    water.closeSubpath();
    QLinearGradient deep(0, waterTop, 0, h);
    deep.setColorAt(0.0, QColor(214, 234, 250));
    deep.setColorAt(1.0, QColor(168, 204, 238));
    p.fillPath(water, deep);

    // A peaked spectrum of counts, channel by channel.
    const double baseY = waterTop - 14.0;
    // The spectrum takes the middle 72 % of the width, with 14 % free on either side; the decay
    // curve uses the same left and span and so lies over the bars.
    const double left = w * 0.14;
    const double span = w * 0.72;
    const int bars = 36;
    const double barWidth = span / bars;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        // u is the middle of the bar on a scale from 0 to 1. The bell is centred at 0.55, so bar
        // 19 is the highest: u = 0.542, peak = 0.995, tail = 0.049, which gives 0.313 of the
        // window's height, about 95 pixels.
        const double u = (i + 0.5) / bars;
        const double peak = std::exp(-std::pow((u - 0.55) / 0.12, 2.0));
        const double tail = 0.25 * std::exp(-u * 3.0);
        const double barHeight = h * 0.30 * (peak + tail);
        // peak lies between 0 and 1, so the opacity runs from 60 to at most 180 and stays within
        // the 255 allowed.
        p.setBrush(QColor(70, 130, 200, 60 + static_cast<int>(120 * peak)));
        // Half a pixel is left free on each side of a bar, which makes a gap of one pixel between
        // neighbours.
        p.drawRect(QRectF(left + i * barWidth + 0.5, baseY - barHeight, barWidth - 1.0, barHeight));
    }
    QPainterPath decay;
    for (int i = 0; i <= 60; ++i) {
        const double u = i / 60.0;
        const QPointF at(left + u * span, baseY - h * 0.33 * std::exp(-u * 3.2));
        // The first point has to be a moveTo; otherwise the path would begin with a line from the
        // window's corner.
        if (i == 0) {
            decay.moveTo(at);
        } else {
            decay.lineTo(at);
        }
    }
    p.setPen(QPen(QColor(20, 60, 120), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Without this the brush of the last bar would fill the area under the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(decay);
    p.setPen(QPen(QColor(20, 60, 120), 1.0));
    p.drawLine(QPointF(left - 4, baseY), QPointF(left + span + 4, baseY));

    // Smoothing would blur the one-pixel frame lines.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect frame = rect();
    p.setPen(palette().color(QPalette::Shadow));
    // A rectangle drawn with a one-pixel pen reaches one pixel beyond its width and height, hence
    // the -1; the inner line is moved in by one more pixel on every side.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame.adjusted(1, 1, -2, -2));
}

frmSplash* ShowSplash(QWidget* owner) {
    auto* splash = new frmSplash(owner);
    splash->show();
    return splash;
}

}  // namespace kaven
