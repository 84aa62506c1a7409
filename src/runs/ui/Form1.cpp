/*
 * Asks which row of each track the next start measures. Each track gets a list running from 0 to
 * `rows`, so an entry's index is also its row number and no conversion is needed. The choice is
 * stored only by the start button, and ChooseRows turns any other way out into an empty result.
 */
#include "runs/ui/Form1.h"

#include "widgets/MyButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

Form1::Form1(int row1, int row2, int rows, QWidget* parent) : QDialog(parent) {
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Vykonávané řádky"_s);
    setModal(true);
    auto* grid = new QGridLayout;
    const auto list = [&](int track, int preset) {
        auto* label = new QLabel(u"TRASA "_s + QString::number(track), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(u"Combo"_s + QString::number(track));
        for (int row = 0; row <= rows; ++row) {
            combo->addItem(QString::number(row));
        }
        // A preset beyond the table falls back to the nearest entry: with 20 rows, 25 selects 20.
        // `rows` must not be negative.
        combo->setCurrentIndex(std::clamp(preset, 0, rows));
        grid->addWidget(label, 0, track - 1);
        grid->addWidget(combo, 1, track - 1);
        return combo;
    };
    track1_ = list(1, row1);
    track2_ = list(2, row2);

    auto* start = new MyButton(u"&Start měření"_s, this);
    start->setObjectName(u"Start"_s);
    start->setDefault(true);
    auto* close = new MyButton(u"&Zavřít"_s, this);
    close->setObjectName(u"Zavrit"_s);
    connect(start, &QAbstractButton::clicked, this, [this] {
        // Stored before accept(), which ends exec() and lets ChooseRows read the pair.
        chosen_ = {track1_->currentIndex(), track2_->currentIndex()};
        accept();
    });
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Taken last, when the layout is complete and its size hint counts all widgets; the width is
    // at least 300 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

std::optional<std::pair<int, int>> ChooseRows(QWidget* parent, int row1, int row2, int rows) {
    Form1 chooser(row1, row2, rows, parent);
    // An empty result differs from an accepted {0, 0}, where the operator pressed start with no
    // row chosen on either track.
    if (chooser.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return chooser.Chosen();
}

}  // namespace kaven
