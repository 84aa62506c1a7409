/*
 * Builds the plateau window and keeps its widgets in step with a PlateauSheet. Commands write to
 * the sheet, its listener calls ShowChange, and that copies the changed cell, point, title or
 * cursor into the grid, charts and strips; edits in the table take the same way through the sheet.
 * Toolbar commands go through RunCommand, which uses running_ to let one run at a time while
 * "stop" stays available. The same flag blocks editing and puts off closing until the command has
 * returned, because a running command still uses the window.
 */
#include "plateau/ui/Napeti.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauCommands.h"
#include "plateau/PlateauScan.h"
#include "plateau/PlateauTableEditing.h"
#include "plateau/ui/Form4.h"
#include "plateau/ui/PlateauPictures.h"
#include "plateau/ui/PrintChart.h"
#include "printing/ui/ProgramPrinter.h"
#include "widgets/Chart.h"
#include "widgets/Grid.h"
#include "widgets/Twips.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

#include <exception>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The key ties a button together: it picks the picture, becomes the action's object name and
// selects the branch in Dispatch. A new entry needs a branch there, as an unknown key does
// nothing.
struct CommandButton {
    QString caption;
    QString key;
    QString tooltip;
};

const CommandButton kCommands[] = {
    {u"Start"_s, u"start"_s, u"start měření plata"_s},
    {u"Stop"_s, u"stop"_s, u"stop měření plata"_s},
    {u"Nový"_s, u"novy"_s, u"nulování grafu"_s},
    {u"Ulož"_s, u"uloz"_s, u"uložení dat do souboru"_s},
    {u"Načti"_s, u"nacti"_s, u"načtení dat ze souboru"_s},
    {u"Tisk"_s, u"tisk"_s, u"tisk grafu"_s},
    {u"Analýza"_s, u"ana"_s, u"analýza naměřených dat"_s},
    {u"Nastav"_s, u"nap"_s, u"nastavení VN do automatu"_s},
    {u"Zavřít"_s, u"mini"_s, u"zavření okna"_s},
};

const QColor kMeasuredColor(0, 70, 170);
const QColor kLineColor(200, 30, 30);
const QColor kWorkingPointColor(0, 150, 60);
const QColor kEditorColor(255, 255, 0);
constexpr int kStripInsetTwips = 20;
constexpr int kPanelHeightTwips = 900;

// Delete counts with any modifier, the other keys only together with Ctrl.
bool IsClipboardKey(const QKeyEvent* key) {
    const bool control = key->modifiers() & Qt::ControlModifier;
    return key->key() == Qt::Key_Delete ||
           (control && (key->key() == Qt::Key_C || key->key() == Qt::Key_V ||
                        key->key() == Qt::Key_X || key->key() == Qt::Key_Tab));
}

}  // namespace

