/*
 * Calibrates a chamber's efficiency from an etalon measurement in a table row and checks the cell,
 * the boxes, the register and the history file. The calculation comes first and fills the
 * Efficiency cell; then, if the row names a chamber, the operator is asked whether to store the
 * value. A yes saves the register and afterwards appends to the chamber's history, so a failure at
 * the history leaves the register already updated. Loops over several cases build a new
 * TestProgram each time, because boxes and cells would otherwise carry over.
 */
#include "evaluation/EfficiencyCalibration.h"

#include "RowFixture.h"
#include "TestProgram.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Ten characters with the padding; the register is searched for exactly this text.
const QString kChamber = u"K1        "_s;
const QString kQuestionStart = u"Hodnota Uc = "_s;

// A calibration row: 52000 counts in 3600 s over 120 in 3600 s of
// background, an etalon of 25 Bq, A for 7 days, B = 0.84, C = 1.0114.
void FillCalibrationRow(RunTable& table, int row) {
    // The cells hold pairs divided by a slash: counts with seconds, and for A, B and C the factor
    // with its time. Just the first number of a factor enters the formula in Expected.
    FillRow(table, row,
            {{Code, u"UCI"_s},
             {Chamber, kChamber},
             {BackgroundCounts, u"120/3600"_s},
             {SampleCounts, u"52000/3600"_s},
             {CirculationStart, u"05.03.2024 08:00"_s},
             {Activity, u"25"_s},
             {ParamA, u"0.71891 / 7.00"_s},
             {ParamB, u"0.84000 / 23.08"_s},
             {ParamC, u"1.01140 / 3.00"_s}});
}

// The second chamber is there to show that storing a value for K1 leaves its neighbour alone.
ChamberList Register() {
    return {ChamberRecord{kChamber, 100, 0.01f, QString(16, u' '), 3600},
            ChamberRecord{u"K2        "_s, 5, 0.02f, QString(16, u' '), 600}};
}

struct Calibration : ::testing::Test {
    TestProgram t;
    void SetUp() override {
        QDir(t.folder.path()).mkdir(u"UCI"_s);
        t->Chambers = Register();
    }
    void Fill(int track, int row) { FillCalibrationRow(t->Tables[track], row); }
    // With the row's numbers: 51880 / 3600 = 14.411 net counts a second, / 25 = 0.57644, * 1.0114
    // = 0.58302, / (0.84 * 0.71891) = 0.9654. This must be kept in step with FillCalibrationRow.
    static double Expected() {
        return (52000.0 / 3600 - 120.0 / 3600) / 25 * 1.0114 / (0.84 * 0.71891);
    }
    QString History() const { return t.File(u"UCI/K1        .UCI"_s); }
};

TEST_F(Calibration, EfficiencyFromTheEtalonRow) {
    Fill(1, 1);
    CalibrateEfficiencyRow(*t, 1, 1);
    // The cell carries four decimals, so it may differ from the full value by half of the last
    // one, 5e-5.
    EXPECT_NEAR(Shown(t->Tables[1], 1, Efficiency), Expected(), 5e-5);
    EXPECT_EQ(t->Tables[1].Cell(1, Efficiency), FormatNumber(Expected(), u"0.0000"));
    ASSERT_EQ(t.op.boxes.size(), 1);
    const auto& question = t.op.boxes[0];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.title, u"Dotaz"_s);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.text, kQuestionStart + FormatNumber(Expected(), u"0.0000") +
                                 u" [1/Bq.s]\rChcete uložit hodnotu účinnosti pro komoru č.:"_s +
                                 kChamber);
    // No: the register and the history stay as they were.
    EXPECT_EQ(t->Chambers[0].Efficiency, 0.01f);
    // No answer was queued, which counts as no. The calculated cell stays in the table all the
    // same.
    EXPECT_FALSE(QFile::exists(t.File(u"komory.cfg"_s)));
    EXPECT_FALSE(QFile::exists(History()));
}

