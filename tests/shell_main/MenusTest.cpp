/*
 * Triggers menu entries and toolbar buttons as a user would and checks what they open, lock or
 * rearrange in the main window. The fixture wires the menus to a test program, a real main window
 * with two track windows, and small callbacks that record calls instead of opening windows. Prompt
 * answers are queued before the entry that asks for them is triggered. The last test stands apart:
 * it checks which Qt platform is chosen from a set of environment variables.
 */
#include "shell/MainWindowMenus.h"

#include "TestProgram.h"
#include "app/ui/MDIkaven.h"
#include "printing/ui/ProgramPrinter.h"
#include "runs/ui/TrackWindow.h"
#include "service/ServicePassword.h"
#include "shell/KavenMain.h"
#include "spectra/ui/SpectrumWindows.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcessEnvironment>

#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Members are built in the order they are declared, and menus takes references or pointers to
// those above it, so it must stay last.
class Menus : public testing::Test {
protected:
    Menus() {
        // Done before any test triggers the service entry, whose password check depends on it.
        LoadServiceAccess(*p);
        // setWidget hands the track window over to its subwindow, which deletes it; the raw
        // pointers here must not be deleted.
        window.TrackSubWindow(1)->setWidget(one);
        window.TrackSubWindow(2)->setWidget(two);
    }
    TestProgram p;
    MDIkaven window{*p, [] {}};
    TrackWindow* one = new TrackWindow(*p, 1);
    TrackWindow* two = new TrackWindow(*p, 2);
    SpectrumWindows spectra{*p, window};
    int plateauOpened = 0;
    QList<bool> traceSwitches;
    // Set to false, it plays a trace file that cannot be written.
    bool traceWritable = true;
    ProgramPrinter printer;
    MainWindowMenus menus{*p, window, {one, two}, spectra, printer,
                          MenuWindows{[this] { ++plateauOpened; }, {}, {}, {}, {}, {}, [this](bool on) {
                                          // Records each request and reports whether it succeeded.
                                          // Switching off succeeds even when the file cannot be
                                          // written: with traceWritable false, on gives false and
                                          // off gives true.
                                          traceSwitches.append(on);
                                          return traceWritable || !on;
                                      }}};
};

