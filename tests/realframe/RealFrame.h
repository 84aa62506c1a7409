#pragma once

// The real frame: a private X server (Xvfb) with a window manager (openbox),
// the real `kaven` executable started on a fresh program folder, driven from
// outside through X (xdotool) and looked at through window properties
// (xprop, xwininfo), screenshots and the files it writes. Every wait is
// bounded; a test that waits in vain fails with what it waited for.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

// Points and rectangles as a test message prints them.
void PrintTo(const QPoint& point, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);

namespace kaven::realframe {

using namespace std::chrono_literals;

// Polls `condition` every 25 ms until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// The output of a tool run on the test display (at most 5 s); empty on failure.
QString Tool(const QString& program, const QStringList& arguments);

// The X server and the window manager of this test process. Started once,
// by the test environment, before the first test; DISPLAY then names it.
// The environment chooses the desktop: KAVEN_REALFRAME_WM names the window
// manager ("openbox", the default, "icewm", "fluxbox", or "none"
// for a bare server), KAVEN_REALFRAME_SCREEN the screen size ("1366x768";
// 1280x1024 unless given) and KAVEN_REALFRAME_SCALE the scale factor the
// program runs with (1 unless given).
class Desktop {
public:
    // False with the reason when the server or the window manager did not come up.
    static bool Start(QString* why);
    static void Stop();
    static QString Display();
    static QString WindowManager();
    // False on a bare server: nobody frames, places, activates or closes windows.
    static bool Managed();
    static QSize Size();
    static QRect Screen() { return QRect(QPoint(0, 0), Size()); }
    // The part of the screen the window manager gives to windows (the screen
    // less its own bars), as it publishes it; the screen without one.
    static QRect WorkArea();
    static double Scale();
};

// One X window as the tools see it.
struct XWindow {
    QString id;  // as xdotool prints it, decimal
    bool valid() const { return !id.isEmpty(); }
};

// The client area of `window` on the screen, and its frame (with the window
// manager's decoration), from xwininfo.
QRect ClientGeometry(const XWindow& window);
QRect FrameGeometry(const XWindow& window);
// A property of `window` as xprop prints it after the "=" (or ":"), trimmed.
QString Property(const XWindow& window, const QString& name);
// The name (caption) of `window`.
QString WindowName(const XWindow& window);
// The screen, or a part of it, as it is now.
QImage Screenshot(const QRect& area = {});
// Saves `image` under the build's screenshot folder as `name`.png (for a
// person to look at) and returns the path.
QString KeepScreenshot(const QImage& image, const QString& name);

// Waits until the window manager has handled every event the X server gave
// it so far (it answers a question behind them); at once on a bare server
// and under fluxbox, which leaves the question unanswered.
bool WindowManagerCaughtUp(std::chrono::milliseconds limit = 5s);

// Waits until the program started last has handled every event the X
// server gave it so far (it answers a ping of the window manager's kind
// behind them); at once when no program runs.
bool ProgramCaughtUp(std::chrono::milliseconds limit = 5s);

// Keys in xdotool's notation ("ctrl+Tab", "Return", "F2") to the window that
// has the focus, one after the other; each returns once the window manager
// and the program have handled what it sent.
void Keys(const QStringList& keys);
void Type(const QString& text);
// Keys whose effect is only drawn (a child window inside the main window, which
// X cannot see): sends them, then waits until the screen has changed and been
// still for a moment. False when nothing changed within the limit.
bool KeysAndWaitForTheScreen(const QStringList& keys, std::chrono::milliseconds limit = 5s);
// Waits until `area` of the screen (all of it when empty) has not changed
// for a moment: the program has drawn what it had to draw.
bool WaitScreenStill(const QRect& area = {}, std::chrono::milliseconds limit = 5s);
// A click of the left button at a point of the screen.
void Click(QPoint at, int button = 1);
void DoubleClick(QPoint at);

// The program on a fresh folder of its own.
class Kaven {
public:
    // A folder with a register of one chamber, so that no question about
    // missing chambers comes up, unless `withChambers` is false.
    explicit Kaven(bool withChambers = true);
    ~Kaven();
    Kaven(const Kaven&) = delete;
    Kaven& operator=(const Kaven&) = delete;

    QString Home() const { return home_.path(); }
    QString File(const QString& name) const;
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& name) const;

    // An environment variable for the next starts of the program.
    void SetEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }

    // Starts the program with `--home` on this folder (or on `home` when
    // given) and waits until its main window is shown and has the focus and
    // the splash has closed (or the main window is minimised).
    // False when it did not come up within the limit.
    bool Start(const QString& home = {});
    // Only starts the program, through `launcher` when given (a command line
    // that ends by running the program: the program's path and "--home"
    // HOME are appended), and waits for nothing.
    bool Launch(const QString& home = {}, const QStringList& launcher = {});
    bool Running() const;
    // The program's top-level windows that are shown, whose name matches the
    // regular expression `name`.
    QList<XWindow> Windows(const QString& name) const;
    // Waits for one such window (at most `limit`).
    XWindow WaitWindow(const QString& name, std::chrono::milliseconds limit = 5s) const;
    // Waits until no such window is shown.
    bool WaitNoWindow(const QString& name, std::chrono::milliseconds limit = 5s) const;
    // Waits until a popup menu of the program is shown (`shown`), or none is.
    bool WaitMenu(bool shown, std::chrono::milliseconds limit = 3s) const;
    XWindow MainWindow() const { return main_; }
    // Gives the window the focus through the window manager and waits for it.
    bool Activate(const XWindow& window) const;
    // Waits until `window` is shown and has kept its place and size for a
    // moment (the window manager and the program have done moving it).
    bool WaitSettled(const XWindow& window, std::chrono::milliseconds limit = 5s) const;
    // Waits until the window manager's active window is `window` (on a bare
    // server: until it has the keyboard focus).
    bool WaitActive(const XWindow& window, std::chrono::milliseconds limit = 3s) const;
    // Moves the main window towards `to` as a tool of the desktop does and
    // waits until it has left its place, the program has handled the move
    // and the window is still; where its frame then stands, or nothing when
    // it did not move or went back.
    std::optional<QPoint> MoveMainWindow(QPoint to);

    // Closes the main window through the window manager (Alt+F4; Ctrl+X,
    // "Ukončení programu", on a bare server) and answers the quit question
    // yes; waits until the program has ended.
    bool Quit();
    // Waits for the program to end by itself; its exit code, or nothing.
    std::optional<int> WaitExit(std::chrono::milliseconds limit = 5s);
    // Ends the program at once.
    void Kill();
    // What the program wrote to its standard error so far.
    QString Errors() const;
    // The program's shown windows, the active window and its standard error,
    // for the message of a failing test.
    QString Describe() const;

    // Saves both run tables through "Uložit data do souboru" (F2) under `name`
    // in the folder's DATA folder; true once the file is there.
    bool SaveTables(const QString& name);

private:
    QTemporaryDir home_;
    QTemporaryDir errors_;
    QProcessEnvironment environment_;  // what the program writes to standard error, start after start
    QProcess process_;
    XWindow main_;
};

}  // namespace kaven::realframe
