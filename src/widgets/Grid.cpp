/*
 * Presents one table, headers included, on top of a view that knows only data cells, and converts
 * between the two numberings by the fixed row and column counts. Moves made from code, header
 * clicks and block extension run through MoveTo, which stores the current cell and far corner,
 * pushes them into the view and then emits EnterCell. Moves the view makes itself come back
 * through ReadSelection. The flag m_showing is up while the grid changes the model or the
 * selection, so that the view's signals are not mistaken for user input.
 */
#include "widgets/Grid.h"

#include "widgets/GridModel.h"
#include "widgets/GridView.h"
#include "widgets/Twips.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kaven {

namespace {

// The header's own extent as the table view lays it out (a header that is
// not shown yet has no geometry to ask).
int HeaderExtent(const QHeaderView* header) {
    if (header->isHidden()) {
        return 0;
    }
    if (header->orientation() == Qt::Vertical) {
        // Once SetHeaderExtent has fixed the width, minimum and maximum are equal and the clamp
        // returns just that width, whatever the size hint says. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp requires.
        return std::clamp(header->sizeHint().width(), header->minimumWidth(),
                          std::max(header->minimumWidth(), header->maximumWidth()));
    }
    return std::clamp(header->sizeHint().height(), header->minimumHeight(),
                      std::max(header->minimumHeight(), header->maximumHeight()));
}

// Zero hides the header and leaves its last fixed extent alone; HeaderExtent then reports 0
// because it tests for hidden first.
void SetHeaderExtent(QHeaderView* header, int pixels) {
    header->setHidden(pixels == 0);
    if (pixels > 0) {
        if (header->orientation() == Qt::Vertical) {
            header->setFixedWidth(pixels);
        } else {
            header->setFixedHeight(pixels);
        }
    }
}

}  // namespace

Grid::Grid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setModel(m_model);
    for (QHeaderView* header : {m_view->horizontalHeader(), m_view->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        // Mouse events of a scroll area arrive at its viewport, so the filter has to sit there and
        // not on the header itself.
        header->viewport()->installEventFilter(this);
    }

    // The view draws its corner as a blank button; here it shows the text of
    // the cell where the fixed row and column meet, like any other header.
    m_corner = m_view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner != nullptr) {
        m_corner->installEventFilter(this);
        connect(m_model, &GridModel::CornerChanged, m_corner, qOverload<>(&QWidget::update));
    }

    connect(m_view, &GridView::KeyDown, this, &Grid::KeyDown);
    connect(m_view, &GridView::KeyPress, this, &Grid::KeyPress);
    connect(m_view, &GridView::Clicked, this, &Grid::Clicked);
    connect(m_view, &GridView::DoubleClicked, this, &Grid::DoubleClicked);
    // The current cell stays put as the anchor and just the far corner moves, so extending a block
    // emits no EnterCell.
    connect(m_view, &GridView::ExtendSelection, this, [this](const QModelIndex& farCorner) {
        MoveTo(m_row, m_col, m_model->GridRow(farCorner), m_model->GridCol(farCorner),
               Reveal::FarCorner);
    });
    connect(m_view, &GridView::InputHandled, this, &Grid::ReadSelection);
    // One click or key can change both the current item and the selection. While the view is
    // handling input the change is merely noted, and InputHandled triggers a single ReadSelection
    // afterwards; changes outside input handling are read at once.
    const auto viewChanged = [this] {
        if (m_showing) {
            return;
        }
        m_viewMoved = true;
        if (!m_view->HandlingInput()) {
            ReadSelection();
        }
    };
    // These connections have to follow setModel, which gives the view a new selection model.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, viewChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, viewChanged);

    // A new grid is one header row and column around a single data cell.
    m_model->SetFixedRows(1);
    m_model->SetFixedCols(1);
    SetRows(2);
    SetCols(2);
    SetCurrentCell(1, 1);
}

// The view and its model go down with the child widgets, and must not report
// to this grid on the way.
Grid::~Grid() {
    disconnect(m_view, nullptr, this, nullptr);
    disconnect(m_view->selectionModel(), nullptr, this, nullptr);
}

