/*
 * Runs SendCommand against a simulated instrument and checks the exact bytes on the port, the
 * status texts, the message boxes and the state left behind. A command opens the port, makes a
 * handshake with the letter U, sends a three-byte frame and judges the reply by ReplyAccepted; a
 * start then waits for the measured data. Faults given to the bench make the simulated instrument
 * answer wrongly, briefly or not at all, which drives the repeats. Time is read from the bench's
 * own clock, so waits of minutes pass quickly. The state matters between commands, because a
 * stopped instrument refuses the next one.
 */
#include "link/CommandExecutor.h"

#include "LinkBench.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The casts keep the bit pattern of bytes above 127, so 0x8A arrives unchanged in the frame.
QByteArray Frame(char letter, int high = 0, int low = 0) {
    QByteArray f(1, letter);
    f.append(static_cast<char>(high));
    f.append(static_cast<char>(low));
    return f;
}

// The length is given because the frame ends in zero bytes; taken as a plain C string it would
// stop after UH.
const QByteArray kStopFrame("UH\0\0", 4);

TEST(CommandSet, AcceptedReplies) {
    struct Case {
        int code;
        const char* reply;
        bool accepted;
    };
    // The letters must come in order: UL passes and LU does not. A lone U is enough for the first
    // voltage but not for the counting time or the start. For the start, extra bytes are tolerated
    // after US but not after a lone S.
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
    // A transfer is judged by its length, at least 1027 bytes, and not by its content, so a run of
    // x passes.
    EXPECT_TRUE(ReplyAccepted(kTransfer, QByteArray(1027, 'x')));
    EXPECT_TRUE(ReplyAccepted(kTransfer, QByteArray(1100, 'x')));
    EXPECT_FALSE(ReplyAccepted(kTransfer, QByteArray(1026, 'x')));
}

TEST(SendCommand, HighVoltageOfTrackOne) {
    LinkBench b;
    // The voltage is given twice, in the settings and as the frame bytes, and the two must agree
    // for the text and the instrument to show the same value. 650 is 2 * 256 + 138, or 0x02 0x8A.
    b.program.settings.Hv[1] = 650;
    QByteArray reply;
    const auto [high, low] = EncodeWord(650);
    SendCommand(b.program, kSetHv1, high, low, reply);
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('L', 0x02, 0x8A));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nastavení VN na trase č. 1 U=650.0 [V] (1)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Napětí na TRASE č.1 nastaveno."_s);
    EXPECT_EQ(b.model.Hv(1), 650);
    EXPECT_EQ(b.program.InstrumentState, kReady);
    // The port is opened for the one command and released again, even though the command
    // succeeded.
    EXPECT_FALSE(b.port.IsOpen());
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(SendCommand, CountingTimeMessage) {
    LinkBench b;
    b.program.MeasureTime = 3600;
    QByteArray reply;
    // 0x0E 0x10 is 14 * 256 + 16 = 3600, the same as MeasureTime.
    SendCommand(b.program, kSetTime, 0x0E, 0x10, reply);
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('T', 0x0E, 0x10));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nastavení času měření  t=3600 [s] (1)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Čas měření v MCA nastaven."_s);
    EXPECT_EQ(b.model.CountingTime(), 3600);
}

TEST(SendCommand, WrongRepliesToAVoltageAreResentWithoutNewHandshakes) {
    // A fault count of -1 never runs out, whereas a positive one ends after that many wrong
    // replies.
    LinkBench b(sim::Faults{.wrongLetter = -1});
    QByteArray reply;
    SendCommand(b.program, kSetHv2, 1, 2, reply);
    // One frame and six repeats are the limit. Only one U is counted, so the repeats reuse the
    // first handshake, unlike those of a transfer.
    EXPECT_EQ(b.Count(Frame('P', 1, 2)), 7);
    EXPECT_EQ(b.Count("U"), 1);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(b.op.boxes[0].text,
              u"Nastala chyba při komunikaci s MCA...\rPC-MCA (komunikace - příkaz č.:2)"_s);
    EXPECT_EQ(b.program.InstrumentState, kStopped);
}

