/*
 * Runs commands against a simulated instrument and checks the bytes written, the status texts, the
 * outcome and the state the program is left in. A LinkBench joins program, port, instrument model,
 * operator and a fake clock; sim::Faults picks how the instrument misbehaves, and the waits run on
 * the fake clock, so minutes of counting cost little real time. SendCommand tells how it ended by
 * its return value, and TellCommandFailure turns that into a box in a separate call, which is why
 * no box is expected after SendCommand alone. The reply rules, timeouts and box texts are also
 * checked directly from tables.
 */
#include "link/CommandExecutor.h"

#include "LinkBench.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Builds the three bytes of a command frame: the letter, then a 16-bit value with its high byte
// first. The attention byte "U" is not part of it, so expectations add it where a handshake is
// due. Frame('L', 0x02, 0x8A) carries 2 * 256 + 138 = 650.
QByteArray Frame(char letter, int high = 0, int low = 0) {
    QByteArray f(1, letter);
    f.append(static_cast<char>(high));
    f.append(static_cast<char>(low));
    return f;
}

// The length is given because the frame ends in two zero bytes; read as a C string it would stop
// after "UH".
const QByteArray kStopFrame("UH\0\0", 4);

TEST(CommandSet, AcceptedReplies) {
    struct Case {
        int code;
        const char* reply;
        bool accepted;
    };
    // The rules differ by command: a lone "U" passes for kSetHv1 but not for kSetTime or kStart.
    // Order counts, so "LU" fails where "UL" passes. For kStart a further byte may follow "US",
    // while "SX" is refused.
    const Case cases[] = {
        {kSetHv1, "UL", true},  {kSetHv1, "U", true},   {kSetHv1, "L", true},
        {kSetHv1, "LU", false}, {kSetHv1, "UP", false}, {kSetHv1, "", false},
        {kSetHv2, "UP", true},  {kSetHv2, "P", true},   {kSetHv2, "UL", false},
        {kSetTime, "UT", true}, {kSetTime, "T", true},  {kSetTime, "U", false},
        {kStart, "S", true},    {kStart, "US", true},   {kStart, "USx", true},
        {kStart, "SX", false},  {kStart, "U", false},   {kStart, "X", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplyAccepted(c.code, QByteArray(c.reply)), c.accepted)
            << "code " << c.code << " reply '" << c.reply << "'";
    }
    // A transfer is judged by its length: 1027 bytes is the least that passes and one byte fewer
    // fails. The content, here all 'x', plays no part at this stage.
    EXPECT_TRUE(ReplyAccepted(kTransfer, QByteArray(1027, 'x')));
    EXPECT_TRUE(ReplyAccepted(kTransfer, QByteArray(1100, 'x')));
    EXPECT_FALSE(ReplyAccepted(kTransfer, QByteArray(1026, 'x')));
}

TEST(SendCommand, HighVoltageOfTrackOne) {
    LinkBench b;
    // The setting and the bytes passed to SendCommand have to describe the same voltage: the
    // status text names volts, while the model sees only the frame.
    b.program.settings.Hv[1] = 650;
    QByteArray reply;
    const auto [high, low] = EncodeWord(650);
    EXPECT_EQ(SendCommand(b.program, kSetHv1, high, low, reply), CommandOutcome::Done);
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('L', 0x02, 0x8A));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nastavení VN na trase č. 1 U=650.0 [V] (1)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Napětí na TRASE č.1 nastaveno."_s);
    EXPECT_EQ(b.model.Hv(1), 650);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    // A finished command closes the port behind it, unlike a successful CheckLinkAsking, which
    // leaves it open.
    EXPECT_FALSE(b.port.IsOpen());
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(SendCommand, CountingTimeMessage) {
    LinkBench b;
    b.program.MeasureTime = 3600;
    QByteArray reply;
    // 0x0E * 256 + 0x10 = 14 * 256 + 16 = 3600, the same seconds as MeasureTime.
    SendCommand(b.program, kSetTime, 0x0E, 0x10, reply);
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('T', 0x0E, 0x10));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nastavení času měření  t=3600 [s] (1)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Čas měření v MCA nastaven."_s);
    EXPECT_EQ(b.model.CountingTime(), 3600);
}

