#pragma once

#include <QPointF>
#include <QString>

class QPainter;

namespace kaven {

class RunTable;

// Draws a run table on the page: each cell's outline in RGB(8, 0, 0) and its
// text in the table font, both blocks as LayOutPrintedTable places them. The
// painter's coordinates are twips of the printable area, and its font family
// is kept.
void PrintGrid(const RunTable& table, QPainter& painter);

// The painter's font at `points` in a painter whose unit is the twip.
void SetFontPoints(QPainter& painter, int points);

// Writes `text` with its top-left corner at `topLeft`, as text is placed on
// the page; nothing is clipped.
void DrawTextAt(QPainter& painter, QPointF topLeft, const QString& text);

}  // namespace kaven
