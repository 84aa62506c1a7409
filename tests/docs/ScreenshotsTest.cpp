// The user guide's screenshots. The program is started for real under an X
// server on a copy of the demo laboratory, with kaven-sim on port 1; each test
// opens one window the way an operator does, checks that it is the window the
// guide speaks of, in the state the guide describes, and saves its picture
// into the guide's folder. Each start runs in a child process, since the
// program ends itself.

#include "app/Program.h"
#include "app/RunTable.h"
#include "app/ui/MDIkaven.h"
#include "app/ui/RunProgressPanel.h"
#include "chambers/ui/datab.h"
#include "evaluation/ui/LimitsWindow.h"
#include "plateau/ui/Form4.h"
#include "plateau/ui/Napeti.h"
#include "plateau/ui/PlateauWindow.h"
#include "runs/ResultsFile.h"
#include "runs/ui/Form1.h"
#include "runs/ui/Konec_mereni.h"
#include "runs/ui/TrackWindow.h"
#include "runs/ui/VSTUP_p.h"
#include "service/ui/Kon_m.h"
#include "service/ui/vstupt.h"
#include "shell/KavenMain.h"
#include "widgets/MyButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Takes the user guide's pictures by running the whole program in a child process for each scene
// and checking from the parent what the child saw. RunScene hooks into KavenMain, and the scene
// drives windows from timers until Finish grabs a widget, writes the PNG and ends the process.
// Memory changed in the child is lost to the parent, so results travel through a facts file: the
// child appends with Facts::Note, and the parent reads it once RunScene has returned. The Guide
// test at the end compares the pictures with the guide's text and relies on the scenes having run
// before it.
std::string g_executable;
// Taken in main before the tests run; the Guide test measures the age of the pictures against it.
QDateTime g_started;

// Copies recursively, creating `to` first. Hidden entries are not listed by this filter, so they
// stay behind.
void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            CopyFolder(entry.filePath(), target);
        } else {
            // QFile::copy does not overwrite an existing target, which is why SetUp removes the
            // old lab folder before copying.
            QFile::copy(entry.filePath(), target);
        }
    }
}

// What the child saw, for the parent to check: one "key=value" line each.
class Facts {
public:
    explicit Facts(QString path) : path_(std::move(path)) {}
    // Opens, appends and closes on every call, so a fact is in the file before EndProgram leaves
    // through _Exit, which runs no destructors.
    void Note(const QString& key, const QString& value) const {
        QFile file(path_);
        if (file.open(QIODevice::Append)) {
            // Read takes one fact per line, so line breaks inside a value, as message boxes have
            // them, become spaces.
            file.write((key + u'=' + QString(value).replace(u'\n', u' ').replace(u'\r', u' ') + u'\n').toUtf8());
        }
    }
    // Splits at the first '=', so a value may itself contain one but a key may not. A key noted
    // more than once keeps its values in order, joined by " | ": "left" noted as 8 and then 8
    // reads "8 | 8". With no file the map is empty.
    std::map<std::string, std::string> Read() const {
        std::map<std::string, std::string> facts;
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const qsizetype equals = line.indexOf('=');
                if (equals > 0) {
                    const std::string key = line.left(equals).toStdString();
                    const std::string value = line.mid(equals + 1).toStdString();
                    // The right side of the assignment is evaluated before facts[key] on the left
                    // creates the entry (the rule since C++17), so count still gives 0 for a new
                    // key.
                    facts[key] = facts.count(key) != 0 ? facts[key] + " | " + value : value;
                }
            }
        }
        return facts;
    }

private:
    QString path_;
};

// Set only in the child that runs a scene; EndProgram tolerates null for an end before the
// instrument was started.
QProcess* g_instrument = nullptr;

