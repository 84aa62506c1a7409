#include "runs/RunDriver.h"

#include "app/Clock.h"
#include "app/InstrumentValues.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/TextNumbers.h"
#include "evaluation/BackgroundSave.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/CorrectionFactors.h"
#include "evaluation/EfficiencyCalibration.h"
#include "evaluation/RowQuantities.h"
#include "evaluation/SampleActivity.h"
#include "evaluation/WorkingPointCheck.h"
#include "evaluation/ZeroQuantileNotice.h"
#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"
#include "runs/ResultsFile.h"
#include "runs/RowValidation.h"
#include "runs/RunRowKinds.h"
#include "runs/RunJournal.h"
#include "runs/RunRoom.h"
#include "runs/StartProgress.h"
#include "runs/ZeroHvQuestion.h"
#include "service/TextPrompt.h"
#include "spectra/SpectrumTargets.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Asks for the name of a new results file in the "DATA" folder; empty when
// the operator gave up.
QString AskResultsFile(Program& p) {
    for (;;) {
        QString name = PromptForFileName(
            p, u"Zadej jméno souboru, do kterého se budou ukládat výsledky"_s, u"Jméno souboru"_s,
            FormatDateTime(p.Time.Now(), u"ddmmhhnn") + u".rad"_s);
        if (name.isEmpty()) {
            return {};
        }
        if (!name.toUpper().contains(u".RAD"_s)) {
            name.replace(u'.', u'_');
            name += u".RAD"_s;
        }
        const QString path = QDir(p.HomeFile(u"DATA"_s)).filePath(name);
        if (QFileInfo::exists(path) &&
            !p.Op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                           u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, false)) {
            continue;
        }
        return QDir::toNativeSeparators(path);
    }
}

// The start time and factor B a row gets from this START. They are written
// only when the row's first repeat delivers its counts, so that a row whose
// measurement never delivered keeps start time, B, counts and results of its
// last one together.
struct PendingStart {
    bool due = false;
    QString startTime;
    QString paramB;
};

// Notes the start of a row: for a spectrum row without a description the
// name of its file; the start time and, for samples and calibrations,
// factor B from it, held back for the first completed repeat.
PendingStart NoteStart(Program& p, int track) {
    RunTable& table = p.Tables[track];
    const int row = p.RunPosition[track];
    const QString code = table.Cell(row, Code);
    const QString oldStart = table.Cell(row, StartTime);
    const QString oldB = table.Cell(row, ParamB);
    table.SetCell(row, StartTime, FormatDateTime(p.Time.Now()));
    if (code == RowKind::Sample || code == RowKind::Calibration) {
        try {
            ComputeBFromTimes(table, row);
        } catch (const CalculationFailure&) {
            // a time that cannot be read: the evaluation reports it
        }
    }
    if (code == RowKind::Spectrum && table.Cell(row, Description).isEmpty()) {
        QString name = QFileInfo(p.ResultsFilePath).fileName();
        if (name.toUpper().endsWith(u".RAD"_s)) {
            name.chop(4);
        }
        table.SetCell(row, Description, name + (track == 1 ? u".sp1"_s : u".sp2"_s));
    }
    PendingStart pending{true, table.Cell(row, StartTime), table.Cell(row, ParamB)};
    table.SetCell(row, StartTime, oldStart);
    table.SetCell(row, ParamB, oldB);
    return pending;
}

using End = StartOutcome::End;

class Run {
public:
    Run(Program& program, const RunWindows& windows, PerTrack<PendingStart> pending)
        : p_(program), w_(windows), pending_(std::move(pending)) {}

    StartOutcome Execute() {
        // This START's own: a STOP of an earlier one is over, so the new
        // voltages go out and the instrument does not count at the old ones.
        ClearStop(p_);
        if (!SetHv(kSetHv1, p_.settings.Hv[1]) || !SetHv(kSetHv2, p_.settings.Hv[2]) ||
            !Wait(2, kSetHv2)) {
            // Nothing counted yet: the repeats would not start after this.
            Finish(true);
            return Ended();
        }
        if (TrackOnePhase() && TrackTwoPhase()) {
            Finish(true);
        }
        return Ended();
    }

private:
    StartOutcome Ended() {
        if (result_.end == End::NotRun) {
            result_.end = End::Completed;
        }
        return result_;
    }

    // Whether the START goes on; a command that did not succeed ends it.
    bool Going(CommandOutcome outcome, int code) {
        if (Succeeded(outcome)) {
            return true;
        }
        if (result_.end == End::NotRun) {
            if (outcome == CommandOutcome::Stopped) {
                result_.end = End::Stopped;
            } else {
                result_.end = End::Failed;
                result_.failure = outcome;
                result_.failedCode = code;
            }
        }
        TellCommandFailure(p_, code, outcome);
        return false;
    }
    bool Ending() const { return result_.end != End::NotRun; }

