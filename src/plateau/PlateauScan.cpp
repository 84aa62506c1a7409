/*
 * Runs the plateau measurement from the operator's first choice to the saved file.
 * StartPlateauMeasurement asks its questions, empties the chosen tracks and calls RunPlateauScan,
 * which raises the HV step by step, counts at each step and fetches the sums. The results go both
 * into the table of PlateauState and onto the PlateauSheet, under the same row and column. Simple
 * commands pass through Send, whose false result makes the scan return early. RunPlateauScan
 * reports nothing back, so the analysis and the saving follow whichever way it ended.
 */
#include "plateau/PlateauScan.h"

#include "app/Clock.h"
#include "app/InstrumentValues.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunProgress.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/LineTime.h"
#include "link/OutcomeNotice.h"
#include "plateau/PlateauCommands.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"
#include "service/TextPrompt.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr double kSettlingSeconds = 2.0;
constexpr double kAfterTimeSeconds = 0.25;
constexpr int kDefaultStepSeconds = 10;
constexpr int kLongestStepSeconds = 10800;
constexpr float kOtherTrackDone = 50.0f;  // counts at which the other track no longer matters

int HvCommand(int track) {
    return track == 1 ? kSetHv1 : kSetHv2;
}

// False when the command failed (the box has been shown) or STOP ended it:
// the scan ends then.
bool Send(Program& program, int code, double parameter) {
    const auto [high, low] = EncodeWord(parameter);
    QByteArray reply;
    // The reply to these commands is dropped; the caller learns only whether it may go on.
    const CommandOutcome outcome = SendCommand(program, code, high, low, reply);
    TellCommandFailure(program, code, outcome);
    return Succeeded(outcome);
}

bool Stopped(const Program& program) {
    return program.Instrument == InstrumentState::Stopped;
}

// Twice the count rate, an apparent activity at an assumed efficiency of
// 0.5, above three times the etalon's activity; or the top voltage.
bool TrackFinished(const Program& program, int track, float counts, int hv) {
    // With 6000 counts in 10 s this gives 600 / 0.5 = 1200 Bq. MeasureTime must not be 0 here;
    // RunPlateauScan replaces values below 1 before the first step.
    const double apparentBq = static_cast<double>(counts) / program.MeasureTime / 0.5;
    const double limitBq =
        3.0 * static_cast<double>(program.settings.WorkingPoint[track].EtalonActivity) * 1000.0;
    // The strict comparison with PlateauHvLow keeps a strong source from finishing a track on the
    // very first step. With an EtalonActivity of 0.4 the limit is 3 x 0.4 x 1000 = 1200 Bq, and
    // exactly 1200 does not yet finish the track.
    return (apparentBq > limitBq && hv > program.PlateauHvLow && hv <= program.PlateauHvHigh) ||
           hv >= program.PlateauHvHigh;
}

void RecordStep(PlateauState& state, PlateauSheet& sheet, int track, int row, int hv,
                float counts) {
    // Track 1 writes to column 2 and track 2 to column 3, in the sheet and in the state's table
    // alike. Row 101 lies beyond the sheet and its charts, which ignore it, but the state's table
    // still takes it.
    const int column = PlateauTable::CountsColumn(track);
    sheet.SetCellBack(row, 1, kWhite);
    sheet.SetCellBack(row, column, kWhite);
    sheet.SetCell(row, column, GeneralText(counts));
    sheet.SetPointLabel(track, row, FormatNumber(hv, u"0"));
    sheet.SetValue(track, PlateauSheet::kMeasured, row, counts);
    // The empty values remove any line or marker at this point, as they would not belong to the
    // new counts.
    sheet.SetValue(track, PlateauSheet::kFittedLine, row, std::nullopt);
    sheet.SetValue(track, PlateauSheet::kWorkingPoint, row, std::nullopt);
    state.Table.Set(row, column, counts);
}

