#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <vector>

namespace kaven {

// The cells of a grid, addressed the way the windows address them: row 0 and
// column 0 may be fixed (column headers and row labels). The view sees only the
// scrolling part as items; a fixed row 0 comes out as the horizontal header and
// a fixed column 0 as the vertical header.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Cell {
        QString text;
        QColor back;  // invalid: the view's own colour
        QColor fore;
    };

    explicit GridModel(QObject* parent = nullptr);

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }

    // Growing keeps every cell; shrinking drops the cells beyond the new edge.
    void SetRows(int rows);
    void SetCols(int cols);
    void SetFixedRows(int fixed);  // 0 or 1
    void SetFixedCols(int fixed);  // 0 or 1

    bool Contains(int row, int col) const;

    // Out-of-range reads give an empty cell; out-of-range writes are ignored.
    Cell CellAt(int row, int col) const;
    void SetText(int row, int col, const QString& text);
    void SetBackColor(int row, int col, const QColor& color);
    void SetForeColor(int row, int col, const QColor& color);

    // Grid coordinates <-> items of the view; a fixed cell has no item.
    QModelIndex IndexOf(int row, int col) const;
    int GridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    int GridCol(const QModelIndex& index) const { return index.column() + m_fixedCols; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The cell where the fixed row and the fixed column meet, which the view
    // shows in its corner; nothing unless both are fixed.
    QVariant CornerData(int role) const;

Q_SIGNALS:
    void CornerChanged();

private:
    Cell* Find(int row, int col);
    std::size_t Offset(int row, int col) const;
    void Reshape(int rows, int cols);
    void CellChanged(int row, int col, const QList<int>& roles);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<Cell> m_cells;  // row-major, m_rows x m_cols
};

}  // namespace kaven
