/*
 * Runs the background save and the working point check on a prepared table row and looks at what
 * they leave behind: message boxes, the chamber register in memory and on disk, the history file
 * and the settings. Each fixture builds its own TestProgram and fills one row, which the tested
 * function finds by track and row number. Answers have to be queued with AnswerNext before the
 * call that asks; a question without one counts as no. Boxes pile up within a test, so the
 * expected counts include those of earlier calls.
 */
#include "evaluation/BackgroundSave.h"
#include "evaluation/WorkingPointCheck.h"

#include "RowFixture.h"
#include "TestProgram.h"
#include "base/FileIo.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Padded with spaces to ten characters. The padding is part of the name: it shows in the question
// and in the history file's name.
const QString kChamber = u"K7        "_s;
const QString kQuestion = u"Chcete uložit hodnotu pozadí pro komoru č.:K7        "_s;

struct Background : ::testing::Test {
    TestProgram t;
    void SetUp() override {
        QDir(t.folder.path()).mkdir(u"UCI"_s);
        QDir(t.folder.path()).mkdir(u"POZ"_s);
        // The starting background of 1 count in 10 s differs from every value the tests try to
        // save, so a count still at 1 proves that nothing was stored.
        t->Chambers = {ChamberRecord{kChamber, 1, 0.03f, QString(16, u' '), 10}};
        FillRow(t->Tables[2], 4,
                {{Code, u"POZ"_s}, {Chamber, kChamber}, {BackgroundCounts, u"1234/3600"_s}});
    }
    QString History() const { return t.File(u"POZ/K7        .POZ"_s); }
};

TEST_F(Background, YesStoresTheBackgroundDatedNowAndAppendsTheHistory) {
    t.op.AnswerNext(true);
    // The counts passed, 1250, differ from the row's 1234, which shows that the arguments are
    // stored and not the cell. The last argument asks for a history entry.
    SaveChamberBackground(*t, 2, 4, 1250, 3600, true);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].text, kQuestion);
    EXPECT_EQ(t.op.boxes[0].title, u"Dotaz"_s);
    const ChamberRecord& chamber = t->Chambers[0];
    EXPECT_EQ(chamber.BackgroundCounts, 1250.0f);
    EXPECT_EQ(chamber.BackgroundTime, 3600);
    EXPECT_EQ(chamber.DeterminationDate, u"14.03.2026 09:30"_s);  // the fake clock's now
    EXPECT_EQ(chamber.Efficiency, 0.03f);
    // The file is decoded and compared with the list in memory, so a change that reached just one
    // of them is caught.
    EXPECT_EQ(DecodeChamberList(ReadWholeFile(t.File(u"komory.cfg"_s)).bytes).chambers,
              t->Chambers);
    const HistoryRead history = ReadBackgroundHistory(History());
    ASSERT_EQ(history.entries.size(), 1);
    EXPECT_EQ(history.entries[0].Date, u"14.03.2026 09:30"_s);
    // The history holds a rate, not the pair: 1250 / 3600 is about 0.347 counts a second.
    EXPECT_FLOAT_EQ(history.entries[0].Value, 1250.0f / 3600);
}

TEST_F(Background, TheAnalysisTakesTheRowsPairAndAddsNoHistory) {
    t.op.AnswerNext(true);
    // The cell "1234/3600" is split at the slash into counts and seconds. The date of the new
    // background is not checked here.
    SaveBackgroundFromRow(*t, 2, 4);
    EXPECT_EQ(t->Chambers[0].BackgroundCounts, 1234.0f);
    EXPECT_EQ(t->Chambers[0].BackgroundTime, 3600);
    EXPECT_FALSE(QFile::exists(History()));

    // Without a slash: still asked, and yes stores 0 counts in 0 s.
    t->Tables[2].SetCell(4, BackgroundCounts, u"1234"_s);
    t.op.AnswerNext(true);
    SaveBackgroundFromRow(*t, 2, 4);
    EXPECT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t->Chambers[0].BackgroundCounts, 0.0f);
    EXPECT_EQ(t->Chambers[0].BackgroundTime, 0);
}

TEST_F(Background, NoAnUnknownNameOrNoChamberChangeNothing) {
    SaveChamberBackground(*t, 2, 4, 5, 5, true);  // answered no
    // K8 is not in the register. The question still comes, but a yes finds no record to change and
    // no further box reports it.
    t->Tables[2].SetCell(4, Chamber, u"K8        "_s);
    t.op.AnswerNext(true);
    SaveChamberBackground(*t, 2, 4, 5, 5, true);
    EXPECT_EQ(t.op.boxes.size(), 2);  // the two questions, nothing more
    // With an empty chamber name not even the question is asked, so the count of boxes stays at 2.
    t->Tables[2].SetCell(4, Chamber, QString());
    SaveChamberBackground(*t, 2, 4, 5, 5, true);
    EXPECT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t->Chambers[0].BackgroundCounts, 1.0f);
    EXPECT_FALSE(QFile::exists(t.File(u"komory.cfg"_s)));
    EXPECT_FALSE(QFile::exists(History()));
}

