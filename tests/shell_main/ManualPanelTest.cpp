/*
 * Drives the manual commands against a simulated instrument and checks each in up to three places:
 * the program's own state, the bytes written to the port and the values the instrument model took
 * over. Answers to prompts are queued with TypeNext before the command that asks for them. A start
 * returns only when the measurement is over, so the last two tests press further buttons from the
 * clock's onPump callback, which runs during that wait.
 */
#include "link/ManualPanel.h"

#include "LinkBench.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A command is three bytes: a letter and a 16-bit value, high byte first. 0x02, 0xBC gives 2 * 256
// + 188 = 700.
QByteArray Frame(char letter, int high, int low) {
    QByteArray f(1, letter);
    f.append(static_cast<char>(high));
    f.append(static_cast<char>(low));
    return f;
}

TEST(ManualPanel, VoltagePromptsTakeTheLeadingNumberAndCancelSendsNothing) {
    LinkBench b;
    b.program.settings.Hv[1] = 650;
    // nullopt stands for Cancel. It ends the whole command, so track 2 is not asked about.
    b.op.TypeNext(std::nullopt);
    ManualHighVoltage(b.program);
    EXPECT_TRUE(b.port.Written().isEmpty());
    ASSERT_EQ(b.op.prompts.size(), 1);  // no question for track 2
    EXPECT_EQ(b.op.prompts[0].title, u"VN trasy č.1"_s);
    EXPECT_EQ(b.op.prompts[0].prompt, u"Vysoké napětí [V]"_s);
    EXPECT_EQ(b.op.prompts[0].defaultText, u"650"_s);

    // The comma ends the number, so "700,5" is read as 700 and goes out as 'L' 0x02 0xBC; 720 for
    // track 2 goes out as 'P' 0x02 0xD0.
    b.op.TypeNext(u"700,5"_s);
    b.op.TypeNext(u"720"_s);
    ManualHighVoltage(b.program);
    EXPECT_EQ(b.program.settings.Hv[1], 700.0f);
    EXPECT_EQ(b.program.settings.Hv[2], 720.0f);
    EXPECT_EQ(b.Count(Frame('L', 0x02, 0xBC)), 1);
    EXPECT_EQ(b.Count(Frame('P', 0x02, 0xD0)), 1);
    EXPECT_EQ(b.model.Hv(2), 720);
}

TEST(ManualPanel, AVoltageTheFrameCannotCarryIsRefusedAndNothingIsSent) {
    // Two bytes hold 0 to 65535: 70000 is too large, -3 is below zero and 1e999 overflows even a
    // double.
    for (const QString& typed : {u"70000"_s, u"-3"_s, u"1e999"_s}) {
        LinkBench b;
        b.program.settings.Hv[1] = 650;
        b.op.TypeNext(typed);
        ManualHighVoltage(b.program);
        EXPECT_TRUE(b.port.Written().isEmpty()) << typed.toStdString();
        // The refused value must not replace the stored one either.
        EXPECT_EQ(b.program.settings.Hv[1], 650.0f);
        ASSERT_EQ(b.op.boxes.size(), 1);
        EXPECT_TRUE(b.op.boxes[0].text.startsWith(u"Vysoké napětí trasy č.1 má hodnotu "_s));
        EXPECT_EQ(b.op.prompts.size(), 1);  // track 2 is not asked
    }
}

TEST(ManualPanel, CountingTimeOutsideItsRangeBecomes16382) {
    // Too large, negative and not a number all give 16382; 600 is in range and stays.
    for (const auto& [answer, expected] :
         {std::pair{u"20000"_s, 16382}, {u"-5"_s, 16382}, {u"abc"_s, 16382}, {u"600"_s, 600}}) {
        LinkBench b;
        b.op.TypeNext(answer);
        ManualCountingTime(b.program);
        EXPECT_EQ(b.program.MeasureTime, expected) << answer.toStdString();
        EXPECT_EQ(b.model.CountingTime(), expected);
        EXPECT_EQ(b.op.prompts[0].title, u"Čas měření"_s);
        EXPECT_EQ(b.op.prompts[0].prompt, u"čas měření [s]"_s);
    }
}

