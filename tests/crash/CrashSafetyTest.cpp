// The program killed (SIGKILL) at random moments while it saves each kind of
// file, and in the middle of a measuring series that saves its results file
// after every repeat: every file afterwards is one whole version that was
// being saved, the one before it or the new one, and the series file holds
// every repeat measured before the one in progress.

#include "CrashVersions.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberNames.h"
#include "chambers/HistoryFile.h"
#include "runs/ResultsFile.h"
#include "spectra/SpectrumFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace kaven::crash {
namespace {

constexpr int kKillsPerKind = 8;

struct Killed {
    QStringList lines;  // what the child said before it died
    bool killed = false;
};

class CrashSafety : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        for (const QString& folder : {u"UCI"_s, u"POZ"_s, u"DATA"_s}) {
            ASSERT_TRUE(QDir(home.path()).mkpath(folder));
        }
        std::random_device device;
        seed = device();
        random.seed(seed);
    }
    QString Home(const QString& name) const { return QDir(home.path()).filePath(name); }
    QByteArray Bytes(const QString& name) const { return ReadWholeFile(Home(name)).bytes; }

    // Starts the child, lets it work for a random moment of up to `maxMs`
    // after it has begun, and kills it.
    Killed RunAndKill(const QString& kind, int maxMs) {
        QProcess child;
        child.start(QStringLiteral(KAVEN_CRASH_CHILD), {kind, home.path()});
        Killed result;
        if (!child.waitForStarted(5000) || !child.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the child did not start";
            return result;
        }
        std::uniform_int_distribution<int> delayUs(0, maxMs * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        result.killed = child.state() == QProcess::Running &&
                        ::kill(static_cast<pid_t>(child.processId()), SIGKILL) == 0;
        child.waitForFinished(10000);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        result.lines = out.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(result.lines.value(0), u"start"_s) << child.readAllStandardError().toStdString();
        return result;
    }

    // The number of the last save the child reported complete.
    static int LastSaved(const Killed& run) {
        int last = 0;
        for (const QString& line : run.lines) {
            if (line.startsWith(u"saved "_s)) {
                last = line.mid(6).toInt();
            }
        }
        return last;
    }

    // Kills the child repeatedly while it saves `file`; afterwards the file
    // must hold the bytes of the last save reported, or of the one after it,
    // `version(n, before)` giving the bytes of save n over the bytes before.
    void CheckSaves(const QString& kind, const QString& file,
                    const std::function<QByteArray(int, const QByteArray&)>& version) {
        int savesSeen = 0;
        for (int i = 0; i < kKillsPerKind; ++i) {
            // Each child starts again from version 1, over what the one before left.
            const bool existed = QFile::exists(Home(file));
            const QByteArray before = existed ? Bytes(file) : QByteArray();
            // A save of the settings takes some 15 ms in the sanitizer build:
            // the moments span several saves, so that most kills land after one.
            const Killed run = RunAndKill(kind, 60);
            ASSERT_TRUE(run.killed);
            const int last = LastSaved(run);
            savesSeen += last;
            QList<QByteArray> versions;
            QByteArray current = before;
            for (int n = 1; n <= last + 1; ++n) {
                current = version(n, current);
                versions.append(current);
            }
            ASSERT_TRUE(QFile::exists(Home(file)) || (last == 0 && !existed))
                << "no file after " << last << " saves";
            if (!QFile::exists(Home(file))) {
                continue;
            }
            const QByteArray now = Bytes(file);
            const bool whole = now == versions[last] || (last > 0 && now == versions[last - 1]) ||
                               (last == 0 && existed && now == before);
            EXPECT_TRUE(whole) << "after save " << last << " the file is no version (" << now.size()
                               << " bytes)";
        }
        EXPECT_GT(savesSeen, 0) << "no kill came after a save";
    }

    QTemporaryDir home;
    std::mt19937 random;
    unsigned seed = 0;
};

