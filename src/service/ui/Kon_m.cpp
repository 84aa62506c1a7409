/*
 * Builds and runs the service settings window, a child of the main window's area pinned to its top
 * left corner. Construction loads the stored settings into text boxes and a small grid; Confirm
 * reads them back through a ServiceForm, applies them to the program and saves them. Voltages and
 * channel limits stay read-only until the service password is entered. Confirm hides the window
 * while closing destroys it, so the functions at the end look for an existing window before they
 * create one. A working point found elsewhere is handed over into the same boxes and cells.
 */
#include "service/ui/Kon_m.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"
#include "base/TextNumbers.h"
#include "chambers/ui/WindowTwips.h"
#include "chambers/ui/datab.h"
#include "evaluation/GuidelineFile.h"
#include "service/ServicePassword.h"
#include "widgets/Grid.h"
#include "widgets/Twips.h"
#include "widgets/MyButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Positions and sizes here and below are layout measures, not pixels; ScreenPixels and ScreenRect
// convert them for the screen.
constexpr int kWidth = 7560;
constexpr int kHeight = 6090;
constexpr int kBoxHeight = 315;
constexpr int kFrameWidth = 2400;
constexpr int kFrameHeight = 1320;

struct ColumnLayout {
    const char16_t* header;
    int width;  // twips
};
// Column 0 holds the track names, so a form's working point starts at column 1.
// HandOverToServiceSettings addresses columns 4 to 6 by number and must follow a change of this
// order.
constexpr ColumnLayout kColumns[kWorkingPointColumns] = {
    {u"Etalon", 1000},
    {u"Číslo", 2000},
    {u"Ref. datum", 1100},
    {u"Aktivita [kBq]", 1400},
    {u"Účinnost [1/(Bq.s)]", 1500},
    {u"Délka plata [V]", 1500},
    {u"Rel.stoup.[%]", 1500},
};

const QString kProgramTitle = u"KAVEN"_s;

// Typed characters of the voltage and channel boxes, and of the uncertainty
// box (which also takes a comma).
const char* const kNumberFilter = "kavenNumberFilter";
const char* const kCommaFilter = "kavenCommaFilter";

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& where,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    label->setAlignment(alignment);
    return label;
}

}  // namespace

