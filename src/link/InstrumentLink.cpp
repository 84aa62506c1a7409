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

void OpenPort(Program& program) {
    if (program.Port.IsOpen()) {
        return;
    }
    if (program.Port.Open()) {
        program.Port.ReadAll();
    }
}

int Handshake(Program& program) {
    int attempts = 0;
    program.SetStatusText(u"Kontrola komunikace"_s);
    program.Time.Pump(0);
    OpenPort(program);
    for (;;) {
        program.Port.Write(QByteArray(1, 'U'));
        AnyByteWithin(program, kAnswerWaitMs);
        if (program.Port.ReadAll() == "U") {
            program.SetStatusText(u"Přišla odpověď..."_s);
            return 2;
        }
        if (attempts > 3) {
            program.SetStatusText(u"Nepřišla odpověď..."_s);
            return 1;
        }
        ++attempts;
        if (attempts >= 3) {
            SendStop(program);
            program.InstrumentState = kMeasuring;
        }
    }
}

void SendStop(Program& program) {
    program.InstrumentState = kStopped;
    program.SetStatusText(u"Stop měření"_s);
    program.SetStatusText(u"Příkaz stop měření"_s);
    program.Time.Pump(0);
    OpenPort(program);
    program.Port.Write(QByteArray("UH\0\0", 4));
    program.Port.ReadAll();
    if (program.WaveDeviceCount > 0) {
        program.Audio.Play(program.HomeFile(u"stop.wav"_s), true);
    }
    program.SetStatusText(u"Přišla odpověď stav STOP..."_s);
    program.InstrumentState = kStopped;
    program.Op.SetBusy(false);
}

void CheckLink(Program& program) {
    Operator& op = program.Op;
    if (program.settings.PortNumber == 0) {
        op.ShowLinkPicture(false);
        op.SetBusy(false);
        return;
    }
    op.ShowLinkPicture(false);
    program.SetStatusText(u"Kontrola komunikace s MCA"_s);
    program.Time.Pump(0);
    int passes = 0;
    for (;;) {
        if (program.Port.IsOpen()) {
            program.Port.Close();
        }
        program.Port.SetPortNumber(program.settings.PortNumber);
        OpenPort(program);
        op.ShowLinkPicture(true);
        if (Handshake(program) == 1) {
            op.ShowLinkIndicator(false);
            op.CloseSplash();
            program.Log().Add(u"Porucha spojení: komunikace s přístrojem nenavázána"_s);
            op.ShowMessage(MessageIcon::Error, u"Chyba komunikace"_s,
                           u"Komunikace s MCA nenavázána."_s);
            return;
        }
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
    PumpUntil(
        program.Time, start + ms, [&] { return program.InstrumentState == kStopped; }, 50);
    program.Op.SetBusy(false);
}

}  // namespace kaven
