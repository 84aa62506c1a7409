/*
 * Runs the instrument's serial link over QSerialPort for callers that write a command and then
 * poll for the reply. Bytes gather in the port's own buffer, and every path that empties it goes
 * through the trace first, with traced_ marking how much is already logged. Two timers share the
 * watching: watch_ while the port is open, closedWatch_ after it is closed, and both end in
 * ReportLost when the device has vanished. Number and parameters are kept apart from the open
 * port, so a new number counts from the next Open, while new parameters also reach a port already
 * open.
 */
#include "link/QtSerialPort.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// A device that is gone is noticed within this time even when no event of
// its descriptor says so.
constexpr int kWatchMs = 1000;

}  // namespace

// Asks the file system for the cause after a failed open, from the most specific to the least:
// missing node, missing right, then a port held by someone else. An empty result means none of
// these could be shown.
QString DescribeOpenFailure(int number, const QString& device, QSerialPort::SerialPortError error) {
    const QString port = u"Port COM"_s + QString::number(number) + u" ("_s + device + u')';
#ifdef Q_OS_UNIX
    const QByteArray path = device.toLocal8Bit();
    struct stat info {};
    // errno is read straight after the failing call, before anything else can overwrite it. A
    // failure other than a missing path proves nothing about the device and gives no text.
    if (stat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return port + u": zařízení "_s + device +
                   u" neexistuje. Zkontrolujte, že je přístroj připojen a zapnut, případně opravte název zařízení v souboru porty.ini v programové složce (řádek "_s +
                   QString::number(number) + u"=ZAŘÍZENÍ) nebo v proměnné prostředí KAVEN_COM"_s +
                   QString::number(number) + u", a spusťte kontrolu komunikace znovu."_s;
        }
        return {};
    }
    if (!device.startsWith(u'/')) {
        return {};
    }
    // Only EACCES is a matter of rights; another errno falls through to the tests below.
    if (access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        const passwd* user = getpwuid(geteuid());
        const QString userName = user != nullptr ? QString::fromLocal8Bit(user->pw_name) : u"UŽIVATEL"_s;
        // The group to join is the one that owns the device node, taken from the stat result
        // above. An id without an entry yields null, hence the fallback words.
        const group* owner = getgrgid(info.st_gid);
        const QString groupName = owner != nullptr ? QString::fromLocal8Bit(owner->gr_name) : u"dialout"_s;
        return port + u" existuje, ale uživatel „"_s + userName +
               u"“ nemá právo jej otevřít. Přidejte uživatele do skupiny „"_s + groupName +
               u"“ (sudo usermod -aG "_s + groupName + u' ' + userName +
               u") a přihlaste se znovu, nebo povolte přístup k zařízení pravidlem udev (viz příručka, Připojení přístroje)."_s;
    }
#endif
#ifdef Q_OS_WIN
    // COMn that the system does not have: no adapter plugged in, or another number.
    if (error == QSerialPort::DeviceNotFoundError) {
        return u"Port COM"_s + QString::number(number) +
               u" v tomto počítači není. Připojte převodník portu, nebo zvolte port, který počítač má (Správce zařízení, Porty COM a LPT), a spusťte kontrolu komunikace znovu."_s;
    }
#endif
    // On Unix a missing right has already returned above, so a permission error that gets this far
    // is put down to another program holding the port.
    if (error == QSerialPort::PermissionError) {
        return port + u" je obsazen jiným programem. Ukončete program, který port používá, a spusťte kontrolu komunikace znovu."_s;
    }
    return {};
}

QtSerialPort::QtSerialPort(QString programFolder) : programFolder_(std::move(programFolder)) {
    port_.setReadBufferSize(kReceiveBound);
    watch_.setInterval(kWatchMs);
    // port_ is the context object of these connections, so they end together with it.
    QObject::connect(&watch_, &QTimer::timeout, &port_, [this] { CheckDevice(); });
    closedWatch_.setInterval(kWatchMs);
    QObject::connect(&closedWatch_, &QTimer::timeout, &port_, [this] { CheckClosedDevice(); });
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { OnReadyRead(); });
    // A hung-up line keeps waking the read notifier, each time with a read
    // error; one look at the device settles it.
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) {
                         if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) &&
                             !checkQueued_) {
                             // The flag lets a burst of errors queue a single check. The zero
                             // timer runs it after the signal has returned, because CheckDevice
                             // may close the very port that is emitting.
                             checkQueued_ = true;
                             QTimer::singleShot(0, &port_, [this] { CheckDevice(); });
                         }
                     });
}

QString QtSerialPort::DeviceName() const { return PortDeviceName(number_, programFolder_); }

