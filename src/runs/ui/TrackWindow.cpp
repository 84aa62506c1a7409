/*
 * Shows the run table of one track in a grid and edits it through hidden editors that are laid
 * over the current cell. Edits go to the RunTable, whose change listener copies them into the
 * grid, so the grid follows the model and is not read back for cell texts. OpenEditor notes the
 * cell in editRow_ and editColumn_, and the commit methods write there even if the grid's current
 * cell has moved since. Mouse and key input is dropped while Locked() holds. A progress
 * subscription, held until the destructor, moves the row mark.
 */
#include "runs/ui/TrackWindow.h"

#include "app/Clock.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "runs/RunTableEditing.h"
#include "runs/ui/RowMark.h"
#include "runs/ui/DateTimeEditor.h"
#include "runs/ui/VSTUP_p.h"
#include "widgets/Grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QColor ToColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

TrackWindow::TrackWindow(Program& program, int track, QWidget* parent)
    : QWidget(parent), program_(program), track_(track) {
    setObjectName(track == 1 ? u"TrackTable1"_s : u"TrackTable2"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new Grid(this);
    grid_->setObjectName(u"Grid1"_s);
    // The two chords OnKeyDown handles for itself: copying the selection and copying to the other
    // track.
    grid_->SetOwnChords({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Tab});
    layout->addWidget(grid_);

    // The editors are children of the grid because PlaceEditor takes their geometry straight from
    // Grid::CellRect.
    kinds_ = new QComboBox(grid_);
    kinds_->setObjectName(u"Combo1"_s);
    for (const QStringView kind : kKindChoices) {
        kinds_->addItem(kind.toString());
    }
    chambers_ = new QComboBox(grid_);
    chambers_->setObjectName(u"Combo2"_s);
    text_ = new QLineEdit(grid_);
    text_->setObjectName(u"Text1"_s);
    text_->setFrame(false);
    date_ = new DateTimeEditor(grid_);
    for (QWidget* editor : std::initializer_list<QWidget*>{kinds_, chambers_, text_, date_}) {
        editor->hide();
        editor->installEventFilter(this);
    }
    for (int i = 0; i < 5; ++i) {
        date_->Field(i)->installEventFilter(this);
    }
    connect(date_, &DateTimeEditor::Committed, this, &TrackWindow::CommitDateEditor);
    connect(date_, &DateTimeEditor::Cancelled, this, &TrackWindow::CloseEditors);

    // OpenEditor does not test the lock itself, so its callers do: here for the double-click, in
    // OnKeyDown for Enter.
    connect(grid_, &Grid::DoubleClicked, this, [this] {
        if (!Locked()) {
            OpenEditor();
        }
    });
    connect(grid_, &Grid::KeyDown, this, &TrackWindow::OnKeyDown);
    connect(grid_, &Grid::Clicked, this, &TrackWindow::OnClicked);
    grid_->View()->installEventFilter(this);
    // A view does not own its delegate; the parent given here is what deletes the mark.
    mark_ = new RowMark(grid_->View());
    grid_->View()->setItemDelegate(mark_);
    progressSubscription_ = program_.Progress.Subscribe([this] { FollowProgress(); });
    grid_->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->View(), &QWidget::customContextMenuRequested, this,
            &TrackWindow::ShowContextMenu);
    // The clicks reach the cells' area, not the view around it.
    grid_->View()->viewport()->installEventFilter(this);

    // Changes of the model reach the grid here: a new shape redraws the whole grid, a changed cell
    // just that cell, and a moved current cell moves the grid's own.
    Model().SetChangeListener([this](TableChange change, int row, int column) {
        if (change == TableChange::Shape) {
            Refresh();
        } else if (change == TableChange::Cell) {
            ShowCell(row, column);
        } else if (change == TableChange::Current) {
            grid_->SetCurrentCell(Model().CurrentRow(), Model().CurrentColumn());
        }
    });
    // The way back: moving in the grid sets the model's current cell. Row 0 and column 0 are
    // headings and are not passed on.
    connect(grid_, &Grid::EnterCell, this, [this] {
        if (grid_->Row() >= 1 && grid_->Col() >= 1) {
            Model().SetCurrentCell(grid_->Row(), grid_->Col());
        }
    });
    Refresh();
    RefreshChambers();
}

TrackWindow::~TrackWindow() { program_.Progress.Unsubscribe(progressSubscription_); }

// The view's items start below the fixed row, so item 0 is grid row 1. An unset mark of -1 thus
// gives 0, no row.
int TrackWindow::MarkedRow() const { return mark_->Row() + 1; }

