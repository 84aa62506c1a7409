// The demo program folder: a laboratory that the program opens without a
// complaint, whose register, histories and files agree, and whose series of
// the day measures with a START.

#include "DemoFolder.h"
#include "FakeClock.h"
#include "ScriptedOperator.h"
#include "TestDoubles.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"
#include "plateau/PlateauFile.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"
#include "sim/InstrumentModel.h"
#include "sim/SimulatedPort.h"
#include "spectra/SpectrumFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Must agree with the date given to the suite's set-up, since the folder's contents are dated from
// it. Tests open the folder 15 minutes later unless they pass a time of their own.
const QDateTime kToday(QDate(2026, 12, 18), QTime(9, 30));

// The demo folder that the suite's set-up made (with --today 18.12.2026 09:30);
// a test that lets the program write works on its own copy.
QString Demo(const QString& name = QString()) {
    return QDir(QStringLiteral(KAVEN_DEMO_FOLDER)).filePath(name);
}

void CopyFolder(const QString& from, const QString& to) {
    // Made before the entries are listed, so each level of the recursion finds its target folder,
    // and empty folders are copied too.
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            CopyFolder(entry.filePath(), target);
        } else {
            QFile::copy(entry.filePath(), target);
        }
    }
}

QStringList PastSeries() {
    // Sorted by name, so the result can be compared with a fixed list. DEMO.RAD is taken out
    // because it is the series of the day, still to be measured.
    QStringList names = QDir(Demo(u"DATA"_s)).entryList({u"*.RAD"_s}, QDir::Files, QDir::Name);
    names.removeAll(u"DEMO.RAD"_s);
    return names;
}

// The program on a program folder, with the simulated instrument on its port.
struct Opened {
    explicit Opened(const QString& folder, QDateTime now = kToday.addSecs(15 * 60))
        : clock(now), program(QDir(folder), op, clock, sound, port) {
        LoadSettings(program);
        LoadChamberList(program, false);
    }
    // Members are built in the order they are declared, whatever the initialiser list says. The
    // port needs the model and the clock, and the program needs the operator, clock, sound and
    // port, so program stands last and is destroyed first.
    ScriptedOperator op;
    FakeClock clock;
    RecordingSound sound;
    sim::InstrumentModel model{7, {}, 0};
    sim::SimulatedPort port{model, clock};
    Program program;
};

TEST(DemoFolder, IsMadeWithoutABoxAndOpensWithoutOne) {
    // The constructor already loads the settings and the chamber list, so a complaint from either
    // would be in boxes by now.
    Opened lab(Demo());
    EXPECT_TRUE(lab.op.boxes.isEmpty());
    EXPECT_EQ(lab.program.settings.PortNumber, 1);
    EXPECT_EQ(lab.program.Chambers.size(), 6);
    for (const char* name : {"stop.wav", "zvuky/hejty.wav", "MDI_KAVEN.INI", "komory.cfg"}) {
        EXPECT_TRUE(ReadWholeFile(Demo(QString::fromLatin1(name))).ok) << name;
    }
}

TEST(DemoFolder, RegisterAgreesWithTheLastEntryOfEveryHistory) {
    Opened lab(Demo());
    for (const ChamberRecord& chamber : lab.program.Chambers) {
        SCOPED_TRACE(chamber.Name.toStdString());
        const HistoryRead efficiency = ReadEfficiencyHistory(Demo(u"UCI/"_s + chamber.Name + u".UCI"_s));
        const HistoryRead background = ReadBackgroundHistory(Demo(u"POZ/"_s + chamber.Name + u".POZ"_s));
        ASSERT_TRUE(efficiency.error.isEmpty() && background.error.isEmpty());
        ASSERT_GE(efficiency.entries.size(), 12);  // enough for a graph with its limits
        ASSERT_GE(background.entries.size(), 12);
        // Compared without tolerance: the register must hold the very values of the last entry.
        // The size checks above also guard last(), which must not be called on an empty list.
        EXPECT_EQ(chamber.Efficiency, efficiency.entries.last().Stored);
        EXPECT_EQ(chamber.BackgroundCounts, background.entries.last().Stored);
        EXPECT_EQ(chamber.BackgroundTime, background.entries.last().Time);
        EXPECT_GT(chamber.Efficiency, 0.2f);
        EXPECT_LT(chamber.Efficiency, 0.27f);
    }
}

