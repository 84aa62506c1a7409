/*
 * Moves text between the clipboard format and the cells of a PlateauSheet. Changes go through
 * SetCell, so the sheet's listener shows them at once. Pasting walks the text one character at a
 * time from a starting cell, while copying and emptying work on the rectangle that Span makes of
 * two corners.
 */
#include "plateau/PlateauTableEditing.h"

#include "plateau/PlateauSheet.h"

#include <algorithm>

namespace kaven {

namespace {

constexpr int kLastRow = PlateauSheet::kRows - 1;
constexpr int kLastColumn = PlateauSheet::kColumns - 1;

struct Block {
    int top;
    int bottom;
    int left;
    int right;
};

// The corners may come in any order: (5, 3) and (2, 1) give rows 2..5 and columns 1..3.
Block Span(TableCell corner, TableCell other) {
    return {std::min(corner.row, other.row), std::max(corner.row, other.row),
            std::min(corner.column, other.column), std::max(corner.column, other.column)};
}

}  // namespace

TableCell PasteIntoTable(PlateauSheet& sheet, TableCell at, QStringView text) {
    TableCell cell = at;
    QString pending = sheet.Cell(cell.row, cell.column);
    const auto flush = [&] { sheet.SetCell(cell.row, cell.column, pending); };
    // Stores the finished cell, then steps to the next one and empties it. Pasting "a TAB b CR LF
    // c" at an empty (2, 1) puts a in (2, 1), b in (2, 2) and c in (3, 1).
    const auto moveTo = [&](TableCell next) {
        flush();
        cell = next;
        pending.clear();
        flush();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') {
            if (cell.column < kLastColumn) {
                moveTo({cell.row, cell.column + 1});
            }
        } else if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            // Skips the LF of a CR LF pair, which would otherwise count as a second line end.
            if (c == u'\r') {
                ++i;
            }
            // On the last row a line end does nothing, so the text after it joins the current
            // cell.
            if (cell.row < kLastRow) {
                moveTo({cell.row + 1, at.column});
            }
        } else if (c != u'\r') {
            pending.append(c);
        }
    }
    // The last cell's text is still in pending here.
    flush();
    return cell;
}

QString TableBlockText(const PlateauSheet& sheet, TableCell corner, TableCell other) {
    const Block block = Span(corner, other);
    QString text;
    for (int row = block.top; row <= block.bottom; ++row) {
        for (int column = block.left; column <= block.right; ++column) {
            if (column > block.left) {
                text.append(u'\t');
            }
            text.append(sheet.Cell(row, column));
        }
        text.append(u"\r\n");
    }
    return text;
}

void EmptyTableBlock(PlateauSheet& sheet, TableCell corner, TableCell other) {
    const Block block = Span(corner, other);
    for (int row = block.top; row <= block.bottom; ++row) {
        for (int column = block.left; column <= block.right; ++column) {
            sheet.SetCell(row, column, QString());
        }
    }
}

}  // namespace kaven
