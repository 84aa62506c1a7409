#include "link/CommandExecutor.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "base/NumberFormat.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/PortWait.h"

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kMaxFrames = 7;
constexpr int kProgressRange = 1030;
constexpr int kEndOfMeasurementBytes = 1024;

enum class Outcome { Finished, GiveUp, Returned };

QString PositionText(int position) {
    return (position < 0 ? QString() : u" "_s) + QString::number(position);
}

// The line's parameters, for the times that depend on its speed.
PortParameters Line(Program& program) {
    return ParsePortParameters(program.Port.Parameters()).value_or(PortParameters{});
}

// Reads the reply whole: waits while more bytes keep coming (USB adapters
// deliver in pieces every ~16 ms), at most until `deadlineMs` and until
// `enough` bytes are there.
QByteArray CollectReply(Program& program, qint64 deadlineMs, int enough) {
    const int quietMs = QuietMs(Line(program));
    QByteArray reply = program.Port.ReadAll();
    qint64 quietUntil = program.Time.MonotonicMs() + quietMs;
    while (reply.size() < enough) {
        const qint64 until = std::min(quietUntil, deadlineMs);
        if (!PumpUntil(program.Time, until, [&] { return program.Port.BytesWaiting() > 0; }, 10)) {
            break;
        }
        reply += program.Port.ReadAll();
        quietUntil = program.Time.MonotonicMs() + quietMs;
    }
    return reply;
}

class Command {
public:
    Command(Program& program, int code, std::uint8_t high, std::uint8_t low, QByteArray& reply)
        : p_(program), op_(program.Op), code_(code), reply_(reply) {
        const bool parameter = code == kSetHv1 || code == kSetHv2 || code == kSetTime;
        frame_ = QByteArray(1, CommandLetter(code));
        frame_.append(static_cast<char>(parameter ? high : 0));
        frame_.append(static_cast<char>(parameter ? low : 0));
    }

    void Run() {
        if (p_.InstrumentState == kStopped) {
            return;
        }
        const LinkExchange exchange(p_.Port);
        frames_ = 0;
        p_.SetStatusText(QString());
        Outcome outcome = Outcome::Returned;
        bool restart = true;
        while (restart) {
            restart = false;
            // STOP pressed while the last frame awaited its reply.
            if (frames_ > 0 && p_.InstrumentState == kStopped) {
                return;
            }
            p_.SetStatusText(QString());
            op_.ShowLinkPicture(false);
            if (p_.settings.PortNumber == 0) {
                return;
            }
            if (p_.Port.IsOpen()) {
                p_.Port.Close();
            }
            if (Handshake(p_) == 1) {
                return;
            }
            Announce();
            outcome = SendLoop(restart);
        }
        if (outcome == Outcome::GiveUp) {
            GiveUp();
        } else if (outcome == Outcome::Finished) {
            Finish();
        }
    }

private:
    void Announce() {
        switch (code_) {
            case kSetHv1:
            case kSetHv2: {
                const int t = code_ == kSetHv1 ? 1 : 2;
                p_.SetStatusText(u"Nastavení VN na trase č. "_s + QString::number(t) + u" U="_s +
                                 FormatNumber(p_.settings.Hv[t], u"###0.0") + u" [V]"_s);
                break;
            }
            case kSetTime:
                p_.SetStatusText(u"Nastavení času měření  t="_s +
                                 FormatNumber(p_.MeasureTime, u"######") + u" [s]"_s);
                break;
            case kStart:
                p_.SetStatusText(u"Start měření"_s);
                p_.InstrumentState = kMeasuring;
                break;
            case kTransfer:
                p_.SetStatusText(u"Přenos dat do PC"_s);
                op_.ShowTransferProgress(0, kProgressRange);
                break;
            default:
                break;
        }
    }

    // One or more frames after a handshake; sets `restart` when a new
    // handshake is due.
    Outcome SendLoop(bool& restart) {
        for (;;) {
            ++frames_;
            p_.SetStatusText(p_.StatusText() + u" ("_s + QString::number(frames_) + u')');
            OpenPort(p_);
            op_.ShowLinkPicture(true);
            const bool written = p_.Port.Write(frame_);
            p_.Time.Pump(0);
            reply_.clear();
            if (!written) {
                op_.ShowLinkPicture(false);
                return Outcome::GiveUp;
            }
            const qint64 deadline = p_.Time.MonotonicMs() + ReplyTimeoutMs(code_, Line(p_));
            const bool arrived = WaitForReply(deadline) &&
                                 (code_ == kTransfer || p_.Port.IsOpen());
            op_.ShowLinkPicture(false);
            if (p_.InstrumentState == kStopped) {
                // STOP while the reply was awaited: the operator's word ends the command.
                p_.Port.Close();
                return Outcome::Returned;
            }
            if (!arrived) {
                reply_ += p_.Port.ReadAll();
                p_.SetStatusText(u"Nepřišla žádná odpověď"_s);
                if (code_ == kTransfer) {
                    op_.ShowTransferProgress(-1, 0);
                }
                if (frames_ >= kMaxFrames) {
                    return Outcome::GiveUp;
                }
                p_.Port.Close();
                restart = true;
                return Outcome::Returned;
            }
            if (code_ != kTransfer) {
                reply_ = CollectReply(p_, deadline, 2);
            }
            const bool accepted = ReplyAccepted(code_, reply_);
            switch (code_) {
                case kSetHv1:
                case kSetHv2:
                case kSetTime:
                    if (accepted) {
                        p_.SetStatusText(code_ == kSetHv1   ? u"Napětí na TRASE č.1 nastaveno."_s
                                         : code_ == kSetHv2 ? u"Napětí na TRASE č.2 nastaveno."_s
                                                            : u"Čas měření v MCA nastaven."_s);
                        return Outcome::Finished;
                    }
                    if (frames_ >= kMaxFrames) {
                        return Outcome::GiveUp;
                    }
                    p_.Port.Close();
                    continue;
                case kStart:
                    if (accepted) {
                        return MeasurementWait();
                    }
                    if (frames_ >= kMaxFrames) {
                        return Outcome::GiveUp;
                    }
                    if (frames_ < 4) {
                        p_.Port.Close();
                        continue;
                    }
                    Handshake(p_);
                    restart = true;
                    return Outcome::Returned;
                default:
                    if (!accepted) {
                        if (frames_ >= kMaxFrames) {
                            return Outcome::GiveUp;
                        }
                        p_.Port.Close();
                        op_.ShowTransferProgress(-1, 0);
                        restart = true;
                        return Outcome::Returned;
                    }
                    p_.InstrumentState = kReady;
                    op_.ShowTransferProgress(-1, 0);
                    p_.SetStatusText(u"Data byla přenesena."_s);
                    return Outcome::Finished;
            }
        }
    }

