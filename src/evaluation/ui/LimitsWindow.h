#pragma once

#include "evaluation/SampleLimitsList.h"

#include <QList>
#include <QMdiSubWindow>

#include <optional>

class QLabel;
class QMdiArea;
class QTableWidget;

namespace kaven {

struct Program;
class LimitsPlotView;

// The window "Charakteristické limity (ISO 11929)": the ISO 11929 limits of
// every water-sample row of both tables, the decision for each, whether its
// detection limit meets the lab's guideline, and the picture of the chosen
// row's coverage interval against y* and y#. It computes from the tables as
// they stand whenever it is refreshed and changes nothing in them.
class LimitsWindow final : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit LimitsWindow(Program& program, QWidget* parent = nullptr);

    // Computes again from the tables, the settings and the guideline file.
    void Refresh();
    // Makes the row of that track the chosen one; false when it is not listed.
    bool Choose(int track, int row);

    // The whole overview as a PDF file; why it could not be written.
    std::optional<QString> WritePdf(const QString& path) const;
    // "Tisk do &PDF": asks for the file and writes it.
    void PrintToPdf();

    const QList<SampleLimits>& Entries() const { return entries_; }
    QTableWidget* Table() const { return table_; }
    QLabel* Parameters() const { return parameters_; }
    double Guideline() const { return guideline_; }

private:
    void ShowChosen();

    Program& program_;
    QList<SampleLimits> entries_;
    double guideline_ = 0;
    QLabel* parameters_;
    QTableWidget* table_;
    QLabel* plotTitle_;
    LimitsPlotView* plot_;
};

// The program's one limits window in the main window's area, created when
// needed, refreshed, shown and given the row (track 0: the first row).
LimitsWindow& OpenLimitsWindow(Program& program, QMdiArea& area, int track, int row);

}  // namespace kaven
