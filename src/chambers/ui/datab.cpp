/*
 * Runs the register window: a grid filled from program_.Chambers, one line editor laid over a
 * cell, and a row of buttons. Typed text stays in the grid until Confirm checks the rows and
 * replaces the whole list, whereas ChooseCount and RemoveChamber change the list directly. Grid
 * and list can therefore differ in between, and Rebuild, which refills the grid from the list,
 * replaces unconfirmed text. OpenEditor and CloseEditor frame an edit, during which the grid and
 * the buttons that could disturb it are locked.
 */
#include "chambers/ui/datab.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberNames.h"
#include "chambers/ui/HistoryGraph.h"
#include "chambers/ui/RegisterRows.h"
#include "chambers/ui/WindowTwips.h"
#include "widgets/Grid.h"
#include "widgets/MyButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kWidth = 7935;  // the grid's width; the window is narrower
constexpr int kWindowWidth = 7905;
constexpr int kHeight = 3960;
constexpr int kButtonTop = 3480;

struct ColumnLayout {
    const char16_t* header;
    int width;  // twips
};
constexpr ColumnLayout kColumns[kRegisterColumns] = {
    {u" č", 350},
    {u"Číslo komory", 1600},
    {u"Pozadí/t [Imp/s]", 1550},
    {u"Účinnost [1/(Bq.s)]", 1850},
    {u"Datum stanovení", 2000},
};

const QString kProgramTitle = u"KAVEN"_s;

}  // namespace

datab::datab(Program& program, ChambersChanged chambersChanged, QWidget* parent)
    : QMdiSubWindow(parent), program_(program), chambersChanged_(std::move(chambersChanged)) {
    setObjectName(u"datab"_s);
    // Closing destroys the window, so a pointer or reference to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Seznam používaných komor"_s);

    auto* face = new QWidget;
    face->setFixedSize(ScreenPixels(this, kWidth), ScreenPixels(this, kHeight));
    // The layout is measured for the dialogs' small type.
    QFont small = face->font();
    small.setPointSize(8);
    face->setFont(small);

    grid_ = new Grid(face);
    grid_->setObjectName(u"Grid1"_s);
    grid_->setGeometry(ScreenRect(this, 0, 0, kWidth, 3375));
    connect(grid_, &Grid::DoubleClicked, this, &datab::OpenEditor);
    connect(grid_, &Grid::KeyDown, this, &datab::OnKeyDown);
    // The register's clipboard keys, although the main menu has Ctrl+X (quit)
    // and Ctrl+V (working points) as shortcuts.
    grid_->SetOwnChords({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_V});

    struct ButtonPlace {
        const char16_t* caption;
        const char16_t* name;
        int left;
        void (datab::*action)();
    };
    const ButtonPlace buttons[] = {
        {u"&Počet", u"Pocet", 120, &datab::ChooseCount},
        {u"&Zrušit", u"Zrusit", 1320, &datab::RemoveChamber},
        {u"&Data U", u"DataU", 2520, &datab::ShowEfficiencyHistory},
        {u"&Data P", u"DataP", 3720, &datab::ShowBackgroundHistory},
        {u"&Ok", u"Ok", 5520, &datab::Confirm},
        {u"&Zavřít", u"Zavrit", 6720, nullptr},
    };
    for (const ButtonPlace& place : buttons) {
        auto* button = new MyButton(QString::fromUtf16(place.caption), face);
        button->setObjectName(QString::fromUtf16(place.name));
        button->setGeometry(ScreenRect(this, place.left, kButtonTop, 1095, 375));
        // Without an action the button just closes: unconfirmed cell text is dropped, but a
        // changed count or a removed chamber stays in the program's list.
        if (place.action != nullptr) {
            connect(button, &QAbstractButton::clicked, this, place.action);
        } else {
            connect(button, &QAbstractButton::clicked, this, &QWidget::close);
        }
        // "&Data P" alone stays usable while a cell is being edited.
        if (place.action != &datab::ShowBackgroundHistory) {
            lockedWhileEditing_.append(button);
        }
    }

    // Laid over the grid rather than inside it, so that it stays usable
    // while the grid is locked for the edit.
    editor_ = new QLineEdit(face);
    editor_->setObjectName(u"Text1"_s);
    editor_->setFrame(false);
    QPalette white = editor_->palette();
    white.setColor(QPalette::Base, Qt::white);
    editor_->setPalette(white);
    QFont font = editor_->font();
    font.setPointSizeF(9.75);
    editor_->setFont(font);
    editor_->hide();
    // The filter sees Enter and Escape before the line edit does; other keys reach it as usual.
    editor_->installEventFilter(this);

    setWidget(face);
    // Comes last because it needs grid_ in place.
    Rebuild();
}

