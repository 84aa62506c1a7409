// An SPE row never writes its spectrum over a file that is not a spectrum
// file, and two SPE rows of one START never write the same file: the START
// is refused before anything is sent or written.
#include "spectra/SpectrumTargets.h"

#include "../evaluation/QStringPrinter.h"
#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/RunDriver.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumShow.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Runs START on a test program whose temporary folder holds real settings and results files, and
// checks where SPE rows put their spectra. A test fills rows with SpectrumRow and calls Start,
// which answers the windows itself and saves each finished spectrum through SaveSpectrumRow; some
// tests call the saving or the target check directly. The outcome is read from the message boxes,
// the two counters and the bytes on disk. The counters add up over a whole test, while the boxes
// are cleared before each Start.
struct SpectrumTargets : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(QDir(t.folder.path()).mkpath(u"DATA"_s));
        ASSERT_TRUE(QDir(t.folder.path()).mkpath(u"PLT"_s));
        // Both detectors at a working point: a START at 0 V would ask first.
        t->settings.Hv = {650, 650};
        // Written after the voltages are set, so that kaven.cfg carries them too.
        // WriteFileAtomically gives a true value on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(WriteFileAtomically(t.File(u"kaven.cfg"_s), EncodeSettings(t->settings, {})));
        t->ResultsFilePath = t.File(u"DATA/2412VZO.RAD"_s);
        ASSERT_FALSE(WriteFileAtomically(t->ResultsFilePath, EncodeResultsFile(t->Tables)));
    }
    void SpectrumRow(int track, int row, const QString& description) {
        t->Tables[track].SetCell(row, Code, u"SPE"_s);
        t->Tables[track].SetCell(row, TimeRepeats, u"1/1"_s);
        t->Tables[track].SetCell(row, Description, description);
    }
    // A START of the rows after `row1`, `row2` (the next START's rows).
    void Start(int row1, int row2) {
        // The position is one before the row to measure: Start(1, 0) sets {0, -1}, where row 0
        // leaves track 2 out.
        t->RunPosition = {row1 - 1, row2 - 1};
        RunWindows windows;
        windows.chooseRows = [=](int, int, int) { return std::pair{row1, row2}; };
        // Counts locking but not unlocking, so 0 means that START gave up before it took over the
        // interface.
        windows.lockInterface = [this](bool on) { locked += on ? 1 : 0; };
        // The saving is real, so a START that gets this far leaves its files in DATA.
        windows.finishSpectrumRow = [this](int track) {
            ++spectra;
            SaveSpectrumRow(*t, track);
        };
        t.op.boxes.clear();
        START_MERENI(*t, windows);
    }
    TestProgram t;
    int locked = 0;
    int spectra = 0;
};

TEST_F(SpectrumTargets, WhatIsNotASpectrumFileIsNeverReplaced) {
    const QByteArray results = ReadWholeFile(t->ResultsFilePath).bytes;
    ASSERT_FALSE(WriteFileAtomically(t.File(u"DATA/plato.plt"_s), QByteArray(2087, '\x01')));
    ASSERT_FALSE(WriteFileAtomically(t.File(u"DATA/poznamky.txt"_s), "meření 3\r\n"));
    ASSERT_TRUE(QDir(t.folder.path()).mkpath(u"DATA/slozka"_s));
    struct Case {
        // What goes into the row's description; `file` is the path it must lead to, in the results
        // file's folder.
        const char* description;
        QString file;
    };
    const Case cases[] = {
        {"2412VZO.RAD", t->ResultsFilePath},
        {"plato.plt", t.File(u"DATA/plato.plt"_s)},
        {"poznamky.txt", t.File(u"DATA/poznamky.txt"_s)},
        {"slozka", t.File(u"DATA/slozka"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QByteArray before = ReadWholeFile(c.file).bytes;
        for (const int track : {1, 2}) {
            SpectrumRow(track, 1, QString::fromUtf8(c.description));
            // Track 1 gives Start(1, 0) and track 2 gives Start(0, 1), so the refusal is tried on
            // each track alone.
            Start(track == 1 ? 1 : 0, track == 2 ? 1 : 0);
            ASSERT_EQ(t.op.boxes.size(), 1);
            EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Error);
            EXPECT_TRUE(t.op.boxes[0].text.startsWith(
                u"Spektrum řádku SPE (trasa č. %1, řádek č. 1) by se uložilo do souboru %2"_s.arg(
                    QString::number(track), QDir::toNativeSeparators(c.file))))
                << t.op.boxes[0].text.toStdString();
            EXPECT_TRUE(t.op.boxes[0].text.endsWith(u"v poli Popis jiné jméno souboru."_s));
            EXPECT_EQ(locked, 0);  // nothing measured
            EXPECT_EQ(ReadWholeFile(c.file).bytes, before);
            EXPECT_TRUE(t->Tables[track].Cell(1, StartTime).isEmpty());
            // Without its code the row is no longer an SPE row and cannot affect the next pass.
            t->Tables[track].SetCell(1, Code, QString());
        }
    }
    EXPECT_EQ(ReadWholeFile(t->ResultsFilePath).bytes, results);
    // a results file that does not exist yet is not a spectrum's either
    t->ResultsFilePath = t.File(u"DATA/NOVA.RAD"_s);
    // Nothing of this name is on disk, so there is no content to judge by: the refusal has to come
    // from the name matching ResultsFilePath.
    SpectrumRow(1, 1, u"NOVA.RAD"_s);
    Start(1, 0);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.contains(u"soubor výsledků"_s));
}