// The simulated instrument, started by the program's process so that it goes
// with it; port 1 of the demo folder is pointed at it.
void StartInstrument() {
    g_instrument = new QProcess(QCoreApplication::instance());
    // Runs in the new process before the simulator is executed: the kernel then sends it SIGTERM
    // when its parent dies, which also covers a crash that never reaches EndProgram.
    g_instrument->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    g_instrument->start(QStringLiteral(KAVEN_SIM), {u"--rates"_s, u"2.5,1.8"_s});
    // The simulator's first line of output is the value for KAVEN_COM1, trimmed of its line end.
    // Without output in ten seconds the variable stays as it was.
    if (g_instrument->waitForReadyRead(10000)) {
        qputenv("KAVEN_COM1", g_instrument->readLine().trimmed());
    }
}

// Ends the child at once, even from inside a modal dialog's event loop. _Exit skips destructors
// and exit handlers, so the simulator has to be killed here by hand. Code 0 is what RunScene
// expects; any other code fails the test.
void EndProgram(int code) {
    if (g_instrument != nullptr) {
        g_instrument->kill();
        g_instrument->waitForFinished(2000);
    }
    std::_Exit(code);
}

// Saves the picture into the guide's folder in one step, so that a guide
// being read never shows half a file.
bool SavePicture(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(KAVEN_GUIDE_SCREENSHOTS));
    QSaveFile file(QDir(QStringLiteral(KAVEN_GUIDE_SCREENSHOTS)).filePath(name));
    // The order matters: commit is reached only after the PNG was written completely. If saving
    // fails, the QSaveFile is dropped uncommitted and an older picture of that name stays in
    // place.
    return file.open(QIODevice::WriteOnly) && widget.grab().save(&file, "PNG") && file.commit();
}

// Calls `act` with the modal window of type T once it is up.
template <typename T>
void WhenModal(std::function<void(T&)> act) {
    // Call this before the action that opens the window: a dialog run with exec() blocks its
    // caller, and the timer then fires from the dialog's own event loop. A modal window of another
    // type does not match and the polling goes on; if T never appears, it goes on until the
    // process ends.
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, since `act` may enter an event loop itself and a further
            // tick would call it a second time.
            poll->stop();
            poll->deleteLater();
            act(*modal);
        }
    });
    poll->start(50);
}

// Types the path into the file dialog once it is up and confirms it, as the
// operator does with the keyboard.
void ChooseInFileDialog(const QString& path) {
    // Arm this before the command that opens the dialog. "fileNameEdit" is the object name of the
    // line edit in Qt's own file dialog.
    WhenModal<QFileDialog>([path](QFileDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)) {
            name->setText(path);
        }
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs and takes up the typed path.
        static_cast<QDialog&>(dialog).accept();
    });
}

// Compares the whole label, including the '&' that marks the shortcut key, and gives the first
// match or null.
QAbstractButton* ButtonNamed(QWidget& window, const QString& text) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The fixture lives in the parent and the child works on a copy of it. Of what a scene does, the
// lab folder, the facts file and the pictures remain for the checks.
class Screenshots : public testing::Test {
protected:
    void SetUp() override {
        // Done once per test, not per scene: a test that calls RunScene several times finds the
        // lab as its earlier scenes left it.
        QDir(Lab()).removeRecursively();
        CopyFolder(QStringLiteral(KAVEN_DEMO_FOLDER), Lab());
        ASSERT_TRUE(QFileInfo::exists(Lab(u"komory.cfg"_s))) << "no demo folder";
    }

    // A fresh copy of the demo folder, at the same place in every run, since
    // window captions show its path.
    QString Lab(const QString& name = QString()) const {
        return QDir(QStringLiteral(KAVEN_GUIDE_LAB)).filePath(name);
    }
    const Facts& Noted() const { return facts_; }