TEST(SendCommand, WrongRepliesToAVoltageAreResentWithoutNewHandshakes) {
    LinkBench b(sim::Faults{.wrongLetter = -1});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kSetHv2, 1, 2, reply), CommandOutcome::ReplyGarbled);
    // The first frame and six resends make seven, all behind a single attention byte.
    EXPECT_EQ(b.Count(Frame('P', 1, 2)), 7);
    EXPECT_EQ(b.Count("U"), 1);
    // the link shows no box; how it ended is the caller's to tell
    EXPECT_TRUE(b.op.boxes.isEmpty());
    // Giving up must not leave the Stopped state, because SendCommand refuses further commands
    // while it lasts.
    EXPECT_NE(b.program.Instrument, InstrumentState::Stopped);
}

TEST(SendCommand, StartRejectedFourTimesRestartsWithAHandshake) {
    // Five wrong replies are set up, but the frame handed straight to the model uses up one, so
    // the program's own start meets four.
    LinkBench b(sim::Faults{.wrongLetter = 5});
    b.model.Receive(Frame('T', 0, 1), 0);  // counting time 1 s, its echo the first wrong one
    // The echo is taken out here so that it cannot pass for an answer to the start that follows.
    b.model.TakeOutput(10);
    b.program.MeasureTime = 1;
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kStart, 0, 0, reply), CommandOutcome::Done);
    // frames 1-3 resent directly; after the fourth a handshake and a restart
    // with its own handshake; the fifth frame is answered
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('S') + Frame('S') + Frame('S') +
                                    Frame('S') + "U" + "U" + Frame('S'));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Start měření (5)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    // A start is done only when the measurement has ended, so the reply holds the whole 1027-byte
    // block and not just the echo.
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(SendCommand, StartNeverAcceptedGivesUpAfterSevenFrames) {
    LinkBench b(sim::Faults{.wrongLetter = -1});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kStart, 0, 0, reply), CommandOutcome::ReplyGarbled);
    // The frames sent before the restart count towards the limit of seven; the new handshake does
    // not begin the count afresh.
    EXPECT_EQ(b.Count(Frame('S')), 7);
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(SendCommand, ShortTransferIsRepeatedWithANewHandshake) {
    LinkBench b(sim::Faults{.shortTransfer = 1});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kTransfer, 0, 0, reply), CommandOutcome::Done);
    // Unlike a voltage, a short transfer is asked for again behind a fresh attention byte, so a
    // "U" stands before both frames.
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('R') + "U" + Frame('R'));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nepřišla žádná odpověď"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Data byla přenesena."_s);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    ASSERT_FALSE(b.op.progress.isEmpty());
    EXPECT_EQ(b.op.progress.first(), std::make_pair(0, 1030));
    EXPECT_EQ(b.op.progress.last().first, -1);  // hidden at the end
}

TEST(SendCommand, TransferAlwaysShortGivesUp) {
    LinkBench b(sim::Faults{.shortTransfer = -1});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kTransfer, 0, 0, reply), CommandOutcome::ReplyShort);
    EXPECT_EQ(b.Count(Frame('R')), 7);
    EXPECT_TRUE(b.op.boxes.isEmpty());
    // Seven reply timeouts of 4000 ms each and 10000 ms to spare: giving up has to come within 38
    // s on the fake clock.
    EXPECT_LT(b.clock.MonotonicMs(), 7 * 4000 + 10000);
}

