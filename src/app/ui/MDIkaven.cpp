#include "app/ui/MDIkaven.h"

#include "app/Program.h"
#include "app/Quit.h"
#include "app/SaveFile.h"
#include "app/ui/LinkPictures.h"
#include "app/ui/RunProgressPanel.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <memory>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kIndicatorTwips = 794;

// A track window stays for the whole run: the operator may minimise it but
// not close it.
class PermanentSubWindow final : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

MDIkaven::MDIkaven(Program& program, std::function<void()> endProcess)
    : program_(program), endProcess_(std::move(endProcess)) {
    setObjectName(u"MDIkaven"_s);
    SetCaption(u"KAVEN"_s);
    setWindowIcon(ProgramIcon());
    area_ = new QMdiArea(this);
    area_->setObjectName(u"MDIClient"_s);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    menuBar()->setObjectName(u"MenuBar"_s);
    BuildToolbar();
    BuildStatusBar();
    track1_ = AddTrackWindow(1);
    track2_ = AddTrackWindow(2);
    area_->viewport()->installEventFilter(this);
    resize(1024, 720);
    // Minimised until a placement says otherwise. Only the widget knows it
    // yet: the window system's window is made once the placement is known,
    // at the placement's size (some window managers, fluxbox among them,
    // give a window back the size it was made with).
    overrideWindowState(Qt::WindowMinimized);
}

int MDIkaven::ToTwips(int pixels) const {
    const double dpi = screen() != nullptr ? screen()->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

int MDIkaven::ToPixels(int twips) const {
    const double dpi = screen() != nullptr ? screen()->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

void MDIkaven::BuildToolbar() {
    toolbar_ = addToolBar(u"Toolbar1"_s);
    toolbar_->setObjectName(u"Toolbar1"_s);
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setObjectName(u"ToolbarSpacer"_s);
    // The free room of the toolbar shows where a measurement stands.
    auto* room = new QHBoxLayout(spacer);
    room->setContentsMargins(12, 0, 12, 0);
    progress_ = new RunProgressPanel(program_.Progress, spacer);
    room->addWidget(progress_);
    toolbar_->addWidget(spacer);

    auto* frame = new QFrame(toolbar_);
    frame->setObjectName(u"Frame1"_s);
    frame->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 0, 6, 0);
    const int side = ToPixels(255);
    imgConnected_ = new QLabel(frame);
    imgConnected_->setObjectName(u"imgConnected"_s);
    imgConnected_->setPixmap(ConnectedPicture(side));
    imgNotConnected_ = new QLabel(frame);
    imgNotConnected_->setObjectName(u"imgNotConnected"_s);
    imgNotConnected_->setPixmap(NotConnectedPicture(side));
    for (QLabel* picture : {imgConnected_, imgNotConnected_}) {
        // English, as the tooltip has always read; operators know it so.
        picture->setToolTip(u"Toggles Port"_s);
        picture->setFixedSize(side, ToPixels(240));
        layout->addWidget(picture);
    }
    toolbar_->addWidget(frame);
    ShowLinkPicture(false);
}

void MDIkaven::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(u"StatusBar1"_s);
    bar->setSizeGripEnabled(true);
    message_ = new QLabel(u"Stav LUXA"_s, bar);
    message_->setObjectName(u"Panel1"_s);
    message_->setMinimumWidth(120);
    bar->addWidget(message_, 1);
    clock_ = new QLabel(bar);
    clock_->setObjectName(u"Panel2"_s);
    date_ = new QLabel(bar);
    date_->setObjectName(u"Panel3"_s);
    for (QLabel* panel : {clock_, date_}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(70);
        bar->addPermanentWidget(panel);
    }
    const int width = ToPixels(kIndicatorTwips);
    linkDown_ = new QLabel(bar);
    linkDown_->setObjectName(u"Panel4"_s);
    linkDown_->setPixmap(NotConnectedPicture(16));
    linkDown_->setToolTip(u"Spojení s MCA není"_s);
    linkUp_ = new QLabel(bar);
    linkUp_->setObjectName(u"Panel5"_s);
    linkUp_->setPixmap(ConnectedPicture(16));
    linkUp_->setToolTip(u"Spojení s MCA navázáno"_s);
    for (QLabel* panel : {linkDown_, linkUp_}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(width);
        bar->addPermanentWidget(panel);
    }
    linkUp_->hide();

    transfer_ = new QProgressBar(bar);
    transfer_->setObjectName(u"prenos_dat"_s);
    transfer_->setTextVisible(false);
    transfer_->hide();

    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, &MDIkaven::RefreshClock);
    tick->start(1000);
    RefreshClock();
}

