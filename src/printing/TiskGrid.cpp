#include "printing/TiskGrid.h"

#include "app/RunTable.h"
#include "printing/PrintedTable.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kaven {

namespace {

constexpr int kTwipsPerPoint = 20;
// A hairline that a printer still draws: about 0.09 mm.
constexpr double kOutlineTwips = 5.0;
const QColor kOutlineColor(8, 0, 0);
// Room kept free between a cell's text and its right edge.
constexpr double kRightPadTwips = 20.0;

// A text wider than its cell is narrowed to the cell's width, so that it
// never runs into the next cell and reads as part of it.
void DrawTextInCell(QPainter& painter, const PrintedCell& cell) {
    const QPointF at(cell.frame.topLeft() + printed::kTextOffset);
    const double room = cell.frame.width() - printed::kTextOffset.x() - kRightPadTwips;
    const double advance =
        QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(cell.text);
    if (advance <= room || room <= 0) {
        DrawTextAt(painter, at, cell.text);
        return;
    }
    painter.save();
    painter.translate(at);
    painter.scale(room / advance, 1.0);
    DrawTextAt(painter, QPointF(0, 0), cell.text);
    painter.restore();
}

}  // namespace

void SetFontPoints(QPainter& painter, int points) {
    QFont font = painter.font();
    font.setPixelSize(points * kTwipsPerPoint);
    painter.setFont(font);
}

void DrawTextAt(QPainter& painter, QPointF topLeft, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(topLeft + QPointF(0, metrics.ascent()), text);
}

void PrintGrid(const RunTable& table, QPainter& painter) {
    painter.save();
    SetFontPoints(painter, printed::kCellFontPoints);
    const QPen outline(kOutlineColor, kOutlineTwips);
    const QPen text(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const PrintedCell& cell : LayOutPrintedTable(table)) {
        painter.setPen(outline);
        // A hidden column still gets its outline, which is then one line.
        painter.drawRect(QRectF(cell.frame));
        if (!cell.text.isEmpty()) {
            painter.setPen(text);
            DrawTextInCell(painter, cell);
        }
    }
    painter.restore();
}

}  // namespace kaven
