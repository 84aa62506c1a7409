#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QTimer;

namespace kaven {

class FittedBar;
class FittedLabel;
class RunProgress;

// Where the START or the plateau scan in progress stands, big enough to be
// read from across the room: the rows being measured and when the operator
// is needed next, then a bar for the repeat (or the step) and one for the
// whole, with the time left in them. Shown only while such work runs; it follows the
// clock on a one-second tick and every report of the work.
class RunProgressPanel : public QFrame {
    Q_OBJECT

public:
    RunProgressPanel(RunProgress& progress, QWidget* parent = nullptr);
    ~RunProgressPanel() override;

    void Refresh();

    QLabel* Where() const;
    QLabel* OperatorTime() const;
    QProgressBar* UnitBar() const;
    QProgressBar* WholeBar() const;

private:
    RunProgress& progress_;
    int subscription_ = 0;
    FittedLabel* where_;
    FittedLabel* operator_;
    FittedBar* unit_;
    FittedBar* whole_;
    QTimer* tick_;
};

}  // namespace kaven
