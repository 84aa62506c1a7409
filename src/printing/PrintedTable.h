#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kaven {

class RunTable;

// Where the run tables go on paper. Every length is in twips, measured from
// the top-left corner of the page's printable area.
namespace printed {
inline constexpr int kRowHeight = 200;       // every row, the header row too
inline constexpr int kUpperBlockTop = 500;   // below the caption and the track title
inline constexpr int kLowerBlockGap = 1200;  // below twenty rows of the upper block
inline constexpr int kLastUpperColumn = 14;
inline constexpr int kFirstLowerColumn = 15;
inline constexpr QPoint kTextOffset{50, 15};  // a cell's text from its top-left corner
inline constexpr QPoint kCaptionAt{100, 100};
inline constexpr int kTrackTitleTop = 100;
inline constexpr int kTrackTitleFromRight = 1500;  // left edge of "Trasa č.n", from the right edge
inline constexpr int kCellFontPoints = 7;
inline constexpr int kPageFontPoints = 8;  // caption and track title
}  // namespace printed

// A column's width on paper: its width in the track window times 7/10, to
// the nearest twip.
int PrintedColumnWidth(int screenWidth);

// One cell as it is printed: its outline and the text written into it (empty
// when nothing is written, as in a column of width 0).
struct PrintedCell {
    int row = 0;
    int column = 0;
    QRect frame;
    QString text;
};

// The cells of a table in the order they are printed. The upper block holds
// columns 0..14 of every row, the first three headers shortened to "č.",
// "Kód" and "č.v."; the lower block repeats column 0 and continues with
// columns 15 up to the last, column 15 right after column 0.
QList<PrintedCell> LayOutPrintedTable(const RunTable& table);

}  // namespace kaven
