// A START whose track would count at 0 V asks first; no, the default, and
// nothing is measured. The GUI's START path here, kaven-cli measure in
// CliCommandsTest.

#include "TestProgram.h"
#include "app/RunTable.h"
#include "runs/RunDriver.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

struct ZeroHv : testing::Test {
    void SetUp() override {
        QDir(p.folder.path()).mkpath(u"DATA"_s);
        p->ResultsFilePath = p.File(u"DATA/serie.RAD"_s);
        for (int track = 1; track <= 2; ++track) {
            RunTable& table = p->Tables[track];
            table.SetCell(1, Code, u"POZ"_s);
            table.MarkRowKind(1, u"POZ");
            table.SetCell(1, Chamber, u"K1        "_s);
            table.SetCell(1, TimeRepeats, u"10/1"_s);
        }
        p->settings.Hv[1] = 650;
        p->settings.Hv[2] = 650;
    }
    // One START of the rows given; the locks the run took.
    QList<bool> Start(int row1, int row2) {
        p->RunPosition = {0, 0};  // START moves them one down
        QList<bool> locks;
        RunWindows windows;
        windows.chooseRows = [row1, row2](int, int, int) { return std::pair{row1, row2}; };
        windows.lockInterface = [&locks](bool on) { locks.append(on); };
        START_MERENI(*p, windows);
        return locks;
    }
    // The questions about the voltage (a background row asks its own too).
    QStringList Questions() const {
        QStringList texts;
        for (const auto& box : p.op.boxes) {
            if (box.question && box.text.startsWith(u"VN trasy"_s)) {
                texts.append(box.title + u": "_s + box.text + (box.defaultYes ? u" [ano]"_s : u""_s));
            }
        }
        return texts;
    }

    TestProgram p;
};

TEST_F(ZeroHv, ATrackAtZeroVoltsIsAskedAboutAndNoMeasuresNothing) {
    p->settings.Hv[2] = 0.4f;  // sent as 0 V
    EXPECT_TRUE(Start(1, 1).isEmpty());
    EXPECT_EQ(Questions(), QStringList{u"Pozor: VN trasy 2 je 0 V. Chcete přesto měřit ?"_s});
    EXPECT_TRUE(p->Tables[1].Cell(1, BackgroundCounts).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(p->ResultsFilePath));
    // The rows are proposed again at the next START.
    EXPECT_EQ(p->RunPosition, (PerTrack<int>{0, 0}));

    // Yes measures.
    p.op.boxes.clear();
    p.op.AnswerNext(true);
    EXPECT_EQ(Start(1, 1), (QList<bool>{true, false}));
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(p->Tables[2].Cell(1, BackgroundCounts).section(u'/', 1), u"10"_s);
}

TEST_F(ZeroHv, OnlyTracksThatCountAreAskedAbout) {
    p->settings.Hv[1] = 0;
    p->settings.Hv[2] = 0;
    // Track 2 not measured: its voltage does not matter. Track 1 is asked
    // first, and its no ends the START before track 2 is asked.
    Start(0, 1);
    Start(1, 0);
    p->Tables[1].SetCell(2, Code, u"XYZ"_s);  // not a kind a START measures
    Start(2, 0);
    Start(1, 1);
    EXPECT_EQ(Questions(), (QStringList{u"Pozor: VN trasy 2 je 0 V. Chcete přesto měřit ?"_s,
                                        u"Pozor: VN trasy 1 je 0 V. Chcete přesto měřit ?"_s,
                                        u"Pozor: VN trasy 1 je 0 V. Chcete přesto měřit ?"_s}));
    // At the working point nothing is asked.
    p.op.boxes.clear();
    p->settings.Hv[1] = 650;
    p->settings.Hv[2] = 650;
    EXPECT_EQ(Start(1, 1), (QList<bool>{true, false}));
    EXPECT_TRUE(Questions().isEmpty());
}

}  // namespace
}  // namespace kaven