// Builds all the widgets before it loads and fills, because Fill writes to the boxes and the grid
// without checking that they exist. Locking comes last and sets both the read-only state and the
// look of the boxes.
Kon_m::Kon_m(Program& program, ChambersChanged chambersChanged, QWidget* parent)
    : QMdiSubWindow(parent), program_(program), chambersChanged_(std::move(chambersChanged)) {
    setObjectName(u"Kon_m"_s);
    // Closing destroys the window with everything typed into it; Confirm hides it instead, and it
    // can then be shown again with its contents.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Servis pro měření"_s);

    auto* face = new QWidget;
    face->setFixedSize(ScreenPixels(this, kWidth), ScreenPixels(this, kHeight));
    // The layout is measured for the dialogs' small type.
    QFont small = face->font();
    small.setPointSize(8);
    face->setFont(small);
    BuildTrackFrames(face, 1, 120);
    BuildTrackFrames(face, 2, 1560);

    nda_ = new QCheckBox(u"vyjádření  výsledků  ( NDA )"_s, face);
    nda_->setObjectName(u"Check1"_s);
    nda_->setGeometry(ScreenRect(this, 120, 3000, 3600, 300));

    AddLabel(face, u"s = "_s, ScreenRect(this, 1320, 3360, 560, kBoxHeight),
             Qt::AlignRight | Qt::AlignVCenter);
    uncertainty_ = AddBox(face, u"Text_s"_s, 1920, 3360, 1095);
    uncertainty_->setProperty(kCommaFilter, true);

    AddLabel(face, u"Heslo pro servis :"_s, ScreenRect(this, 3360, 3240, 1740, kBoxHeight),
             Qt::AlignRight | Qt::AlignVCenter);
    password_ = AddBox(face, u"Heslo"_s, 5160, 3240, 735);
    password_->setMaxLength(kServicePasswordLength);
    password_->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk.
    password_->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    auto* service = new MyButton(u"&Servis"_s, face);
    service->setObjectName(u"Servis"_s);
    service->setGeometry(ScreenRect(this, 6000, 3240 - 30, 1095, 375));
    connect(service, &QAbstractButton::clicked, this, &Kon_m::Unlock);
    connect(password_, &QLineEdit::returnPressed, this, &Kon_m::Unlock);

    AddLabel(face, u"Parametry pro stanovení pracovního bodu"_s,
             ScreenRect(this, 120, 3700, 7335, 260));
    BuildGrid(face);

    AddLabel(face, u"Soubor výsledků:"_s, ScreenRect(this, 120, 5280, 1420, kBoxHeight));
    resultsFile_ = AddBox(face, u"Soubor"_s, 1560, 5280, 5895);

    // Between "&Komory" and "&Ok": the guideline of the ISO 11929 limits window.
    AddLabel(face, u"Směrná mez detekce [Bq/l]:"_s, ScreenRect(this, 1260, 5670, 2460, kBoxHeight),
             Qt::AlignRight | Qt::AlignVCenter);
    guideline_ = AddBox(face, u"SmernaHodnota"_s, 3780, 5670, 780);
    guideline_->setProperty(kCommaFilter, true);
    guideline_->setToolTip(
        u"Řádek, jehož mez detekce (ISO 11929) je vyšší, nevyhovuje požadavku na mez detekce."_s);

    struct ButtonPlace {
        const char16_t* caption;
        const char16_t* name;
        int left;
    };
    // The connections below pick the buttons by index, so this order decides which caption gets
    // which action.
    const ButtonPlace places[] = {
        {u"&Komory", u"Komory", 120}, {u"&Ok", u"Ok", 4680}, {u"&Zavřít", u"Zavrit", 6120}};
    QList<MyButton*> buttons;
    for (const ButtonPlace& place : places) {
        auto* button = new MyButton(QString::fromUtf16(place.caption), face);
        button->setObjectName(QString::fromUtf16(place.name));
        button->setGeometry(ScreenRect(this, place.left, 5640, 1095, 375));
        buttons.append(button);
    }
    connect(buttons[0], &QAbstractButton::clicked, this, &Kon_m::OpenChambers);
    connect(buttons[1], &QAbstractButton::clicked, this, &Kon_m::Confirm);
    connect(buttons[2], &QAbstractButton::clicked, this, &QWidget::close);

    setWidget(face);

    // The settings as they are stored, not as they were changed since.
    const QString resultsFile = program_.ResultsFilePath;
    LoadSettings(program_);
    // The results path was copied before LoadSettings ran, so the form shows the path that was in
    // use until then.
    Fill(ServiceFormOf(program_.settings, resultsFile));
    // The guideline has its own file and is not part of ServiceForm, so it is loaded here and
    // stored by StoreGuideline.
    const GuidelineSetting guideline = LoadGuideline(program_.Home);
    guideline_->setText(GeneralText(static_cast<float>(guideline.value)));
    grid_->SetCurrentCell(1, 1);
    SetLocked(true);
}

// The event filter is installed on every box made here, for selecting the text on focus. Typed
// characters are checked only where the caller also sets one of the two filter properties.
QLineEdit* Kon_m::AddBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(ScreenRect(this, left, top, width, kBoxHeight));
    box->installEventFilter(this);
    return box;
}

