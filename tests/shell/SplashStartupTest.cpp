// The splash window in the program's real start-up: shown before the main
// window and gone by itself soon after, and closed before the box that
// refuses a second copy. Each start runs in a child process, since the
// program ends itself.

#include "ChamberRegister.h"
#include "app/InstanceLock.h"
#include "app/ui/MDIkaven.h"
#include "base/FileIo.h"
#include "shell/FrmSplash.h"
#include "shell/KavenMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Filled by main() before the tests run. It is not const because argv needs a writable char*.
std::string g_executable;

// topLevelWidgets() lists hidden windows as well, so a splash that still exists but is closed must
// not count.
bool SplashOpen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmSplash*>(window) != nullptr && window->isVisible()) {
            return true;
        }
    }
    return false;
}

// The child's memory is lost when it exits, so what it sees reaches the parent through this file.
// Each note reopens and closes the file and is therefore on disk before the program ends.
void Note(const QString& path, const QString& line) {
    QFile file(path);
    if (file.open(QIODevice::Append)) {
        file.write((line + u'\n').toUtf8());
    }
}

// Answers every message box with `answer`, noting its title and whether a
// splash window was still open over it.
void AnswerBoxes(const QString& log, QMessageBox::StandardButton answer) {
    // A message box blocks the code that opened it, but timers still fire in the box's own event
    // loop; hence the polling. The application owns the timer.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [log, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Noted before the click, which closes the box.
        Note(log, box->windowTitle() + (SplashOpen() ? u" under the splash"_s : u" alone"_s));
        // A box without the wanted button gets its first one clicked, or it would stay open and
        // hang the child.
        QAbstractButton* button = box->button(answer);
        (button != nullptr ? button : box->buttons().value(0))->click();
    });
    timer->start(20);
}

// homeArg and argv must outlive KavenMain, which gets pointers into them. argc is 3 because the
// closing nullptr is not counted.
int RunProgram(const QString& home, const MainHooks& hooks) {
    std::string homeArg = home.toStdString();
    std::vector<char*> argv = {g_executable.data(), const_cast<char*>("--home"), homeArg.data(),
                               nullptr};
    int argc = 3;
    return KavenMain(argc, argv.data(), hooks);
}

// Parent and child share the notes through the temporary home. The child leaves by std::exit,
// which does not destroy the fixture, so the folder remains for the parent to read.
class SplashStartup : public testing::Test {
protected:
    void SetUp() override { WriteChamberRegister(home.path()); }
    QTemporaryDir home;
    QString log = QDir(home.path()).filePath(u"notes.log"_s);
    QString Notes() const { return QString::fromUtf8(ReadWholeFile(log).bytes); }
};

TEST_F(SplashStartup, ShownOverTheStartingProgramAndGoneByItself) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a death test runs the program again there, with a folder of its own";
#endif
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Yes); };
    hooks.onShown = [&](MDIkaven& window) {
        Note(log, SplashOpen() ? u"splash open"_s : u"no splash"_s);
        // Looks half a second after the splash is due to close. The timer is tied to the window,
        // so it cannot fire once the window is destroyed.
        QTimer::singleShot(frmSplash::kOpenMs + 500, &window, [&window, this] {
            Note(log, SplashOpen() ? u"splash still open"_s : u"splash gone"_s);
            window.close();
        });
    };
    // std::exit turns KavenMain's result into the exit code that the parent checks.
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    // The exact comparison also catches an unexpected extra box, which would add a line. The last
    // line is the question raised by closing the window, answered Yes.
    EXPECT_EQ(Notes().toStdString(), "splash open\nsplash gone\nOtázka alone\n");
}

TEST_F(SplashStartup, ClosedBeforeTheBoxThatRefusesASecondCopy) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a death test runs the program again there, with a folder of its own";
#endif
    // The parent holds the lock on this home until the test ends, so the child comes as the second
    // copy and must exit with 1.
    InstanceLock first(home.path());
    ASSERT_TRUE(first.TryAcquire());
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Ok); };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(1), "");
    EXPECT_EQ(Notes().toStdString(), "Varování alone\n");
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    // Copied before InitGoogleTest, which may rearrange argv.
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
