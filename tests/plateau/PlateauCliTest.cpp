// "kaven-cli plateau", run as a separate process.

#include "../evaluation/QStringPrinter.h"
#include "CliRun.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "plateau/PlateauFile.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// out holds just the lines that contain '=', in the order the program printed them; err is the
// complete error stream, so the Czech messages are looked for there.
struct FiguresRun {
    int exitCode;
    QStringList out;
    QString err;
};

// Puts --home before the caller's arguments so the process works in the test's own folder, and
// fixes a UTF-8 locale so that the Czech texts compare equal whatever the machine's locale is.
FiguresRun Cli(const QString& home, const QStringList& arguments) {
    const CliRun run = RunCli(QStringList{u"--home"_s, home} + arguments, {u"LC_ALL=C.UTF-8"_s});
    // The figures, without the status texts that come on the same stream.
    QStringList figures;
    for (const QString& line : run.out.split(u'\n')) {
        if (line.contains(u'=')) {
            figures.append(line);
        }
    }
    return {run.exitCode, figures, run.err};
}

// The '=' belongs to the searched prefix, so a longer name with the same beginning does not match.
// A missing figure gives -1, which lies outside the tolerances of the tests and makes them fail.
double Value(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        if (line.startsWith(name + u'=')) {
            return line.mid(name.size() + 1).toDouble();
        }
    }
    return -1;
}

// A program folder with the etalon of track 1 (200 Bq today) and a plateau
// file of the flat plateau of the analysis tests, 10 s a step.
class PlateauCli : public testing::Test {
protected:
    void SetUp() override {
        QDir(home.path()).mkpath(u"PLT"_s);
        Settings settings;
        settings.WorkingPoint[1].EtalonActivity = 0.2f;
        // Dated today so that decay takes nothing off the 200 Bq: the expected efficiency then
        // holds on whatever day the test runs.
        settings.WorkingPoint[1].EtalonRefDate = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"kaven.cfg"_s),
                                         EncodeSettings(settings, {})));
        PlateauTable table;
        for (int row = 1; row <= 99; ++row) {
            table.Set(row, 1, static_cast<float>(300 + 9 * (row - 1)));
            // Three pieces: a rise of 50 a row up to 500, a flat part from 1000 (row 11, 390 V)
            // that gains 1 a row, and from row 71 a rise of 20 a row starting at 1079.
            table.Set(row, 2,
                      static_cast<float>(row <= 10   ? 50 * row
                                         : row <= 70 ? 989 + row
                                                     : 20 * row - 341));
        }
        bytes = EncodePlateauFile(table, 0, 10, 0, QDateTime::currentDateTime(), {});
        ASSERT_FALSE(WriteFileAtomically(File(), bytes));
    }
    QString File() const { return QDir(home.path()).filePath(u"PLT/flat.plt"_s); }

    QTemporaryDir home;
    QByteArray bytes;
};

TEST_F(PlateauCli, PrintsThePlateauOfTheTrack) {
    const FiguresRun run = Cli(home.path(), {u"plateau"_s, File(), u"--track"_s, u"1"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Row r stands for 300 + 9 * (r - 1) V: the plateau runs from row 11 (390 V) to row 75 (966
    // V), 576 V long, and the working point is row 32 (579 V).
    EXPECT_EQ(run.out.mid(0, 4), (QStringList{u"PlateauStart=390"_s, u"PlateauEnd=966"_s,
                                              u"PlateauLength=576"_s, u"WorkingPointHv=579"_s}));
    // The flat part gains 1 count per 9 V, related to the 989 + 32 = 1021 counts of the working
    // point, in percent per volt.
    EXPECT_NEAR(Value(run.out, u"RelativeSlope"_s), 100.0 / 9 / 1021, 1e-5);
    // 1021 counts in 10 s from 200 Bq: 1021 / 2000 = 0.5105.
    EXPECT_NEAR(Value(run.out, u"Efficiency"_s), 0.5105, 1e-4);
    EXPECT_EQ(run.out.value(6), u"ShortPlateau=0"_s);
    // The result was offered and answered no; nothing was saved.
    EXPECT_TRUE(run.err.contains(u"Parametry plata:"_s));
    EXPECT_EQ(DecodeSettings(ReadWholeFile(QDir(home.path()).filePath(u"kaven.cfg"_s)).bytes)
                  .WorkingPoint[1]
                  .Efficiency,
              0.0f);
}

TEST_F(PlateauCli, TrackWithoutCountsAndDamagedFilesEndWithAnError) {
    // SetUp fills the count column of track 1 alone, so track 2 has nothing to analyse; a single
    // zero figure is still printed.
    FiguresRun run = Cli(home.path(), {u"plateau"_s, File(), u"--track"_s, u"2"_s});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, QStringList{u"WorkingPointHv=0"_s});
    EXPECT_TRUE(run.err.contains(u"Na trase č.2 nejsou DATA !"_s));

    ASSERT_FALSE(WriteFileAtomically(File(), bytes.left(1500)));
    run = Cli(home.path(), {u"plateau"_s, File(), u"--track"_s, u"1"_s});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.startsWith(u"Chyba: Došlo k chybě při čtení/zápisu souboru "_s));
}

TEST_F(PlateauCli, TrackMustBeNamed) {
    // No track, a track outside 1 and 2, and no file: wrong usage ends with 2, whereas unusable
    // data ends with 3.
    for (const QStringList& arguments : {QStringList{u"plateau"_s, File()},
                                         QStringList{u"plateau"_s, File(), u"--track"_s, u"3"_s},
                                         QStringList{u"plateau"_s, u"--track"_s, u"1"_s}}) {
        EXPECT_EQ(Cli(home.path(), arguments).exitCode, 2) << arguments.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace kaven
