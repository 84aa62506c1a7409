// Whole measuring runs of kaven-cli against kaven-sim on a pseudo-terminal,
// with the instrument misbehaving and STOP pressed (SIGUSR1) in the waits.

#include "../evaluation/QStringPrinter.h"
#include "FaultRunFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Drives complete measuring runs and checks the status lines, the exit code, the saved results
// file and, where recorded, the frames the simulated instrument received. Each test writes
// DATA/serie.RAD into its own home and calls Measure, which blocks until the run ends. STOP or a
// signal therefore has to be sent from the callback that Measure calls for every status line, and
// a flag keeps it to one signal per run. Saved then reads cells of the first row of a track back
// from disk.
TEST_F(FaultRun, AHealthyRunWritesEveryRepeat) {
    WriteSeries(u"2/2"_s);
    const Result run = Measure({});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two repeats of 2 s add up to the 4 s after the slash.
    EXPECT_TRUE(Saved(SampleCounts).endsWith(u"/4"_s)) << Saved(SampleCounts).toStdString();
    EXPECT_FALSE(Saved(N2).isEmpty());
    EXPECT_FALSE(Saved(Activity).isEmpty());
    // The progress on standard error, a line per change, and how it ended on the status line.
    const QStringList progress = run.err.split(u'\n').filter(u"Průběh: "_s);
    ASSERT_GE(progress.size(), 4) << run.err.toStdString();
    EXPECT_TRUE(progress[0].startsWith(u"Průběh: Trasa 1 ř. 1, opakování 1 / 2, zbývá opakování 0:"_s))
        << progress[0].toStdString();
    EXPECT_TRUE(progress.filter(u"opakování 2 / 2, zbývá"_s).size() >= 1) << run.err.toStdString();
    EXPECT_TRUE(progress.last().contains(u"čeká na obsluhu"_s)) << progress.last().toStdString();
    // Progress is printed on change only, so two equal neighbours would mean a needless line.
    for (qsizetype i = 1; i < progress.size(); ++i) {
        EXPECT_NE(progress[i], progress[i - 1]);
    }
    static const QRegularExpression ended(u"START ukončen v \\d\\d:\\d\\d, změřeno: Trasa 1 ř. 1, 2 × 2 s."_s);
    EXPECT_TRUE(ended.match(run.out).hasMatch()) << run.out.toStdString();
}