    // Starts the program on the lab; `scene` runs once the main window is
    // shown and ends the program through Finish. Every box that comes up on
    // the way is noted and answered no (or with its only button).
    void RunScene(const std::function<void(MDIkaven&)>& scene) {
        // Both the string and the vector must outlive KavenMain, which gets pointers into them.
        // The closing null pointer is not counted in argc.
        std::string home = Lab().toStdString();
        std::vector<char*> argv = {g_executable.data(), const_cast<char*>("--home"), home.data(),
                                   nullptr};
        int argc = 3;
        MainHooks hooks;
        hooks.onStarted = [this](QApplication&) {
            StartInstrument();
            auto* boxes = new QTimer(QCoreApplication::instance());
            // Message boxes are handled by this poll, other dialogs by WhenModal. "No" is
            // preferred so that a question changes nothing in the lab; a box without it gets its
            // first button. The '|' between title and text is what ExpectSaved counts.
            QObject::connect(boxes, &QTimer::timeout, [this] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    facts_.Note(u"box"_s, box->windowTitle() + u'|' + box->text());
                    QAbstractButton* answer = box->button(QMessageBox::No);
                    (answer != nullptr ? answer : box->buttons().value(0))->click();
                }
            });
            boxes->start(50);
            // A scene that never comes to its end must not hang the suite.
            QTimer::singleShot(60000, [this] {
                // Notes the visible windows and the status line, so the failure message shows
                // where the scene got stuck. Exit code 3 then fails the expectation in RunScene.
                QString windows;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible()) {
                        windows += QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                                   widget->windowTitle() + u"; "_s;
                    }
                    if (auto* main = qobject_cast<MDIkaven*>(widget)) {
                        windows += u"status: "_s + main->StatusText() + u"; "_s;
                    }
                }
                facts_.Note(u"timeout"_s, windows);
                EndProgram(3);
            });
        };
        hooks.onShown = [this, scene](MDIkaven& window) {
            // Noted as soon as the main window is shown, before the scene starts, and checked by
            // ExpectSaved for every picture.
            facts_.Note(u"link"_s, window.LinkUpShown() ? u"up"_s : u"down"_s);
            // The status line's first texts and the splash have had their time.
            QTimer::singleShot(400, &window, [scene, &window] { scene(window); });
        };
        // The statement runs in a child process, and the parent waits for its exit code. A scene
        // normally leaves through Finish and never returns here; std::exit covers a program that
        // closes by itself. Such an early end may also give code 0, so it is the missing "saved"
        // fact that reveals it.
        EXPECT_EXIT(std::exit(KavenMain(argc, argv.data(), hooks)), testing::ExitedWithCode(0), "");
    }

    // Saves `widget` as the guide's picture `name`, notes that it did, and ends the program.
    void Finish(QWidget& widget, const QString& name) const {
        // A picture that could not be written still ends the program with code 0; the value
        // "failed" makes ExpectSaved report it.
        facts_.Note(u"saved"_s, SavePicture(widget, name) ? name : u"failed"_s);
        EndProgram(0);
    }

    std::map<std::string, std::string> Seen() const { return facts_.Read(); }
    std::string RawFacts() const {
        QFile file(home_.filePath(u"facts.txt"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // For tests with several scenes: Note appends, so without this the values of the scene before
    // would be joined to the new ones and the comparisons would fail.
    void ForgetFacts() const { QFile::remove(home_.filePath(u"facts.txt"_s)); }

    // The checks every picture must pass: the instrument answered, no box
    // came up, and the picture was written.
    void ExpectSaved(const char* name, int boxes = 0) const {
        const auto seen = Seen();
        EXPECT_EQ(seen.count("timeout"), 0u) << RawFacts();
        const std::string shown = Fact(seen, "box");
        // One box gives one '|' and each join adds another, so n boxes give 2n - 1 bars: one box 1
        // / 2 + 1 = 1, two boxes 3 / 2 + 1 = 2. This holds while no title or text contains a '|'
        // of its own.
        const auto count = seen.count("box") == 0 ? 0 : std::count(shown.begin(), shown.end(), '|') / 2 + 1;
        EXPECT_EQ(count, boxes) << shown;
        EXPECT_EQ(seen.count("link") ? seen.at("link") : "", "up");
        EXPECT_EQ(seen.count("saved") ? seen.at("saved") : "", name);
        // a picture of a window, not an empty or a one-colour one
        const QImage picture(QDir(QStringLiteral(KAVEN_GUIDE_SCREENSHOTS)).filePath(QString::fromLatin1(name)));
        EXPECT_GE(picture.width(), 200) << name;
        EXPECT_GE(picture.height(), 100) << name;
        // Every fourth pixel in both directions is enough to tell a drawn window from a blank
        // area. A picture that could not be read has width 0 and already fails above.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                colours.insert(picture.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 8) << name;
    }

    // A missing key gives "(none)" instead of an exception from at(), so a failed comparison shows
    // that the fact was never noted.
    static std::string Fact(const std::map<std::string, std::string>& seen, const char* key) {
        return seen.count(key) != 0 ? seen.at(key) : std::string("(none)");
    }

    // With `forTheRun` the file also becomes the program's results file, as the scenes that open
    // the START chooser need. It is the lab's copy, so a run does not touch the demo folder.
    void LoadSeries(MDIkaven& window, const QString& name, bool forTheRun) const {
        Program& program = window.State();
        const QString path = Lab(u"DATA/"_s + name);
        facts_.Note(u"loaded"_s, LoadResultsFile(program, path) ? name : u"failed"_s);
        if (forTheRun) {
            program.ResultsFilePath = path;
        }
    }

    // `entry` is the action's object name, not its label. An unknown name does nothing here and
    // shows up later as a missing fact or as the time limit. If the entry opens a modal dialog,
    // this may not return before it closes, so the handlers must be armed first.
    static void Trigger(MDIkaven& window, const QString& entry) {
        if (QAction* action = window.findChild<QAction*>(entry)) {
            action->trigger();
        }
    }

private:
    QTemporaryDir home_;
    Facts facts_{home_.filePath(u"facts.txt"_s)};
};

TEST_F(Screenshots, MainWindowWithAMeasuredSeries) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"0912VZO.RAD"_s, false);
        const RunTable& one = window.State().Tables[1];
        Noted().Note(u"caption"_s, window.windowTitle());
        Noted().Note(u"activity"_s, one.Cell(1, Activity));
        // The short wait returns to the event loop, so that the window can deal with the newly
        // loaded tables before it is grabbed.
        QTimer::singleShot(300, &window, [this, &window] { Finish(window, u"hlavni-okno.png"_s); });
    });
    ExpectSaved("hlavni-okno.png");
    const auto seen = Seen();
    EXPECT_EQ(Fact(seen, "loaded"), "0912VZO.RAD");
    EXPECT_NE(Fact(seen, "caption").find("0912VZO.RAD]"), std::string::npos) << Fact(seen, "caption");
    EXPECT_EQ(Fact(seen, "activity"), "1,7076E+01");  // the lab's locale: a decimal comma
}

