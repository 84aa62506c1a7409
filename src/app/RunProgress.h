#pragma once

#include "base/PerTrack.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>

namespace kaven {

class Clock;

// Where a long measurement stands and how long it will still take: a START
// of the run tables (its repeats) or a plateau scan (its steps). The plan is
// made when the work begins, from the counting times and the fixed waits; the
// measuring code reports each unit (a repeat or a step) as it begins and
// ends, and every report re-bases the plan on the clock, so that the time
// left follows what the instrument and the link really take. The main
// window, the run tables and the headless tool read it and listen to it.
class RunProgress {
public:
    enum class Work { None, Series, Plateau };

    struct Plan {
        Work work = Work::Series;
        PerTrack<int> rows;          // the row measured on each track; 0: none
        int units = 1;               // repeats of the row, or steps of the scan
        double countingSeconds = 0;  // counting time of one unit
        double unitOverhead = 0;     // the waits and the wire of one unit besides
        double leadSeconds = 0;      // before the first unit: voltages and their settling
        double tailSeconds = 0;      // after the operator was first called
    };

    // What the operator is shown, as of the clock's time.
    struct View {
        Work work = Work::None;
        PerTrack<int> rows;  // rows being measured now; 0 once they are done
        int unit = 0;        // 1-based; 0 before the first has begun
        int units = 0;
        double unitLeftSeconds = 0;
        double unitFraction = 0;  // 0..1 of the unit in progress
        double leftSeconds = 0;   // until the end of the whole work
        double fraction = 0;      // 0..1 of the whole work
        bool waitingForOperator = false;
        QDateTime operatorNeededAt;  // when the operator is called next
    };

    explicit RunProgress(Clock& clock) : clock_(clock) {}

    void Begin(const Plan& plan);
    // The unit begins with these values, which may differ from the plan's.
    void UnitBegins(int unit, int units, double countingSeconds);
    // The unit's counts are in: what it took corrects the units still to come.
    void UnitDone(int unit);
    // The operator is called (the finished notice) and has answered; `stopped`
    // when the measurement before it was ended by STOP.
    void OperatorCalled(bool stopped);
    void OperatorAnswered();
    void End();

    bool Active() const { return plan_.work != Work::None && stage_ != Stage::Idle; }
    View Look() const;

    // What the work came to, for the words at its end.
    const Plan& Planned() const { return plan_; }
    PerTrack<int> MeasuredRows() const { return measuredRows_; }
    int UnitsDone() const { return unitsDone_; }
    bool Stopped() const { return stopped_; }

    // Called after every report (not while time merely passes).
    int Subscribe(std::function<void()> listener);
    void Unsubscribe(int id);

private:
    enum class Stage { Idle, Lead, Unit, Operator, Tail };

    double Elapsed() const;
    double UnitPlan() const { return plan_.countingSeconds + overhead_; }
    double UnitsLeftAfterCurrent() const;
    void Enter(Stage stage);
    void Notify();

    Clock& clock_;
    Plan plan_;
    Stage stage_ = Stage::Idle;
    qint64 stageStartMs_ = 0;
    qint64 beganMs_ = 0;
    qint64 pausedMs_ = 0;  // spent waiting for the operator
    int unit_ = 0;
    int unitsDone_ = 0;
    bool unitDone_ = false;
    double overhead_ = 0;
    bool tailDone_ = false;
    bool operatorCalled_ = false;
    bool stopped_ = false;
    PerTrack<int> measuredRows_;
    std::map<int, std::function<void()>> listeners_;
    int nextId_ = 1;
};

// "Trasa 1 ř. 3, Trasa 2 ř. 3", or the plateau scan's own name.
QString ProgressWhereText(const RunProgress::View& view);
// "opakování 2 / 3" or "krok 12 / 101".
QString ProgressUnitText(const RunProgress::View& view);
// A span of time as the operator reads it: "0:45", "12:05", "1:02:03".
QString DurationText(double seconds);
// One line with all of it, for the headless tool.
QString ProgressLine(const RunProgress::View& view);

}  // namespace kaven