// The session holds references to the sheet and to this window, so neither may go away while a
// command is using it. The chooser is a replaceable callable that opens Form4 by default.
Napeti::Napeti(Program& program, PlateauState& state, QWidget* parent)
    : QWidget(parent),
      program_(program),
      state_(state),
      session_{program, state, sheet_, *this},
      chooser_([this](PerTrack<int>& choice) { Form4::Choose(choice, this); }) {
    setObjectName(u"Napeti"_s);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent would not
    // clear the status line on a plain pass of the mouse.
    setMouseTracking(true);
    // The window must be able to take the focus itself, since Ctrl+X closes it only when
    // hasFocus() is true.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(640, 420);
    BuildToolbar();

    for (const int track : {1, 2}) {
        auto* chart = new Chart(this);
        chart->setObjectName(track == 1 ? u"MSChart1"_s : u"MSChart2"_s);
        chart->SetPointCount(kPlateauPoints);
        chart->SetSeriesCount(PlateauSheet::kSeries);
        // The chart numbers its series from 0 and PlateauSheet from 1, so index 0 is kMeasured, 1
        // is kFittedLine and 2 is kWorkingPoint.
        chart->SetSeriesColor(0, kMeasuredColor);
        chart->SetSeriesColor(1, kLineColor);
        chart->SetSeriesColor(2, kWorkingPointColor);
        // The working point is a marker, and a lone value without neighbours gives no line to
        // draw, so this series is shown as points.
        chart->SetSeriesStyle(2, Chart::SeriesStyle::Points);
        const QList<QAbstractAxis*> hvAxes = chart->Plot()->axes(Qt::Horizontal);
        if (!hvAxes.isEmpty()) {
            hvAxes.front()->setTitleText(u"U[V]"_s);
        }
        charts_[track] = chart;

        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(track == 1 ? u"HScroll1"_s : u"HScroll2"_s);
        // The bar's value is the table row itself. Only moves by the operator arrive here, because
        // ShowCursor blocks the bar's signals while it sets the value.
        connect(bar, &QScrollBar::valueChanged, this,
                [this, track](int row) { MoveWorkingPoint(program_, sheet_, track, row); });
        bars_[track] = bar;
        strips_[track] = BuildCursorStrip(track);
        // The strip lies over the lower edge of the chart, so the plot's bottom margin grows by
        // the strip's height to keep the axis from being covered.
        QMargins margins = chart->Plot()->margins();
        margins.setBottom(margins.bottom() + strips_[track]->sizeHint().height());
        chart->Plot()->setMargins(margins);
    }

    grid_ = new Grid(this);
    grid_->setObjectName(u"Grid1"_s);
    grid_->SetRows(PlateauSheet::kRows);
    grid_->SetCols(PlateauSheet::kColumns);
    // The header row and the step-number column are fixed; ShowCell leaves their colours alone and
    // OpenEditor refuses to edit them.
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(1);
    for (int column = 0; column < PlateauSheet::kColumns; ++column) {
        grid_->SetColWidth(column,
                           PlateauSheet::kColumnWidthTwips[static_cast<std::size_t>(column)]);
    }
    grid_->View()->installEventFilter(this);
    connect(grid_, &Grid::DoubleClicked, this, &Napeti::OpenEditor);
    connect(grid_, &Grid::Clicked, this, &Napeti::CloseEditor);
    connect(grid_, &Grid::KeyDown, this, &Napeti::OnTableKey);

    // A single line editor serves the whole table: OpenEditor lays it over a cell, and its
    // visibility is what tells the other methods that an edit is open.
    editor_ = new QLineEdit(grid_);
    editor_->setObjectName(u"Text1"_s);
    editor_->setFrame(false);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, kEditorColor);
    editor_->setPalette(palette);
    editor_->hide();
    editor_->installEventFilter(this);

    BuildPanel();

    // The listener has to be in place before the ClearPlateau calls below, as their changes reach
    // the widgets only through it. ShowAll covers what the sheet already held before it had a
    // listener.
    sheet_.SetListener([this](PlateauSheet::Change change, int first, int second) {
        ShowChange(change, first, second);
    });
    ShowAll();
    grid_->SetCurrentCell(1, 1);
    ClearPlateau(program_, state_, sheet_, 1);
    ClearPlateau(program_, state_, sheet_, 2);
}

Napeti::~Napeti() {
    // The listener captures this window, so it is removed before the members and child widgets are
    // destroyed and no late change can call into them.
    sheet_.SetListener({});
}

