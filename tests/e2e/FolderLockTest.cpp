// One program per folder, between the real program and kaven-cli; and the
// instrument-bound values kaven-cli refuses before it sends anything.

#include "ChamberRegister.h"
#include "app/InstanceLock.h"
#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

#include <limits>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Starts the built KAVEN_CLI and KAVEN_EXE as child processes on throwaway home folders and judges
// them from outside, by exit code, printed text, elapsed time and the files left behind.
// PrepareFolder fills a home, a test puts a lock or a bad value in place, and Cli runs one command
// to its end and returns it as a CliRun. The program itself runs until it is killed, so WaitFor
// polls its journal kaven.log instead. Messages are matched as Czech text, so rewording them in
// the program breaks these tests.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
    qint64 ms;
};

// Blocks until the command ends. A command that hangs is killed after 20 s and still returned,
// with an ms above the 10000 that several tests allow, so the hang shows up there as a failed
// check.
CliRun Cli(const QString& home, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KAVEN_CLI), QStringList{u"--home"_s, home} + arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        // kill() only sends the signal; this wait lets the process end before its exit code and
        // output are read.
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), clock.elapsed()};
}

// A folder the program starts in without asking anything: no port, one chamber.
void PrepareFolder(const QString& home, const Settings& settings = {}) {
    // The ASSERTs below return from this helper only: when one fails, the calling test is marked
    // as failed but goes on.
    WriteChamberRegister(home);
    ASSERT_FALSE(WriteFileAtomically(QDir(home).filePath(u"kaven.cfg"_s),
                                     EncodeSettings(settings, {})));
    // The tables are indexed by track number, 1 and 2, and both get the row count of the same
    // settings that went into kaven.cfg.
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    tables[1].Create(settings.RowCount);
    tables[2].Create(settings.RowCount);
    tables[1].SetCell(1, Code, u"POZ"_s);
    ASSERT_FALSE(WriteFileAtomically(QDir(home).filePath(u"serie.RAD"_s),
                                     EncodeResultsFile(tables)));
}

// The condition is checked before the clock, so it runs at least once, and the wait can overshoot.
// With ms = 20000, a failed check at 19990 is followed by a sleep and one more check at about
// 20040, which may still return true.
bool WaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

TEST(FolderLock, KavenCliRefusesToWriteWhileTheProgramRunsAndReadsAllTheSame) {
    QTemporaryDir home;
    PrepareFolder(home.path());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program start without a display. It is added to a copy of the system environment
    // because setProcessEnvironment replaces the whole environment of the child.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KAVEN_EXE), {u"--home"_s, home.path()});
    ASSERT_TRUE(program.waitForStarted());
    const QString journal = home.filePath(u"kaven.log"_s);
    // waitForStarted tells only that the process exists; the journal line is taken as the sign
    // that the program has the folder in use.
    ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(journal).bytes.contains("Program spuštěn"); },
                        20000));

    for (const QStringList& writing :
         {QStringList{u"send"_s, u"check"_s},
          QStringList{u"measure"_s, home.filePath(u"serie.RAD"_s), u"--rows"_s, u"1,0"_s},
          QStringList{u"evaluate"_s, home.filePath(u"serie.RAD"_s)}}) {
        const CliRun refused = Cli(home.path(), writing);
        EXPECT_EQ(refused.exitCode, 3) << writing.join(u' ').toStdString();
        EXPECT_TRUE(refused.err.startsWith(u"Chyba: Složku "_s)) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(u"právě používá jiný program"_s));
        // Shows that a refused command gives up by itself rather than waiting for the lock to come
        // free.
        EXPECT_LT(refused.ms, 10000);
    }
    // The program is still running here, so exit code 0 shows that a reading command is not
    // stopped by the lock.
    const CliRun reading = Cli(home.path(), {u"settings"_s});
    EXPECT_EQ(reading.exitCode, 0) << reading.err.toStdString();
    EXPECT_TRUE(reading.out.contains(u"PortNumber=0\n"_s));

    // A program killed leaves its lock behind: kaven-cli takes it over.
    program.kill();
    // Until it is waited for, a killed child keeps its process number, and the lock would not yet
    // belong to a dead process.
    program.waitForFinished();
    // The premise of the next run: without a lock left behind, its success would say nothing about
    // a takeover.
    ASSERT_TRUE(QFile::exists(home.filePath(u"kaven.lock"_s)));
    const CliRun after = Cli(home.path(), {u"send"_s, u"check"_s});
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_TRUE(ReadWholeFile(journal).bytes.contains("kaven-cli send check"));
}

// What other tools, crashes and power cuts leave in place of the lock.
struct LockLeftover {
    const char* what;
    // Receives the full path of the lock and is called twice for each entry, once in each fresh
    // home.
    std::function<void(const QString& lock)> make;
    bool startsAnyway;    // taken over; else refused, saying what to do
    const char* journal;  // what the journal says of the takeover
};

