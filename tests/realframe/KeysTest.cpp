// Keys inside the main window: the run tables' and the register's own chords
// reach them, not the multiple-document area or the main menu.

#include "RealFrame.h"

#include "app/Placement.h"
#include "chambers/ChamberFile.h"
#include "runs/ResultsFile.h"
#include "service/ServicePassword.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The main window normal at the screen's corner, 1024 x 720 inside.
void PlaceNormally(const Kaven& kaven) {
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 15360, 10800));
}

TEST(Keys, CtrlTabInATrackTableCopiesItsFirstColumnsToTheOtherTrack) {
    Kaven kaven;
    PlaceNormally(kaven);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    // Minimised and restored once, as an operator does.
    Tool(u"xdotool"_s, {u"windowminimize"_s, kaven.MainWindow().id});
    ASSERT_TRUE(WaitUntil(
        [&] { return Property(kaven.MainWindow(), u"_NET_WM_STATE"_s).contains(u"HIDDEN"_s); }, 3s));
    ASSERT_TRUE(kaven.Activate(kaven.MainWindow()));
    ASSERT_TRUE(kaven.WaitSettled(kaven.MainWindow()));
    // Track 1's table has the focus at row 1, column 1: the kind list opens
    // on "POZ"; then a description in column 4.
    Keys({u"Return"_s, u"Return"_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Return"_s});
    Type(u"studna"_s);
    Keys({u"Return"_s, u"ctrl+Tab"_s});
    KeepScreenshot(Screenshot(), u"keys-ctrl-tab"_s);
    ASSERT_TRUE(kaven.SaveTables(u"copy.rad"_s)) << kaven.Describe().toStdString();

    const ResultsFileContent content = DecodeResultsFile(kaven.ReadFile(u"DATA/copy.rad"_s));
    ASSERT_FALSE(content.rows[1].isEmpty());
    ASSERT_FALSE(content.rows[2].isEmpty());
    EXPECT_EQ(content.rows[1][0][0], u"POZ"_s);
    EXPECT_EQ(content.rows[1][0][3], u"studna"_s);
    EXPECT_EQ(content.rows[2][0][0], u"POZ"_s);
    EXPECT_EQ(content.rows[2][0][3], u"studna"_s);
}

TEST(Keys, AListEditorWhoseTableWasClickedKeepsItsKeys) {
    Kaven kaven;
    PlaceNormally(kaven);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    // Track 2's table (Tab), its kind list on row 1 ("POZ"), a click on row 3
    // of the table, which takes no clicks while the list is open, then Enter.
    Keys({u"Tab"_s, u"Return"_s});
    Click(ClientGeometry(kaven.MainWindow()).topLeft() + QPoint(312, 517));
    Keys({u"Return"_s});
    KeepScreenshot(Screenshot(), u"keys-list-after-click"_s);
    ASSERT_TRUE(kaven.SaveTables(u"list.rad"_s)) << kaven.Describe().toStdString();
    const ResultsFileContent content = DecodeResultsFile(kaven.ReadFile(u"DATA/list.rad"_s));
    ASSERT_GE(content.rows[2].size(), 3);
    EXPECT_EQ(content.rows[2][0][0], u"POZ"_s);
    EXPECT_EQ(content.rows[2][2][0], QString());
}

TEST(Keys, CtrlXAndCtrlVInTheRegisterCutAndPasteTheCellNotTheMenus) {
    Kaven kaven;
    PlaceNormally(kaven);
    const ChamberList chambers{
        ChamberRecord{u"K1        "_s, 100, 0.25f, u"01.12.2026 08:00 "_s, 3600},
        ChamberRecord{u"K2        "_s, 120, 0.30f, u"02.12.2026 08:00 "_s, 3600}};
    kaven.WriteFile(u"komory.cfg"_s, EncodeChamberList(chambers, {}));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    // The service settings window, its "Komory" button, and the register's
    // first name cell has the focus.
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"alt+k"_s}));
    // K1 cut from row 1 and pasted into row 2; row 1 then typed as K2.
    Keys({u"ctrl+x"_s, u"Down"_s, u"ctrl+v"_s, u"Up"_s, u"Return"_s});
    Type(u"K2"_s);
    Keys({u"Return"_s});
    KeepScreenshot(Screenshot(), u"keys-register-cut-paste"_s);
    EXPECT_FALSE(kaven.WaitWindow(u"^Otázka$"_s, 300ms).valid()) << "the quit question came up";
    // "Ok" by a click.
    Click(ClientGeometry(kaven.MainWindow()).topLeft() + QPoint(650, 513));
    ASSERT_TRUE(WaitUntil(
        [&] { return DecodeChamberList(kaven.ReadFile(u"komory.cfg"_s)).chambers.value(0).Name.startsWith(u"K2"_s); },
        3s))
        << kaven.Describe().toStdString();
    const ChamberFileContent saved = DecodeChamberList(kaven.ReadFile(u"komory.cfg"_s));
    ASSERT_EQ(saved.chambers.size(), 2);
    EXPECT_EQ(saved.chambers[0].Name, u"K2        "_s);
    EXPECT_EQ(saved.chambers[1].Name, u"K1        "_s);
}

