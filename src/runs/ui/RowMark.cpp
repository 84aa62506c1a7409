/*
 * Paints a cell as the standard delegate does and then, in the marked row, fills bars along its
 * edges, so that neighbouring cells together show one frame. Top and bottom bars come from each
 * cell of the row, the side bars from its first and last column.
 */
#include "runs/ui/RowMark.h"

#include <QPainter>

namespace kaven {

namespace {

constexpr int kLine = 3;
const QColor kMarkColor(0, 0, 128);

}  // namespace

void RowMark::paint(QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.row() != row_) {
        return;
    }
    painter->save();
    const QRect cell = option.rect;
    painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), kLine), kMarkColor);
    // QRect::bottom() is top + height - 1, hence the + 1: with bottom 19 the bar covers 17 to 19.
    painter->fillRect(QRect(cell.left(), cell.bottom() - kLine + 1, cell.width(), kLine),
                      kMarkColor);
    if (index.column() == 0) {
        painter->fillRect(QRect(cell.left(), cell.top(), kLine, cell.height()), kMarkColor);
    }
    if (index.model() != nullptr && index.column() == index.model()->columnCount() - 1) {
        painter->fillRect(QRect(cell.right() - kLine + 1, cell.top(), kLine, cell.height()),
                          kMarkColor);
    }
    painter->restore();
}

}  // namespace kaven