// Makes the three frames of one track side by side and keeps their boxes in boxes_[track].
// Positions inside a frame count from that frame's corner, so only top differs between the tracks,
// apart from the voltage line.
void Kon_m::BuildTrackFrames(QWidget* face, int track, int top) {
    const QString number = FormatNumber(track, u"0");
    TrackBoxes& boxes = boxes_[track];

    auto* voltage = new QGroupBox(u"TRASA "_s + number, face);
    voltage->setGeometry(ScreenRect(this, 120, top, kFrameWidth, kFrameHeight));
    const int boxTop = track == 1 ? 500 : 480;
    AddLabel(voltage, u"U ="_s, ScreenRect(this, 240, boxTop, 420, kBoxHeight));
    boxes.hv = AddBox(voltage, u"Text_U"_s + number, 720, boxTop, 975);
    boxes.hv->setProperty(kNumberFilter, true);
    AddLabel(voltage, u"[V]"_s, ScreenRect(this, 1780, boxTop, 500, kBoxHeight));
    // Never shown, but filled by Fill and read by Form, so the stored value passes through the
    // window unchanged instead of being lost on Confirm.
    boxes.spareFactor = AddBox(voltage, u"Text_K"_s + number, 720, 900, 975);
    boxes.spareFactor->hide();

    // Takes the two pointers by reference and sets the members of boxes through them.
    const auto addWindow = [&](const QString& caption, int left, QLineEdit*& low, QLineEdit*& high,
                               const QString& name) {
        auto* frame = new QGroupBox(caption, face);
        // The right-hand frame is narrower: 5160 + 2280 = 7440 stays inside the face's width of
        // 7560, where 2400 would end exactly on its edge.
        frame->setGeometry(
            ScreenRect(this, left, top, left == 5160 ? 2280 : kFrameWidth, kFrameHeight));
        AddLabel(frame, u"Od:"_s, ScreenRect(this, 180, 420, 420, kBoxHeight));
        low = AddBox(frame, name + u"Od"_s + number, 600, 420, 780);
        AddLabel(frame, u"[kanál]"_s, ScreenRect(this, 1440, 420, 800, kBoxHeight));
        AddLabel(frame, u"Do:"_s, ScreenRect(this, 180, 840, 420, kBoxHeight));
        high = AddBox(frame, name + u"Do"_s + number, 600, 840, 780);
        AddLabel(frame, u"[kanál]"_s, ScreenRect(this, 1440, 840, 800, kBoxHeight));
        low->setProperty(kNumberFilter, true);
        high->setProperty(kNumberFilter, true);
    };
    addWindow(u"Plato "_s + number, 2640, boxes.plateauLow, boxes.plateauHigh, u"Plato"_s);
    addWindow(u"Měření "_s + number, 5160, boxes.measureLow, boxes.measureHigh, u"Mereni"_s);
}

// Sets up one heading row and two track rows, and a single line editor that is reused for
// whichever cell is being edited.
void Kon_m::BuildGrid(QWidget* face) {
    grid_ = new Grid(face);
    grid_->setObjectName(u"Grid1"_s);
    grid_->setGeometry(ScreenRect(this, 120, 3960, 7335, 1170));
    grid_->SetRows(3);
    grid_->SetCols(kWorkingPointColumns);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(1);
    // Each column at least as wide as its heading (in bold, as the heading of
    // the current column shows), so that no heading loses its ends; the grid
    // scrolls sideways.
    QFont bold = grid_->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    for (int column = 0; column < kWorkingPointColumns; ++column) {
        const QString heading = QString::fromUtf16(kColumns[column].header);
        grid_->SetTextMatrix(0, column, heading);
        // The heading gets 12 pixels to spare. At 96 dpi a pixel is 15 twips, so a heading of 100
        // pixels needs 112 * 15 = 1680 twips and widens a column laid out for 1400.
        const int least = PixelsToTwips(headings.horizontalAdvance(heading) + 12, logicalDpiX());
        grid_->SetColWidth(column, std::max(kColumns[column].width, least));
    }
    for (int row = 0; row < 3; ++row) {
        grid_->SetRowHeight(row, 300);
    }
    grid_->SetTextMatrix(1, 0, u"Trasa 1"_s);
    grid_->SetTextMatrix(2, 0, u"Trasa 2"_s);
    connect(grid_, &Grid::DoubleClicked, this, &Kon_m::OpenEditor);
    connect(grid_, &Grid::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers) { OnGridKey(key); });

    // A child of the grid, so that the rectangle of a cell can be used as its geometry.
    editor_ = new QLineEdit(grid_);
    editor_->setObjectName(u"Text_grid"_s);
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
}