void MDIkaven::RefreshClock() {
    // The lab's own date and time, whatever the machine's language.
    const QDateTime now = QDateTime::currentDateTime();
    clock_->setText(FormatDateTime(now, u"hh:nn"));
    date_->setText(FormatDateTime(now, u"dd.mm.yyyy"));
}

QMdiSubWindow* MDIkaven::AddTrackWindow(int track) {
    auto* window = new PermanentSubWindow;
    window->setObjectName(track == 1 ? u"trasa01"_s : u"trasa02"_s);
    window->setWindowTitle(track == 1 ? u"TRASA 1"_s : u"TRASA 2"_s);
    window->setWindowIcon(windowIcon());
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    window->setWidget(content);
    area_->addSubWindow(window);
    window->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinMaxButtonsHint);
    return window;
}

QMdiSubWindow* MDIkaven::TrackSubWindow(int track) const { return track == 1 ? track1_ : track2_; }

void MDIkaven::ArrangeTrackWindows() {
    track2_->show();
    track1_->show();
    area_->setActiveSubWindow(track1_);
    track1_->widget()->setFocus();
    TileHorizontally();
}

void MDIkaven::RetileAfterResize() {
    if (isMinimized()) {
        return;
    }
    // A maximised child (the plateau window) fills the area by itself.
    for (QMdiSubWindow* w : area_->subWindowList()) {
        if (w->isVisible() && w->isMaximized()) {
            return;
        }
    }
    if (track1_->isVisible() && !track1_->isMinimized()) {
        area_->setActiveSubWindow(track1_);
    }
    TileHorizontally();
}

void MDIkaven::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlaceFrame();
}

void MDIkaven::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A window manager may size the window while it still counts as
    // minimised (openbox maximising a window that was to start minimised);
    // once it is no longer minimised the children follow the size it has.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        RetileAfterResize();
    }
}

