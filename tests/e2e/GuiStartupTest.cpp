// The program started for real under an X server: first start in an empty
// folder, the refusal of a second copy, and a lock left by a killed copy.
// Each start runs in a child process, since the program ends itself.

#include "ChamberRegister.h"
#include "app/InstanceLock.h"
#include "app/Placement.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/ui/MDIkaven.h"
#include "base/FileIo.h"
#include "shell/KavenMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

std::string g_executable;

// Answers every message box that comes up: notes its title and text in
// `log` and presses `answer` (or the only button).
void AnswerBoxes(const QString& log, QMessageBox::StandardButton answer) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [log, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        QFile file(log);
        if (file.open(QIODevice::Append)) {
            file.write((box->windowTitle() + u'|' + box->text() + u'\n').toUtf8());
        }
        QAbstractButton* button = box->button(answer);
        if (button == nullptr) {
            button = box->buttons().value(0);
        }
        button->click();
    });
    timer->start(50);
}

int RunProgram(const QString& home, const MainHooks& hooks) {
    std::string homeArg = home.toStdString();
    std::vector<char*> argv = {g_executable.data(), const_cast<char*>("--home"), homeArg.data(),
                               nullptr};
    int argc = 3;
    return KavenMain(argc, argv.data(), hooks);
}

class GuiStartup : public testing::Test {
protected:
    void SetUp() override {
        if (!QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name())
                 .startsWith(u"FirstStart"_s)) {
            WriteChamberRegister(home.path());
        }
    }
    QTemporaryDir home;
    QString File(const QString& name) const { return QDir(home.path()).filePath(name); }
    QString Log() const { return ReadWholeFile(File(u"boxes.log"_s)).ok
                                     ? QString::fromUtf8(ReadWholeFile(File(u"boxes.log"_s)).bytes)
                                     : QString(); }
};

TEST_F(GuiStartup, FirstStartInAnEmptyFolderThenQuitAnsweredYes) {
    const QString log = File(u"boxes.log"_s);
    const QString facts = File(u"facts.txt"_s);
    const QString shot = QStringLiteral(KAVEN_SCREENSHOT_DIR "/first-start.png");
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Yes); };
    hooks.onShown = [&](MDIkaven& window) {
        QFile out(facts);
        if (out.open(QIODevice::WriteOnly)) {
            out.write((window.windowTitle() + u'\n' +
                       (window.isMinimized() ? u"minimised"_s : u"not minimised"_s) + u'\n' +
                       window.StatusText() + u'\n' +
                       (window.LinkUpShown() ? u"link up"_s : u"link down"_s) + u'\n')
                          .toUtf8());
        }
        QDir().mkpath(QFileInfo(shot).path());
        window.grab().save(shot);
        QTimer::singleShot(100, &window, &QWidget::close);
    };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");

    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(facts).bytes),
              u"KAVEN\nminimised\nNastavení načteno z KAVEN.CFG\nlink down\n"_s);
    // an empty folder has no chambers yet: start-up says so first
    EXPECT_EQ(Log(), u"Pozor...|Nejsou definovány žádné komory...\nKomory přidáte v okně Nastavení, tlačítkem Komory.\nOtázka|Chcete ukončit program KAVEN ?\n"_s);
    for (const char* folder : {"UCI", "POZ", "PLT", "DATA"}) {
        EXPECT_TRUE(QFileInfo(File(QString::fromLatin1(folder))).isDir()) << folder;
    }
    EXPECT_EQ(QFileInfo(File(u"kaven.cfg"_s)).size(), 150);
    EXPECT_TRUE(QFileInfo::exists(File(u"MDI_KAVEN.INI"_s)));
    EXPECT_GT(QFileInfo(shot).size(), 1000);
}

TEST_F(GuiStartup, ASecondCopyIsRefused) {
    InstanceLock first(home.path());
    ASSERT_TRUE(first.TryAcquire());
    const QString log = File(u"boxes.log"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Ok); };
    hooks.onShown = [](MDIkaven&) { std::_Exit(9); };  // must never get here
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(1), "");
    const QString name = QFileInfo(QString::fromStdString(g_executable)).completeBaseName();
    EXPECT_EQ(Log(), u"Varování|"_s + name + u" již běží!\n"_s);
    EXPECT_FALSE(QFileInfo::exists(File(u"MDI_KAVEN.INI"_s)));
}

