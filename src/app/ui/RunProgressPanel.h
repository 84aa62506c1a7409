#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QTimer;

namespace kaven {

class RunProgress;

// Where the START or the plateau scan in progress stands, big enough to be
// read from across the room: the rows and the repeat (or the step), when the
// operator is needed next, and a bar each for the repeat and the whole, with
// the time left in them. Shown only while such work runs; it follows the
// clock on a one-second tick and every report of the work.
class RunProgressPanel : public QFrame {
    Q_OBJECT

public:
    RunProgressPanel(RunProgress& progress, QWidget* parent = nullptr);
    ~RunProgressPanel() override;

    void Refresh();

    QLabel* Where() const { return where_; }
    QLabel* OperatorTime() const { return operator_; }
    QProgressBar* UnitBar() const { return unit_; }
    QProgressBar* WholeBar() const { return whole_; }

private:
    RunProgress& progress_;
    int subscription_ = 0;
    QLabel* where_;
    QLabel* operator_;
    QProgressBar* unit_;
    QProgressBar* whole_;
    QTimer* tick_;
};

}  // namespace kaven
