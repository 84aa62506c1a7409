/*
 * Runs a program on a private X display and drives it from outside through command-line X tools.
 * Desktop brings up the server and then the window manager, and keeps both in one process-wide
 * holder, whose display name goes into the environment of each tool and of the tested program.
 * Kaven owns the program's process and its temporary folder, finds its windows by process id and
 * name, and sends input that lands in whichever window has the focus. Polling through WaitUntil
 * ties these steps together, so Desktop::Start must come before any tool call, and a window should
 * be active before keys are sent to it.
 */
#include "RealFrame.h"

#include "ChamberRegister.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// global namespace, where QPoint and QRect live.
void PrintTo(const QPoint& point, std::ostream* out) { *out << point.x() << ',' << point.y(); }

void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace kaven::realframe {

namespace {

// Stop ends both processes before releasing this struct, because the window manager's
// configuration folder is deleted with it.
struct DesktopProcesses {
    QProcess server;
    QProcess windowManager;
    QTemporaryDir config;
    QString display;
};

// Returns a reference, so Start can fill the holder and Stop can empty it. It is null before a
// successful server start and after Stop.
std::unique_ptr<DesktopProcesses>& TheDesktop() {
    static std::unique_ptr<DesktopProcesses> desktop;
    return desktop;
}

// Built afresh from the current environment on each call, so a variable that a test sets just
// before starting the program is passed on.
QProcessEnvironment ToolEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, Desktop::Display());
    return environment;
}

// Finds the label, a colon and a signed whole number: "Width: 640" with the label "Width" gives
// 640. A missing label gives 0, so empty tool output turns into a rectangle of zeros.
int Number(const QString& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

// The condition is tried before the clock is read, so it runs at least once even with a zero
// limit. The limit does not interrupt a condition in progress; one that runs tools can therefore
// overrun it.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QThread::msleep(25);
    }
}

// Blocks until the tool ends. One that cannot start or exceeds the limit gives an empty string,
// but the exit code is not looked at, so a tool that fails by itself still returns whatever it
// printed.
QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment());
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Start order matters: server, display name, holder, window manager. If the server fails, the
// holder stays empty; if only the window manager fails, the holder keeps the server, and Stop can
// still end it.
bool Desktop::Start(QString* why) {
    auto desktop = std::make_unique<DesktopProcesses>();
    desktop->server.setProcessChannelMode(QProcess::SeparateChannels);
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output, so parallel test processes do not compete for a fixed number.
    desktop->server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                                     u"%1x%2x24"_s.arg(kWidth).arg(kHeight), u"-nolisten"_s,
                                     u"tcp"_s});
    QByteArray number;
    const bool started = WaitUntil(
        [&] {
            // No event loop runs here; this call is what lets QProcess take in the server's output
            // and notice its exit. The number may arrive in pieces, and the newline marks it as
            // complete.
            desktop->server.waitForReadyRead(25);
            number += desktop->server.readAllStandardOutput();
            return number.contains('\n') || desktop->server.state() == QProcess::NotRunning;
        },
        10s);
    if (!started || !number.contains('\n')) {
        *why = u"Xvfb did not start: "_s + QString::fromLocal8Bit(desktop->server.readAllStandardError());
        return false;
    }
    // Output of "99" and a newline becomes ":99".
    desktop->display = u':' + QString::fromLatin1(number.trimmed());
    // The holder must be filled before ToolEnvironment or Tool is used, since both get the display
    // name from it through Desktop::Display.
    TheDesktop() = std::move(desktop);
    DesktopProcesses& d = *TheDesktop();
    qputenv("DISPLAY", d.display.toLatin1());

    // The window manager with its stock configuration, never the user's own.
    QProcessEnvironment environment = ToolEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, d.config.path());
    environment.insert(u"HOME"_s, d.config.path());
    d.windowManager.setProcessEnvironment(environment);
    // A window manager that gave up at once (a server still busy coming up)
    // is started once more; one that is only slow (a loaded machine) is
    // given more time.
    bool managed = false;
    for (int attempt = 0; attempt < 2 && !managed; ++attempt) {
        if (d.windowManager.state() == QProcess::NotRunning) {
            d.windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
        }
        // The root window property _NET_SUPPORTING_WM_CHECK is set by a running window manager.
        // The condition also holds for a process that is not running, hence the second look at the
        // state after the wait.
        managed = WaitUntil(
            [&d] {
                return Tool(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})
                           .contains(u"window id"_s) ||
                       d.windowManager.state() == QProcess::NotRunning;
            },
            10s) &&
                  d.windowManager.state() != QProcess::NotRunning;
    }
    if (!managed) {
        *why = u"openbox did not take the screen: "_s +
               QString::fromLocal8Bit(d.windowManager.readAllStandardError());
        return false;
    }
    return true;
}

