// START in the real program with track 1 at 0 V: the question comes first,
// and its default (No, Return) measures nothing.

#include "RealFrame.h"

#include "ResultsFileBuilder.h"
#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

constexpr auto kLoaded = 10s;

TEST(ZeroHv, StartAsksAboutATrackAtZeroVoltsAndReturnMeasuresNothing) {
    Kaven kaven;
    Settings settings;
    settings.RowCount = 5;
    settings.Hv[2] = 650;  // track 1 at 0 V, as in a new folder
    kaven.WriteFile(u"kaven.cfg"_s, EncodeSettings(settings, {}));
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 2\r\n");
    QDir(kaven.Home()).mkpath(u"DATA"_s);
    ResultsFileBuilder series(5);
    series.Row(1, 1, {{Code, u"POZ"_s}, {Chamber, u"K1        "_s}, {TimeRepeats, u"10/1"_s}});
    kaven.WriteFile(u"DATA/serie.rad"_s, series.Bytes());
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();

    // F3 loads the series, F5 names a new results file and opens the chooser.
    kaven.Activate(kaven.MainWindow());
    Keys({u"F3"_s});
    const XWindow open = kaven.WaitWindow(u"^Načtení dat programu a výsledků měření$"_s, kLoaded);
    ASSERT_TRUE(open.valid() && kaven.WaitActive(open, kLoaded)) << kaven.Describe().toStdString();
    Keys({u"ctrl+a"_s});
    Type(kaven.File(u"DATA/serie.rad"_s));
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Načtení dat"_s, kLoaded));
    kaven.Activate(kaven.MainWindow());
    Keys({u"F5"_s});
    const XWindow prompt = kaven.WaitWindow(u"^Jméno souboru$"_s, kLoaded);
    ASSERT_TRUE(prompt.valid() && kaven.WaitActive(prompt, kLoaded)) << kaven.Describe().toStdString();
    Keys({u"ctrl+a"_s});
    Type(u"nula"_s);
    Keys({u"Return"_s});
    const XWindow chooser = kaven.WaitWindow(u"^Vykonávané řádky$"_s, kLoaded);
    ASSERT_TRUE(chooser.valid() && kaven.WaitActive(chooser, kLoaded));
    Keys({u"Tab"_s, u"Up"_s, u"Return"_s});  // row 1 of track 1, none of track 2

    const XWindow question = kaven.WaitWindow(u"^Pozor$"_s, kLoaded);
    ASSERT_TRUE(question.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(question, kLoaded));
    KeepScreenshot(Screenshot(FrameGeometry(question)), u"zero-hv-question"_s);
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Pozor$"_s, kLoaded));
    // Nothing counted: no background question, no results file, the
    // interface not locked (F5 asks again, now for the rows only).
    kaven.Activate(kaven.MainWindow());
    Keys({u"F5"_s});
    const XWindow again = kaven.WaitWindow(u"^Vykonávané řádky$"_s, kLoaded);
    ASSERT_TRUE(again.valid()) << kaven.Describe().toStdString();
    EXPECT_FALSE(kaven.WaitWindow(u"^Dotaz$"_s, 1s).valid());
    EXPECT_FALSE(QFileInfo::exists(kaven.File(u"DATA/nula.RAD"_s)));
}

}  // namespace
}  // namespace kaven::realframe
