/*
 * Tries the serial port against a pseudo-terminal: a test writes and reads at the master end while
 * QtSerialPort opens the slave end by the path found in a KAVEN_COM variable or in porty.ini.
 * Between sending and checking, a test pumps the clock until enough bytes wait or a deadline
 * passes. Other cases follow a port number to its device name, a failed opening to its single
 * message, and a lost line or device to its single report. Environment variables belong to the
 * whole process, so a test that sets one in it removes it again.
 */
#include "link/QtSerialPort.h"

#include "app/QtClock.h"
#include "base/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The far end of a pseudo-terminal, standing where the instrument would be.
class PtyPeer {
public:
    PtyPeer() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        // Without raw mode the terminal layer would echo, translate line ends and act on control
        // bytes, so binary data would not arrive as sent.
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        // Non-blocking, so that Received() ends when nothing more waits instead of hanging.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        device_ = QString::fromLocal8Bit(ptsname(master_));
        // Keeps the line up while the port under test closes and reopens.
        keeper_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PtyPeer() {
        if (keeper_ >= 0) {
            close(keeper_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    // A failed grantpt or unlockpt leaves master_ open but device_ empty, hence both are checked.
    bool Ok() const { return master_ >= 0 && !device_.isEmpty(); }
    // The far end goes away, as an adapter pulled out: the line hangs up.
    void HangUp() {
        close(master_);
        // Keeps the destructor from closing the same descriptor number twice.
        master_ = -1;
    }
    const QString& Device() const { return device_; }
    void Send(const QByteArray& bytes) {
        // A short write, as when the line's buffer is full, fails the test here; the assertion
        // leaves only Send, and the caller goes on.
        ASSERT_EQ(write(master_, bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  bytes.size());
    }
    QByteArray Received() {
        QByteArray all;
        char buffer[512];
        for (;;) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            all.append(buffer, n);
        }
        return all;
    }

private:
    int master_ = -1;
    int keeper_ = -1;
    QString device_;
};

QByteArray AllByteValues() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

class PtyPort : public testing::Test {
protected:
    // The members already exist when this runs; the tests open the port only afterwards, when the
    // variable names the peer. A failed assertion here skips the test body.
    void SetUp() override {
        ASSERT_TRUE(peer.Ok());
        qputenv("KAVEN_COM7", peer.Device().toLocal8Bit());
        port.SetPortNumber(7);
        port.SetInExchange(true);  // as while a command awaits its reply
    }
    void TearDown() override { qunsetenv("KAVEN_COM7"); }

    // Pumps the clock until `count` bytes wait or a second has passed.
    void PumpUntil(int count) {
        // Running out of time is not reported here, so the caller has to check what arrived.
        const qint64 end = clock.MonotonicMs() + 1000;
        while (port.BytesWaiting() < count && clock.MonotonicMs() < end) {
            clock.Pump(20);
        }
    }
    // Has no early way out: it serves checks that something does not happen, or not a second time.
    void PumpFor(int ms) {
        const qint64 end = clock.MonotonicMs() + ms;
        while (clock.MonotonicMs() < end) {
            clock.Pump(20);
        }
    }

    // The order matters: port is built from home's path, and as the last member it is destroyed
    // first, while the peer and the folder still exist.
    QTemporaryDir home;
    PtyPeer peer;
    QtClock clock;
    QtSerialPort port{home.path()};
};

TEST_F(PtyPort, RawBytesTravelBothWays) {
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.IsOpen());
    const QByteArray all = AllByteValues();
    ASSERT_TRUE(port.Write(all));
    QByteArray got;
    // The bytes may come out in several pieces, so they are gathered until all 256 are there or a
    // second is over.
    const qint64 end = clock.MonotonicMs() + 1000;
    while (got.size() < all.size() && clock.MonotonicMs() < end) {
        clock.Pump(10);
        got += peer.Received();
    }
    EXPECT_EQ(got, all);

    peer.Send(all);
    PumpUntil(256);
    EXPECT_EQ(port.BytesWaiting(), 256);
    EXPECT_EQ(port.ReadAll(), all);
    EXPECT_EQ(port.BytesWaiting(), 0);
    EXPECT_TRUE(port.ReadAll().isEmpty());
}

TEST_F(PtyPort, BytesWaitingGrowsAsPiecesArriveAndOneReadTakesAll) {
    ASSERT_TRUE(port.Open());
    peer.Send("U");
    PumpUntil(1);
    EXPECT_EQ(port.BytesWaiting(), 1);
    // The first byte is still unread, so 1 + 1026 makes the 1027 expected below.
    peer.Send(QByteArray(1026, '\x7F'));
    PumpUntil(1027);
    EXPECT_EQ(port.BytesWaiting(), 1027);
    EXPECT_EQ(port.ReadAll().size(), 1027);
}

TEST_F(PtyPort, ParametersAndReopening) {
    EXPECT_EQ(port.Parameters(), u"9600,n,8,1"_s);
    EXPECT_TRUE(port.SetParameters(u"19200,e,7,2"_s));
    EXPECT_EQ(port.Parameters(), u"19200,e,7,2"_s);
    EXPECT_FALSE(port.SetParameters(u"fast"_s));
    ASSERT_TRUE(port.Open());
    port.SetPortNumber(3);  // ignored while open
    EXPECT_EQ(port.PortNumber(), 7);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Write("H"));
}

TEST(PortOnAMissingDevice, FailsWithoutEndingTheProgram) {
    QTemporaryDir home;
    // WriteFileAtomically gives a value that counts as true on failure, hence ASSERT_FALSE for a
    // file that must have been written.
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s),
                                     "; mapped ports\r\n5=/dev/kaven-no-such-port\r\n"));
    QtSerialPort port(home.path());
    port.SetPortNumber(5);
    EXPECT_EQ(port.DeviceName(), u"/dev/kaven-no-such-port"_s);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write("U"));
    EXPECT_TRUE(port.ReadAll().isEmpty());
    EXPECT_EQ(port.BytesWaiting(), 0);
    // the operator learns which device is missing and where it was named, once
    const QString problem = port.TakeOpenProblem();
    EXPECT_TRUE(problem.startsWith(
        u"Port COM5 (/dev/kaven-no-such-port): zařízení /dev/kaven-no-such-port neexistuje."_s))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(u"porty.ini"_s));
    EXPECT_TRUE(problem.contains(u"KAVEN_COM5"_s));
    EXPECT_FALSE(port.Open());
    EXPECT_TRUE(port.TakeOpenProblem().isEmpty());
}