bool MDIkaven::eventFilter(QObject* watched, QEvent* event) {
    // The area changes its size with the main window, and also when a bar
    // above it (the manual panel) comes or goes: the children follow at once.
    if (watched == area_->viewport() && event->type() == QEvent::Resize) {
        RetileAfterResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIkaven::TileHorizontally() { Tile(true); }

void MDIkaven::TileVertically() { Tile(false); }

void MDIkaven::Tile(bool oneBelowTheOther) {
    // The shown windows, the active one first, sharing the frame evenly. A
    // window of a fixed size (the service settings at their corner) keeps its
    // place and takes no share.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::StackingOrder)) {
        const bool fixedSize = w->minimumSize() == w->maximumSize();
        if (w->isVisible() && !w->isMinimized() && !fixedSize) {
            windows.prepend(w);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    const QRect space = area_->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    const int step = (oneBelowTheOther ? space.height() : space.width()) / count;
    int at = 0;
    for (QMdiSubWindow* w : windows) {
        w->showNormal();
        if (oneBelowTheOther) {
            w->setGeometry(0, at, space.width(), step);
        } else {
            w->setGeometry(at, 0, step, space.height());
        }
        at += step;
    }
}

void MDIkaven::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
}

void MDIkaven::SetStatusText(const QString& text) { message_->setText(text); }

QString MDIkaven::StatusText() const { return message_->text(); }

void MDIkaven::ShowConnected(bool connected) {
    ShowLinkIndicator(connected);
    ShowLinkPicture(connected);
}

void MDIkaven::ShowLinkIndicator(bool up) {
    linkUp_->setVisible(up);
    linkDown_->setVisible(!up);
}

void MDIkaven::ShowLinkPicture(bool connected) {
    imgConnected_->setVisible(connected);
    imgNotConnected_->setVisible(!connected);
}

bool MDIkaven::LinkPictureConnected() const { return !imgConnected_->isHidden(); }

bool MDIkaven::LinkUpShown() const { return !linkUp_->isHidden(); }

void MDIkaven::ShowTransferProgress(int done, int total) {
    if (done < 0 || total <= 0) {
        transfer_->hide();
        return;
    }
    transfer_->setGeometry(message_->geometry());
    transfer_->setRange(0, total);
    transfer_->setValue(std::min(done, total));
    transfer_->show();
    transfer_->raise();
}

void MDIkaven::ConfirmQuit() {
    if (!AskToQuit(program_)) {
        return;
    }
    SavePlacement();
    quitAfterRun_ = program_.RunInProgress != 0;
    endProcess_();
}

void MDIkaven::RunEnded() {
    if (quitAfterRun_) {
        quitAfterRun_ = false;
        endProcess_();
    }
}

void MDIkaven::closeEvent(QCloseEvent* event) {
    event->ignore();
    ConfirmQuit();
}

void MDIkaven::LoadPlacement() {
    const FileContent content =
        ReadWholeFile(program_.HomeFile(QString::fromLatin1(kPlacementFileName)), 64 * 1024);
    if (content.ok) {
        loaded_ = ParsePlacement(content.bytes);
        ApplyPlacement(loaded_);
    }
}

void MDIkaven::ChangeState(Qt::WindowStates state) {
    if (!testAttribute(Qt::WA_WState_Created) && windowState() == state) {
        // The state so far is the widget's own: the window is made and told.
        overrideWindowState(state == Qt::WindowNoState ? Qt::WindowMinimized : Qt::WindowNoState);
    }
    setWindowState(state);
}

void MDIkaven::setVisible(bool visible) {
    if (visible && !testAttribute(Qt::WA_WState_Created)) {
        ChangeState(windowState());
    }
    QMainWindow::setVisible(visible);
}

void MDIkaven::ApplyPlacement(const Placement& placement) {
    placedFrame_.reset();
    placeRequests_ = 0;
    probe_.reset();
    Qt::WindowStates state = windowState();
    if (placement.windowState) {
        switch (*placement.windowState) {
            case 0:
                state = Qt::WindowNoState;
                break;
            case 1:
                state = Qt::WindowMinimized;
                break;
            case 2:
                // The window manager's own maximised state: it sizes the
                // window to the screen and gives it back its normal size when
                // the operator restores it.
                state = Qt::WindowMaximized;
                break;
            default:
                break;
        }
    }
    // Edges and sizes only move a normal window.
    if (state & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        ChangeState(state);
        return;
    }
    // The stored edges are those of the frame, title bar included, as the
    // placement is saved; the sizes are those of the window's inside.
    QRect frame(frameGeometry().topLeft(), size());
    if (placement.top) {
        frame.moveTop(ToPixels(*placement.top));
    }
    if (placement.left) {
        frame.moveLeft(ToPixels(*placement.left));
    }
    if (placement.width && *placement.width > 0) {
        frame.setWidth(ToPixels(*placement.width));
    }
    if (placement.height && *placement.height > 0) {
        frame.setHeight(ToPixels(*placement.height));
    }
    placedFrame_ = frame;
    PlaceFrame();
    ChangeState(state);
    PlaceFrame();  // the window made, with whatever frame it knows of so far
}

void MDIkaven::PlaceFrame() {
    if (!placedFrame_) {
        return;
    }
    // Until the window manager has framed the window its frame is unknown:
    // the window is placed as if it had none, and placed once more when the
    // frame is known. A window manager that draws no frame (or no window
    // manager at all) leaves it unknown: the window is then where the
    // operator puts it.
    const QMargins margins(geometry().left() - frameGeometry().left(),
                           geometry().top() - frameGeometry().top(),
                           frameGeometry().right() - geometry().right(),
                           frameGeometry().bottom() - geometry().bottom());
    const QRect frame =
        OnScreen(QRect(placedFrame_->topLeft(), placedFrame_->size().grownBy(margins)), margins);
    const QRect client(frame.topLeft() + QPoint(margins.left(), margins.top()),
                       frame.size().shrunkBy(margins));
    const bool onTheScreen =
        isVisible() && windowHandle() != nullptr && windowHandle()->isExposed();
    if (!onTheScreen) {
        if (geometry() != client) {
            setGeometry(client);
        }
        return;
    }
    if (margins.isNull()) {
        // The window system tells the frame with its answer to a change of
        // the window: it is asked for one pixel more width, and given back
        // the asked size when no frame has come for a while.
        if (!probe_) {
            probe_ = QRect(client.topLeft(), client.size() + QSize(1, 0));
            probeLooks_ = 0;
            setGeometry(*probe_);
        } else if (probeLooks_ >= 10) {
            placedFrame_.reset();  // no frame: where the operator puts it from now on
            resize(client.size());
        }
        return;
    }
    // Framed. A window manager may answer with a place or size of its own:
    // it is asked again, a few times at most.
    if (geometry() == client || ++placeRequests_ > 3) {
        placedFrame_.reset();  // placed for good
        return;
    }
    setGeometry(client);
}

QRect MDIkaven::OnScreen(QRect frame, const QMargins& margins) const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return frame;
    }
    // The screen that shows most of the window, else the nearest one (a
    // placement of a screen since removed).
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* candidate : screens) {
        const QRect room = candidate->availableGeometry();
        const QRect common = room.intersected(frame);
        const qint64 area = common.isEmpty() ? 0 : qint64{common.width()} * common.height();
        const QPoint gap = room.center() - frame.center();
        const qint64 distance = qint64{gap.x()} * gap.x() + qint64{gap.y()} * gap.y();
        if (area > bestArea || (bestArea == 0 && area == 0 && distance < bestDistance)) {
            best = candidate;
            bestArea = area;
            bestDistance = distance;
        }
    }
    const QRect room = best->availableGeometry();
    // No larger than the screen, and whole on it.
    const QSize least = minimumSizeHint().grownBy(margins);
    frame.setWidth(std::clamp(frame.width(), std::min(least.width(), room.width()), room.width()));
    frame.setHeight(
        std::clamp(frame.height(), std::min(least.height(), room.height()), room.height()));
    frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() + 1 - frame.height()));
    return frame;
}