void Napeti::BuildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(u"Toolbar1"_s);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(24, 24));
    for (const CommandButton& command : kCommands) {
        QAction* action = toolbar_->addAction(PlateauPicture(command.key), command.caption);
        // Command() and RunCommand recognise an action by this name, so it must stay equal to the
        // key.
        action->setObjectName(command.key);
        action->setToolTip(command.tooltip);
        const QString key = command.key;
        connect(action, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
}

QWidget* Napeti::BuildCursorStrip(int track) {
    auto* strip = new QFrame(this);
    strip->setObjectName(track == 1 ? u"Picture1"_s : u"Picture2"_s);
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Sunken);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 225));
    strip->setPalette(palette);
    auto* layout = new QGridLayout(strip);
    layout->setContentsMargins(4, 1, 4, 1);
    const Qt::Alignment alignments[3] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                         Qt::AlignRight | Qt::AlignVCenter};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(strip);
        label->setAlignment(alignments[i]);
        layout->addWidget(label, 0, i);
        layout->setColumnStretch(i, 1);
        // The order left, middle, right is the one in which ShowCursor fills the labels.
        stripLabels_[track][static_cast<std::size_t>(i)] = label;
    }
    // An explicit hide keeps the strip hidden when the window is shown; ShowCursor reveals it once
    // the sheet asks for it.
    strip->hide();
    return strip;
}

void Napeti::BuildPanel() {
    panel_ = new QFrame(this);
    panel_->setObjectName(u"Frame1"_s);
    auto* frame = static_cast<QFrame*>(panel_);
    frame->setFrameShape(QFrame::StyledPanel);
    linear_ = new QRadioButton(u"- Lin"_s, panel_);
    linear_->setObjectName(u"Option1"_s);
    logarithmic_ = new QRadioButton(u"- Log"_s, panel_);
    logarithmic_->setObjectName(u"Option2"_s);
    linear_->setChecked(true);
    auto* layout = new QHBoxLayout(panel_);
    layout->addStretch();
    layout->addWidget(linear_);
    layout->addSpacing(24);
    layout->addWidget(logarithmic_);
    layout->addStretch();
    // One connection is enough for both buttons: they exclude each other, so choosing Lin unchecks
    // Log and the signal arrives with false. "Lin" is checked before connecting, so building the
    // panel does not call SetCountAxis.
    connect(logarithmic_, &QRadioButton::toggled, this, &Napeti::SetCountAxis);

    // The panel is made as wide as the table, and LayOut takes the width of the right-hand side
    // from it. The columns add up to 5173 twips, roughly 345 pixels at 96 dpi, plus the scroll
    // bar, both frame edges and 4 pixels to spare. The grid must already exist, as its frame width
    // is read here.
    int tableWidth = 0;
    for (const int twips : PlateauSheet::kColumnWidthTwips) {
        tableWidth += Pixels(twips);
    }
    tableWidth +=
        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grid_->View()->frameWidth() + 4;
    panel_->setFixedSize(tableWidth, Pixels(kPanelHeightTwips));
}

int Napeti::Pixels(int twips) const {
    return TwipsToPixels(twips, logicalDpiX());
}