// The scan's progress for the main window: step k of the 101 and the time
// left, at most, since a scan may end early. Ends with the scan, however it ends.
class ScanProgress {
public:
    ScanProgress(Program& program, const PerTrack<bool>& chosen) : progress_(program.Progress) {
        const bool instrument = program.settings.PortNumber != 0;
        const double byte = ByteSeconds(program);
        const double command = kCommandLineBytes * byte;
        const double block = kTransferReplyLength * byte;
        // The HV commands are sent once per chosen track, so their share of the time grows with
        // this number.
        const int tracks = (chosen[1] ? 1 : 0) + (chosen[2] ? 1 : 0);
        RunProgress::Plan plan;
        plan.work = RunProgress::Work::Plateau;
        plan.units = Steps(program);
        plan.countingSeconds = instrument ? std::max(program.MeasureTime, 1) : 0.0;
        // The lead follows the start of RunPlateauScan: the HV commands to 0 V, the settling wait,
        // the counting-time command and the short wait after it. A change to that sequence has to
        // be made here too.
        plan.leadSeconds = tracks * command + kSettlingSeconds + command + kAfterTimeSeconds;
        // The overhead of one step is its HV commands, the settling wait, then the start and the
        // transfer, each reckoned as one command line and one reply block.
        plan.unitOverhead = tracks * command + kSettlingSeconds + command + block + command + block;
        progress_.Begin(plan);
    }
    ~ScanProgress() { progress_.End(); }
    // A copy would call End a second time from its own destructor, so copying is ruled out.
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    // Gives the number of passes the scan loop makes at most. From 400 to 1000 V by 50 V it is 600
    // / 50 + 1 = 13; by 250 V the integer division gives 2 + 1 = 3, for 400, 650 and 900 V. A step
    // of 0 or less counts as one, which also avoids the division by zero.
    static int Steps(const Program& program) {
        return program.PlateauHvStep > 0
                   ? (program.PlateauHvHigh - program.PlateauHvLow) / program.PlateauHvStep + 1
                   : 1;
    }

private:
    RunProgress& progress_;
};

// Asks only when every chosen track has an HV above 0. If both are chosen and just one has a
// value, there is no question and neither HV is sent.
void OfferNewHv(Program& program, const PerTrack<bool>& chosen) {
    const PerTrack<float>& hv = program.settings.Hv;
    const auto line = [&](int track) {
        return (track == 1 ? u"TRASA č.1: "_s : u"TRASA č.2: "_s) +
               FormatNumber(hv[track], u"###0") + u" V"_s;
    };
    QString text;
    if (chosen[1] && !chosen[2] && hv[1] > 0.0f) {
        text = u"Chcete nastavit VN na detektoru ?\r"_s + line(1);
    } else if (!chosen[1] && chosen[2] && hv[2] > 0.0f) {
        text = u"Chcete nastavit VN na detektoru ?\r"_s + line(2);
    } else if (chosen[1] && chosen[2] && hv[1] > 0.0f && hv[2] > 0.0f) {
        text = u"Chcete nastavit VN na detektorech ?\r"_s + line(1) + u'\r' + line(2);
    } else {
        return;
    }
    if (!program.Op.AskYesNo(MessageIcon::Question, u"Dotaz..."_s, text, true)) {
        return;
    }
    for (const int track : {1, 2}) {
        if (chosen[track]) {
            Send(program, HvCommand(track), static_cast<double>(hv[track]));
        }
    }
}

}  // namespace