// Moves the frame to the row the progress reports for this track. A repeated report of the same
// row ends at once, so the operator can scroll away from it without being pulled back.
void TrackWindow::FollowProgress() {
    const int row = program_.Progress.Look().rows[track_];
    if (row == MarkedRow()) {
        return;
    }
    mark_->SetRow(row - 1);
    QTableView* view = grid_->View();
    // SetRow only stores the number; the repaint removes the old frame and draws the new one.
    view->viewport()->update();
    // Row 0 has just cleared the mark, and a row past the grid has nothing to scroll to.
    if (row < 1 || row >= grid_->Rows()) {
        return;
    }
    // Into view, with the columns left as the operator scrolled them.
    const int item = row - 1;
    const int top = view->rowViewportPosition(item);
    // The position counts from the top of the visible area and is negative above it. In an area
    // 300 high, a row at 290 that is 20 high ends at 310, is partly hidden and gets centred.
    if (top < 0 || top + view->rowHeight(item) > view->viewport()->height()) {
        // scrollTo brings column 0 into view as well, so the horizontal position is saved before
        // and put back after.
        const int across = view->horizontalScrollBar()->value();
        view->scrollTo(view->model()->index(item, 0), QAbstractItemView::PositionAtCenter);
        view->horizontalScrollBar()->setValue(across);
    }
}

RunTable& TrackWindow::Model() const { return program_.Tables[track_]; }

// RunInProgress serves as a flag here: -1 means a run is going on, any other value leaves the
// table open for editing.
bool TrackWindow::Locked() const { return program_.RunInProgress == -1; }

void TrackWindow::Activate() { program_.ActiveTrack = track_; }

// Sizes the grid first and fills it afterwards, since ShowCell passes over rows the grid does not
// have. A table of 10 rows makes 11 grid rows, row 0 being the headings, whose texts come from the
// table too.
void TrackWindow::Refresh() {
    const RunTable& table = Model();
    grid_->SetRows(table.RowCount() + 1);
    grid_->SetCols(RunTable::kColumns);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(1);
    grid_->SetRowHeight(0, RunTable::kHeaderHeightTwips);
    for (int column = 0; column < RunTable::kColumns; ++column) {
        grid_->SetColWidth(column, RunTable::ColumnWidth(column));
    }
    for (int row = 0; row <= table.RowCount(); ++row) {
        for (int column = 0; column < RunTable::kColumns; ++column) {
            ShowCell(row, column);
        }
    }
    // A row without a number of its own shows its position, in the grid alone; the model's cell
    // stays empty. This must follow the loop above, which would otherwise overwrite the number
    // with the empty text.
    for (int row = 1; row <= table.RowCount(); ++row) {
        if (table.Cell(row, RowNo).isEmpty()) {
            grid_->SetTextMatrix(row, RowNo, QString::number(row));
        }
    }
}

void TrackWindow::ShowCell(int row, int column) {
    const RunTable& table = Model();
    // Rows beyond the table or the grid are ignored; Refresh draws them once the grid has its new
    // size.
    if (row > table.RowCount() || row >= grid_->Rows()) {
        return;
    }
    const RunCell& cell = table.CellAt(row, column);
    grid_->SetTextMatrix(row, column, cell.text);
    // Headings keep the grid's own colours.
    if (row >= 1 && column >= 1) {
        grid_->SetCellBackColor(row, column, ToColor(cell.back));
        grid_->SetCellForeColor(row, column, ToColor(cell.fore));
    }
}

void TrackWindow::RefreshChambers() {
    chambers_->clear();
    for (const ChamberRecord& chamber : program_.Chambers) {
        chambers_->addItem(chamber.Name);
    }
}

bool TrackWindow::EditorOpen() const {
    return kinds_->isVisible() || chambers_->isVisible() || text_->isVisible() || date_->isVisible();
}

// Needs editRow_ and editColumn_ set. The geometry is taken once, so the editor does not follow
// later changes of the grid; resizeEvent closes it for that reason.
void TrackWindow::PlaceEditor(QWidget* editor) {
    editor->setGeometry(grid_->CellRect(editRow_, editColumn_));
    editor->show();
    editor->raise();
    editor->setFocus();
}

