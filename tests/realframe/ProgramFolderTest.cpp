// A program folder the program cannot write to.

#include "RealFrame.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// Permission bits stop writes for a user; the administrator (as the tests
// run in a container) writes anyway, so there the folder is a read-only file
// system of the program's own mount namespace.
QStringList ReadOnlyLauncher(const QString& folder) {
    if (geteuid() != 0) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        return {};
    }
    return {u"unshare"_s, u"-m"_s, u"sh"_s, u"-c"_s,
            u"mount -t tmpfs -o ro,size=64k tmpfs \"$1\" && exec \"$0\" \"$@\""_s};
}

TEST(ProgramFolder, ThatCannotBeWrittenIsRefusedWithItsNameNotAsASecondCopy) {
    Kaven kaven;
    const QString folder = kaven.File(u"ro"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList launcher = ReadOnlyLauncher(folder);
    if (!launcher.isEmpty()) {
        // A container without the right to mount cannot make the folder
        // read-only for the administrator.
        QProcess probe;
        probe.start(u"unshare"_s, {u"-m"_s, u"mount"_s, u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro,size=64k"_s,
                                   u"tmpfs"_s, folder});
        if (!probe.waitForFinished(5000) || probe.exitCode() != 0) {
            GTEST_SKIP() << "running as root without the right to mount a read-only folder: "
                         << probe.readAllStandardError().toStdString();
        }
        // sh gets the program as $0, "--home" as $1 ... so the folder is $2.
        launcher.last().replace(u"\"$1\""_s, u"\"$2\""_s);
    }
    ASSERT_TRUE(kaven.Launch(folder, launcher));
    const XWindow box = kaven.WaitWindow(u"^(Chyba|Varování)$"_s, 10s);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    EXPECT_EQ(WindowName(box), u"Chyba"_s);
    KeepScreenshot(Screenshot(), u"program-folder-read-only"_s);
    ASSERT_TRUE(kaven.WaitActive(box));
    Keys({u"Return"_s});
    EXPECT_EQ(kaven.WaitExit(), 1);
    const QString errors = kaven.Errors();
    EXPECT_TRUE(errors.contains(folder)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"již běží"_s)) << errors.toStdString();
}

}  // namespace
}  // namespace kaven::realframe
