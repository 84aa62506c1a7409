/*
 * Runs the basic conversations with the instrument: opening the port, the attention handshake, the
 * stop frame and the link check. The operator's STOP is shared through the program's instrument
 * state: waits keep the interface alive, so the state can change during one and is tested again
 * afterwards. The link check clears an old STOP, reopens the port, runs the handshake and then
 * sends the rest of a stop frame. Opening reports no result, so callers test whether the port is
 * open.
 */
#include "link/InstrumentLink.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/Sound.h"
#include "link/PortWait.h"

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kAnswerWaitMs = 300;
constexpr int kLinkPasses = 4;

bool AnyByteWithin(Program& program, int ms) {
    const qint64 deadline = program.Time.MonotonicMs() + ms;
    return PumpUntil(program.Time, deadline, [&] { return program.Port.BytesWaiting() >= 1; });
}

}  // namespace

// The earlier mark is saved before it is overwritten. Handshake inside CheckLink therefore
// restores "under way" when it returns, and only the outermost exchange clears it.
LinkExchange::LinkExchange(SerialPort& port) : port_(port), outer_(port.InExchange()) {
    port_.SetInExchange(true);
}

LinkExchange::~LinkExchange() { port_.SetInExchange(outer_); }

void OpenPort(Program& program) {
    if (program.Port.IsOpen()) {
        return;
    }
    if (program.Port.Open()) {
        program.Port.ReadAll();
        return;
    }
    const QString problem = program.Port.TakeOpenProblem();
    if (!problem.isEmpty()) {
        program.Op.ShowMessage(MessageIcon::Error, u"Chyba komunikace"_s, problem);
    }
}

void WatchForLostDevice(Program& program) {
    // The handler holds the program by reference, so the program must outlive any call of it.
    program.Port.SetLostHandler([&program] {
        program.Op.ShowConnected(false);
        program.SetStatusText(kLinkLostText);
    });
}

namespace {

bool StopInForce(const Program& program) { return program.Instrument == InstrumentState::Stopped; }

// The stop frame on the wire, with its messages and sound; the program's
// state is the caller's.
CommandOutcome WriteStopFrame(Program& program) {
    program.SetStatusText(u"Stop měření"_s);
    program.SetStatusText(u"Příkaz stop měření"_s);
    // Lets the interface show the status text before the port is used.
    program.Time.Pump(0);
    OpenPort(program);
    // The explicit length 4 is needed: without it the byte array would end at the first zero byte.
    // A port that stays closed skips the write, yet the sound and the busy reset below still
    // happen.
    const bool written = program.Port.IsOpen() && program.Port.Write(QByteArray("UH\0\0", 4));
    program.Port.ReadAll();
    if (program.WaveDeviceCount > 0) {
        program.Audio.Play(program.HomeFile(u"stop.wav"_s), true);
    }
    program.SetStatusText(u"Přišla odpověď stav STOP..."_s);
    program.Op.SetBusy(false);
    return written ? CommandOutcome::Done : CommandOutcome::PortLost;
}

}  // namespace

CommandOutcome Handshake(Program& program) {
    const LinkExchange exchange(program.Port);
    int attempts = 0;
    program.SetStatusText(u"Kontrola komunikace"_s);
    program.Time.Pump(0);
    if (StopInForce(program)) {
        return CommandOutcome::Stopped;
    }
    OpenPort(program);
    for (;;) {
        if (!program.Port.IsOpen() || !program.Port.Write(QByteArray(1, 'U'))) {
            return CommandOutcome::PortLost;
        }
        // The result is not used: silence and a wrong answer are both sorted out by the read
        // below. A STOP does not cut this wait short, it is noticed when the wait ends.
        AnyByteWithin(program, kAnswerWaitMs);
        if (StopInForce(program)) {
            return CommandOutcome::Stopped;
        }
        if (!program.Port.IsOpen()) {
            return CommandOutcome::PortLost;
        }
        // Everything waiting must be exactly one "U"; "UU" or a stale byte ahead of the echo
        // counts as a failed attempt, and reading it clears the line for the next one.
        if (program.Port.ReadAll() == "U") {
            program.SetStatusText(u"Přišla odpověď..."_s);
            return CommandOutcome::Done;
        }
        // The counter is tested before it is raised: it is 0 to 4 after the first to fifth "U", so
        // the fifth failure returns from here without another stop frame.
        if (attempts > 3) {
            program.SetStatusText(u"Nepřišla odpověď..."_s);
            return CommandOutcome::NoAnswer;
        }
        ++attempts;
        if (attempts >= 3) {
            // WriteStopFrame rather than SendStop, which would set the Stopped state and make this
            // loop end as if the operator had pressed STOP. Its result is ignored because the loop
            // tests the port again.
            WriteStopFrame(program);
        }
    }
}

