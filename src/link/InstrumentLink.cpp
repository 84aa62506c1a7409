/*
 * Keeps the link to the instrument: opens the port, probes it with "U", sends the stop frame and
 * runs the link check. InstrumentState is the shared signal: the waits keep the program handling
 * events, so a STOP can set it meanwhile, and the code looks at it after or during each wait.
 * Handshake and CheckLink share RunHandshake, and CheckLink also learns from it whether a STOP was
 * the reason for giving up. Both mark the port as in use through LinkExchange.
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

// Leaves the bytes unread, so the caller can still examine them. InstrumentState is not part of
// the condition, so a caller that cares about STOP must test it afterwards.
bool AnyByteWithin(Program& program, int ms) {
    const qint64 deadline = program.Time.MonotonicMs() + ms;
    return PumpUntil(program.Time, deadline, [&] { return program.Port.BytesWaiting() >= 1; });
}

}  // namespace

// The old mark is saved before the new one is set. When CheckLink runs a handshake, the inner
// object puts back true and only the outer one clears the mark.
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
    // The handler holds a reference to the program, so it must not be called after the program is
    // gone. It leaves InstrumentState alone.
    program.Port.SetLostHandler([&program] {
        program.Op.ShowConnected(false);
        program.SetStatusText(kLinkLostText);
    });
}

namespace {

// The handshake; `stopPressed` tells whether the operator's STOP ended it.
int RunHandshake(Program& program, bool& stopPressed) {
    const LinkExchange exchange(program.Port);
    int attempts = 0;
    // A STOP pressed during the handshake sets InstrumentState 2; one that was
    // left over from before cannot be told from it, and the handshake's own
    // stop commands leave the state at 1.
    bool watchStop = program.InstrumentState != kStopped;
    const auto stopped = [&] {
        stopPressed = watchStop && program.InstrumentState == kStopped;
        return stopPressed;
    };
    program.SetStatusText(u"Kontrola komunikace"_s);
    // Lets a STOP already waiting in the event queue take effect before the port is opened or
    // written.
    program.Time.Pump(0);
    if (stopped()) {
        return 1;
    }
    OpenPort(program);
    for (;;) {
        program.Port.Write(QByteArray(1, 'U'));
        AnyByteWithin(program, kAnswerWaitMs);
        if (stopped()) {
            return 1;
        }
        // The reply must be exactly "U"; noise around it counts as no answer. Reading also empties
        // the buffer, so leftovers do not spoil the next try.
        if (program.Port.ReadAll() == "U") {
            program.SetStatusText(u"Přišla odpověď..."_s);
            return 2;
        }
        // The counter is 0 to 4 at the five tries. The third and fourth failures raise it to 3 and
        // 4 and send a stop; the fifth finds 4 and gives up.
        if (attempts > 3) {
            program.SetStatusText(u"Nepřišla odpověď..."_s);
            return 1;
        }
        ++attempts;
        if (attempts >= 3) {
            SendStop(program);
            // SendStop has just set kStopped. Without this reset the next check would take the
            // handshake's own stop for the operator's.
            program.InstrumentState = kMeasuring;
            watchStop = true;
        }
    }
}

}  // namespace

int Handshake(Program& program) {
    bool stopPressed = false;
    return RunHandshake(program, stopPressed);
}

void SendStop(Program& program) {
    // Set before events are pumped, so that anything running meanwhile already sees the stop.
    program.InstrumentState = kStopped;
    program.SetStatusText(u"Stop měření"_s);
    program.SetStatusText(u"Příkaz stop měření"_s);
    program.Time.Pump(0);
    OpenPort(program);
    // The length is given because the frame contains zero bytes; without it the array would end
    // after "UH".
    program.Port.Write(QByteArray("UH\0\0", 4));
    program.Port.ReadAll();
    if (program.WaveDeviceCount > 0) {
        program.Audio.Play(program.HomeFile(u"stop.wav"_s), true);
    }
    program.SetStatusText(u"Přišla odpověď stav STOP..."_s);
    // Pumping events and opening the port can let other code run, so the state is set again for
    // the caller.
    program.InstrumentState = kStopped;
    program.Op.SetBusy(false);
}

void CheckLink(Program& program) {
    Operator& op = program.Op;
    if (program.settings.PortNumber == 0) {
        // No instrument: neither the picture nor the indicator may claim a link.
        op.ShowConnected(false);
        op.SetBusy(false);
        return;
    }
    // Held until the function returns, also while the boxes are open, so the manual panel starts
    // no command in between.
    const LinkExchange exchange(program.Port);
    op.ShowLinkPicture(false);
    program.SetStatusText(u"Kontrola komunikace s MCA"_s);
    program.Time.Pump(0);
    int passes = 0;
    for (;;) {
        // Each pass closes and reopens the port, which is how a changed port number comes into
        // use.
        if (program.Port.IsOpen()) {
            program.Port.Close();
        }
        program.Port.SetPortNumber(program.settings.PortNumber);
        OpenPort(program);
        op.ShowLinkPicture(true);
        bool stopPressed = false;
        if (RunHandshake(program, stopPressed) == 1) {
            op.ShowConnected(false);
            // After an operator's STOP the check ends without log entry or error box.
            if (stopPressed) {
                return;
            }
            op.CloseSplash();
            program.Log().Add(u"Porucha spojení: komunikace s přístrojem nenavázána"_s);
            op.ShowMessage(MessageIcon::Error, u"Chyba komunikace"_s,
                           u"Komunikace s MCA nenavázána."_s);
            return;
        }
        // Only three bytes, as the handshake has already sent the "U" that begins a stop frame.
        // Any byte in return counts as an answer.
        program.Port.Write(QByteArray("H\0\0", 3));
        const bool answered = AnyByteWithin(program, kAnswerWaitMs);
        op.ShowLinkPicture(false);
        if (answered) {
            program.SetStatusText(u"Přišla odpověď..."_s);
            op.ShowLinkIndicator(true);
            program.InstrumentState = kReady;
            return;
        }
        if (program.Port.ReadAll() == "U") {
            return;
        }
        // Passes 0 to 3 lead to another try and the fifth to the question; a yes starts again with
        // five.
        if (passes < kLinkPasses) {
            program.SetStatusText(u"Další pokus komunikace"_s);
            ++passes;
            continue;
        }
        program.SetStatusText(u"Nepřišla odpověď..."_s);
        op.CloseSplash();
        program.Log().Add(u"Porucha spojení: přístroj neodpovídá"_s);
        if (op.AskYesNo(MessageIcon::Error, u"Chyba komunikace"_s,
                        u"    Komunikace s MCA nenavázána.\rChcete opakovat pokus o navázaní komunikace? "_s,
                        true)) {
            program.Port.Close();
            passes = 0;
            continue;
        }
        op.ShowLinkIndicator(false);
        return;
    }
}

void WaitSeconds(Program& program, double seconds) {
    program.Op.SetBusy(true);
    const qint64 start = program.Time.MonotonicMs();
    const auto ms = static_cast<qint64>(seconds * 1000.0);
    // A state already at kStopped meets the condition from the start, so it must be reset before a
    // wait that is to last.
    PumpUntil(
        program.Time, start + ms, [&] { return program.InstrumentState == kStopped; }, 50);
    program.Op.SetBusy(false);
}

}  // namespace kaven
