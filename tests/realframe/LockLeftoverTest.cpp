// What other tools and power cuts leave in place of the folder's lock, with
// the real program under a window manager: a pipe never hangs it, and a
// folder that holds files is told in a box that says what to do.

#include "RealFrame.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

TEST(LockLeftover, APipeInPlaceOfTheLockIsTakenOver) {
    Kaven kaven;
    ASSERT_EQ(::mkfifo(QFile::encodeName(kaven.File(u"kaven.lock"_s)).constData(), 0644), 0);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    EXPECT_TRUE(kaven.ReadFile(u"kaven.log"_s).contains("Převzat zámek složky: místo zámku byla roura"))
        << kaven.ReadFile(u"kaven.log"_s).toStdString();
    EXPECT_TRUE(kaven.Quit());
}

TEST(LockLeftover, AFolderThatHoldsFilesIsToldWithTheWayOut) {
    Kaven kaven;
    ASSERT_TRUE(QDir().mkdir(kaven.File(u"kaven.lock"_s)));
    kaven.WriteFile(u"kaven.lock/poznamka.txt"_s, "x");
    ASSERT_TRUE(kaven.Launch());
    const XWindow box = kaven.WaitWindow(u"^Varování$"_s, 20s);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(FrameGeometry(box)), u"lock-folder-refused"_s);
    ASSERT_TRUE(kaven.WaitActive(box));
    Keys({u"Return"_s});
    EXPECT_EQ(kaven.WaitExit(10s), 1);
    EXPECT_TRUE(QFileInfo::exists(kaven.File(u"kaven.lock/poznamka.txt"_s)));
}

}  // namespace
}  // namespace kaven::realframe
