// Closing the main window through the window manager: the quit question, and
// what its two answers leave behind.

#include "RealFrame.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

TEST(Quit, TheWindowManagersCloseAsksAndOnlyYesEnds) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 0\r\n");
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    EXPECT_EQ(WindowName(kaven.MainWindow()), u"KAVEN"_s);

    Keys({u"alt+F4"_s});
    const XWindow question = kaven.WaitWindow(u"^Otázka$"_s);
    ASSERT_TRUE(question.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(question));
    Keys({u"Return"_s});  // "no" is the default answer
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Otázka$"_s));
    EXPECT_FALSE(kaven.WaitExit(500ms).has_value());
    EXPECT_TRUE(kaven.Running());

    ASSERT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
    EXPECT_EQ(kaven.WaitExit(), 0);
    EXPECT_EQ(QFileInfo(kaven.File(u"kaven.cfg"_s)).size(), 150);
    EXPECT_EQ(kaven.ReadFile(u"MDI_KAVEN.INI"_s).count("\r\n"), 10);
}

}  // namespace
}  // namespace kaven::realframe