// Picks the editor by what EditorFor says of the cell, loads it with a starting value and places
// it. An editor still open is closed without a commit, so a caller that wants its content kept has
// to commit first.
void TrackWindow::OpenEditor() {
    CloseEditors();
    editRow_ = grid_->Row();
    editColumn_ = grid_->Col();
    // Headings have no editor.
    if (editRow_ < 1 || editColumn_ < 1) {
        return;
    }
    Activate();
    RunTable& table = Model();
    switch (EditorFor(table, editRow_, editColumn_)) {
        case CellEditor::KindList:
            // kindChoice_ carries the kind from row to row: CommitList stores the one chosen, and
            // KindListStart gets it for the next row.
            kindChoice_ = KindListStart(table, editRow_, kindChoice_);
            kinds_->setCurrentText(kindChoice_);
            // From here a click in the table no longer leaves the list, see OnClicked.
            // CloseEditors sets the flag back to true, so this has to come after the call at the
            // top.
            tableTakesClicks_ = false;
            PlaceEditor(kinds_);
            break;
        case CellEditor::ChamberPicker:
            // With no chambers the index is -1, which CommitList takes as nothing chosen.
            chambers_->setCurrentIndex(chambers_->count() > 0 ? 0 : -1);
            tableTakesClicks_ = false;
            PlaceEditor(chambers_);
            break;
        case CellEditor::Text:
            text_->setText(TextEditorStart(table, editRow_, editColumn_, suggestionBase_));
            PlaceEditor(text_);
            text_->selectAll();
            break;
        case CellEditor::DateTime:
            date_->SetFields(DateTimeStart(table.Cell(editRow_, editColumn_), program_.Time.Now()));
            PlaceEditor(date_);
            date_->Begin();
            break;
        case CellEditor::ResultsDialog:
            OpenResultsDialog();
            break;
        case CellEditor::None:
            break;
    }
}

// Hides the editors and discards their content; committing is up to the caller.
void TrackWindow::CloseEditors() {
    // Asked before hiding, as afterwards no editor would count as open. Without one the focus
    // stays where it is, which matters when a mere resize calls this.
    const bool hadFocus = EditorOpen();
    for (QWidget* editor : std::initializer_list<QWidget*>{kinds_, chambers_, text_, date_}) {
        editor->hide();
    }
    tableTakesClicks_ = true;
    if (hadFocus) {
        grid_->View()->setFocus();
    }
}

// Writes the choice of the visible list to the edited row. It goes by visibility, so it has to run
// before CloseEditors, and it leaves the closing to its callers.
void TrackWindow::CommitList(bool byEnter) {
    RunTable& table = Model();
    if (kinds_->isVisible()) {
        kindChoice_ = kinds_->currentText();
        CommitKind(table, editRow_, kindChoice_, byEnter);
    } else if (chambers_->isVisible() && chambers_->currentIndex() >= 0) {
        CommitChamber(program_, table, editRow_, chambers_->currentText());
    }
}

void TrackWindow::CommitTextEditor() {
    // A refused text stays in the open editor, with the focus, for the operator to correct.
    if (CommitText(program_, Model(), editRow_, editColumn_, text_->text())) {
        CloseEditors();
    } else {
        text_->setFocus();
    }
}

void TrackWindow::CommitDateEditor() {
    CommitDateTime(Model(), editRow_, editColumn_, date_->Fields());
    CloseEditors();
}

void TrackWindow::OpenResultsDialog() {
    // exec() returns after the dialog has closed, so the dialog can live on the stack; it works on
    // the row OpenEditor noted.
    VSTUP_p dialog(Model(), editRow_, this);
    dialog.exec();
    grid_->View()->setFocus();
}

// Keys of the table itself. With an editor open they are left alone, as the editor's keys are
// handled in eventFilter.
void TrackWindow::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (Locked() || EditorOpen()) {
        return;
    }
    const bool control = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEditor();
    } else if (key == Qt::Key_Delete) {
        if (grid_->Row() >= 1 && grid_->Col() >= 1) {
            DeleteCell(Model(), grid_->Row(), grid_->Col());
        }
    } else if (key == Qt::Key_Tab && control) {
        // Ctrl+Tab is tested ahead of plain Tab, whose condition excludes Shift but not Ctrl.
        CopyToOtherTrack();
    } else if (key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier)) {
        // other_ is a QPointer, null when no window was set or the other one is gone; Tab then
        // does nothing.
        if (TrackWindow* other = other_.data()) {
            other->Activate();
            other->grid_->View()->setFocus();
        }
    } else if (key == Qt::Key_C && control) {
        CopySelection();
    }
}