// A port that is already open is left as it is, so a change of device needs Close first. The
// failure paths leave their reason in openProblem_ for TakeOpenProblem.
bool QtSerialPort::Open() {
    if (port_.isOpen()) {
        return true;
    }
    const PortDevice device = ResolvePortDevice(number_, programFolder_);
    device_ = device.name;
    if (!device.refusal.isEmpty()) {
        openProblem_ = device.refusal;
        return false;
    }
    port_.setPortName(device_);
    if (!port_.open(QIODevice::ReadWrite)) {
        openProblem_ = DescribeOpenFailure(number_, device_, port_.error());
        if (trace_) {
            trace_->Note(u"port "_s + device_ + u" nelze otevřít: "_s + port_.errorString());
        }
        return false;
    }
    openProblem_.clear();
    // Forgetting the told text as well lets the same failure be told again if it returns after
    // this success.
    toldProblem_.clear();
    ApplyParameters();
    // What the system kept while the port was closed (a late reply) is no
    // answer to anything that follows.
    port_.clear(QSerialPort::Input);
    port_.readAll();
    traced_ = 0;
    checkQueued_ = false;
    // Only one of the two watches is meant to run: the open one takes over here, the closed one in
    // Close.
    closedWatch_.stop();
    openedDevicePresent_ = true;
    watch_.start();
    if (trace_) {
        trace_->Note(u"port "_s + device_ + u" otevřen, "_s + Parameters());
    }
    return true;
}

// Gives each failure text once: two failed opens with the same text yield it the first time and
// nothing the second. A different text, or a success in between, makes it heard again.
QString QtSerialPort::TakeOpenProblem() {
    if (openProblem_.isEmpty() || openProblem_ == toldProblem_) {
        return {};
    }
    toldProblem_ = openProblem_;
    return openProblem_;
}