TEST_F(Calibration, YesStoresTheEfficiencyAndAppendsTheHistory) {
    Fill(2, 3);
    t.op.AnswerNext(true);
    t.op.AnswerNext(true);
    // Run twice on the same row, as the register's record is overwritten while the history gains
    // an entry with each yes, even for an equal date.
    CalibrateEfficiencyRow(*t, 2, 3);
    CalibrateEfficiencyRow(*t, 2, 3);
    EXPECT_NEAR(t->Chambers[0].Efficiency, Expected(), 1e-6);
    // The date comes from the row's CirculationStart, unlike a saved background, which is dated by
    // the clock.
    EXPECT_EQ(t->Chambers[0].DeterminationDate, u"05.03.2024 08:00"_s);
    EXPECT_EQ(t->Chambers[1].Efficiency, 0.02f);

    const ChamberFileContent saved =
        DecodeChamberList(ReadWholeFile(t.File(u"komory.cfg"_s)).bytes);
    EXPECT_EQ(saved.chambers, t->Chambers);
    const HistoryRead history = ReadEfficiencyHistory(History());
    ASSERT_EQ(history.entries.size(), 2);
    EXPECT_EQ(history.entries[0].Date, u"05.03.2024 08:00"_s);
    EXPECT_EQ(history.entries[1].Date, u"05.03.2024 08:00"_s);
    // Exact equality holds because the history and the register keep the same single precision
    // value.
    EXPECT_EQ(history.entries[1].Value, t->Chambers[0].Efficiency);
    EXPECT_EQ(t.op.boxes.size(), 2);
}

TEST_F(Calibration, UnknownAndMissingChambers) {
    Fill(1, 1);
    t->Tables[1].SetCell(1, Chamber, u"K1"_s);  // not padded: not the register's name
    t.op.AnswerNext(true);
    // The question is asked before the name is looked up, so the unknown name is reported as the
    // second box, after the yes.
    CalibrateEfficiencyRow(*t, 1, 1);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[1].text, u"Neznámý název komory!"_s);
    EXPECT_EQ(t.op.boxes[1].title, u"Upozornění"_s);
    EXPECT_EQ(t.op.boxes[1].icon, MessageIcon::Information);
    EXPECT_FALSE(QFile::exists(t.File(u"komory.cfg"_s)));

    t.op.boxes.clear();
    t->Tables[1].SetCell(1, Chamber, QString());
    CalibrateEfficiencyRow(*t, 1, 1);
    EXPECT_TRUE(t.op.boxes.isEmpty());
    // Without a chamber there is nothing to store and no question, but the efficiency is still
    // calculated and shown.
    EXPECT_FALSE(t->Tables[1].Cell(1, Efficiency).isEmpty());
}

TEST_F(Calibration, FactorBoxesStopTheCalibration) {
    struct Case {
        int column;
        QString text;
        QString box;
    };
    // The text of A without a slash, such as "7", counts as 0 just like an empty cell. B is
    // reported with its value, so a negative one appears as -0.5.
    const Case cases[] = {
        {ParamA, QString(), u"Konstanta A = 0"_s},
        {ParamA, u"7"_s, u"Konstanta A = 0"_s},
        {ParamB, u"0.00000 / 2000.00"_s, u"Pozor, konstanta B = 0"_s},
        {ParamB, u"-0.5 / 1"_s, u"Pozor, konstanta B = -0.5"_s},
    };
    for (const Case& c : cases) {
        for (int track = 1; track <= 2; ++track) {
            TestProgram p;
            // Background, activity and C are left out on purpose: the sole box is still the one
            // about the factor, which shows that the factors are checked before the rest is
            // calculated.
            FillRow(p->Tables[track], 1,
                    {{Code, u"UCI"_s},
                     {SampleCounts, u"100/100"_s},
                     {ParamA, u"0.71891 / 7.00"_s},
                     {ParamB, u"0.9 / 1"_s}});
            // Overwrites one of the good factors filled in above, so each case has a single bad
            // one.
            p->Tables[track].SetCell(1, c.column, c.text);
            CalibrateEfficiencyRow(*p, track, 1);
            ASSERT_EQ(p.op.boxes.size(), 1);
            EXPECT_EQ(p.op.boxes[0].text, c.box);
            EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
            EXPECT_TRUE(p->Tables[track].Cell(1, Efficiency).isEmpty());
        }
    }
}

