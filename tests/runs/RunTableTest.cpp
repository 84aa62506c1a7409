/*
 * Checks the table that holds one track's rows: its headers, the colours that mark a row's input
 * cells, resetting, and the change reports a window listens to. Row 0 carries the header texts, so
 * data rows count from 1. Tests that concern both tracks reach tables 1 and 2 through a
 * TestProgram, while the colouring and listener tests build a bare RunTable so that nothing else
 * touches it. The last test covers the helpers that turn cell text such as "3600/3" into numbers.
 */
#include "app/RunTable.h"

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"
#include "base/TextNumbers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(RunTable, HeadersAndWidthsOfBothTracks) {
    TestProgram t;
    CreateTables(*t);
    const RunTable& one = t->Tables[1];
    const RunTable& two = t->Tables[2];
    EXPECT_EQ(one.RowCount(), 10);
    EXPECT_EQ(one.Cell(0, RowNo), u"č"_s);
    EXPECT_EQ(one.Cell(0, ParamA), u"A / t1 [den] "_s);
    EXPECT_EQ(one.Cell(0, Activity), u"Aktivita 222Rn [Bq/l]"_s);
    // The two tracks start with header texts that differ by one space, so a shared constant would
    // break one of these checks. SetUncertaintyHeader later gives both the spaced form.
    EXPECT_EQ(one.Cell(0, Nmp), u"NMP[Bq/l]"_s);
    EXPECT_EQ(two.Cell(0, Nmp), u"NMP [Bq/l]"_s);
    EXPECT_EQ(one.Cell(0, RelNmp), u"Rel.NMP[%]"_s);
    EXPECT_EQ(two.Cell(0, RelNmp), u"Rel.NMP [%]"_s);
    EXPECT_EQ(two.Cell(0, N3), u"N3"_s);
    EXPECT_EQ(RunTable::ColumnWidth(Description), 3500);
    EXPECT_EQ(RunTable::ColumnWidth(RelNmp), 0);
    EXPECT_TRUE(one.Cell(5, Code).isEmpty());
    EXPECT_EQ(one.CellAt(5, Code).back, kWhite);

    // A stored count of 0 still gives one data row.
    t->settings.RowCount = 0;
    CreateTables(*t);
    EXPECT_EQ(t->Tables[2].RowCount(), 1);
}

TEST(RunTable, MarkingAKindColoursItsInputCells) {
    struct Case {
        QString kind;
        Rgb color;
        // Numbers of the columns that take the kind's colour; the others from Code to N2 must turn
        // white.
        QList<int> inputs;
    };
    // PRB and an empty kind have no input columns, so marking a row with them clears the whole
    // range to white.
    const Case cases[] = {
        {u"POZ"_s, {255, 255, 100}, {1, 3, 5}},
        {u"VZO"_s, {255, 150, 255}, {1, 3, 5, 6, 7, 8, 9}},
        {u"UCI"_s, {100, 255, 255}, {1, 3, 5, 8, 9, 14, 19}},
        {u"SPE"_s, {100, 250, 100}, {1, 5}},
        {u"PRB"_s, kWhite, {}},
        {QString(), kWhite, {}},
    };
    RunTable table(1);
    table.Create(3);
    // One row serves all the cases, so it is first painted in colours no kind uses. A cell that
    // MarkRowKind skipped would then show {1, 2, 3} instead of passing on a colour left by the
    // previous case. Column 6, for example, is an input for VZO but must be white for UCI.
    for (const Case& c : cases) {
        for (int column = 0; column < RunTable::kColumns; ++column) {
            table.SetColors(2, column, {1, 2, 3}, {4, 5, 6});
        }
        table.MarkRowKind(2, c.kind);
        EXPECT_EQ(table.Cell(2, RowNo), u"2"_s);
        for (int column = Code; column <= N2; ++column) {
            const bool input = c.inputs.contains(column);
            EXPECT_EQ(table.CellAt(2, column).back, input ? c.color : kWhite)
                << c.kind.toStdString() << " column " << column;
            EXPECT_EQ(table.CellAt(2, column).fore, kBlack);
        }
        // Column 25 is outside the marked range.
        EXPECT_EQ(table.CellAt(2, N3).back, (Rgb{1, 2, 3}));
    }
}

