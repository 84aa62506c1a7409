#pragma once

#include <QString>
#include <QStringView>

namespace kaven {

class PlateauSheet;

struct TableCell {
    int row = 1;
    int column = 1;
};

// Ctrl+V in the plateau table: the text goes in from `at` on. Every character
// is added to the end of the current cell's text, so the first cell keeps
// what it held; a TAB moves one column right and empties that cell, a line
// end (CR LF, or LF alone as other programs put on the clipboard) moves one
// row down to the starting column and empties that cell; neither moves past
// the table's last column or row, and a CR on its own is dropped. Returns
// the cell where the text ended.
TableCell PasteIntoTable(PlateauSheet& sheet, TableCell at, QStringView text);

// Ctrl+C: the block between two corners as text, the cells of a row
// separated by TAB and every row ended by CR LF.
QString TableBlockText(const PlateauSheet& sheet, TableCell corner, TableCell other);

// Delete: every cell of the block emptied.
void EmptyTableBlock(PlateauSheet& sheet, TableCell corner, TableCell other);

}  // namespace kaven
