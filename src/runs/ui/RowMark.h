#pragma once

#include <QStyledItemDelegate>

namespace kaven {

// Draws the cells of a grid and frames one row of it, the row being
// measured, with a dark line drawn over whatever colours its cells have: the
// kind colours stay as they are, and so do the texts (bold ones would no
// longer fit the narrow columns).
class RowMark : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The marked row of the view's items (the grid's row less its fixed
    // row); -1 for none.
    void SetRow(int row) { row_ = row; }
    int Row() const { return row_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int row_ = -1;
};

}  // namespace kaven