TEST(RunTable, HeaderRules) {
    TestProgram t;
    RunTable& table = t->Tables[1];
    table.SetActivityHeader(u"UCI");
    EXPECT_EQ(table.Cell(0, Activity), u"Aktivita Ra226 [Bq]"_s);
    table.SetActivityHeader(u"VZO");
    EXPECT_EQ(table.Cell(0, Activity), u"Aktivita Rn222 [Bq/l]"_s);
    // The activity header belongs to one table; changing track 1 leaves track 2 as it was.
    EXPECT_EQ(t->Tables[2].Cell(0, Activity), u"Aktivita 222Rn [Bq/l]"_s);
    // The uncertainty header is set on both tables at once: 0.1 selects KSN and 0 selects NMP.
    SetUncertaintyHeader(t->Tables[1], t->Tables[2], 0.1f);
    EXPECT_EQ(t->Tables[1].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    EXPECT_EQ(t->Tables[2].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    SetUncertaintyHeader(t->Tables[1], t->Tables[2], 0);
    EXPECT_EQ(t->Tables[1].Cell(0, Nmp), u"NMP [Bq/l]"_s);
}

TEST(RunTable, ResettingEmptiesEveryRowAndLimitsTheCount) {
    TestProgram t;
    for (int track = 1; track <= 2; ++track) {
        // N3 lies outside the range that MarkRowKind colours, so it gets its own text and colours
        // here to show that a reset reaches it too.
        t->Tables[track].SetCell(3, N3, u"x"_s);
        t->Tables[track].MarkRowKind(3, u"VZO");
        t->Tables[track].SetColors(3, N3, {1, 1, 1}, {2, 2, 2});
    }
    t->Tables[1].SetActivityHeader(u"UCI");
    // 25 is over the limit: the operator gets one warning, and 20 is both stored in the settings
    // and used for the two tables.
    ResetTables(*t, 25);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].text, u"Maximální počet vzorků je 20 !"_s);
    EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(t->settings.RowCount, 20);
    for (int track = 1; track <= 2; ++track) {
        const RunTable& table = t->Tables[track];
        EXPECT_EQ(table.RowCount(), 20);
        EXPECT_EQ(table.Cell(20, RowNo), u"20"_s);
        EXPECT_TRUE(table.Cell(3, N3).isEmpty());
        EXPECT_EQ(table.CellAt(3, Code).back, kWhite);
        EXPECT_EQ(table.CellAt(3, N3).fore, kBlack);
    }
    // A reset empties the rows but keeps the activity header chosen before it.
    EXPECT_EQ(t->Tables[1].Cell(0, Activity), u"Aktivita Ra226 [Bq]"_s);

    ResetTables(*t, 5);
    // 5 is within the limit, so the box counted here is still the one from the reset to 25.
    EXPECT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t->Tables[2].RowCount(), 5);
    EXPECT_EQ(t->settings.RowCount, 5);
}

TEST(RunTable, TheWindowHearsOfEveryChange) {
    RunTable table(2);
    QList<std::tuple<TableChange, int, int>> changes;
    table.SetChangeListener([&](TableChange change, int row, int column) {
        changes.append({change, row, column});
    });
    table.Create(2);
    table.SetCell(1, Volume, u"1"_s);
    table.SetCurrentCell(2, Code);
    // The revision must rise even when only colours change and the text stays the same.
    const quint64 before = table.Revision();
    table.SetColors(2, Code, kBlack, kWhite);
    EXPECT_GT(table.Revision(), before);
    // One report for each call so far: Create, SetCell, SetCurrentCell and SetColors. Create
    // concerns no single cell, so its row and column are -1.
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes[0], std::make_tuple(TableChange::Shape, -1, -1));
    EXPECT_EQ(changes[1], std::make_tuple(TableChange::Cell, 1, int{Volume}));
    EXPECT_EQ(changes[2], std::make_tuple(TableChange::Current, 2, int{Code}));
    // The current cell was in row 2, which no longer exists, so the current row moves back to the
    // last one left.
    table.SetRowCount(1);
    EXPECT_EQ(table.CurrentRow(), 1);
}

TEST(RunTableText, NumbersOfCells) {
    EXPECT_FLOAT_EQ(ParseDecimal(u"0,0123"), 0.0123f);
    EXPECT_FLOAT_EQ(ParseDecimal(u"0.0123"), 0.0123f);
    // Blanks between digits are dropped, so the two groups read as one number.
    EXPECT_EQ(LeadingNumber(u"12 34"), 1234);
    // Time multiplied by repeats, 3600 x 3 = 10800; without a slash the time counts once, and
    // empty text gives 0.
    EXPECT_EQ(TotalCountingTime(u"3600/3"), 10800.0f);
    EXPECT_EQ(TotalCountingTime(u"3600"), 3600.0f);
    EXPECT_EQ(TotalCountingTime(u""), 0.0f);
    EXPECT_EQ(TotalCountingTime(u"1800 / 2"), 3600.0f);
    EXPECT_EQ(TotalCountingTime(u"12,5/2"), 25.0f);

    // Only the first two parts count; the 7 after the second slash is ignored.
    const auto pair = SplitPair(u" 1234 / 3600/7");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->left, 1234);
    EXPECT_EQ(pair->right, 3600);
    EXPECT_EQ(SplitPair(u"0,71891 / 7,00")->left, 0.71891);
    // A lone slash still makes a pair, with 0 for the missing number, whereas text without a slash
    // gives no pair.
    EXPECT_EQ(SplitPair(u"/")->left, 0);
    EXPECT_FALSE(SplitPair(u"1234"));
}

}  // namespace
}  // namespace kaven
