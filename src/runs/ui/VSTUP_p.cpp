/*
 * Lets the operator tick which of up to three repeat counts of a row make up its sum. The
 * constructor takes the counts and the repeat time from the table, and a toggled box recomputes
 * the sum through Vyp_prum. The table is written only in Confirm, which repeats that calculation
 * from the boxes and passes it to WriteRepeatSum; "&Storno" leaves the row as it was.
 */
#include "runs/ui/VSTUP_p.h"

#include "app/RunTable.h"
#include "base/NumberFormat.h"
#include "evaluation/ResultsAveraging.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "widgets/MyButton.h"
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

// The table is held by reference and must outlive the dialog.
VSTUP_p::VSTUP_p(RunTable& table, int row, QWidget* parent)
    : QDialog(parent), table_(table), row_(row) {
    setObjectName(u"VSTUP_p"_s);
    setWindowTitle(u"Výsledky měření, TRASA "_s + QString::number(table.Track()) +
                   u" řádek č.:"_s + FormatNumber(row, u"##0"));
    setModal(true);

    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* check = new QCheckBox(u"N"_s + QString::number(i + 1), this);
        check->setObjectName(u"Check"_s + QString::number(i + 1));
        auto* counts = new QLineEdit(this);
        counts->setObjectName(u"Text"_s + QString::number(i + 1));
        counts->setReadOnly(true);
        counts->setAlignment(Qt::AlignRight);
        grid->addWidget(check, i, 0);
        grid->addWidget(counts, i, 1);
        checks_[static_cast<std::size_t>(i)] = check;
        counts_[static_cast<std::size_t>(i)] = counts;
        // Connected before the boxes are first ticked, hence the signal blocker further down.
        connect(check, &QCheckBox::toggled, this, &VSTUP_p::ShowSum);
    }
    auto* sumCaption = new QLabel(u"Součet:"_s, this);
    sum_ = new QLabel(this);
    sum_->setObjectName(u"Label1"_s);
    sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum_->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(sumCaption, 3, 0);
    grid->addWidget(sum_, 3, 1);

    auto* ok = new MyButton(u"&Ok"_s, this);
    ok->setObjectName(u"Ok"_s);
    ok->setDefault(true);
    auto* cancel = new MyButton(u"&Storno"_s, this);
    cancel->setObjectName(u"Storno"_s);
    connect(ok, &QAbstractButton::clicked, this, &VSTUP_p::Confirm);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // The repeats of the row as its t/n cell states them, at most three.
    const RowRepeats repeats = ReadRowRepeats(table.Cell(row, TimeRepeats));
    repeatTime_ = repeats.time;
    // A count of 2 ticks and fills the first two lines and leaves the third empty and unticked; a
    // count above 3 is cut to 3. N1 + i relies on the count columns lying next to each other.
    for (int i = 0; i < std::min(repeats.count, 3); ++i) {
        // setChecked would emit toggled and sum up lines not yet filled; the one ShowSum after the
        // loop does it instead.
        const QSignalBlocker quiet(checks_[static_cast<std::size_t>(i)]);
        checks_[static_cast<std::size_t>(i)]->setChecked(true);
        counts_[static_cast<std::size_t>(i)]->setText(table.Cell(row, N1 + i));
    }
    ShowSum();
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
}

QString VSTUP_p::SumText() const { return sum_->text(); }

void VSTUP_p::ShowSum() {
    std::array<QString, 3> counts;
    std::array<bool, 3> ticked{};
    for (std::size_t i = 0; i < 3; ++i) {
        counts[i] = counts_[i]->text();
        ticked[i] = checks_[i]->isChecked();
    }
    sum_->setText(FormatNumber(static_cast<double>(Vyp_prum(counts, ticked).sum), u"#####0"));
}

// Works from the boxes again and not from the label, which holds only formatted text.
void VSTUP_p::Confirm() {
    std::array<QString, 3> counts;
    std::array<bool, 3> ticked{};
    for (std::size_t i = 0; i < 3; ++i) {
        counts[i] = counts_[i]->text();
        ticked[i] = checks_[i]->isChecked();
    }
    // Written before accept(), so the row is up to date when exec() returns to the caller.
    WriteRepeatSum(table_, row_, Vyp_prum(counts, ticked), repeatTime_);
    accept();
}

}  // namespace kaven
