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

#include <xcb/xcb.h>

#include <sys/prctl.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The test's own connection to the server, for pings to the program: their
// answers come to the root window.
struct PingLine {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0;
    xcb_atom_t ping = 0;
    quint32 serial = 0;
    // A window of the test's own, never shown, whose frame extents the window
    // manager is asked for: its answer comes after every event it was given
    // before the question.
    xcb_window_t probe = 0;
    xcb_atom_t requestFrameExtents = 0;
    xcb_atom_t frameExtents = 0;

    ~PingLine() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }
};

struct DesktopProcesses {
    QProcess server;
    QProcess windowManager;
    QTemporaryDir config;
    QString display;
    PingLine line;
};

// The program the test started last, for the pings after keys and clicks.
struct ProgramUnderTest {
    qint64 pid = 0;
    QString window;
};

ProgramUnderTest& CurrentProgram() {
    static ProgramUnderTest program;
    return program;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

bool OpenPingLine(PingLine& line, const QString& display) {
    line.connection = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(line.connection) != 0) {
        return false;
    }
    line.root = xcb_setup_roots_iterator(xcb_get_setup(line.connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;  // where the answers go
    xcb_change_window_attributes(line.connection, line.root, XCB_CW_EVENT_MASK, &mask);
    line.protocols = Atom(line.connection, "WM_PROTOCOLS");
    line.ping = Atom(line.connection, "_NET_WM_PING");
    line.requestFrameExtents = Atom(line.connection, "_NET_REQUEST_FRAME_EXTENTS");
    line.frameExtents = Atom(line.connection, "_NET_FRAME_EXTENTS");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(line.connection)).data;
    line.probe = xcb_generate_id(line.connection);
    const uint32_t probeMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(line.connection, XCB_COPY_FROM_PARENT, line.probe, line.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &probeMask);
    xcb_flush(line.connection);
    return line.protocols != 0 && line.ping != 0 && line.requestFrameExtents != 0 &&
           line.frameExtents != 0;
}

// Reads the events of the test's connection for at most `limit` and says
// whether one of them set `atom` on `window`; the others are dropped.
bool WaitForNewValue(PingLine& line, xcb_window_t window, xcb_atom_t atom,
                     std::chrono::milliseconds limit) {
    bool set = false;
    WaitUntil(
        [&] {
            while (xcb_generic_event_t* got = xcb_poll_for_event(line.connection)) {
                if ((got->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(got);
                    set = set || (change->window == window && change->atom == atom &&
                                  change->state == XCB_PROPERTY_NEW_VALUE);
                }
                std::free(got);
            }
            return set || xcb_connection_has_error(line.connection) != 0;
        },
        limit);
    return set;
}

// Asks the window manager for the frame extents of the probe and waits until
// it has set them. It handles the events of the server in order, so by then
// it has handled every one that came before the question, and the server has
// carried out what it asked for while handling them. A window manager that
// has only just come up may not listen yet, and a question nobody listens to
// is lost: it is asked again until it is answered.
bool WindowManagerRoundTrip(PingLine& line, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool answered = false;
    while (!answered && xcb_connection_has_error(line.connection) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        xcb_delete_property(line.connection, line.probe, line.frameExtents);
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = line.probe;
        event.type = line.requestFrameExtents;
        xcb_send_event(line.connection, 0, line.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(line.connection);
        answered = WaitForNewValue(line, line.probe, line.frameExtents, 250ms);
    }
    return answered;
}

// Sends one ping to `window` and waits for its answer.
bool Ping(PingLine& line, xcb_window_t window, std::chrono::milliseconds limit) {
    const quint32 serial = ++line.serial;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = line.protocols;
    event.data.data32[0] = line.ping;
    event.data.data32[1] = serial;
    event.data.data32[2] = window;
    xcb_send_event(line.connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(line.connection);
    bool answered = false;
    WaitUntil(
        [&] {
            while (xcb_generic_event_t* got = xcb_poll_for_event(line.connection)) {
                if ((got->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(got);
                    answered = answered || (reply->type == line.protocols &&
                                            reply->data.data32[0] == line.ping &&
                                            reply->data.data32[1] == serial);
                }
                std::free(got);
            }
            return answered || xcb_connection_has_error(line.connection) != 0;
        },
        limit);
    return answered;
}

// Shows a small window of the test's own and waits until the window manager
// manages it, then takes it away. Every window manager manages the windows
// it is given in the order of its events, so by then it has handled every
// event that came before the window. A window manager that is still coming
// up may let the request to show a window go by (openbox did so now and then
// in its first moments), so a window not managed soon is withdrawn and shown
// anew. For
// the start of the desktop only: the window takes the focus while it is there.
bool ManagedWindowRoundTrip(PingLine& line, std::chrono::milliseconds limit) {
    const xcb_atom_t wmState = Atom(line.connection, "WM_STATE");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(line.connection)).data;
    const xcb_window_t window = xcb_generate_id(line.connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(line.connection, XCB_COPY_FROM_PARENT, window, line.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool managed = false;
    while (!managed && xcb_connection_has_error(line.connection) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        xcb_unmap_window(line.connection, window);
        xcb_map_window(line.connection, window);
        xcb_flush(line.connection);
        managed = WaitForNewValue(line, window, wmState, 500ms);
    }
    xcb_destroy_window(line.connection, window);
    xcb_flush(line.connection);
    return managed;
}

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

QString Desktop::WindowManager() {
    const QString chosen = qEnvironmentVariable("KAVEN_REALFRAME_WM").trimmed();
    return chosen.isEmpty() ? u"openbox"_s : chosen;
}

bool Desktop::Managed() { return WindowManager() != u"none"; }

QSize Desktop::Size() {
    const QStringList parts = qEnvironmentVariable("KAVEN_REALFRAME_SCREEN").split(u'x');
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) {
        return QSize(parts[0].toInt(), parts[1].toInt());
    }
    return QSize(1280, 1024);
}

double Desktop::Scale() {
    bool ok = false;
    const double scale = qEnvironmentVariable("KAVEN_REALFRAME_SCALE").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

QRect Desktop::WorkArea() {
    const QString line = Tool(u"xprop"_s, {u"-root"_s, u"_NET_WORKAREA"_s});
    const QStringList values = line.mid(line.indexOf(u'=') + 1).split(u',');
    if (!line.contains(u'=') || values.size() < 4) {
        return Screen();
    }
    return QRect(values[0].trimmed().toInt(), values[1].trimmed().toInt(),
                 values[2].trimmed().toInt(), values[3].trimmed().toInt());
}

namespace {

// The server and the window manager end with the test process, also when it
// is killed (a test's time ran out): none is left holding a display.
void EndsWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace

bool Desktop::Start(QString* why) {
    auto desktop = std::make_unique<DesktopProcesses>();
    EndsWithTheTest(desktop->server);
    EndsWithTheTest(desktop->windowManager);
    desktop->server.setProcessChannelMode(QProcess::SeparateChannels);
    desktop->server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                                     u"%1x%2x24"_s.arg(Size().width()).arg(Size().height()),
                                     u"-nolisten"_s, u"tcp"_s});
    QByteArray number;
    const bool started = WaitUntil(
        [&] {
            desktop->server.waitForReadyRead(25);
            number += desktop->server.readAllStandardOutput();
            return number.contains('\n') || desktop->server.state() == QProcess::NotRunning;
        },
        10s);
    if (!started || !number.contains('\n')) {
        *why = u"Xvfb did not start: "_s + QString::fromLocal8Bit(desktop->server.readAllStandardError());
        return false;
    }
    desktop->display = u':' + QString::fromLatin1(number.trimmed());
    TheDesktop() = std::move(desktop);
    DesktopProcesses& d = *TheDesktop();
    qputenv("DISPLAY", d.display.toLatin1());
    if (!OpenPingLine(d.line, d.display)) {
        *why = u"no connection of the test's own to the X server"_s;
        return false;
    }
    if (!Managed()) {
        return true;
    }

    // The window manager with its stock configuration, never the user's own.
    QProcessEnvironment environment = ToolEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, d.config.path());
    environment.insert(u"HOME"_s, d.config.path());
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    d.windowManager.setProcessEnvironment(environment);
    const QString manager = WindowManager();
    QStringList arguments;
    if (manager == u"openbox") {
        arguments = {u"--sm-disable"_s};
    }
    // A window manager that gave up at once (a server still busy coming up)
    // is started once more; one that is only slow (a loaded machine) is
    // given more time.
    bool managed = false;
    for (int attempt = 0; attempt < 2 && !managed; ++attempt) {
        if (d.windowManager.state() == QProcess::NotRunning) {
            d.windowManager.start(manager, arguments);
        }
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
        *why = manager + u" did not take the screen: "_s +
               QString::fromLocal8Bit(d.windowManager.readAllStandardError());
        return false;
    }
    // The first key that the test's input device sends after the window
    // manager has come up gives the server's keyboard that device's keymap.
    // The window manager answers the change by letting go of all its key
    // bindings and taking them again, and a binding pressed in between (a
    // test's Alt+F4) reaches the program as plain keys: no close. So one key
    // that nobody binds goes first, once the window manager has started, and
    // the window manager is waited for until it has taken its bindings again.
    if (!ManagedWindowRoundTrip(d.line, 10s)) {
        *why = manager + u" manages no window"_s;
        return false;
    }
    Tool(u"xdotool"_s, {u"key"_s, u"shift"_s});
    if (!ManagedWindowRoundTrip(d.line, 10s)) {
        *why = manager + u" manages no window after the first key"_s;
        return false;
    }
    return true;
}

bool WindowManagerCaughtUp(std::chrono::milliseconds limit) {
    const std::unique_ptr<DesktopProcesses>& desktop = TheDesktop();
    // Fluxbox announces the question of the frame extents but leaves it
    // unanswered for a window it does not manage.
    if (!desktop || !Desktop::Managed() || Desktop::WindowManager() == u"fluxbox") {
        return true;
    }
    const bool caughtUp = WindowManagerRoundTrip(desktop->line, limit);
    if (!caughtUp) {
        std::fprintf(stderr, "no answer from the window manager\n");
    }
    return caughtUp;
}

bool ProgramCaughtUp(std::chrono::milliseconds limit) {
    const std::unique_ptr<DesktopProcesses>& desktop = TheDesktop();
    ProgramUnderTest& program = CurrentProgram();
    if (!desktop || program.pid == 0) {
        return true;
    }
    QString window = program.window;
    if (window.isEmpty()) {
        window = Tool(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(program.pid)})
                     .split(u'\n', Qt::SkipEmptyParts)
                     .value(0)
                     .trimmed();
    }
    if (window.isEmpty()) {
        return true;  // no window yet, so no event of X either
    }
    // The answer to the first ping may leave behind it what the events before
    // it started (a key is delivered a turn of the loop later); the second
    // comes after that turn.
    const auto id = static_cast<xcb_window_t>(window.toULong());
    const bool caughtUp = Ping(desktop->line, id, limit) && Ping(desktop->line, id, limit);
    if (!caughtUp) {
        std::fprintf(stderr, "no ping answer from window %s\n", qPrintable(window));
    }
    return caughtUp;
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
    // Pictures of another desktop than the usual one go to a folder of its own.
    QString desktop;
    if (Desktop::WindowManager() != u"openbox") {
        desktop += Desktop::WindowManager() + u'/';
    }
    if (Desktop::Size() != QSize(1280, 1024) || Desktop::Scale() != 1.0) {
        desktop += u"%1x%2x%3/"_s.arg(Desktop::Size().width()).arg(Desktop::Size().height()).arg(Desktop::Scale());
    }
    const QString path = QStringLiteral(KAVEN_REALFRAME_SHOTS) + u'/' + desktop + name + u".png"_s;
    QDir().mkpath(QFileInfo(path).path());
    image.save(path);
    return path;
}

namespace {

// After keys from xdotool: a letter that the keymap lacks is typed through a
// key bound to it for the moment and freed again, each a change of the keymap
// that the window manager answers by taking its key bindings anew. It is
// waited for, so that the next binding pressed (Alt+F4) finds them in place;
// then the program.
void InputHandled() {
    WindowManagerCaughtUp();
    ProgramCaughtUp();
}

}  // namespace

void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
        Tool(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, key});
        InputHandled();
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

bool WaitScreenStill(const QRect& area, std::chrono::milliseconds limit) {
    QImage last = Screenshot(area);
    int still = 0;
    return WaitUntil(
        [&] {
            const QImage now = Screenshot(area);
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 6;
        },
        limit);
}

void Type(const QString& text) {
    Tool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, text});
    InputHandled();
}