int Grid::Rows() const {
    return m_model->Rows();
}
int Grid::Cols() const {
    return m_model->Cols();
}
int Grid::FixedRows() const {
    return m_model->FixedRows();
}
int Grid::FixedCols() const {
    return m_model->FixedCols();
}

void Grid::SetRows(int rows) {
    {
        // Removing rows can make the view pick another current item, which must not be read as a
        // user's move. The block ends before AfterReshape, so EnterCell handlers run with the
        // guard down. Shrinking from 10 rows to 4 with the current cell in row 8 clamps it to row
        // 3 and emits EnterCell.
        QScopedValueRollback showing(m_showing, true);
        m_model->SetRows(rows);
    }
    AfterReshape();
}

void Grid::SetCols(int cols) {
    {
        QScopedValueRollback showing(m_showing, true);
        m_model->SetCols(cols);
    }
    AfterReshape();
}

void Grid::SetFixedRows(int fixed) {
    // The model is rebuilt, and the view forgets its section sizes with it.
    std::vector<int> heights(static_cast<std::size_t>(Rows()));
    for (int r = 0; r < Rows(); ++r) {
        heights[static_cast<std::size_t>(r)] = RowHeightPixels(r);
    }
    // Row 0 changes between header and data when the count changes, so its height is not carried
    // over. Going from 0 to 1 or from 1 to 0 gives 1 here, and restoring starts at row 1. A saved
    // height of 0 hides its row again.
    const int keepFrom = std::max(FixedRows(), fixed);
    {
        QScopedValueRollback showing(m_showing, true);
        m_model->SetFixedRows(fixed);
    }
    m_view->horizontalHeader()->setVisible(FixedRows() > 0);
    for (int r = keepFrom; r < Rows(); ++r) {
        SetRowHeightPixels(r, heights[static_cast<std::size_t>(r)]);
    }
    AfterReshape();
}

void Grid::SetFixedCols(int fixed) {
    // The widths are read before the model resets, under table column numbers, which stay the same
    // while the view's section numbers shift by one.
    std::vector<int> widths(static_cast<std::size_t>(Cols()));
    for (int c = 0; c < Cols(); ++c) {
        widths[static_cast<std::size_t>(c)] = ColWidthPixels(c);
    }
    const int keepFrom = std::max(FixedCols(), fixed);
    {
        QScopedValueRollback showing(m_showing, true);
        m_model->SetFixedCols(fixed);
    }
    m_view->verticalHeader()->setVisible(FixedCols() > 0);
    for (int c = keepFrom; c < Cols(); ++c) {
        SetColWidthPixels(c, widths[static_cast<std::size_t>(c)]);
    }
    AfterReshape();
}

// The current cell may have left the table, or have another item behind it.
void Grid::AfterReshape() {
    MoveTo(m_row, m_col, m_rowSel, m_colSel, Reveal::Nothing);
}

void Grid::SetRow(int row) {
    MoveTo(row, m_col, row, m_col, Reveal::CurrentCell);
}
void Grid::SetCol(int col) {
    MoveTo(m_row, col, m_row, col, Reveal::CurrentCell);
}

void Grid::SetCurrentCell(int row, int col) {
    MoveTo(row, col, row, col, Reveal::CurrentCell);
}

void Grid::SetRowSel(int row) {
    MoveTo(m_row, m_col, row, m_colSel, Reveal::Nothing);
}
void Grid::SetColSel(int col) {
    MoveTo(m_row, m_col, m_rowSel, col, Reveal::Nothing);
}