void RunPlateauScan(Program& program, PlateauState& state, PlateauSheet& sheet) {
    // The choice is copied once, so a later change of TrackChoice cannot alter a scan that is
    // under way.
    const PerTrack<bool> chosen{state.TrackChoice[1] != 0, state.TrackChoice[2] != 0};
    const ScanProgress progress(program, chosen);
    // Must come before the first Stopped() test, or a STOP left from an earlier run would end this
    // scan at once.
    ClearStop(program);
    for (const int track : {1, 2}) {
        if (chosen[track] && !Send(program, HvCommand(track), 0.0)) {
            return;
        }
    }
    // The result of this wait is not looked at, because the Stopped() test before the
    // counting-time command catches a STOP pressed during it.
    WaitSeconds(program, kSettlingSeconds);
    if (program.MeasureTime < 1) {
        program.MeasureTime = kDefaultStepSeconds;
    }
    if (Stopped(program) || !Send(program, kSetTime, program.MeasureTime)) {
        return;
    }
    WaitSeconds(program, kAfterTimeSeconds);
    // A STOP pressed during this short wait still ends the scan.
    if (Stopped(program)) {
        return;
    }
    // Cleared only after the opening commands have succeeded, so a scan that fails before this
    // point leaves the state's table as it found it.
    state.Table.Clear();

    PerTrack<bool> finished{false, false};
    const bool simulated = program.settings.PortNumber == 0;
    int row = 1;
    // Row and HV advance together, which keeps the row equal to the step number: from 400 V by 50
    // V, 550 V is row 4.
    for (int hv = program.PlateauHvLow; hv <= program.PlateauHvHigh;
         hv += program.PlateauHvStep, ++row) {
        program.Time.Pump(0);
        program.Progress.UnitBegins(row, ScanProgress::Steps(program),
                                    simulated ? 0.0 : program.MeasureTime);
        sheet.SetCell(row, 0, FormatNumber(row, u"0"));
        sheet.SetCell(row, 1, FormatNumber(hv, u"0"));
        for (const int track : {1, 2}) {
            // A finished track gets no further HV command and so keeps the PlateauHvLow it was
            // sent when it finished.
            if (chosen[track] && !finished[track] && !Send(program, HvCommand(track), hv)) {
                return;
            }
        }
        if (!WaitSeconds(program, kSettlingSeconds)) {
            return;
        }
        const auto [high, low] = EncodeWord(0.0);
        QByteArray reply;
        // Holds the command sent last, so that a failure is reported for the start or for the
        // transfer, whichever it was. The transfer is tried only after a successful start.
        int code = kStart;
        CommandOutcome outcome = SendCommand(program, code, high, low, reply, row);
        if (Succeeded(outcome)) {
            code = kTransfer;
            outcome = SendCommand(program, code, 0, 0, reply);
        }
        TellCommandFailure(program, code, outcome);
        program.RoiMode = 2;
        // A step counts only with the counts it delivered.
        const auto sums = Succeeded(outcome) ? DecodeTransfer(program, reply) : std::nullopt;
        // Leaving here keeps the whole step out of the state's table: its HV is written only
        // further down, together with the counts.
        if (!sums) {
            return;
        }
        PerTrack<float> counts{0.0f, 0.0f};
        for (const int track : {1, 2}) {
            if (chosen[track]) {
                const auto sum = static_cast<float>(track == 1 ? sums->first : sums->second);
                // Without an instrument the sum is scaled by the voltage, so the counts depend on
                // the HV: a sum of 200 at 500 V becomes 1000.
                counts[track] = simulated ? sum * static_cast<float>(hv) / 100.0f : sum;
            }
        }
        state.Table.Set(row, PlateauTable::kHvColumn, static_cast<float>(hv));
        for (const int track : {1, 2}) {
            if (!chosen[track]) {
                continue;
            }
            RecordStep(state, sheet, track, row, hv, counts[track]);
            if (TrackFinished(program, track, counts[track], hv)) {
                program.SetStatusText(u"Měření pracovního bodu pro TRASU č."_s +
                                      FormatNumber(track, u"0") + u" ukončeno ..."_s);
                Send(program, HvCommand(track), program.PlateauHvLow);
                finished[track] = true;
            }
        }
        program.Progress.UnitDone(row);
        const bool onlyOne = chosen[1] != chosen[2];
        if (onlyOne && finished[chosen[1] ? 1 : 2]) {
            break;
        }
        // With track 1 finished, 50 counts on track 2 end the scan while 51 let it go on to the
        // next voltage.
        if (chosen[1] && chosen[2] &&
            ((finished[1] && counts[2] <= kOtherTrackDone) ||
             (finished[2] && counts[1] <= kOtherTrackDone) || (finished[1] && finished[2]))) {
            break;
        }
    }
}

