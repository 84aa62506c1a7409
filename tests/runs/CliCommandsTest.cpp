// The table and register commands of kaven-cli, run as a separate process.

#include "../evaluation/QStringPrinter.h"
#include "CliRun.h"
#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"
#include "evaluation/CharacteristicLimits.h"
#include "evaluation/TableEvaluation.h"
#include "runs/ResultsFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Puts --home in front of the arguments, so a test names just the command and its options. The
// default C.UTF-8 locale keeps number formats and list separators independent of the machine the
// tests run on.
CliRun Cli(const QString& home, const QStringList& arguments,
           const QString& locale = u"C.UTF-8"_s) {
    return RunCli(QStringList{u"--home"_s, home} + arguments, {u"LC_ALL="_s + locale});
}

// A program folder with settings and a results file of a sample, a
// calibration and a background row.
struct Folder : ::testing::Test {
    // Must stay declared before `home`, whose initialiser reads the path of t's folder.
    TestProgram t;
    QString home = t.folder.path();
    QString In() const { return t.File(u"DATA/in.rad"_s); }

    // Keeps the same settings and rows twice: in `t` for calculations inside the test, and in
    // kaven.cfg and in.rad for the separate process. A test that changes one side has to save it
    // again before it calls Cli().
    void SetUp() override {
        QDir(home).mkpath(u"DATA"_s);
        t->settings.KAlpha = 1.645f;
        t->settings.KBeta = 1.645f;
        t->settings.RelativeUncertainty = 0.1f;
        ASSERT_FALSE(WriteFileAtomically(t.File(u"kaven.cfg"_s), EncodeSettings(t->settings, {})));
        // Row() takes the track, then the row. Track 1 writes its factors with a decimal comma and
        // track 2 with a point, so the export tests see a conversion in both directions. The text
        // "=1+1" in row 4 is there for the export of a cell that looks like a formula.
        ResultsFileBuilder(t->Tables)
            .Row(1, 1,
                 {{Code, u"VZO"_s},
                  {Chamber, u"K1        "_s},
                  {BackgroundCounts, u"150/3600"_s},
                  {SampleCounts, u"2400/1800"_s},
                  {Volume, u"0,5"_s},
                  {Efficiency, u"0,0421"_s},
                  {ParamB, u"0,46982 / 100,00"_s},
                  {ParamC, u"1,01137 / 3,00"_s},
                  {ParamD, u"0,30571 / 50,00"_s}})
            .Row(2, 2,
                 {{Code, u"UCI"_s},
                  {Chamber, u"K1        "_s},
                  {BackgroundCounts, u"120/3600"_s},
                  {SampleCounts, u"52000/3600"_s},
                  {Activity, u"25"_s},
                  {ParamA, u"0.71891 / 7.00"_s},
                  {ParamB, u"0.84000 / 23.08"_s},
                  {ParamC, u"1.01140 / 3.00"_s}})
            .Row(1, 3,
                 {{Code, u"POZ"_s}, {Chamber, u"K1        "_s}, {BackgroundCounts, u"130/3600"_s}})
            .Row(1, 4, {{Description, u"=1+1"_s}});
        ASSERT_TRUE(SaveResultsFile(*t, In()));
        t.op.boxes.clear();
    }
};

