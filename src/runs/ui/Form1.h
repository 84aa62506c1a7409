#pragma once

#include <QDialog>

#include <optional>
#include <utility>

class QComboBox;

namespace kaven {

// "Vykonávané řádky": the rows of track 1 and track 2 that the next start
// measures, 0 for none.
class Form1 : public QDialog {
    Q_OBJECT

public:
    Form1(int row1, int row2, int rows, QWidget* parent = nullptr);

    QComboBox* Track(int track) const { return track == 1 ? track1_ : track2_; }
    // The chosen rows after "&Start měření"; both 0 after "&Zavřít".
    std::pair<int, int> Chosen() const { return chosen_; }

private:
    QComboBox* track1_;
    QComboBox* track2_;
    std::pair<int, int> chosen_{0, 0};
};

// Shows the chooser modally; nothing when it was closed.
std::optional<std::pair<int, int>> ChooseRows(QWidget* parent, int row1, int row2, int rows);

}  // namespace kaven