TEST(Keys, EnterInThePasswordPromptConfirmsWhereverTheFocusIs) {
    Kaven kaven;
    PlaceNormally(kaven);
    ASSERT_FALSE(SaveServicePassword(kaven.Home(), u"radon"_s).has_value());
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    Keys({u"alt+s"_s, u"s"_s});  // "Systém", "Servis"
    const XWindow prompt = kaven.WaitWindow(u"^HESLO$"_s);
    ASSERT_TRUE(prompt.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(prompt));
    Type(u"radon"_s);
    Keys({u"Tab"_s, u"Tab"_s, u"Return"_s});  // the focus on "Zavřít" by now
    ASSERT_TRUE(kaven.WaitNoWindow(u"^HESLO$"_s));
    // Confirmed: service mode shows the white manual panel under the toolbar.
    const QRect client = ClientGeometry(kaven.MainWindow());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Screenshot(QRect(client.left() + 760, client.top() + 100, 1, 1)).pixel(0, 0) ==
                   qRgb(255, 255, 255);
        },
        3s));
    KeepScreenshot(Screenshot(), u"keys-password-enter"_s);
}

// A box of the program named `name` (a dialog window; an open menu is none).
XWindow WaitBox(const Kaven& kaven, const QString& name, std::chrono::milliseconds limit = 3s) {
    XWindow found;
    WaitUntil(
        [&] {
            for (const XWindow& window : kaven.Windows(name)) {
                if (Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s)) {
                    found = window;
                }
            }
            return found.valid();
        },
        limit);
    return found;
}

TEST(Keys, AChildWindowsAccessKeysWinOverTheMenuBar) {
    Kaven kaven;
    PlaceNormally(kaven);
    // Row 1's chamber has a history of efficiencies and none of backgrounds.
    QDir(kaven.Home()).mkpath(u"UCI"_s);
    kaven.WriteFile(u"UCI/K1        .UCI"_s, {});
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    const auto aboutOpened = [&] { return kaven.WaitWindow(u"^O programu"_s, 500ms).valid(); };

    // The service settings: Alt+S is "&Servis" there, not the menu "&Systém";
    // without a password it says the password is wrong.
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    Keys({u"alt+s"_s});
    const XWindow wrong = WaitBox(kaven, u"^KAVEN$"_s);
    KeepScreenshot(Screenshot(), u"keys-access-servis"_s);
    ASSERT_TRUE(wrong.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(wrong));
    Keys({u"Return"_s});
    ASSERT_TRUE(WaitUntil([&] { return !WaitBox(kaven, u"^KAVEN$"_s, 0ms).valid(); }, 3s));
    ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));
    // Alt+O is its "&Ok", which stores the settings, not "&O programu".
    const qint64 emptySettings = QFileInfo(kaven.File(u"kaven.cfg"_s)).size();
    Keys({u"alt+o"_s});
    EXPECT_FALSE(aboutOpened()) << "Alt+O in the service settings opened the About box";
    EXPECT_TRUE(WaitUntil(
        [&] { return QFileInfo(kaven.File(u"kaven.cfg"_s)).size() > emptySettings; }, 3s))
        << "Alt+O did not store the settings";

    // The register, from the service settings' "&Komory".
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"alt+k"_s}));
    // Two buttons share Alt+D: the first press goes to "&Data U", the next
    // to "&Data P", the next back to "&Data U"; Enter clicks the one focused.
    Keys({u"alt+d"_s, u"alt+d"_s, u"Return"_s});
    const XWindow missing = WaitBox(kaven, u"^KAVEN$"_s);
    ASSERT_TRUE(missing.valid()) << "\"Data P\" found no history: " << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"keys-access-data-p"_s);
    ASSERT_TRUE(kaven.WaitActive(missing));
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));
    const QDateTime written = QFileInfo(kaven.File(u"komory.cfg"_s)).lastModified();
    // While a cell is edited "Ok" is disabled: Alt+O does nothing at all.
    DoubleClick(ClientGeometry(kaven.MainWindow()).topLeft() + QPoint(313, 311));
    ASSERT_TRUE(WaitScreenStill());
    KeepScreenshot(Screenshot(), u"keys-access-register-editing"_s);
    Keys({u"alt+o"_s});
    EXPECT_FALSE(aboutOpened()) << "Alt+O while a cell is edited opened the About box";
    Keys({u"Escape"_s});
    EXPECT_EQ(QFileInfo(kaven.File(u"komory.cfg"_s)).lastModified(), written);
    // Alt+O is the register's "&Ok", which stores the register and closes it.
    Keys({u"alt+o"_s});
    EXPECT_FALSE(aboutOpened()) << "Alt+O in the register opened the About box";
    EXPECT_TRUE(WaitUntil(
        [&] { return QFileInfo(kaven.File(u"komory.cfg"_s)).lastModified() > written; }, 3s))
        << "Alt+O did not store the register";

    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"alt+k"_s}));
    Keys({u"alt+d"_s, u"Return"_s});
    EXPECT_FALSE(WaitBox(kaven, u"^KAVEN$"_s, 800ms).valid()) << "\"Data U\" was not the one clicked";
    KeepScreenshot(Screenshot(), u"keys-access-data-u"_s);
}

TEST(Keys, ADialogsAccessKeysStayInIt) {
    Kaven kaven;
    PlaceNormally(kaven);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    Keys({u"alt+s"_s, u"k"_s});  // "Systém", "Komunikaxce"
    const XWindow port = kaven.WaitWindow(u"^Nastavení komunikace$"_s);
    ASSERT_TRUE(port.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(port));
    Keys({u"alt+o"_s});  // its "&Ok"
    EXPECT_TRUE(kaven.WaitNoWindow(u"^Nastavení komunikace$"_s)) << kaven.Describe().toStdString();
    EXPECT_FALSE(kaven.WaitWindow(u"^O programu"_s, 500ms).valid()) << "Alt+O opened the About box";
}

}  // namespace
}  // namespace kaven::realframe