TEST(DemoFolder, PastSeriesAreEvaluatedAndTheirFilesRead) {
    ASSERT_EQ(PastSeries(), (QStringList{u"0712POZ.RAD"_s, u"0812UCI.RAD"_s, u"0912VZO.RAD"_s, u"1412VZO.RAD"_s}));
    int activities = 0;
    for (const QString& name : PastSeries()) {
        SCOPED_TRACE(name.toStdString());
        const ResultsFileContent file = DecodeResultsFile(ReadWholeFile(Demo(u"DATA/"_s + name)).bytes);
        ASSERT_FALSE(file.damaged());
        for (int t = 1; t <= 2; ++t) {
            for (const QStringList& row : file.rows[t]) {
                // The column constants count from 1 and the cells from 0, hence the - 1 here and
                // below. For a row that is too short value() gives an empty text, and the row is
                // skipped like an empty one.
                const QString code = row.value(Code - 1);
                if (code.isEmpty() || code == u"SPE") {
                    continue;
                }
                // every measured row carries its counts
                const QString counts = row.value((code == u"POZ" ? BackgroundCounts : SampleCounts) - 1);
                // Background rows keep their counts in a column of their own, the other measured
                // rows in the one for samples.
                EXPECT_TRUE(counts.contains(u'/')) << code.toStdString();
                if (code == u"VZO") {
                    // An activity is written with an exponent, so E+ or E- shows that a number was
                    // stored and not an empty cell or a plain text.
                    EXPECT_TRUE(row.value(Activity - 1).contains(u"E+") || row.value(Activity - 1).contains(u"E-"));
                    ++activities;
                }
                if (code == u"UCI") {
                    EXPECT_GT(ParseDecimal(row.value(Efficiency - 1)), 0.2f);
                }
            }
        }
    }
    // The total over the four files and both tables. Without it the checks in the loop would also
    // pass if no VZO row were found.
    EXPECT_EQ(activities, 14);

    const PlateauFileRead plateau = DecodePlateauFile(ReadWholeFile(Demo(u"PLT/plato0112.PLT"_s)).bytes);
    EXPECT_TRUE(plateau.usable && plateau.error.isEmpty()) << plateau.error.toStdString();
    for (const QString& name : {u"1412VZO.sp1"_s, u"1412VZO.sp2"_s}) {
        const SpectrumFileValues spectrum = ParseSpectrumFile(ReadWholeFile(Demo(u"DATA/"_s + name)).bytes);
        EXPECT_EQ(spectrum.count, kSpectrumFileNumbers) << name.toStdString();
        EXPECT_EQ(spectrum.time, 600);
    }
}

// Started at once, the moment the folder was made.
TEST(DemoFolder, TodaysSeriesMeasuresWithAStart) {
    // START writes its results into the series file, so the test works on a copy and leaves the
    // shared folder as the other tests expect it.
    const QTemporaryDir copy;
    CopyFolder(Demo(), copy.path());
    // The clock starts at the moment the folder was made, not 15 minutes later, so the program
    // itself has to see to it that the circulation has ended.
    Opened lab(copy.path(), kToday);
    lab.model.SetRates(2.5, 1.8);
    const QString path = QDir(copy.path()).filePath(u"DATA/DEMO.RAD"_s);
    ASSERT_TRUE(LoadResultsFile(lab.program, path));
    lab.program.ResultsFilePath = path;
    RunWindows windows;
    // Stands in for the window where the operator picks the rows, and accepts the two rows
    // offered.
    windows.chooseRows = [](int row1, int row2, int) { return std::pair{row1, row2}; };
    // Between them the two calls must fill rows 0 and 1 in both tables, which are checked below.
    START_MERENI(lab.program, windows);
    START_MERENI(lab.program, windows);
    EXPECT_TRUE(lab.op.boxes.isEmpty()) << lab.op.boxes.value(0).text.toStdString();
    // Read back from the disk, so the check covers what was saved and not just what the program
    // holds in memory.
    const ResultsFileContent saved = DecodeResultsFile(ReadWholeFile(path).bytes);
    for (int t = 1; t <= 2; ++t) {
        for (int row = 0; row < 2; ++row) {
            const QString activity = saved.rows[t].value(row).value(Activity - 1);
            // a real activity of a few tens of Bq/l, not a failed evaluation
            EXPECT_GT(ParseDecimal(activity), 5.0f) << t << '/' << row << ' ' << activity.toStdString();
            EXPECT_LT(ParseDecimal(activity), 100.0f);
            // counted only once the circulation had ended
            const auto when = [&](int column) {
                return QDateTime::fromString(saved.rows[t].value(row).value(column - 1),
                                             u"dd.MM.yyyy hh:mm"_s);
            };
            const int minutes = saved.rows[t].value(row).value(CirculationMinutes - 1).toInt();
            ASSERT_TRUE(when(StartTime).isValid() && when(CirculationStart).isValid());
            // With a circulation begun at 09:20 and lasting 15 minutes, for example, the count may
            // start at 09:35 at the earliest.
            EXPECT_GE(when(StartTime), when(CirculationStart).addSecs(60 * minutes)) << t << '/' << row;
        }
    }
}

TEST(DemoFolder, NeverFillsAFolderThatHoldsAnything) {
    const QTemporaryDir used;
    // A single file that has nothing to do with the demo is enough for a refusal.
    ASSERT_FALSE(WriteFileAtomically(used.filePath(u"kaven.cfg"_s), "mine"));
    const DemoFolderResult refused = BuildDemoFolder(used.path(), kToday);
    EXPECT_FALSE(refused.content);
    EXPECT_FALSE(refused.error.isEmpty());
    // The listing is unchanged, so the refusal came before any file or subfolder was made.
    EXPECT_EQ(QDir(used.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"kaven.cfg"_s});
}

}  // namespace
}  // namespace kaven