// Decides what a click means while an editor is open. A list that holds the table sends the
// current cell back; otherwise a visible list is committed, a text or date editor is dropped, and
// the clicked cell becomes current.
void TrackWindow::OnClicked() {
    if (Locked()) {
        return;
    }
    Activate();
    if (!EditorOpen()) {
        return;
    }
    if (!tableTakesClicks_) {
        // The open list keeps the table; the click does not move the cell,
        // and the list keeps the keys (Enter, Esc), which the click would
        // otherwise have given to the table.
        grid_->SetCurrentCell(editRow_, editColumn_);
        for (QWidget* list : {static_cast<QWidget*>(kinds_), static_cast<QWidget*>(chambers_)}) {
            if (list->isVisible()) {
                list->setFocus();
            }
        }
        return;
    }
    // The clicked cell is read before the commit, because a commit can move the current cell
    // through the model's listener; it is set again at the end.
    const int row = grid_->Row();
    const int column = grid_->Col();
    if (kinds_->isVisible() || chambers_->isVisible()) {
        CommitList(false);
    }
    CloseEditors();
    grid_->SetCurrentCell(row, column);
}

void TrackWindow::CopyToOtherTrack() {
    TrackWindow* other = other_.data();
    if (other == nullptr) {
        return;
    }
    CopyLayout(Model(), other->Model());
    // Both tracks return to cell (1, 1), in the models and in the grids.
    Model().SetCurrentCell(1, 1);
    other->Model().SetCurrentCell(1, 1);
    grid_->SetCurrentCell(1, 1);
    other->grid_->SetCurrentCell(1, 1);
}

void TrackWindow::CopySelection() {
    QApplication::clipboard()->setText(
        SelectionText(Model(), grid_->Row(), grid_->Col(), grid_->RowSel(), grid_->ColSel()));
}

// Sees the events of the view, its viewport and the editors before they do; returning true keeps
// an event from its receiver.
bool TrackWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == grid_->View()) {
        Activate();
    }
    const bool press = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseButtonDblClick;
    // During a run presses stop here, so the current cell cannot be moved with the mouse.
    if (press && watched == grid_->View()->viewport() && Locked()) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (watched == kinds_ || watched == chambers_) {
        if (enter) {
            // Committed first: once hidden, the list would no longer be found by CommitList.
            CommitList(true);
            CloseEditors();
            return true;
        }
        if (escape) {
            CloseEditors();
            return true;
        }
        // In track 2 the list holds the table until it closes.
        if (track_ == 1) {
            tableTakesClicks_ = true;  // any other key gives the table its clicks back
        }
        return false;
    }
    if (watched == text_) {
        if (enter) {
            // No CloseEditors here: CommitTextEditor closes the editor itself, and only when the
            // text was accepted.
            CommitTextEditor();
            return true;
        }
        if (escape) {
            CloseEditors();
            return true;
        }
        // No more than the cell can show.
        if (!key->text().isEmpty() && key->text().front().isPrint() && !text_->hasSelectedText()) {
            // An editor 80 wide has room for 74: a text of 70 and a character of 7 make 77, so the
            // key is refused with a beep. With a selection the test is skipped, since typing
            // replaces it, and keys without a printable character, such as Backspace, pass too.
            const int room = text_->width() - 6;
            if (text_->fontMetrics().horizontalAdvance(text_->text() + key->text()) > room) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TrackWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An open editor would no longer lie over its cell; what was typed in it is dropped.
    CloseEditors();
}

void TrackWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Activate();
    // The keys are handled through the grid's view, so the window passes its focus on.
    grid_->View()->setFocus();
}

void TrackWindow::ShowContextMenu(const QPoint& position) {
    if (Locked() || EditorOpen()) {
        return;
    }
    const QModelIndex index = grid_->View()->indexAt(position);
    // The index counts from the first row below the fixed one: index row 2 is grid row 3. Outside
    // the cells row is 0, which is no table row.
    const int row = index.isValid() ? index.row() + grid_->FixedRows() : 0;
    QMenu menu(this);
    menu.setObjectName(u"TrackMenu"_s);
    QAction* limits = menu.addAction(u"Charakteristické limity (ISO 11929)"_s);
    limits->setObjectName(u"Limity"_s);
    // HasRow stands before Cell, so Cell is not asked about a row that does not exist.
    limits->setEnabled(limitsRequest_ && Model().HasRow(row) &&
                       Model().Cell(row, Code) == RowKind::Sample);
    // exec() returns null when the menu is closed without a choice, so nothing is requested then.
    if (menu.exec(grid_->View()->viewport()->mapToGlobal(position)) == limits) {
        limitsRequest_(row);
    }
}

}  // namespace kaven