void Click(QPoint at, int button) {
    Tool(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                        u"click"_s, QString::number(button)});
    ProgramCaughtUp();
}

void DoubleClick(QPoint at) {
    Tool(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()),
                        u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s});
    ProgramCaughtUp();
}

Kaven::Kaven(bool withChambers) {
    if (withChambers) {
        WriteChamberRegister(home_.path());
    }
}

Kaven::~Kaven() {
    Kill();
    if (CurrentProgram().pid == process_.processId() || process_.processId() == 0) {
        CurrentProgram() = {};
    }
}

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

bool Kaven::Launch(const QString& home, const QStringList& launcher) {
    QProcessEnvironment environment = ToolEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"KAVEN_HOME"_s);
    if (Desktop::Scale() != 1.0) {
        environment.insert(u"QT_SCALE_FACTOR"_s, QString::number(Desktop::Scale()));
    }
    environment.insert(environment_);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QDir(errors_.path()).filePath(u"stderr"_s), QIODevice::Append);
    QStringList command = launcher;
    command << QStringLiteral(KAVEN_EXECUTABLE) << u"--home"_s
            << (home.isEmpty() ? home_.path() : home);
    process_.start(command.takeFirst(), command);
    main_ = {};
    CurrentProgram() = {};
    if (!process_.waitForStarted(5000)) {
        return false;
    }
    if (launcher.isEmpty()) {
        CurrentProgram().pid = process_.processId();
    }
    return true;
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
                // Managed by the window manager, or on a bare server mapped.
                const bool there =
                    Desktop::Managed()
                        ? !Property(window, u"WM_STATE"_s).isEmpty()
                        : Tool(u"xwininfo"_s, {u"-id"_s, window.id}).contains(u"IsViewable"_s);
                if (there &&
                    Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_NORMAL"_s)) {
                    main_ = window;
                    return true;
                }
            }
            return !Running();
        },
        10s);
    if (!managed || !main_.valid()) {
        return false;
    }
    CurrentProgram().window = main_.id;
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
    if (!splashGone) {
        std::fprintf(stderr, "the splash did not close\n");
    }
    const bool settled = WaitSettled(main_);
    if (!settled) {
        std::fprintf(stderr, "the main window did not settle\n");
    }
    // On a bare server nobody gives a new window the focus, and icewm gives
    // it to the window above it at the time (the splash), not back once that
    // has gone: the operator's click would, the test gives it.
    const bool focusedByTheDesktop = Desktop::Managed() && Desktop::WindowManager() != u"icewm";
    const bool active = focusedByTheDesktop ? WaitActive(main_) : Activate(main_);
    if (!active) {
        std::fprintf(stderr, "the main window did not become active\n");
    }
    return splashGone && settled && active;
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

