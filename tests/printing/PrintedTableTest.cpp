#include "printing/PrintedTable.h"

#include "PrintFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The odd inputs pin the rounding rule: 1005 * 0.7 = 703.5 goes up to the even 704, while 1015 *
// 0.7 = 710.5 goes down to the even 710. Plain rounding of halves upwards would give 711 for the
// second. 1001 gives 700.7, which is no half and becomes 701.
TEST(PrintedColumnWidth, ShrinksToSevenTenthsRoundingHalvesToEven) {
    const std::pair<int, int> cases[] = {
        {350, 245}, {2200, 1540}, {0, 0}, {1005, 704}, {1015, 710}, {1001, 701},
    };
    for (const auto& [screen, paper] : cases) {
        EXPECT_EQ(PrintedColumnWidth(screen), paper) << screen;
    }
}

// The cell of the upper or the lower block at (row, column).
std::optional<PrintedCell> Find(const QList<PrintedCell>& cells, int row, int column, bool lower) {
    for (const PrintedCell& cell : cells) {
        // The block is part of the key because column 0 occurs twice per row; without it a search
        // for the lower row number would stop at whichever copy comes first.
        if (cell.row == row && cell.column == column && (cell.frame.top() >= 5200) == lower) {
            return cell;
        }
    }
    return std::nullopt;
}

TEST(LayOutPrintedTable, PlacesBothBlocksInTwipsOfTheShrunkTable) {
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    FillPrintedTables(tables);
    const QList<PrintedCell> cells = LayOutPrintedTable(tables[1]);
    // Four rows of columns 0..14 above, of column 0 and 15..25 below.
    EXPECT_EQ(cells.size(), 4 * 15 + 4 * 12);

    // The expected left edges are running sums of the shrunk widths within one block: 245 for the
    // row number, then 245 + 525 = 770 for SampleNo, then 770 + 700 = 1470 for Chamber. The tops
    // are the block's start plus 200 per row, so row 3 of the upper block lies at 500 + 3 * 200 =
    // 1100.
    struct Case {
        int row;
        int column;
        bool lower;
        QRect frame;
        QString text;
    };
    const Case cases[] = {
        // The upper block starts 500 twips down; rows are 200 high.
        {0, RowNo, false, {0, 500, 245, 200}, u"č."_s},
        {0, Code, false, {245, 500, 525, 200}, u"Kód"_s},
        {0, SampleNo, false, {770, 500, 700, 200}, u"č.v."_s},
        {0, Chamber, false, {1470, 500, 630, 200}, u"Komora"_s},
        {1, RowNo, false, {0, 700, 245, 200}, u"1"_s},
        {1, SampleNo, false, {770, 700, 700, 200}, u"A-101"_s},
        {1, Activity, false, {14420, 700, 1540, 200}, u"1.2345E+01"_s},
        {3, Activity, false, {14420, 1100, 1540, 200}, QString()},
        // The lower block starts at 5200; column 15 follows column 0 directly.
        {0, RowNo, true, {0, 5200, 245, 200}, u"č"_s},
        {0, DecisionThreshold, true, {245, 5200, 1540, 200}, u"Nejm.vyz.akt.[Bq/l]"_s},
        {1, DecisionThreshold, true, {245, 5400, 1540, 200}, u"1.0000E-01"_s},
        // The hidden column: an outline of no width and no text, and the
        // next column at the same place.
        {1, RelNmp, true, {4865, 5400, 0, 200}, QString()},
        {0, RelNmp, true, {4865, 5200, 0, 200}, QString()},
        {1, ParamA, true, {4865, 5400, 1050, 200}, QString()},
        {1, ParamB, true, {5915, 5400, 1050, 200}, u"0,46982 / 100,00"_s},
        {1, N1, true, {9065, 5400, 630, 200}, u"801"_s},
        {3, N3, true, {10325, 5800, 630, 200}, QString()},
    };
    for (const Case& c : cases) {
        const std::optional<PrintedCell> cell = Find(cells, c.row, c.column, c.lower);
        // Must stay an ASSERT: the lines below dereference the optional, which is empty when the
        // cell was not laid out.
        ASSERT_TRUE(cell) << c.row << "," << c.column;
        EXPECT_EQ(cell->frame, c.frame) << c.row << "," << c.column << (c.lower ? " lower" : "");
        EXPECT_EQ(cell->text, c.text) << c.row << "," << c.column;
    }
    // Every cell once, column 0 in both blocks: 1..14 above, 15.. below.
    std::array<std::array<int, RunTable::kColumns>, 4> seen{};
    for (const PrintedCell& cell : cells) {
        ++seen[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
        // Column 0 is left out here since it belongs to both blocks and its top says nothing about
        // a misplaced column.
        if (cell.column != RowNo) {
            EXPECT_EQ(cell.frame.top() >= 5200, cell.column >= 15) << cell.column;
        }
    }
    for (const auto& row : seen) {
        for (int column = 0; column < RunTable::kColumns; ++column) {
            EXPECT_EQ(row[static_cast<std::size_t>(column)], column == RowNo ? 2 : 1) << column;
        }
    }
}

TEST(LayOutPrintedTable, TwentyRowsEndAboveTheLowerBlock) {
    RunTable table(1);
    table.Create(RunTable::kMaxRows);
    int upperBottom = 0;
    // Starts above any real position, so the first lower cell replaces it; with no such cell the
    // final comparison fails.
    int lowerTop = 1 << 30;
    for (const PrintedCell& cell : LayOutPrintedTable(table)) {
        // Row number cells count for neither edge: their copies in the lower block would push
        // upperBottom past 5200.
        if (cell.column <= printed::kLastUpperColumn && cell.column != RowNo) {
            // QRect::bottom() is top + height - 1, so one is added to get the edge where the next
            // row would begin.
            upperBottom = std::max(upperBottom, cell.frame.bottom() + 1);
        } else if (cell.column >= printed::kFirstLowerColumn) {
            lowerTop = std::min(lowerTop, cell.frame.top());
        }
    }
    // The header and twenty rows make 21 lines of 200 twips, ending at 4700 and leaving 500 twips
    // free before the lower block.
    EXPECT_EQ(upperBottom, 500 + 21 * 200);
    EXPECT_EQ(lowerTop, 5200);
}

// A table never numbered (as a fresh program's) prints the numbers its window
// shows in both blocks; a row's own text in column 0 stays as it is.
TEST(LayOutPrintedTable, RowsWithoutANumberCarryTheirNumber) {
    RunTable table(1);
    table.Create(3);
    table.SetCell(3, RowNo, u"3*"_s);
    QStringList upper;
    QStringList lower;
    for (const PrintedCell& cell : LayOutPrintedTable(table)) {
        if (cell.column == RowNo && cell.row > 0) {
            (cell.frame.top() < 5200 ? upper : lower).append(cell.text);
        }
    }
    const QStringList numbers = {u"1"_s, u"2"_s, u"3*"_s};
    EXPECT_EQ(upper, numbers);
    EXPECT_EQ(lower, numbers);
}

}  // namespace
}  // namespace kaven