QList<LockLeftover> LockLeftovers() {
    const auto write = [](const QByteArray& bytes) {
        // The bytes are captured by value because the returned function runs long after this call
        // has ended.
        return [bytes](const QString& lock) { ASSERT_FALSE(WriteFileAtomically(lock, bytes)); };
    };
    // A process number that is surely not running: a child that has ended.
    QProcess ended;
    ended.start(u"true"_s);
    ended.waitForFinished();
    const QByteArray deadPid = QByteArray::number(ended.processId() > 0 ? ended.processId() : 999999);
    // Opening a pipe for reading normally blocks until a writer comes, so a plain read of that
    // lock would hang. The garbage needs its length given, as it begins with a zero byte: 3 bytes,
    // 7 letters and a newline make 11. Process 1 exists on every running Linux system, so in the
    // last entry only the computer's name can show that the lock is a leftover. The folder with a
    // file is the one entry that is refused, and its journal text is not looked at.
    return {
        {"pipe", [](const QString& lock) { ASSERT_EQ(::mkfifo(QFile::encodeName(lock), 0644), 0); },
         true, "roura"},
        {"empty folder", [](const QString& lock) { ASSERT_TRUE(QDir().mkdir(lock)); }, true,
         "prázdná složka"},
        {"folder with a file",
         [](const QString& lock) {
             ASSERT_TRUE(QDir().mkdir(lock));
             // The file inside sets this apart from the entry above: rmdir removes only an empty
             // folder.
             ASSERT_FALSE(WriteFileAtomically(QDir(lock).filePath(u"x"_s), "x"));
         },
         false, ""},
        {"empty file", write(""), true, "prázdný zámek"},
        {"garbage", write(QByteArray("\x00\xFF\x80garbage\n", 11)), true, "nečitelný zámek"},
        {"dangling link",
         [](const QString& lock) { ASSERT_TRUE(QFile::link(lock + u".nikde"_s, lock)); }, true,
         "odkaz"},
        {"dead process", write(deadPid + "\nkaven\n" + QSysInfo::machineHostName().toUtf8() + "\n"),
         true, "který již neběží"},
        {"another computer's process", write("1\nkaven\njiny-pocitac\n"), true,
         "na počítači jiny-pocitac"},
    };
}

// Each leftover is tried in two separate homes, since the first run may already have replaced or
// removed it.
TEST(FolderLock, WhatIsLeftInPlaceOfTheLockNeverHangsNorBlocksForGood) {
    for (const LockLeftover& leftover : LockLeftovers()) {
        SCOPED_TRACE(leftover.what);
        // kaven-cli
        {
            QTemporaryDir home;
            PrepareFolder(home.path());
            leftover.make(home.filePath(u"kaven.lock"_s));
            const CliRun run = Cli(home.path(), {u"send"_s, u"check"_s});
            EXPECT_LT(run.ms, 10000);
            const QString journal = QString::fromUtf8(ReadWholeFile(home.filePath(u"kaven.log"_s)).bytes);
            if (leftover.startsAnyway) {
                EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
                EXPECT_TRUE(journal.contains(u"Převzat zámek složky: "_s)) << journal.toStdString();
                EXPECT_TRUE(journal.contains(QString::fromUtf8(leftover.journal)))
                    << journal.toStdString();
                // A command that took the lock over must also give it up at its end.
                EXPECT_FALSE(QFileInfo::exists(home.filePath(u"kaven.lock"_s)));
            } else {
                EXPECT_EQ(run.exitCode, 3);
                EXPECT_TRUE(run.err.contains(u"Přesuňte ji jinam nebo ji přejmenujte"_s))
                    << run.err.toStdString();
            }
        }
        // the program
        QTemporaryDir home;
        PrepareFolder(home.path());
        leftover.make(home.filePath(u"kaven.lock"_s));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KAVEN_EXE), {u"--home"_s, home.path()});
        ASSERT_TRUE(program.waitForStarted());
        const QString journal = home.filePath(u"kaven.log"_s);
        QByteArray err;
        const bool answered = WaitFor(
            [&] {
                // No event loop runs here, so this call is what lets QProcess take in output. The
                // text is gathered over the rounds because a message may arrive in pieces.
                program.waitForReadyRead(50);
                err += program.readAllStandardError();
                return ReadWholeFile(journal).bytes.contains("Program spuštěn") ||
                       err.contains("Varování: ");
            },
            20000);
        // Killed before any check, so that no outcome leaves a program running on a folder about
        // to be deleted.
        program.kill();
        program.waitForFinished();
        EXPECT_TRUE(answered) << "neither started nor refused within 20 s";
        // Without an answer the text checks would only repeat the failure; the next leftover still
        // gets its turn.
        if (!answered) {
            continue;
        }
        const QString log = QString::fromUtf8(ReadWholeFile(journal).bytes);
        if (leftover.startsAnyway) {
            EXPECT_TRUE(log.contains(u"Převzat zámek složky: "_s)) << log.toStdString();
            EXPECT_TRUE(log.contains(QString::fromUtf8(leftover.journal))) << log.toStdString();
        } else {
            EXPECT_TRUE(QString::fromLocal8Bit(err).contains(u"Přesuňte ji jinam nebo ji přejmenujte"_s))
                << err.toStdString();
        }
    }
}

