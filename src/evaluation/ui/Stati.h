#pragma once

#include <QDialog>

#include <array>
#include <cstddef>

class QLabel;

namespace kaven {

struct Program;
class Grid;

// "Konstanty pro výpočet A, NVA a NDA": the quantiles k(1-alpha) and
// k(1-beta) of the activity evaluation, each chosen from its list of three.
// The choices become the stored constants only with "&Uložit", which also
// saves the settings file; "&Zavřít" leaves them as they were.
class Stati : public QDialog {
    Q_OBJECT

public:
    // The two lists: k(1-alpha) on the left, k(1-beta) on the right.
    enum Side : std::size_t { kAlpha = 0, kBeta = 1 };

    explicit Stati(Program& program, QWidget* parent = nullptr);

    Grid* List(Side side) const { return lists_[side]; }
    QLabel* ValueLabel(Side side) const { return values_[side]; }
    float WorkingValue(Side side) const { return working_[side]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Grid* MakeList(Side side, const QString& name, const QString& heading, float stored);
    void Choose(Side side);
    void ShowWorkingValues();
    void Save();
    void PlaceRowLabels();

    Program& program_;
    std::array<Grid*, 2> lists_{};
    std::array<QLabel*, 2> values_{};
    std::array<float, 2> working_{};
    QWidget* rowLabels_ = nullptr;
    std::array<QLabel*, 4> rowTexts_{};
};

}  // namespace kaven
