// The program started for real under an X server: first start in an empty
// folder, the refusal of a second copy, and a lock left by a killed copy.
// Each start runs in a child process, since the program ends itself.

#include "BoxAnswers.h"
#include "ChamberRegister.h"
#include "app/InstanceLock.h"
#include "app/Placement.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "app/ui/MDIkaven.h"
#include "base/FileIo.h"
#include "printing/ui/ProgramPrinter.h"
#include "shell/KavenMain.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Set from argv[0] in main before the tests run. RunProgram hands it on as the program's own
// argv[0], and ASecondCopyIsRefused derives the name expected in the warning box from it.
std::string g_executable;

// Runs the whole program in the calling process and returns its exit code, so it belongs inside
// EXPECT_EXIT. The hooks then run in the forked child: variables they change there stay unchanged
// in the test, which is why results come back through files.
int RunProgram(const QString& home, const MainHooks& hooks) {
    std::string homeArg = home.toStdString();
    // The pointers lead into g_executable and homeArg, which both outlive the call to KavenMain.
    // The closing nullptr follows the argv convention and is not counted in argc.
    std::vector<char*> argv = {g_executable.data(), const_cast<char*>("--home"), homeArg.data(),
                               nullptr};
    int argc = 3;
    return KavenMain(argc, argv.data(), hooks);
}

// Each test gets a fixture of its own and with it a fresh folder. The child shares the folder's
// path because gtest's default "fast" death-test style only forks; the "threadsafe" style would
// run the test again in a new process with another folder, and the files would not be found here.
// The child leaves through std::exit, which does not destroy the fixture, so the folder is still
// there for the checks.
class GuiStartup : public testing::Test {
protected:
    void SetUp() override {
        // The test's name decides its set-up: a name beginning with "FirstStart" keeps the folder
        // empty, the others get a chamber register. Renaming a test across that line changes which
        // boxes start-up shows and so the expected log.
        if (!QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name())
                 .startsWith(u"FirstStart"_s)) {
            WriteChamberRegister(home.path());
        }
    }
    QTemporaryDir home;
    QString File(const QString& name) const { return QDir(home.path()).filePath(name); }
    // A log that is missing or unreadable reads as an empty string, so a run that showed no box
    // fails the comparison with an empty text.
    QString Log() const { return ReadWholeFile(File(u"boxes.log"_s)).ok
                                     ? QString::fromUtf8(ReadWholeFile(File(u"boxes.log"_s)).bytes)
                                     : QString(); }
};

TEST_F(GuiStartup, FirstStartInAnEmptyFolderThenQuitAnsweredYes) {
    const QString log = File(u"boxes.log"_s);
    const QString facts = File(u"facts.txt"_s);
    const QString shot = QStringLiteral(KAVEN_SCREENSHOT_DIR "/first-start.png");
    MainHooks hooks;
    // The answers must be in place before the first box opens, here the one about missing
    // chambers. A modal box that nobody answers would hold the child, and the test waiting for it,
    // without end.
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Yes); };
    hooks.onShown = [&](MDIkaven& window) {
        // The window lives only in the child, so its state goes into a file, one fact per line, in
        // the order the comparison after the run expects.
        QFile out(facts);
        if (out.open(QIODevice::WriteOnly)) {
            out.write((window.windowTitle() + u'\n' +
                       (window.isMinimized() ? u"minimised"_s : u"not minimised"_s) + u'\n' +
                       window.StatusText() + u'\n' +
                       (window.LinkUpShown() ? u"link up"_s : u"link down"_s) + u'\n')
                          .toUtf8());
        }
        // QPixmap::save creates no folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(shot).path());
        window.grab().save(shot);
        // Closing is put off so that this hook returns before the quit question opens its modal
        // box.
        QTimer::singleShot(100, &window, &QWidget::close);
    };
    // std::exit turns the program's return value into the child's exit status; merely returning
    // from the statement would count as a failed death test. The empty pattern accepts any output
    // on stderr.
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");

    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(facts).bytes),
              u"KAVEN\nminimised\nNastavení načteno z KAVEN.CFG\nlink down\n"_s);
    // an empty folder has no chambers yet: start-up says so first
    EXPECT_EQ(Log(), u"Pozor...|Nejsou definovány žádné komory...\nKomory přidáte v okně Nastavení, tlačítkem Komory.\nOtázka|Chcete ukončit program KAVEN ?\n"_s);
    for (const char* folder : {"UCI", "POZ", "PLT", "DATA"}) {
        EXPECT_TRUE(QFileInfo(File(QString::fromLatin1(folder))).isDir()) << folder;
    }
    // The size is compared exactly, so any change in the length of the file written at a first
    // start has to be followed here.
    EXPECT_EQ(QFileInfo(File(u"kaven.cfg"_s)).size(), 150);
    EXPECT_TRUE(QFileInfo::exists(File(u"MDI_KAVEN.INI"_s)));
    // QFileInfo gives size 0 for a file that does not exist, so this also catches a screenshot
    // that was never saved.
    EXPECT_GT(QFileInfo(shot).size(), 1000);
}