TEST_F(Folder, EvaluateDoesWhatAnalysisDoesWithEveryAnswerNo) {
    const QByteArray before = ReadWholeFile(In()).bytes;
    const CliRun run = Cli(home, {u"evaluate"_s, In(), u"-o"_s, t.File(u"DATA/out.rad"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, u"Nastavení načteno z KAVEN.CFG\n"_s);
    // The track 1 background is asked about before the track 2 calibration. The 0.9654 agrees with
    // the cells of the UCI row: (52000 - 120) / 3600 = 14.411 per second, over an activity of 25
    // is 0.57644, times 1.0114 and divided by 0.71891 x 0.84 gives 0.9654.
    EXPECT_EQ(
        run.err.split(u'\n', Qt::SkipEmptyParts),
        (QStringList{
            u"Dotaz: Chcete uložit hodnotu pozadí pro komoru č.:K1        "_s,
            u"Dotaz: Hodnota Uc = 0.9654 [1/Bq.s] Chcete uložit hodnotu účinnosti pro komoru č.:K1        "_s}));
    EXPECT_EQ(ReadWholeFile(In()).bytes, before);
    // Both questions were answered no, so no chamber register may appear.
    EXPECT_FALSE(QFile::exists(t.File(u"komory.cfg"_s)));

    // The same as the program's own evaluation of the file.
    TestProgram reference;
    reference->settings = t->settings;
    // The settings are assigned here, not read from kaven.cfg, and the header of both tables is
    // set by hand. The 0.1 has to stay equal to RelativeUncertainty in SetUp() for the byte
    // comparison below to be meaningful.
    SetUncertaintyHeader(reference->Tables[1], reference->Tables[2], 0.1f);
    ASSERT_TRUE(LoadResultsFile(*reference, In()));
    EvaluateTables(*reference);
    EXPECT_EQ(ReadWholeFile(t.File(u"DATA/out.rad"_s)).bytes, EncodeResultsFile(reference->Tables));
    // Guards the comparison above: two files in which nothing was evaluated would be equal as
    // well.
    EXPECT_FALSE(reference->Tables[1].Cell(1, Nmp).isEmpty());

    // Without -o the input is rewritten.
    ASSERT_EQ(Cli(home, {u"evaluate"_s, In()}).exitCode, 0);
    // Compares with out.rad from the first run, so that file has to be left alone until here.
    EXPECT_EQ(ReadWholeFile(In()).bytes, ReadWholeFile(t.File(u"DATA/out.rad"_s)).bytes);
}

// The exit codes tell the two kinds of failure apart: 2 for a command line that is not accepted, 3
// for a command that was understood but could not do its work.
TEST_F(Folder, EvaluateErrorsAndBadUsage) {
    const CliRun missing = Cli(home, {u"evaluate"_s, t.File(u"none.rad"_s)});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.startsWith(u"Chyba: Došlo k chybě při čtení/zápisu souboru "_s));
    EXPECT_EQ(Cli(home, {u"evaluate"_s}).exitCode, 2);
    EXPECT_EQ(Cli(home, {u"evaluate"_s, In(), u"-x"_s, u"a"_s}).exitCode, 2);

    // The other cells of the fixture stay as they were; just the background time becomes 99999,
    // which makes the evaluation overflow ("Přetečení"). The file itself loads, so the error comes
    // from the calculation and not from reading.
    t->Tables[1].SetCell(1, BackgroundCounts, u"150/99999"_s);
    ASSERT_TRUE(SaveResultsFile(*t, In()));
    const CliRun failing = Cli(home, {u"evaluate"_s, In()});
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_TRUE(failing.err.contains(u"Chyba výpočtu: Nastala chyba při výpočtu  Přetečení"_s));
}

TEST_F(Folder, ExportForASpreadsheetOfEitherLocale) {
    const QString csv = t.File(u"out.csv"_s);
    ASSERT_EQ(Cli(home, {u"export"_s, In(), u"-o"_s, csv}).exitCode, 0);
    QByteArray bytes = ReadWholeFile(csv).bytes;
    // The file starts with the three bytes of the UTF-8 byte order mark; mid(3) below drops them
    // so that the first line compares as plain text.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    // A track takes 12 lines: its title, the column heads and 10 rows. The 2 added are the empty
    // line between the tracks and the empty string that split() leaves after the last line end.
    // Row r of track 1 is therefore lines[1 + r], and row r of track 2 is lines[14 + r].
    ASSERT_EQ(lines.size(), 2 * 12 + 2);
    EXPECT_EQ(lines[0], u"TRASA 1"_s);
    EXPECT_TRUE(lines[1].startsWith(u"č,Kód,č. vzorku,Komora,"_s));
    EXPECT_TRUE(lines[2].startsWith(u"1,VZO,,K1        ,,,0.5,"_s));
    // The apostrophe in front makes a spreadsheet take the cell as text instead of calculating 1 +
    // 1.
    EXPECT_TRUE(lines[5].startsWith(u"4,,,,'=1+1,"_s));
    // Factor texts take the export's separator as the numbers do.
    EXPECT_TRUE(lines[2].contains(u",0.46982 / 100.00,"_s)) << lines[2].toStdString();
    EXPECT_EQ(lines[12], QString());
    EXPECT_EQ(lines[13], u"TRASA 2"_s);

#ifndef Q_OS_WIN  // there the user's locale is the system's setting, not the caller's LC_ALL
    ASSERT_EQ(Cli(home, {u"export"_s, In(), u"-o"_s, csv}, u"cs_CZ.UTF-8"_s).exitCode, 0);
    bytes = ReadWholeFile(csv).bytes;
    lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    // With a decimal comma the fields are separated by semicolons; otherwise 0,5 would fall apart
    // into two fields.
    EXPECT_TRUE(lines[2].startsWith(u"1;VZO;;K1        ;;;0,5;"_s));
    EXPECT_TRUE(lines[2].contains(u";0,46982 / 100,00;"_s));
    EXPECT_TRUE(lines[16].contains(u";0,71891 / 7,00;0,84000 / 23,08;"_s)) << lines[16].toStdString();
#endif

    // Unlike evaluate, which rewrites its input when -o is left out, export has no default output
    // and treats this as wrong usage.
    EXPECT_EQ(Cli(home, {u"export"_s, In()}).exitCode, 2);
    EXPECT_EQ(Cli(home, {u"export"_s, t.File(u"none.rad"_s), u"-o"_s, csv}).exitCode, 3);
}

// The key=value tokens of a line of "iso11929".
QList<std::pair<QString, QString>> Tokens(const QString& line) {
    QList<std::pair<QString, QString>> tokens;
    for (const QString& token : line.split(u' ')) {
        const qsizetype equals = token.indexOf(u'=');
        tokens.append({token.left(equals), token.mid(equals + 1)});
    }
    return tokens;
}

TEST_F(Folder, Iso11929LimitsOfEveryWaterSample) {
    // A second water sample on track 2 that has no background pair.
    t->Tables[2].SetCell(3, Code, u"VZO"_s);
    // Counts without a background in the same row: the line for this row reports an error and the
    // exit code becomes 3, while track 1 still gets its results.
    t->Tables[2].SetCell(3, SampleCounts, u"500/1800"_s);
    ASSERT_TRUE(SaveResultsFile(*t, In()));

    const CliRun run = Cli(home, {u"iso11929"_s, In()}, u"cs_CZ.UTF-8"_s);
    EXPECT_EQ(run.exitCode, 3);  // a row could not be evaluated
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The notice about the settings, then one line for each of the two VZO rows. The calibration
    // and background rows produce none.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], u"Nastavení načteno z KAVEN.CFG"_s);
    EXPECT_EQ(lines[2], u"track=2 row=3 error=chybí pozadí Np/tp"_s);

    const auto tokens = Tokens(lines[1]);
    // The order matters as well as the names: the checks below pick tokens by position, such as 4
    // for the decision threshold, 5 for the detection limit, 8 and 9 for the interval and 10 for
    // the effect.
    const QStringList keys = {u"track"_s, u"row"_s, u"y"_s, u"u_y"_s,
                              u"decision_threshold"_s, u"detection_limit"_s,
                              u"best_estimate"_s, u"u_best_estimate"_s,
                              u"lower_limit"_s, u"upper_limit"_s, u"effect"_s};
    ASSERT_EQ(tokens.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(tokens[i].first, keys[i]);
    }
    EXPECT_EQ(tokens[0].second, u"1"_s);
    EXPECT_EQ(tokens[1].second, u"1"_s);
    EXPECT_EQ(tokens[10].second, u"yes"_s);
    // Numbers in the C locale to five significant digits, whatever the user's locale.
    const CharacteristicLimits l = *CharacteristicLimitsOfRow(t->Tables[1], 1, t->settings).limits;
    // In the order of the keys from "y" on, hence the + 2 below that skips track and row. If the
    // detection limit were missing, the 0 put in its place would not let the test pass: the text
    // "none" fails the check of `ok`.
    const double values[] = {l.y,           l.uncertainty,    l.decisionThreshold,
                             l.detectionLimit.value_or(0), l.bestEstimate, l.bestUncertainty,
                             l.lowerLimit,  l.upperLimit};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const QString& text = tokens[static_cast<qsizetype>(i) + 2].second;
        bool ok = false;
        EXPECT_NEAR(text.toDouble(&ok), values[i], 5e-5 * values[i]) << text.toStdString();
        EXPECT_TRUE(ok) << text.toStdString();
        EXPECT_LE(text.size(), 10) << text.toStdString();
    }

    // A larger gamma narrows the interval and leaves y* and y# alone.
    const CliRun wide = Cli(home, {u"iso11929"_s, In(), u"--gamma"_s, u"0.2"_s});
    // Index 1 steps over the settings notice. This run uses the default locale and `tokens` came
    // from the Czech one, so the equal texts below also show that the locale does not reach this
    // output.
    const auto narrower = Tokens(wide.out.split(u'\n', Qt::SkipEmptyParts)[1]);
    EXPECT_GT(narrower[8].second.toDouble(), tokens[8].second.toDouble());
    EXPECT_LT(narrower[9].second.toDouble(), tokens[9].second.toDouble());
    EXPECT_EQ(narrower[4].second, tokens[4].second);
    EXPECT_EQ(narrower[5].second, tokens[5].second);

    // In turn: no file, --gamma without its value, a gamma of 1, and one that is not a number.
    for (const QStringList& bad : {QStringList{u"iso11929"_s},
                                   QStringList{u"iso11929"_s, In(), u"--gamma"_s},
                                   QStringList{u"iso11929"_s, In(), u"--gamma"_s, u"1"_s},
                                   QStringList{u"iso11929"_s, In(), u"--gamma"_s, u"x"_s}}) {
        EXPECT_EQ(Cli(home, bad).exitCode, 2) << bad.join(u' ').toStdString();
    }
    EXPECT_EQ(Cli(home, {u"iso11929"_s, t.File(u"none.rad"_s)}).exitCode, 3);
}