// The text announcing repeat 2 appears once repeat 1 is complete, so STOP at that moment must
// leave N1 filled, N2 empty and the sample time at 3 s, not 6 or 9.
TEST_F(FaultRun, StopInTheMeasurementWaitKeepsTheCompletedRepeats) {
    WriteSeries(u"3/3"_s);
    bool pressed = false;
    const Result run = Measure({}, [&](QProcess& cli, const QString& line) {
        if (!pressed && line.contains(u"Probíhá měření č.:2"_s)) {
            pressed = true;
            PressStop(cli);
        }
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(run.out.contains(u"Měření bylo ukončeno příkazem STOP..."_s));
    EXPECT_TRUE(Saved(SampleCounts).endsWith(u"/3"_s)) << Saved(SampleCounts).toStdString();
    EXPECT_FALSE(Saved(N1).isEmpty());
    EXPECT_TRUE(Saved(N2).isEmpty());
    static const QRegularExpression stopped(u"START zastaven v \\d\\d:\\d\\d po opakování 1 / 3: Trasa 1 ř. 1."_s);
    EXPECT_TRUE(stopped.match(run.out).hasMatch()) << run.out.toStdString();
}

// Rows "1,1" measure row 1 on both tracks in one run, so a single STOP has to leave the two tracks
// in the same state.
TEST_F(FaultRun, StopInTheSecondOfThreeRepeatsLeavesBothTracksWithTheFirst) {
    WriteSeries(u"3/3"_s, true);
    bool pressed = false;
    const Result run = Measure(
        {},
        [&](QProcess& cli, const QString& line) {
            if (!pressed && line.contains(u"Probíhá měření č.:2"_s)) {
                pressed = true;
                PressStop(cli);
            }
        },
        60000, u"1,1"_s);
    ASSERT_TRUE(pressed);
    for (int track = 1; track <= 2; ++track) {
        SCOPED_TRACE(track);
        // the first repeat's counts over the first repeat's time, nothing else
        EXPECT_EQ(Saved(SampleCounts, track), Saved(N1, track) + u"/3"_s);
        // Needed beside the comparison above, which would also hold for two missing values: an
        // empty N1 and a cell of just "/3".
        EXPECT_FALSE(Saved(N1, track).isEmpty());
        EXPECT_TRUE(Saved(N2, track).isEmpty());
        EXPECT_TRUE(Saved(N3, track).isEmpty());
        EXPECT_FALSE(Saved(Activity, track).isEmpty());
    }
}

// Ctrl+C or a TERM from outside ends the run as STOP does: the instrument is
// told to stop, the completed repeat is evaluated and saved, and the exit
// code says which signal ended it.
TEST_F(FaultRun, AnInterruptStopsTheInstrumentAndSavesTheCompletedRepeats) {
    // The exit codes follow the shell convention of 128 plus the signal number: 128 + 2 = 130 for
    // SIGINT, 128 + 15 = 143 for SIGTERM.
    for (const auto& [signal, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        // Both passes share one home, so the series is written anew; otherwise the second pass
        // would start from the results of the first.
        WriteSeries(u"3/3"_s);
        // The signal number in the name gives each pass its own record, so frames of the first run
        // cannot satisfy the checks of the second.
        const QString record = Home(u"frames%1.txt"_s.arg(signal));
        bool sent = false;
        const Result run = Measure({u"--record"_s, record}, [&](QProcess& cli, const QString& line) {
            if (!sent && line.contains(u"Probíhá měření č.:2"_s)) {
                sent = true;
                ::kill(static_cast<pid_t>(cli.processId()), signal);
            }
        });
        ASSERT_TRUE(sent);
        EXPECT_EQ(run.exitCode, exitCode) << run.err.toStdString();
        const QString frames = QString::fromUtf8(ReadWholeFile(record).bytes);
        // The signal is sent in repeat 2, so the last start frame belongs to that repeat.
        // Searching for the stop frame from there on ignores any sent earlier.
        const qsizetype secondStart = frames.lastIndexOf(u" S 00 00"_s);
        ASSERT_GE(secondStart, 0) << frames.toStdString();
        // indexOf gives -1 when nothing is found, which fails this comparison as well.
        EXPECT_GT(frames.indexOf(u" H 00 00"_s, secondStart), secondStart) << frames.toStdString();
        EXPECT_EQ(Saved(SampleCounts), Saved(N1) + u"/3"_s);
        EXPECT_FALSE(Saved(N1).isEmpty());
        EXPECT_TRUE(Saved(N2).isEmpty());
        EXPECT_FALSE(Saved(Activity).isEmpty());
        EXPECT_TRUE(run.err.contains(u"přerušeno signálem"_s)) << run.err.toStdString();
    }
}

// The two rows differ only in the description: track 1 names its file, track 2 leaves the name to
// be derived, serie.RAD giving serie.sp2 with the track number in the extension.
TEST_F(FaultRun, ASpectrumRowWritesItsFileAsInTheWindow) {
    ResultsFileBuilder file(3);
    file.Row(1, 1, {{Code, u"SPE"_s}, {TimeRepeats, u"2/1"_s}, {Description, u"voda.sp1"_s}})
        .Row(2, 1, {{Code, u"SPE"_s}, {TimeRepeats, u"2/1"_s}});
    ASSERT_TRUE(file.Write(Home(u"DATA/serie.RAD"_s)));
    const Result run = Measure({}, {}, 60000, u"1,1"_s);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // track 1 under its description, track 2 under the results file's name
    for (const QString& name : {u"DATA/voda.sp1"_s, u"DATA/serie.sp2"_s}) {
        const QFileInfo spectrum(Home(name));
        EXPECT_TRUE(spectrum.isFile()) << name.toStdString();
        EXPECT_GT(spectrum.size(), 1024) << name.toStdString();
    }
    // The derived name is also written back into the row, so the saved series tells where its
    // spectrum lies.
    EXPECT_EQ(Saved(Description, 2), u"serie.sp2"_s);
}

// STOP arrives after the transfer has been announced but before its data are complete. The command
// must be dropped, not repeated, and since the counts never arrived, N1 stays empty.
TEST_F(FaultRun, StopWhileACommandAwaitsItsReplyEndsThatCommand) {
    WriteSeries(u"2/2"_s);
    bool pressed = false;
    // slow replies: the transfer takes about a second at 9600 bit/s
    const Result run = Measure({u"--baud"_s, u"9600"_s}, [&](QProcess& cli, const QString& line) {
        if (!pressed && line.startsWith(u"Přenos dat do PC (1)"_s)) {
            pressed = true;
            PressStop(cli);
        }
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(run.out.count(u"Přenos dat do PC (1)"_s), 1);  // not resent
    EXPECT_FALSE(run.out.contains(u"Data byla přenesena."_s));
    EXPECT_TRUE(Saved(N1).isEmpty());
}

TEST_F(FaultRun, TheDeviceVanishingDuringARunEndsItWithoutHanging) {
    WriteSeries(u"2/2"_s);
    // The link lies in the home folder, and Measure passes its path to the program as the port in
    // place of the terminal's own name. The longer bound leaves time for the program to give up on
    // the device; exceeding it fails the test inside Measure.
    const Result run = Measure({u"--fault"_s, u"vanish"_s, u"--link"_s, Home(u"mca"_s)}, {}, 90000);
    // -1 is what Measure returns when the simulator never announced its device, so this shows that
    // a run took place.
    EXPECT_NE(run.exitCode, -1);
    EXPECT_FALSE(run.out.contains(u"Data byla přenesena."_s));
    // the results file is still whole and still readable
    EXPECT_FALSE(DecodeResultsFile(ReadWholeFile(Home(u"DATA/serie.RAD"_s)).bytes).damaged());
}

// A single repeat is enough here, as the first command already fails: the error names command 1,
// and the program ends with code 3.
TEST_F(FaultRun, WrongRepliesGiveUpWithTheBox) {
    WriteSeries(u"2/1"_s);
    const Result run = Measure({u"--fault"_s, u"wrong-letter"_s});
    EXPECT_TRUE(run.err.contains(u"Nastala chyba při komunikaci s MCA..."_s));
    EXPECT_TRUE(run.err.contains(u"PC-MCA (komunikace - příkaz č.:1)"_s));
    EXPECT_EQ(run.exitCode, 3);
}

TEST_F(FaultRun, StopDuringTheStartsHandshakeWritesNoStartFrame) {
    WriteSeries(u"2/2"_s);
    const QString record = Home(u"frames.txt"_s);
    bool timeSet = false;
    bool pressed = false;
    // Each handshake takes two unanswered attention bytes (0.6 s); STOP comes
    // in the one before the start, which follows the counting time.
    const Result run = Measure({u"--fault"_s, u"deaf:2"_s, u"--record"_s, record},
                               [&](QProcess& cli, const QString& line) {
                                   // The handshake text is the same before every command. Only the
                                   // first one after this confirmation belongs to the start, so
                                   // the flag is needed to pick it out.
                                   if (line == u"Čas měření v MCA nastaven."_s) {
                                       timeSet = true;
                                   } else if (timeSet && !pressed && line == u"Kontrola komunikace"_s) {
                                       pressed = true;
                                       PressStop(cli);
                                   }
                               });
    ASSERT_TRUE(pressed);
    const QString frames = QString::fromUtf8(ReadWholeFile(record).bytes);
    // The counting time did reach the instrument, as two bytes holding the 2 s of "2/2". This
    // proves that STOP came after that command and not before it.
    EXPECT_TRUE(frames.contains(u" T 00 02\n"_s)) << frames.toStdString();
    EXPECT_TRUE(frames.contains(u" H 00 00\n"_s));
    EXPECT_FALSE(frames.contains(u" S 00 00"_s)) << frames.toStdString();
    EXPECT_FALSE(frames.contains(u" R 00 00"_s));
    EXPECT_FALSE(run.out.contains(u"Start měření"_s));
    EXPECT_TRUE(run.out.contains(u"Přišla odpověď stav STOP..."_s));
    EXPECT_TRUE(Saved(N1).isEmpty());
}

// The same as the test above but one command earlier: the voltage of track 2 is the last setting
// before the counting time, so the next handshake belongs to the time command.
TEST_F(FaultRun, StopDuringTheCountingTimesHandshakeStartsNoMeasurement) {
    WriteSeries(u"2/2"_s);
    const QString record = Home(u"frames.txt"_s);
    bool voltagesSet = false;
    bool pressed = false;
    const Result run = Measure({u"--fault"_s, u"deaf:2"_s, u"--record"_s, record},
                               [&](QProcess& cli, const QString& line) {
                                   if (line == u"Napětí na TRASE č.2 nastaveno."_s) {
                                       voltagesSet = true;
                                   } else if (voltagesSet && !pressed && line == u"Kontrola komunikace"_s) {
                                       pressed = true;
                                       PressStop(cli);
                                   }
                               });
    ASSERT_TRUE(pressed);
    const QString frames = QString::fromUtf8(ReadWholeFile(record).bytes);
    // The value is sent as two hexadecimal bytes, high byte first: 0x028a = 2 * 256 + 138 = 650.
    EXPECT_TRUE(frames.contains(u" P 02 8a\n"_s)) << frames.toStdString();  // 650 V
    // The pattern carries no value, so a time frame of whatever length of measurement would fail
    // the test.
    EXPECT_FALSE(frames.contains(u" T "_s)) << frames.toStdString();
    EXPECT_FALSE(frames.contains(u" S 00 00"_s));
    EXPECT_TRUE(Saved(N1).isEmpty());
}

}  // namespace
}  // namespace kaven