TEST_F(Calibration, BFromTheTimesIsWrittenOnlyWhenAbove0) {
    Fill(1, 1);
    FillRow(
        t->Tables[1], 1,
        {{ParamB, QString()}, {CirculationMinutes, u"60"_s}, {StartTime, u"07.03.2024 09:00"_s}});
    CalibrateEfficiencyRow(*t, 1, 1);
    // Circulation starts on 05.03. at 08:00 and runs 60 minutes, to 09:00. The measurement starts
    // on 07.03. at 09:00, which makes the 48.00 hours written after the factor.
    EXPECT_EQ(t->Tables[1].Cell(1, ParamB), u"0.69587 / 48.00"_s);

    Fill(1, 2);
    // The same times a century later: B comes out as 0, which stops the calibration, and the cell
    // stays empty instead of showing a useless factor.
    FillRow(
        t->Tables[1], 2,
        {{ParamB, QString()}, {CirculationMinutes, u"60"_s}, {StartTime, u"07.03.2124 09:00"_s}});
    t.op.boxes.clear();
    CalibrateEfficiencyRow(*t, 1, 2);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].text, u"Pozor, konstanta B = 0"_s);
    EXPECT_TRUE(t->Tables[1].Cell(2, ParamB).isEmpty());
}

TEST_F(Calibration, CalculationFailuresChangeNothing) {
    // The text "0 / 0" has its slash and so gets past the box for a missing A, failing later in
    // the division. The time 33000 is above 32767, the largest signed 16-bit number.
    const std::pair<int, QString> failures[] = {
        {BackgroundCounts, u"120"_s},      // tp = 0
        {SampleCounts, u"52000/0"_s},      // tv = 0
        {Activity, QString()},             // A_Ra = 0
        {ParamA, u"0 / 0"_s},              // A = 0
        {SampleCounts, u"52000/33000"_s},  // beyond 16 bits
    };
    for (const auto& [column, text] : failures) {
        for (int track = 1; track <= 2; ++track) {
            TestProgram p;
            p->Chambers = Register();
            FillCalibrationRow(p->Tables[track], 1);
            // A recognisable old text proves that a failed calculation neither overwrites nor
            // clears the cell.
            p->Tables[track].SetCell(1, Efficiency, u"old"_s);
            p->Tables[track].SetCell(1, column, text);
            // A yes is waiting, yet the single box is the error: the question is never reached and
            // nothing can be stored.
            p.op.AnswerNext(true);
            CalibrateEfficiencyRow(*p, track, 1);
            ASSERT_EQ(p.op.boxes.size(), 1) << column;
            EXPECT_EQ(p.op.boxes[0].title, u"Chyba výpočtu"_s);
            EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Nastala chyba při výpočtu \r"_s));
            EXPECT_EQ(p->Tables[track].Cell(1, Efficiency), u"old"_s);
            EXPECT_FALSE(QFile::exists(p.File(u"komory.cfg"_s)));
        }
    }
}

TEST_F(Calibration, AFullHistoryOrABadNameKeepsTheHistoryAsItIs) {
    QByteArray full(2, '\0');
    // Read low byte first, FF 7F is 32767, the top of a signed 16-bit count, so one more entry
    // overflows. The file must then keep these two bytes unchanged.
    full[0] = '\xFF';
    full[1] = '\x7F';
    ASSERT_FALSE(WriteFileAtomically(History(), full));
    Fill(1, 1);
    t.op.AnswerNext(true);
    CalibrateEfficiencyRow(*t, 1, 1);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[1].text, u"Nastala chyba při výpočtu \rPřetečení"_s);
    EXPECT_EQ(ReadWholeFile(History()).bytes, full);

    // A name from an old register that would lead out of the folder.
    t->Chambers[1].Name = u"../K1     "_s;
    // The name is in the register too, so the lookup succeeds and the refusal comes from using it
    // as a file name.
    t->Tables[1].SetCell(1, Chamber, u"../K1     "_s);
    t.op.boxes.clear();
    t.op.AnswerNext(true);
    CalibrateEfficiencyRow(*t, 1, 1);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[1].title, u"Chyba"_s);
    EXPECT_TRUE(t.op.boxes[1].text.startsWith(u"Název komory \"../K1\" nelze použít"_s));
    // Joined to the UCI folder, the name would have put the history one level up, beside
    // komory.cfg.
    EXPECT_FALSE(QFile::exists(t.File(u"K1     .UCI"_s)));
    // The backup file shows that the register was saved in both calls, although each time the
    // history was refused.
    EXPECT_EQ(QDir(t.folder.path()).entryList(QDir::Files),
              (QStringList{u"komory.cfg"_s, u"komory.cfg.bak"_s}));
}

}  // namespace
}  // namespace kaven