TEST(ManualPanel, TransferWithoutAPortShowsSimulatedSpectraAndClearingKeepsTheRaw) {
    LinkBench b;
    // Port number 0 means no port. Track 2 is made active first so that the return to track 1 can
    // be seen.
    b.program.settings.PortNumber = 0;
    b.program.ActiveTrack = 2;
    int shown = 0;
    ManualTransfer(b.program, [&] { ++shown; });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(b.program.ActiveTrack, 1);
    EXPECT_GE(b.program.Spectrum.RawSpectra[5], 1);
    // A planted count, so that the zero after clearing proves something.
    b.program.Spectrum.Spectra[1][5] = 9;
    int redrawn = 0;
    ClearSpectra(b.program, [&] { ++redrawn; });
    EXPECT_EQ(b.program.Spectrum.Spectra[1][5], 0);
    EXPECT_GE(b.program.Spectrum.RawSpectra[5], 1);
    EXPECT_EQ(redrawn, 1);
}

TEST(ManualPanel, StartWaitsOutTheMeasurementAndStopStops) {
    LinkBench b;
    b.program.Instrument = InstrumentState::Stopped;  // a start resets a STOP left over
    // Sets the model's counting time directly (0 * 256 + 3 seconds) and discards the output it has
    // ready. MeasureTime below is set to the same 3 seconds.
    b.model.Receive(Frame('T', 0, 3), 0);
    b.model.TakeOutput(10);
    b.program.MeasureTime = 3;
    ManualStart(b.program);
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    ManualStop(b.program);
    EXPECT_EQ(b.program.Instrument, InstrumentState::Stopped);
    EXPECT_EQ(b.model.Stops(), 1);
}

TEST(ManualPanel, OneCommandAtATime) {
    LinkBench b;
    b.op.TypeNext(u"5"_s);
    ManualCountingTime(b.program);
    // Drops the prompt of the set-up, so that an empty list at the end shows that the nested
    // command did not ask.
    b.op.prompts.clear();
    bool pressed = false;
    int nested = 0;
    b.clock.onPump = [&] {
        // the other buttons pressed while the start waits out the measurement
        if (!pressed && b.program.StatusText().startsWith(u"TRASA 1"_s)) {
            // Set before the nested calls: if one of them pumped the clock, this callback would
            // otherwise enter itself again.
            pressed = true;
            const QByteArray before = b.port.Written();
            ManualTransfer(b.program, [&] { ++nested; });
            ManualStart(b.program);
            ManualCountingTime(b.program);
            ClearSpectra(b.program, [&] { ++nested; });
            EXPECT_EQ(b.port.Written(), before);
            EXPECT_TRUE(b.port.IsOpen());
        }
    };
    ManualStart(b.program);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(b.op.prompts.isEmpty());
    EXPECT_EQ(b.op.statusTexts.last(), u"Měření bylo ukončeno."_s);
    // One start frame and no 'R' frame: the nested start and transfer never reached the port.
    EXPECT_EQ(b.Count(Frame('S', 0, 0)), 1);
    EXPECT_EQ(b.Count(Frame('R', 0, 0)), 0);
    // once it is over, the panel takes commands again
    b.clock.onPump = nullptr;
    // The same call that was ignored above now runs its callback and sends its one 'R' frame, so
    // the lock was released.
    ManualTransfer(b.program, [&] { ++nested; });
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(b.Count(Frame('R', 0, 0)), 1);
}

TEST(ManualPanel, StopIsTakenWhileACommandRuns) {
    LinkBench b;
    b.op.TypeNext(u"60"_s);
    ManualCountingTime(b.program);
    b.clock.onPump = [&] {
        // This status text shows that the measurement is under way; a STOP before that would not
        // test the interruption.
        if (b.program.StatusText().startsWith(u"TRASA 1"_s)) {
            ManualStop(b.program);
        }
    };
    ManualStart(b.program);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření bylo ukončeno příkazem STOP..."_s));
    EXPECT_EQ(b.program.Instrument, InstrumentState::Stopped);
}

}  // namespace
}  // namespace kaven