// Asks isHidden, not isVisible: an editor that was shown still counts as open while a parent
// window is hidden.
bool datab::EditorOpen() const {
    return !editor_->isHidden();
}

void datab::Rebuild() {
    // An empty register gets one blank record, so that row 1 exists for the current cell set at
    // the end.
    if (program_.Chambers.isEmpty()) {
        program_.Chambers.append(BlankChamber());
    }
    grid_->SetCols(kRegisterColumns);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(1);
    // Shrinking to the header first makes ShowRows treat each chamber row as new, so no old text
    // or numbering is carried over.
    grid_->SetRows(1);
    ShowRows(static_cast<int>(program_.Chambers.size()));
    grid_->SetRowHeight(0, 400);
    for (int column = 0; column < kRegisterColumns; ++column) {
        grid_->SetTextMatrix(0, column, QString::fromUtf16(kColumns[column].header));
        grid_->SetColWidth(column, kColumns[column].width);
    }
    for (int row = 1; row <= program_.Chambers.size(); ++row) {
        const RegisterCells cells = CellsOfChamber(program_.Chambers[row - 1]);
        for (int column = 1; column < kRegisterColumns; ++column) {
            grid_->SetTextMatrix(row, column, cells[static_cast<std::size_t>(column - 1)]);
        }
    }
    grid_->SetCurrentCell(1, 1);
}

// The grid with `count` chamber rows, numbered; rows that are new stay empty.
void datab::ShowRows(int count) {
    // Rows counts the header, so this is also the number of the first row to be added. With 3
    // chambers it is 4, and growing to 5 blanks rows 4 and 5. When the grid shrinks, the loop does
    // not run.
    const int kept = grid_->Rows();
    grid_->SetRows(count + 1);
    for (int row = kept; row <= count; ++row) {
        for (int column = 1; column < kRegisterColumns; ++column) {
            grid_->SetTextMatrix(row, column, QString());
        }
    }
    for (int row = 1; row <= count; ++row) {
        grid_->SetTextMatrix(row, 0, FormatNumber(row, u"0"));
    }
}

// Changes the number of grid rows and of records together. It uses ShowRows instead of Rebuild, so
// unconfirmed text in the rows that remain is kept. The register file is not written here.
void datab::ChooseCount() {
    const auto count = static_cast<double>(program_.Chambers.size());
    const std::optional<QString> answer = program_.Op.InputBox(
        u"Volba počtu komor"_s, u"Počet komor"_s, FormatNumber(count, u"###0"));
    if (!answer || answer->isEmpty()) {
        return;
    }
    const ChamberCountAnswer chosen = ReadChamberCount(*answer);
    if (chosen.outcome == ChamberCountAnswer::TooMany) {
        program_.Op.ShowMessage(MessageIcon::Warning, u"Upozornění"_s,
                                u"Pozor, počet komor může být nejvýše 32767"_s);
        return;
    }
    // No return here: after the message the count of 1 is applied, which leaves just the first
    // chamber.
    if (chosen.outcome == ChamberCountAnswer::NotPositive) {
        program_.Op.ShowMessage(MessageIcon::Question, u"Upozornění"_s,
                                u"Pozor, počet komor musí být větší neŽ 0"_s);
    }
    ShowRows(chosen.count);
    grid_->SetCurrentCell(1, 1);
    ResizeChamberList(program_.Chambers, chosen.count);
}