TEST_F(GuiStartup, ASecondCopyIsRefused) {
    // The test process itself plays the first copy and holds the lock while the child starts. The
    // child's inherited copy of this object is not destroyed by std::exit, so the child does not
    // release the lock through it.
    InstanceLock first(home.path());
    ASSERT_TRUE(first.TryAcquire());
    const QString log = File(u"boxes.log"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Ok); };
    // Code 9 differs from the expected 1, so a copy that gets as far as its window fails the test
    // at once.
    hooks.onShown = [](MDIkaven&) { std::_Exit(9); };  // must never get here
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(1), "");
    // The box names the running executable, which here is the test binary: a path ending in
    // "bin/GuiStartupTest" gives "GuiStartupTest".
    const QString name = QFileInfo(QString::fromStdString(g_executable)).completeBaseName();
    EXPECT_EQ(Log(), u"Varování|"_s + name + u" již běží!\n"_s);
    EXPECT_FALSE(QFileInfo::exists(File(u"MDI_KAVEN.INI"_s)));
}

// A folder that cannot be written into is no second copy: the program
// refuses to start and says why, naming the folder. (Root writes through permissions, so as root
// the folder becomes a read-only file system.)
TEST_F(GuiStartup, AReadOnlyFolderIsToldAsSuchNotAsASecondCopy) {
    // The box log needs a folder of its own, since nothing can be written into home during this
    // run.
    QTemporaryDir elsewhere;
    const QString log = QDir(elsewhere.path()).filePath(u"boxes.log"_s);
    const bool root = ::geteuid() == 0;
    const QByteArray path = QFile::encodeName(home.path());
    if (root) {
        // The mount covers the folder, so the register written by SetUp is hidden until it is
        // unmounted.
        ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY, "size=64k"), 0);
    } else {
        // Read and execute stay set, so the folder can still be listed and entered; only writing
        // is refused.
        ASSERT_TRUE(QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Ok); };
    hooks.onShown = [](MDIkaven&) { std::_Exit(9); };  // must never get here
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(1), "");
    // The folder has to be writable again before the fixture ends, or QTemporaryDir could not
    // remove it and its contents.
    if (root) {
        ::umount2(path.constData(), MNT_DETACH);
    } else {
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
    }
    const QString boxes = QString::fromUtf8(ReadWholeFile(log).bytes);
    EXPECT_TRUE(boxes.contains(u"Chyba|Do složky programu "_s +
                               QDir::toNativeSeparators(home.path()) + u" nelze zapisovat"_s))
        << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(u"již běží"_s));
}

TEST_F(GuiStartup, ALockLeftByAKilledCopyDoesNotBlock) {
    const pid_t killed = fork();
    if (killed == 0) {
        InstanceLock lock(home.path());
        // The exit status tells the parent whether the lock was really taken. _exit also keeps
        // this child from going on with the rest of the test as a second test process.
        _exit(lock.TryAcquire() ? 0 : 1);  // ends without releasing, as a killed program would
    }
    ASSERT_GT(killed, 0);
    int status = 0;
    // The holder must have ended before the program starts; while it still ran, a refusal would be
    // correct.
    waitpid(killed, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Without a lock file left behind the start below would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(File(u"kaven.lock"_s)));

    const QString log = File(u"boxes.log"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(log, QMessageBox::Yes); };
    hooks.onShown = [](MDIkaven& window) { QTimer::singleShot(50, &window, &QWidget::close); };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    // The quit question is the only box, so no warning about a running copy came up.
    EXPECT_EQ(Log(), u"Otázka|Chcete ukončit program KAVEN ?\n"_s);
}

// Opens, appends and closes on each call, so lines from one run add up in order and are on disk
// whatever way the process ends.
void Note(const QString& path, const QString& line) {
    QFile file(path);
    if (file.open(QIODevice::Append)) {
        file.write((line + u'\n').toUtf8());
    }
}

// A button's caption as the operator reads it.
QString Caption(const QAbstractButton* button) {
    // Qt marks the keyboard shortcut with an ampersand inside the text, so "&Ano" reads as "Ano".
    // The copy is needed because remove() changes the string in place.
    return button == nullptr ? u"(none)"_s : QString(button->text()).remove(u'&');
}

void SaveShot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(KAVEN_SCREENSHOT_DIR));
    window->grab().save(QStringLiteral(KAVEN_SCREENSHOT_DIR "/") + name);
}