    // True when the awaited reply length was reached before the deadline.
    bool WaitForReply(qint64 deadline) {
        const int awaited = AwaitedReplyLength(code_);
        if (code_ != kTransfer) {
            // A device that went away ends the wait too: nothing more can come.
            return PumpUntil(p_.Time, deadline, [&] {
                return p_.Port.BytesWaiting() >= awaited || p_.InstrumentState == kStopped ||
                       !p_.Port.IsOpen();
            });
        }
        const bool ended = PumpUntil(p_.Time, deadline, [&] {
            if (p_.InstrumentState == kStopped || !p_.Port.IsOpen()) {
                return true;
            }
            const qsizetype before = reply_.size();
            reply_ += p_.Port.ReadAll();
            if (reply_.size() != before) {
                op_.ShowTransferProgress(static_cast<int>(reply_.size()), kProgressRange);
            }
            return reply_.size() >= awaited;
        });
        return ended && (reply_.size() >= awaited || p_.InstrumentState == kStopped);
    }

    Outcome MeasurementWait() {
        p_.SetStatusText(u"Měření je nastartované."_s);
        const qint64 t0 = p_.Time.MonotonicMs();
        const double graceS = MeasurementGraceMs(Line(p_)) / 1000.0;
        for (;;) {
            const double elapsed = static_cast<double>(p_.Time.MonotonicMs() - t0) / 1000.0;
            const double remaining = p_.MeasureTime - elapsed;
            if (remaining < -graceS) {
                p_.SetStatusText(u"Měření bylo ukončeno ..."_s);
                p_.InstrumentState = kTimedOut;
                p_.Port.Close();
                op_.SetBusy(false);
                p_.Log().Add(u"Porucha spojení: přístroj neukončil měření, ukončil ho program"_s);
                op_.ShowMessage(MessageIcon::Error, u"Chyba měření"_s,
                                u"POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s);
                return Outcome::Returned;
            }
            p_.SetStatusText(u"TRASA 1 pozice:"_s + PositionText(p_.RunPosition[1]) +
                             u" , TRASA 2 pozice:"_s + PositionText(p_.RunPosition[2]) +
                             u" , Probíhá měření č.:"_s + FormatNumber(p_.MeasurementNo, u"#0") +
                             u", zbývající čas:"_s + FormatNumber(remaining, u"#####0") + u" s"_s);
            if (p_.InstrumentState == kStopped ||
                p_.Port.BytesWaiting() >= kEndOfMeasurementBytes) {
                break;
            }
            p_.Time.Pump(100);
        }
        if (p_.InstrumentState == kStopped) {
            p_.SetStatusText(u"Měření bylo ukončeno příkazem STOP..."_s);
            SendStop(p_);
            op_.SetBusy(false);
            return Outcome::Returned;
        }
        p_.SetStatusText(u"Měření bylo ukončeno."_s);
        reply_ = CollectReply(p_, p_.Time.MonotonicMs() + 1000 + QuietMs(Line(p_)),
                              kTransferReplyLength);
        DecodeTransfer(p_, reply_, 0);
        op_.SetBusy(false);
        return Outcome::Finished;
    }

    void Finish() {
        p_.Port.Close();
        op_.SetBusy(false);
    }

    void GiveUp() {
        op_.SetBusy(false);
        op_.ShowTransferProgress(-1, 0);
        if (p_.Port.IsOpen()) {
            p_.Port.Close();
        }
        p_.Log().Add(u"Porucha spojení: příkaz bez platné odpovědi ("_s + CommandLabel(code_) + u')');
        op_.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                        u"Nastala chyba při komunikaci s MCA...\r"_s + CommandLabel(code_));
        p_.InstrumentState = kStopped;
    }

    Program& p_;
    Operator& op_;
    int code_;
    QByteArray& reply_;
    QByteArray frame_;
    int frames_ = 0;
};

}  // namespace

void SendCommand(Program& program, int code, std::uint8_t high, std::uint8_t low,
                 QByteArray& reply) {
    Command(program, code, high, low, reply).Run();
}

}  // namespace kaven