    // A wait after command `code`; a STOP in it ends the START.
    bool Wait(double seconds, int code) {
        return Going(WaitSeconds(p_, seconds) ? CommandOutcome::Done : CommandOutcome::Stopped, code);
    }

    // False when the run ends here; `save` then says whether it is saved.
    bool Check(int track) {
        const QString code = CodeAt(p_, track);
        const EntryCheck check = CheckRowEntry(p_, code, track, p_.RunPosition[track]);
        if (check.focusTable && w_.focusTable) {
            w_.focusTable(check.track);
        }
        if (check.verdict == EntryVerdict::GoOn) {
            return true;
        }
        if (!Ending()) {
            result_.end = End::EntryError;
            result_.entryTrack = check.track;
        }
        // The operator stays on the row at fault. What track 1 measured
        // before a failed check of track 2 is saved with it.
        Finish(check.verdict == EntryVerdict::EndRunAndSave || track1Measured_, false);
        return false;
    }

    bool TrackOnePhase() {
        if (!Measured(CodeAt(p_, 1))) {
            p_.ActiveTrack = 2;
            return true;
        }
        if (!Check(1)) {
            return false;
        }
        ReadTimeRepeats(p_, 1, p_.RunPosition[1]);
        ReconcileTrack2(p_);
        track1Measured_ = true;
        sums_.assign(static_cast<std::size_t>(p_.Repeats) + 1, PerTrack<float>{0, 0});
        for (int k = 1; k <= p_.Repeats; ++k) {
            if (!Repeat(k, false)) {
                break;
            }
            completed_ = k;
            ApplyPendingStart(1);
            ApplyPendingStart(2);
            WriteCounts(1);
            if (Measured(CodeAt(p_, 2)) && CodeAt(p_, 2) != RowKind::Spectrum) {
                WriteCounts(2);
            } else if (p_.RunPosition[2] > 0) {
                WriteRepeatCount(2);
            }
            SaveAfterRepeat();
            RepeatDone(p_, k);
            if (StopPressed()) {
                break;
            }
        }
        CallOperator(p_, Ending());
        if (completed_ > 0) {
            Evaluate(1);
        }
        return true;
    }

    bool TrackTwoPhase() {
        const QString code = CodeAt(p_, 2);
        if (!Measured(code)) {
            return true;
        }
        if (!Check(2)) {
            return false;
        }
        ReadTimeRepeats(p_, 2, p_.RunPosition[2]);
        LimitCountingTime();
        if (!Ending()) {
            SendTime();
        }
        RunTable& table = p_.Tables[2];
        const int row = p_.RunPosition[2];
        if (track1Measured_) {
            // Counted with track 1: its counts went into the row with each
            // of track 1's repeats, and stay as they are.
            if (completed_ > 0) {
                const QString start = p_.Tables[1].Cell(p_.RunPosition[1], StartTime);
                table.SetCell(row, StartTime, start.isEmpty() ? FormatDateTime(p_.Time.Now()) : start);
            }
        } else {
            sums_.assign(static_cast<std::size_t>(p_.Repeats) + 1, PerTrack<float>{0, 0});
            for (int k = 1; k <= p_.Repeats && !Ending(); ++k) {
                if (!Repeat(k, true)) {
                    break;
                }
                completed_ = k;
                ApplyPendingStart(2);
                if (code != RowKind::Spectrum) {
                    WriteCounts(2);
                } else {
                    WriteRepeatCount(2);
                }
                SaveAfterRepeat();
                RepeatDone(p_, k);
                if (StopPressed()) {
                    break;
                }
            }
        }
        CallOperator(p_, Ending());
        if (completed_ > 0) {
            Evaluate(2);
        }
        return true;
    }

    // A STOP pressed after the repeat's counts arrived ends the START after it.
    bool StopPressed() {
        if (p_.Instrument == InstrumentState::Stopped && !Ending()) {
            result_.end = End::Stopped;
        }
        return Ending();
    }

    void ApplyPendingStart(int track) {
        PendingStart& pending = pending_[track];
        const int row = p_.RunPosition[track];
        if (!pending.due || row <= 0) {
            return;
        }
        pending.due = false;
        p_.Tables[track].SetCell(row, StartTime, pending.startTime);
        p_.Tables[track].SetCell(row, ParamB, pending.paramB);
    }

