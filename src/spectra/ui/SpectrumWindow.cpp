/*
 * One track's spectrum as an MDI child window with a drawing area, a channel axis and a scroll bar
 * for the cursor. Painting reads only picture_ and lines_; DrawSpectrum takes a new picture, while
 * DrawCursor just moves the line and retitles the window. Mouse, keys and scroll bar change
 * state_, which belongs to the owner and is shared with the other track's window. A change made
 * here therefore shows there only once that window draws again.
 */
#include "spectra/ui/SpectrumWindow.h"

#include "app/Operator.h"
#include "app/Program.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kTwipsPerInch = 1440;
// The same distance as a Ctrl+arrow step in CursorAfterArrow, so paging and Ctrl+arrow agree.
constexpr int kLargeStep = 10;

// The black drawing area: paints the window's picture and passes mouse and
// keys to the window.
class SpectrumArea final : public QWidget {
public:
    SpectrumArea(SpectrumWindow& window, QWidget* parent) : QWidget(parent), window_(window) {
        setObjectName(u"Picture1"_s);
        setFocusPolicy(Qt::StrongFocus);
        // PaintSpectrumArea fills the whole rectangle first, so Qt need not erase the background
        // before each repaint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintSpectrumArea(painter, rect(), window_.Picture(), window_.Lines());
    }
    void mousePressEvent(QMouseEvent* event) override {
        window_.MouseDown(PositionOf(event->position().x(), width()));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Any held button makes a move into a drag.
        if (event->buttons() != Qt::NoButton) {
            window_.MouseDrag(PositionOf(event->position().x(), width()));
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Keys the window declines go to the base class, so they can still travel on to the parent
        // widgets.
        if (!window_.KeyDown(*event)) {
            QWidget::keyPressEvent(event);
        }
    }

private:
    SpectrumWindow& window_;
};

// The channel numbers under the drawing area.
class ChannelAxis final : public QWidget {
public:
    ChannelAxis(const QWidget& area, QWidget* parent) : QWidget(parent), area_(area) {
        setObjectName(u"ChannelAxis"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Area and axis are siblings inside the face, so the difference of their x positions is
        // the area's left edge in the axis's own coordinates.
        PaintChannelAxis(painter, rect(), area_.x() - x(), area_.width());
    }

private:
    const QWidget& area_;
};

// The window's inside, which lays its parts out whenever its size changes.
class SpectrumFace final : public QWidget {
public:
    explicit SpectrumFace(SpectrumWindow& window) : window_(window) {}

protected:
    void resizeEvent(QResizeEvent*) override { window_.LayOut(); }

private:
    SpectrumWindow& window_;
};

// The scroll bar's own arrow keys would stop at its ends; the window's rule
// for the cursor takes them instead.
class ArrowKeys final : public QObject {
public:
    ArrowKeys(SpectrumWindow& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // True swallows the key before the scroll bar sees it. With the cursor at 256, Right
            // therefore goes on to 1; keys the window declines, such as Page Up, still reach the
            // scroll bar.
            return window_.KeyDown(*static_cast<QKeyEvent*>(event));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SpectrumWindow& window_;
};

}  // namespace

SpectrumWindow::SpectrumWindow(Program& program, SpectrumViewState& state, int track,
                               QWidget* parent)
    : QMdiSubWindow(parent), program_(program), state_(state), track_(track) {
    setObjectName(track == 1 ? u"mca01"_s : u"mca02"_s);
    setWindowTitle(track == 1 ? u"Trasa č.1"_s : u"R.O.I."_s);
    setAttribute(Qt::WA_DeleteOnClose);

    // The area is made before the axis, which keeps a reference to it. All the parts exist before
    // setWidget, because a resize of the face calls LayOut, which uses each of them.
    face_ = new SpectrumFace(*this);
    area_ = new SpectrumArea(*this, face_);
    axis_ = new ChannelAxis(*area_, face_);
    scrollBar_ = new QScrollBar(Qt::Horizontal, face_);
    scrollBar_->setObjectName(u"HScroll1"_s);
    scrollBar_->setRange(0, kChannels);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(kLargeStep);
    scrollBar_->setFocusPolicy(Qt::StrongFocus);
    // Set before the signal is connected, so taking over the shared cursor does not run DrawCursor
    // on a half-built window.
    scrollBar_->setValue(state_.CursorChannel);
    scrollBar_->installEventFilter(new ArrowKeys(*this, this));
    // Runs when the user moves the scroll bar; MoveCursor blocks the signal for its own changes.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        state_.CursorChannel = value;
        DrawCursor();
    });
    // Focus given to the face passes to the drawing area, so the window's keys work from there.
    face_->setFocusProxy(area_);
    setWidget(face_);
    picture_ = TakePicture(program_.Spectrum.Spectra[track_], state_);
}

void SpectrumWindow::DrawSpectrum() {
    picture_ = TakePicture(program_.Spectrum.Spectra[track_], state_);
    area_->update();
    DrawCursor();
}

void SpectrumWindow::DrawCursor() {
    lines_.cursor = state_.CursorChannel;
    area_->update();
    const int channel = state_.CursorChannel;
    // Channel 0 is a valid cursor place but has no count, so the title stays as it was.
    if (channel > 0 && channel <= kChannels) {
        setWindowTitle(CursorCaption(
            track_, channel, program_.Spectrum.Spectra[track_][static_cast<std::size_t>(channel)]));
    }
}

void SpectrumWindow::MoveCursor(int channel) {
    state_.CursorChannel = channel;
    {
        // Without the blocker, setValue would emit valueChanged and DrawCursor would run twice for
        // one move.
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(channel);
    }
    DrawCursor();
}