// The working point of the form has no entry for the name column: grid column 1 is index 0, column
// 4 is index 3. Form uses the same shift in the other direction.
void Kon_m::Fill(const ServiceForm& form) {
    for (const int t : {1, 2}) {
        TrackBoxes& boxes = boxes_[t];
        boxes.hv->setText(form.Hv[t]);
        boxes.spareFactor->setText(form.SpareFactor[t]);
        boxes.plateauLow->setText(form.PlateauLow[t]);
        boxes.plateauHigh->setText(form.PlateauHigh[t]);
        boxes.measureLow->setText(form.MeasureLow[t]);
        boxes.measureHigh->setText(form.MeasureHigh[t]);
        for (int column = 1; column < kWorkingPointColumns; ++column) {
            grid_->SetTextMatrix(t, column,
                                 form.WorkingPoint[t][static_cast<std::size_t>(column - 1)]);
        }
    }
    nda_->setChecked(form.ResultsAsNda);
    uncertainty_->setText(form.RelativeUncertainty);
    resultsFile_->setText(form.ResultsFile);
}

// Reads the grid and not the cell editor, so text still being typed counts only after
// CloseEditor(true).
ServiceForm Kon_m::Form() const {
    ServiceForm form;
    for (const int t : {1, 2}) {
        const TrackBoxes& boxes = boxes_[t];
        form.Hv[t] = boxes.hv->text();
        form.SpareFactor[t] = boxes.spareFactor->text();
        form.PlateauLow[t] = boxes.plateauLow->text();
        form.PlateauHigh[t] = boxes.plateauHigh->text();
        form.MeasureLow[t] = boxes.measureLow->text();
        form.MeasureHigh[t] = boxes.measureHigh->text();
        for (int column = 1; column < kWorkingPointColumns; ++column) {
            form.WorkingPoint[t][static_cast<std::size_t>(column - 1)] =
                grid_->TextMatrix(t, column);
        }
    }
    form.ResultsAsNda = nda_->isChecked();
    form.RelativeUncertainty = uncertainty_->text();
    form.ResultsFile = resultsFile_->text();
    return form;
}

// The remaining boxes, among them the uncertainty, the results file and the guideline, can be
// edited without the password.
QList<QLineEdit*> Kon_m::LockedBoxes() const {
    QList<QLineEdit*> locked;
    for (const int t : {1, 2}) {
        const TrackBoxes& boxes = boxes_[t];
        locked << boxes.hv << boxes.plateauLow << boxes.plateauHigh << boxes.measureLow
               << boxes.measureHigh;
    }
    return locked;
}

// Read-only boxes still take setText, so Fill and SetVoltage work while the window is locked.
void Kon_m::SetLocked(bool locked) {
    locked_ = locked;
    for (QLineEdit* box : LockedBoxes()) {
        box->setReadOnly(locked);
        // A locked box looks like the window behind it.
        QPalette look = box->palette();
        look.setBrush(QPalette::Base, locked ? palette().window() : palette().base());
        box->setPalette(look);
    }
}

// The entered text has to be handed to the program first, because the check compares what was
// entered last.
void Kon_m::Unlock() {
    EnterServicePassword(program_, password_->text());
    if (IsServicePasswordEntered(program_)) {
        SetLocked(false);
        boxes_[1].hv->setFocus();
        return;
    }
    // A wrong password also locks a window that was already unlocked.
    SetLocked(true);
    program_.Op.ShowMessage(MessageIcon::Warning, kProgramTitle, u"Heslo je nesprávně zadané."_s);
}

// Changes the box and the settings in memory together. With the settings alone changed, a later
// Confirm would read the old voltage from the box and put it back. Nothing is written to the file
// here.
void Kon_m::SetVoltage(int track, float hv) {
    boxes_[track].hv->setText(GeneralText(hv));
    program_.settings.Hv[track] = hv;
}

// Ignores a column outside the working point, so the track names in column 0 cannot be
// overwritten. The track is not checked and must be 1 or 2.
void Kon_m::SetWorkingPointText(int track, int column, const QString& text) {
    if (column >= 1 && column < kWorkingPointColumns) {
        grid_->SetTextMatrix(track, column, text);
    }
}

