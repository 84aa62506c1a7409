// Qt's own texts in the real program are Czech: the quit question's buttons
// answer to the access keys of "&Ano" and "&Ne", which the English "&Yes" and
// "&No" would not.

#include "RealFrame.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

TEST(CzechDialogs, TheQuitQuestionAnswersToAltNAndAltA) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 0\r\n");
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    for (const QString& key : {u"alt+n"_s, u"alt+a"_s}) {
        Keys({u"alt+F4"_s});
        const XWindow question = kaven.WaitWindow(u"^Otázka$"_s);
        ASSERT_TRUE(question.valid()) << kaven.Describe().toStdString();
        ASSERT_TRUE(kaven.WaitActive(question));
        if (key == u"alt+n"_s) {
            KeepScreenshot(Screenshot(FrameGeometry(question)), u"quit-question-czech"_s);
        }
        Keys({key});
        ASSERT_TRUE(kaven.WaitNoWindow(u"^Otázka$"_s)) << key.toStdString();
        if (key == u"alt+n"_s) {
            EXPECT_FALSE(kaven.WaitExit(500ms).has_value());  // "Ne": the program goes on
        }
    }
    EXPECT_EQ(kaven.WaitExit(), 0);  // "Ano": it ended
}

}  // namespace
}  // namespace kaven::realframe
