// The serial port as the Windows build names and opens it.

#include "link/QtSerialPort.h"

#include "base/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The file names a device for port 2 and the environment one for port 3, yet both must come out as
// plain COM names. The other numbers have neither, and 10 and 16 check names with two digits.
TEST(WindowsPort, NumberNIsComNWhateverTheFolderOrEnvironmentSay) {
    QTemporaryDir home;
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"porty.ini"_s), "2=/dev/ttyUSB0\r\n"));
    qputenv("KAVEN_COM3", "/dev/pts/9");
    for (const int number : {1, 2, 3, 9, 10, 16}) {
        const PortDevice device = ResolvePortDevice(number, home.path());
        EXPECT_EQ(device.name, u"COM"_s + QString::number(number));
        EXPECT_TRUE(device.refusal.isEmpty());
    }
    qunsetenv("KAVEN_COM3");
}

TEST(WindowsPort, AMissingPortIsSaidInCzechOnce) {
    QTemporaryDir home;
    QtSerialPort port(home.path());
    // The test relies on the machine having no COM77.
    port.SetPortNumber(77);
    EXPECT_EQ(port.DeviceName(), u"COM77"_s);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write("U"));
    EXPECT_EQ(port.TakeOpenProblem(),
              u"Port COM77 v tomto počítači není. Připojte převodník portu, nebo zvolte port, který počítač má (Správce zařízení, Porty COM a LPT), a spusťte kontrolu komunikace znovu."_s);
    // The second attempt fails like the first but leaves no new message, so repeated tries do not
    // repeat the box.
    EXPECT_FALSE(port.Open());
    EXPECT_TRUE(port.TakeOpenProblem().isEmpty());  // told once
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    // Made before the tests, as Qt expects an application object to exist while its event-driven
    // classes are used.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