TEST_F(Screenshots, RowChooserOfAStart) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"DEMO.RAD"_s, true);
        WhenModal<Form1>([this](Form1& chooser) {
            Noted().Note(u"chooser"_s, chooser.windowTitle() + u'|' + chooser.Track(1)->currentText() +
                                          u'|' + chooser.Track(2)->currentText());
            // Finish ends the process while the chooser is still open, so the Trigger below does
            // not come back in this scene.
            QTimer::singleShot(200, &chooser, [this, &chooser] { Finish(chooser, u"vyber-radku.png"_s); });
        });
        Trigger(window, u"m51(5)"_s);
    });
    ExpectSaved("vyber-radku.png");
    EXPECT_EQ(Fact(Seen(), "chooser"), "Vykonávané řádky|1|1");
}

TEST_F(Screenshots, AMeasurementInProgress) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"DEMO.RAD"_s, true);
        WhenModal<Form1>([this, &window](Form1& chooser) {
            // Set before the click and tied to the main window, because the chooser closes when
            // the run starts and would take a timer of its own with it. Six seconds later the run
            // must still be in its first repeat, as the progress check below expects.
            QTimer::singleShot(6000, &window, [this, &window] {
                Noted().Note(u"status"_s, window.StatusText());
                // An action that is not found reads as "off".
                const auto enabled = [&window](const char* name) {
                    QAction* button = window.findChild<QAction*>(QString::fromLatin1(name));
                    return button != nullptr && button->isEnabled() ? u"on"_s : u"off"_s;
                };
                Noted().Note(u"buttons"_s, u"START "_s + enabled("Button4") + u" STOP "_s + enabled("Button5"));
                RunProgressPanel* panel = window.ProgressPanel();
                Noted().Note(u"progress"_s, panel->isVisible() ? panel->Where()->text() + u'|' +
                                                                     panel->UnitBar()->format() + u'|' +
                                                                     panel->WholeBar()->format()
                                                               : u"hidden"_s);
                QString marked;
                // findChildren promises no order by track, so the test accepts "1:1 2:1" and "2:1
                // 1:1" alike.
                for (TrackWindow* track : window.findChildren<TrackWindow*>()) {
                    marked += QString::number(track->Track()) + u':' + QString::number(track->MarkedRow()) + u' ';
                }
                Noted().Note(u"marked"_s, marked.trimmed());
                Finish(window, u"probiha-mereni.png"_s);
            });
            ButtonNamed(chooser, u"&Start měření"_s)->click();
        });
        Trigger(window, u"m51(5)"_s);
    });
    ExpectSaved("probiha-mereni.png");
    const auto seen = Seen();
    EXPECT_EQ(Fact(seen, "buttons"), "START off STOP on");
    EXPECT_NE(Fact(seen, "status").find("Probíhá měření č.:1"), std::string::npos) << Fact(seen, "status");
    // The panel in the toolbar: the rows, the repeat and the time left in the repeat and the START.
    EXPECT_NE(Fact(seen, "progress").find("Trasa 1 ř. 1, Trasa 2 ř. 1|opakování 1 / 2: zbývá "),
              std::string::npos) << Fact(seen, "progress");
    EXPECT_NE(Fact(seen, "progress").find("|START: zbývá "), std::string::npos) << Fact(seen, "progress");
    const std::string marked = Fact(seen, "marked");
    EXPECT_TRUE(marked == "1:1 2:1" || marked == "2:1 1:1") << marked;
}