void MDIkaven::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    PlaceFrame();
}

void MDIkaven::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The area watches every key of the program for Ctrl+Tab, its own way
    // from child window to child window; here Ctrl+Tab belongs to the run
    // tables, which copy one track's layout to the other with it.
    QCoreApplication::instance()->removeEventFilter(area_);
    if (!placedFrame_) {
        return;
    }
    // The window comes on the screen once the window manager (if any) has
    // framed and mapped it: it is looked for a while after it is shown.
    auto* look = new QTimer(this);
    auto tries = std::make_shared<int>(0);
    connect(look, &QTimer::timeout, this, [this, look, tries] {
        if (probe_) {
            ++probeLooks_;
        }
        PlaceFrame();
        if (!placedFrame_ || ++*tries >= 100) {
            placedFrame_.reset();
            look->deleteLater();
            look->stop();
        }
    });
    look->start(50);
}

bool MDIkaven::KnowsItsPlace() {
    // A Wayland compositor places windows itself and tells no client where
    // they are, nor whether they are minimised.
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

void MDIkaven::SavePlacement() {
    int state = 0;
    if (isMinimized()) {
        state = 1;
    } else if (isMaximized()) {
        state = 2;
    }
    int top = ToTwips(y());
    int left = ToTwips(x());
    int width = ToTwips(this->width());
    int height = ToTwips(this->height());
    if (!KnowsItsPlace()) {
        // What the program cannot see is saved as it was read: the edges
        // always, a minimised start as such with its size, and the normal
        // size of a maximised window.
        top = std::max(loaded_.top.value_or(0), 0);
        left = std::max(loaded_.left.value_or(0), 0);
        if (loaded_.windowState == 1 && state == 0) {
            state = 1;
        }
        if (state != 0) {
            width = loaded_.width.value_or(width);
            height = loaded_.height.value_or(height);
        }
    }
    const QByteArray bytes = FormatPlacement(state, top, left, width, height);
    // A placement that cannot be written is of no consequence to the operator;
    // the journal notes it.
    static_cast<void>(
        SaveProgramFile(program_, program_.HomeFile(QString::fromLatin1(kPlacementFileName)), bytes));
}

}  // namespace kaven
