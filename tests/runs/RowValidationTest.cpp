/*
 * Checks the entry rules applied to a table row before it is measured, and the messages the
 * operator gets. Tests fill cells, call ValidateRow, ReadTimeRepeats, CheckRowEntry or
 * ReconcileTrack2, and then look at the recorded boxes, the verdict, the rewritten cells and the
 * table cursor. The functions share state through the program: RunPosition tells which row of the
 * other track belongs to the run, and MeasureTime and Repeats carry the values of track 1 over to
 * track 2. The row kind is passed as an argument and need not match the Code cell.
 */
#include "runs/RowValidation.h"

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

const QString kMissing = u"CHYBA  Nezadané údaje pro měření !"_s;

// The last line of every entry box: the row it is about.
QString Place(int track, int row) {
    return u"\r\rTrasa č. %1, řádek č. %2"_s.arg(track).arg(row);
}

struct Validation : ::testing::Test {
    TestProgram t;
    RunTable& Table(int track) { return t->Tables[track]; }
    // The reference points into the recorded list, so it must be used before the boxes are cleared
    // or another one is added.
    const ScriptedOperator::Box& OnlyBox() {
        EXPECT_EQ(t.op.boxes.size(), 1);
        return t.op.boxes.front();
    }
};

// The three filled cells are absent from the list. All the others are reported in one box, in a
// fixed order, so the operator can complete the row in one go.
TEST_F(Validation, ASampleRowListsEveryMissingInput) {
    Table(2).SetCell(3, Code, u"VZO"_s);
    Table(2).SetCell(3, Chamber, u"K1        "_s);
    Table(2).SetCell(3, TimeRepeats, u"600/3"_s);
    EXPECT_FALSE(ValidateRow(*t, u"VZO", 2, 3));
    const auto& box = OnlyBox();
    EXPECT_EQ(box.title, u"Chyba zadání parametrů měření na trase č.2"_s);
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_EQ(
        box.text,
        u"\rZadejte hodnotu objem !\rZadejte hodnotu pozadí !\rZadejte hodnotu detekční účinnost !"
        u"\rZadejte čas odběru !\rZadejte začátek cirkulace !\rZadejte dobu cirkulace !"
        u"\rKonstanta C neni zadána, opakujte zadání času měření !\rCHYBA  Nezadané údaje pro měření !"_s +
            Place(2, 3));
}

TEST_F(Validation, ACalibrationRowHasItsOwnList) {
    // Row 1 is empty and the kind comes from the argument alone, which is why the missing code
    // itself heads the list.
    EXPECT_FALSE(ValidateRow(*t, u"UCI", 1, 1));
    EXPECT_EQ(
        OnlyBox().text,
        u"\rZadejte kód měření !\rZadejte komoru !\rZadejte hodnotu čas měření !"
        u"\rZadejte hodnotu pozadí !\rZadejte začátek cirkulace !\rZadejte dobu cirkulace !"
        u"\rZadejte hodnotu AKTIVITA !\rZadejte hodnotu konstantu A !"
        u"\rKonstanta C neni zadána, opakujte zadání času měření !\rCHYBA  Nezadané údaje pro měření !"_s +
            Place(1, 1));
    t.op.boxes.clear();
    for (const int column : {Code, Chamber, TimeRepeats, BackgroundCounts, CirculationStart,
                             CirculationMinutes, Activity, ParamA, ParamC}) {
        // "x" is no number, yet the row passes below: ValidateRow asks whether a cell is filled,
        // not whether its value makes sense.
        Table(1).SetCell(1, column, u"x"_s);
    }
    EXPECT_TRUE(ValidateRow(*t, u"UCI", 1, 1));
    // Row 2 is still empty, but ValidateRow has no list of required cells for POZ; CheckRowEntry
    // covers that kind.
    EXPECT_TRUE(ValidateRow(*t, u"POZ", 1, 2));
    EXPECT_TRUE(t.op.boxes.isEmpty());
}

