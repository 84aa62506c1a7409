// Every kind of file saved onto a real file system that has run full (a small
// tmpfs mounted for the test): each save fails, says so in the operator's
// words, and leaves the file it would have replaced byte for byte.

#include "CrashVersions.h"
#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/SaveFile.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberNames.h"
#include "chambers/HistoryFile.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"
#include "runs/RunRoom.h"
#include "service/ServicePassword.h"
#include "spectra/SpectrumFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kaven::crash {
namespace {

const QString kNoSpace = u"Na disku není místo"_s;

// A tmpfs of 1 MiB over a temporary folder, for as long as the object lives.
class SmallDisk {
public:
    SmallDisk() {
        if (::geteuid() != 0) {
            why_ = u"mounting a tmpfs needs root"_s;
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                    "size=1m") != 0) {
            why_ = u"mount failed: "_s + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const QString& WhyNot() const { return why_; }
    QString Path() const { return folder_.path(); }

    // Writes a filler file until the file system refuses another byte.
    bool Fill() const {
        const QByteArray name = QFile::encodeName(QDir(Path()).filePath(u"filler"_s));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) {
            return false;
        }
        // Whole pages first, then single bytes into what is left of the last.
        const QByteArray block(4096, 'f');
        int error = 0;
        for (std::size_t size : {std::size_t{4096}, std::size_t{1}}) {
            while (::write(fd, block.constData(), size) > 0) {
            }
            error = errno;
        }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString why_;
};

// One kind of file: how to save version n of it into the program, and where
// it lies.
struct Kind {
    QString name;
    QString file;
    // Saves version n; returns what the operator was told of a failure
    // (empty when the save reported success).
    std::function<QString(TestProgram&, int)> save;
    // Versions saved while there is room. A history is written in place: one
    // entry ends inside its file's last page, so that the next one needs a
    // page the full disk does not have.
    int roomyVersions = 2;
};

QString LastBox(TestProgram& p, qsizetype boxesBefore) {
    return p.op.boxes.size() > boxesBefore ? p.op.boxes.back().text : QString();
}

QList<Kind> Kinds() {
    return {
        {u"settings"_s, u"kaven.cfg"_s,
         [](TestProgram& p, int n) {
             const qsizetype before = p.op.boxes.size();
             p->settings = SettingsVersion(n);
             SaveSettings(*p);
             return LastBox(p, before);
         }},
        {u"chamber register"_s, u"komory.cfg"_s,
         [](TestProgram& p, int n) {
             p->Chambers = ChambersVersion(n);
             return SaveChamberList(*p).value_or(QString());
         }},
        {u"results file"_s, u"DATA/serie.RAD"_s,
         [](TestProgram& p, int n) {
             const qsizetype before = p.op.boxes.size();
             p->Tables = TablesVersion(n);
             SaveResultsFile(*p, p->HomeFile(u"DATA/serie.RAD"_s));
             return LastBox(p, before);
         }},
        {u"spectrum file"_s, u"DATA/spektrum.sp1"_s,
         [](TestProgram& p, int n) {
             const qsizetype before = p.op.boxes.size();
             p->Spectrum = SpectrumVersion(n);
             SpectrumFileIo(*p, 0, p->HomeFile(u"DATA/spektrum.sp1"_s));
             return LastBox(p, before);
         }},
        {u"plateau file"_s, u"PLT/scan.plt"_s,
         [](TestProgram& p, int n) {
             const qsizetype before = p.op.boxes.size();
             PlateauState state;
             PlateauSheet sheet;
             sheet.SetCell(1, 1, QString::number(300 + n));
             sheet.SetCell(1, 2, QString::number(n));
             PlateauFileIo(*p, state, sheet, p->HomeFile(u"PLT/scan.plt"_s), kPlateauSave);
             return LastBox(p, before);
         }},
        {u"placement"_s, QString::fromLatin1(kPlacementFileName),
         [](TestProgram& p, int n) {
             const auto failure = SaveProgramFile(
                 *p, p->HomeFile(QString::fromLatin1(kPlacementFileName)), PlacementVersion(n));
             return failure ? failure->reason : QString();
         }},
        {u"service password"_s, QString::fromLatin1(kServicePasswordFileName),
         [](TestProgram& p, int n) {
             return SaveServicePassword(p->Home.path(), u"ab"_s + QString::number(100 + n % 900))
                 .value_or(QString());
         }},
        {u"efficiency history"_s, u"UCI/"_s + kHistoryChamber + u".UCI"_s,
         [](TestProgram& p, int n) {
             const auto error =
                 AppendEfficiencyHistory(p->Home, kHistoryChamber, HistoryDate(n), HistoryValue(n));
             return error ? error->description : QString();
         },
         1},
    };
}

// Saves every kind once on a roomy disk, fills the disk, saves every kind
// again: each save must fail with the message and leave the file as it was.
// A program whose folder is a small file system of its own; skipped, with the
// reason, where none can be mounted.
class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no small file system to fill: " << disk.WhyNot().toStdString();
        }
        p->Home = QDir(disk.Path());
        // The detectors at a working point: a START at 0 V would ask first.
        p->settings.Hv[1] = 650;
        p->settings.Hv[2] = 650;
    }

    SmallDisk disk;
    TestProgram p;
};

