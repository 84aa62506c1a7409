/*
 * Turns a run table into a flat list of positioned cells, without drawing anything. Column widths
 * are shrunk and summed into left edges, and both blocks take their x positions from those same
 * edges, the lower one through a constant shift. Row 0 is the header, so a table without rows
 * still yields one header line in each block.
 */
#include "printing/PrintedTable.h"

#include "app/RunTable.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kaven {

// The factor 7.0 keeps the fraction until the rounding: 1001 gives 700.7 and so 701, where integer
// division would cut it to 700.
int PrintedColumnWidth(int screenWidth) {
    return static_cast<int>(RoundHalfEven(screenWidth * 7.0 / 10.0));
}

QList<PrintedCell> LayOutPrintedTable(const RunTable& table) {
    // Left edge of every column and one past the last: P(c) of the shrunk table.
    std::array<int, RunTable::kColumns + 1> left{};
    // Summing widths that are already rounded makes neighbouring cells share an edge exactly;
    // screen widths 1000 and 500 give edges 0, 700 and 1050.
    for (int column = 0; column < RunTable::kColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        left[c + 1] = left[c] + PrintedColumnWidth(RunTable::ColumnWidth(column));
    }
    const auto width = [&left](int column) {
        const auto c = static_cast<std::size_t>(column);
        return left[c + 1] - left[c];
    };
    // Added to a lower column's left edge, this puts column 15 at the right edge of column 0.
    const int lowerShift = left[1] - left[printed::kFirstLowerColumn];
    // The lower block starts below the room of a full table of twenty rows.
    const int lowerTop = printed::kRowHeight * RunTable::kMaxRows + printed::kLowerBlockGap;

    QList<PrintedCell> cells;
    const auto add = [&](int row, int column, int x, int y, const QString& text) {
        const int w = width(column);
        // A column of width 0 keeps its cell in the list, only without text.
        cells.append({row, column, QRect(x, y, w, printed::kRowHeight), w > 0 ? text : QString()});
    };
    static const std::array<QString, 3> kShortHeaders = {u"č."_s, u"Kód"_s, u"č.v."_s};
    // A row that was never numbered shows its number on screen all the same.
    const auto text = [&table](int row, int column) {
        const QString& own = table.Cell(row, column);
        return row > 0 && column == RowNo && own.isEmpty() ? FormatNumber(row, u"0") : own;
    };
    for (int row = 0; row <= table.RowCount(); ++row) {
        const int y = printed::kRowHeight * row + printed::kUpperBlockTop;
        for (int column = 0; column <= printed::kLastUpperColumn; ++column) {
            const bool shortened = row == 0 && column < static_cast<int>(kShortHeaders.size());
            add(row, column, left[static_cast<std::size_t>(column)], y,
                shortened ? kShortHeaders[static_cast<std::size_t>(column)] : text(row, column));
        }
    }
    for (int row = 0; row <= table.RowCount(); ++row) {
        // The top does not depend on the row count: row 20 of the upper block ends at 500 + 21 *
        // 200 = 4700, and this block starts at 5200.
        const int y = printed::kRowHeight * row + lowerTop;
        add(row, RowNo, left[0], y, text(row, RowNo));
        for (int column = printed::kFirstLowerColumn; column < RunTable::kColumns; ++column) {
            add(row, column, left[static_cast<std::size_t>(column)] + lowerShift, y,
                text(row, column));
        }
    }
    return cells;
}

}  // namespace kaven
