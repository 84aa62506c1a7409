// The program started for real under an X server: first start in an empty
// folder, the refusal of a second copy, and a lock left by a killed copy.
// Each start runs in a child process, since the program ends itself.

#include "app/InstanceLock.h"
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
    EXPECT_EQ(Log(), u"Otázka|Chcete ukončit program KAVEN ?\n"_s);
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

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
