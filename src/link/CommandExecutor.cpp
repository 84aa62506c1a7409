/*
 * Carries one instrument command through from handshake to outcome. Run makes the handshake,
 * announces the command and lets SendLoop write the frame and judge the reply; a failed try either
 * sends the frame again or goes back to Run for a new handshake. The frame count runs on across
 * handshakes, which bounds the whole command. The operator's STOP arrives through the program's
 * instrument state, which the waits check while they pump. A started measurement is waited for
 * within the same call.
 */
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

#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Counted over the whole command, not per handshake.
constexpr int kMaxFrames = 7;
constexpr int kProgressRange = 1030;
constexpr int kEndOfMeasurementBytes = 1024;

QString PositionText(int position) {
    // A space takes the place of the minus sign, so 3 and -3 are equally long in the status line.
    return (position < 0 ? QString() : u" "_s) + QString::number(position);
}

// The line's parameters, for the times that depend on its speed.
PortParameters Line(Program& program) {
    // Parameters that cannot be parsed give the default ones, so the times can still be worked
    // out.
    return ParsePortParameters(program.Port.Parameters()).value_or(PortParameters{});
}

// Reads the reply whole: waits while more bytes keep coming (USB adapters
// deliver in pieces every ~16 ms), at most until `deadlineMs` and until
// `enough` bytes are there.
QByteArray CollectReply(Program& program, qint64 deadlineMs, int enough) {
    // Each piece that arrives renews the quiet time: with 50 ms of quiet, a piece at 40 ms moves
    // the end to 90 ms, but never past the deadline. The result can be empty, shorter than enough
    // or longer, so callers must check it.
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

// How the wait for a reply ended; Lost means the port was no longer open, Stopped that the
// operator broke it off.
enum class Wait { Arrived, TimedOut, Stopped, Lost };

// The state of a single command, meant for one Run: the count of frames and the last problem are
// never reset. It writes into the caller's reply buffer, which must outlive it.
class Command {
public:
    Command(Program& program, int code, std::uint8_t high, std::uint8_t low, QByteArray& reply,
            int repeat)
        : p_(program), op_(program.Op), code_(code), repeat_(repeat), reply_(reply) {
        // Only the three setting commands carry a value; for the others both bytes go out as zero,
        // whatever the caller passed.
        const bool parameter = code == kSetHv1 || code == kSetHv2 || code == kSetTime;
        frame_ = QByteArray(1, CommandLetter(code));
        frame_.append(static_cast<char>(parameter ? high : 0));
        frame_.append(static_cast<char>(parameter ? low : 0));
    }

    CommandOutcome Run() {
        // Returns before the port or the status line is touched.
        if (p_.Instrument == InstrumentState::Stopped) {
            return CommandOutcome::Stopped;
        }
        const LinkExchange exchange(p_.Port);
        p_.SetStatusText(QString());
        for (;;) {
            // STOP pressed while the last frame awaited its reply.
            if (frames_ > 0 && p_.Instrument == InstrumentState::Stopped) {
                return CommandOutcome::Stopped;
            }
            p_.SetStatusText(QString());
            op_.ShowLinkPicture(false);
            if (p_.settings.PortNumber == 0) {
                return CommandOutcome::NoInstrument;
            }
            // Each round begins with a closed port, whatever state the round before left it in.
            if (p_.Port.IsOpen()) {
                p_.Port.Close();
            }
            // A failed handshake leaves the port as it is, with its own messages.
            if (const CommandOutcome handshake = Handshake(p_); handshake != CommandOutcome::Done) {
                return handshake;
            }
            Announce();
            bool restart = false;
            // With restart set, the returned outcome is dropped and End is not run, because the
            // command is still under way.
            const CommandOutcome outcome = SendLoop(restart);
            if (restart) {
                continue;
            }
            End(outcome);
            return outcome;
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
                // Set before the frame goes out, and again after each new handshake, so a STOP
                // during the reply wait is a change from this state.
                p_.Instrument = InstrumentState::Measuring;
                break;
            case kTransfer:
                p_.SetStatusText(u"Přenos dat do PC"_s);
                op_.ShowTransferProgress(0, kProgressRange);
                break;
            default:
                break;
        }
    }

    // After a failed try: the outcome when the frames are used up, otherwise
    // nothing (the caller tries again).
    bool FramesUsedUp(CommandOutcome problem) {
        // Remembered even while tries remain. On the seventh frame the callers hand it back as the
        // command's outcome; before that they try again.
        last_ = problem;
        return frames_ >= kMaxFrames;
    }

    // One or more frames after a handshake; sets `restart` when a new
    // handshake is due.
    CommandOutcome SendLoop(bool& restart) {
        for (;;) {
            ++frames_;
            // Announce has written a fresh text after the handshake, so a second transfer try
            // reads "Přenos dat do PC (2)".
            p_.SetStatusText(p_.StatusText() + u" ("_s + QString::number(frames_) + u')');
            // A garbled reply leads back here with the port closed, so it is opened for each
            // frame.
            OpenPort(p_);
            if (!p_.Port.IsOpen()) {
                return CommandOutcome::PortLost;
            }
            op_.ShowLinkPicture(true);
            const bool written = p_.Port.Write(frame_);
            p_.Time.Pump(0);
            // Bytes of an earlier try must not count towards this one.
            reply_.clear();
            if (!written) {
                op_.ShowLinkPicture(false);
                return CommandOutcome::PortLost;
            }
            // One deadline covers both the wait for the reply and the collecting of its rest.
            const qint64 deadline = p_.Time.MonotonicMs() + ReplyTimeoutMs(code_, Line(p_));
            const Wait wait = WaitForReply(deadline);
            op_.ShowLinkPicture(false);
            if (wait == Wait::Stopped) {
                // The operator's word ends the command.
                p_.Port.Close();
                // Closed here because End leaves the port alone after a STOP.
                return CommandOutcome::Stopped;
            }
            if (wait == Wait::Lost) {
                return CommandOutcome::PortLost;
            }
            if (wait == Wait::TimedOut) {
                reply_ += p_.Port.ReadAll();
                p_.SetStatusText(u"Nepřišla žádná odpověď"_s);
                if (code_ == kTransfer) {
                    op_.ShowTransferProgress(-1, 0);
                }
                // Only a transfer tells a partial reply from silence; for the other commands too
                // few bytes count as no answer.
                const bool someBytes = code_ == kTransfer && !reply_.isEmpty();
                if (FramesUsedUp(someBytes ? CommandOutcome::ReplyShort : CommandOutcome::GaveUp)) {
                    return last_;
                }
                p_.Port.Close();
                restart = true;
                return last_;
            }
            if (code_ == kTransfer) {
                return TransferArrived(restart, deadline);
            }
            // WaitForReply only counted these bytes and left them in the port, so the reply is
            // read here from its start.
            reply_ = CollectReply(p_, deadline, 2);
            const bool accepted = ReplyAccepted(code_, reply_);
            if (code_ == kStart) {
                if (accepted) {
                    return MeasurementWait();
                }
                if (FramesUsedUp(CommandOutcome::ReplyGarbled)) {
                    return last_;
                }
                // A garbled answer to frames 1 to 3 repeats the start at once, to frames 4 to 6 it
                // leads to a new handshake, and the seventh ends the command.
                if (frames_ < 4) {
                    p_.Port.Close();
                    continue;
                }
                Handshake(p_);
                restart = true;
                return last_;
            }
            if (accepted) {
                p_.SetStatusText(code_ == kSetHv1   ? u"Napětí na TRASE č.1 nastaveno."_s
                                 : code_ == kSetHv2 ? u"Napětí na TRASE č.2 nastaveno."_s
                                                    : u"Čas měření v MCA nastaven."_s);
                return CommandOutcome::Done;
            }
            if (FramesUsedUp(CommandOutcome::ReplyGarbled)) {
                return last_;
            }
            // The setting commands repeat the frame without a new handshake; only silence makes
            // them start over.
            p_.Port.Close();
        }
    }

    // The transfer's bytes reached the block's length: the rest of what the
    // instrument sends is read too, so that a stale byte ahead of the block
    // (a late answer to an attention byte) does not shift it.
    CommandOutcome TransferArrived(bool& restart, qint64 deadline) {
        // With no reachable byte count, only quiet or the deadline ends the reading. The bytes are
        // added to those WaitForReply has already taken.
        reply_ += CollectReply(p_, deadline, std::numeric_limits<int>::max());
        op_.ShowTransferProgress(-1, 0);
        // CollectReply does not look for a STOP, so one pressed meanwhile is noticed here, before
        // the data is accepted.
        if (p_.Instrument == InstrumentState::Stopped) {
            p_.Port.Close();
            return CommandOutcome::Stopped;
        }
        if (const auto block = FindTransferBlock(reply_)) {
            // The caller gets the block alone, without stray bytes around it.
            reply_ = *block;
            p_.Instrument = InstrumentState::Ready;
            p_.SetStatusText(u"Data byla přenesena."_s);
            return CommandOutcome::Done;
        }
        if (FramesUsedUp(CommandOutcome::ReplyLong)) {
            return last_;
        }
        p_.Port.Close();
        restart = true;
        return last_;
    }

    Wait WaitForReply(qint64 deadline) {
        const int awaited = AwaitedReplyLength(code_);
        Wait ended = Wait::TimedOut;
        // A device that went away ends the wait too: nothing more can come.
        PumpUntil(p_.Time, deadline, [&] {
            if (p_.Instrument == InstrumentState::Stopped) {
                ended = Wait::Stopped;
                return true;
            }
            bool enough = false;
            if (code_ == kTransfer) {
                const qsizetype before = reply_.size();
                reply_ += p_.Port.ReadAll();
                if (reply_.size() != before) {
                    op_.ShowTransferProgress(static_cast<int>(reply_.size()), kProgressRange);
                }
                enough = reply_.size() >= awaited;
            } else {
                enough = p_.Port.BytesWaiting() >= awaited;
            }
            if (!p_.Port.IsOpen()) {
                ended = Wait::Lost;
                return true;
            }
            if (enough) {
                ended = Wait::Arrived;
            }
            return enough;
        });
        return ended;
    }

    CommandOutcome MeasurementWait() {
        p_.SetStatusText(u"Měření je nastartované."_s);
        const qint64 t0 = p_.Time.MonotonicMs();
        const double graceS = MeasurementGraceMs(Line(p_)) / 1000.0;
        for (;;) {
            const double elapsed = static_cast<double>(p_.Time.MonotonicMs() - t0) / 1000.0;
            const double remaining = p_.MeasureTime - elapsed;
            // The countdown may run below zero by the grace time: for 100 s of measurement and 2 s
            // of grace, the wait gives up once more than 102 s have passed.
            if (remaining < -graceS) {
                p_.SetStatusText(u"Měření bylo ukončeno ..."_s);
                p_.Instrument = InstrumentState::TimedOut;
                return CommandOutcome::NotEnded;
            }
            p_.SetStatusText(u"TRASA 1 pozice:"_s + PositionText(p_.RunPosition[1]) +
                             u" , TRASA 2 pozice:"_s + PositionText(p_.RunPosition[2]) +
                             u" , Probíhá měření č.:"_s + FormatNumber(repeat_, u"#0") +
                             u", zbývající čas:"_s + FormatNumber(remaining, u"#####0") + u" s"_s);
            if (p_.Instrument == InstrumentState::Stopped) {
                break;
            }
            const int waiting = p_.Port.BytesWaiting();
            // The device gone while counting: nothing can come any more.
            if (!p_.Port.IsOpen()) {
                return CommandOutcome::PortLost;
            }
            if (waiting >= kEndOfMeasurementBytes) {
                break;
            }
            // STOP and the arriving data are looked for between these pauses, so either may be
            // noticed about 100 ms late.
            p_.Time.Pump(100);
        }
        // The loop ends on a STOP as well as on data, and the STOP goes first, so no data is
        // decoded after it.
        if (p_.Instrument == InstrumentState::Stopped) {
            p_.SetStatusText(u"Měření bylo ukončeno příkazem STOP..."_s);
            SendStop(p_);
            op_.SetBusy(false);
            return CommandOutcome::Stopped;
        }
        p_.SetStatusText(u"Měření bylo ukončeno."_s);
        // The wait ended at 1024 bytes, so the rest is still collected, until the full length,
        // quiet or a little over a second.
        reply_ = CollectReply(p_, p_.Time.MonotonicMs() + 1000 + QuietMs(Line(p_)),
                              kTransferReplyLength);
        DecodeTransfer(p_, reply_);
        return CommandOutcome::Done;
    }

    // The port is closed at the end of every call but a STOP in the
    // measurement wait, where SendStop leaves it open.
    void End(CommandOutcome outcome) {
        op_.SetBusy(false);
        // A successful transfer has already ended its progress display in TransferArrived.
        if (outcome != CommandOutcome::Done) {
            op_.ShowTransferProgress(-1, 0);
        }
        if (outcome != CommandOutcome::Stopped && p_.Port.IsOpen()) {
            p_.Port.Close();
        }
    }

    Program& p_;
    Operator& op_;
    int code_;
    int repeat_;
    QByteArray& reply_;
    QByteArray frame_;
    int frames_ = 0;
    CommandOutcome last_ = CommandOutcome::GaveUp;
};

}  // namespace

// Blocks until the command has ended, for a start until the measurement has too. The reply is
// cleared only once a frame has been written, so an earlier end, such as a failed handshake,
// leaves the caller's buffer as it was.
CommandOutcome SendCommand(Program& program, int code, std::uint8_t high, std::uint8_t low,
                           QByteArray& reply, int repeat) {
    return Command(program, code, high, low, reply, repeat).Run();
}

}  // namespace kaven