TEST(PortDevice, AByteOrderMarkAheadOfTheFirstLineIsRead) {
    QTemporaryDir home;
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the 1
    // of the first entry would become part of \xBF.
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s),
                                     "\xEF\xBB\xBF" "1=/dev/ttyUSB3\r\n2=/dev/ttyUSB4\r\n"));
    EXPECT_EQ(PortDeviceName(1, home.path()), u"/dev/ttyUSB3"_s);
    EXPECT_EQ(PortDeviceName(2, home.path()), u"/dev/ttyUSB4"_s);
}

TEST(PortDevice, NumberToDevice) {
    QTemporaryDir home;
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s), "2 = /dev/ttyUSB0\n"));
    EXPECT_EQ(PortDeviceName(2, home.path()), u"/dev/ttyUSB0"_s);
    // The file has no entry for port 1, so the built-in name is used.
    EXPECT_EQ(PortDeviceName(1, home.path()), u"/dev/ttyS0"_s);
    qputenv("KAVEN_COM2", "/dev/pts/9");
    EXPECT_EQ(PortDeviceName(2, home.path()), u"/dev/pts/9"_s);  // the environment comes first
    qunsetenv("KAVEN_COM2");
}


TEST_F(PtyPort, StaleBytesAreDroppedOnOpening) {
    // a reply that came while the port was closed waits in the system's buffer
    peer.Send("LATE");
    PumpFor(50);
    ASSERT_TRUE(port.Open());
    // Waits a fixed time rather than for a count, so that late bytes would have the chance to show
    // up.
    PumpFor(100);
    EXPECT_EQ(port.BytesWaiting(), 0);
    peer.Send("U");
    PumpUntil(1);
    EXPECT_EQ(port.ReadAll(), "U");
}