TEST_F(Validation, TimeAndRepeats) {
    struct Case {
        QString cell;
        int time, repeats;
        QString rewritten;
        bool warned;
    };
    // The cell is read as time/repeats and written back in that form. Repeats are held between 1
    // and 3, and only the upper limit brings a warning: 600/5 becomes 600/3, while 600/0 becomes
    // 600/1 silently. Without a slash the time counts as 0. 599.5 is rounded to 600, and 1e12 is
    // held at the largest int.
    const Case cases[] = {
        {u"600/5"_s, 600, 3, u"600/3"_s, true},
        {u"600/0"_s, 600, 1, u"600/1"_s, false},
        {u"600"_s, 0, 1, u"0/1"_s, false},
        {u"599.5 / 2"_s, 600, 2, u"600/2"_s, false},
        {u"1e12/1"_s, 2147483647, 1, u"2147483647/1"_s, false},
    };
    for (const Case& c : cases) {
        t.op.boxes.clear();
        Table(1).SetCell(1, TimeRepeats, c.cell);
        ReadTimeRepeats(*t, 1, 1);
        EXPECT_EQ(t->MeasureTime, c.time) << c.cell.toStdString();
        EXPECT_EQ(t->Repeats, c.repeats);
        EXPECT_EQ(Table(1).Cell(1, TimeRepeats), c.rewritten);
        EXPECT_EQ(t.op.boxes.size(), c.warned ? 1 : 0);
    }
    // Repeated because the loop clears the boxes before each case and its last case gives no
    // warning.
    Table(1).SetCell(1, TimeRepeats, u"600/5"_s);
    ReadTimeRepeats(*t, 1, 1);
    EXPECT_EQ(t.op.boxes.back().text, u"Počet opakovaní je maximálně 3 x !"_s);
    EXPECT_EQ(t.op.boxes.back().title, u"Pozor"_s);
    EXPECT_EQ(t.op.boxes.back().icon, MessageIcon::Warning);
}

TEST_F(Validation, SpectrumRows) {
    Table(1).SetCell(1, TimeRepeats, u"300/2"_s);
    EXPECT_EQ(CheckRowEntry(*t, u"SPE", 1, 1).verdict, EntryVerdict::GoOn);
    // A spectrum is measured once, so the 2 repeats typed are rewritten to 1 without a box.
    EXPECT_EQ(Table(1).Cell(1, TimeRepeats), u"300/1"_s);
    EXPECT_EQ(t->Spectrum.SpectrumTime, 300);
    EXPECT_EQ(t->Repeats, 1);
    // The first has no slash and so no time, the second has a time of 0, and the third is beyond
    // what a spectrum row accepts.
    for (const QString& bad : {u"300"_s, u"0/2"_s, u"40000/1"_s}) {
        t.op.boxes.clear();
        Table(1).SetCell(1, TimeRepeats, bad);
        EXPECT_EQ(CheckRowEntry(*t, u"SPE", 1, 1).verdict, EntryVerdict::EndRun);
        EXPECT_EQ(OnlyBox().text, kMissing + Place(1, 1));
        EXPECT_EQ(OnlyBox().title, u"Chyba zadání parametrů měření na trase č.1"_s);
    }
    // A refused entry stays as typed, so the operator can see what has to be corrected.
    EXPECT_EQ(Table(1).Cell(1, TimeRepeats), u"40000/1"_s);
}

TEST_F(Validation, BackgroundRowsNeedAChamberAndATime) {
    Table(2).SetCell(1, TimeRepeats, u"600/1"_s);
    EXPECT_EQ(CheckRowEntry(*t, u"POZ", 2, 1).verdict, EntryVerdict::EndRun);
    // A missing chamber has its own text and title on track 2; on track 1, below, the same fault
    // gives the general message.
    EXPECT_EQ(OnlyBox().text, u"Nezadána komora !"_s + Place(2, 1));
    EXPECT_EQ(OnlyBox().title, u"Chyba"_s);

    t.op.boxes.clear();
    Table(1).SetCell(1, TimeRepeats, u"600/1"_s);
    EXPECT_EQ(CheckRowEntry(*t, u"POZ", 1, 1).verdict, EntryVerdict::EndRun);
    EXPECT_EQ(OnlyBox().text, kMissing + Place(1, 1));

    for (int track = 1; track <= 2; ++track) {
        t.op.boxes.clear();
        Table(track).SetCell(1, Chamber, u"K1        "_s);
        EXPECT_EQ(CheckRowEntry(*t, u"POZ", track, 1).verdict, EntryVerdict::GoOn);
        Table(track).SetCell(1, TimeRepeats, u"600"_s);
        EXPECT_EQ(CheckRowEntry(*t, u"POZ", track, 1).verdict, EntryVerdict::EndRun);
        EXPECT_EQ(OnlyBox().text, kMissing + Place(track, 1));
        // The check must not rewrite the refused cell, as ReadTimeRepeats would do by turning 600
        // into 0/1.
        EXPECT_EQ(Table(track).Cell(1, TimeRepeats), u"600"_s);
    }
}