TEST_F(Menus, EntriesCarryTheirCaptionsAndShortcuts) {
    const std::tuple<const char16_t*, const char16_t*, QKeySequence> entries[] = {
        {u"m01(0)", u"&Komunikaxce", {}},
        {u"m01(3)", u"&Načíst soubor", QKeySequence(Qt::Key_F3)},
        {u"m01(4)", u"&Uložit data do souboru", QKeySequence(Qt::Key_F2)},
        {u"m01(6)", u"&Servis", {}},
        {u"m01(7)", u"S&pektra", {}},
        {u"m01(9)", u"&Ukončení programu", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {u"m51(1)", u"Pracovní body", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {u"m51(2)", u"&Nastavení", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {u"m51(5)", u"Start měření", QKeySequence(Qt::Key_F5)},
        {u"m51(6)", u"Stop měření", QKeySequence(Qt::Key_F6)},
        {u"m51(8)", u"&Tisk výsledků", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {u"m51(10)", u"&Statistika", QKeySequence(Qt::SHIFT | Qt::Key_F12)},
        {u"m41(1)", u"Trasa &1", QKeySequence(Qt::CTRL | Qt::Key_F1)},
        {u"m41(4)", u"Uspořádat vedle sebe", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {u"m41(5)", u"Uspořádat pod sebe", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {u"m3", u"&O programu", {}},
    };
    for (const auto& [name, caption, keys] : entries) {
        QAction* entry = menus.Entry(QString::fromUtf16(name));
        // Stops the test on an unknown name, since the next lines use the pointer.
        ASSERT_NE(entry, nullptr) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(entry->text(), QString::fromUtf16(caption));
        EXPECT_EQ(entry->shortcut(), keys) << QString::fromUtf16(name).toStdString();
    }
    const QStringList captions = {u"RS232"_s, u"PRB"_s,   u"Nastavení"_s, u"START"_s, u"STOP"_s,
                                  u"Analýza"_s, u"Nový"_s, u"Načti"_s,    u"Ulož"_s,  u"Tisk"_s};
    // Buttons are numbered from 1 and the list from 0, hence n - 1.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(menus.Button(n)->text(), captions[n - 1]);
    }
    // The PRB button must reach the first callback of MenuWindows, the one that counts in
    // plateauOpened.
    menus.Button(2)->trigger();
    EXPECT_EQ(plateauOpened, 1);
}

TEST_F(Menus, ARunLocksAllButStop) {
    EXPECT_FALSE(menus.Entry(u"m51(6)"_s)->isEnabled());  // no run at start
    EXPECT_FALSE(menus.Button(5)->isEnabled());
    menus.LockForRun(true);
    for (int n = 1; n <= 10; ++n) {
        // Button 5 is STOP, the only one left enabled during a run.
        EXPECT_EQ(menus.Button(n)->isEnabled(), n == 5) << n;
    }
    // The whole menu is disabled here, not its single entries.
    EXPECT_FALSE(window.findChild<QMenu*>(u"m0"_s)->isEnabled());
    for (const char16_t* name : {u"m51(1)", u"m51(2)", u"m51(5)", u"m51(8)", u"m51(10)"}) {
        EXPECT_FALSE(menus.Entry(QString::fromUtf16(name))->isEnabled());
    }
    EXPECT_TRUE(menus.Entry(u"m51(6)"_s)->isEnabled());
    // Switching between windows stays possible during a run.
    EXPECT_TRUE(menus.Entry(u"m41(1)"_s)->isEnabled());
    menus.LockForRun(false);
    EXPECT_TRUE(menus.Button(4)->isEnabled());
    // Unlocking is not simply enabling everything: with no run to stop, STOP goes back to
    // disabled.
    EXPECT_FALSE(menus.Button(5)->isEnabled());
}

// While a command is on the port (a manual transfer, say), the port dialog
// does not open: its "Com OFF" would take the port from under the command.
TEST_F(Menus, ThePortDialogWaitsWhileACommandIsOnThePort) {
    int dialogs = 0;
    const auto openAndClose = [&] {
        // Queued before the trigger, because a modal dialog keeps trigger() from returning; the
        // timer then fires in the dialog's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++dialogs;
                dialog->close();
            }
        });
        menus.Entry(u"m01(0)"_s)->trigger();
        // When no dialog opened, the timer is still waiting. It must run out here, or it would
        // fire during the next call and spoil the count.
        QApplication::processEvents();
    };
    p.port.SetInExchange(true);
    openAndClose();
    EXPECT_EQ(dialogs, 0);
    p.port.SetInExchange(false);
    openAndClose();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(Menus, ServiceModeOpensOnlyWithThePassword) {
    QAction* service = menus.Entry(u"m01(6)"_s);
    p.op.TypeNext(u"wrong"_s);
    service->trigger();
    // The panel's parent is the window that holds it. isHidden() tells whether that window was
    // itself hidden, so it works although the main window is never shown in this test.
    EXPECT_TRUE(menus.ManualPanel()->parentWidget()->isHidden());
    EXPECT_FALSE(service->isChecked());

    p.op.TypeNext(u"tralk"_s);
    service->trigger();
    EXPECT_FALSE(menus.ManualPanel()->parentWidget()->isHidden());
    EXPECT_TRUE(service->isChecked());
    // Service mode puts the track windows out of the way; leaving it restores them, as checked
    // below.
    EXPECT_TRUE(window.TrackSubWindow(1)->isMinimized());

    service->trigger();  // off again, without asking
    EXPECT_TRUE(menus.ManualPanel()->parentWidget()->isHidden());
    EXPECT_FALSE(service->isChecked());
    EXPECT_FALSE(window.TrackSubWindow(1)->isMinimized());
    // One prompt for the wrong password and one for the right one; switching off added none.
    EXPECT_EQ(p.op.prompts.size(), 2);

    p.op.TypeNext(std::nullopt);  // closed: the right password entered before still counts
    service->trigger();
    EXPECT_TRUE(service->isChecked());
}

TEST_F(Menus, TheWireTraceSwitchLivesInServiceModeOnly) {
    // Looked up by object name, so this name must stay in step with the panel's.
    auto* trace = menus.ManualPanel()->findChild<QCheckBox*>(u"WireTrace"_s);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->text(), u"Záznam komunikace"_s);
    EXPECT_FALSE(trace->isChecked());  // off by default
    p.op.TypeNext(u"tralk"_s);
    menus.Entry(u"m01(6)"_s)->trigger();
    trace->click();
    EXPECT_EQ(traceSwitches, QList<bool>{true});
    // Leaving service mode must both clear the box and send the "off" request, otherwise the trace
    // would go on with its switch out of sight.
    menus.Entry(u"m01(6)"_s)->trigger();  // service mode off ends the trace
    EXPECT_FALSE(trace->isChecked());
    EXPECT_EQ(traceSwitches, (QList<bool>{true, false}));

    traceWritable = false;
    // No answer is queued this time: the password entered above still counts.
    menus.Entry(u"m01(6)"_s)->trigger();
    trace->click();
    // The callback returned false, so the box must not stay checked while nothing is recorded; the
    // user gets a message instead.
    EXPECT_FALSE(trace->isChecked());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Záznam komunikace nelze zapsat do souboru "_s));
}

TEST_F(Menus, WindowArrangement) {
    // Starts from a normal window, neither maximized nor minimized, and shows it so that the
    // subwindows get a real layout.
    window.setWindowState(Qt::WindowNoState);
    window.show();
    // Choosing track 2 minimizes track 1.
    menus.Entry(u"m41(2)"_s)->trigger();
    EXPECT_TRUE(window.TrackSubWindow(1)->isMinimized());
    EXPECT_FALSE(window.TrackSubWindow(2)->isMinimized());
    // Side by side needs both windows, so the minimized one is restored first; equal top edges
    // show that they stand in one row.
    menus.Entry(u"m41(4)"_s)->trigger();
    EXPECT_FALSE(window.TrackSubWindow(1)->isMinimized());
    EXPECT_EQ(window.TrackSubWindow(1)->geometry().top(), window.TrackSubWindow(2)->geometry().top());
}

}  // namespace
}  // namespace kaven