void datab::RemoveChamber() {
    if (!program_.Op.AskYesNo(MessageIcon::Question, kProgramTitle,
                              u"Opravdu chcete odstranit vybranou komoru ?"_s, false)) {
        return;
    }
    // Row numbers match list positions because ChooseCount and Rebuild keep both at the same
    // length. Rebuild then renumbers the rows and shows the records as stored.
    RemoveChamberAt(program_.Chambers, grid_->Row());
    Rebuild();
}

void datab::ShowEfficiencyHistory() {
    ShowHistory(true);
}

void datab::ShowBackgroundHistory() {
    ShowHistory(false);
}

// Works from the name in the grid, not from the record, so a name that was typed but not confirmed
// already decides which history is opened. During an edit that is the cell's text from before the
// edit.
void datab::ShowHistory(bool efficiency) {
    // With the header row current, the first chamber is taken.
    const int row = std::max(grid_->Row(), 1);
    grid_->SetCurrentCell(row, 1);
    const QString name = grid_->TextMatrix(row, 1);
    const std::optional<QString> path = efficiency ? EfficiencyHistoryPath(program_.Home, name)
                                                   : BackgroundHistoryPath(program_.Home, name);
    // No path means that the name cannot serve as a file name; the message gives the reason.
    if (!path) {
        program_.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s,
                                ChamberNameProblem(name).value_or(QString()));
        return;
    }
    // A missing file is reported here, before a graph window is opened or an open one is emptied.
    if (!QFileInfo::exists(*path)) {
        program_.Op.ShowMessage(
            MessageIcon::Warning, kProgramTitle,
            u"Soubor "_s + QDir::toNativeSeparators(*path) + u" nelze načíst !"_s);
        return;
    }
    if (efficiency) {
        ShowHistoryGraph(program_, mdiArea(), HistoryKind::Efficiency, *path,
                         u"Hodnoty účinnosti : "_s + name);
    } else {
        ShowHistoryGraph(program_, mdiArea(), HistoryKind::Background, *path,
                         u"Hodnoty pozadi : "_s + name);
    }
}

// Takes the grid over as a whole or not at all. The rows are collected in a separate list, so a
// problem in row 5 leaves the register as it was, although rows 1 to 4 have been converted.
void datab::Confirm() {
    ChamberList chambers;
    for (int row = 1; row < grid_->Rows(); ++row) {
        RegisterCells cells;
        for (int column = 1; column < kRegisterColumns; ++column) {
            cells[static_cast<std::size_t>(column - 1)] = grid_->TextMatrix(row, column);
        }
        if (const std::optional<QString> problem = RegisterRowProblem(cells)) {
            program_.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s, *problem);
            // Leads the operator to the row in question, whichever of its cells caused the
            // message.
            grid_->SetCurrentCell(row, 1);
            grid_->View()->setFocus();
            return;
        }
        chambers.append(ChamberOfCells(cells));
    }
    program_.Chambers = chambers;
    const std::optional<QString> error = SaveChamberList(program_);
    // Called before the error is looked at: the list in memory has changed even if the file could
    // not be written, and the pick lists follow the list in memory.
    if (chambersChanged_) {
        chambersChanged_();
    }
    if (error) {
        // The register stays open, so that nothing typed is lost.
        program_.Op.ShowMessage(
            MessageIcon::Error, u"Chyba"_s,
            u"Soubor %1 nelze uložit (%2)."_s.arg(QString::fromLatin1(kChamberFileName), *error));
        return;
    }
    close();
}

// Handles keys for the current cell and changes only the grid's text. The header row and the
// number column are left alone.
void datab::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const int row = grid_->Row();
    const int column = grid_->Col();
    if (row < 1 || column < 1 || EditorOpen()) {
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    // Each key pressed with Ctrl ends in this branch, so Ctrl+Enter does not open the editor and
    // Ctrl+Delete does not clear the cell.
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_C || key == Qt::Key_X) {
            clipboard->clear();
            clipboard->setText(grid_->TextMatrix(row, column));
            if (key == Qt::Key_X) {
                grid_->SetTextMatrix(row, column, QString());
            }
        } else if (key == Qt::Key_V) {
            // A cell holds one line.
            grid_->SetTextMatrix(row, column, clipboard->text().section(u'\n', 0, 0).remove(u'\r'));
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEditor();
    } else if (key == Qt::Key_Delete) {
        grid_->SetTextMatrix(row, column, QString());
    }
}

