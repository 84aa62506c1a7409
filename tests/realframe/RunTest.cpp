// Runs in the real program: the row count of the tables from the first start,
// the row at fault kept current after a failed entry check, and quitting
// while the instrument counts (the stop frame seen on the line).

#include "RealFrame.h"

#include "../evaluation/QStringPrinter.h"
#include "ResultsFileBuilder.h"
#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// How long a dialog may take to come or go on a machine under load.
constexpr auto kLoaded = 10s;

QByteArray SettingsWith(int port, int rows) {
    Settings settings;
    settings.PortNumber = static_cast<std::int16_t>(port);
    settings.RowCount = static_cast<std::int16_t>(rows);
    settings.Hv[1] = 650;  // a working point: a START at 0 V would ask first
    settings.Hv[2] = 650;
    return EncodeSettings(settings, {});
}

// Loads a results file through "Načíst soubor" (F3).
bool LoadTables(Kaven& kaven, const QString& path) {
    kaven.Activate(kaven.MainWindow());
    Keys({u"F3"_s});
    const XWindow dialog = kaven.WaitWindow(u"^Načtení dat programu a výsledků měření$"_s, kLoaded);
    if (!dialog.valid() || !kaven.WaitActive(dialog, kLoaded)) {
        return false;
    }
    Keys({u"ctrl+a"_s});
    Type(path);
    Keys({u"Return"_s});
    return kaven.WaitNoWindow(u"^Načtení dat"_s, kLoaded) &&
           WaitUntil([&] { return WindowName(kaven.MainWindow()).contains(u'['); }, kLoaded);
}

// START (F5) on a first start: the results file named `name`, then the row
// chooser answered with the keys given (the track 1 list has the focus).
bool Start(Kaven& kaven, const QString& name, const QStringList& chooserKeys) {
    kaven.Activate(kaven.MainWindow());
    Keys({u"F5"_s});
    const XWindow prompt = kaven.WaitWindow(u"^Jméno souboru$"_s, kLoaded);
    if (!prompt.valid() || !kaven.WaitActive(prompt, kLoaded)) {
        return false;
    }
    Keys({u"ctrl+a"_s});
    Type(name);
    Keys({u"Return"_s});
    const XWindow chooser = kaven.WaitWindow(u"^Vykonávané řádky$"_s, kLoaded);
    if (!chooser.valid() || !kaven.WaitActive(chooser, kLoaded)) {
        return false;
    }
    Keys(chooserKeys);
    Keys({u"Return"_s});
    return kaven.WaitNoWindow(u"^Vykonávané řádky$"_s, kLoaded);
}

ResultsFileContent Saved(const Kaven& kaven, const QString& name) {
    return DecodeResultsFile(kaven.ReadFile(u"DATA/"_s + name));
}

TEST(Runs, TheTablesHaveTheSettingsRowCountFromTheFirstStart) {
    Kaven kaven;
    kaven.WriteFile(u"kaven.cfg"_s, SettingsWith(0, 5));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.SaveTables(u"prazdne.rad"_s)) << kaven.Describe().toStdString();
    const QByteArray file = kaven.ReadFile(u"DATA/prazdne.rad"_s);
    EXPECT_TRUE(file.startsWith("NEW\r\n 5 \r\n")) << file.left(16).toStdString();
    EXPECT_EQ(file.count("\r\n"), 2 * 5 + 4);
}

TEST(Runs, AFailedEntryCheckLeavesTheRowAtFaultCurrent) {
    Kaven kaven;
    kaven.WriteFile(u"kaven.cfg"_s, SettingsWith(0, 5));
    QDir(kaven.Home()).mkpath(u"DATA"_s);
    ResultsFileBuilder series(5);
    series.Row(1, 1, {{Code, u"POZ"_s}, {Chamber, u"K1        "_s}, {TimeRepeats, u"600/1"_s}})
        // a sample lacking most of its inputs
        .Row(1, 3, {{Code, u"VZO"_s}, {Chamber, u"K1        "_s}, {TimeRepeats, u"600/1"_s}});
    kaven.WriteFile(u"DATA/serie.rad"_s, series.Bytes());
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(LoadTables(kaven, kaven.File(u"DATA/serie.rad"_s))) << kaven.Describe().toStdString();
    // row 3 of track 1 (two down from the proposed 1), nothing on track 2
    ASSERT_TRUE(Start(kaven, u"beh"_s, {u"Down"_s, u"Down"_s, u"Tab"_s, u"Up"_s}))
        << kaven.Describe().toStdString();
    const XWindow box = kaven.WaitWindow(u"^Chyba zadání parametrů měření na trase č.1$"_s, kLoaded);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(box, kLoaded));
    KeepScreenshot(Screenshot(), u"runs-entry-check-box"_s);
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Chyba zadání"_s));
    // Delete acts on the current cell: the kind of the row at fault goes
    ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));
    ASSERT_TRUE(WaitScreenStill());
    KeepScreenshot(Screenshot(), u"runs-entry-check-after"_s);
    Keys({u"Delete"_s});
    ASSERT_TRUE(kaven.SaveTables(u"po.rad"_s)) << kaven.Describe().toStdString();
    const ResultsFileContent after = Saved(kaven, u"po.rad"_s);
    EXPECT_EQ(after.rows[1].value(0).value(Code - 1), u"POZ"_s);
    EXPECT_EQ(after.rows[1].value(2).value(Code - 1), QString());
    EXPECT_FALSE(QFileInfo::exists(kaven.File(u"DATA/beh.RAD"_s)));  // nothing measured, nothing saved
}

