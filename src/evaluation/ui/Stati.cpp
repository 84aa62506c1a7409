/*
 * A modal dialog for picking two quantiles from two one-column lists. MakeList fills each list,
 * selects the row for the stored constant and sets that side's working value. Choosing a row goes
 * through Choose, which changes the working value and the labels but not the settings; only Save
 * copies the working values there. The captions between the lists are placed by hand once the
 * dialog is shown.
 */
#include "evaluation/ui/Stati.h"

#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"
#include "evaluation/StatisticalConstants.h"
#include "widgets/Grid.h"
#include "widgets/MyButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kListWidthTwips = 1100;
constexpr int kRowHeightTwips = 300;
// One more than the quantiles for the heading, so list row r shows entry r - 1. The row captions
// are a fixed set of four, so the two counts must stay equal.
constexpr int kListRows = static_cast<int>(kQuantileRows.size()) + 1;

QString ValueText(float value) {
    return FormatNumber(static_cast<double>(value), u"0.000");
}

}  // namespace

Stati::Stati(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      program_(program) {
    setObjectName(u"Stati"_s);
    setWindowTitle(u"Konstanty pro výpočet A, NVA a NDA"_s);
    setModal(true);

    // MakeList also sets the side's working value, so both are valid before anything can be saved.
    lists_[kAlpha] = MakeList(kAlpha, u"Grid1"_s, u"1-a       "_s, program.settings.KAlpha);
    lists_[kBeta] = MakeList(kBeta, u"Grid2"_s, u"1-b       "_s, program.settings.KBeta);

    // The labels show the stored constants until a row is chosen.
    const std::array<float, 2> stored = {program.settings.KAlpha, program.settings.KBeta};
    for (const Side side : {kAlpha, kBeta}) {
        auto* value = new QLabel(ValueText(stored[side]), this);
        value->setObjectName(side == kAlpha ? u"Label5"_s : u"Label6"_s);
        value->setAlignment(Qt::AlignCenter);
        value->setFrameShape(QFrame::StyledPanel);
        value->setFrameShadow(QFrame::Sunken);
        values_[side] = value;
    }

    // Has no layout of its own: PlaceRowLabels sets the captions' geometry. The first text stands
    // beside the heading row, the others beside the quantiles.
    rowLabels_ = new QWidget(this);
    const std::array<QString, 4> texts = {u"u"_s, u"2,326"_s, u"1,645"_s, u"1,282"_s};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* label = new QLabel(texts[i], rowLabels_);
        label->setAlignment(Qt::AlignCenter);
        rowTexts_[i] = label;
    }
    QFontMetrics metrics(rowTexts_[1]->font());
    rowLabels_->setFixedWidth(metrics.horizontalAdvance(u"0,0000"_s) + 16);

    auto* frame = new QGroupBox(u"Hodnoty kvantilů normálního rozdělení"_s, this);
    frame->setObjectName(u"Frame1"_s);
    auto* lists = new QGridLayout(frame);
    lists->setHorizontalSpacing(10);
    lists->addWidget(lists_[kAlpha], 0, 0, Qt::AlignHCenter);
    lists->addWidget(rowLabels_, 0, 1);
    lists->addWidget(lists_[kBeta], 0, 2, Qt::AlignHCenter);
    lists->addWidget(values_[kAlpha], 1, 0);
    lists->addWidget(values_[kBeta], 1, 2);

    auto* save = new MyButton(u"&Uložit"_s, this);
    save->setObjectName(u"Ulozit"_s);
    auto* close = new MyButton(u"&Zavřít"_s, this);
    close->setObjectName(u"Zavrit"_s);
    connect(save, &QAbstractButton::clicked, this, &Stati::Save);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Connected only after MakeList has moved the current cell, so those moves cannot reach
    // Choose, which needs both value labels and would replace the stored constants shown on them.
    for (const Side side : {kAlpha, kBeta}) {
        connect(lists_[side], &Grid::EnterCell, this, [this, side] { Choose(side); });
    }
    // Wide enough for the whole caption in the window manager's title bar
    // (its bold title font, and room for its buttons on either side).
    QFont title = font();
    title.setBold(true);
    // A caption 300 pixels wide asks for 300 * 6 / 5 + 140 = 500 pixels; the layout's own width
    // wins if it is larger.
    const int captionRoom = QFontMetrics(title).horizontalAdvance(windowTitle()) * 6 / 5 + 140;
    setFixedSize(std::max(sizeHint().width(), captionRoom), sizeHint().height());
}

Grid* Stati::MakeList(Side side, const QString& name, const QString& heading, float stored) {
    auto* list = new Grid(this);
    list->setObjectName(name);
    list->SetRows(kListRows);
    list->SetCols(1);
    list->SetFixedRows(1);
    list->SetFixedCols(0);
    list->SetColWidth(0, kListWidthTwips);
    for (int row = 0; row < kListRows; ++row) {
        list->SetRowHeight(row, kRowHeightTwips);
    }
    list->SetTextMatrix(0, 0, heading);
    for (int row = 1; row < kListRows; ++row) {
        list->SetTextMatrix(row, 0,
                            kQuantileRows[static_cast<std::size_t>(row - 1)].confidence.toString());
    }
    list->View()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->View()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly the cells with the frame around them, measured before anything
    // scrolls.
    list->SetCurrentCell(1, 0);
    const QRect last = list->CellRect(kListRows - 1, 0);
    const int frame = list->View()->frameWidth();
    // QRect's right and bottom name the last pixel inside, hence the first added 1 in each sum.
    list->setFixedSize(last.right() + 1 + frame + 1, last.bottom() + 1 + frame + 1);
    // The working value is the quantile of the selected row, not the stored number itself.
    const int row = QuantileRowFor(stored);
    list->SetCurrentCell(row, 0);
    // Selecting a lower row may scroll the view, which would move the heading out of sight.
    list->View()->scrollToTop();
    working_[side] = QuantileOfRow(row);
    return list;
}

void Stati::Choose(Side side) {
    const int row = lists_[side]->Row();
    // Row 0 is the heading, so only rows that stand for a quantile go on to QuantileOfRow.
    if (row < 1 || row >= kListRows) {
        return;
    }
    working_[side] = QuantileOfRow(row);
    ShowWorkingValues();
}

void Stati::ShowWorkingValues() {
    // Both labels are renewed, so after the first choice the other side shows its working value
    // too.
    for (const Side side : {kAlpha, kBeta}) {
        values_[side]->setText(ValueText(working_[side]));
    }
}

void Stati::Save() {
    // The settings must change before SaveSettings, which is handed only the program and not the
    // new values.
    program_.settings.KAlpha = working_[kAlpha];
    program_.settings.KBeta = working_[kBeta];
    SaveSettings(program_);
    accept();
}

void Stati::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at show time because the positions depend on the finished layout, which the constructor
    // does not have yet.
    PlaceRowLabels();
}

void Stati::PlaceRowLabels() {
    // The left list serves for both, as MakeList gives them equal row heights. Each cell's corner
    // is mapped from the list to the dialog and from there into the caption widget, so both must
    // stay inside the dialog.
    const Grid* list = lists_[kAlpha];
    for (int row = 0; row < kListRows; ++row) {
        const QRect cell = list->CellRect(row, 0);
        const QPoint top = rowLabels_->mapFrom(this, list->mapTo(this, cell.topLeft()));
        rowTexts_[static_cast<std::size_t>(row)]->setGeometry(0, top.y(), rowLabels_->width(),
                                                              cell.height());
    }
}

}  // namespace kaven