TEST(SendCommand, SplitAndSlowRepliesAreReassembled) {
    // Covers replies that come in pieces, replies paced at 9600 bit/s, and both together.
    for (const auto& [faults, baud] : {std::pair{sim::Faults{.split = true}, 0},
                                       std::pair{sim::Faults{}, 9600},
                                       std::pair{sim::Faults{.split = true}, 9600}}) {
        LinkBench b(faults, baud);
        b.program.settings.Hv[1] = 700;
        QByteArray reply;
        SendCommand(b.program, kSetHv1, 2, 0xBC, reply);
        EXPECT_EQ(b.op.statusTexts.last(), u"Napětí na TRASE č.1 nastaveno."_s);
        SendCommand(b.program, kTransfer, 0, 0, reply);
        // A repeated transfer would also end with 1027 bytes, so it is the single frame that
        // proves the first reply was put together from its pieces.
        EXPECT_EQ(b.Count(Frame('R')), 1) << "split " << faults.split << " baud " << baud;
        EXPECT_EQ(reply.size(), 1027);
        EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    }
}

TEST(SendCommand, SilentInstrumentEndsInTheHandshake) {
    LinkBench b(sim::Faults{.silent = true});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kSetHv1, 2, 0x8A, reply), CommandOutcome::NoAnswer);
    // Five attention bytes go out alone, with two stop frames among them that each bring their own
    // "U". No 'L' frame follows, because the handshake got no answer.
    EXPECT_EQ(b.port.Written(), QByteArray("UU") + "U" + kStopFrame + "U" + kStopFrame + "U");
    EXPECT_EQ(b.op.statusTexts.last(), u"Nepřišla odpověď..."_s);
    EXPECT_TRUE(b.op.boxes.isEmpty());
    // the handshake's own stop frames stop the instrument, not the program's work
    EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    EXPECT_GE(b.clock.MonotonicMs(), 1500);
    EXPECT_LT(b.clock.MonotonicMs(), 1700);
}

TEST(SendCommand, RefusedWhileStoppedAndSkippedWithoutAPort) {
    LinkBench b;
    QByteArray reply;
    b.program.Instrument = InstrumentState::Stopped;
    EXPECT_EQ(SendCommand(b.program, kTransfer, 0, 0, reply), CommandOutcome::Stopped);
    EXPECT_TRUE(b.port.Written().isEmpty());
    EXPECT_TRUE(b.op.statusTexts.isEmpty());

    // Without this the command would be refused as Stopped before the missing port could show.
    ClearStop(b.program);
    b.program.settings.PortNumber = 0;
    EXPECT_EQ(SendCommand(b.program, kTransfer, 0, 0, reply), CommandOutcome::NoInstrument);
    EXPECT_TRUE(b.port.Written().isEmpty());
    // The count covers both calls, so the refusal while stopped did not open the port either.
    EXPECT_EQ(b.port.Opens(), 0);
}

TEST(MeasurementWait, EndsWhenTheDataArrives) {
    LinkBench b;
    b.program.MeasureTime = 120;
    b.program.RunPosition = {3, 0};
    QByteArray reply;
    // The model has to be given its counting time by command; MeasureTime is only what the program
    // itself expects. Both are 120 s here.
    SendCommand(b.program, kSetTime, 0, 120, reply);
    // The last argument is the measurement's number, shown as "č.:2" in the countdown text, which
    // also takes its positions from RunPosition.
    EXPECT_EQ(SendCommand(b.program, kStart, 0, 0, reply, 2), CommandOutcome::Done);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření je nastartované."_s));
    EXPECT_TRUE(b.op.statusTexts.contains(
        u"TRASA 1 pozice: 3 , TRASA 2 pozice: 0 , Probíhá měření č.:2, zbývající čas:60 s"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Measuring);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_GE(b.clock.MonotonicMs(), 120000);
    // The wait ends with the data soon after 120 s; running into the timeout would take 120 + 30 =
    // 150 s.
    EXPECT_LT(b.clock.MonotonicMs(), 122000);
    // The counts are already decoded into the program's spectrum when SendCommand returns.
    EXPECT_EQ(b.program.Spectrum.RawSpectra[100], b.model.Count(1, 100));
}

TEST(MeasurementWait, TimesOutThirtySecondsPastTheCountingTime) {
    LinkBench b(sim::Faults{.endless = true});
    b.program.MeasureTime = 60;
    QByteArray reply;
    // A real timer beside the fake clock: 90 simulated seconds must pass in under two real ones.
    QElapsedTimer real;
    real.start();
    const CommandOutcome outcome = SendCommand(b.program, kStart, 0, 0, reply);
    EXPECT_EQ(outcome, CommandOutcome::NotEnded);
    EXPECT_LT(real.elapsed(), 2000);
    // 60 s of counting and 30 s of grace make 90000 ms, with 1500 ms allowed for the handshake and
    // the polling.
    EXPECT_GE(b.clock.MonotonicMs(), 90000);
    EXPECT_LT(b.clock.MonotonicMs(), 91500);
    EXPECT_EQ(b.program.Instrument, InstrumentState::TimedOut);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření bylo ukončeno ..."_s));
    EXPECT_TRUE(b.op.boxes.isEmpty());
    // The wait itself showed no box; the caller passes the outcome on, and only then does one
    // appear.
    TellCommandFailure(b.program, kStart, outcome);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].title, u"Chyba měření"_s);
    EXPECT_EQ(b.op.boxes[0].text, u"POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s);
    EXPECT_FALSE(b.port.IsOpen());
}