// Does nothing when no desktop is held, so it may be called twice or without a Start.
void Desktop::Stop() {
    std::unique_ptr<DesktopProcesses>& desktop = TheDesktop();
    if (!desktop) {
        return;
    }
    // The window manager goes first, while the server it is connected to still runs. Each process
    // gets 3 s to end politely before it is killed.
    for (QProcess* process : {&desktop->windowManager, &desktop->server}) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
    desktop.reset();
}

QString Desktop::Display() { return TheDesktop() ? TheDesktop()->display : QString(); }

QRect ClientGeometry(const XWindow& window) {
    const QString info = Tool(u"xwininfo"_s, {u"-id"_s, window.id});
    return QRect(Number(info, u"Absolute upper-left X"_s), Number(info, u"Absolute upper-left Y"_s),
                 Number(info, u"Width"_s), Number(info, u"Height"_s));
}

// The property lists left, right, top, bottom, in that order. A client at 100,120 of 640x480 with
// extents 1, 1, 20, 5 gives a frame at 99,100 of 642x505. Without four values the client area
// itself is returned.
QRect FrameGeometry(const XWindow& window) {
    const QRect client = ClientGeometry(window);
    const QStringList extents = Property(window, u"_NET_FRAME_EXTENTS"_s).split(u',');
    if (extents.size() != 4) {
        return client;
    }
    const int left = extents[0].trimmed().toInt();
    const int right = extents[1].trimmed().toInt();
    const int top = extents[2].trimmed().toInt();
    const int bottom = extents[3].trimmed().toInt();
    return client.adjusted(-left, -top, right, bottom);
}

QString Property(const XWindow& window, const QString& name) {
    const QString line = Tool(u"xprop"_s, {u"-id"_s, window.id, name}).trimmed();
    // xprop separates name and value with "=" or, for some types, ":". Cutting at the first of
    // either keeps later separators inside the value.
    const qsizetype at = line.indexOf(QRegularExpression(u"[=:]"_s));
    if (at < 0 || line.contains(u"not found"_s) || line.contains(u"no such atom"_s)) {
        return {};
    }
    return line.mid(at + 1).trimmed();
}

QString WindowName(const XWindow& window) {
    return Tool(u"xdotool"_s, {u"getwindowname"_s, window.id}).trimmed();
}

// Needs a living QGuiApplication, connected to the test display; without a screen the image is
// null.
QImage Screenshot(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // A rectangle of zero width and height stands for the whole screen, which is also what the
    // header's default argument gives.
    if (area.isNull()) {
        return screen->grabWindow(0).toImage();
    }
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QString KeepScreenshot(const QImage& image, const QString& name) {
    const QString path = QStringLiteral(KAVEN_REALFRAME_SHOTS) + u'/' + name + u".png"_s;
    // The name may contain subfolders, so the folder is taken from the full path and created when
    // missing. The path is returned whether or not saving succeeded.
    QDir().mkpath(QFileInfo(path).path());
    image.save(path);
    return path;
}

// Nothing here chooses a target window; callers wait with WaitActive first. Each key is a tool run
// of its own, and the pause gives the program time to react before the next one.
void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
        Tool(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, key});
        QThread::msleep(60);
    }
}

bool KeysAndWaitForTheScreen(const QStringList& keys, std::chrono::milliseconds limit) {
    // Taken before the keys are sent, so that an effect drawn at once still counts as a change.
    const QImage before = Screenshot();
    Keys(keys);
    QImage last = before;
    int still = 0;
    return WaitUntil(
        [&] {
            const QImage now = Screenshot();
            // Counts successive equal screenshots. If the change is seen on the first poll and
            // nothing moves after it, the count is 0 there and reaches 6 on the seventh poll. A
            // blinking cursor or other repainting sets it back to 0.
            still = now == last ? still + 1 : 0;
            last = now;
            return now != before && still >= 6;
        },
        limit);
}