TEST_F(PtyPort, InputIsBoundedAndDroppedWhenNoCommandAwaitsIt) {
    ASSERT_TRUE(port.Open());
    const QByteArray chatter(64 * 1024, 'Z');
    for (int i = 0; i < 4; ++i) {
        // Pieces of 4000 bytes with pumping between them let the port empty the line before the
        // next one; the four make 16000 bytes.
        peer.Send(chatter.left(4000));
        PumpFor(30);
    }
    const int held = port.BytesWaiting();
    EXPECT_GT(held, 0);
    EXPECT_LE(held, QtSerialPort::kReceiveBound);

    port.SetInExchange(false);  // the command is over: what it left is dropped
    EXPECT_EQ(port.BytesWaiting(), 0);
    // These 32000 bytes also show that an idle port goes on reading: if it left them in the line,
    // the buffer would fill and Send would fail.
    for (int i = 0; i < 8; ++i) {
        peer.Send(chatter.left(4000));
        PumpFor(30);
    }
    EXPECT_EQ(port.BytesWaiting(), 0);  // read and dropped as it comes
    EXPECT_TRUE(port.IsOpen());
}

// Processor time of the whole process, user and system together: 1.25 s of user and 0.5 s of
// system time give 1 + 750000 / 1e6 = 1.75. Only the difference of two calls is of use.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(PtyPort, AHungUpLineClosesThePortAndIsReportedOnce) {
    port.SetInExchange(false);
    int lost = 0;
    port.SetLostHandler([&] { ++lost; });
    ASSERT_TRUE(port.Open());
    PumpFor(100);
    EXPECT_EQ(lost, 0);
    peer.HangUp();
    const double cpu0 = CpuSeconds();
    // Pumping goes on for the full second after the loss, so a second report would be counted too.
    PumpFor(1000);
    EXPECT_LT(CpuSeconds() - cpu0, 0.1);  // no spinning on the dead descriptor
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(lost, 1);
}

// An adapter pulled out between two commands, while the port is closed: its
// device node goes away, the watch notices it within about a second and
// reports it once, at no cost of processor time meanwhile.
TEST(ClosedPort, ADeviceGoneBetweenCommandsIsReportedOnce) {
    PtyPeer peer;
    ASSERT_TRUE(peer.Ok());
    QTemporaryDir home;
    // The link plays the device node: it can be removed while the pseudo-terminal behind it stays
    // alive.
    const QString link = QDir(home.path()).filePath(u"adapter"_s);
    ASSERT_TRUE(QFile::link(peer.Device(), link));
    qputenv("KAVEN_COM8", link.toLocal8Bit());
    QtClock clock;
    QtSerialPort port{home.path()};
    port.SetPortNumber(8);
    int lost = 0;
    port.SetLostHandler([&] { ++lost; });
    const auto pumpFor = [&](int ms) {
        const qint64 end = clock.MonotonicMs() + ms;
        while (clock.MonotonicMs() < end) {
            clock.Pump(20);
        }
    };
    ASSERT_TRUE(port.Open());
    port.Close();  // as at the end of every command
    // Longer than the watch's interval of about a second, so at least one look at the present
    // device must pass without a report.
    pumpFor(1200);
    EXPECT_EQ(lost, 0);
    ASSERT_TRUE(QFile::remove(link));
    const double cpu0 = CpuSeconds();
    QElapsedTimer noticed;
    noticed.start();
    // The loop may run to 3 s, twice the limit checked below, so a late notice fails as late and a
    // missing one cannot hang the test.
    while (lost == 0 && noticed.elapsed() < 3000) {
        clock.Pump(20);
    }
    EXPECT_EQ(lost, 1);
    EXPECT_LT(noticed.elapsed(), 1500);
    pumpFor(2200);
    EXPECT_EQ(lost, 1);
    EXPECT_LT(CpuSeconds() - cpu0, 0.1);
    qunsetenv("KAVEN_COM8");
}

