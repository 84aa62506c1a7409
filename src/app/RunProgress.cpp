/*
 * Tracks a long measurement through its stages and estimates the time left. Begin stores the plan
 * and starts the lead, the unit and operator reports advance the stage or correct the plan, and
 * End goes back to Idle. Look changes nothing: it works out a View from the stage, the plan and
 * the present time, so it can be polled between reports. The text functions at the end turn a View
 * into the operator's wording.
 */
#include "app/RunProgress.h"

#include "app/Clock.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {

// All state is set before Enter, because Enter notifies the listeners and they may call Look at
// once. A plan without tail seconds starts with the tail already done, so the first operator call
// is then also the last stage.
void RunProgress::Begin(const Plan& plan) {
    plan_ = plan;
    plan_.units = std::max(plan_.units, 1);
    overhead_ = plan_.unitOverhead;
    unit_ = 0;
    unitsDone_ = 0;
    tailDone_ = plan_.tailSeconds <= 0;
    operatorCalled_ = false;
    stopped_ = false;
    measuredRows_ = plan_.rows;
    pausedMs_ = 0;
    beganMs_ = clock_.MonotonicMs();
    Enter(Stage::Lead);
}

// The counts given here replace the planned ones, while overhead_ keeps what the last finished
// unit taught. A report outside a Begin/End pair is ignored.
void RunProgress::UnitBegins(int unit, int units, double countingSeconds) {
    if (stage_ == Stage::Idle) {
        return;
    }
    plan_.units = std::max(units, 1);
    plan_.countingSeconds = std::max(countingSeconds, 0.0);
    unit_ = unit;
    unitDone_ = false;
    Enter(Stage::Unit);
}

// Takes only the first report for the unit in progress; a repeated or stale one would measure from
// the wrong start and spoil overhead_.
void RunProgress::UnitDone(int unit) {
    if (stage_ != Stage::Unit || unit != unit_ || unitDone_) {
        return;
    }
    // What this unit took besides its counting is what the next ones will take.
    overhead_ = std::max(Elapsed() - plan_.countingSeconds, 0.0);
    unitDone_ = true;
    unitsDone_ = unit;
    stageStartMs_ = clock_.MonotonicMs();
    Notify();
}

// The first call ends the units and leaves the tail to come; a second call, or one during the
// tail, means the tail is over.
void RunProgress::OperatorCalled(bool stopped) {
    if (stage_ == Stage::Idle) {
        return;
    }
    if (stopped) {
        stopped_ = true;
    }
    if (!operatorCalled_) {
        operatorCalled_ = true;
    } else {
        tailDone_ = true;
    }
    if (stage_ == Stage::Tail) {
        tailDone_ = true;
    }
    Enter(Stage::Operator);
}

void RunProgress::OperatorAnswered() {
    if (stage_ != Stage::Operator) {
        return;
    }
    // Add the wait before Enter restarts the stage clock, or its length is lost. With the tail
    // done the stage stays Operator, so time until End still counts as waiting and not as work.
    pausedMs_ += clock_.MonotonicMs() - stageStartMs_;
    Enter(tailDone_ ? Stage::Operator : Stage::Tail);
}

// Only the stage goes back to Idle; the plan, the units done and the stopped flag stay readable
// until the next Begin.
void RunProgress::End() {
    if (stage_ == Stage::Operator) {
        pausedMs_ += clock_.MonotonicMs() - stageStartMs_;
    }
    Enter(Stage::Idle);
}

double RunProgress::Elapsed() const {
    return static_cast<double>(clock_.MonotonicMs() - stageStartMs_) / 1000.0;
}

double RunProgress::UnitsLeftAfterCurrent() const {
    // With 5 units and unit 2 running, 3 are left. A unit number above the plan gives 0, not a
    // negative time.
    return std::max(plan_.units - std::max(unit_, 0), 0) * UnitPlan();
}

void RunProgress::Enter(Stage stage) {
    stage_ = stage;
    stageStartMs_ = clock_.MonotonicMs();
    Notify();
}

// Works on a copy, so a listener that is unsubscribed during the round may still be called once in
// it.
void RunProgress::Notify() {
    // A listener may subscribe or leave while it is told.
    std::vector<std::function<void()>> listeners;
    listeners.reserve(listeners_.size());
    for (const auto& [id, listener] : listeners_) {
        listeners.push_back(listener);
    }
    for (const auto& listener : listeners) {
        listener();
    }
}