// At 20 ms a character, a text of about 250 characters would use up the 5 s that Tool allows.
void Type(const QString& text) {
    Tool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, text});
    QThread::msleep(60);
}

// The point is in screen coordinates, so a position inside a window must first be offset by its
// ClientGeometry.
void Click(QPoint at, int button) {
    Tool(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                        u"click"_s, QString::number(button)});
    QThread::msleep(80);
}

void DoubleClick(QPoint at) {
    Tool(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                        u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s});
    QThread::msleep(80);
}

Kaven::Kaven(bool withChambers) {
    if (withChambers) {
        WriteChamberRegister(home_.path());
    }
}

// Ends the program before the members are destroyed, because home_ deletes the folder the program
// works in.
Kaven::~Kaven() { Kill(); }

QString Kaven::File(const QString& name) const { return QDir(home_.path()).filePath(name); }

// Replaces an existing file and writes the bytes untranslated, so "\r\n" stays as given. Folders
// are not created, and a file that cannot be opened is passed over silently.
void Kaven::WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(File(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// A missing file and an empty one both give an empty array.
QByteArray Kaven::ReadFile(const QString& name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With a launcher, process_ is the launcher's process, and Windows searches by that process id.
bool Kaven::Launch(const QString& home, const QStringList& launcher) {
    QProcessEnvironment environment = ToolEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"KAVEN_HOME"_s);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard error is kept, for Errors; discarded standard output cannot pile up in memory.
    process_.setStandardOutputFile(QProcess::nullDevice());
    QStringList command = launcher;
    command << QStringLiteral(KAVEN_EXECUTABLE) << u"--home"_s
            << (home.isEmpty() ? home_.path() : home);
    // The list is passed by reference, so by the time start reads it the program's path has
    // already been removed from the front.
    process_.start(command.takeFirst(), command);
    return process_.waitForStarted(5000);
}

bool Kaven::Start(const QString& home) {
    if (!Launch(home)) {
        return false;
    }
    // The main window may start minimised, so it is looked for among the
    // windows the window manager manages, shown or not.
    const bool managed = WaitUntil(
        [&] {
            const QString ids = Tool(u"xdotool"_s, {u"search"_s, u"--all"_s, u"--pid"_s,
                                                    QString::number(process_.processId()),
                                                    u"--name"_s, u"^KAVEN"_s});
            for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
                const XWindow window{id.trimmed()};
                // WM_STATE is put on a window by the window manager, so its presence separates
                // managed windows from internal ones. The type check then leaves out the splash.
                if (!Property(window, u"WM_STATE"_s).isEmpty() &&
                    Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_NORMAL"_s)) {
                    main_ = window;
                    return true;
                }
            }
            return !Running();
        },
        10s);
    // The wait also succeeds when Running() is false, so the stored window decides whether one was
    // found.
    if (!managed || !main_.valid()) {
        return false;
    }
    // A minimised window is neither viewable nor active, so the waits below would run into their
    // limits.
    if (Property(main_, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_HIDDEN"_s)) {
        return true;
    }
    // The splash stays above everything for its two seconds; a test starts
    // once it has gone by itself.
    const bool splashGone = WaitUntil(
        [&] {
            for (const XWindow& window : Windows(QString())) {  // the splash has no name
                if (Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"SPLASH"_s)) {
                    return false;
                }
            }
            return true;
        },
        6s);
    return splashGone && WaitSettled(main_) && WaitActive(main_);
}

bool Kaven::WaitSettled(const XWindow& window, std::chrono::milliseconds limit) const {
    QRect last;
    int steady = 0;
    return WaitUntil(
        [&] {
            const QString info = Tool(u"xwininfo"_s, {u"-id"_s, window.id});
            const QRect now = FrameGeometry(window);
            // The first poll has nothing to compare with, so success takes at least five: one to
            // record the frame and four that find it unchanged and viewable. Any move or hiding
            // starts the count again.
            steady = info.contains(u"IsViewable"_s) && now == last ? steady + 1 : 0;
            last = now;
            return steady >= 4;
        },
        limit);
}

bool Kaven::Running() const { return process_.state() != QProcess::NotRunning; }

// With --all a window must match both the process id and the name. A program that is not running
// has no usable process id, hence the early empty list.
QList<XWindow> Kaven::Windows(const QString& name) const {
    QList<XWindow> windows;
    if (!Running()) {
        return windows;
    }
    const QString ids = Tool(u"xdotool"_s, {u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
                                            QString::number(process_.processId()), u"--name"_s,
                                            name});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        windows.append(XWindow{id.trimmed()});
    }
    return windows;
}

