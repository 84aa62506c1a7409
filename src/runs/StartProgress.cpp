/*
 * Feeds the progress display during a START and writes the closing status line. BeginStartProgress
 * estimates the durations from the rows at the run positions; RepeatBegins and RepeatDone then
 * bracket each repeat, and EndStartProgress reads back what was completed. All of them share
 * p.Progress, so Begin must come first: without it the end reports that nothing was measured.
 */
#include "runs/StartProgress.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "link/FrameCodec.h"
#include "link/LineTime.h"
#include "runs/RunDriver.h"
#include "runs/RunRowKinds.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr double kHvSettlingS = 2.0;
constexpr double kAfterTimeS = 0.5;
constexpr double kBeforeTransferS = 1.0;
// The counting time and repeats the row will be measured with, read the way
// the driver reads them.
std::pair<int, int> TimeAndRepeats(const Program& p, int track) {
    const QString code = CodeAt(p, track);
    const QString cell = p.Tables[track].Cell(p.RunPosition[track], TimeRepeats);
    int time = 0;
    int repeats = 1;
    if (const auto pair = SplitPair(cell)) {
        // Clamped before the cast so that a huge number cannot overflow int. A negative time stays
        // below 1 and falls to the fallback further down; repeats are held within 1 to 3.
        time = static_cast<int>(std::clamp(RoundHalfEven(pair->left), -1.0, 1e6));
        repeats = static_cast<int>(std::clamp(RoundHalfEven(pair->right), 1.0, 3.0));
    }
    if (code == u"SPE") {
        repeats = 1;
    }
    // A time of 20000 s is replaced by 1000 s, while the repeats read from the cell are kept.
    if (time < 1 || time > kMaxCountingTime) {
        time = kFallbackCountingTime;
    }
    return {time, repeats};
}

QString RowsText(const PerTrack<int>& rows) {
    RunProgress::View view;
    view.work = RunProgress::Work::Series;
    view.rows = rows;
    return ProgressWhereText(view);
}

}  // namespace

void BeginStartProgress(Program& p) {
    const bool one = Measured(CodeAt(p, 1));
    const bool two = Measured(CodeAt(p, 2));
    if (!one && !two) {
        return;
    }
    const bool instrument = p.settings.PortNumber != 0;
    const double byte = ByteSeconds(p);
    const double command = kCommandLineBytes * byte;
    const double block = kTransferReplyLength * byte;
    // When both rows are measured, track 1's time and repeats hold for the whole series, as track
    // 2 is counted along with it.
    const auto [time, repeats] = TimeAndRepeats(p, one ? 1 : 2);

    RunProgress::Plan plan;
    plan.work = RunProgress::Work::Series;
    plan.units = repeats;
    // With port number 0 there is no instrument to wait for, so no counting time is planned.
    plan.countingSeconds = instrument ? time : 0.0;
    plan.leadSeconds = 2 * command + kHvSettlingS;
    // Each repeat: the counting time and its wait, the start, the data the
    // instrument sends when it has finished, the wait and the transfer.
    plan.unitOverhead = 3 * command + kAfterTimeS + block + kBeforeTransferS + block;
    if (one) {
        plan.rows = {p.RunPosition[1], two ? p.RunPosition[2] : 0};
        // Track 2's phase then only sets the counting time again.
        plan.tailSeconds = two ? command + kAfterTimeS : 0.0;
    } else {
        plan.rows = {0, p.RunPosition[2]};
        // Alone, track 2 has a lead of 3 commands + 2.5 s and an overhead per repeat of 4 commands
        // + 3 blocks + 1.5 s, against 2 commands + 2 s and 3 commands + 2 blocks + 1.5 s with
        // track 1.
        plan.leadSeconds += command + kAfterTimeS;
        // Measured alone, track 2 asks for the transfer twice.
        plan.unitOverhead += command + block;
    }
    p.Progress.Begin(plan);
}

void RepeatBegins(Program& p, int repeat) {
    p.Progress.UnitBegins(repeat, p.Repeats, p.settings.PortNumber != 0 ? p.MeasureTime : 0.0);
}

void RepeatDone(Program& p, int repeat) {
    p.Progress.UnitDone(repeat);
}

void CallOperator(Program& p, bool stopped) {
    // Marks the wait for the operator around the notice, so the progress shows the call until
    // ShowFinishedNotice returns.
    p.Progress.OperatorCalled(stopped);
    p.Op.ShowFinishedNotice();
    p.Progress.OperatorAnswered();
}

void EndStartProgress(Program& p, const StartOutcome& outcome) {
    RunProgress& progress = p.Progress;
    // Has to be read before End, which closes the progress. The units done, the plan and the
    // measured rows are read afterwards, so End must leave them in place.
    const bool began = progress.Active();
    progress.End();
    const QString at = FormatDateTime(p.Time.Now(), u"hh:nn");
    const bool cut =
        outcome.end == StartOutcome::End::Stopped || outcome.end == StartOutcome::End::Failed;
    // A stopped or failed START is reported as cut short even with no repeat done; any other end
    // without a repeat counts as nothing measured.
    if (!began || (progress.UnitsDone() == 0 && !cut)) {
        p.SetStatusText(u"START ukončen v "_s + at + u", nic nebylo změřeno."_s);
        return;
    }
    const RunProgress::Plan& plan = progress.Planned();
    const QString rows = RowsText(progress.MeasuredRows());
    if (cut) {
        const int done = progress.UnitsDone();
        // Stopped after 1 of 3 repeats, the line reads "po opakování 1 / 3"; with none done, "před
        // koncem opakování 1 / 3".
        const QString when =
            done > 0 ? u"po opakování "_s + FormatNumber(done, u"0") : u"před koncem opakování 1"_s;
        // A failed command is named beside the count it left.
        const QString why = outcome.end == StartOutcome::End::Failed
                                ? u" (chyba: "_s + OutcomeReason(outcome.failure) + u')'
                                : QString();
        p.SetStatusText(u"START zastaven v "_s + at + u" "_s + when + u" / "_s +
                        FormatNumber(plan.units, u"0") + why + u": "_s + rows + u'.');
        return;
    }
    p.SetStatusText(u"START ukončen v "_s + at + u", změřeno: "_s + rows + u", "_s +
                    FormatNumber(progress.UnitsDone(), u"0") + u" × "_s +
                    FormatNumber(p.MeasureTime, u"0") + u" s."_s);
}

}  // namespace kaven