// A line between the program and the simulated instrument: a pseudo-terminal
// for the program on one side, the instrument's on the other, and every byte
// the program sends kept.
class Tap {
public:
    explicit Tap(const QString& instrument) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        MakeRaw(master_);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        device_ = QString::fromLocal8Bit(ptsname(master_));
        // held open, so that the program may close and reopen its side
        keeper_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
        MakeRaw(keeper_);
        far_ = open(instrument.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        MakeRaw(far_);
        if (keeper_ >= 0 && far_ >= 0) {
            pump_ = std::thread([this] { Pump(); });
        }
    }
    ~Tap() {
        stop_ = true;
        if (pump_.joinable()) {
            pump_.join();
        }
        for (const int fd : {far_, keeper_, master_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Tap(const Tap&) = delete;
    Tap& operator=(const Tap&) = delete;

    QString Device() const { return device_; }
    QByteArray Sent() const {
        const QMutexLocker lock(&mutex_);
        return sent_;
    }

private:
    static void MakeRaw(int fd) {
        if (fd < 0) {
            return;
        }
        termios raw{};
        tcgetattr(fd, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }

    void Pump() {
        char buffer[4096];
        while (!stop_) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {far_, POLLIN, 0}};
            if (poll(fds, 2, 20) <= 0) {
                continue;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    {
                        const QMutexLocker lock(&mutex_);
                        sent_.append(buffer, n);
                    }
                    [[maybe_unused]] const ssize_t w = write(far_, buffer, static_cast<size_t>(n));
                }
            }
            if ((fds[1].revents & POLLIN) != 0) {
                const ssize_t n = read(far_, buffer, sizeof buffer);
                if (n > 0) {
                    [[maybe_unused]] const ssize_t w = write(master_, buffer, static_cast<size_t>(n));
                }
            }
            if (((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR)) != 0) {
                QThread::msleep(10);  // the program's side closed for a moment
            }
        }
    }

    int master_ = -1;
    int keeper_ = -1;
    int far_ = -1;
    QString device_;
    std::thread pump_;
    std::atomic<bool> stop_{false};
    mutable QMutex mutex_;
    QByteArray sent_;
};

TEST(Runs, QuittingWhileTheInstrumentCountsStopsItAndSavesTheTables) {
    QProcess sim;
    sim.start(QStringLiteral(KAVEN_SIM), QStringList{});
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    Tap tap(QString::fromLocal8Bit(sim.readLine()).trimmed());
    ASSERT_FALSE(tap.Device().isEmpty());

    Kaven kaven;
    kaven.WriteFile(u"kaven.cfg"_s, SettingsWith(1, 3));
    kaven.WriteFile(u"porty.ini"_s, (u"1="_s + tap.Device() + u"\r\n"_s).toLocal8Bit());
    QDir(kaven.Home()).mkpath(u"DATA"_s);
    ResultsFileBuilder series(3);
    series.Row(1, 1, {{Code, u"SPE"_s}, {TimeRepeats, u"60/1"_s}});
    kaven.WriteFile(u"DATA/serie.rad"_s, series.Bytes());
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(LoadTables(kaven, kaven.File(u"DATA/serie.rad"_s))) << kaven.Describe().toStdString();
    ASSERT_TRUE(Start(kaven, u"beh"_s, {})) << kaven.Describe().toStdString();
    // the instrument counts once the start frame went out
    ASSERT_TRUE(WaitUntil([&] { return tap.Sent().contains(QByteArray("S\0\0", 3)); }, 15s))
        << tap.Sent().toHex().toStdString() << kaven.Describe().toStdString();
    const qsizetype startAt = tap.Sent().lastIndexOf(QByteArray("S\0\0", 3));

    kaven.Activate(kaven.MainWindow());
    Keys({u"alt+F4"_s});
    const XWindow question = kaven.WaitWindow(u"^Otázka$"_s, kLoaded);
    ASSERT_TRUE(question.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(question, kLoaded));
    KeepScreenshot(Screenshot(), u"runs-quit-during-run"_s);
    EXPECT_EQ(tap.Sent().indexOf(QByteArray("H\0\0", 3), startAt), -1);  // not yet
    Keys({u"y"_s});
    if (!kaven.WaitExit(2s)) {
        Keys({u"a"_s});
    }
    ASSERT_EQ(kaven.WaitExit(kLoaded), 0) << kaven.Describe().toStdString();

    // the stop frame on the line after the start, and the tables saved
    EXPECT_TRUE(WaitUntil([&] { return tap.Sent().indexOf(QByteArray("H\0\0", 3), startAt) > startAt; },
                          kLoaded))
        << tap.Sent().mid(startAt).toHex().toStdString() << kaven.Errors().toStdString();
    const ResultsFileContent saved = Saved(kaven, u"beh.RAD"_s);
    EXPECT_EQ(saved.rows[1].value(0).value(Code - 1), u"SPE"_s);
    EXPECT_EQ(saved.rows[1].value(0).value(Description - 1), u"beh.sp1"_s);
    // no counts arrived: the row keeps what it had, no start time of this START
    EXPECT_TRUE(saved.rows[1].value(0).value(StartTime - 1).isEmpty());
    sim.kill();
    sim.waitForFinished(3000);
}

}  // namespace
}  // namespace kaven::realframe