TEST_F(Screenshots, TheNoticeThatCallsTheOperatorBack) {
    RunScene([this](MDIkaven& window) {
        // The notice is opened directly, without a run. Its first callback supplies the rows of
        // the two tracks, so the pair 3, 5 must appear as "T1:3 T2:5".
        auto* notice = new Konec_mereni([] { return std::pair{3, 5}; }, [] {}, &window);
        notice->show();
        QTimer::singleShot(2300, notice, [this, notice] {
            Noted().Note(u"notice"_s, notice->MainText() + u'|' + notice->PositionText());
            Finish(*notice, u"konec-mereni.png"_s);
        });
    });
    ExpectSaved("konec-mereni.png");
    EXPECT_EQ(Fact(Seen(), "notice"), "Pozor !|T1:3 T2:5");
}

TEST_F(Screenshots, RepeatsOfAMeasuredRow) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"0912VZO.RAD"_s, false);
        auto* dialog = new VSTUP_p(window.State().Tables[1], 1, &window);
        dialog->show();
        QTimer::singleShot(300, dialog, [this, dialog] {
            Noted().Note(u"dialog"_s, dialog->windowTitle() + u'|' + dialog->SumText());
            Finish(*dialog, u"vysledky-opakovani.png"_s);
        });
    });
    ExpectSaved("vysledky-opakovani.png");
    EXPECT_EQ(Fact(Seen(), "dialog"), "Výsledky měření, TRASA 1 řádek č.:1|6915");
}

TEST_F(Screenshots, SpectrumOfATrack) {
    RunScene([this](MDIkaven& window) {
        ChooseInFileDialog(Lab(u"DATA/1412VZO.sp1"_s));
        Trigger(window, u"m01(7)"_s);
        QTimer::singleShot(500, &window, [this, &window] {
            // findChild also finds hidden windows, so visibility is tested separately.
            QWidget* spectrum = window.findChild<QWidget*>(u"mca01"_s);
            Noted().Note(u"spectrum"_s, spectrum != nullptr && spectrum->isVisible() ? u"shown"_s : u"missing"_s);
            Finish(window, u"spektrum.png"_s);
        });
    });
    ExpectSaved("spektrum.png");
    EXPECT_EQ(Fact(Seen(), "spectrum"), "shown");
}