// Notes the cell, locks the grid and lays the editor over the cell. The row and column are
// remembered because the background history button stays usable and moves the current cell to
// column 1; CloseEditor must still write to the cell where the edit began.
void datab::OpenEditor() {
    if (EditorOpen()) {
        return;
    }
    editRow_ = grid_->Row();
    editColumn_ = grid_->Col();
    if (editRow_ < 1 || editColumn_ < 1 || editColumn_ >= kRegisterColumns) {
        return;
    }
    SetEditing(true);
    // Row 1 has only the header above it, which must not be proposed as content.
    const QString above = editRow_ >= 2 ? grid_->TextMatrix(editRow_ - 1, editColumn_) : QString();
    editor_->setText(RegisterEditorStart(editRow_, editColumn_,
                                         grid_->TextMatrix(editRow_, editColumn_), above,
                                         program_.Time.Now()));
    const QRect cell = grid_->CellRect(editRow_, editColumn_);
    // CellRect is relative to the grid, but the editor is a child of the surrounding widget, so
    // the corner has to be mapped.
    editor_->setGeometry(QRect(grid_->mapTo(editor_->parentWidget(), cell.topLeft()), cell.size()));
    // With the text selected, typing replaces a proposal at once, while Enter accepts it.
    editor_->selectAll();
    editor_->show();
    editor_->raise();
    editor_->setFocus();
}

// Ends the edit. With `keep` the text goes to the remembered cell of the grid, and into the
// register only with Confirm; without it the cell keeps its old text, so a proposal that was not
// accepted leaves it empty.
void datab::CloseEditor(bool keep) {
    if (keep) {
        grid_->SetTextMatrix(editRow_, editColumn_, editor_->text());
    }
    editor_->hide();
    // Unlocking comes before the focus change, since a disabled widget does not take the focus.
    SetEditing(false);
    grid_->View()->setFocus();
}

// Also locks the Ok button, so that a click cannot confirm the grid while the latest text is still
// in the editor.
void datab::SetEditing(bool editing) {
    grid_->setEnabled(!editing);
    for (QPushButton* button : std::as_const(lockedWhileEditing_)) {
        button->setEnabled(!editing);
    }
}

bool datab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            CloseEditor(key != Qt::Key_Escape);
            // The key is used up here and does not reach the line edit as well.
            return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// Keeps to one register window per area. An open one is shown as it stands: its grid is not
// refilled, and the callback passed now is dropped in favour of the one it was created with.
datab& OpenChamberRegister(Program& program, QMdiArea* area,
                           datab::ChambersChanged chambersChanged) {
    if (area != nullptr) {
        for (QMdiSubWindow* open : area->subWindowList()) {
            if (auto* shown = qobject_cast<datab*>(open)) {
                shown->show();
                area->setActiveSubWindow(shown);
                shown->Table()->View()->setFocus();
                return *shown;
            }
        }
    }
    auto* window = new datab(program, std::move(chambersChanged));
    if (area != nullptr) {
        area->addSubWindow(window);
        window->setWindowIcon(area->window()->windowIcon());
        window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    // Shown before it is measured, because ScreenPixels goes by the screen the window is on.
    window->show();
    // 7905 twips wide with its frame; the grid runs on under the right edge.
    window->setFixedSize(ScreenPixels(window, kWindowWidth), window->sizeHint().height());
    if (area != nullptr) {
        const QSize room = area->viewport()->size();
        // Centres the window: 1000 pixels of room and a width of 600 give 200 on the left. In a
        // smaller area the limit of 0 keeps the top left corner in view.
        window->move(std::max(0, (room.width() - window->width()) / 2),
                     std::max(0, (room.height() - window->height()) / 2));
        area->setActiveSubWindow(window);
    }
    window->Table()->View()->setFocus();
    return *window;
}

}  // namespace kaven