// Qt's own texts are Czech in the program: the quit question reads back
// "Ano" and "Ne" from its buttons.
TEST_F(GuiStartup, TheQuitQuestionAsksWithCzechButtons) {
    const QString log = File(u"boxes.log"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) {
        // A timer is needed because the box blocks the code that opened it; only the box's own
        // event loop still delivers events. The application owns the timer, so it outlives this
        // hook.
        auto* timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [log] {
            // The cast gives null both when no modal window is open and when it is of another
            // kind; either way the next tick looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            // The texts are read before the click, which closes the box.
            Note(log, box->text() + u'|' + Caption(box->button(QMessageBox::Yes)) + u'|' +
                          Caption(box->button(QMessageBox::No)) + u"|default "_s +
                          Caption(box->defaultButton()));
            SaveShot(box, u"quit-question.png"_s);
            box->button(QMessageBox::Yes)->click();
        });
        timer->start(50);
    };
    hooks.onShown = [](MDIkaven& window) { QTimer::singleShot(50, &window, &QWidget::close); };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(Log(), u"Chcete ukončit program KAVEN ?|Ano|Ne|default Ne\n"_s);
}

// A program folder that the program makes itself opens maximised and
// evaluates with the usual quantiles; one made by someone else (every other
// test here) starts minimised with an empty kaven.cfg.
TEST_F(GuiStartup, AFolderTheProgramMakesItselfOpensMaximised) {
    // Neither "new" nor "kaven" exists yet. The register from SetUp lies in home and not in this
    // folder, while the log and the facts are kept in home.
    const QString made = File(u"new/kaven"_s);
    const QString facts = File(u"facts.txt"_s);
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) { AnswerBoxes(File(u"boxes.log"_s), QMessageBox::Yes); };
    hooks.onShown = [&](MDIkaven& window) {
        QTimer::singleShot(300, &window, [&window, facts] {
            Note(facts, window.isMaximized() ? u"maximised"_s : u"not maximised"_s);
            // The f suffix matters: 1.645 has no exact binary form, so a float holding it would
            // not equal the double 1.645.
            Note(facts, window.State().settings.KAlpha == 1.645f &&
                                window.State().settings.KBeta == 1.645f
                            ? u"1.645/1.645"_s
                            : u"other quantiles"_s);
            window.close();
        });
    };
    EXPECT_EXIT(std::exit(RunProgram(made, hooks)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(facts).bytes), u"maximised\n1.645/1.645\n"_s);
    // The quantiles must also have reached the disk, so they are decoded again from the saved
    // file.
    const Settings saved = DecodeSettings(ReadWholeFile(made + u"/kaven.cfg"_s).bytes);
    EXPECT_EQ(saved.KAlpha, 1.645f);
    EXPECT_EQ(saved.KBeta, 1.645f);
}