TEST_F(Folder, ExportWithTheIso11929Columns) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the Czech locale of the export is the system's setting there, not the caller's LC_ALL";
#endif
    const QString csv = t.File(u"out.csv"_s);
    ASSERT_EQ(Cli(home, {u"export"_s, In(), u"-o"_s, csv, u"--iso11929"_s}, u"cs_CZ.UTF-8"_s)
                  .exitCode,
              0);
    const QStringList lines =
        QString::fromUtf8(ReadWholeFile(csv).bytes.mid(3)).split(u"\r\n"_s);
    const QStringList header = lines[1].split(u';');
    // The 10 columns follow the 26 of the plain export, so column 26 + i is the i-th of them,
    // counted from 0.
    ASSERT_EQ(header.size(), 26 + 10);
    EXPECT_EQ(header.mid(26),
              (QStringList{u"y [Bq/l]"_s, u"u(y) [Bq/l]"_s, u"y* [Bq/l]"_s, u"y# [Bq/l]"_s,
                           u"ŷ [Bq/l]"_s, u"u(ŷ) [Bq/l]"_s, u"y◁ [Bq/l]"_s, u"y▷ [Bq/l]"_s,
                           u"efekt"_s, u"ISO 11929"_s}));
    // The sample row: numbers with the locale's comma, the decision, no error.
    const QStringList sample = lines[2].split(u';');
    ASSERT_EQ(sample.size(), 36);
    const CharacteristicLimits l = *CharacteristicLimitsOfRow(t->Tables[1], 1, t->settings).limits;
    EXPECT_NEAR(QString(sample[26]).replace(u',', u'.').toDouble(), l.y, 5e-5 * l.y);
    EXPECT_TRUE(sample[26].contains(u','));
    // The CSV gives the decision in Czech, where the iso11929 command prints "yes".
    EXPECT_EQ(sample[34], u"ano"_s);
    EXPECT_EQ(sample[35], QString());
    // Other rows have the columns, empty.
    EXPECT_EQ(lines[4].split(u';').mid(26), QStringList(10, QString()));
    // --gamma has no meaning without --iso11929 and is refused as wrong usage.
    EXPECT_EQ(Cli(home, {u"export"_s, In(), u"-o"_s, csv, u"--gamma"_s, u"0.1"_s}).exitCode, 2);
}

