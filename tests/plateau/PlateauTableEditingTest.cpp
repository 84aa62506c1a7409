/*
 * Checks the editing commands of the plateau grid: pasting, copying and emptying blocks, and
 * clearing a track. The block functions work on a bare PlateauSheet, while ClearPlateau also takes
 * the program and the PlateauState, so its test uses the PlateauTest fixture. Copy and paste share
 * one text form, tabs between columns and CR LF after rows, and the copy test feeds the output of
 * one into the other.
 */
#include "PlateauFixture.h"
#include "plateau/PlateauTableEditing.h"

#include <map>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

using Cells = std::map<std::pair<int, int>, QString>;

// One paste: `text` goes in at `at` on a sheet holding `before`, and the returned cell must equal
// `end`.
struct PasteCase {
    const char* name;
    Cells before;
    TableCell at;
    QString text;
    Cells after;  // every cell that is not empty afterwards
    TableCell end;
};

// Leaves out row 0 and column 0, where the row numbers stand. Comparing whole maps also catches
// text written to a cell that a test doesn't list.
Cells Filled(const PlateauSheet& sheet) {
    Cells cells;
    for (int row = 1; row < PlateauSheet::kRows; ++row) {
        for (int column = 1; column < PlateauSheet::kColumns; ++column) {
            if (!sheet.Cell(row, column).isEmpty()) {
                cells[{row, column}] = sheet.Cell(row, column);
            }
        }
    }
    return cells;
}

// A tab or line end moves to another cell and empties it, while characters are appended to the
// current one. The starting cell is not moved into and keeps its text, so "7" and "5" give "75". A
// move past the edge is ignored and the text runs on: "1", tab, "2" in column 3 gives "12".
TEST(PlateauTableEditing, PasteFollowsTabsAndLineEnds) {
    // clang-format off
    const PasteCase cases[] = {
        {"block", {}, {1, 1}, u"1\t2\r\n3"_s, {{{1, 1}, u"1"_s}, {{1, 2}, u"2"_s}, {{2, 1}, u"3"_s}},
         {2, 1}},
        {"rows go back to the starting column", {}, {5, 2}, u"1\t2\r\n3\t4\r\n"_s,
         {{{5, 2}, u"1"_s}, {{5, 3}, u"2"_s}, {{6, 2}, u"3"_s}, {{6, 3}, u"4"_s}}, {7, 2}},
        {"the first cell keeps its text", {{{1, 1}, u"7"_s}}, {1, 1}, u"5"_s,
         {{{1, 1}, u"75"_s}}, {1, 1}},
        {"cells moved into are emptied", {{{1, 2}, u"old"_s}, {{2, 1}, u"old"_s}}, {1, 1},
         u"1\t\r\n"_s, {{{1, 1}, u"1"_s}}, {2, 1}},
        {"no column past the last", {}, {1, 3}, u"1\t2"_s, {{{1, 3}, u"12"_s}}, {1, 3}},
        {"no row past the last", {}, {100, 1}, u"1\r\n2"_s, {{{100, 1}, u"12"_s}}, {100, 1}},
        {"a CR alone is dropped", {}, {1, 1}, u"1\r2"_s, {{{1, 1}, u"12"_s}}, {1, 1}},
        {"an LF alone ends a line", {}, {1, 1}, u"1\n2\n"_s,
         {{{1, 1}, u"1"_s}, {{2, 1}, u"2"_s}}, {3, 1}},
    };
    // clang-format on
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlateauSheet sheet;
        for (const auto& [cell, text] : c.before) {
            sheet.SetCell(cell.first, cell.second, text);
        }
        const TableCell end = PasteIntoTable(sheet, c.at, c.text);
        EXPECT_EQ(Filled(sheet), c.after);
        EXPECT_EQ(end.row, c.end.row);
        EXPECT_EQ(end.column, c.end.column);
    }
}

TEST(PlateauTableEditing, CopyAndDeleteTakeTheWholeBlock) {
    PlateauSheet sheet;
    sheet.SetCell(3, 1, u"300"_s);
    sheet.SetCell(3, 2, u"12"_s);
    sheet.SetCell(4, 1, u"309"_s);
    // An empty cell still gets its tab when copied, so the columns stay aligned.
    sheet.SetCell(4, 2, u""_s);
    sheet.SetCell(5, 2, u"untouched"_s);
    // Either corner may be the current cell.
    EXPECT_EQ(TableBlockText(sheet, {3, 1}, {4, 2}), u"300\t12\r\n309\t\r\n"_s);
    EXPECT_EQ(TableBlockText(sheet, {4, 2}, {3, 1}), u"300\t12\r\n309\t\r\n"_s);

    // What was copied pastes back as it was.
    PlateauSheet other;
    PasteIntoTable(other, {3, 1}, TableBlockText(sheet, {3, 1}, {4, 2}));
    EXPECT_EQ(Filled(other), (Cells{{{3, 1}, u"300"_s}, {{3, 2}, u"12"_s}, {{4, 1}, u"309"_s}}));

    EmptyTableBlock(sheet, {4, 2}, {3, 1});
    EXPECT_EQ(Filled(sheet), (Cells{{{5, 2}, u"untouched"_s}}));
}

class ClearPlateau_ : public PlateauTest {};

// Everything is filled first, so emptiness afterwards comes from the call. Though track 2 is
// named, the shared HV column and the counts of both tracks are emptied in rows 1 to 100.
TEST_F(ClearPlateau_, LeavesTheTrackEmptyWithItsHvLabels) {
    for (int row = 1; row <= 100; ++row) {
        for (int column = 1; column <= 3; ++column) {
            state.Table.Set(row, column, 5.0f);
            sheet.SetCell(row, column, u"5"_s);
            sheet.SetCellBack(row, column, Rgb{210, 255, 255});
        }
        sheet.SetValue(2, PlateauSheet::kFittedLine, row, 4.0);
    }
    state.Table.Set(101, 2, 5.0f);
    sheet.SetChartTitle(2, u"U = 700 [V] "_s);

    ClearPlateau(P(), state, sheet, 2);
    for (const int row : {1, 55, 100}) {
        EXPECT_EQ(sheet.Cell(row, 0), QString::number(row));
        for (int column = 1; column <= 3; ++column) {
            EXPECT_TRUE(sheet.Cell(row, column).isEmpty());
            EXPECT_EQ(sheet.CellBack(row, column), kWhite);
            EXPECT_EQ(state.Table.At(row, column), 0.0f);
        }
        const auto at = static_cast<std::size_t>(row);
        // Chart arrays are indexed by sheet row: row 55 is labelled 300 + 9 x 54 = 786. Measured
        // counts fall back to 0, the other two series to no point.
        EXPECT_EQ(sheet.ChartOf(2).labels[at], QString::number(300 + 9 * (row - 1)));
        EXPECT_EQ(sheet.ChartOf(2).values[PlateauSheet::kMeasured][at], 0.0);
        EXPECT_EQ(sheet.ChartOf(2).values[PlateauSheet::kFittedLine][at], std::nullopt);
        EXPECT_EQ(sheet.ChartOf(2).values[PlateauSheet::kWorkingPoint][at], std::nullopt);
    }
    EXPECT_EQ(sheet.ChartOf(2).labels[100], u"1191"_s);
    EXPECT_TRUE(sheet.ChartOf(2).title.isEmpty());
    EXPECT_EQ(sheet.ChartOf(2).countAxisTitle, u"N[imp]"_s);
    EXPECT_EQ(state.Table.At(101, 2), 5.0f);  // only the rows shown
}

}  // namespace
}  // namespace kaven
