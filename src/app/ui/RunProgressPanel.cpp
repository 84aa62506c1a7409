/*
 * Shows the progress of a run as two lines of text and two bars whose fonts adapt to the room they
 * get. Reports from RunProgress and a one-second timer both lead to Refresh, which takes one view
 * of the progress and rewrites the whole panel from it, or hides the panel when no work runs. The
 * label and bar classes refit their font when their text or their size changes.
 */
#include "app/ui/RunProgressPanel.h"

#include "app/RunProgress.h"
#include "base/DateTimeText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

// A bold label as big as its room allows, up to a fifth above the usual
// size: it never widens the toolbar, it gets smaller instead.
class FittedLabel final : public QLabel {
public:
    explicit FittedLabel(QWidget* parent) : QLabel(parent) {
        // With the width hint ignored, the layout alone sets the width, so neither a long text nor
        // a larger font can push it wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        base_ = font();
        base_.setBold(true);
        setFont(base_);
    }
    void SetFittedText(const QString& text) {
        if (text != this->text()) {
            setText(text);
            Fit();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    // Starts from base_ and not from the current font, or the factor 1.2 would be applied again at
    // every fit.
    void Fit() {
        QFont fitted = base_;
        const double largest = base_.pointSizeF() * 1.2;
        fitted.setPointSizeF(largest);
        // A base of 10 points tries 12, 11.5 and so on down to 6.5; if even that is too wide, 6.5
        // stays and the text is cut off.
        for (double size = largest; size > 6.0; size -= 0.5) {
            fitted.setPointSizeF(size);
            if (QFontMetrics(fitted).horizontalAdvance(text()) <= width()) {
                break;
            }
        }
        if (fitted != font()) {
            setFont(fitted);
        }
    }

    QFont base_;
};

// A progress bar whose text stays on one line inside it: its font gets
// smaller (down to three quarters) as the room shrinks, then the text ends
// in an ellipsis; the whole text is its tooltip.
class FittedBar final : public QProgressBar {
public:
    explicit FittedBar(QWidget* parent) : QProgressBar(parent), base_(font()) {}

    // QProgressBar draws what this returns, so shortening it here changes the display and leaves
    // the format whole.
    QString text() const override {
        const QString whole = QProgressBar::text();
        return QFontMetrics(font()).elidedText(whole, Qt::ElideRight, Room());
    }

    void SetFittedFormat(const QString& format) {
        if (format == this->format()) {
            return;
        }
        setFormat(format);
        setToolTip(format);
        Fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QProgressBar::resizeEvent(event);
        Fit();
    }

private:
    int Room() const { return std::max(0, contentsRect().width() - 8); }

    void Fit() {
        QFont fitted = base_;
        const double largest = base_.pointSizeF();
        // A base of 10 points goes down to 7.5 at the least.
        for (double size = largest; size >= largest * 0.75; size -= 0.5) {
            fitted.setPointSizeF(size);
            // Measures the base class's text: the override's is already shortened to fit, so the
            // font would never get smaller.
            if (QFontMetrics(fitted).horizontalAdvance(QProgressBar::text()) <= Room()) {
                break;
            }
        }
        if (fitted != font()) {
            setFont(fitted);
        }
    }

    QFont base_;
};

namespace {

constexpr int kBarRange = 1000;

// Fractions outside 0 to 1 are clamped, the rest rounded: 0.4567 gives 457 of 1000.
int BarValue(double fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kBarRange));
}

FittedBar* NewBar(const QString& name, QWidget* parent) {
    auto* bar = new FittedBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, kBarRange);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setMinimumWidth(70);
    return bar;
}

}  // namespace

RunProgressPanel::RunProgressPanel(RunProgress& progress, QWidget* parent)
    : QFrame(parent), progress_(progress) {
    setObjectName(u"RunProgressPanel"_s);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 2, 8, 2);
    rows->setSpacing(3);
    where_ = new FittedLabel(this);
    where_->setObjectName(u"ProgressWhere"_s);
    operator_ = new FittedLabel(this);
    operator_->setObjectName(u"ProgressOperator"_s);
    operator_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    operator_->setToolTip(u"Kdy měření zavolá obsluhu hlášením „Měření ukončeno“"_s);
    unit_ = NewBar(u"ProgressUnit"_s, this);
    whole_ = NewBar(u"ProgressWhole"_s, this);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // The stretch factors share out the width: of 500 free pixels the left label gets 300 and the
    // right one 200.
    top->addWidget(where_, 3);
    top->addWidget(operator_, 2);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(10);
    bars->addWidget(unit_, 1);
    bars->addWidget(whole_, 1);
    rows->addLayout(top);
    rows->addLayout(bars);

    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, &RunProgressPanel::Refresh);
    // The callback holds this, so the destructor must unsubscribe, and progress_ must outlive the
    // panel. The Refresh that follows sets the first state, since nothing may be reported for a
    // while.
    subscription_ = progress_.Subscribe([this] { Refresh(); });
    Refresh();
}

RunProgressPanel::~RunProgressPanel() {
    progress_.Unsubscribe(subscription_);
}

// The accessors are defined here because turning a FittedLabel or FittedBar into its Qt base needs
// the full class, which the header only declares.
QLabel* RunProgressPanel::Where() const {
    return where_;
}

QProgressBar* RunProgressPanel::UnitBar() const {
    return unit_;
}

QProgressBar* RunProgressPanel::WholeBar() const {
    return whole_;
}

QLabel* RunProgressPanel::OperatorTime() const {
    return operator_;
}

void RunProgressPanel::Refresh() {
    const RunProgress::View view = progress_.Look();
    if (view.work == RunProgress::Work::None) {
        // While idle no tick runs; the next report through the subscription brings the panel back.
        tick_->stop();
        hide();
        return;
    }
    // Starting a running QTimer restarts its interval, so frequent reports would keep putting off
    // the tick.
    if (!tick_->isActive()) {
        tick_->start();
    }
    const bool plateau = view.work == RunProgress::Work::Plateau;
    const QString where = ProgressWhereText(view);
    const QString unit = ProgressUnitText(view);
    where_->SetFittedText(where);
    // Waiting for the operator takes precedence over the time; otherwise a plateau scan shows its
    // latest end and a START the time the operator is needed.
    operator_->SetFittedText(view.waitingForOperator
                                 ? u"čeká na obsluhu"_s
                                 : (plateau ? u"konec nejpozději v "_s : u"obsluha v "_s) +
                                       FormatDateTime(view.operatorNeededAt, u"hh:nn"));
    // The value goes in before the format: a bar without a value has an empty text, and the fit
    // would measure nothing.
    unit_->setValue(BarValue(view.unitFraction));
    unit_->SetFittedFormat(unit + u": zbývá "_s + DurationText(view.unitLeftSeconds));
    whole_->setValue(BarValue(view.fraction));
    whole_->SetFittedFormat((plateau ? u"celkem: nejvýše "_s : u"START: zbývá "_s) +
                            DurationText(view.leftSeconds));
    show();
}

}  // namespace kaven