TEST(MeasurementWait, StopDuringTheWait) {
    LinkBench b;
    // 600 s is 2 * 256 + 88. The model gets it directly, so the command under test is the start
    // alone.
    b.model.Receive(Frame('T', 600 / 256, 600 % 256), 0);
    b.model.TakeOutput(10);
    b.program.MeasureTime = 600;
    // The hook runs while the program waits and so acts as the operator. Checking for Measuring
    // keeps it from pressing STOP again once the state has changed.
    b.clock.onPump = [&] {
        if (b.clock.MonotonicMs() > 5000 && b.program.Instrument == InstrumentState::Measuring) {
            SendStop(b.program);  // the STOP button, pressed while the wait runs
        }
    };
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kStart, 0, 0, reply), CommandOutcome::Stopped);
    b.clock.onPump = nullptr;
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření bylo ukončeno příkazem STOP..."_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Přišla odpověď stav STOP..."_s);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Stopped);
    EXPECT_EQ(b.Count(kStopFrame), 2);
    EXPECT_FALSE(b.model.Measuring());
    // STOP comes just after 5000 ms, so the command has less than a second to end instead of
    // waiting out the 600 s.
    EXPECT_LT(b.clock.MonotonicMs(), 6000);
}

TEST(SendCommand, DeviceVanishingMidTransferFailsWithoutHanging) {
    LinkBench b(sim::Faults{.vanishInTransfer = true});
    QByteArray reply;
    EXPECT_EQ(SendCommand(b.program, kTransfer, 0, 0, reply), CommandOutcome::PortLost);
    // at once, not after the timeouts of seven frames
    EXPECT_LT(b.clock.MonotonicMs(), 2000);
    // the next command fails the same way
    EXPECT_EQ(SendCommand(b.program, kSetHv1, 0, 0, reply), CommandOutcome::PortLost);
}

