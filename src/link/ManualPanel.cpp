/*
 * Carries out the buttons of the manual panel. Except for the stop, each press is refused while an
 * exchange is on the port; otherwise it collects any input, clears an old STOP where a command
 * follows, and sends through the command executor. Failures are then told to the operator. Values
 * typed here go into the program's state before they are sent, so they remain there when the
 * sending fails.
 */
#include "link/ManualPanel.h"

#include "app/InstrumentValues.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kMaxCountingTime = 16382;

// One command at a time: a press while one is under way (its waits keep the
// window alive) does nothing, so that nothing closes the port under it.
bool Busy(const Program& program) { return program.Port.InExchange(); }

// The panel's commands each begin afresh: a STOP of the one before is over.
CommandOutcome Send(Program& program, int code, double parameter) {
    // The caller must have tested Busy first: clearing the STOP during a running command would
    // take away the STOP that command is meant to see. The reply is dropped here, so a transfer
    // cannot use this path.
    const auto [high, low] = EncodeWord(parameter);
    QByteArray reply;
    ClearStop(program);
    const CommandOutcome outcome = SendCommand(program, code, high, low, reply);
    TellCommandFailure(program, code, outcome);
    return outcome;
}

}  // namespace

void ManualStart(Program& program) {
    if (Busy(program)) {
        return;
    }
    program.ActiveTrack = 1;
    Send(program, kStart, 0);
}

void ManualStop(Program& program) {
    program.ActiveTrack = 1;
    // No Busy test, because this button has to work while a measurement is being waited for.
    SendStop(program);
}

void ManualTransfer(Program& program, const std::function<void()>& show) {
    if (Busy(program)) {
        return;
    }
    program.ActiveTrack = 1;
    ClearStop(program);
    QByteArray reply;
    const CommandOutcome outcome = SendCommand(program, kTransfer, 0, 0, reply);
    TellCommandFailure(program, kTransfer, outcome);
    // Only counts that arrived replace the spectra.
    if (Succeeded(outcome)) {
        // Success includes having no instrument; decoding then ignores the empty reply and fills
        // in random counts.
        DecodeTransfer(program, reply);
    }
    if (show) {
        // Called after a failed transfer too, with the spectra as they were. An empty function is
        // skipped, as calling one would throw.
        show();
    }
}

void ManualHighVoltage(Program& program) {
    if (Busy(program)) {
        return;
    }
    program.ActiveTrack = 1;
    for (int track = 1; track <= 2; ++track) {
        const auto answer = program.Op.InputBox(u"Vysoké napětí [V]"_s,
                                                u"VN trasy č."_s + QString::number(track),
                                                GeneralText(program.settings.Hv[track]));
        if (!answer || answer->isEmpty()) {
            // Leaving at track 2 does not undo track 1, whose voltage has already been stored and
            // sent.
            return;
        }
        // The leading number as typed: "700,5" is 700 V.
        const double volts = LeadingNumber(*answer);
        // A refused voltage ends the whole dialogue before anything of this track is stored or
        // sent.
        if (RefuseInstrumentValues(program, HvProblem(track, volts))) {
            return;
        }
        program.settings.Hv[track] = static_cast<float>(volts);
        if (!Succeeded(Send(program, track == 1 ? kSetHv1 : kSetHv2, program.settings.Hv[track]))) {
            return;
        }
    }
}

void ManualCountingTime(Program& program) {
    if (Busy(program)) {
        return;
    }
    program.ActiveTrack = 1;
    const auto answer = program.Op.InputBox(u"čas měření [s]"_s, u"Čas měření"_s,
                                            QString::number(program.MeasureTime));
    if (!answer || answer->isEmpty()) {
        return;
    }
    const auto seconds = ToInt32(LeadingNumber(*answer));
    // An unusable time is replaced, not refused: 0, -5 and 20000 all become 16382, while 16382
    // itself is kept. The null test must come first, before the value is read.
    program.MeasureTime =
        !seconds || *seconds > kMaxCountingTime || *seconds <= 0 ? kMaxCountingTime : *seconds;
    Send(program, kSetTime, program.MeasureTime);
}

void ClearSpectra(Program& program, const std::function<void()>& redraw) {
    if (Busy(program)) {
        return;
    }
    program.ActiveTrack = 1;
    for (int track = 1; track <= 2; ++track) {
        // Channels count from 1, and the second bound keeps a larger channel count from writing
        // past the array. The window sums are unaffected, as they read the raw spectra.
        for (int c = 1; c <= program.ChannelCount && c <= kChannels; ++c) {
            program.Spectrum.Spectra[track][static_cast<std::size_t>(c)] = 0;
        }
    }
    if (redraw) {
        redraw();
    }
}

}  // namespace kaven