// With k(1-beta) s >= 1 only the detection limit does not exist: the line
// and the CSV give every other value.
TEST_F(Folder, NoDetectionLimitWhereTheCalibrationIsTooUncertain) {
    t->settings.RelativeUncertainty = 0.7f;  // k(1-beta) s = 1.15
    // The process reads its settings from kaven.cfg, so the changed value has to be saved; the
    // copy in `t` serves the calculation further down.
    ASSERT_FALSE(WriteFileAtomically(t.File(u"kaven.cfg"_s), EncodeSettings(t->settings, {})));
    const CliRun run = Cli(home, {u"iso11929"_s, In()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // value(1) gives an empty string if the line is missing, so the size check below reports it
    // with the output instead of an index out of range.
    const auto tokens = Tokens(run.out.split(u'\n', Qt::SkipEmptyParts).value(1));
    ASSERT_EQ(tokens.size(), 11) << run.out.toStdString();
    EXPECT_EQ(tokens[5], (std::pair{u"detection_limit"_s, u"none"_s}));
    const LimitsResult result = CharacteristicLimitsOfRow(t->Tables[1], 1, t->settings);
    ASSERT_TRUE(result.limits) << result.error.toStdString();
    const CharacteristicLimits& l = *result.limits;
    // Pairs of token position and expected value; position 5, the detection limit, is left out
    // because it was compared as the text "none".
    const std::pair<int, double> named[] = {{2, l.y},           {3, l.uncertainty},
                                            {4, l.decisionThreshold}, {6, l.bestEstimate},
                                            {7, l.bestUncertainty},   {8, l.lowerLimit},
                                            {9, l.upperLimit}};
    for (const auto& [at, value] : named) {
        EXPECT_NEAR(tokens[at].second.toDouble(), value, 5e-5 * value) << tokens[at].first.toStdString();
    }
    EXPECT_EQ(tokens[10].second, u"yes"_s);

    const QString csv = t.File(u"out.csv"_s);
    ASSERT_EQ(Cli(home, {u"export"_s, In(), u"-o"_s, csv, u"--iso11929"_s}).exitCode, 0);
    // Splitting at commas works because this run has the C locale, with decimal points in its
    // numbers.
    const QStringList sample =
        QString::fromUtf8(ReadWholeFile(csv).bytes.mid(3)).split(u"\r\n"_s)[2].split(u',');
    ASSERT_EQ(sample.size(), 36);
    EXPECT_EQ(sample[29], QString());  // y#
    EXPECT_NEAR(sample[28].toDouble(), l.decisionThreshold, 5e-5 * l.decisionThreshold);
    EXPECT_NEAR(sample[33].toDouble(), l.upperLimit, 5e-5 * l.upperLimit);
    EXPECT_EQ(sample[34], u"ano"_s);
    EXPECT_EQ(sample[35], QString());  // no error
}

// The folder's settings hold 0 V for both detectors: measure asks the
// question of the program's START, answers no and measures nothing.
TEST_F(Folder, MeasureRefusesATrackAtZeroVolts) {
    const QByteArray before = ReadWholeFile(In()).bytes;
    // The 0 leaves track 2 out, so no question about it may appear although its voltage is 0 V
    // too.
    const CliRun run = Cli(home, {u"measure"_s, In(), u"--rows"_s, u"3,0"_s});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains(u"Pozor: VN trasy 1 je 0 V. Chcete přesto měřit ?\n"_s))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"trasy 2"_s));
    EXPECT_EQ(ReadWholeFile(In()).bytes, before);
}