TEST_F(FullDisk, EverySaveKeepsTheOldFileAndSaysSo) {
    for (const QString& folder : {u"UCI"_s, u"POZ"_s, u"PLT"_s, u"DATA"_s}) {
        ASSERT_TRUE(QDir(disk.Path()).mkpath(folder));
    }
    const QList<Kind> kinds = Kinds();
    QMap<QString, QByteArray> before;
    for (const Kind& kind : kinds) {
        for (int n = 1; n <= kind.roomyVersions; ++n) {
            ASSERT_EQ(kind.save(p, n), QString()) << kind.name.toStdString();
        }
        const FileContent saved = ReadWholeFile(p->HomeFile(kind.file));
        ASSERT_TRUE(saved.ok) << kind.name.toStdString();
        before[kind.name] = saved.bytes;
    }
    ASSERT_TRUE(disk.Fill());

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name.toStdString());
        p.journal.lines.clear();
        const QString told = kind.save(p, 7);
        EXPECT_TRUE(told.contains(kNoSpace)) << told.toStdString();
        const FileContent after = ReadWholeFile(p->HomeFile(kind.file));
        ASSERT_TRUE(after.ok);
        EXPECT_EQ(after.bytes.size(), before[kind.name].size());
        EXPECT_EQ(after.bytes, before[kind.name]);
        EXPECT_FALSE(told.contains(u"Unknown error"_s));
    }
    // Nothing is left behind but the files and the filler.
    EXPECT_FALSE(QDir(disk.Path()).entryList(QDir::Files).join(u' ').contains(u".tmp"_s));
}

TEST_F(FullDisk, AHistoryStaysReadableAndTheJournalNotesTheFailures) {
    ASSERT_TRUE(QDir(disk.Path()).mkpath(u"POZ"_s));
    ASSERT_FALSE(AppendBackgroundHistory(p->Home, kHistoryChamber, HistoryDate(1),
                                         HistoryValue(1), HistoryTime(1)));
    ASSERT_TRUE(disk.Fill());
    // The file's last page takes the date of the second entry, not its counts:
    // the count, written last, stays 1.
    const auto error = AppendBackgroundHistory(p->Home, kHistoryChamber, HistoryDate(2),
                                               HistoryValue(2), HistoryTime(2));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description.contains(kNoSpace));
    const HistoryRead read = ReadBackgroundHistory(*BackgroundHistoryPath(p->Home, kHistoryChamber));
    EXPECT_EQ(read.error, QString());
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries[0].Date.trimmed(), HistoryDate(1).trimmed());

    p->settings = SettingsVersion(3);
    SaveSettings(*p);
    ASSERT_FALSE(p.journal.lines.isEmpty());
    EXPECT_TRUE(p.journal.lines.back().startsWith(u"Soubor "_s + p->HomeFile(u"kaven.cfg"_s) +
                                                  u" NEULOŽEN: "_s + kNoSpace))
        << p.journal.lines.back().toStdString();
}