// Targets outside the table are clamped, and whether the cell was entered is judged after that:
// SetRow(99) in a five-row table already at row 4 emits nothing. EnterCell comes last, when the
// members, the view's selection and the scroll position are settled, so a handler can read the new
// state or move the cell again.
void Grid::MoveTo(int row, int col, int rowSel, int colSel, Reveal reveal) {
    // An empty table gives 0 rather than -1, which would be an upper bound below the lower one for
    // std::clamp; the current cell then rests at 0.
    const int lastRow = std::max(Rows() - 1, 0);
    const int lastCol = std::max(Cols() - 1, 0);
    row = std::clamp(row, 0, lastRow);
    col = std::clamp(col, 0, lastCol);
    const bool entered = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    m_rowSel = std::clamp(rowSel, 0, lastRow);
    m_colSel = std::clamp(colSel, 0, lastCol);
    ShowSelection();
    const QModelIndex shown = reveal == Reveal::CurrentCell ? m_model->IndexOf(m_row, m_col)
                              : reveal == Reveal::FarCorner ? m_model->IndexOf(m_rowSel, m_colSel)
                                                            : QModelIndex();
    // A header cell has no index in the view, so nothing is scrolled for it.
    if (shown.isValid()) {
        m_view->scrollTo(shown);
    }
    if (entered) {
        Q_EMIT EnterCell();
    }
}

void Grid::ShowSelection() {
    QScopedValueRollback showing(m_showing, true);
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = m_model->IndexOf(m_row, m_col);
    if (!current.isValid()) {
        selection->clearSelection();  // the current cell is a header
        return;
    }
    // The view's current item is the far corner, so that Shift+arrows go on
    // from there.
    const QModelIndex far =
        m_model->IndexOf(std::max(m_rowSel, FixedRows()), std::max(m_colSel, FixedCols()));
    // A far corner on a header is pulled to the first data row or column: with one fixed row,
    // selected row 0 becomes row 1. NoUpdate moves the current item without touching the
    // selection, which the next call replaces as a whole. QItemSelection puts the two corners in
    // order itself, so the far one may lie above or left of the current cell.
    selection->setCurrentIndex(far, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(current, far), QItemSelectionModel::ClearAndSelect);
}

// The view moved its current item by itself, with a plain click or cursor key
// (the grid grows blocks itself): that item is the new current cell, alone in
// the selection. Keys the view ignores change nothing here.
void Grid::ReadSelection() {
    if (m_showing || !m_viewMoved) {
        return;
    }
    // Lowered before the signal below goes out, so that a change the view makes during an
    // EnterCell handler is noted afresh.
    m_viewMoved = false;
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const int row = m_model->GridRow(current);
    const int col = m_model->GridCol(current);
    const bool entered = row != m_row || col != m_col;
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    // Reduces whatever block the view had selected to this one cell.
    ShowSelection();
    if (entered) {
        Q_EMIT EnterCell();
    }
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_corner && event->type() == QEvent::Paint) {
        // Returning true afterwards keeps the button from painting itself over the text. Its other
        // events pass through.
        PaintCorner();
        return true;
    }
    if (watched == m_view->horizontalHeader()->viewport()) {
        return HeaderMouse(Qt::Horizontal, event);
    }
    if (watched == m_view->verticalHeader()->viewport()) {
        return HeaderMouse(Qt::Vertical, event);
    }
    return QWidget::eventFilter(watched, event);
}

// A press on a column header selects the whole column, on a row label the
// whole row; dragging over the headers widens the block. The view's own header
// selection is bypassed: it would leave the current cell where the view's top
// edge happens to be.
bool Grid::HeaderMouse(Qt::Orientation orientation, QEvent* event) {
    const QEvent::Type type = event->type();
    // Everything but these mouse events goes on to the header, which still paints and lays itself
    // out.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Clicked comes with the release, so a left double-click on a header gives Clicked,
    // DoubleClicked and Clicked again.
    if (type == QEvent::MouseButtonRelease) {
        if (mouse->button() == Qt::LeftButton) {
            Q_EMIT Clicked();
        }
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        Q_EMIT DoubleClicked();
        return true;
    }
    // Moves without the left button held are left to the header for its hover effects, while a
    // press of another button is swallowed and selects nothing.
    if (!(mouse->buttons() & Qt::LeftButton)) {
        return type == QEvent::MouseButtonPress;
    }
    const QHeaderView* header =
        orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
    const QPoint at = mouse->position().toPoint();
    const int section = header->logicalIndexAt(orientation == Qt::Horizontal ? at.x() : at.y());
    // The pointer is past the last section. The event is still consumed, so a drag beyond the
    // headers keeps the block as it was.
    if (section < 0) {
        return true;
    }
    const bool press = type == QEvent::MouseButtonPress;
    if (press) {
        m_view->setFocus(Qt::MouseFocusReason);
    }
    // A press sets both corners, a drag just the far one. With one fixed column, pressing section
    // 2 makes column 3 current, and dragging on to section 4 selects columns 3 to 5. Nothing is
    // scrolled, because the far corner is at the table's end and the view would jump there.
    if (orientation == Qt::Horizontal) {
        const int col = section + FixedCols();
        MoveTo(FixedRows(), press ? col : m_col, Rows() - 1, col, Reveal::Nothing);
    } else {
        const int row = section + FixedRows();
        MoveTo(press ? row : m_row, FixedCols(), row, Cols() - 1, Reveal::Nothing);
    }
    return true;
}