// Checks the file name and the guideline before it touches the results path or the settings, so a
// refused entry leaves both as they were and the window open for correction.
void Kon_m::Confirm() {
    // Brings the text of an open cell editor into the grid, from which Form reads it.
    CloseEditor(true);
    const ResultsFileChoice results =
        ResultsFileOf(resultsFile_->text(), program_.ResultsFilePath, program_.Home);
    if (results.outcome == ResultsFileChoice::Refused) {
        // Nothing is stored: the operator corrects the name first.
        program_.Op.ShowMessage(
            MessageIcon::Warning, u"Chyba"_s,
            u"Název souboru nesmí obsahovat znaky \"/\", \"\\\", \":\" ani \"..\"."_s);
        resultsFile_->setFocus();
        resultsFile_->selectAll();
        return;
    }
    if (!StoreGuideline()) {
        return;
    }
    // An empty name keeps the results file that is in use.
    if (results.outcome != ResultsFileChoice::Empty) {
        program_.ResultsFilePath = results.path;
        program_.Op.SetCaption(u"KAVEN ["_s + program_.ResultsFilePath.toUpper() + u']');
    }

    ServiceForm form = Form();
    ApplyServiceForm(form, program_.settings);
    // Shows the lower limits as they stand in the form after ApplyServiceForm. The window is only
    // hidden, and its boxes are not filled again when it reappears.
    for (const int t : {1, 2}) {
        boxes_[t].plateauLow->setText(form.PlateauLow[t]);
        boxes_[t].measureLow->setText(form.MeasureLow[t]);
    }
    SaveSettings(program_);
    SetUncertaintyHeader(program_.Tables[1], program_.Tables[2],
                         program_.settings.RelativeUncertainty);
    hide();
}

// False only when the number is refused. A failed write is reported in a box but still returns
// true, so Confirm goes on to store the other settings.
bool Kon_m::StoreGuideline() {
    const double value = LeadingNumber(ToDecimalPoint(guideline_->text()));
    // Written as a negation so that NaN is refused as well.
    if (!(value > 0)) {
        // Nothing is stored: a guideline of 0 would fail every row.
        program_.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s,
                                u"Směrná mez detekce musí být kladné číslo."_s);
        guideline_->setFocus();
        guideline_->selectAll();
        return false;
    }
    // The file is written only when the value differs from the stored one.
    if (value != LoadGuideline(program_.Home).value) {
        const QString path = program_.Home.filePath(QString::fromLatin1(kGuidelineFileName));
        if (const auto reason = SaveGuideline(program_.Home, value)) {
            program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                    u"Došlo k chybě při čtení/zápisu souboru "_s + path +
                                        u"\r("_s + *reason + u')');
        }
    }
    return true;
}

void Kon_m::OpenChambers() {
    OpenChamberRegister(program_, mdiArea(), chambersChanged_);
}

// An editor that is still open must be closed before editRow_ and editColumn_ change, because
// CloseEditor stores its text in the cell they name.
void Kon_m::OpenEditor() {
    CloseEditor(true);
    editRow_ = grid_->Row();
    editColumn_ = grid_->Col();
    // The heading row, the track names and the columns behind the efficiency are not opened for
    // typing.
    if (editRow_ < 1 || editColumn_ < 1 || editColumn_ > kEfficiencyColumn) {
        return;
    }
    // Asks the program rather than locked_, so a service password entered in another prompt counts
    // here too.
    if (editColumn_ == kEfficiencyColumn && !IsServicePasswordEntered(program_)) {
        return;
    }
    editor_->setText(grid_->TextMatrix(editRow_, editColumn_));
    editor_->setGeometry(grid_->CellRect(editRow_, editColumn_));
    editor_->selectAll();
    editor_->show();
    editor_->raise();
    editor_->setFocus();
}

void Kon_m::CloseEditor(bool keep) {
    // Hiding the editor takes the focus from it, which leads back here through eventFilter. This
    // test ends that second call; without it, text given up with Escape would be stored after all.
    if (editor_->isHidden()) {
        return;
    }
    if (keep) {
        grid_->SetTextMatrix(editRow_, editColumn_, editor_->text());
    }
    editor_->hide();
    grid_->View()->setFocus();
}

