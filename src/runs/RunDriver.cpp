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

// The start time of a row and, for samples and calibrations, factor B from it.
void NoteStart(Program& p, int track) {
    RunTable& table = p.Tables[track];
    const int row = p.RunPosition[track];
    table.SetCell(row, StartTime, FormatDateTime(p.Time.Now()));
    const QString code = table.Cell(row, Code);
    if (code == u"VZO" || code == u"UCI") {
        try {
            ComputeBFromTimes(table, row);
        } catch (const CalculationFailure&) {
            // a time that cannot be read: the evaluation reports it
        }
    }
    if (code == u"SPE" && table.Cell(row, Description).isEmpty()) {
        QString name = QFileInfo(p.ResultsFilePath).fileName();
        if (name.toUpper().endsWith(u".RAD"_s)) {
            name.chop(4);
        }
        table.SetCell(row, Description, name + (track == 1 ? u".sp1"_s : u".sp2"_s));
    }
}

class Run {
public:
    Run(Program& program, const RunWindows& windows) : p_(program), w_(windows) {}

    void Execute() {
        for (auto& sums : p_.RoiSums) {
            sums = {0, 0};
        }
        SetHv(kSetHv1, p_.settings.Hv[1]);
        SetHv(kSetHv2, p_.settings.Hv[2]);
        WaitSeconds(p_, 2);
        // A STOP while the voltages were set or settled ends the run before
        // anything is counted: the repeats would reset the state and start.
        if (p_.InstrumentState == kStopped) {
            Finish(true);
            return;
        }

        if (TrackOnePhase() && TrackTwoPhase()) {
            Finish(true);
        }
    }

private:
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
        for (p_.MeasurementNo = 1; p_.MeasurementNo <= p_.Repeats; ++p_.MeasurementNo) {
            if (!Repeat(false)) {
                break;
            }
            completed_ = p_.MeasurementNo;
            WriteCounts(1);
            if (Measured(CodeAt(p_, 2)) && CodeAt(p_, 2) != u"SPE") {
                WriteCounts(2);
            } else if (p_.RunPosition[2] > 0) {
                WriteRepeatCount(2);
            }
            SaveAfterRepeat();
            RepeatDone(p_);
            if (p_.InstrumentState == kStopped) {
                break;
            }
        }
        CallOperator(p_);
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
        p_.InstrumentState = kReady;
        SendTime();
        RunTable& table = p_.Tables[2];
        const int row = p_.RunPosition[2];
        // Counted with track 1: exactly the repeats that gave track 1 its counts.
        const int countedWithTrack1 = completed_;
        completed_ = 0;
        for (p_.MeasurementNo = 1; p_.MeasurementNo <= p_.Repeats; ++p_.MeasurementNo) {
            if (track1Measured_) {
                if (p_.MeasurementNo > countedWithTrack1) {
                    break;
                }
                const QString start = p_.Tables[1].Cell(p_.RunPosition[1], StartTime);
                table.SetCell(row, StartTime, start.isEmpty() ? FormatDateTime(p_.Time.Now()) : start);
            } else if (!Repeat(true)) {
                break;
            }
            completed_ = p_.MeasurementNo;
            if (code != u"SPE") {
                WriteCounts(2);
            } else {
                WriteRepeatCount(2);
            }
            SaveAfterRepeat();
            RepeatDone(p_);
            if (p_.InstrumentState == kStopped) {
                break;
            }
        }
        CallOperator(p_);
        if (completed_ > 0) {
            Evaluate(2);
        }
        return true;
    }

    void LimitCountingTime() {
        if (p_.MeasureTime < 1 || p_.MeasureTime > kMaxCountingTime) {
            p_.MeasureTime = kFallbackCountingTime;
        }
    }

    void SetHv(int code, float hv) {
        const auto [high, low] = EncodeWord(hv);
        QByteArray reply;
        SendCommand(p_, code, high, low, reply);
    }

    void SendTime() {
        const auto [high, low] = EncodeWord(p_.MeasureTime);
        QByteArray reply;
        SendCommand(p_, kSetTime, high, low, reply);
        WaitSeconds(p_, 0.5);
    }

    // One repeat on the instrument: time, start, the wait, the transfer and
    // its sums. False when the repeat was stopped before its counts arrived.
    bool Repeat(bool twice) {
        LimitCountingTime();
        RepeatBegins(p_);
        p_.InstrumentState = kReady;
        SendTime();
        // A STOP during the counting time's command or the wait after it
        // ends the run before a start goes out.
        if (p_.InstrumentState == kStopped) {
            return false;
        }
        p_.InstrumentState = kReady;
        QByteArray reply;
        SendCommand(p_, kStart, 0, 0, reply);
        if (p_.InstrumentState == kStopped) {
            return false;
        }
        WaitSeconds(p_, 1);
        p_.InstrumentState = kReady;
        SendCommand(p_, kTransfer, 0, 0, reply);
        // A STOP in the first of two transfers holds for the second too.
        if (twice && p_.InstrumentState != kStopped) {
            p_.InstrumentState = kReady;
            SendCommand(p_, kTransfer, 0, 0, reply);
        }
        p_.RoiMode = 1;
        // A transfer cut short by STOP delivers no counts: the repeat is not
        // completed and adds nothing to the row.
        if (p_.InstrumentState == kStopped) {
            return false;
        }
        DecodeTransfer(p_, reply, p_.MeasurementNo);
        for (int t = 1; t <= 2; ++t) {
            float total = 0;
            for (int j = 1; j <= p_.MeasurementNo && j < static_cast<int>(p_.RoiSums.size()); ++j) {
                total += p_.RoiSums[static_cast<std::size_t>(j)][t];
            }
            p_.RoiSums[0][t] = total;
        }
        return true;
    }

    void WriteRepeatCount(int track) {
        const int row = p_.RunPosition[track];
        if (row <= 0 || p_.MeasurementNo > 3) {
            return;
        }
        // The first counts of this measurement replace all repeat cells of
        // an earlier one, so that the row never shows repeats it did not
        // count now (a STOP, or fewer repeats than last time).
        if (p_.MeasurementNo == 1) {
            for (int k = 1; k < 3; ++k) {
                p_.Tables[track].SetCell(row, N1 + k, QString());
            }
        }
        p_.Tables[track].SetCell(
            row, N1 + p_.MeasurementNo - 1,
            FormatNumber(p_.RoiSums[static_cast<std::size_t>(p_.MeasurementNo)][track], u"######0"));
    }

    void WriteCounts(int track) {
        const int row = p_.RunPosition[track];
        if (row <= 0) {
            return;
        }
        const QString code = CodeAt(p_, track);
        const QString pair = FormatNumber(p_.RoiSums[0][track], u"######0") + u'/' +
                             FormatNumber(p_.MeasurementNo * p_.MeasureTime, u"#####0");
        if (code == u"POZ") {
            p_.Tables[track].SetCell(row, BackgroundCounts, pair);
        } else if (code == u"VZO" || code == u"UCI" || code == u"PRB") {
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
        if (code == u"SPE") {
            if (w_.finishSpectrumRow) {
                w_.finishSpectrumRow(track);
            }
        } else if (code == u"POZ") {
            RunTable& table = p_.Tables[track];
            CalculationTrap trap(p_.Op, CalculationTrap::Mode::Ending);
            trap.Run([&] {
                const auto pair = ReadCountPair(table.Cell(row, BackgroundCounts));
                const CountPair background = pair ? *pair : CountPair{0, 1};
                table.SetCell(row, BackgroundCounts,
                              FormatNumber(background.counts, u"#####0") + u'/' +
                                  FormatNumber(background.time, u"#####0"));
                SaveChamberBackground(p_, track, row, p_.RoiSums[0][track], background.time, true);
            });
        } else if (code == u"VZO") {
            zeroQuantiles_.BeforeSampleRow();
            EvaluateSampleRow(p_, track, row);
        } else if (code == u"UCI") {
            CalibrateEfficiencyRow(p_, track, row);
        } else if (code == u"PRB") {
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
    bool track1Measured_ = false;
    ZeroQuantileNotice zeroQuantiles_{p_};
    // Repeats of the phase under way that delivered their counts; a row
    // without any is not evaluated, so no result comes from empty counts.
    int completed_ = 0;
};

}  // namespace

void RunRows(Program& program, const RunWindows& windows) { Run(program, windows).Execute(); }

void START_MERENI(Program& p, const RunWindows& windows) {
    if (RefuseInstrumentValues(p, RunValuesProblem(p.settings))) {
        return;
    }
    for (int t = 1; t <= 2; ++t) {
        p.Tables[t].SetCurrentCell(p.Tables[t].CurrentRow(), 1);
    }
    const int rows = p.settings.RowCount;
    // A results file that cannot be saved over without loss is not measured
    // into: the operator saves the tables under another name first.
    if (!p.ResultsFilePath.isEmpty()) {
        if (SaveWouldDestroy(p, p.ResultsFilePath)) {
            return;
        }
        for (int t = 1; t <= 2; ++t) {
            p.RunPosition[t] = std::min(p.RunPosition[t] + 1, static_cast<int>(rows));
        }
    } else {
        const QString path = AskResultsFile(p);
        if (path.isEmpty() || SaveWouldDestroy(p, path)) {
            return;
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
        return;
    }
    if (!ConfirmMeasuringAtZeroHv(p, p.RunPosition) || !EnoughRoomForRun(p) ||
        RefuseSpectrumTargets(p)) {
        for (int t = 1; t <= 2; ++t) {
            p.RunPosition[t] = std::max(p.RunPosition[t] - 1, 0);  // proposed again next time
        }
        return;
    }
    for (int t = 1; t <= 2; ++t) {
        if (p.RunPosition[t] > 0 && !CodeAt(p, t).isEmpty()) {
            NoteStart(p, t);
        }
    }
    if (windows.lockInterface) {
        windows.lockInterface(true);
    }
    p.RunInProgress = -1;
    p.Log().Add(RunStartEvent(p));
    BeginStartProgress(p);
    RunRows(p, windows);
    p.Log().Add(RunEndEvent(p));
    EndStartProgress(p);
    p.RunInProgress = 0;
    if (windows.lockInterface) {
        windows.lockInterface(false);
    }
}

}  // namespace kaven