    void LimitCountingTime() {
        if (p_.MeasureTime < 1 || p_.MeasureTime > kMaxCountingTime) {
            p_.MeasureTime = kFallbackCountingTime;
        }
    }

    bool SetHv(int code, float hv) {
        const auto [high, low] = EncodeWord(hv);
        QByteArray reply;
        return Going(SendCommand(p_, code, high, low, reply), code);
    }

    bool SendTime() {
        const auto [high, low] = EncodeWord(p_.MeasureTime);
        QByteArray reply;
        if (!Going(SendCommand(p_, kSetTime, high, low, reply), kSetTime)) {
            return false;
        }
        return Wait(0.5, kSetTime);
    }

    // One repeat on the instrument: time, start, the wait, the transfer and
    // its sums. False when it delivered no counts: the START ends then.
    bool Repeat(int k, bool twice) {
        LimitCountingTime();
        RepeatBegins(p_, k);
        if (!SendTime()) {
            return false;
        }
        QByteArray reply;
        if (!Going(SendCommand(p_, kStart, 0, 0, reply, k), kStart)) {
            return false;
        }
        if (!Wait(1, kStart)) {
            return false;
        }
        CommandOutcome transfer = SendCommand(p_, kTransfer, 0, 0, reply);
        if (twice && Succeeded(transfer)) {
            transfer = SendCommand(p_, kTransfer, 0, 0, reply);
        }
        p_.RoiMode = 1;
        if (!Going(transfer, kTransfer)) {
            return false;
        }
        const auto sums = DecodeTransfer(p_, reply);
        if (!sums) {
            return Going(CommandOutcome::ReplyShort, kTransfer);
        }
        sums_[static_cast<std::size_t>(k)] = {static_cast<float>(sums->first),
                                              static_cast<float>(sums->second)};
        return true;
    }

    float Total(int track) const {
        float total = 0;
        for (int j = 1; j <= completed_ && j < static_cast<int>(sums_.size()); ++j) {
            total += sums_[static_cast<std::size_t>(j)][track];
        }
        return total;
    }

    void WriteRepeatCount(int track) {
        const int row = p_.RunPosition[track];
        const int k = completed_;
        if (row <= 0 || k > 3) {
            return;
        }
        // The first counts of this measurement replace all repeat cells of
        // an earlier one, so that the row never shows repeats it did not
        // count now (a STOP, or fewer repeats than last time).
        if (k == 1) {
            for (int j = 1; j < 3; ++j) {
                p_.Tables[track].SetCell(row, N1 + j, QString());
            }
        }
        p_.Tables[track].SetCell(row, N1 + k - 1,
                                 FormatNumber(sums_[static_cast<std::size_t>(k)][track], u"######0"));
    }

    void WriteCounts(int track) {
        const int row = p_.RunPosition[track];
        if (row <= 0) {
            return;
        }
        const QString code = CodeAt(p_, track);
        const QString pair = FormatNumber(Total(track), u"######0") + u'/' +
                             FormatNumber(completed_ * p_.MeasureTime, u"#####0");
        if (code == RowKind::Background) {
            p_.Tables[track].SetCell(row, BackgroundCounts, pair);
        } else if (code == RowKind::Sample || code == RowKind::Calibration || code == RowKind::WorkingPointCheck) {
            p_.Tables[track].SetCell(row, SampleCounts, pair);
        }
        WriteRepeatCount(track);
    }

    // The save after a repeat guards against a crash; when it fails (a full
    // disk) the series measures on with its data in the tables: the status
    // line and the journal say so, and the save at the run's end tries again
    // and shows its box if it fails too.
    void SaveAfterRepeat() {
        if (p_.ResultsFilePath.isEmpty()) {
            return;
        }
        if (const auto failure = SaveResultsFileUnshown(p_, p_.ResultsFilePath)) {
            const QString text =
                u"Soubor %1 nelze uložit (%2), měří se dál: data zůstávají v tabulkách a "
                "uložení se zkusí znovu."_s.arg(QDir::toNativeSeparators(p_.ResultsFilePath), *failure);
            p_.SetStatusText(text);  // the journal has it from the save
        }
    }