TEST(PortDevice, NamesWithControlCharactersAreRefused) {
    QTemporaryDir home;
    // The map with a zero byte needs its length given, since QByteArray would otherwise stop at
    // that byte: 10 characters before it, the byte itself and 3 after it make 14. The names are
    // expected with each control character written out as \x and two hex digits.
    const std::pair<QByteArray, QString> maps[] = {
        {QByteArray("1=/dev/tty\x01S0\n", 15), u"/dev/tty\\x01S0"_s},
        {QByteArray("1=/dev/tty\0S0\n", 14), u"/dev/tty\\x00S0"_s},
        {QByteArray("1=/dev/\x1b[2JttyS0\n"), u"/dev/\\x1b[2JttyS0"_s},
        {QByteArray("1=/dev/ttyS0\x7f\n"), u"/dev/ttyS0\\x7f"_s},
    };
    for (const auto& [map, shown] : maps) {
        ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s), map));
        const PortDevice device = ResolvePortDevice(1, home.path());
        EXPECT_EQ(device.name, shown);
        EXPECT_TRUE(device.refusal.contains(u"obsahuje řídicí znak"_s)) << device.refusal.toStdString();
        EXPECT_TRUE(device.refusal.contains(u"porty.ini"_s));
        // A new port for each map, so that the message is due again.
        QtSerialPort port(home.path());
        port.SetPortNumber(1);
        EXPECT_FALSE(port.Open());
        EXPECT_EQ(port.TakeOpenProblem(), device.refusal);
        EXPECT_FALSE(port.Open());
        EXPECT_TRUE(port.TakeOpenProblem().isEmpty());  // told once
    }
    qputenv("KAVEN_COM3", "/dev/pts/\t1");
    EXPECT_TRUE(ResolvePortDevice(3, home.path()).refusal.contains(u"KAVEN_COM3"_s));
    qunsetenv("KAVEN_COM3");
    // A key that is no number is passed over, spaces around key and value are dropped, and the
    // first of two entries for a port wins. Below, an empty value and the key 02x both count as no
    // entry.
    EXPECT_EQ(PortMapEntry("x=1\n 2 = /dev/a \n2=/dev/b\n", 2), QByteArray("/dev/a"));
    EXPECT_FALSE(PortMapEntry("2=\n02x=/dev/a\n", 2).has_value());
}

// A device that exists but that the user may not open: the box names it and
// the mend. The program runs as a user without the right to a root-owned
// pseudo-terminal (a child process that gives up root).
TEST(PortWithoutTheRight, SaysWhoMayNotOpenItAndHow) {
    PtyPeer peer;
    ASSERT_TRUE(peer.Ok());
    const QByteArray device = peer.Device().toLocal8Bit();
    struct stat info {};
    ASSERT_EQ(stat(device.constData(), &info), 0);
    if (getuid() == 0) {
        // Mode 0600 shuts out the group too, so only the owner, here root, can still open the
        // device.
        ASSERT_EQ(chmod(device.constData(), 0600), 0);
    }
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first: once setuid has given up root, setgid would no longer be allowed.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        qputenv("KAVEN_COM4", device);
        QtSerialPort port(QStringLiteral("/nonexistent"));
        port.SetPortNumber(4);
        if (port.Open()) {
            _exit(3);
        }
        const QByteArray problem = port.TakeOpenProblem().toUtf8();
        // The exit status tells the parent how far the child came: 0 message sent, 2 root not
        // given up, 3 port opened after all, 4 message not written whole. _exit ends the child
        // without running the exit handlers copied from the parent.
        _exit(write(pipeFds[1], problem.constData(), static_cast<std::size_t>(problem.size())) ==
                      problem.size()
                  ? 0
                  : 4);
    }
    ASSERT_GT(child, 0);
    // While the parent held its own write end, the read loop below would never see the end of the
    // pipe. Reading comes before waitpid, so a child with much to write cannot block forever.
    close(pipeFds[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t n = 0; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, n);
    }
    close(pipeFds[0]);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString problem = QString::fromUtf8(said);
    // The advice must name the group that owns this very device, so the expected name is looked up
    // from its group id.
    const group* owner = getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);
    const QString groupName = QString::fromLocal8Bit(owner->gr_name);
    EXPECT_TRUE(problem.startsWith(u"Port COM4 ("_s + peer.Device() + u") existuje, ale uživatel „"_s))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(u"nemá právo jej otevřít"_s));
    EXPECT_TRUE(problem.contains(u"sudo usermod -aG "_s + groupName)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(u"pravidlem udev"_s));
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    // Qt's event handling needs the application object, so it is made before any test runs and
    // outlives them all.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
