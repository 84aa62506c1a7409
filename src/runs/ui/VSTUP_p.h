#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kaven {

class RunTable;

// The results dialog of a row measured in repeats: a check box and the
// counts of each repeat, the sum of the ticked ones, "&Ok" writing that sum
// with its counting time into the row's count cell, "&Storno".
class VSTUP_p : public QDialog {
    Q_OBJECT

public:
    VSTUP_p(RunTable& table, int row, QWidget* parent = nullptr);

    QCheckBox* Check(int repeat) const { return checks_[static_cast<std::size_t>(repeat - 1)]; }
    QString SumText() const;

private:
    void ShowSum();
    void Confirm();

    RunTable& table_;
    int row_;
    std::int32_t repeatTime_ = 0;
    std::array<QCheckBox*, 3> checks_{};
    std::array<QLineEdit*, 3> counts_{};
    QLabel* sum_;
};

}  // namespace kaven