void SpectrumWindow::ShowRoiLines(int slot) {
    lines_.roiLeft = state_.RoiLow[static_cast<std::size_t>(slot)];
    lines_.roiRight = state_.RoiHigh[static_cast<std::size_t>(slot)];
    area_->update();
}

void SpectrumWindow::HideRoiLines() {
    lines_.roiLeft.reset();
    lines_.roiRight.reset();
    area_->update();
}

void SpectrumWindow::MouseDrag(double x) {
    // In a drag the mouse can leave the area while a button is held; positions outside 0..256 are
    // dropped and the cursor stays put. What passes rounds to channel 0..256.
    if (x > kChannels || x < 0) {
        return;
    }
    const int channel = ChannelAtX(x);
    MoveCursor(channel);
    if (state_.RoiCount <= 0) {
        HideRoiLines();
        return;
    }
    // Unlike a click, a drag looks through all active slots in either window. Outside them the
    // earlier lines and integral remain.
    const std::optional<int> slot = FirstActiveSlotContaining(state_, channel);
    if (!slot) {
        return;
    }
    ShowRoiLines(*slot);
    state_.CurrentRoi = *slot;
    // The integral is only stored here; the title keeps the cursor caption that MoveCursor set.
    ComputeRoiIntegral(state_, program_.Spectrum.Spectra[track_]);
}

void SpectrumWindow::MouseDown(double x) {
    if (x > kChannels || x < 0) {
        return;
    }
    const int channel = ChannelAtX(x);
    MoveCursor(channel);
    if (state_.RoiCount <= 0) {
        HideRoiLines();
        return;
    }
    const std::optional<int> slot = SlotForClick(state_, track_, channel);
    if (!slot) {
        return;
    }
    ShowRoiLines(*slot);
    // ComputeRoiIntegral works on CurrentRoi, so the slot is chosen first.
    state_.CurrentRoi = *slot;
    ComputeRoiIntegral(state_, program_.Spectrum.Spectra[track_]);
    const auto index = static_cast<std::size_t>(*slot);
    // Comes after MoveCursor, whose cursor caption it replaces, and after the integral, which may
    // have clamped the bounds shown here.
    setWindowTitle(
        IntegralCaption(state_.RoiLow[index], state_.RoiHigh[index], state_.RoiIntegral));
}

void SpectrumWindow::ChangeScale() {
    state_.SpectrumLogScale = state_.SpectrumLogScale == 0 ? 1 : 0;
    DrawSpectrum();
}

// Returns whether the key was used. Both callers depend on it: the area hands declined keys to its
// base class, the filter leaves them to the scroll bar.
bool SpectrumWindow::KeyDown(const QKeyEvent& event) {
    // The keypad flag is removed so that arrows on the numeric keypad count as plain arrows.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Ctrl must stand alone: Shift+Right and Ctrl+Shift+Right are both declined.
            if (modifiers != Qt::NoModifier && !ctrl) {
                return false;
            }
            MoveCursor(CursorAfterArrow(state_.CursorChannel, event.key() == Qt::Key_Right, ctrl));
            return true;
        default:
            break;
    }
    // Shift is let through, so the letter keys work in either case; Ctrl or Alt with them is
    // declined.
    if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier) {
        return false;
    }
    const auto slot = static_cast<std::size_t>(track_);
    switch (event.key()) {
        case Qt::Key_Delete:
            // Only the count is cleared. The bounds stay in their slots, and a later L or P makes
            // the slot active again with whichever bound it does not set.
            state_.RoiCount = 0;
            HideRoiLines();
            DrawSpectrum();
            return true;
        case Qt::Key_L:
            SetRoiLow(state_, track_);
            HideRoiLines();
            // The line stands one channel before the bound: with the cursor at 10 it is drawn at
            // 9. The bars keep their colours until the next DrawSpectrum, which P triggers.
            lines_.roiLeft = state_.CursorChannel - 1;
            area_->update();
            return true;
        case Qt::Key_P:
            if (SetRoiHigh(state_, track_)) {
                DrawSpectrum();
                // One past the last channel, which is that channel's right edge: a bound of 20
                // draws the line at 21. DrawSpectrum comes first, so the new picture already has
                // the ROI bars coloured.
                lines_.roiRight = state_.RoiHigh[slot] + 1;
                area_->update();
            } else {
                program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s, u"Nelze vytvořit ROI"_s);
            }
            return true;
        case Qt::Key_G:
            ChangeScale();
            return true;
        default:
            return false;
    }
}

void SpectrumWindow::LayOut() {
    // A minimized window keeps its last layout instead of being squeezed to the title bar's size.
    if (isMinimized()) {
        return;
    }
    const double dpi = face_->logicalDpiY();
    const auto px = [dpi](int twips) {
        // Margins are given in twips, 1440 to the inch: at 96 dpi, 150 become 10 pixels and 750
        // become 50.
        return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
    };
    const QSize outer = face_->size();
    // At 96 dpi, a face of 400 by 300 leaves an area of 381 by 250 at (10, 7). The lower limit of
    // 1 keeps the area from vanishing in a tiny window.
    const QRect area(px(150), px(100), std::max(outer.width() - px(280), 1),
                     std::max(outer.height() - px(750), 1));
    area_->setGeometry(area);
    const int labelHeight = QFontMetrics(axis_->font()).height() + 2;
    // The axis spans the full face width, not just the area, so that the outer labels have room.
    // QRect::bottom is the last row inside, hence the + 1.
    axis_->setGeometry(0, area.bottom() + 1, outer.width(), labelHeight);
    const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
    scrollBar_->setGeometry(area.left(), area.bottom() + 1 + labelHeight, area.width(), barHeight);
    DrawSpectrum();
}

}  // namespace kaven