// The boxes the callers show for an outcome, in the program's words.
TEST(TellCommandFailure, EachOutcomeItsBox) {
    const QString giveUp = u"Nastala chyba při komunikaci s MCA...\r"_s;
    struct Case {
        int code;
        CommandOutcome outcome;
        QString title;
        QString text;
    };
    // For a garbled, short or long reply, a lost port or giving up, the second line of the text
    // depends on the command: start and transfer have their own words, a voltage is named by its
    // number. NotEnded has a title and text of its own.
    const Case cases[] = {
        {kSetHv2, CommandOutcome::ReplyGarbled, u"Chyba"_s, giveUp + u"PC-MCA (komunikace - příkaz č.:2)"_s},
        {kStart, CommandOutcome::GaveUp, u"Chyba"_s, giveUp + u"PC-MCA (start)"_s},
        {kTransfer, CommandOutcome::ReplyShort, u"Chyba"_s, giveUp + u"PC-MCA (přenos)"_s},
        {kTransfer, CommandOutcome::ReplyLong, u"Chyba"_s, giveUp + u"PC-MCA (přenos)"_s},
        {kTransfer, CommandOutcome::PortLost, u"Chyba"_s, giveUp + u"PC-MCA (přenos)"_s},
        {kStart, CommandOutcome::NotEnded, u"Chyba měření"_s,
         u"POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s},
    };
    for (const Case& c : cases) {
        // A new bench for each case, so that the one box counted belongs to this outcome.
        LinkBench b;
        TellCommandFailure(b.program, c.code, c.outcome);
        ASSERT_EQ(b.op.boxes.size(), 1) << c.text.toStdString();
        EXPECT_EQ(b.op.boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(b.op.boxes[0].title, c.title);
        EXPECT_EQ(b.op.boxes[0].text, c.text);
        EXPECT_FALSE(OutcomeReason(c.outcome).isEmpty());
    }
    // These outcomes show nothing even when passed on; a missing answer, for one, has already been
    // told in the status text by the handshake.
    for (const CommandOutcome quiet : {CommandOutcome::Done, CommandOutcome::NoInstrument,
                                       CommandOutcome::Stopped, CommandOutcome::NoAnswer}) {
        LinkBench b;
        TellCommandFailure(b.program, kStart, quiet);
        EXPECT_TRUE(b.op.boxes.isEmpty());
    }
}

// The expected numbers follow from the wire time. At 2400 bit/s with 10 bits a byte, 1030 bytes
// take 4292 ms; with the 2927 ms that 9600 bit/s leaves of its 4000, that makes 7219. Parity adds
// an eleventh bit, hence 4108 for "9600,e,8,1". Faster lines stay at 4000. The quiet time stays at
// 40 ms until four bytes take longer, as at 110 bit/s: 40 bits in 364 ms.
TEST(CommandSet, TimeoutsGrowOnSlowLines) {
    // The parsed result is dereferenced unchecked, so a text added to the table has to be one that
    // parses.
    const auto line = [](const char* text) { return *ParsePortParameters(QString::fromLatin1(text)); };
    for (const auto& [text, transferMs, graceMs, quietMs] :
         {std::tuple{"9600,n,8,1", 4000, 30000, 40}, {"115200,n,8,1", 4000, 30000, 40},
          {"9600,e,8,1", 4108, 30107, 40}, {"2400,n,8,1", 7219, 33210, 40},
          {"1200,n,8,1", 11511, 37489, 40}, {"110,n,8,1", 96564, 122294, 364}}) {
        EXPECT_EQ(ReplyTimeoutMs(kTransfer, line(text)), transferMs) << text;
        EXPECT_EQ(MeasurementGraceMs(line(text)), graceMs) << text;
        EXPECT_EQ(QuietMs(line(text)), quietMs) << text;
        EXPECT_EQ(ReplyTimeoutMs(kSetHv1, line(text)), 1000) << text;
        // the transfer's wire time always fits, with the margin it has at 9600 bit/s
        EXPECT_GE(ReplyTimeoutMs(kTransfer, line(text)) - WireMs(line(text), 1030), 2926) << text;
    }
}

TEST(SendCommand, ATransferAt2400BitPerSecondArrivesInItsFirstFrame) {
    // The model's pace and the port's parameters are set separately and must agree: the first
    // decides how slowly bytes come, the second how long the program waits. The block needs about
    // 4.3 s, more than the 4000 ms allowed at 9600 bit/s.
    LinkBench b(sim::Faults{}, 2400);
    b.port.SetParameters(u"2400,n,8,1"_s);
    QByteArray reply;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    EXPECT_EQ(b.Count("R"), 1);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Data byla přenesena."_s));
}

}  // namespace
}  // namespace kaven