QAction* Napeti::Command(const QString& key) const {
    // The toolbar is the parent of the actions it creates, so a search of its direct children is
    // enough. The result is null for an unknown key.
    return toolbar_->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

// Charts fill the left side, one above the other, each with its scroll bar below; the table and
// the panel take a fixed width on the right. With 600 pixels under the toolbar and a bar of 16,
// each half is 300 and each chart 284 high, and track 2 starts 300 below track 1. The limits at 0
// keep a very small window from producing negative sizes.
void Napeti::LayOut() {
    const int top = toolbar_->sizeHint().height();
    toolbar_->setGeometry(0, 0, width(), top);
    const int height = std::max(0, this->height() - top);
    const int panelWidth = panel_->width();
    const int panelHeight = panel_->height();
    const int left = std::max(0, width() - panelWidth);
    const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int half = height / 2;
    const int chartHeight = std::max(0, half - barHeight);
    const int inset = Pixels(kStripInsetTwips);
    for (const int track : {1, 2}) {
        const int chartTop = top + (track - 1) * half;
        charts_[track]->setGeometry(0, chartTop, left, chartHeight);
        bars_[track]->setGeometry(0, chartTop + chartHeight, left, barHeight);
        const int stripHeight = strips_[track]->sizeHint().height();
        strips_[track]->setGeometry(inset, chartTop + chartHeight - stripHeight,
                                    std::max(0, left - 2 * inset), stripHeight);
        // Strip and chart overlap as siblings, so the strip has to be brought to the front.
        strips_[track]->raise();
    }
    grid_->setGeometry(left, top, panelWidth, std::max(0, height - panelHeight));
    panel_->move(left, top + height - panelHeight);
    // An open editor was placed for the old cell position, so it is closed without storing its
    // text.
    CloseEditor();
}

void Napeti::ShowChange(PlateauSheet::Change change, int first, int second) {
    switch (change) {
        case PlateauSheet::Change::Cell:
            ShowCell(first, second);
            break;
        case PlateauSheet::Change::Point:
            ShowPoint(first, second);
            break;
        case PlateauSheet::Change::ChartTitles:
            charts_[first]->SetTitle(sheet_.ChartOf(first).title);
            charts_[first]->SetValueAxisTitle(sheet_.ChartOf(first).countAxisTitle);
            break;
        case PlateauSheet::Change::Cursor:
            ShowCursor(first);
            break;
        case PlateauSheet::Change::Caption:
            setWindowTitle(sheet_.Caption());
            break;
    }
}

void Napeti::ShowCell(int row, int column) {
    grid_->SetTextMatrix(row, column, sheet_.Cell(row, column));
    if (row >= 1 && column >= 1) {
        const Rgb back = sheet_.CellBack(row, column);
        grid_->SetCellBackColor(row, column, QColor(back.r, back.g, back.b));
    }
}

void Napeti::ShowPoint(int track, int point) {
    const PlateauSheet::Chart& content = sheet_.ChartOf(track);
    Chart* chart = charts_[track];
    const auto at = static_cast<std::size_t>(point);
    // Points and series count from 1 in the sheet and from 0 in the chart: point 1 of series 2
    // goes to series 1, point 0.
    chart->SetPointLabel(point - 1, content.labels[at]);
    for (int series = 1; series <= PlateauSheet::kSeries; ++series) {
        std::optional<double> value = content.values[static_cast<std::size_t>(series)][at];
        // The line is 0 away from the plateau; drawn, it would fall to the
        // axis at both ends, so it is shown only where it has counts.
        if (series == PlateauSheet::kFittedLine && value && *value <= 0.0) {
            value.reset();
        }
        chart->SetValue(series - 1, point - 1, value);
    }
}

void Napeti::ShowCursor(int track) {
    const PlateauSheet::Cursor& cursor = sheet_.CursorOf(track);
    QScrollBar* bar = bars_[track];
    {
        // Setting the range or the value would otherwise emit valueChanged and call
        // MoveWorkingPoint as if the operator had moved the bar. The block ends the silence before
        // anything else is updated.
        const QSignalBlocker quiet(bar);
        // The range goes first, because a scroll bar clamps its value to the range in force: with
        // an old maximum of 20, a value of 50 would end up as 20.
        bar->setRange(cursor.minimum, cursor.maximum);
        bar->setValue(cursor.value);
    }
    bar->setEnabled(cursor.enabled);
    stripLabels_[track][0]->setText(cursor.left);
    stripLabels_[track][1]->setText(cursor.middle);
    stripLabels_[track][2]->setText(cursor.right);
    strips_[track]->setVisible(cursor.stripVisible);
}

void Napeti::ShowAll() {
    for (int row = 0; row < PlateauSheet::kRows; ++row) {
        for (int column = 0; column < PlateauSheet::kColumns; ++column) {
            ShowCell(row, column);
        }
    }
    for (const int track : {1, 2}) {
        for (int point = 1; point <= kPlateauPoints; ++point) {
            ShowPoint(track, point);
        }
        ShowChange(PlateauSheet::Change::ChartTitles, track, 0);
        ShowCursor(track);
    }
    setWindowTitle(sheet_.Caption());
}

void Napeti::RunCommand(const QString& key) {
    // Handled before the running_ test, since this command is meant for the moment when another
    // one is running.
    if (key == u"stop") {
        StopPlateauScan(program_);
        return;
    }
    // Events are still handled during a long command, so a second request can arrive before the
    // first has returned; it is dropped.
    if (running_) {
        return;
    }
    running_ = true;
    CloseEditor();
    for (QAction* action : toolbar_->actions()) {
        action->setEnabled(action->objectName() == u"stop");
    }
    // Catching the exception here lets the lines below run after a failure too; otherwise the
    // buttons would stay disabled and running_ set.
    try {
        Dispatch(key);
    } catch (const std::exception& failure) {
        program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                QString::fromLocal8Bit(failure.what()));
    }
    for (QAction* action : toolbar_->actions()) {
        action->setEnabled(true);
    }
    // Must be reset before CloseWindow is called, which would otherwise only note the request
    // again.
    running_ = false;
    if (closePending_) {
        closePending_ = false;
        CloseWindow();
    }
}

