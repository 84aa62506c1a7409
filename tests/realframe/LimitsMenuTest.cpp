// The ISO 11929 limits window, opened from a track window's context menu in
// the real program, and printed from there.

#include "RealFrame.h"
#include "app/RunTable.h"
#include "base/PerTrack.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The centre of a row of the track 1 table, on the screen: the table starts
// below the menu bar, the tool bar and the window's header row.
QPoint Track1Row(const XWindow& main, int row) {
    const QRect client = ClientGeometry(main);
    return client.topLeft() + QPoint(320, 150 + 30 * (row - 1));
}

TEST(LimitsMenu, AWaterSampleRowOpensItsLimitsAndOtherRowsDoNot) {
    Kaven kaven;
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    tables[1].Create(10);
    tables[2].Create(10);
    const std::pair<int, QString> sample[] = {
        {Code, u"VZO"_s},
        {SampleNo, u"Studna 1"_s},
        {BackgroundCounts, u"150/3600"_s},
        {SampleCounts, u"2400/1800"_s},
        {Volume, u"0.5"_s},
        {Efficiency, u"0.0421"_s},
        {ParamB, u"0.46982 / 100.00"_s},
        {ParamC, u"1.01137 / 3.00"_s},
        {ParamD, u"0.30571 / 50.00"_s},
    };
    for (const auto& [column, text] : sample) {
        tables[1].SetCell(2, column, text);
    }
    tables[1].SetCell(1, Code, u"POZ"_s);
    ASSERT_TRUE(QDir(kaven.Home()).mkpath(u"DATA"_s));
    kaven.WriteFile(u"DATA/voda.rad"_s, EncodeResultsFile(tables));
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 2\r\n");
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();

    Keys({u"F3"_s});
    const XWindow open = kaven.WaitWindow(u"^Načtení dat programu"_s);
    ASSERT_TRUE(open.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(open));
    Type(kaven.File(u"DATA/voda.rad"_s));
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Načtení dat programu"_s));
    ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));

    // On the background row the entry is there but cannot be chosen.
    Click(Track1Row(kaven.MainWindow(), 1), 3);
    ASSERT_TRUE(kaven.WaitMenu(true)) << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"limits-menu-background-row"_s);
    Keys({u"Down"_s, u"Return"_s});
    ASSERT_TRUE(WaitScreenStill());
    Keys({u"Escape"_s});
    ASSERT_TRUE(kaven.WaitMenu(false));
    // No limits window came up whose print key could answer.
    Keys({u"alt+p"_s});
    EXPECT_FALSE(kaven.WaitWindow(u"^Tisk do PDF$"_s, 1s).valid());

    // On the water sample it opens the window, which prints to PDF.
    Click(Track1Row(kaven.MainWindow(), 2), 3);
    ASSERT_TRUE(kaven.WaitMenu(true)) << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"limits-menu-sample-row"_s);
    // The limits window is a child window: drawn only.
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"Down"_s, u"Return"_s}));
    ASSERT_TRUE(kaven.WaitMenu(false));
    KeepScreenshot(Screenshot(), u"limits-window"_s);
    Keys({u"alt+p"_s});
    const XWindow save = kaven.WaitWindow(u"^Tisk do PDF$"_s);
    ASSERT_TRUE(save.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(save));
    const QString pdf = kaven.File(u"DATA/limity.pdf"_s);
    Keys({u"ctrl+a"_s});
    Type(pdf);
    Keys({u"Return"_s});
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdf).size() > 1000; }, 5s))
        << kaven.Describe().toStdString();
    EXPECT_TRUE(kaven.ReadFile(u"DATA/limity.pdf"_s).startsWith("%PDF"));
    EXPECT_TRUE(kaven.WaitNoWindow(u"^Tisk do PDF$"_s));
    ASSERT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
}

}  // namespace
}  // namespace kaven::realframe
