/*
 * Shows the ISO 11929 limits in a table, draws the chosen row below it and prints the list to PDF.
 * Refresh reads the guideline, computes the entries and refills the table, one table row per entry
 * in the same order; ShowChosen and Choose rely on that shared index. A change of the current cell
 * leads to ShowChosen, which sets the title and hands the limits to the plot. Refresh has to run
 * before Choose, which searches the computed entries.
 */
#include "evaluation/ui/LimitsWindow.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "evaluation/GuidelineFile.h"
#include "evaluation/ui/LimitsPdf.h"
#include "evaluation/ui/LimitsPlot.h"
#include "widgets/MyButton.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

// The picture of the chosen row.
class LimitsPlotView final : public QWidget {
public:
    explicit LimitsPlotView(QWidget* parent) : QWidget(parent) {
        // The plot needs about nine lines, and paintEvent takes half a line of margin on each
        // side.
        setMinimumHeight(fontMetrics().height() * 11);
        setAutoFillBackground(true);
        // The plot's colours are chosen for a light ground, so the background is white whatever
        // the desktop theme.
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }
    // Keeps a copy, so a later repaint does not depend on the window's entries, which Refresh
    // replaces.
    void Show(const std::optional<CharacteristicLimits>& limits, double guideline) {
        limits_ = limits;
        guideline_ = guideline;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A row without limits leaves just the white background.
        if (!limits_) {
            return;
        }
        QPainter painter(this);
        const int margin = fontMetrics().height() / 2;
        PaintLimitsPlot(painter, QRectF(rect().adjusted(margin, margin, -margin, -margin)),
                        *limits_, guideline_);
    }

private:
    std::optional<CharacteristicLimits> limits_;
    double guideline_ = 0;
};

namespace {

// Used for the computation, the parameter line and the PDF alike, so that the texts name the value
// that was computed with.
constexpr double kGamma = 0.05;
const QColor kAboveGuideline(255, 220, 220);

}  // namespace

LimitsWindow::LimitsWindow(Program& program, QWidget* parent)
    : QMdiSubWindow(parent), program_(program) {
    // OpenLimitsWindow finds an open window by this name; the two must stay equal.
    setObjectName(u"iso11929"_s);
    // Closing destroys the window, so the next opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Charakteristické limity (ISO 11929)"_s);

    auto* face = new QWidget;
    auto* layout = new QVBoxLayout(face);
    parameters_ = new QLabel(face);
    parameters_->setObjectName(u"Parametry"_s);
    layout->addWidget(parameters_);

    const QStringList headers = SampleLimitsHeaders();
    table_ = new QTableWidget(0, static_cast<int>(headers.size()), face);
    table_->setObjectName(u"Limity"_s);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) |
                                                    Qt::Alignment(Qt::TextWordWrap));
    table_->horizontalHeader()->setMinimumHeight(table_->fontMetrics().height() * 4);
    layout->addWidget(table_, 1);
    // The signal also fires while Refresh moves the current cell, so ShowChosen must cope with a
    // half-filled table.
    connect(table_, &QTableWidget::currentCellChanged, this, &LimitsWindow::ShowChosen);

    plotTitle_ = new QLabel(face);
    layout->addWidget(plotTitle_);
    plot_ = new LimitsPlotView(face);
    layout->addWidget(plot_);

    auto* buttons = new QHBoxLayout;
    auto* pdf = new MyButton(u"Tisk do &PDF"_s, face);
    pdf->setObjectName(u"TiskPdf"_s);
    auto* close = new MyButton(u"&Zavřít"_s, face);
    close->setObjectName(u"Zavrit"_s);
    for (MyButton* button : {pdf, close}) {
        button->setMinimumSize(110, 28);
    }
    buttons->addStretch();
    buttons->addWidget(pdf);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(pdf, &QAbstractButton::clicked, this, &LimitsWindow::PrintToPdf);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);

    setWidget(face);
    resize(1240, 580);
}

