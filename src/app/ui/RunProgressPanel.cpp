#include "app/ui/RunProgressPanel.h"

#include "app/RunProgress.h"
#include "base/DateTimeText.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kBarRange = 1000;

int BarValue(double fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kBarRange));
}

QProgressBar* NewBar(const QString& name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, kBarRange);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setMinimumWidth(150);
    return bar;
}

}  // namespace

RunProgressPanel::RunProgressPanel(RunProgress& progress, QWidget* parent)
    : QFrame(parent), progress_(progress) {
    setObjectName(u"RunProgressPanel"_s);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    where_ = new QLabel(this);
    where_->setObjectName(u"ProgressWhere"_s);
    operator_ = new QLabel(this);
    operator_->setObjectName(u"ProgressOperator"_s);
    operator_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    operator_->setToolTip(u"Kdy měření zavolá obsluhu hlášením „Měření ukončeno“"_s);
    QFont big = font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    where_->setFont(big);
    operator_->setFont(big);
    unit_ = NewBar(u"ProgressUnit"_s, this);
    whole_ = NewBar(u"ProgressWhole"_s, this);
    grid->addWidget(where_, 0, 0);
    grid->addWidget(operator_, 0, 1);
    grid->addWidget(unit_, 1, 0);
    grid->addWidget(whole_, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, &RunProgressPanel::Refresh);
    subscription_ = progress_.Subscribe([this] { Refresh(); });
    Refresh();
}

RunProgressPanel::~RunProgressPanel() { progress_.Unsubscribe(subscription_); }

void RunProgressPanel::Refresh() {
    const RunProgress::View view = progress_.Look();
    if (view.work == RunProgress::Work::None) {
        tick_->stop();
        hide();
        return;
    }
    if (!tick_->isActive()) {
        tick_->start();
    }
    const bool plateau = view.work == RunProgress::Work::Plateau;
    const QString where = ProgressWhereText(view);
    where_->setText((where.isEmpty() ? QString() : where + u"   "_s) + ProgressUnitText(view));
    if (view.waitingForOperator) {
        operator_->setText(u"čeká na obsluhu"_s);
    } else {
        operator_->setText((plateau ? u"konec nejpozději v "_s : u"obsluha v "_s) +
                           FormatDateTime(view.operatorNeededAt, u"hh:nn"));
    }
    unit_->setValue(BarValue(view.unitFraction));
    unit_->setFormat((plateau ? u"krok: zbývá "_s : u"opakování: zbývá "_s) +
                     DurationText(view.unitLeftSeconds));
    whole_->setValue(BarValue(view.fraction));
    whole_->setFormat((plateau ? u"celkem: zbývá nejvýše "_s : u"START: zbývá "_s) +
                      DurationText(view.leftSeconds));
    show();
}

}  // namespace kaven
