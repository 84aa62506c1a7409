/*
 * Shows a frameless oval notice that keeps blinking until the operator answers it. The timer runs
 * only while the notice is visible, and its Tick swaps the text, turns the gradient, refreshes the
 * run positions and starts the sound. The main label's text is itself the blink state, and
 * `downwards_` carries the matching direction to paintEvent. A click and Esc both end the dialog
 * through accept().
 */
#include "runs/ui/Konec_mereni.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kBands = 63;

// Converts twips, 1440 to the inch, to pixels at the screen's logical resolution. At 96 dpi 15
// twips make a pixel, so the notice of 8670 by 5295 twips is 578 by 353 pixels.
int Px(int twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

const QString kFinished = u"Měření ukončeno"_s;
const QString kAttention = u"Pozor !"_s;

}  // namespace

Konec_mereni::Konec_mereni(std::function<std::pair<int, int>()> positions,
                           std::function<void()> playSound, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      positions_(std::move(positions)),
      playSound_(std::move(playSound)) {
    setObjectName(u"Konec_mereni"_s);
    setModal(true);
    setFixedSize(Px(8670), Px(5295));
    // Promises Qt that paintEvent covers the whole widget, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);

    main_ = new QLabel(kFinished, this);
    main_->setObjectName(u"Label1"_s);
    QFont big(u"Times New Roman"_s, 48);
    big.setStyleHint(QFont::Serif);
    big.setBold(true);
    big.setItalic(true);
    main_->setFont(big);
    main_->setStyleSheet(u"color: rgb(255, 0, 0); background: transparent;"_s);
    main_->setAlignment(Qt::AlignCenter);
    main_->setGeometry(TwipsRect(720, 2040, 7035, 1080));
    // Needs the fixed size, the font and the first geometry set above, since it centres by the
    // dialog's width and keeps the label's top and height.
    FitMainLabel();

    position_ = new QLabel(u"Pozice"_s, this);
    position_->setObjectName(u"Label2"_s);
    QFont bold(u"MS Sans Serif"_s);
    bold.setStyleHint(QFont::SansSerif);
    bold.setPointSizeF(17.25);
    bold.setBold(true);
    position_->setFont(bold);
    position_->setAlignment(Qt::AlignCenter);
    position_->setStyleSheet(u"background: transparent;"_s);
    position_->setGeometry(TwipsRect(0, 3360, 8655, 615));

    hint_ = new QLabel(u"Slač 'Ecs' nebo klikni do obrazce..."_s, this);
    hint_->setObjectName(u"Label3"_s);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(u"background: transparent;"_s);
    hint_->setGeometry(TwipsRect(1560, 4800, 5655, 255));

    // A click on a label is a click on the notice.
    for (QLabel* label : {main_, position_, hint_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    blink_.setInterval(2000);
    connect(&blink_, &QTimer::timeout, this, &Konec_mereni::Tick);
}

QString Konec_mereni::MainText() const { return main_->text(); }

QString Konec_mereni::PositionText() const { return position_->text(); }

void Konec_mereni::FitMainLabel() {
    // Sized to its text, at least as wide as laid out, and centred in the oval.
    const int width = std::max(Px(7035), main_->fontMetrics().horizontalAdvance(kFinished) + Px(120));
    main_->setGeometry((this->width() - width) / 2, main_->y(), width, main_->height());
}

void Konec_mereni::Tick() {
    // Without a callback both positions show as 0. Until the first tick, two seconds after
    // showing, the label still reads "Pozice".
    const auto [track1, track2] = positions_ ? positions_() : std::pair{0, 0};
    position_->setText(u"T1:"_s + QString::number(track1) + u" T2:"_s + QString::number(track2));
    // Each text is paired with one direction: "Pozor !" with upwards, "Měření ukončeno" with
    // downwards.
    if (main_->text() == kFinished) {
        main_->setText(kAttention);
        downwards_ = false;
    } else if (main_->text() == kAttention) {
        downwards_ = true;
        main_->setText(kFinished);
    }
    update();
    if (playSound_) {
        playSound_();
    }
}

void Konec_mereni::DrawGradient(QPainter& painter, const QSize& size, bool downwards) {
    // Bands have a whole number of pixels, so 63 of them rarely fit exactly. A height of 353 gives
    // 5.6, rounded to 6, and 378 pixels in all, of which the surplus is clipped.
    const int band = static_cast<int>(std::lround(size.height() / static_cast<double>(kBands)));
    int red = 0;
    int green = 255;
    int blue = 255;
    for (int k = 1; k <= kBands; ++k) {
        const int top = downwards ? (k - 1) * band : size.height() - k * band;
        painter.fillRect(QRect(0, top, size.width(), band), QColor(red, green, blue));
        // Red starts at 0 and stays there; green and blue reach 131 in the last band, 255 less 62
        // steps of 2.
        red = std::max(0, red - 2);
        green = std::max(0, green - 2);
        blue = std::max(0, blue - 2);
    }
}

void Konec_mereni::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills what the bands leave over when their height was rounded down.
    painter.fillRect(rect(), QColor(255, 255, 128));
    DrawGradient(painter, size(), downwards_);
}

void Konec_mereni::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The mask cuts the rectangular window to the oval, for display and for clicks, and has to
    // follow the size.
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
    downwards_ = true;
}

void Konec_mereni::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        // Centres on the full screen area, with the part under a task bar included.
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
    blink_.start();
}

void Konec_mereni::hideEvent(QHideEvent* event) {
    // Stops the ticks and with them the repeated sound; the next showEvent starts the timer again.
    blink_.stop();
    QDialog::hideEvent(event);
}

void Konec_mereni::mousePressEvent(QMouseEvent* event) {
    // Two different calls: the first marks the mouse event as handled, the second closes the
    // dialog.
    event->accept();
    accept();
}

void Konec_mereni::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog itself would answer Esc with reject(); here it gives the same result as a click.
        accept();
        return;
    }
    // Not passed on to QDialog, whose own handling could press a default button.
    event->accept();  // Enter and the other keys do nothing
}

}  // namespace kaven