void QtSerialPort::ApplyParameters() {
    // A pseudo-terminal refuses some of these; that is never fatal.
    port_.setBaudRate(parameters_.baud);
    // The enumerators of QSerialPort::DataBits equal their bit counts, so 8 becomes Data8.
    port_.setDataBits(static_cast<QSerialPort::DataBits>(parameters_.dataBits));
    switch (parameters_.parity) {
        case 'e':
            port_.setParity(QSerialPort::EvenParity);
            break;
        case 'o':
            port_.setParity(QSerialPort::OddParity);
            break;
        case 'm':
            port_.setParity(QSerialPort::MarkParity);
            break;
        case 's':
            port_.setParity(QSerialPort::SpaceParity);
            break;
        default:
            port_.setParity(QSerialPort::NoParity);
            break;
    }
    // Exact comparison works because 1.5 and 2 have exact binary values; anything else means one
    // stop bit.
    port_.setStopBits(parameters_.stopBits == 2     ? QSerialPort::TwoStop
                      : parameters_.stopBits == 1.5 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // DeviceLost judges by the port's last error, so one left by a refused setting must not
    // linger.
    port_.clearError();
}

void QtSerialPort::Close() {
    watch_.stop();
    if (port_.isOpen()) {
        // Has to come before close(), which discards the buffer.
        TraceArrivals();
        port_.close();
        if (trace_) {
            trace_->Note(u"port zavřen"_s);
        }
    }
    traced_ = 0;
    // False when nothing was opened yet or the loss has been reported already, so that a later
    // Close does not start a second report.
    if (openedDevicePresent_) {
        closedWatch_.start();
    }
}

// Only a device named by a path can be looked for; once it is seen gone it
// is reported once, and the next command that opens it starts anew.
void QtSerialPort::CheckClosedDevice() {
    if (port_.isOpen() || !device_.startsWith(u'/')) {
        closedWatch_.stop();
        return;
    }
    if (QFileInfo::exists(device_)) {
        return;
    }
    closedWatch_.stop();
    // Cleared before the report, so a Close made in response does not start this watch again.
    openedDevicePresent_ = false;
    if (trace_) {
        trace_->Note(u"zařízení "_s + device_ + u" zmizelo"_s);
    }
    ReportLost();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

// Ignored while the port is open, so that number_ stays that of the open device; close first.
void QtSerialPort::SetPortNumber(int number) {
    if (!port_.isOpen()) {
        number_ = number;
    }
}

// Text that does not parse leaves the present parameters in force.
bool QtSerialPort::SetParameters(const QString& parameters) {
    const auto parsed = ParsePortParameters(parameters);
    if (!parsed) {
        return false;
    }
    parameters_ = *parsed;
    if (port_.isOpen()) {
        ApplyParameters();
    }
    return true;
}

bool QtSerialPort::DeviceLost() {
    if (port_.error() == QSerialPort::ResourceError) {
        return true;
    }
#ifdef Q_OS_UNIX
    // A USB adapter pulled out or the far end of a pseudo-terminal closed:
    // the line is hung up, reads stay empty while the descriptor keeps
    // waking the event loop.
    pollfd line{static_cast<int>(port_.handle()), POLLIN, 0};
    // The zero timeout only asks, without waiting. Hang-up and error flags come back whether
    // requested or not, and POLLIN alone merely means data.
    if (poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return true;
    }
#endif
    // Names such as COM3 have no path to look up and count as present here.
    return device_.startsWith(u'/') && !QFileInfo::exists(device_);
}

// Reached from the timer, from a queued error and from Gone. The port is closed and the flags are
// settled before ReportLost, so whatever that runs finds a closed port.
void QtSerialPort::CheckDevice() {
    checkQueued_ = false;
    // The port may have been closed between the queuing of this check and its run.
    if (!port_.isOpen()) {
        watch_.stop();
        return;
    }
    if (!DeviceLost()) {
        port_.clearError();
        return;
    }
    watch_.stop();
    TraceArrivals();
    port_.close();
    traced_ = 0;
    openedDevicePresent_ = false;
    if (trace_) {
        trace_->Note(u"zařízení "_s + device_ + u" zmizelo, port zavřen"_s);
    }
    ReportLost();
}

// Guards each transfer: a loss is closed and reported at once instead of at the next tick of the
// watch.
bool QtSerialPort::Gone() {
    if (!port_.isOpen()) {
        return true;
    }
    if (DeviceLost()) {
        CheckDevice();
        return true;
    }
    return false;
}

// Logs only what is new and leaves the bytes for ReadAll. With 5 bytes logged and 12 waiting, it
// peeks at 12, records the last 7 and sets traced_ to 12. Whoever empties the buffer must
// therefore reset traced_ to 0.
void QtSerialPort::TraceArrivals() {
    if (!trace_ || !port_.isOpen()) {
        return;
    }
    const qint64 waiting = port_.bytesAvailable();
    if (waiting > traced_) {
        trace_->Record(WireTrace::Direction::Received, port_.peek(waiting).mid(traced_));
    }
    traced_ = waiting;
}

void QtSerialPort::OnReadyRead() {
    if (InExchange()) {
        TraceArrivals();
        return;
    }
    // No command awaits these bytes: a chattering device, or a reply that
    // came too late. They are read so that the buffer stays empty.
    TraceArrivals();
    const QByteArray dropped = port_.readAll();
    traced_ = 0;
    if (trace_ && !dropped.isEmpty()) {
        trace_->Note(u"bez příkazu zahozeno bajtů: "_s + QString::number(dropped.size()));
    }
}

// Leftovers of a finished exchange would otherwise sit in the buffer until new data raised
// readyRead.
void QtSerialPort::ExchangeChanged(bool on) {
    if (!on && port_.isOpen() && port_.bytesAvailable() > 0) {
        OnReadyRead();
    }
}

bool QtSerialPort::Write(const QByteArray& bytes) {
    if (Gone()) {
        return false;
    }
    if (trace_) {
        // Recorded before sending, so the log shows the command ahead of its reply.
        trace_->Record(WireTrace::Direction::Sent, bytes);
    }
    const qint64 written = port_.write(bytes);
    // On the wire before the caller starts timing the reply.
    while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(100)) {
    }
    // write() only queues, so success needs both the full count accepted and the queue drained. A
    // wait of 100 ms that sends nothing ends the loop with bytes left over.
    return written == bytes.size() && port_.bytesToWrite() == 0;
}

QByteArray QtSerialPort::ReadAll() {
    if (Gone()) {
        return {};
    }
    TraceArrivals();
    traced_ = 0;
    return port_.readAll();
}

// The cap is the largest signed 16-bit number; kReceiveBound, 16384, lies below it.
int QtSerialPort::BytesWaiting() {
    if (Gone()) {
        return 0;
    }
    return static_cast<int>(std::min<qint64>(port_.bytesAvailable(), 32767));
}

bool QtSerialPort::StartTrace(const QString& path) {
    // The old trace ends first, even if the new file then cannot be opened.
    trace_.reset();
    if (path.isEmpty()) {
        return true;
    }
    auto trace = std::make_unique<WireTrace>(path);
    if (!trace->Ok()) {
        return false;
    }
    trace_ = std::move(trace);
    // Bytes already waiting count as logged, so the new trace begins with the next arrival.
    traced_ = port_.isOpen() ? port_.bytesAvailable() : 0;
    return true;
}

void QtSerialPort::StopTrace() {
    if (trace_) {
        trace_->Note(u"záznam komunikace ukončen"_s);
    }
    trace_.reset();
}

}  // namespace kaven