void Napeti::Dispatch(const QString& key) {
    if (key == u"start") {
        StartPlateauMeasurement(session_);
    } else if (key == u"novy") {
        NewPlateauCommand(session_);
    } else if (key == u"uloz") {
        SavePlateauCommand(session_);
    } else if (key == u"nacti") {
        LoadPlateauCommand(session_);
    } else if (key == u"tisk") {
        Print();
    } else if (key == u"ana") {
        AnalysePlateauCommand(session_);
    } else if (key == u"nap") {
        SetWorkingPointCommand(session_);
    } else if (key == u"mini") {
        // RunCommand has set running_ by now, so this call just records the request and the window
        // closes after Dispatch has returned.
        CloseWindow();
        if (afterClose_) {
            afterClose_();
        }
    }
}

void Napeti::Print() {
    // Starting from no track means that leaving the dialog without "&Ok" prints nothing, instead
    // of repeating an earlier choice.
    state_.TrackChoice[1] = 0;
    state_.TrackChoice[2] = 0;
    ChooseTracks();
    // A printer is created at the first real need and kept for later prints; one that is already
    // set is used as it is. With no track chosen printer_ may stay null, and the loop below then
    // skips both tracks without touching it.
    if (!printer_ && (state_.TrackChoice[1] != 0 || state_.TrackChoice[2] != 0)) {
        if (!ownPrinter_) {
            ownPrinter_ = std::make_unique<ProgramPrinter>();
        }
        printer_ = ownPrinter_.get();
    }
    for (const int track : {1, 2}) {
        if (state_.TrackChoice[track] == 0) {
            continue;
        }
        const QString name = u"PLATO"_s + QString::number(track) + u".pdf"_s;
        const std::optional<PrintOutcome> printed = printer_->Print(
            program_.Op, program_.HomeFile(u"DATA"_s), name,
            [&](QPrinter& printer) { return PrintChart(*charts_[track], printer); });
        // An empty result is passed over in silence; the box appears only for a print that was
        // tried and reported as not printed.
        if (printed && !printed->printed) {
            program_.Op.ShowMessage(
                MessageIcon::Error, u"Chyba"_s,
                u"Graf se nepodařilo vytisknout."_s +
                    (printed->reason.isEmpty() ? QString() : u"\r"_s + printed->reason));
        }
    }
}

void Napeti::ChooseTracks() {
    // With an empty chooser the choice in the state stays as it is.
    if (chooser_) {
        chooser_(state_.TrackChoice);
    }
}