// Called from the toolbar while RunPlateauScan may still be waiting further up the call stack; the
// window lets this one command through during a run.
void StopPlateauScan(Program& program) {
    program.Op.SetBusy(false);
    SendStop(program);
}

QString AskPlateauFilePath(Program& program) {
    const QString proposed = FormatDateTime(program.Time.Now(), u"ddmmhhnn") + u".plt"_s;
    for (;;) {
        QString name =
            PromptForFileName(program, u"Zadej jméno souboru, do kterého se uloží plato (-a)"_s,
                              u"Jméno souboru"_s, proposed);
        if (name.isEmpty()) {
            return {};
        }
        // The extension is looked for in either case, so "a.plt" stays as typed. Otherwise the
        // dots become underscores first: "run.1" turns into "run_1.PLT".
        if (!name.toUpper().contains(u".PLT"_s)) {
            name.replace(u'.', u'_');
            name += u".PLT"_s;
        }
        const QString path = program.Home.filePath(u"PLT/"_s + name);
        // A new name is accepted without a question. Refusing to overwrite goes round the loop and
        // asks for a name again, with the same proposal.
        if (!QFileInfo::exists(path) ||
            program.Op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                                u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s,
                                true)) {
            return path;
        }
    }
}

std::optional<int> AskCountingTime(Program& program) {
    for (;;) {
        const std::optional<QString> answer =
            program.Op.InputBox(u"čas měření [s]"_s, u"Čas měření"_s, u"0"_s);
        if (!answer || answer->isEmpty()) {
            return std::nullopt;
        }
        const double seconds = RoundHalfEven(LeadingNumber(ToDecimalPoint(*answer)));
        // The range is tested after rounding and before the conversion to int, so a huge entry
        // cannot overflow. "0,5" rounds to the even 0 and is refused, as is the proposed "0";
        // "1,5" becomes 2.
        if (seconds >= 1.0 && seconds <= kLongestStepSeconds) {
            return static_cast<int>(seconds);
        }
        program.Op.ShowMessage(MessageIcon::Error, QString(),
                               u"Hodnota t [s] je mino rozsah. Opakujte zadání."_s);
    }
}

void StartPlateauMeasurement(PlateauSession& session) {
    Program& program = session.program;
    session.sheet.DisableCursors();
    session.sheet.HideCursorStrips();
    session.frame.ChooseTracks();
    const PerTrack<bool> chosen{session.state.TrackChoice[1] != 0,
                                session.state.TrackChoice[2] != 0};
    if (!chosen[1] && !chosen[2]) {
        return;
    }
    const QString path = AskPlateauFilePath(program);
    if (path.isEmpty()) {
        return;
    }
    const std::optional<int> seconds = AskCountingTime(program);
    if (!seconds) {
        return;
    }
    program.MeasureTime = *seconds;
    // Every question and check comes before the clearing below, so cancelling or a refusal leaves
    // the previous measurement in the table.
    if (RefuseInstrumentValues(program, PlateauValuesProblem(program.settings, chosen, *seconds))) {
        return;
    }
    for (const int track : {1, 2}) {
        if (chosen[track]) {
            ClearPlateau(program, session.state, session.sheet, track);
            // Zero stands for "not determined". The check after the analysis relies on it: without
            // this reset an HV from an earlier measurement would pass for a new result.
            program.settings.Hv[track] = 0.0f;
        }
    }

    RunPlateauScan(program, session.state, session.sheet);

    session.sheet.DisableCursors();
    for (const int track : {1, 2}) {
        if (chosen[track]) {
            AnalyseTrack(session, track);
        }
    }
    for (const int track : {1, 2}) {
        if (chosen[track] && !(program.settings.Hv[track] > 0.0f)) {
            program.Op.ShowMessage(MessageIcon::Error, u"Pozor"_s,
                                   u"VN na detektoru TRASY č."_s + FormatNumber(track, u"0") +
                                       u" nebylo stanoveno "_s);
        }
    }
    OfferNewHv(program, chosen);
    if (PlateauFileIo(program, session.state, session.sheet, path, kPlateauSave)) {
        session.frame.CloseWindow();
    }
}

}  // namespace kaven