bool Kaven::WaitMenu(bool shown, std::chrono::milliseconds limit) const {
    // A popup: a shown window of the program that no window manager manages.
    return WaitUntil(
        [&] {
            bool menu = false;
            for (const XWindow& window : Windows(QString())) {
                menu = menu || Tool(u"xwininfo"_s, {u"-id"_s, window.id})
                                   .contains(u"Override Redirect State: yes"_s);
            }
            return menu == shown;
        },
        limit);
}

bool Kaven::Activate(const XWindow& window) const {
    if (Desktop::Managed()) {
        Tool(u"xdotool"_s, {u"windowactivate"_s, window.id});
    } else {
        Tool(u"xdotool"_s, {u"windowraise"_s, window.id});
        Tool(u"xdotool"_s, {u"windowfocus"_s, window.id});
    }
    return WaitActive(window);
}

bool Kaven::WaitActive(const XWindow& window, std::chrono::milliseconds limit) const {
    const QString query = Desktop::Managed() ? u"getactivewindow"_s : u"getwindowfocus"_s;
    return WaitUntil([&] { return Tool(u"xdotool"_s, {query}).trimmed() == window.id; }, limit);
}

std::optional<QPoint> Kaven::MoveMainWindow(QPoint to) {
    const QPoint before = FrameGeometry(main_).topLeft();
    Tool(u"xdotool"_s, {u"windowmove"_s, main_.id, QString::number(to.x()), QString::number(to.y())});
    // Where the window manager put it (some take the point for the frame's
    // corner, some for the inside's); the program's answer to the move, if
    // any, has been given once it caught up.
    if (!WaitUntil([&] { return FrameGeometry(main_).topLeft() != before; }, 3s) ||
        !WaitSettled(main_) || !ProgramCaughtUp() || !WaitSettled(main_)) {
        return std::nullopt;
    }
    return FrameGeometry(main_).topLeft();
}

bool Kaven::Quit() {
    if (!Running()) {
        return false;
    }
    if (!Activate(main_)) {
        std::fprintf(stderr, "quit: the main window did not become active\n");
    }
    const QString close = Desktop::Managed() ? u"alt+F4"_s : u"ctrl+x"_s;
    Keys({close});
    const XWindow question = WaitWindow(u"^Otázka$"_s, 10s);
    if (!question.valid()) {
        std::fprintf(stderr, "quit: no question\n%s", qPrintable(Describe()));
        return false;
    }
    // The yes button by its access key, in English or in Czech.
    WaitActive(question);
    Keys({u"y"_s});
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
    QString text = u"program %1, active window %2, focus %3:\n"_s.arg(
        Running() ? u"running"_s : u"ended"_s,
        Tool(u"xdotool"_s, {u"getactivewindow"_s, u"getwindowname"_s}).trimmed(),
        Tool(u"xdotool"_s, {u"getwindowfocus"_s}).trimmed());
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

QString Kaven::Errors() const {
    QFile file(QDir(errors_.path()).filePath(u"stderr"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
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