TEST_F(FullDisk, AStartAsksFirstWhenTheFolderLacksRoomForTheRun) {
    ASSERT_TRUE(QDir(disk.Path()).mkpath(u"DATA"_s));
    p->Tables = TablesVersion(3);
    p->ResultsFilePath = p->HomeFile(u"DATA/serie.RAD"_s);
    ASSERT_TRUE(SaveResultsFile(*p, p->ResultsFilePath));
    const QByteArray before = ReadWholeFile(p->ResultsFilePath).bytes;
    ASSERT_TRUE(disk.Fill());

    QList<bool> locks;
    RunWindows windows;
    windows.chooseRows = [](int row1, int, int) { return std::pair{row1, 0}; };
    windows.lockInterface = [&locks](bool on) { locks.append(on); };
    p.op.AnswerNext(false);
    START_MERENI(*p, windows);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].question);
    EXPECT_FALSE(p.op.boxes[0].defaultYes);
    EXPECT_EQ(p.op.boxes[0].title, u"Upozornění"_s);
    EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Na disku programové složky zbývá jen 0 kB"_s))
        << p.op.boxes[0].text.toStdString();
    EXPECT_TRUE(locks.isEmpty());  // no run
    EXPECT_EQ(p->RunPosition[1], 0);  // the next START proposes row 1 again
    EXPECT_EQ(ReadWholeFile(p->ResultsFilePath).bytes, before);
}

// A disk that runs full during a series: the saves after the repeats fail
// without a box, so the series measures on unattended; the save at its end
// fails too and shows the box once. The counts stay in the tables.
TEST_F(FullDisk, ASeriesMeasuresOnWhenTheSavesAfterItsRepeatsFail) {
    ASSERT_TRUE(QDir(disk.Path()).mkpath(u"DATA"_s));
    ResultsFileBuilder file(2);
    file.Row(1, 1, {{Code, u"POZ"_s}, {Chamber, u"K1        "_s}, {TimeRepeats, u"10/3"_s}});
    p->Tables = file.Tables();
    p->ResultsFilePath = p->HomeFile(u"DATA/serie.RAD"_s);
    ASSERT_TRUE(SaveResultsFile(*p, p->ResultsFilePath));
    const QByteArray before = ReadWholeFile(p->ResultsFilePath).bytes;
    ASSERT_TRUE(disk.Fill());

    RunWindows windows;
    windows.chooseRows = [](int, int, int) { return std::pair{1, 0}; };
    p.op.AnswerNext(true);  // measure in spite of the little room
    p.journal.lines.clear();
    START_MERENI(*p, windows);

    QStringList errors;
    for (const auto& box : p.op.boxes) {
        if (!box.question) {
            errors.append(box.title + u": "_s + box.text);
        }
    }
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(u"Chyba: Došlo k chybě při čtení/zápisu souboru "_s));
    EXPECT_TRUE(errors[0].contains(kNoSpace)) << errors[0].toStdString();
    EXPECT_EQ(p.op.statusTexts.filter(u"měří se dál"_s).size(), 3) << p.op.statusTexts.join(u'\n').toStdString();
    // every save failed and the journal says so: three repeats and the end
    EXPECT_EQ(p.journal.lines.filter(u" NEULOŽEN: "_s + kNoSpace).size(), 4)
        << p.journal.lines.join(u'\n').toStdString();
    EXPECT_TRUE(p->Tables[1].Cell(1, BackgroundCounts).endsWith(u"/30"_s))
        << p->Tables[1].Cell(1, BackgroundCounts).toStdString();
    EXPECT_FALSE(p->Tables[1].Cell(1, N3).isEmpty());
    EXPECT_EQ(ReadWholeFile(p->ResultsFilePath).bytes, before);
}

TEST(RunRoom, TheEstimateCoversTheResultsFileTwiceAndEachSpectrumRow) {
    TestProgram p;
    p->Tables = TablesVersion(3);
    p->RunPosition = {1, 0};
    const qint64 sample = BytesForRun(*p);
    EXPECT_GT(sample, 2 * EncodeResultsFile(p->Tables).size());
    p->Tables[1].SetCell(1, Code, u"SPE"_s);
    EXPECT_GT(BytesForRun(*p), sample);
    EXPECT_FALSE(RoomQuestion(100'000, 100'000));
    EXPECT_EQ(*RoomQuestion(100'000, 2048),
              u"Na disku programové složky zbývá jen 2 kB, série ale může potřebovat až 98 kB "
              u"(soubor výsledků a spektra). Výsledky, které se nevejdou, se neuloží.\r"
              u"Chcete přesto měřit ?"_s);
}

}  // namespace
}  // namespace kaven::crash