TEST(SendCommand, StartRejectedFourTimesRestartsWithAHandshake) {
    // One of the five wrong letters is used up by the time frame below, which leaves four for the
    // start frames.
    LinkBench b(sim::Faults{.wrongLetter = 5});
    b.model.Receive(Frame('T', 0, 1), 0);  // counting time 1 s, its echo the first wrong one
    // Takes the echo of the time frame away, so that SendCommand does not find it as a reply to
    // its own handshake.
    b.model.TakeOutput(10);
    b.program.MeasureTime = 1;
    QByteArray reply;
    SendCommand(b.program, kStart, 0, 0, reply);
    // frames 1-3 resent directly; after the fourth a handshake and a restart
    // with its own handshake; the fifth frame is answered
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('S') + Frame('S') + Frame('S') +
                                    Frame('S') + "U" + "U" + Frame('S'));
    // The number in brackets goes on counting through the restart, so the answered frame is number
    // 5 and not 1.
    EXPECT_TRUE(b.op.statusTexts.contains(u"Start měření (5)"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    // After a start, reply holds the spectrum that arrived at the end of the wait, not the short
    // echo of the start.
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(SendCommand, StartNeverAcceptedGivesUpAfterSevenFrames) {
    LinkBench b(sim::Faults{.wrongLetter = -1});
    QByteArray reply;
    SendCommand(b.program, kStart, 0, 0, reply);
    // The restart after the fourth frame does not begin a new count, otherwise a dumb instrument
    // would be tried without end.
    EXPECT_EQ(b.Count(Frame('S')), 7);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].text, u"Nastala chyba při komunikaci s MCA...\rPC-MCA (start)"_s);
    EXPECT_EQ(b.program.InstrumentState, kStopped);
}

TEST(SendCommand, ShortTransferIsRepeatedWithANewHandshake) {
    LinkBench b(sim::Faults{.shortTransfer = 1});
    QByteArray reply;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    // The handshake before the second R separates the repeat from what was left of the short
    // block.
    EXPECT_EQ(b.port.Written(), QByteArray("U") + Frame('R') + "U" + Frame('R'));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Nepřišla žádná odpověď"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Data byla přenesena."_s);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_EQ(b.program.InstrumentState, kReady);
    ASSERT_FALSE(b.op.progress.isEmpty());
    // The progress display starts at 0 out of 1030, slightly more than the 1027 bytes of the
    // block.
    EXPECT_EQ(b.op.progress.first(), std::make_pair(0, 1030));
    EXPECT_EQ(b.op.progress.last().first, -1);  // hidden at the end
}

TEST(SendCommand, TransferAlwaysShortGivesUp) {
    LinkBench b(sim::Faults{.shortTransfer = -1});
    QByteArray reply;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    EXPECT_EQ(b.Count(Frame('R')), 7);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].text, u"Nastala chyba při komunikaci s MCA...\rPC-MCA (přenos)"_s);
    EXPECT_EQ(b.program.InstrumentState, kStopped);
    // Seven attempts of at most 4000 ms each, plus 10 s for the handshakes and pauses between
    // them.
    EXPECT_LT(b.clock.MonotonicMs(), 7 * 4000 + 10000);
}

TEST(SendCommand, SplitAndSlowRepliesAreReassembled) {
    // Combines replies cut into pieces with replies slowed to line speed, since either one can
    // leave a gap in the middle of a block.
    for (const auto& [faults, baud] : {std::pair{sim::Faults{.split = true}, 0},
                                       std::pair{sim::Faults{}, 9600},
                                       std::pair{sim::Faults{.split = true}, 9600}}) {
        LinkBench b(faults, baud);
        b.program.settings.Hv[1] = 700;
        QByteArray reply;
        SendCommand(b.program, kSetHv1, 2, 0xBC, reply);
        EXPECT_EQ(b.op.statusTexts.last(), u"Napětí na TRASE č.1 nastaveno."_s);
        SendCommand(b.program, kTransfer, 0, 0, reply);
        // A single R frame shows that the pieces were collected within one attempt; a repeat would
        // also have given a full reply in the end.
        EXPECT_EQ(b.Count(Frame('R')), 1) << "split " << faults.split << " baud " << baud;
        EXPECT_EQ(reply.size(), 1027);
        EXPECT_EQ(b.program.InstrumentState, kReady);
    }
}