TEST_F(CrashSafety, SavedFilesAreAlwaysOneWholeVersion) {
    const struct {
        const char16_t* kind;
        const char16_t* file;
        std::function<QByteArray(int, const QByteArray&)> version;
    } kinds[] = {
        {u"settings", u"kaven.cfg",
         [](int n, const QByteArray& before) {
             return EncodeSettings(SettingsVersion(n), before);
         }},
        {u"placement", u"MDI_KAVEN.INI",
         [](int n, const QByteArray&) { return PlacementVersion(n); }},
        {u"results", u"serie.RAD",
         [](int n, const QByteArray&) { return EncodeResultsFile(TablesVersion(n)); }},
        {u"chambers", u"komory.cfg",
         [](int n, const QByteArray& before) {
             return EncodeChamberList(ChambersVersion(n), before);
         }},
        {u"spectrum", u"DATA/spektrum.sp1",
         [](int n, const QByteArray&) { return SpectrumFileBytes(SpectrumVersion(n)); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(QString::fromUtf16(kind.kind).toStdString() + ", seed " +
                     std::to_string(seed));
        CheckSaves(QString::fromUtf16(kind.kind), QString::fromUtf16(kind.file), kind.version);
    }
}

TEST_F(CrashSafety, AHistoryAppendCutShortLeavesTheEntriesBefore) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const struct {
        QString path;
        HistoryContent (*decode)(const QByteArray&);
    } histories[] = {
        {*EfficiencyHistoryPath(QDir(home.path()), kHistoryChamber), DecodeEfficiencyHistory},
        {*BackgroundHistoryPath(QDir(home.path()), kHistoryChamber), DecodeBackgroundHistory},
    };
    qsizetype held[2] = {0, 0};  // entries of each history before the child
    for (int i = 0; i < kKillsPerKind; ++i) {
        const Killed run = RunAndKill(u"history"_s, 25);
        ASSERT_TRUE(run.killed);
        const int last = LastSaved(run);
        for (int h = 0; h < 2; ++h) {
            SCOPED_TRACE(histories[h].path.toStdString());
            const HistoryContent content =
                histories[h].decode(ReadWholeFile(histories[h].path).bytes);
            EXPECT_FALSE(content.truncated());
            // Each child's appends: entries 1..last whole, perhaps one more.
            EXPECT_GE(content.entries.size(), held[h] + last);
            EXPECT_LE(content.entries.size(), held[h] + last + 1);
            held[h] = content.entries.size();
        }
    }
    for (const auto& history : histories) {
        SCOPED_TRACE(history.path.toStdString());
        // Every child appended entries 1, 2, 3 ..., each carrying its number.
        int previous = 0;
        for (const HistoryEntry& entry :
             history.decode(ReadWholeFile(history.path).bytes).entries) {
            const int n = static_cast<int>(entry.Stored - HistoryValue(0));
            EXPECT_TRUE(n == previous + 1 || n == 1) << n << " after " << previous;
            EXPECT_EQ(entry.Stored, HistoryValue(n));
            EXPECT_EQ(entry.Date, HistoryDate(n));
            if (history.decode == DecodeBackgroundHistory) {
                EXPECT_EQ(entry.Time, HistoryTime(n));
            }
            previous = n;
        }
    }
    EXPECT_GT(held[1], 0) << "no kill came after an append";
}

// The repeats of a series row, as its sample counts "N/T" tell them.
int RepeatsIn(const QString& counts) {
    if (!counts.contains(u'/')) {
        return 0;
    }
    return static_cast<int>(LeadingNumber(counts.mid(counts.indexOf(u'/') + 1))) / kRepeatSeconds;
}

TEST_F(CrashSafety, AKilledSeriesKeepsEveryCompletedRepeat) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const QString series = u"DATA/serie.RAD"_s;
    int measuredSeen = 0;
    for (int i = 0; i < kKillsPerKind; ++i) {
        ASSERT_FALSE(WriteFileAtomically(
            Home(u"komory.cfg"_s),
            EncodeChamberList({{u"K1        "_s, 100, 0.25f, u"01.12.2026 08:00"_s, 3600}}, {})));
        ASSERT_FALSE(WriteFileAtomically(Home(series), EncodeResultsFile(SeriesTables())));
        const Killed run = RunAndKill(u"run"_s, 60);
        // The row and repeat whose counts reached the table last.
        int row = 0;
        int repeat = 0;
        for (const QString& line : run.lines) {
            const QStringList words = line.split(u' ');
            if (words.size() == 3 && words[0] == u"measured") {
                row = words[1].toInt();
                repeat = words[2].toInt();
            }
        }
        const bool done = run.lines.contains(u"done"_s);
        measuredSeen += row > 0 ? 1 : 0;

        const QByteArray bytes = Bytes(series);
        const ResultsFileContent content = DecodeResultsFile(bytes);
        ASSERT_FALSE(content.damaged());
        ASSERT_EQ(content.rowCount, kSeriesRows);
        EXPECT_EQ(SplitLines(bytes).size(), 2 * kSeriesRows + 4);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        for (int r = 1; r <= kSeriesRows; ++r) {
            SCOPED_TRACE("row " + std::to_string(r) + " of the last measured " +
                         std::to_string(row) + "/" + std::to_string(repeat));
            const int saved = RepeatsIn(content.rows[1][r - 1][SampleCounts - 1]);
            if (done || r < row) {
                EXPECT_EQ(saved, kRepeats);
            } else if (r == row) {
                // The repeat in progress may be lost, no other.
                EXPECT_GE(saved, std::max(repeat - 1, 0));
                EXPECT_LE(saved, repeat);
            } else {
                EXPECT_EQ(saved, 0);
            }
        }
    }
    EXPECT_GT(measuredSeen, 0) << "no kill came after a measured repeat";
}

}  // namespace
}  // namespace kaven::crash