void Napeti::CloseWindow() {
    if (running_) {
        closePending_ = true;
        return;
    }
    // Inside an MDI area the surrounding frame is closed, not just its content. The frame closes
    // this widget in turn, so closeEvent still has its say.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

void Napeti::SetCountAxis(bool logarithmic) {
    for (const int track : {1, 2}) {
        charts_[track]->SetLogScale(logarithmic);
    }
}

void Napeti::OpenEditor() {
    // A running command may be writing to the same cells, so no edit is started then.
    if (running_) {
        return;
    }
    CloseEditor();
    // The cell is remembered here, and CommitEditor stores into it even if the grid's current cell
    // has moved since.
    editRow_ = grid_->Row();
    editColumn_ = grid_->Col();
    if (editRow_ < 1 || editColumn_ < 1) {
        return;
    }
    editor_->setText(sheet_.Cell(editRow_, editColumn_));
    editor_->setGeometry(grid_->CellRect(editRow_, editColumn_));
    editor_->show();
    editor_->raise();
    editor_->setFocus();
    editor_->selectAll();
}

void Napeti::CommitEditor() {
    // The grid is not written directly; SetCell notifies the listener, and ShowCell then shows the
    // new text.
    sheet_.SetCell(editRow_, editColumn_, editor_->text());
    CloseEditor();
}

void Napeti::CloseEditor() {
    // Callers use this method freely, on layout and before every command, so without an open
    // editor it must return before it pulls the focus to the table.
    if (!editor_->isVisible()) {
        return;
    }
    editor_->hide();
    grid_->View()->setFocus();
}

void Napeti::OnTableKey(int key, Qt::KeyboardModifiers modifiers) {
    if (running_ || editor_->isVisible()) {
        return;
    }
    const bool control = modifiers & Qt::ControlModifier;
    const TableCell current{grid_->Row(), grid_->Col()};
    // The far corner of the selection may lie on any side of the current cell; the block functions
    // take two corners for that reason.
    const TableCell far{grid_->RowSel(), grid_->ColSel()};
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEditor();
    } else if (key == Qt::Key_Delete) {
        EmptyTableBlock(sheet_, current, far);
    } else if (control && key == Qt::Key_C) {
        QApplication::clipboard()->setText(TableBlockText(sheet_, current, far));
    } else if (control && key == Qt::Key_V) {
        const TableCell end = PasteIntoTable(sheet_, current, QApplication::clipboard()->text());
        grid_->SetCurrentCell(end.row, end.column);
    }
}

void Napeti::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void Napeti::closeEvent(QCloseEvent* event) {
    // Closing from the frame during a command is refused outright and not remembered, unlike
    // CloseWindow, which closes as soon as the command has returned.
    if (running_) {
        event->ignore();
        return;
    }
    closed_ = true;
    QWidget::closeEvent(event);
}

bool Napeti::event(QEvent* event) {
    // Ctrl+X closes the window while it has the focus itself, before any
    // shortcut of the main window takes the key.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_X && (key->modifiers() & Qt::ControlModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which then
            // reaches keyPressEvent.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void Napeti::keyPressEvent(QKeyEvent* event) {
    // Qt passes key presses that a child widget leaves unhandled up to its parent, so hasFocus()
    // is needed to keep a Ctrl+X typed in a child from closing the window.
    if (event->key() == Qt::Key_X && (event->modifiers() & Qt::ControlModifier) && hasFocus()) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Napeti::mouseMoveEvent(QMouseEvent* event) {
    program_.SetStatusText(QString());
    QWidget::mouseMoveEvent(event);
}

bool Napeti::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, as only key events may be treated as QKeyEvent. The
    // accepted key then comes to the grid as a normal press and on to OnTableKey.
    if (watched == grid_->View() && event->type() == QEvent::ShortcutOverride &&
        IsClipboardKey(static_cast<QKeyEvent*>(event))) {
        event->accept();  // the table's clipboard keys before the main window's shortcuts
        return true;
    }
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return stores the text and Escape drops it. Both are consumed here so that they go no
        // further; all other keys pass on to the line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitEditor();
            return true;
        }
        if (key == Qt::Key_Escape) {
            CloseEditor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kaven
