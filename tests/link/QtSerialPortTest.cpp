#include "link/QtSerialPort.h"

#include "app/QtClock.h"
#include "base/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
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
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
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
    bool Ok() const { return master_ >= 0 && !device_.isEmpty(); }
    const QString& Device() const { return device_; }
    void Send(const QByteArray& bytes) {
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
    void SetUp() override {
        ASSERT_TRUE(peer.Ok());
        qputenv("KAVEN_COM7", peer.Device().toLocal8Bit());
        port.SetPortNumber(7);
    }
    void TearDown() override { qunsetenv("KAVEN_COM7"); }

    // Pumps the clock until `count` bytes wait or a second has passed.
    void PumpUntil(int count) {
        const qint64 end = clock.MonotonicMs() + 1000;
        while (port.BytesWaiting() < count && clock.MonotonicMs() < end) {
            clock.Pump(20);
        }
    }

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
}

TEST(PortDevice, NumberToDevice) {
    QTemporaryDir home;
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s), "2 = /dev/ttyUSB0\n"));
    EXPECT_EQ(PortDeviceName(2, home.path()), u"/dev/ttyUSB0"_s);
    EXPECT_EQ(PortDeviceName(1, home.path()), u"/dev/ttyS0"_s);
    qputenv("KAVEN_COM2", "/dev/pts/9");
    EXPECT_EQ(PortDeviceName(2, home.path()), u"/dev/pts/9"_s);  // the environment comes first
    qunsetenv("KAVEN_COM2");
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