QString Grid::Text() const {
    return TextMatrix(m_row, m_col);
}
void Grid::SetText(const QString& text) {
    SetTextMatrix(m_row, m_col, text);
}

// Outside the table this gives the text of a default cell, and SetTextMatrix does nothing there.
QString Grid::TextMatrix(int row, int col) const {
    return m_model->CellAt(row, col).text;
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    m_model->SetText(row, col, text);
}

QColor Grid::CellBackColor() const {
    return CellBackColor(m_row, m_col);
}
void Grid::SetCellBackColor(const QColor& color) {
    SetCellBackColor(m_row, m_col, color);
}
QColor Grid::CellForeColor() const {
    return CellForeColor(m_row, m_col);
}
void Grid::SetCellForeColor(const QColor& color) {
    SetCellForeColor(m_row, m_col, color);
}

QColor Grid::CellBackColor(int row, int col) const {
    return m_model->CellAt(row, col).back;
}

void Grid::SetCellBackColor(int row, int col, const QColor& color) {
    m_model->SetBackColor(row, col, color);
}

QColor Grid::CellForeColor(int row, int col) const {
    return m_model->CellAt(row, col).fore;
}

void Grid::SetCellForeColor(int row, int col, const QColor& color) {
    m_model->SetForeColor(row, col, color);
}

int Grid::ColWidthPixels(int col) const {
    if (col < 0 || col >= Cols()) {
        return 0;
    }
    if (col < FixedCols()) {
        return HeaderExtent(m_view->verticalHeader());
    }
    // The view counts data columns alone, so with one fixed column, table column 3 is its section
    // 2.
    return m_view->columnWidth(col - FixedCols());  // 0 when hidden
}

int Grid::RowHeightPixels(int row) const {
    if (row < 0 || row >= Rows()) {
        return 0;
    }
    if (row < FixedRows()) {
        return HeaderExtent(m_view->horizontalHeader());
    }
    return m_view->rowHeight(row - FixedRows());
}

void Grid::SetColWidthPixels(int col, int pixels) {
    if (col < 0 || col >= Cols()) {
        return;
    }
    pixels = std::max(pixels, 0);
    if (col < FixedCols()) {
        SetHeaderExtent(m_view->verticalHeader(), pixels);
        return;
    }
    const int section = col - FixedCols();
    // Any positive width shows a hidden column again, so hiding and showing need no call of their
    // own.
    m_view->setColumnHidden(section, pixels == 0);
    if (pixels > 0) {
        m_view->setColumnWidth(section, pixels);
    }
}

void Grid::SetRowHeightPixels(int row, int pixels) {
    if (row < 0 || row >= Rows()) {
        return;
    }
    pixels = std::max(pixels, 0);
    if (row < FixedRows()) {
        SetHeaderExtent(m_view->horizontalHeader(), pixels);
        return;
    }
    const int section = row - FixedRows();
    m_view->setRowHidden(section, pixels == 0);
    if (pixels > 0) {
        m_view->setRowHeight(section, pixels);
    }
}

int Grid::ColWidth(int col) const {
    return PixelsToTwips(ColWidthPixels(col), logicalDpiX());
}