TEST_F(Screenshots, ServiceSettings) {
    RunScene([this](MDIkaven& window) {
        Trigger(window, u"m51(2)"_s);
        QTimer::singleShot(300, &window, [this, &window] {
            Kon_m* settings = window.findChild<Kon_m*>();
            // The expected 822 is the voltage stored in the demo folder's settings; the plateau
            // scene arrives at the same figure as its working point.
            Noted().Note(u"settings"_s, settings == nullptr ? u"missing"_s
                                                            : settings->windowTitle() + u'|' +
                                                                  settings->VoltageBox(1)->text());
            Finish(window, u"servis.png"_s);
        });
    });
    ExpectSaved("servis.png");
    EXPECT_EQ(Fact(Seen(), "settings"), "Servis pro měření|822");
}

// The service settings, then their "&Komory"; then `then` with the register.
void OpenRegister(MDIkaven& window, const Facts& facts, const std::function<void(datab&)>& then) {
    if (QAction* entry = window.findChild<QAction*>(u"m51(2)"_s)) {
        entry->trigger();
    }
    // `then` is captured by value because the timer fires after this function has returned.
    // `facts` is captured by reference and must live on, as the fixture's member does. Without a
    // register `then` is not called, so the scene ends by the time limit with "missing" noted.
    QTimer::singleShot(300, &window, [&window, &facts, then] {
        if (Kon_m* settings = window.findChild<Kon_m*>()) {
            settings->OpenChambers();
        }
        datab* chambers = window.findChild<datab*>();
        facts.Note(u"register"_s, chambers != nullptr ? chambers->windowTitle() : u"missing"_s);
        if (chambers != nullptr) {
            then(*chambers);
        }
    });
}

TEST_F(Screenshots, ChamberRegister) {
    RunScene([this](MDIkaven& window) {
        // The register itself is not needed here: the picture shows the main window with the
        // register open in it.
        OpenRegister(window, Noted(), [this, &window](datab&) {
            QTimer::singleShot(300, &window, [this, &window] { Finish(window, u"registr-komor.png"_s); });
        });
    });
    ExpectSaved("registr-komor.png");
    EXPECT_EQ(Fact(Seen(), "register"), "Seznam používaných komor");
}

TEST_F(Screenshots, EfficiencyHistoryOfAChamber) {
    RunScene([this](MDIkaven& window) {
        OpenRegister(window, Noted(), [this, &window](datab& chambers) {
            chambers.ShowEfficiencyHistory();
            QTimer::singleShot(500, &window, [this, &window] {
                QWidget* graph = window.findChild<QWidget*>(u"graf_u"_s);
                Noted().Note(u"graph"_s, graph != nullptr && graph->isVisible() ? u"shown"_s : u"missing"_s);
                Finish(window, u"historie-ucinnosti.png"_s);
            });
        });
    });
    ExpectSaved("historie-ucinnosti.png");
    EXPECT_EQ(Fact(Seen(), "graph"), "shown");
}

