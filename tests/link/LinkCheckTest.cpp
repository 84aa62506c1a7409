/*
 * Checks how the program finds out whether the instrument answers: the link check with its passes
 * and questions, the handshake under it, the timed wait, and STOP pressed in the middle. Faults
 * tell the simulated instrument how to fail, and the operator's answers are queued beforehand. The
 * clock's onPump hook runs while the program waits, which lets a test press STOP from inside a
 * blocking call.
 */
#include "link/InstrumentLink.h"

#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/OutcomeNotice.h"

#include "LinkBench.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(CheckLink, HealthyInstrumentInOnePass) {
    LinkBench b;
    // The check works from the Stopped state and clears it, where SendCommand would refuse.
    b.program.Instrument = InstrumentState::Stopped;
    CheckLinkAsking(b.program);
    EXPECT_EQ(b.port.Written(), QByteArray("U") + QByteArray("H\0\0", 3));
    EXPECT_EQ(b.op.statusTexts.last(), u"Přišla odpověď..."_s);
    EXPECT_TRUE(b.op.linkUp);
    EXPECT_FALSE(b.op.linkPicture);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Ready);
    EXPECT_TRUE(b.port.IsOpen());
    EXPECT_TRUE(b.op.boxes.isEmpty());
}

TEST(CheckLink, SilentInstrumentFailsOnce) {
    LinkBench b(sim::Faults{.silent = true});
    CheckLinkAsking(b.program);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].title, u"Chyba komunikace"_s);
    EXPECT_EQ(b.op.boxes[0].text, u"Komunikace s MCA nenavázána."_s);
    EXPECT_FALSE(b.op.linkUp);
    EXPECT_FALSE(b.op.linkPicture);
    EXPECT_GE(b.op.splashCloses, 1);
    EXPECT_EQ(b.Count("H"), 2);  // the two stops of the handshake, no stop frame of its own
}

TEST(CheckLink, NoAnswerToTheStopFrameAsksAfterFivePasses) {
    LinkBench b(sim::Faults{.noStopReply = true});
    // Answers are used in the order they are queued, so two rounds of five passes send ten stop
    // frames and ask twice.
    b.op.AnswerNext(true);   // try again: five more passes
    b.op.AnswerNext(false);  // then give up
    CheckLinkAsking(b.program);
    EXPECT_EQ(b.Count(QByteArray("H\0\0", 3)), 10);
    ASSERT_EQ(b.op.boxes.size(), 2);
    for (const auto& box : b.op.boxes) {
        EXPECT_TRUE(box.question);
        EXPECT_EQ(box.icon, MessageIcon::Error);
        EXPECT_EQ(box.title, u"Chyba komunikace"_s);
        EXPECT_EQ(box.text,
                  u"    Komunikace s MCA nenavázána.\rChcete opakovat pokus o navázaní komunikace? "_s);
    }
    // The text stands between passes, four times in a round of five, hence 8 and not 10.
    EXPECT_EQ(b.op.statusTexts.count(u"Další pokus komunikace"_s), 8);
    EXPECT_FALSE(b.op.linkUp);
}

TEST(CheckLink, WithoutAPortNothingIsOpened) {
    LinkBench b;
    b.program.settings.PortNumber = 0;
    CheckLinkAsking(b.program);
    EXPECT_EQ(b.port.Opens(), 0);
    EXPECT_FALSE(b.op.linkPicture);
    EXPECT_TRUE(b.op.statusTexts.isEmpty());
}

TEST(Handshake, StopSoundOnlyWithASoundDevice) {
    LinkBench b(sim::Faults{.silent = true});
    b.program.WaveDeviceCount = 1;
    EXPECT_EQ(Handshake(b.program), CommandOutcome::NoAnswer);
    // Two sounds, as many as the stop frames a silent instrument gets in the handshake.
    EXPECT_EQ(b.sound.played.size(), 2);
    EXPECT_TRUE(b.sound.played[0].endsWith(u"stop.wav (wait)"_s));
}

TEST(WaitSeconds, LastsOnTheMonotonicClockEvenAcrossMidnight) {
    LinkBench b;
    // The wait starts one second before midnight and ends on the next day, where a time of day
    // would have jumped back to zero.
    b.clock = FakeClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    WaitSeconds(b.program, 2);
    EXPECT_GE(b.clock.MonotonicMs(), 2000);
    EXPECT_LT(b.clock.MonotonicMs(), 2100);
    EXPECT_FALSE(b.op.busy);
}

TEST(WaitSeconds, StopEndsItEarly) {
    LinkBench b;
    b.clock.onPump = [&] {
        if (b.clock.MonotonicMs() >= 1000) {
            b.program.Instrument = InstrumentState::Stopped;
        }
    };
    WaitSeconds(b.program, 60);
    // The state changes at 1000 ms, so the wait has to notice it within 100 ms and not at the end
    // of its 60 s.
    EXPECT_LT(b.clock.MonotonicMs(), 1100);
}

TEST(Handshake, StopPressedDuringItEndsTheCommandBeforeItsFrame) {
    // two unanswered attention bytes before the answer: STOP comes in the wait of one
    for (const int code : {kStart, kSetHv1, kTransfer}) {
        LinkBench b(sim::Faults{.deaf = 2});
        bool pressed = false;
        b.clock.onPump = [&] {
            if (!pressed && b.port.Written() == "U") {  // in the wait for the first answer
                // Set before SendStop, so that STOP is pressed once even if the hook runs again
                // inside that call.
                pressed = true;
                SendStop(b.program);
            }
        };
        QByteArray reply;
        SendCommand(b.program, code, 1, 2, reply);
        // One attention byte, then the stop frame, and no command letter: after STOP no
        // measurement may start and no voltage may be set.
        EXPECT_EQ(b.port.Written(), QByteArray("U") + QByteArray("UH\0\0", 4)) << code;
        EXPECT_EQ(b.program.Instrument, InstrumentState::Stopped);
        EXPECT_FALSE(b.op.statusTexts.contains(u"Nepřišla odpověď..."_s));
        EXPECT_TRUE(b.op.boxes.isEmpty());
    }
}

TEST(CheckLink, StopPressedDuringItsHandshakeEndsIt) {
    LinkBench b(sim::Faults{.deaf = 2});
    bool pressed = false;
    b.clock.onPump = [&] {
        if (!pressed && b.port.Written() == "U") {
            pressed = true;
            SendStop(b.program);
        }
    };
    CheckLinkAsking(b.program);
    // A stop left from before is cleared by the check, but one pressed during it holds: no further
    // pass follows and the operator is not asked.
    EXPECT_EQ(b.port.Written(), QByteArray("U") + QByteArray("UH\0\0", 4));
    EXPECT_TRUE(b.op.boxes.isEmpty());
    EXPECT_FALSE(b.op.linkUp);
}

}  // namespace
}  // namespace kaven