// Without a printer in the system: printing offers a PDF file in DATA; a
// print that fails leaves the way open, and the next one succeeds, all in
// one run of the program.
TEST_F(GuiStartup, WithoutAPrinterPrintingFailsOnceThenGoesToPdf) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has a printer; the test needs a system without one";
    }
    const QString log = File(u"boxes.log"_s);
    const QString data = File(u"DATA"_s);
    const QString pdf = File(u"DATA/tisk.pdf"_s);
    // The first file cannot be written: the document is drawn beside it
    // first, and there a folder of that name stands in the way.
    ASSERT_TRUE(QDir().mkpath(data + u"/blocked.pdf.part"_s));
    MainHooks hooks;
    hooks.onStarted = [&](QApplication&) {
        auto* timer = new QTimer(QCoreApplication::instance());
        // Counts the file dialogs over all ticks. It is shared because the lambda captures by copy
        // and outlives this hook.
        auto files = std::make_shared<int>(0);
        // Each tick answers whichever modal window is on top. File dialog 1 is cancelled, 2 gets
        // blocked.pdf and leads to the error box, 3 gets tisk.pdf and leads to the success box;
        // after a cancel or a failure the print window is clicked again.
        QObject::connect(timer, &QTimer::timeout, [=] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                Note(log, box->windowTitle() + u'|' + box->text());
                // The quit question has a Yes button; a box without one is closed by its first
                // button.
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                (yes != nullptr ? yes : box->buttons().value(0))->click();
            } else if (auto* setup = qobject_cast<QPrintDialog*>(modal)) {
                const auto* why = setup->findChild<QLabel*>(u"NoPrinter"_s);
                Note(log, setup->windowTitle() + u'|' + (why != nullptr ? why->text() : u"-"_s));
                SaveShot(setup, u"printer-setup-no-printer.png"_s);
                setup->reject();
            } else if (auto* choice = qobject_cast<QFileDialog*>(modal)) {
                // The button box and the name field can be found only because this is Qt's own
                // dialog; a native one has no such child widgets.
                const auto* buttons = choice->findChild<QDialogButtonBox*>();
                Note(log, choice->windowTitle() + u'|' +
                              (QDir(choice->directory()) == QDir(data) ? u"DATA"_s
                                                                       : choice->directory().path()) +
                              u'|' + Caption(buttons->button(QDialogButtonBox::Save)) + u'|' +
                              Caption(buttons->button(QDialogButtonBox::Cancel)));
                ++*files;
                if (*files == 1) {
                    SaveShot(choice, u"print-to-pdf.png"_s);
                    choice->reject();
                } else {
                    // typed into the name box, as the operator would
                    choice->findChild<QLineEdit*>(u"fileNameEdit"_s)
                        ->setText(*files == 2 ? u"blocked.pdf"_s : u"tisk.pdf"_s);
                    // accept() is protected in QFileDialog but public in QDialog. It is virtual,
                    // so the call through the base still runs the file dialog's version.
                    static_cast<QDialog*>(choice)->accept();
                }
            } else if (modal->objectName() == u"Form3"_s && modal->isVisible() &&
                       !modal->property("clicking").toBool()) {
                if (*files == 0) {
                    SaveShot(modal, u"print-dialog-no-printer.png"_s);
                }
                // The click does not return while the dialogs it opens are up, and this timer
                // keeps ticking meanwhile. The mark stops a second click from being nested in the
                // first.
                modal->setProperty("clicking", true);
                auto* button = modal->findChild<QAbstractButton*>(u"Trasa1"_s);
                // Clicking directly in the timeout handler would stall the run: Qt does not
                // deliver a timer's next timeout while the previous one is still being handled, so
                // the dialogs opened by the click would get no answer.
                QTimer::singleShot(0, button, [modal, button] {
                    button->click();
                    // The mark is lifted only while the print window is still open, which allows
                    // the next attempt; once it has closed there is nothing left to click.
                    if (modal->isVisible()) {
                        modal->setProperty("clicking", false);
                    }
                });
            }
        });
        timer->start(30);
    };
    hooks.onShown = [](MDIkaven& window) {
        QTimer::singleShot(50, &window, [&window] {
            // Actions are found by object name, so renaming one in the window gives a null pointer
            // here.
            window.findChild<QAction*>(u"m01(1)"_s)->trigger();
            window.findChild<QAction*>(u"m51(8)"_s)->trigger();
            window.close();
        });
    };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    // One line per file dialog. The first is followed by no box, the second by the error, the
    // third by the success box, whose empty title makes its line begin with a bar.
    const QString ask = u"Tisk do PDF…|DATA|Uložit|Storno\n"_s;
    EXPECT_EQ(Log(), u"Volba tiskárny|"_s + NoPrinterText() + u'\n' + ask + ask +
                         u"Chyba|Výsledky se nepodařilo vytisknout.\n"_s + ask +
                         u"|Výsledky jsou vytištěny.\nOtázka|Chcete ukončit program KAVEN ?\n"_s)
        << Log().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_FALSE(QFileInfo::exists(data + u"/blocked.pdf"_s));
}

// A few rows of each kind in both tables, as a lab lays out a series.
void FillSeries(Program& program) {
    // cells[c - 1] belongs to column c. The first entry is not read, since the copying below
    // starts at column 2 and the kind comes from code.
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
            // Shifts the second table by one row: table 1 begins with rows[0], table 2 with
            // rows[1] and ends with rows[0], so the two tracks differ.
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
    // The placement has to be on disk before the start; a folder without it would come up
    // minimised.
    ASSERT_FALSE(WriteFileAtomically(File(u"MDI_KAVEN.INI"_s), FormatPlacement(2, 0, 0, 19200, 15360)));
    const QString shot = QStringLiteral(KAVEN_SCREENSHOT_DIR "/track-windows.png");
    MainHooks hooks;
    hooks.onShown = [&](MDIkaven& window) {
        FillSeries(window.State());
        QTimer::singleShot(300, &window, [&window, shot] {
            QDir().mkpath(QFileInfo(shot).path());
            window.grab().save(shot);
            // Ends without closing the window, because no hook here answers boxes and the quit
            // question would wait for good.
            std::_Exit(0);
        });
    };
    EXPECT_EXIT(std::exit(RunProgram(home.path(), hooks)), testing::ExitedWithCode(0), "");
    EXPECT_GT(QFileInfo(shot).size(), 10000);
}

}  // namespace
}  // namespace kaven

// A main of its own is needed to keep argv[0] for RunProgram. No QApplication is made here, as
// each child gets one through KavenMain.
int main(int argc, char** argv) {
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