// Ids rise and are not reused, and the map is ordered by id, so listeners are told in the order
// they subscribed.
int RunProgress::Subscribe(std::function<void()> listener) {
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void RunProgress::Unsubscribe(int id) {
    listeners_.erase(id);
}

// When nothing is active the default View goes back, whose Work::None makes ProgressLine return an
// empty text.
RunProgress::View RunProgress::Look() const {
    View view;
    if (!Active()) {
        return view;
    }
    view.work = plan_.work;
    view.units = plan_.units;
    view.unit = std::min(std::max(unit_, 1), plan_.units);
    const double tail = tailDone_ ? 0.0 : plan_.tailSeconds;
    const double e = Elapsed();
    double unitsLeft = 0;  // until the operator is called
    switch (stage_) {
        case Stage::Lead:
            // With a lead of 10 s, 4 s of it gone, and 3 units of 65 s this gives 6 + 195 = 201 s.
            unitsLeft = std::max(plan_.leadSeconds - e, 0.0) + plan_.units * UnitPlan();
            view.unitLeftSeconds = UnitPlan();
            break;
        case Stage::Unit:
            // A unit that overruns its plan stays at 0 s left and fraction 1 until UnitDone
            // corrects the overhead.
            view.unitLeftSeconds = unitDone_ ? 0.0 : std::max(UnitPlan() - e, 0.0);
            view.unitFraction = unitDone_ || UnitPlan() <= 0 ? 1.0 : std::min(e / UnitPlan(), 1.0);
            unitsLeft = view.unitLeftSeconds + UnitsLeftAfterCurrent();
            break;
        case Stage::Operator:
        case Stage::Tail:
        case Stage::Idle:
            view.unit = unitsDone_ > 0 ? unitsDone_ : view.unit;
            view.unitFraction = 1.0;
            break;
    }
    // Until the first call the operator is needed when the units end, while the time left also
    // includes the tail. The rows are filled only here, so they disappear from the texts
    // afterwards.
    if (!operatorCalled_) {
        view.rows = plan_.rows;
        view.leftSeconds = unitsLeft + tail;
        view.operatorNeededAt = clock_.Now().addMSecs(std::llround(unitsLeft * 1000.0));
    } else if (stage_ == Stage::Tail) {
        view.leftSeconds = std::max(tail - e, 0.0);
        view.operatorNeededAt = clock_.Now().addMSecs(std::llround(view.leftSeconds * 1000.0));
    } else {
        // The tail does not run while the operator is awaited, so its full length remains.
        view.leftSeconds = tail;
        view.waitingForOperator = true;
        view.operatorNeededAt = clock_.Now();
    }
    // The wait in progress is not yet in pausedMs_; taking it off here keeps the fraction still
    // while the operator is away.
    const qint64 waiting = stage_ == Stage::Operator ? clock_.MonotonicMs() - stageStartMs_ : 0;
    const double worked =
        static_cast<double>(clock_.MonotonicMs() - beganMs_ - pausedMs_ - waiting) / 1000.0;
    // 60 s worked and 140 s left give 0.3. The fraction can step back when a report lengthens the
    // plan.
    view.fraction = worked + view.leftSeconds > 0 ? worked / (worked + view.leftSeconds) : 1.0;
    return view;
}

QString ProgressWhereText(const RunProgress::View& view) {
    if (view.work == RunProgress::Work::Plateau) {
        return u"Měření pracovního bodu"_s;
    }
    QStringList parts;
    for (const int track : {1, 2}) {
        if (view.rows[track] > 0) {
            parts.append(u"Trasa "_s + FormatNumber(track, u"0") + u" ř. "_s +
                         FormatNumber(view.rows[track], u"0"));
        }
    }
    return parts.join(u", "_s);
}

QString ProgressUnitText(const RunProgress::View& view) {
    const QString unit = view.work == RunProgress::Work::Plateau ? u"krok "_s : u"opakování "_s;
    return unit + FormatNumber(view.unit, u"0") + u" / "_s + FormatNumber(view.units, u"0");
}

QString DurationText(double seconds) {
    // Rounds up, so 0:00 appears only when nothing is left; the 1e-9 keeps a tiny floating-point
    // excess over 45 s from showing as 0:46.
    const auto whole = static_cast<qint64>(std::ceil(std::max(seconds, 0.0) - 1e-9));
    const qint64 hours = whole / 3600;
    // For 3723 s: 1 hour, 62 % 60 = 2 minutes and 3 seconds, shown as 1:02:03.
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    if (hours > 0) {
        return FormatNumber(static_cast<double>(hours), u"0") + u':' +
               FormatNumber(static_cast<double>(minutes), u"00") + u':' +
               FormatNumber(static_cast<double>(secs), u"00");
    }
    return FormatNumber(static_cast<double>(minutes), u"0") + u':' +
           FormatNumber(static_cast<double>(secs), u"00");
}

QString ProgressLine(const RunProgress::View& view) {
    if (view.work == RunProgress::Work::None) {
        return {};
    }
    QString line = ProgressWhereText(view);
    if (!line.isEmpty()) {
        line += u", "_s;
    }
    line += ProgressUnitText(view);
    const QString whole = view.work == RunProgress::Work::Plateau ? u"do konce měření nejvýše "_s
                                                                  : u"do konce STARTu "_s;
    // While waiting there is no running unit and no future call to announce, so the line ends with
    // the total.
    if (view.waitingForOperator) {
        return line + u", čeká na obsluhu, "_s + whole + DurationText(view.leftSeconds);
    }
    const QString unit = view.work == RunProgress::Work::Plateau ? u"kroku "_s : u"opakování "_s;
    return line + u", zbývá "_s + unit + DurationText(view.unitLeftSeconds) + u", "_s + whole +
           DurationText(view.leftSeconds) + u", obsluha v "_s +
           FormatDateTime(view.operatorNeededAt, u"hh:nn");
}

}  // namespace kaven