// Widths are kept in whole pixels, so what ColWidth reads back can differ from what was set. At 96
// dpi a pixel is 15 twips, and 1000 twips fall between 66 and 67 pixels.
void Grid::SetColWidth(int col, int twips) {
    SetColWidthPixels(col, TwipsToPixels(twips, logicalDpiX()));
}

int Grid::RowHeight(int row) const {
    return PixelsToTwips(RowHeightPixels(row), logicalDpiY());
}

void Grid::SetRowHeight(int row, int twips) {
    SetRowHeightPixels(row, TwipsToPixels(twips, logicalDpiY()));
}

// A data cell ends before the grid line drawn along its right and bottom edge,
// as the view itself measures it.
int Grid::GridLine() const {
    return m_view->showGrid() ? 1 : 0;
}

// Header and data cells sit in different child widgets, so each start is mapped into this widget's
// coordinates. A data column's position follows the scrolling and may be negative or hidden behind
// the row labels. With the grid shown, a column of 80 pixels yields a length of 79, and a hidden
// one stays at 0.
Grid::Span Grid::ColSpan(int col) const {
    if (col < FixedCols()) {
        const QHeaderView* header = m_view->verticalHeader();
        return {header->mapTo(this, QPoint(0, 0)).x(), ColWidthPixels(col)};
    }
    const int section = col - FixedCols();
    const QPoint at(m_view->columnViewportPosition(section), 0);
    return {m_view->viewport()->mapTo(this, at).x(),
            std::max(m_view->columnWidth(section) - GridLine(), 0)};
}

Grid::Span Grid::RowSpan(int row) const {
    if (row < FixedRows()) {
        const QHeaderView* header = m_view->horizontalHeader();
        return {header->mapTo(this, QPoint(0, 0)).y(), RowHeightPixels(row)};
    }
    const int section = row - FixedRows();
    const QPoint at(0, m_view->rowViewportPosition(section));
    return {m_view->viewport()->mapTo(this, at).y(),
            std::max(m_view->rowHeight(section) - GridLine(), 0)};
}

QRect Grid::CellRect(int row, int col) const {
    // A cell outside the table has an empty rectangle, so CellLeft, CellTop, CellWidth and
    // CellHeight then give 0. A cell scrolled out of sight still has its full one.
    if (!m_model->Contains(row, col)) {
        return {};
    }
    const Span x = ColSpan(col);
    const Span y = RowSpan(row);
    return {x.start, y.start, x.length, y.length};
}

QRect Grid::CellRect() const {
    return CellRect(m_row, m_col);
}

int Grid::CellLeft() const {
    return PixelsToTwips(CellRect().x(), logicalDpiX());
}
int Grid::CellTop() const {
    return PixelsToTwips(CellRect().y(), logicalDpiY());
}
int Grid::CellWidth() const {
    return PixelsToTwips(CellRect().width(), logicalDpiX());
}
int Grid::CellHeight() const {
    return PixelsToTwips(CellRect().height(), logicalDpiY());
}

// Must run inside the corner's own paint event, the one time Qt lets a painter open on a widget;
// eventFilter calls it from there.
void Grid::PaintCorner() {
    QPainter painter(m_corner);
    const QHeaderView* header = m_view->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = m_corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = m_model->CornerData(Qt::DisplayRole).toString();
    option.textAlignment = Qt::AlignCenter;
    const QVariant back = m_model->CornerData(Qt::BackgroundRole);
    // A corner without a colour of its own yields an empty variant and keeps the header's palette.
    // Both roles are set because styles differ in which one they fill a header with.
    if (back.canConvert<QBrush>() && back.value<QBrush>().style() != Qt::NoBrush) {
        option.palette.setBrush(QPalette::Button, back.value<QBrush>());
        option.palette.setBrush(QPalette::Window, back.value<QBrush>());
    }
    painter.setFont(header->font());
    header->style()->drawControl(QStyle::CE_Header, &option, &painter, header);
}

void Grid::SetOwnChords(QList<QKeyCombination> chords) { m_view->SetOwnChords(std::move(chords)); }

QTableView* Grid::View() const {
    return m_view;
}

}  // namespace kaven