// The usage in Czech, the command and option names as they are typed.
TEST(CliUsage, IsCzechWithTheCommandsAsTyped) {
    QTemporaryDir home;
    const CliRun run = Cli(home.path(), {});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(u"použití: kaven-cli [--home SLOŽKA] PŘÍKAZ\npříkazy:\n"_s))
        << run.err.toStdString();
    for (const QString& typed : {u"  measure [--trace ZÁZNAM] SOUBOR.rad --rows R1,R2"_s,
                                 u"  export VSTUP.rad -o VÝSTUP.csv [--iso11929 [--gamma G]]"_s,
                                 u"detection_limit=none"_s}) {
        EXPECT_TRUE(run.err.contains(typed)) << typed.toStdString();
    }
    // A folder that does not exist is reported by its native path and is not created silently.
    const CliRun missing = Cli(QDir(home.path()).filePath(u"none"_s), {u"settings"_s});
    EXPECT_EQ(missing.err, u"kaven-cli: programová složka "_s +
                               QDir::toNativeSeparators(QDir(home.path()).filePath(u"none"_s)) +
                               u" neexistuje\n"_s);
}

TEST_F(Folder, ChambersAndHistories) {
    // Names are padded with spaces to 10 characters and dates to 16; an empty date is 16 spaces.
    // The output keeps this padding, so the expected texts need it too.
    t->Chambers = {ChamberRecord{u"K1        "_s, 120.5f, 0.0123f, u"05.03.2024 07:09"_s, 600},
                   ChamberRecord{u"Žár       "_s, 0, 0, QString(16, u' '), 0}};
    QDir(home).mkdir(u"UCI"_s);
    QDir(home).mkdir(u"POZ"_s);
    ASSERT_FALSE(SaveChamberList(*t));
    const CliRun chambers = Cli(home, {u"chambers"_s});
    ASSERT_EQ(chambers.exitCode, 0) << chambers.err.toStdString();
    EXPECT_EQ(
        chambers.out,
        u"K1        \t120.5\t0.0123\t05.03.2024 07:09\t600\nŽár       \t0\t0\t                \t0\n"_s);

    ASSERT_FALSE(AppendEfficiencyHistory(QDir(home), u"K1        "_s, u"05.03.2024"_s, 0.25f));
    // 1200 counts in 600 s print as a rate of 2, followed by the two numbers themselves.
    ASSERT_FALSE(AppendBackgroundHistory(QDir(home), u"K1        "_s, u"06.03.2024"_s, 1200, 600));
    const CliRun uci = Cli(home, {u"history"_s, t.File(u"UCI/K1        .UCI"_s)});
    EXPECT_EQ(uci.exitCode, 0);
    EXPECT_EQ(uci.out, u"05.03.2024      \t0.25\n"_s);
    const CliRun poz = Cli(home, {u"history"_s, t.File(u"POZ/K1        .POZ"_s)});
    EXPECT_EQ(poz.out, u"06.03.2024      \t2\t1200\t600\n"_s);

    QByteArray cut = ReadWholeFile(t.File(u"POZ/K1        .POZ"_s)).bytes;
    // Changes the first byte alone and removes nothing. The one record is still printed, equal to
    // the output of the intact file, but the command ends with an error and code 3.
    cut[0] = 2;
    ASSERT_FALSE(WriteFileAtomically(t.File(u"cut.POZ"_s), cut));
    const CliRun damaged = Cli(home, {u"history"_s, t.File(u"cut.POZ"_s)});
    EXPECT_EQ(damaged.exitCode, 3);
    EXPECT_EQ(damaged.out, poz.out);
    EXPECT_TRUE(damaged.err.startsWith(u"Chyba: Soubor "_s));
    const CliRun missing = Cli(home, {u"history"_s, t.File(u"UCI/none.UCI"_s)});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.err,
              u"Chyba: Soubor "_s + t.File(u"UCI/none.UCI"_s) + u" nelze načíst !\n"_s);
    // This file does not exist either, yet the code is 2 and not 3: a name that ends in neither
    // .UCI nor .POZ counts as wrong usage.
    EXPECT_EQ(Cli(home, {u"history"_s, t.File(u"x.txt"_s)}).exitCode, 2);
    EXPECT_EQ(Cli(home, {u"history"_s}).exitCode, 2);
}