CommandOutcome SendStop(Program& program) {
    // Set before the frame is written, since writing it pumps events and a wait under way must
    // already see the STOP. It stays set even when the write fails.
    program.Instrument = InstrumentState::Stopped;
    return WriteStopFrame(program);
}

void ClearStop(Program& program) {
    // Only Stopped is turned to Ready; other states are left as they are.
    if (StopInForce(program)) {
        program.Instrument = InstrumentState::Ready;
    }
}

CommandOutcome CheckLink(Program& program) {
    Operator& op = program.Op;
    if (program.settings.PortNumber == 0) {
        // No instrument: neither the picture nor the indicator may claim a link.
        op.ShowConnected(false);
        op.SetBusy(false);
        return CommandOutcome::NoInstrument;
    }
    // The check is a new piece of work: a STOP before it is not one in it.
    ClearStop(program);
    const LinkExchange exchange(program.Port);
    op.ShowLinkPicture(false);
    program.SetStatusText(u"Kontrola komunikace s MCA"_s);
    program.Time.Pump(0);
    int passes = 0;
    for (;;) {
        // Each pass starts from a closed port, so that a changed port number takes effect on
        // opening.
        if (program.Port.IsOpen()) {
            program.Port.Close();
        }
        program.Port.SetPortNumber(program.settings.PortNumber);
        OpenPort(program);
        op.ShowLinkPicture(true);
        if (const CommandOutcome handshake = Handshake(program); handshake != CommandOutcome::Done) {
            op.ShowConnected(false);
            return handshake;
        }
        // The handshake has already sent the "U", so these three bytes complete the stop frame
        // "U", "H", 0, 0. Any byte that comes back counts as the answer.
        program.Port.Write(QByteArray("H\0\0", 3));
        const bool answered = AnyByteWithin(program, kAnswerWaitMs);
        op.ShowLinkPicture(false);
        if (answered) {
            program.SetStatusText(u"Přišla odpověď..."_s);
            op.ShowLinkIndicator(true);
            program.Instrument = InstrumentState::Ready;
            return CommandOutcome::Done;
        }
        // Tells a port lost during the wait from an instrument that merely stayed silent; only
        // silence is worth another pass.
        if (!program.Port.IsOpen()) {
            op.ShowConnected(false);
            return CommandOutcome::PortLost;
        }
        // Passes counts 0 to 4, so the fifth silent pass gives up. The link indicator is then left
        // to the caller.
        if (passes < kLinkPasses) {
            program.SetStatusText(u"Další pokus komunikace"_s);
            ++passes;
            continue;
        }
        program.SetStatusText(u"Nepřišla odpověď..."_s);
        return CommandOutcome::GaveUp;
    }
}

bool WaitSeconds(Program& program, double seconds) {
    program.Op.SetBusy(true);
    const qint64 start = program.Time.MonotonicMs();
    const auto ms = static_cast<qint64>(seconds * 1000.0);
    // The wait succeeds only by reaching its deadline; 2.5 seconds is 2500 ms, and fractions of a
    // millisecond are cut off.
    const bool stopped = PumpUntil(program.Time, start + ms, [&] { return StopInForce(program); }, 50);
    program.Op.SetBusy(false);
    return !stopped;
}

}  // namespace kaven