TEST(FolderLock, TwoWritingCommandsNeverRunAtOnce) {
    QTemporaryDir home;
    PrepareFolder(home.path());
    InstanceLock other(home.path());  // as a running kaven-cli measure holds it
    // The lock is held by the test process itself, which is alive on this computer, so it must not
    // be taken over as a leftover.
    ASSERT_TRUE(other.TryAcquire());
    const CliRun refused = Cli(home.path(), {u"send"_s, u"check"_s});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(u"právě používá jiný program"_s)) << refused.err.toStdString();
    other.Release();
    // The same command in the same folder now succeeds, so the held lock alone was the reason for
    // the refusal.
    EXPECT_EQ(Cli(home.path(), {u"send"_s, u"check"_s}).exitCode, 0);
}

TEST(FolderLock, AReadOnlyFolderIsToldAsSuch) {
    QTemporaryDir home;
    // Root writes into a folder without write permission all the same: it
    // gets a read-only file system instead.
    const bool root = ::geteuid() == 0;
    const QByteArray path = QFile::encodeName(home.path());
    if (root) {
        // Mounted before PrepareFolder, because a mount hides whatever the folder already held.
        ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m"), 0);
    }
    PrepareFolder(home.path());
    if (root) {
        // Only now made read-only, with the files already in place; a remount keeps the contents
        // of the tmpfs.
        ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
    } else {
        ASSERT_TRUE(QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const CliRun refused = Cli(home.path(), {u"send"_s, u"check"_s});
    const CliRun reading = Cli(home.path(), {u"chambers"_s});
    // Undone before the checks, which need only the captured results, so that QTemporaryDir can
    // delete the folder whatever they say. MNT_DETACH unmounts even if something still uses the
    // folder.
    if (root) {
        ::umount2(path.constData(), MNT_DETACH);
    } else {
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
    }
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(u"jen pro čtení"_s)) << refused.err.toStdString();
    EXPECT_EQ(reading.exitCode, 0) << reading.err.toStdString();
    EXPECT_TRUE(reading.out.startsWith(u"K1"_s)) << reading.out.toStdString();
}

// Values bound for the instrument that its frame cannot carry stop the work
// before anything is sent.
TEST(InstrumentValues, KavenCliRefusesWhatTheInstrumentCannotBeSent) {
    QTemporaryDir home;
    Settings settings;
    // This bad value reaches kaven-cli through kaven.cfg, while those in the loop below come from
    // the command line.
    settings.Hv[1] = std::numeric_limits<float>::quiet_NaN();
    PrepareFolder(home.path(), settings);
    const QByteArray before = ReadWholeFile(home.filePath(u"serie.RAD"_s)).bytes;
    const CliRun measure =
        Cli(home.path(), {u"measure"_s, home.filePath(u"serie.RAD"_s), u"--rows"_s, u"1,0"_s});
    EXPECT_EQ(measure.exitCode, 3);
    EXPECT_TRUE(measure.err.contains(u"Vysoké napětí trasy č.1 má hodnotu NaN"_s))
        << measure.err.toStdString();
    // A refused measurement must leave the results file as it was, byte for byte.
    EXPECT_EQ(ReadWholeFile(home.filePath(u"serie.RAD"_s)).bytes, before);
    EXPECT_LT(measure.ms, 10000);

    // One value is negative, and 1e999 lies beyond even a double, whose largest value is about
    // 1.8e308.
    for (const QString& volts : {u"70000"_s, u"-5"_s, u"1e999"_s}) {
        const CliRun send = Cli(home.path(), {u"send"_s, u"hv2"_s, volts});
        EXPECT_EQ(send.exitCode, 3) << volts.toStdString();
        // The message must name track 2, the one given in the command, although the stored
        // settings hold NaN for track 1.
        EXPECT_TRUE(send.err.contains(u"Vysoké napětí trasy č.2"_s)) << send.err.toStdString();
    }
    EXPECT_TRUE(ReadWholeFile(home.filePath(u"kaven.log"_s)).bytes.contains("Odmítnuto: "));
}

}  // namespace
}  // namespace kaven
