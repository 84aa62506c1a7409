#pragma once

#include "app/Placement.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;

namespace kaven {

struct Program;
class RunProgressPanel;

// The main window: a multiple-document frame holding the two track windows,
// with the toolbar and its link pictures, the five-panel status bar and the
// transfer progress bar. It lives for the whole run and disappears only
// through the quit question.
class MDIkaven : public QMainWindow {
    Q_OBJECT

public:
    // `endProcess` ends the program once the quit question was answered yes
    // (or, during a run, stops the run so that it ends).
    MDIkaven(Program& program, std::function<void()> endProcess);

    void SetStatusText(const QString& text);
    QString StatusText() const;
    // The caption the program gives the window ("KAVEN  [file]"); the title
    // shown also names a maximised child window, the caption never does.
    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }
    void ShowConnected(bool connected);
    void ShowLinkIndicator(bool up);
    void ShowLinkPicture(bool connected);
    bool LinkPictureConnected() const;
    bool LinkUpShown() const;
    void ShowTransferProgress(int done, int total);

    QMdiArea* Area() const { return area_; }
    Program& State() const { return program_; }
    QToolBar* Toolbar() const { return toolbar_; }
    RunProgressPanel* ProgressPanel() const { return progress_; }
    QMdiSubWindow* TrackSubWindow(int track) const;

    // Shows track 2, then track 1 with the focus, and tiles them one above the other.
    void ArrangeTrackWindows();
    void TileHorizontally();
    // Side by side, each as high as the frame.
    void TileVertically();

    // Asks whether to end; on yes saves the settings and the placement and
    // ends. During a run `endProcess` stops it first, and the program ends
    // once the run has evaluated its completed repeats (RunEnded).
    void ConfirmQuit();
    // The run of a START has ended: the program ends now if that was asked.
    void RunEnded();

    void LoadPlacement();
    // Under Wayland, whose compositor tells no client where its window is,
    // the edges (and a minimised state and its size) are saved as they were
    // read.
    void SavePlacement();
    // False where the window system hides the window's place from it.
    static bool KnowsItsPlace();
    // The placement applied to this window: state 2 maximises, 1 minimises and
    // 0 restores the stored edges and size; a missing or invalid value leaves
    // the window as it is.
    void ApplyPlacement(const Placement& placement);

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sets the window state, and makes the window system's window first
    // when it was not yet made.
    void ChangeState(Qt::WindowStates state);
    void BuildStatusBar();
    void BuildToolbar();
    QMdiSubWindow* AddTrackWindow(int track);
    void RefreshClock();
    void Tile(bool oneBelowTheOther);
    // Unless minimised: track 1's window active and the children one below
    // the other.
    void RetileAfterResize();
    // Puts the frame where the placement asked, once more after the window
    // manager has framed the window.
    void PlaceFrame();
    // `frame` no larger than a screen and whole on the screen that shows most
    // of it, or on the nearest screen when it lies off every one.
    QRect OnScreen(QRect frame, const QMargins& margins) const;
    int ToTwips(int pixels) const;
    int ToPixels(int twips) const;

    Program& program_;
    QString caption_;
    std::function<void()> endProcess_;
    bool quitAfterRun_ = false;
    QMdiArea* area_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* linkDown_ = nullptr;
    QLabel* linkUp_ = nullptr;
    QLabel* imgConnected_ = nullptr;
    QLabel* imgNotConnected_ = nullptr;
    QProgressBar* transfer_ = nullptr;
    RunProgressPanel* progress_ = nullptr;
    QMdiSubWindow* track1_ = nullptr;
    QMdiSubWindow* track2_ = nullptr;
    // Where a normal placement asked for the frame's corner and the inside's
    // size, until the window manager has framed the window.
    std::optional<QRect> placedFrame_;
    // The placement as read at start-up.
    Placement loaded_;
    // Requests of that placement made once the window was framed.
    int placeRequests_ = 0;
    // The change asked to learn the frame, and the looks since.
    std::optional<QRect> probe_;
    int probeLooks_ = 0;
};

}  // namespace kaven