XWindow Kaven::WaitWindow(const QString& name, std::chrono::milliseconds limit) const {
    XWindow found;
    WaitUntil(
        [&] {
            const QList<XWindow> windows = Windows(name);
            if (!windows.isEmpty()) {
                // When several windows match, the last one listed is taken. On timeout the
                // returned window has an empty id, so callers check valid().
                found = windows.last();
            }
            return found.valid();
        },
        limit);
    return found;
}

// Also true when Running() is false, since Windows then returns an empty list; a test that needs
// the program alive must check that separately.
bool Kaven::WaitNoWindow(const QString& name, std::chrono::milliseconds limit) const {
    return WaitUntil([&] { return Windows(name).isEmpty(); }, limit);
}

bool Kaven::Activate(const XWindow& window) const {
    Tool(u"xdotool"_s, {u"windowactivate"_s, window.id});
    return WaitActive(window);
}

// Compares ids as text, so window.id must be in the decimal form xdotool prints, not the
// hexadecimal one of xwininfo.
bool Kaven::WaitActive(const XWindow& window, std::chrono::milliseconds limit) const {
    return WaitUntil(
        [&] { return Tool(u"xdotool"_s, {u"getactivewindow"_s}).trimmed() == window.id; },
        limit);
}

bool Kaven::Quit() {
    if (!Running()) {
        return false;
    }
    Activate(main_);
    Keys({u"alt+F4"_s});
    const XWindow question = WaitWindow(u"^Otázka$"_s);
    if (!question.valid()) {
        return false;
    }
    // The yes button by its access key, in English or in Czech.
    WaitActive(question);
    Keys({u"y"_s});
    // Tests whether there is an exit code, not its value, so ending with 0 counts as ended. The
    // second key is sent only when the first brought no normal exit within 2 s.
    if (!WaitExit(2s)) {
        Keys({u"a"_s});
    }
    return WaitExit(5s).has_value();
}

// Nothing is returned both on timeout and after a crash; Running() tells the two apart afterwards.
std::optional<int> Kaven::WaitExit(std::chrono::milliseconds limit) {
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    if (process_.state() == QProcess::NotRunning ||
        process_.waitForFinished(static_cast<int>(limit.count()))) {
        return process_.exitStatus() == QProcess::NormalExit ? std::optional<int>(process_.exitCode())
                                                             : std::nullopt;
    }
    return std::nullopt;
}

void Kaven::Kill() {
    if (Running()) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString Kaven::Describe() const {
    QString text = u"program %1, active window %2:\n"_s.arg(
        Running() ? u"running"_s : u"ended"_s,
        Tool(u"xdotool"_s, {u"getactivewindow"_s, u"getwindowname"_s}).trimmed());
    const QString ids = Tool(u"xdotool"_s, {u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
                                            QString::number(process_.processId()), u"--name"_s,
                                            QString()});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const XWindow window{id.trimmed()};
        const QRect frame = FrameGeometry(window);
        text += u"  %1 \"%2\" %3,%4 %5x%6\n"_s.arg(window.id, WindowName(window))
                    .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    }
    return text + Errors();
}

// Reading empties QProcess's buffer, which is why the const has to be cast away. Each call,
// including the one inside Describe, returns only what arrived since the previous one.
QString Kaven::Errors() const {
    return QString::fromLocal8Bit(const_cast<QProcess&>(process_).readAllStandardError());
}

bool Kaven::SaveTables(const QString& name) {
    Activate(main_);
    Keys({u"F2"_s});
    const XWindow dialog = WaitWindow(u"^Uložení dat programu a výsledků měření$"_s);
    if (!dialog.valid() || !WaitActive(dialog)) {
        return false;
    }
    const QString path = QDir(File(u"DATA"_s)).filePath(name);
    // Selects the name already in the field, so that the typed path replaces it instead of being
    // added to it.
    Keys({u"ctrl+a"_s});
    Type(path);
    Keys({u"Return"_s});
    // Waits for the dialog to close as well as for the file, so that keys sent next do not land in
    // the dialog.
    return WaitUntil([&] { return QFileInfo::exists(path) && Windows(u"^Uložení dat"_s).isEmpty(); },
                     5s);
}

}  // namespace kaven::realframe