    void Evaluate(int track) {
        const int row = p_.RunPosition[track];
        const QString code = CodeAt(p_, track);
        if (code == RowKind::Spectrum) {
            if (w_.finishSpectrumRow) {
                w_.finishSpectrumRow(track);
            }
        } else if (code == RowKind::Background) {
            RunTable& table = p_.Tables[track];
            CalculationTrap trap(p_.Op, CalculationTrap::Mode::Ending);
            trap.Run([&] {
                const auto pair = ReadCountPair(table.Cell(row, BackgroundCounts));
                const CountPair background = pair ? *pair : CountPair{0, 1};
                table.SetCell(row, BackgroundCounts,
                              FormatNumber(background.counts, u"#####0") + u'/' +
                                  FormatNumber(background.time, u"#####0"));
                SaveChamberBackground(p_, track, row, Total(track), background.time, true);
            });
        } else if (code == RowKind::Sample) {
            zeroQuantiles_.BeforeSampleRow();
            EvaluateSampleRow(p_, track, row);
        } else if (code == RowKind::Calibration) {
            CalibrateEfficiencyRow(p_, track, row);
        } else if (code == RowKind::WorkingPointCheck) {
            CheckWorkingPoint(p_, track, row);
        }
    }

    void Finish(bool save, bool toFirstRows = true) {
        for (int t = 1; t <= 2 && toFirstRows; ++t) {
            p_.Tables[t].SetCurrentCell(1, p_.Tables[t].CurrentColumn());
        }
        if (save && !p_.ResultsFilePath.isEmpty()) {
            SaveResultsFile(p_, p_.ResultsFilePath);
        }
    }

    Program& p_;
    const RunWindows& w_;
    PerTrack<PendingStart> pending_;
    bool track1Measured_ = false;
    ZeroQuantileNotice zeroQuantiles_{p_};
    // The window sums of each repeat of the phase under way (index 1..).
    std::vector<PerTrack<float>> sums_;
    // Repeats of the phase under way that delivered their counts; a row
    // without any is not evaluated, so no result comes from empty counts.
    int completed_ = 0;
    StartOutcome result_;
};

StartOutcome RunRowsWith(Program& program, const RunWindows& windows,
                         PerTrack<PendingStart> pending) {
    return Run(program, windows, std::move(pending)).Execute();
}

}  // namespace

StartOutcome RunRows(Program& program, const RunWindows& windows) {
    return RunRowsWith(program, windows, {});
}

StartOutcome START_MERENI(Program& p, const RunWindows& windows) {
    if (RefuseInstrumentValues(p, RunValuesProblem(p.settings))) {
        return {};
    }
    for (int t = 1; t <= 2; ++t) {
        p.Tables[t].SetCurrentCell(p.Tables[t].CurrentRow(), 1);
    }
    const int rows = p.settings.RowCount;
    // A results file that cannot be saved over without loss is not measured
    // into: the operator saves the tables under another name first.
    if (!p.ResultsFilePath.isEmpty()) {
        if (SaveWouldDestroy(p, p.ResultsFilePath)) {
            return {};
        }
        for (int t = 1; t <= 2; ++t) {
            p.RunPosition[t] = std::min(p.RunPosition[t] + 1, static_cast<int>(rows));
        }
    } else {
        const QString path = AskResultsFile(p);
        if (path.isEmpty() || SaveWouldDestroy(p, path)) {
            return {};
        }
        p.ResultsFilePath = path;
        p.RunPosition = {1, 1};
    }
    p.Op.SetCaption(u"KAVEN  ["_s + p.ResultsFilePath.toUpper() + u']');
    const auto chosen = windows.chooseRows
                            ? windows.chooseRows(p.RunPosition[1], p.RunPosition[2], rows)
                            : std::optional<std::pair<int, int>>{};
    p.RunPosition = chosen ? PerTrack<int>{chosen->first, chosen->second} : PerTrack<int>{0, 0};
    if (p.RunPosition[1] == 0 && p.RunPosition[2] == 0) {
        return {};
    }
    if (!ConfirmMeasuringAtZeroHv(p, p.RunPosition) || !EnoughRoomForRun(p) ||
        RefuseSpectrumTargets(p)) {
        for (int t = 1; t <= 2; ++t) {
            p.RunPosition[t] = std::max(p.RunPosition[t] - 1, 0);  // proposed again next time
        }
        return {};
    }
    PerTrack<PendingStart> pending;
    for (int t = 1; t <= 2; ++t) {
        if (p.RunPosition[t] > 0 && !CodeAt(p, t).isEmpty()) {
            pending[t] = NoteStart(p, t);
        }
    }
    if (windows.lockInterface) {
        windows.lockInterface(true);
    }
    p.RunInProgress = -1;
    p.Log().Add(RunStartEvent(p));
    BeginStartProgress(p);
    const StartOutcome outcome = RunRowsWith(p, windows, std::move(pending));
    p.Log().Add(RunEndEvent(outcome));
    EndStartProgress(p, outcome);
    p.RunInProgress = 0;
    if (windows.lockInterface) {
        windows.lockInterface(false);
    }
    return outcome;
}

}  // namespace kaven