TEST_F(Validation, SampleRowsAreCheckedWithTheOtherTracksRowOfTheSameKind) {
    Table(1).SetCell(2, Code, u"VZO"_s);
    Table(2).SetCell(4, Code, u"VZO"_s);
    // RunPosition pairs the rows: while row 2 of track 1 is checked, row 4 of track 2 is found
    // through it.
    t->RunPosition[1] = 2;
    t->RunPosition[2] = 4;
    const EntryCheck check = CheckRowEntry(*t, u"VZO", 1, 2);
    EXPECT_EQ(check.verdict, EntryVerdict::EndRun);
    EXPECT_TRUE(check.focusTable);
    EXPECT_EQ(Table(1).CurrentRow(), 2);
    EXPECT_EQ(Table(1).CurrentColumn(), 1);
    // Both rows lack inputs, so each track gets its own box, that of the row asked about first.
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_TRUE(t.op.boxes[1].title.endsWith(u"č.2"_s));

    // Only the other track's row lacks inputs: the operator is taken there.
    for (const int column : {Chamber, TimeRepeats, Volume, BackgroundCounts, Efficiency,
                             SamplingTime, CirculationStart, CirculationMinutes, ParamC}) {
        Table(1).SetCell(2, column, u"x"_s);
    }
    t.op.boxes.clear();
    const EntryCheck other = CheckRowEntry(*t, u"VZO", 1, 2);
    EXPECT_EQ(other.verdict, EntryVerdict::EndRun);
    // The result names the row at fault, not the one the call was made for, so the caller can take
    // the operator to the right table.
    EXPECT_EQ(std::pair(other.track, other.row), std::pair(2, 4));
    EXPECT_EQ(Table(2).CurrentRow(), 4);
    EXPECT_EQ(Table(2).CurrentColumn(), 1);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.endsWith(Place(2, 4)));

    t.op.boxes.clear();
    // With different kinds on the two tracks the other row is left out here; its missing inputs
    // bring no box.
    Table(2).SetCell(4, Code, u"UCI"_s);
    CheckRowEntry(*t, u"VZO", 1, 2);
    EXPECT_EQ(t.op.boxes.size(), 0);
}

TEST_F(Validation, WorkingPointChecksNeedATime) {
    // 0,4 comes to no usable time. For PRB the cell needs no slash: plain 600 passes below,
    // whereas POZ and SPE rows refuse it. The verdict also differs, as the run ends with a save.
    Table(1).SetCell(1, TimeRepeats, u"0,4"_s);
    EXPECT_EQ(CheckRowEntry(*t, u"PRB", 1, 1).verdict, EntryVerdict::EndRunAndSave);
    EXPECT_EQ(OnlyBox().text, u"Čas pro měření kontroly pracovního bodu nezadán!"_s + Place(1, 1));
    EXPECT_EQ(OnlyBox().icon, MessageIcon::Error);
    Table(1).SetCell(1, TimeRepeats, u"600"_s);
    EXPECT_EQ(CheckRowEntry(*t, u"PRB", 1, 1).verdict, EntryVerdict::GoOn);
}

TEST_F(Validation, Track2TakesTrack1sTimeAndRepeats) {
    struct Case {
        QString track2;
        int boxes;
    };
    // Compared with 600 and 2 of track 1: 300/2 differs in time, 300/1 in both, 600/2 in neither.
    // 600 without a slash reads as time 0 and one repeat, so it also gives two boxes. The last
    // case must give both, since the texts are checked after the loop.
    const Case cases[] = {{u"300/2"_s, 1}, {u"300/1"_s, 2}, {u"600/2"_s, 0}, {u"600"_s, 2}};
    for (const Case& c : cases) {
        t.op.boxes.clear();
        t->MeasureTime = 600;
        t->Repeats = 2;
        t->RunPosition[2] = 3;
        Table(2).SetCell(3, Code, u"VZO"_s);
        Table(2).SetCell(3, TimeRepeats, c.track2);
        ReconcileTrack2(*t);
        ASSERT_EQ(t.op.boxes.size(), c.boxes) << c.track2.toStdString();
        EXPECT_EQ(Table(2).Cell(3, TimeRepeats), c.boxes ? u"600/2"_s : c.track2);
    }
    EXPECT_EQ(t.op.boxes[0].text, u"Pozor, u tras je zadán rozdílný čas měření."_s);
    EXPECT_EQ(t.op.boxes[1].text, u"Pozor, u tras je zadán rozdílný počet opakování."_s);
    EXPECT_EQ(t.op.boxes[0].title, u"Upozornění"_s);

    t.op.boxes.clear();
    // A row without a code is not measured, so its cell must stay at 1/1 without a message;
    // position 0 below, meaning no row on track 2, has the same effect.
    Table(2).SetCell(3, Code, QString());
    Table(2).SetCell(3, TimeRepeats, u"1/1"_s);
    ReconcileTrack2(*t);
    t->RunPosition[2] = 0;
    ReconcileTrack2(*t);
    EXPECT_TRUE(t.op.boxes.isEmpty());
    EXPECT_EQ(Table(2).Cell(3, TimeRepeats), u"1/1"_s);
}

}  // namespace
}  // namespace kaven