TEST(SendCommand, SilentInstrumentEndsInTheHandshake) {
    LinkBench b(sim::Faults{.silent = true});
    QByteArray reply;
    SendCommand(b.program, kSetHv1, 2, 0x8A, reply);
    // No L frame is among the bytes: the handshake gives up after its own tries and stop frames,
    // and the command is never sent.
    EXPECT_EQ(b.port.Written(), QByteArray("UU") + "U" + kStopFrame + "U" + kStopFrame + "U");
    EXPECT_EQ(b.op.statusTexts.last(), u"Nepřišla odpověď..."_s);
    // A failed handshake is reported in the status line alone, in contrast to a rejected command,
    // which opens a box.
    EXPECT_TRUE(b.op.boxes.isEmpty());
    EXPECT_EQ(b.program.InstrumentState, kMeasuring);  // as the handshake leaves it
    EXPECT_GE(b.clock.MonotonicMs(), 1500);
    EXPECT_LT(b.clock.MonotonicMs(), 1700);
}

TEST(SendCommand, RefusedWhileStoppedAndSkippedWithoutAPort) {
    LinkBench b;
    QByteArray reply;
    // The refusal comes before the port is touched and leaves no status text either.
    b.program.InstrumentState = kStopped;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    EXPECT_TRUE(b.port.Written().isEmpty());
    EXPECT_TRUE(b.op.statusTexts.isEmpty());

    b.program.InstrumentState = kReady;
    // Port number 0 means there is no port, so nothing is opened although the state would allow
    // the command.
    b.program.settings.PortNumber = 0;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    EXPECT_TRUE(b.port.Written().isEmpty());
    EXPECT_EQ(b.port.Opens(), 0);
}