TEST_F(GuiStartup, ALockLeftByAKilledCopyDoesNotBlock) {
    const pid_t killed = fork();
    if (killed == 0) {
        InstanceLock lock(home.path());
        _exit(lock.TryAcquire() ? 0 : 1);  // ends without releasing, as a killed program would
    }
    ASSERT_GT(killed, 0);
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFileInfo::exists(File(u"kaven.lock"_s)));

    const QString log = File(u"boxes.log"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Yes); };
    hooks.onShown = [](MDIkaven& window) { QTimer::singleShot(50, &window, &QWidget::close); };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(Log(), u"Otázka|Chcete ukončit program KAVEN ?\n"_s);
}

// A few rows of each kind in both tables, as a lab lays out a series.
void FillSeries(Program& program) {
    struct Row {
        const char16_t* code;
        const char16_t* cells[25];
    };
    const Row rows[] = {
        {u"POZ", {u"", u"", u"K12       ", u"pozadí komory K12", u"3600/3", u"", u"", u"", u"", u"152/10800",
                  u"", u"", u"22.12.2026 07:40", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"49", u"55", u"48"}},
        {u"VZO", {u"", u"2026/1187", u"K7        ", u"studna Horní Mlýn", u"1800/2", u"0.5",
                  u"21.12.2026 09:15", u"21.12.2026 14:30", u"30", u"80/1800", u"0.125", u"4120/3600",
                  u"22.12.2026 08:20", u"1.7512E+01", u"3.1187E-01", u"6.4418E-01", u"5.2204E-01",
                  u"", u"", u"0.89313 / 15.00", u"1.00378 / 1.00", u"0.96100 / 5.75", u"2075", u"2045", u""}},
        {u"VZO", {u"", u"2026/1188", u"K12       ", u"vodovod Dolní Ves", u"1800/2", u"0.5",
                  u"21.12.2026 10:05", u"21.12.2026 15:10", u"30", u"152/10800", u"0.25", u"988/3600",
                  u"22.12.2026 09:25", u"2.2317E+00", u"8.1730E-02", u"1.6881E-01", u"1.0154E-01",
                  u"", u"", u"0.87734 / 17.75", u"1.00378 / 1.00", u"0.96185 / 5.58", u"491", u"497", u""}},
        {u"UCI", {u"", u"ET-03", u"K7        ", u"kalibrace etalonem Ra-226", u"600/3", u"", u"",
                  u"15.12.2026 08:00", u"20", u"80/1800", u"0.2371", u"15123/1800",
                  u"22.12.2026 10:30", u"12.5", u"", u"", u"", u"", u"0.71891 / 7.00", u"0.55312 / 78.17",
                  u"1.00126 / 0.50", u"", u"5051", u"5012", u"5060"}},
        {u"SPE", {u"", u"", u"", u"spektrum K7", u"600/1", u"", u"", u"", u"", u"", u"", u"",
                  u"22.12.2026 11:00", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"3302", u"", u""}},
    };
    for (int t = 1; t <= 2; ++t) {
        RunTable& table = program.Tables[t];
        for (int r = 0; r < 5; ++r) {
            const Row& row = rows[(r + t - 1) % 5];
            table.SetCell(r + 1, Code, QString::fromUtf16(row.code));
            table.MarkRowKind(r + 1, QString::fromUtf16(row.code));
            for (int c = 2; c <= 25; ++c) {
                table.SetCell(r + 1, c, QString::fromUtf16(row.cells[c - 1]));
            }
        }
    }
}

TEST_F(GuiStartup, TrackWindowsWithASeriesLaidOut) {
    ASSERT_FALSE(WriteFileAtomically(File(u"MDI_KAVEN.INI"_s), FormatPlacement(2, 0, 0, 19200, 15360)));
    const QString shot = QStringLiteral(KAVEN_SCREENSHOT_DIR "/track-windows.png");
    MainHooks hooks;
    hooks.onShown = [&](MDIkaven& window) {
        FillSeries(window.State());
        QTimer::singleShot(300, &window, [&window, shot] {
            QDir().mkpath(QFileInfo(shot).path());
            window.grab().save(shot);
            std::_Exit(0);
        });
    };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    EXPECT_GT(QFileInfo(shot).size(), 10000);
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