TEST_F(SpectrumTargets, ASpectrumFileIsReplacedAndAFreeNameWritten) {
    ASSERT_FALSE(WriteFileAtomically(t.File(u"DATA/stare.sp1"_s), SpectrumFileBytes(t->Spectrum)));
    SpectrumRow(1, 1, u"stare.sp1"_s);
    SpectrumRow(2, 1, u"nove.sp2"_s);
    Start(1, 1);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(spectra, 2);
    // The streamed text is evaluated on failure alone, so boxes[0] is not touched when the list is
    // empty.
    EXPECT_TRUE(t.op.boxes.isEmpty()) << t.op.boxes[0].text.toStdString();
    for (const QString& name : {u"DATA/stare.sp1"_s, u"DATA/nove.sp2"_s}) {
        EXPECT_TRUE(ParseSpectrumFile(ReadWholeFile(t.File(name)).bytes).error.isEmpty());
    }
    // The time matches the row's 1/1, so the old file now holds the spectrum of this run.
    EXPECT_EQ(ParseSpectrumFile(ReadWholeFile(t.File(u"DATA/stare.sp1"_s)).bytes).time, 1);
}

TEST_F(SpectrumTargets, WhatAppearsDuringTheRunIsNotReplacedEither) {
    ASSERT_FALSE(WriteFileAtomically(t.File(u"DATA/pozdeji.sp1"_s), "NEW\r\n 1 \r\n"));
    t->Tables[1].SetCell(1, Code, u"SPE"_s);
    t->Tables[1].SetCell(1, Description, u"pozdeji.sp1"_s);
    // SaveSpectrumRow takes the row at the position itself, here row 1 of track 1, not the one
    // after it as START does. Calling it directly passes by START's check, as if the file had
    // turned up during the measurement.
    t->RunPosition = {1, 0};
    SaveSpectrumRow(*t, 1);
    EXPECT_EQ(ReadWholeFile(t.File(u"DATA/pozdeji.sp1"_s)).bytes, "NEW\r\n 1 \r\n");
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(u"Chyba při práci se souborem spekter - soubor "_s));
}

TEST_F(SpectrumTargets, TwoRowsOfOneStartNeverWriteTheSameFile) {
    SpectrumRow(1, 1, u"spektrum"_s);
    SpectrumRow(2, 1, u"spektrum"_s);
    Start(1, 1);
    ASSERT_EQ(t.op.boxes.size(), 1);
    // The description is used as it stands: "spektrum" becomes DATA/spektrum with no ending added,
    // so both tracks meet in one file.
    EXPECT_EQ(t.op.boxes[0].text,
              u"Řádky SPE obou tras (trasa č. 1, řádek č. 1 a trasa č. 2, řádek č. 1) by uložily "
              "spektrum do stejného souboru %1 a druhé spektrum by přepsalo první. START "
              "neproběhl.\rZadejte řádkům v poli Popis různá jména souborů."_s.arg(
                  QDir::toNativeSeparators(t.File(u"DATA/spektrum"_s))));
    EXPECT_EQ(locked, 0);
    // empty descriptions take the results file's name with each track's ending
    t->Tables[1].SetCell(1, Description, QString());
    t->Tables[2].SetCell(1, Description, QString());
    // As with saving, the position names the planned rows themselves, row 1 on both tracks.
    t->RunPosition = {1, 1};
    EXPECT_TRUE(PlannedSpectrumFile(*t, 1).endsWith(u"DATA/2412VZO.sp1"_s));
    EXPECT_TRUE(PlannedSpectrumFile(*t, 2).endsWith(u"DATA/2412VZO.sp2"_s));
    // False means no refusal: 2412VZO.sp1 and 2412VZO.sp2 differ and neither exists yet.
    EXPECT_FALSE(RefuseSpectrumTargets(*t));
}

TEST_F(SpectrumTargets, KavenCliMeasureRefusesWithExit3) {
    SpectrumRow(1, 1, u"2412VZO.RAD"_s);
    // The command line tool is a separate process that sees just what is on disk, and SetUp saved
    // the tables before this row was filled in. `before` must be read after this write.
    ASSERT_FALSE(WriteFileAtomically(t->ResultsFilePath, EncodeResultsFile(t->Tables)));
    const QByteArray before = ReadWholeFile(t->ResultsFilePath).bytes;
    QProcess cli;
    cli.start(QStringLiteral(KAVEN_CLI),
              {u"--home"_s, t.folder.path(), u"measure"_s, t->ResultsFilePath, u"--rows"_s, u"1,0"_s});
    // The exit code means something once the process has ended; a run longer than 30 s fails here.
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 3);
    // With no window to show it, the refusal goes to standard error after "Chyba: ".
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError())
                    .contains(u"Chyba: Spektrum řádku SPE (trasa č. 1, řádek č. 1)"_s));
    EXPECT_EQ(ReadWholeFile(t->ResultsFilePath).bytes, before);
}

}  // namespace
}  // namespace kaven