TEST_F(Screenshots, PlateauWithItsWorkingPoint) {
    RunScene([this](MDIkaven& window) {
        Trigger(window, u"m51(1)"_s);
        QTimer::singleShot(300, &window, [this, &window] {
            Napeti* plateau = PlateauWindow(window);
            // Finishes even without the plateau window, so the test fails at once on the noted
            // "missing" instead of waiting for the time limit.
            if (plateau == nullptr) {
                Noted().Note(u"plateau"_s, u"missing"_s);
                Finish(window, u"plato.png"_s);
                return;
            }
            // Each handler is armed just before the command that opens its dialog: first the file
            // dialog for loading, then the choice of tracks for the analysis. The sheet is read
            // after both commands, since the chart's title comes from the analysis.
            ChooseInFileDialog(Lab(u"PLT/plato0112.PLT"_s));
            plateau->RunCommand(u"nacti"_s);
            // "Analýza" of both tracks; its result boxes ask whether to take the
            // working points into the settings, which the picture does not want.
            WhenModal<Form4>([](Form4& tracks) {
                tracks.TrackBox(1)->setChecked(true);
                tracks.TrackBox(2)->setChecked(true);
                tracks.OkButton()->click();
            });
            plateau->RunCommand(u"ana"_s);
            // Cell(60, 1) holds the voltage of the 60th step: 300 + 59 * 9 = 831.
            Noted().Note(u"plateau"_s, plateau->Sheet().Cell(60, 1) + u'|' + plateau->Sheet().ChartOf(1).title);
            QTimer::singleShot(500, &window, [this, &window] { Finish(window, u"plato.png"_s); });
        });
    });
    // The analysis of two tracks brings up two result boxes, which the poll in RunScene answers
    // with No.
    ExpectSaved("plato.png", 2);
    const auto seen = Seen();
    // row 60 of a scan from 300 V in steps of 9 V; the chart titled with the working point
    EXPECT_EQ(Fact(seen, "plateau"), "831|U = 822 [V] ");
    EXPECT_NE(Fact(seen, "box").find("Parametry plata:"), std::string::npos) << Fact(seen, "box");
}

TEST_F(Screenshots, ResultsOfASeries) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"0912VZO.RAD"_s, false);
        for (const int track : {1, 2}) {
            // Scrolled to the right, where the results stand, the column
            // before the activity at the left edge, however wide the tables.
            if (auto* view = window.TrackSubWindow(track)->widget()->findChild<QTableView*>()) {
                // Going to the far right first matters: scrollTo moves just far enough to show the
                // cell, so coming from the right it lands at the left edge, while from the left it
                // would stop at the right one. Model columns count from 0 and table columns from
                // 1, so index Activity - 2 is column Activity - 1, and columnAt gets + 1 to match.
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
                view->scrollTo(view->model()->index(0, Activity - 2));
                Noted().Note(u"left"_s, QString::number(view->columnAt(1) + 1));
            }
        }
        QTimer::singleShot(300, &window, [this, &window] { Finish(window, u"vysledky-serie.png"_s); });
    });
    ExpectSaved("vysledky-serie.png");
    // the activity stands second in both tables
    const std::string left = std::to_string(int{Activity} - 1);
    EXPECT_EQ(Fact(Seen(), "left"), left + " | " + left);
}

TEST_F(Screenshots, CharacteristicLimitsOfTheWaterSamples) {
    RunScene([this](MDIkaven& window) {
        LoadSeries(window, u"0912VZO.RAD"_s, false);
        // The limits window is grabbed by itself, without the main window around it. The number of
        // its entries is noted so that the test can refuse a table with no rows.
        LimitsWindow& limits = OpenLimitsWindow(window.State(), *window.Area(), 1, 1);
        Noted().Note(u"rows"_s, QString::number(limits.Entries().size()));
        QTimer::singleShot(300, &window, [this, &limits] { Finish(limits, u"iso11929-limity.png"_s); });
    });
    ExpectSaved("iso11929-limity.png");
    EXPECT_NE(Fact(Seen(), "rows"), "0");
}

// A modal window opened from a menu entry, pictured and closed.
struct DialogShot {
    // Object name of the menu action, as Trigger looks it up.
    const char* entry;
    const char* objectName;
    const char* picture;
    // Null leaves the title unchecked.
    const char* title;
};