namespace kaven {
namespace {

// Under Wayland with an X server of the compositor the program runs there,
// where it can place its window; a platform the user named stays his.
TEST(PreferredPlatform, IsXWaylandInAWaylandSessionUnlessTheUserChose) {
    // Builds the environment from the listed variables alone, so the session the test runs in has
    // no influence. A null result means the choice is left to Qt and is turned into a readable
    // text, since a std::string cannot be made from a null pointer.
    const auto with = [](std::initializer_list<std::pair<const char*, const char*>> variables) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : variables) {
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        const char* platform = PreferredPlatform(environment);
        return platform == nullptr ? std::string("(Qt's choice)") : std::string(platform);
    };
    // "xcb" needs both displays. With WAYLAND_DISPLAY alone there is no X server to run on, and
    // with DISPLAY alone it is not a Wayland session.
    EXPECT_EQ(with({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), "xcb");
    EXPECT_EQ(with({{"WAYLAND_DISPLAY", "wayland-0"}}), "(Qt's choice)");
    EXPECT_EQ(with({{"DISPLAY", ":0"}}), "(Qt's choice)");
    // Both displays are there, but QT_QPA_PLATFORM is set, so the user's choice wins.
    EXPECT_EQ(with({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}),
              "(Qt's choice)");
}

}  // namespace
}  // namespace kaven
