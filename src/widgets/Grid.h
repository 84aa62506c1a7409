#pragma once

#include <QColor>
#include <QKeyCombination>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QTableView;

namespace kaven {

class GridModel;
class GridView;

// The table control of the windows. Cells are addressed by (row, col) over the
// whole table: with fixed rows/cols set, row 0 holds the column headers and
// column 0 the row labels, shown as the view's headers and never scrolled.
//
// The current cell is one corner of the selected block and (RowSel, ColSel)
// the other; moving the current cell from code collapses the selection onto
// it, as does a plain click, while Shift+click, Shift+arrows or dragging move
// the far corner, and a click on a header selects its whole column or row.
// EnterCell is emitted whenever the current cell changes, from code or by the
// user. KeyDown comes for every key (modifier keys included), KeyPress only
// for a typed printable character; Esc is left to the window holding the grid.
//
// Lengths are in twips (1440 to the inch); a column or row of size 0 is hidden
// and keeps its cells. The grid never edits a cell itself: the windows lay
// their own editors over CellRect().
class Grid : public QWidget {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    int Rows() const;
    int Cols() const;
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const;
    int FixedCols() const;
    void SetFixedRows(int fixed);  // 0 or 1
    void SetFixedCols(int fixed);  // 0 or 1

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);  // one EnterCell for both moves
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    void SetRowSel(int row);
    void SetColSel(int col);

    QString Text() const;
    void SetText(const QString& text);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    QColor CellBackColor() const;  // invalid: the default colour
    void SetCellBackColor(const QColor& color);
    QColor CellForeColor() const;
    void SetCellForeColor(const QColor& color);
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& color);

    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;  // twips
    void SetRowHeight(int row, int twips);

    // The current cell inside this widget: twips for layouts written in them,
    // pixels for laying an editor over it.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    QRect CellRect() const;
    QRect CellRect(int row, int col) const;

    // Chords (Ctrl+X, Ctrl+Tab, ...) that this grid's owner handles as keys,
    // ahead of any menu entry or frame that has the same shortcut.
    void SetOwnChords(QList<QKeyCombination> chords);

    // The table view inside, for looking at what is shown (tests, printing);
    // its model, selection and edit settings belong to the grid.
    QTableView* View() const;

Q_SIGNALS:
    void Clicked();
    void DoubleClicked();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(QChar character);
    void EnterCell();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintCorner();
    struct Span {
        int start = 0;
        int length = 0;
    };

    enum class Reveal { CurrentCell, FarCorner, Nothing };  // what to scroll into view

    int GridLine() const;
    Span ColSpan(int col) const;
    Span RowSpan(int row) const;
    int ColWidthPixels(int col) const;
    int RowHeightPixels(int row) const;
    void SetColWidthPixels(int col, int pixels);
    void SetRowHeightPixels(int row, int pixels);

    void MoveTo(int row, int col, int rowSel, int colSel, Reveal reveal);
    void ShowSelection();
    void ReadSelection();
    void AfterReshape();
    bool HeaderMouse(Qt::Orientation orientation, QEvent* event);

    GridModel* m_model;
    GridView* m_view;
    QAbstractButton* m_corner = nullptr;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    bool m_showing = false;    // the grid itself is changing the view's selection
    bool m_viewMoved = false;  // the view changed its current item or selection
};

}  // namespace kaven