TEST_F(Background, ARegisterThatCannotBeSavedIsReportedAndKeptAsItWas) {
    // A folder with the register's name stands in the way of the file, which makes saving fail on
    // any platform without touching permissions.
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(u"komory.cfg"_s));
    t.op.AnswerNext(true);
    SaveChamberBackground(*t, 2, 4, 1250, 3600, true);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[1].title, u"Chyba výpočtu"_s);
    EXPECT_TRUE(t.op.boxes[1].text.startsWith(
        u"Nastala chyba při výpočtu \rSoubor komory.cfg nelze uložit ("_s));
    // The new counts must not stay in memory when the file could not be written, and the history
    // is not extended either, so the three keep agreeing.
    EXPECT_EQ(t->Chambers[0].BackgroundCounts, 1.0f);
    EXPECT_FALSE(QFile::exists(History()));
}

struct WorkingPoint : ::testing::Test {
    TestProgram t;
    void SetUp() override {
        // Working points are indexed by track. Just track 1 gets an etalon here, which the missing
        // etalon test relies on for track 2.
        WorkingPointRecord& point = t->settings.WorkingPoint[1];
        point.EtalonActivity = 10;  // kBq
        point.EtalonRefDate = u"14.03.2026"_s;
        point.Efficiency = 0.5f;
        FillRow(t->Tables[1], 2,
                {{Code, u"PRB"_s}, {TimeRepeats, u"600"_s}, {SampleCounts, u"5200/600"_s}});
    }
};

TEST_F(WorkingPoint, MeasuredAgainstDefinedEfficiency) {
    // The result 0.52 is above the defined 0.5, so the point passes; raised to 0.6 below, the same
    // row fails.
    CheckWorkingPoint(*t, 1, 2);  // U = 5200 / (10 * 1000) = 0.52
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].text, u"Pracovní bod je správně nastaven."_s);
    EXPECT_EQ(t.op.boxes[0].title, u"Oznámení"_s);
    EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Information);

    t->settings.WorkingPoint[1].Efficiency = 0.6f;
    CheckWorkingPoint(*t, 1, 2);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(
        t.op.boxes[1].text,
        u"Pracovní bod je nesprávně nastaven, doporučuje se stanovit nový pracovní bod.\r U(měřená):0.520 < U(definovaná):0.600"_s);
    EXPECT_EQ(t.op.boxes[1].title, u"Chyba"_s);
    EXPECT_EQ(t.op.boxes[1].icon, MessageIcon::Error);
}

TEST_F(WorkingPoint, AnEfficiencyOf0IsTakenAs1) {
    t->settings.WorkingPoint[1].Efficiency = 0;
    CheckWorkingPoint(*t, 1, 2);
    // The 1 is written back to the settings, not merely used for the comparison. The measured 0.52
    // is then too low, hence the warning.
    EXPECT_EQ(t->settings.WorkingPoint[1].Efficiency, 1.0f);
    EXPECT_TRUE(t.op.boxes[0].text.endsWith(u" < U(definovaná):1.000"_s));
}

TEST_F(WorkingPoint, MissingEtalonOrUnreadableDate) {
    FillRow(t->Tables[2], 2, {{Code, u"PRB"_s}, {SampleCounts, u"5200/600"_s}});
    // The date is readable, so the box can come from nothing but the activity that was never set
    // for track 2.
    t->settings.WorkingPoint[2].EtalonRefDate = u"01.01.2000"_s;
    CheckWorkingPoint(*t, 2, 2);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].text, u"Aktivita etalonu neni zadána, pracovní bod nebyl nalezen"_s);
    EXPECT_EQ(t.op.boxes[0].title, u"Trasa č.2"_s);

    t->settings.WorkingPoint[1].EtalonRefDate = u"          "_s;
    t->settings.WorkingPoint[1].Efficiency = 0;
    CheckWorkingPoint(*t, 1, 2);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[1].title, u"Chyba výpočtu"_s);
    // A blank date stops the check before an efficiency of 0 is replaced by 1, so the settings
    // stay untouched.
    EXPECT_EQ(t->settings.WorkingPoint[1].Efficiency, 0.0f);  // the check ended before

    // A row whose code is not PRB is passed over silently, even with the date still unreadable.
    t->Tables[1].SetCell(2, Code, u"VZO"_s);
    CheckWorkingPoint(*t, 1, 2);
    EXPECT_EQ(t.op.boxes.size(), 2);
}

TEST_F(WorkingPoint, DecadesOfDecayStayBelowSinglePrecision) {
    // U equals the defined efficiency to the last bit only if ten years leave
    // the etalon's activity as it is.
    t->settings.WorkingPoint[1].EtalonRefDate = u"14.03.2016"_s;
    t->settings.WorkingPoint[1].Efficiency = 0.52f;
    // The etalon's date lies exactly ten years before the fake clock's day. Any loss of activity
    // that showed in single precision would move the result off 0.52 and no longer match the
    // limit.
    CheckWorkingPoint(*t, 1, 2);
    EXPECT_EQ(t.op.boxes[0].text, u"Pracovní bod je správně nastaven."_s);
}

}  // namespace
}  // namespace kaven