TEST(MeasurementWait, EndsWhenTheDataArrives) {
    LinkBench b;
    // MeasureTime governs how long the program waits, while the time frame below tells the
    // instrument how long to count; both are 120 s here.
    b.program.MeasureTime = 120;
    b.program.MeasurementNo = 2;
    b.program.RunPosition = {3, 0};
    QByteArray reply;
    SendCommand(b.program, kSetTime, 0, 120, reply);
    SendCommand(b.program, kStart, 0, 0, reply);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření je nastartované."_s));
    EXPECT_TRUE(b.op.statusTexts.contains(
        u"TRASA 1 pozice: 3 , TRASA 2 pozice: 0 , Probíhá měření č.:2, zbývající čas:60 s"_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    // The state stays at measuring although the data is in; SendCommand does not set it back to
    // ready after a start.
    EXPECT_EQ(b.program.InstrumentState, kMeasuring);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_GE(b.clock.MonotonicMs(), 120000);
    EXPECT_LT(b.clock.MonotonicMs(), 122000);
    // The arrived block has been decoded too: index 100 holds channel 100 of track 1.
    EXPECT_EQ(b.program.Spectrum.RawSpectra[100], b.model.Count(1, 100));
}

TEST(MeasurementWait, TimesOutThirtySecondsPastTheCountingTime) {
    LinkBench b(sim::Faults{.endless = true});
    b.program.MeasureTime = 60;
    QByteArray reply;
    QElapsedTimer real;
    // Measures real time beside the simulated 90 s, to catch a wait that sleeps on the real clock.
    real.start();
    SendCommand(b.program, kStart, 0, 0, reply);
    EXPECT_LT(real.elapsed(), 2000);
    // The 60 s of counting plus 30 s of grace make 90 s, with up to 1.5 s more for the exchange
    // before it.
    EXPECT_GE(b.clock.MonotonicMs(), 90000);
    EXPECT_LT(b.clock.MonotonicMs(), 91500);
    EXPECT_EQ(b.program.InstrumentState, kTimedOut);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření bylo ukončeno ..."_s));
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].title, u"Chyba měření"_s);
    EXPECT_EQ(b.op.boxes[0].text, u"POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s);
    EXPECT_FALSE(b.port.IsOpen());
}

TEST(MeasurementWait, StopDuringTheWait) {
    LinkBench b;
    // 600 is 2 * 256 + 88. The instrument must count far beyond the 5 s mark, so that the wait is
    // ended by the stop and not by arriving data.
    b.model.Receive(Frame('T', 600 / 256, 600 % 256), 0);
    b.model.TakeOutput(10);
    b.program.MeasureTime = 600;
    // Runs from inside the wait of SendCommand, so SendStop is nested in the command it
    // interrupts. The check of the state keeps it from being sent again on later pumps, once the
    // stop has changed the state.
    b.clock.onPump = [&] {
        if (b.clock.MonotonicMs() > 5000 && b.program.InstrumentState == kMeasuring) {
            SendStop(b.program);  // the STOP button, pressed while the wait runs
        }
    };
    QByteArray reply;
    SendCommand(b.program, kStart, 0, 0, reply);
    // Detached before the checks, so the nested stop cannot run again.
    b.clock.onPump = nullptr;
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření bylo ukončeno příkazem STOP..."_s));
    EXPECT_EQ(b.op.statusTexts.last(), u"Přišla odpověď stav STOP..."_s);
    EXPECT_EQ(b.program.InstrumentState, kStopped);
    EXPECT_EQ(b.Count(kStopFrame), 2);
    EXPECT_FALSE(b.model.Measuring());
    EXPECT_LT(b.clock.MonotonicMs(), 6000);
}

TEST(SendCommand, DeviceVanishingMidTransferFailsWithoutHanging) {
    LinkBench b(sim::Faults{.vanishInTransfer = true});
    QByteArray reply;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    // The exact state is left open; what matters is that a lost device does not count as ready.
    EXPECT_NE(b.program.InstrumentState, kReady);
    EXPECT_EQ(b.op.statusTexts.last(), u"Nepřišla odpověď..."_s);
    EXPECT_LT(b.clock.MonotonicMs(), 10000);
    // The next command has to find its own way out as well, rather than hang on the lost device.
    SendCommand(b.program, kSetHv1, 0, 0, reply);  // the next command fails the same way
    EXPECT_EQ(b.op.statusTexts.last(), u"Nepřišla odpověď..."_s);
}

TEST(CommandSet, TimeoutsGrowOnSlowLines) {
    // The result of the parser is dereferenced unchecked, so the texts below must be valid
    // parameters.
    const auto line = [](const char* text) { return *ParsePortParameters(QString::fromLatin1(text)); };
    // At 2400 bit/s with ten bits per byte, 1030 bytes take about 4292 ms, more than the basic
    // 4000, so the limit grows to 7219. Parity adds an eleventh bit, hence 4108 at 9600. Faster
    // lines do not go below the basic values. The quiet time leaves its 40 ms only at 110 bit/s,
    // where 364 ms equals four bytes.
    for (const auto& [text, transferMs, graceMs, quietMs] :
         {std::tuple{"9600,n,8,1", 4000, 30000, 40}, {"115200,n,8,1", 4000, 30000, 40},
          {"9600,e,8,1", 4108, 30107, 40}, {"2400,n,8,1", 7219, 33210, 40},
          {"1200,n,8,1", 11511, 37489, 40}, {"110,n,8,1", 96564, 122294, 364}}) {
        EXPECT_EQ(ReplyTimeoutMs(kTransfer, line(text)), transferMs) << text;
        EXPECT_EQ(MeasurementGraceMs(line(text)), graceMs) << text;
        EXPECT_EQ(QuietMs(line(text)), quietMs) << text;
        // A short command keeps its 1000 ms even on the slowest of these lines.
        EXPECT_EQ(ReplyTimeoutMs(kSetHv1, line(text)), 1000) << text;
        // the transfer's wire time always fits, with the margin it has at 9600 bit/s
        EXPECT_GE(ReplyTimeoutMs(kTransfer, line(text)) - WireMs(line(text), 1030), 2926) << text;
    }
}

TEST(SendCommand, ATransferAt2400BitPerSecondArrivesInItsFirstFrame) {
    // The speed is set twice: here for the simulated line and below in the port parameters, from
    // which the timeouts follow. If they differed, the limit would not fit the line.
    LinkBench b(sim::Faults{}, 2400);
    b.port.SetParameters(u"2400,n,8,1"_s);
    QByteArray reply;
    SendCommand(b.program, kTransfer, 0, 0, reply);
    EXPECT_EQ(reply.size(), 1027);
    EXPECT_EQ(b.program.InstrumentState, kReady);
    // The 1027 bytes need about 4.3 s at this speed; a fixed limit of 4 s would cut the block and
    // send a second R.
    EXPECT_EQ(b.Count("R"), 1);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Data byla přenesena."_s));
}

}  // namespace
}  // namespace kaven
