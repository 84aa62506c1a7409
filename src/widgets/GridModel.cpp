/*
 * Holds the whole table in one row-major vector, fixed cells included, and shows the view the part
 * beyond the fixed row and column as items. Grid coordinates become item coordinates by
 * subtracting the fixed counts, and item or header lookups add them back. Writes go through a
 * bounds-checked lookup and then report the change with the signal that fits the cell's place.
 * Size changes swap the vector between the model's begin and end calls, so the view's bookkeeping
 * stays in step with the counts.
 */
#include "widgets/GridModel.h"

#include <QBrush>

#include <algorithm>

namespace kaven {

namespace {

// An invalid colour becomes an empty variant rather than a brush, so the view falls back on its
// own colour.
QVariant BrushOf(const QColor& color) {
    return color.isValid() ? QVariant(QBrush(color)) : QVariant();
}

QVariant RoleOf(const GridModel::Cell& cell, int role) {
    switch (role) {
        case Qt::DisplayRole:
            return cell.text;
        case Qt::BackgroundRole:
            return BrushOf(cell.back);
        case Qt::ForegroundRole:
            return BrushOf(cell.fore);
        default:
            return {};
    }
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool GridModel::Contains(int row, int col) const {
    return row >= 0 && row < m_rows && col >= 0 && col < m_cols;
}

std::size_t GridModel::Offset(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
           static_cast<std::size_t>(col);
}

// The pointer lasts only until the next Reshape, which replaces the vector.
GridModel::Cell* GridModel::Find(int row, int col) {
    return Contains(row, col) ? &m_cells[Offset(row, col)] : nullptr;
}

GridModel::Cell GridModel::CellAt(int row, int col) const {
    return Contains(row, col) ? m_cells[Offset(row, col)] : Cell{};
}

void GridModel::Reshape(int rows, int cols) {
    // The factors are widened before multiplying, so the product is not computed in int.
    std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    const int keepRows = std::min(rows, m_rows);
    const int keepCols = std::min(cols, m_cols);
    for (int r = 0; r < keepRows; ++r) {
        for (int c = 0; c < keepCols; ++c) {
            // The target index uses the new width while Offset still uses the old one, so m_cols
            // may change only after the loop. Going from 3 to 5 columns, cell (1, 0) moves from
            // index 3 to 5.
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(c)] = std::move(m_cells[Offset(r, c)]);
        }
    }
    m_cells = std::move(cells);
    m_rows = rows;
    m_cols = cols;
}

void GridModel::SetRows(int rows) {
    rows = std::max(rows, 0);
    if (rows == m_rows) {
        return;
    }
    // Counts here are item rows, without the fixed one. With one fixed row, going from 3 to 6 rows
    // gives before = 2 and after = 5, so items 2 to 4 are inserted.
    const int before = rowCount();
    const int after = std::max(rows - m_fixedRows, 0);
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        Reshape(rows, m_cols);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        Reshape(rows, m_cols);
        endRemoveRows();
    } else {
        Reshape(rows, m_cols);  // only the fixed row appeared or went away
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0));
    }
}

void GridModel::SetCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == m_cols) {
        return;
    }
    const int before = columnCount();
    const int after = std::max(cols - m_fixedCols, 0);
    if (after > before) {
        beginInsertColumns({}, before, after - 1);
        Reshape(m_rows, cols);
        endInsertColumns();
    } else if (after < before) {
        beginRemoveColumns({}, after, before - 1);
        Reshape(m_rows, cols);
        endRemoveColumns();
    } else {
        Reshape(m_rows, cols);
        Q_EMIT headerDataChanged(Qt::Vertical, 0, std::max(rowCount() - 1, 0));
    }
}

void GridModel::SetFixedRows(int fixed) {
    fixed = std::clamp(fixed, 0, 1);
    if (fixed != m_fixedRows) {
        // The cells stay where they are, but the item coordinates of the remaining cells shift by
        // one, so the view has to start afresh.
        beginResetModel();
        m_fixedRows = fixed;
        endResetModel();
    }
}

void GridModel::SetFixedCols(int fixed) {
    fixed = std::clamp(fixed, 0, 1);
    if (fixed != m_fixedCols) {
        beginResetModel();
        m_fixedCols = fixed;
        endResetModel();
    }
}

// With both fixed, (0, 0) is the corner, (0, 3) is horizontal section 2, (3, 0) is vertical
// section 2 and (3, 3) is item (2, 2). Only the item signal carries the roles.
void GridModel::CellChanged(int row, int col, const QList<int>& roles) {
    if (row < m_fixedRows && col < m_fixedCols) {
        Q_EMIT CornerChanged();
    } else if (row < m_fixedRows && col >= m_fixedCols) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    } else if (col < m_fixedCols && row >= m_fixedRows) {
        Q_EMIT headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    } else if (row >= m_fixedRows && col >= m_fixedCols) {
        const QModelIndex index = IndexOf(row, col);
        Q_EMIT dataChanged(index, index, roles);
    }
}

void GridModel::SetText(int row, int col, const QString& text) {
    // Writing the same text again emits nothing, which spares the view a repaint.
    if (Cell* cell = Find(row, col); cell && cell->text != text) {
        cell->text = text;
        CellChanged(row, col, {Qt::DisplayRole});
    }
}

void GridModel::SetBackColor(int row, int col, const QColor& color) {
    if (Cell* cell = Find(row, col); cell && cell->back != color) {
        cell->back = color;
        CellChanged(row, col, {Qt::BackgroundRole});
    }
}

void GridModel::SetForeColor(int row, int col, const QColor& color) {
    if (Cell* cell = Find(row, col); cell && cell->fore != color) {
        cell->fore = color;
        CellChanged(row, col, {Qt::ForegroundRole});
    }
}

QModelIndex GridModel::IndexOf(int row, int col) const {
    if (!Contains(row, col) || row < m_fixedRows || col < m_fixedCols) {
        return {};
    }
    return index(row - m_fixedRows, col - m_fixedCols);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Items of a table have no children, hence 0 for a valid parent. The clamp covers a fixed row
    // set while the table has no rows.
    return parent.isValid() ? 0 : std::max(m_rows - m_fixedRows, 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(m_cols - m_fixedCols, 0);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    return RoleOf(CellAt(GridRow(index), GridCol(index)), role);
}

QVariant GridModel::CornerData(int role) const {
    return m_fixedRows > 0 && m_fixedCols > 0 ? RoleOf(CellAt(0, 0), role) : QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A heading shows whole as its tooltip, also where its column cuts it short.
    if (role == Qt::ToolTipRole) {
        role = Qt::DisplayRole;
    }
    if (orientation == Qt::Horizontal) {
        // Without a fixed row the header stays blank instead of showing Qt's default section
        // numbers.
        return m_fixedRows > 0 ? RoleOf(CellAt(0, section + m_fixedCols), role) : QVariant();
    }
    return m_fixedCols > 0 ? RoleOf(CellAt(section + m_fixedRows, 0), role) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    // Leaving out the editable flag keeps the view from opening an editor of its own.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace kaven