void Kon_m::OnGridKey(int key) {
    if (editor_->isVisible()) {
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEditor();
    } else if (key == Qt::Key_Delete && grid_->Row() >= 1 && grid_->Col() >= 1) {
        grid_->SetTextMatrix(grid_->Row(), grid_->Col(), QString());
    }
}

// Serves the cell editor and the ordinary boxes in turn. Returning true swallows the event;
// everything else goes on to the base class.
bool Kon_m::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) {
        return QMdiSubWindow::eventFilter(watched, event);
    }
    if (box == editor_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Return and Enter keep the text, Escape drops it. The key is swallowed so that it
                // does not act anywhere else.
                CloseEditor(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the editor keeps what was typed.
            CloseEditor(true);
        }
        return QMdiSubWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        // Delayed until the event loop runs again, because the mouse press that brought the focus
        // would otherwise clear the selection at once.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const bool numbers = box->property(kNumberFilter).toBool();
        const bool comma = box->property(kCommaFilter).toBool();
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only printable characters are judged. Keys such as Backspace or the arrows carry a
        // control character or no text and pass through.
        if ((numbers || comma) && !typed.isEmpty() && typed.front().isPrint() &&
            !AcceptsCharacter(typed.front(), comma)) {
            return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void Kon_m::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    if (mdiArea() != nullptr) {
        move(0, 0);
    }
}

// The move to the corner raises another move event; the position test ends the chain there.
void Kon_m::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    // At the corner whatever moved it: a tiling of the main window's children too.
    if (mdiArea() != nullptr && pos() != QPoint(0, 0)) {
        move(0, 0);
    }
}

// Keeps one window per area. An existing one comes back as it stands, with its typed text, and the
// callback passed now is dropped. Without an area each call creates a new window. The reference
// holds only until the window is closed.
Kon_m& ServiceSettingsWindow(Program& program, QMdiArea* area,
                             Kon_m::ChambersChanged chambersChanged) {
    if (area != nullptr) {
        for (QMdiSubWindow* open : area->subWindowList()) {
            if (auto* existing = qobject_cast<Kon_m*>(open)) {
                return *existing;
            }
        }
    }
    auto* window = new Kon_m(program, std::move(chambersChanged));
    if (area != nullptr) {
        area->addSubWindow(window);
        window->setWindowIcon(area->window()->windowIcon());
        window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    window->setFixedSize(window->sizeHint());
    window->move(0, 0);
    // A new window starts hidden, so a hand-over can fill it without showing it.
    window->hide();
    return *window;
}

Kon_m& OpenServiceSettings(Program& program, QMdiArea* area,
                           Kon_m::ChambersChanged chambersChanged) {
    Kon_m& window = ServiceSettingsWindow(program, area, std::move(chambersChanged));
    window.show();
    window.raise();
    if (area != nullptr) {
        area->setActiveSubWindow(&window);
    }
    window.widget()->setFocus();
    return window;
}

// The window must exist before the values go in, because its constructor reloads the stored
// settings and would overwrite a voltage set earlier.
Kon_m& HandOverToServiceSettings(Program& program, QMdiArea* area,
                                 Kon_m::ChambersChanged chambersChanged, int track,
                                 const ServiceWorkingPoint& handOver, bool show) {
    Kon_m& window = show ? OpenServiceSettings(program, area, std::move(chambersChanged))
                         : ServiceSettingsWindow(program, area, std::move(chambersChanged));
    window.SetVoltage(track, handOver.hv);
    const std::pair<int, const std::optional<QString>*> cells[] = {
        {4, &handOver.efficiency}, {5, &handOver.plateauLength}, {6, &handOver.relativeSlope}};
    for (const auto& [column, text] : cells) {
        // A value that was not handed over leaves its cell as it is.
        if (*text) {
            window.SetWorkingPointText(track, column, **text);
        }
    }
    return window;
}

}  // namespace kaven