TEST_F(Screenshots, DialogsOfTheMenus) {
    const DialogShot shots[] = {
        {"m01(0)", "frm_port", "port.png", "Nastavení komunikace"},
        {"m51(10)", "Stati", "konstanty.png", "Konstanty pro výpočet A, NVA a NDA"},
        {"m51(8)", "Form3", "tisk.png", "Tisk výsledků"},
    };
    for (const DialogShot& shot : shots) {
        SCOPED_TRACE(shot.picture);
        RunScene([this, shot](MDIkaven& window) {
            // QDialog matches whatever dialog comes up first, so the object name noted here is
            // what proves that the right one was pictured.
            WhenModal<QDialog>([this, shot](QDialog& dialog) {
                Noted().Note(u"dialog"_s, dialog.objectName() + u'|' + dialog.windowTitle());
                QTimer::singleShot(300, &dialog, [this, &dialog, shot] {
                    Finish(dialog, QString::fromLatin1(shot.picture));
                });
            });
            Trigger(window, QString::fromLatin1(shot.entry));
        });
        ExpectSaved(shot.picture);
        const std::string dialog = Fact(Seen(), "dialog");
        EXPECT_EQ(dialog.substr(0, dialog.find('|')), shot.objectName);
        if (shot.title != nullptr) {
            EXPECT_EQ(dialog.substr(dialog.find('|') + 1), shot.title);
        }
        ForgetFacts();
    }
}

TEST_F(Screenshots, ManualPanelAfterTheServicePassword) {
    RunScene([this](MDIkaven& window) {
        // The prompt is filled in and accepted from its own event loop; the panel is looked up
        // half a second after Trigger has returned.
        WhenModal<vstupt>([](vstupt& prompt) {
            prompt.SetText(u"tralk"_s);
            prompt.accept();
        });
        Trigger(window, u"m01(6)"_s);
        QTimer::singleShot(500, &window, [this, &window] {
            QWidget* panel = window.findChild<QWidget*>(u"Picture1"_s);
            Noted().Note(u"panel"_s, panel != nullptr && panel->isVisible() ? u"shown"_s : u"hidden"_s);
            Finish(window, u"rucni-panel.png"_s);
        });
    });
    ExpectSaved("rucni-panel.png");
    EXPECT_EQ(Fact(Seen(), "panel"), "shown");
}

// Last, once every scene has run: the guide shows only pictures that this run
// took, and the guide's folder holds no picture the guide does not show.
TEST(Guide, ShowsOnlyPicturesThisRunTook) {
    // With a filter some scenes do not run, and their pictures would rightly be older than this
    // run. Google Test runs tests in the order they are defined unless told to shuffle, so this
    // one comes last.
    if (testing::GTEST_FLAG(filter) != "*") {
        GTEST_SKIP() << "only after every scene has run";
    }
    QFile guide(QStringLiteral(KAVEN_GUIDE));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    const QDir pictures(QStringLiteral(KAVEN_GUIDE_SCREENSHOTS));
    QStringList shown;
    // Matches Markdown image links into screenshots/ and captures the file name up to the closing
    // bracket.
    auto match = QRegularExpression(u"\\]\\(screenshots/([^)]+)\\)"_s).globalMatch(text);
    while (match.hasNext()) {
        const QString name = match.next().captured(1);
        shown.append(name);
        const QFileInfo picture(pictures.filePath(name));
        EXPECT_TRUE(picture.exists()) << name.toStdString();
        // One second of leeway, since file times can be coarser than the clock: a start at
        // 10:00:00.7 accepts a picture stamped 10:00:00.
        EXPECT_GE(picture.lastModified(), g_started.addSecs(-1)) << name.toStdString() << " is older than this run";
    }
    // Guards the loop above: if the pattern matched nothing, for example after a change of the
    // link style, no picture would be checked at all.
    EXPECT_GE(shown.size(), 10);
    // The other direction: a picture left over from a removed scene or a renamed file fails here.
    for (const QString& name : pictures.entryList({u"*.png"_s}, QDir::Files)) {
        EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " is not in the guide";
    }
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    // Must come before RUN_ALL_TESTS, or the first pictures could be older than the recorded
    // start.
    kaven::g_started = QDateTime::currentDateTime();
    // Becomes argv[0] of each program started by RunScene. No QApplication is made in this
    // process; the children get theirs through KavenMain, so they share no X connection with the
    // parent.
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