TEST(CliChambers, AnEmptyRegisterIsReportedAndNothingIsCreated) {
    QTemporaryDir home;
    const CliRun run = Cli(home.path(), {u"chambers"_s});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(
        run.err,
        u"Pozor...: Nejsou definovány žádné komory... Komory přidáte v okně Nastavení, tlačítkem Komory.\n"_s);
    // An empty register still prints one blank record: a name of 10 spaces, a date of 16 and zeros
    // for the numbers.
    EXPECT_EQ(run.out, u"          \t0\t0\t                \t0\n"_s);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(CliRowsBeyondTheTables, EvaluateInPlaceRefusesAndMeasureDoesNotStart) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"DATA"_s);
    QStringList lines = {u"NEW"_s, u" 25 "_s, u"h"_s};
    // Builds 25 rows for both tracks, 5 more than the 20 the tables take without a settings file.
    // The second cell names track and row, such as "2-20", so that the saved file shows which rows
    // survived.
    for (int t = 1; t <= 2; ++t) {
        for (int r = 1; r <= 25; ++r) {
            lines.append(u"POZ\t%1-%2\t\t\t600/1\t"_s.arg(t).arg(r));
        }
        // The second heading line goes between the two tracks, not after the last one.
        if (t == 1) {
            lines.append(u"h"_s);
        }
    }
    const QByteArray file = ResultsFileBuilder::Lines(lines);
    const QString path = QDir(home.path()).filePath(u"DATA/dlouhy.rad"_s);
    ASSERT_FALSE(WriteFileAtomically(path, file));

    // Writing back the 20 rows that were loaded would lose rows 21 to 25 of both tracks, so the
    // file has to remain byte for byte as it was.
    const CliRun inPlace = Cli(home.path(), {u"evaluate"_s, path});
    EXPECT_EQ(inPlace.exitCode, 3);
    EXPECT_TRUE(inPlace.err.contains(u"Maximální počet vzorků je 20 !"_s));
    EXPECT_TRUE(inPlace.err.contains(u"Soubor "_s + path + u" nelze přepsat"_s)) << inPlace.err.toStdString();
    EXPECT_EQ(ReadWholeFile(path).bytes, file);

    const CliRun measure = Cli(home.path(), {u"measure"_s, path, u"--rows"_s, u"1,1"_s});
    EXPECT_EQ(measure.exitCode, 3);
    EXPECT_TRUE(measure.err.contains(u"nelze přepsat"_s));
    EXPECT_EQ(ReadWholeFile(path).bytes, file);

    const QString other = QDir(home.path()).filePath(u"DATA/kratky.rad"_s);
    // With another output nothing is lost, so the shortened tables may be saved there: 20 rows are
    // declared and the last of track 2 is "2-20".
    const CliRun elsewhere = Cli(home.path(), {u"evaluate"_s, path, u"-o"_s, other});
    const ResultsFileContent saved = DecodeResultsFile(ReadWholeFile(other).bytes);
    EXPECT_EQ(saved.declaredRows, 20) << elsewhere.err.toStdString();
    EXPECT_EQ(saved.rows[2].value(19).value(1), u"2-20"_s);
    EXPECT_EQ(ReadWholeFile(path).bytes, file);
}

}  // namespace
}  // namespace kaven