void LimitsWindow::Refresh() {
    // A guideline that could not be read is reported, and the table is still computed with the
    // value that came back.
    const GuidelineSetting guideline = LoadGuideline(program_.Home);
    if (!guideline.error.isEmpty()) {
        program_.Op.ShowMessage(
            MessageIcon::Error, u"Chyba"_s,
            u"Došlo k chybě při čtení/zápisu souboru "_s +
                program_.Home.filePath(QString::fromLatin1(kGuidelineFileName)) + u"\r("_s +
                guideline.error + u')');
    }
    guideline_ = guideline.value;
    // Replaced before the table is touched, because changes to the table can call ShowChosen,
    // which reads the entries.
    entries_ = SampleLimitsOfTables(program_.Tables, program_.settings, kGamma, guideline_);
    parameters_->setText(LimitsParametersText(program_.settings, kGamma, guideline_));

    // Remembered before the row count changes; -1 when no row was chosen yet.
    const int chosen = table_->currentRow();
    // Without this, a row that had no limits last time would keep its merged cells and hide its
    // new values.
    table_->clearSpans();
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int r = 0; r < entries_.size(); ++r) {
        const SampleLimits& entry = entries_[r];
        const QStringList texts = SampleLimitsTexts(entry);
        for (int c = 0; c < texts.size(); ++c) {
            // The table owns the item and deletes the one it replaces.
            auto* item = new QTableWidgetItem(texts[c]);
            if (c < 2 || (c >= 3 && c <= 10)) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (entry.aboveGuideline && c == texts.size() - 1) {
                item->setBackground(kAboveGuideline);
                item->setToolTip(texts[c]);
            }
            table_->setItem(r, c, item);
        }
        if (!entry.result.limits) {
            // Why the row has no limits, across the columns of the values.
            table_->item(r, 3)->setText(texts[11]);
            table_->item(r, 3)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The reason now stands in column 3, so it is taken out of the last column, where it
            // would appear twice.
            table_->item(r, 11)->setText(QString());
            // Eight columns from column 3 cover 3 to 10.
            table_->setSpan(r, 3, 1, 8);
        }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    if (!entries_.isEmpty()) {
        // Keeps the former choice as far as the list allows: row 7 of a list now five long becomes
        // row 4, and -1 becomes 0. An empty list is skipped, since the upper bound would fall
        // below the lower one.
        table_->setCurrentCell(std::clamp(chosen, 0, static_cast<int>(entries_.size()) - 1), 0);
    }
    // Called directly as well, because setting the same cell again sends no signal although the
    // entries behind it are new.
    ShowChosen();
}

// Looks for the track and its own row number, not for the position in this list. When nothing
// matches, the current choice stays.
bool LimitsWindow::Choose(int track, int row) {
    for (int r = 0; r < entries_.size(); ++r) {
        if (entries_[r].track == track && entries_[r].row == row) {
            table_->setCurrentCell(r, 0);
            ShowChosen();
            return true;
        }
    }
    return false;
}

void LimitsWindow::ShowChosen() {
    const int r = table_->currentRow();
    // The current row is -1 in an empty table, and it can lie past the entries while Refresh is
    // shortening the table.
    if (r < 0 || r >= entries_.size()) {
        plotTitle_->setText(u"Žádný vzorek vody (VZO) v tabulkách."_s);
        plot_->Show(std::nullopt, guideline_);
        return;
    }
    const SampleLimits& entry = entries_[r];
    QString title = u"Trasa "_s + FormatNumber(entry.track, u"0") + u", řádek "_s +
                    FormatNumber(entry.row, u"0");
    if (entry.result.limits) {
        title +=
            u": "_s + DecisionText(*entry.result.limits) + u", "_s +
            (entry.aboveGuideline ? GuidelineText(true) : u"vyhovuje požadavku na mez detekce"_s);
    } else {
        title += u": nelze vyhodnotit: "_s + entry.result.error;
    }
    plotTitle_->setText(title);
    // For a row that could not be evaluated this passes an empty value, which clears the previous
    // picture.
    plot_->Show(entry.result.limits, guideline_);
}

// Prints the entries of the last Refresh without computing them again.
std::optional<QString> LimitsWindow::WritePdf(const QString& path) const {
    return WriteLimitsPdf(path, entries_, program_.ResultsFilePath,
                          LimitsParametersText(program_.settings, kGamma, guideline_), guideline_);
}

void LimitsWindow::PrintToPdf() {
    const QString path =
        program_.Op.ChooseFileToSave(u"Tisk do PDF"_s, program_.Home.filePath(u"DATA"_s),
                                     u"Dokument PDF (*.pdf)|*.pdf"_s, u"limity.pdf"_s);
    // With no file chosen, nothing is written and the status text stays as it was.
    if (path.isEmpty()) {
        return;
    }
    // A value here is the reason for a failure; an empty result means the file was written.
    if (const auto reason = WritePdf(path)) {
        program_.Op.ShowMessage(
            MessageIcon::Error, u"Chyba"_s,
            u"Došlo k chybě při čtení/zápisu souboru "_s + path + u"\r("_s + *reason + u')');
        return;
    }
    program_.Op.SetStatusText(u"Limity uloženy do "_s + QDir::toNativeSeparators(path));
}

LimitsWindow& OpenLimitsWindow(Program& program, QMdiArea& area, int track, int row) {
    LimitsWindow* window = area.findChild<LimitsWindow*>(u"iso11929"_s);
    if (!window) {
        window = new LimitsWindow(program);
        // Created without a parent; the area takes ownership here.
        area.addSubWindow(window);
        window->setWindowIcon(area.window()->windowIcon());
    }
    window->Refresh();
    // With track 0 the choice left by Refresh stands: the earlier row in a window already open,
    // the first row in a new one. A row that is not listed changes nothing either.
    if (track > 0) {
        window->Choose(track, row);
    }
    window->show();
    window->raise();
    area.setActiveSubWindow(window);
    return *window;
}

}  // namespace kaven
