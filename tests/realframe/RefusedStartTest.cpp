// A START whose settings hold a voltage the instrument's frame cannot carry:
// the real program refuses it with a box before it asks for anything, and its
// journal says why.

#include "RealFrame.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

TEST(RefusedStart, ANaNVoltageStopsStartWithABoxAndAJournalLine) {
    Kaven kaven;
    Settings settings;
    settings.Hv[1] = std::numeric_limits<float>::quiet_NaN();
    kaven.WriteFile(u"kaven.cfg"_s, EncodeSettings(settings, {}));
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 0\r\n");
    // Start returns once the splash has closed: the box is looked at without it.
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();

    Keys({u"F5"_s});
    const XWindow box = kaven.WaitWindow(u"^Chyba$"_s);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(FrameGeometry(box)), u"refused-start"_s);
    // No question for the results file came up.
    EXPECT_TRUE(kaven.Windows(u"^Jméno souboru$"_s).isEmpty());
    ASSERT_TRUE(kaven.WaitActive(box));
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Chyba$"_s));
    EXPECT_TRUE(kaven.ReadFile(u"kaven.log"_s)
                    .contains(u"Odmítnuto: Vysoké napětí trasy č.1 má hodnotu NaN"_s.toUtf8()))
        << kaven.ReadFile(u"kaven.log"_s).toStdString();
    EXPECT_TRUE(kaven.Running());
}

}  // namespace
}  // namespace kaven::realframe
