// The child windows of the main window under a window manager: how they are
// tiled when the main window or its panels change, and which window the
// window menu leaves shown.

#include "RealFrame.h"

#include "app/Placement.h"
#include "service/ServicePassword.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The main window's empty area between and around its child windows.
const QRgb kAreaGrey = qRgb(159, 159, 159);

// How many pixels of the strip just above the status bar show the empty
// area: tiled children cover all of it.
int EmptyAreaAtTheBottom(const Kaven& kaven, const QString& shot) {
    const QRect client = ClientGeometry(kaven.MainWindow());
    const QRect strip(client.left() + 2, client.bottom() - 50, client.width() - 4, 20);
    const QImage image = Screenshot(strip);
    KeepScreenshot(Screenshot(), shot);
    int empty = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            empty += image.pixel(x, y) == kAreaGrey ? 1 : 0;
        }
    }
    return empty;
}

// Empty-area pixels in a vertical strip at the right edge of the area,
// between the toolbar and the status bar: tiled children reach the edge.
int EmptyAreaAtTheRight(const Kaven& kaven) {
    const QRect client = ClientGeometry(kaven.MainWindow());
    const QImage image =
        Screenshot(QRect(client.right() - 12, client.top() + 160, 8, client.height() - 240));
    int empty = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            empty += image.pixel(x, y) == kAreaGrey ? 1 : 0;
        }
    }
    return empty;
}

void StartNormal(Kaven& kaven) {
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
}

TEST(Tiling, ResizingTheMainWindowTilesTheTrackWindowsAgain) {
    Kaven kaven;
    StartNormal(kaven);
    Tool(u"xdotool"_s, {u"windowsize"_s, kaven.MainWindow().id, u"1200"_s, u"950"_s});
    ASSERT_TRUE(WaitUntil([&] { return ClientGeometry(kaven.MainWindow()).size() == QSize(1200, 950); }, 3s));
    ASSERT_TRUE(kaven.WaitSettled(kaven.MainWindow()));
    EXPECT_EQ(EmptyAreaAtTheBottom(kaven, u"tiling-resized"_s), 0);
}

// The window manager maximises the window some time after it was shown, in
// one step or several; the track windows follow the last size, start after
// start.
TEST(Tiling, AMaximisedStartTilesTheTrackWindowsOverTheWholeArea) {
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        Kaven kaven;
        kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(2, 0, 0, 15360, 11520));
        ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
        ASSERT_TRUE(ProgramCaughtUp());
        const QString shot = u"tiling-maximised-start-%1"_s.arg(start);
        EXPECT_EQ(EmptyAreaAtTheRight(kaven), 0) << "a grey band right of the track windows\n" << kaven.Describe().toStdString();
        EXPECT_EQ(EmptyAreaAtTheBottom(kaven, shot), 0) << "a grey band under the track windows";
    }
}

TEST(Tiling, LeavingServiceModeTilesOnceThePanelHasGone) {
    Kaven kaven;
    ASSERT_FALSE(SaveServicePassword(kaven.Home(), u"radon"_s).has_value());
    StartNormal(kaven);
    const auto toggleServiceMode = [&] {
        Keys({u"alt+s"_s, u"s"_s});
    };
    toggleServiceMode();
    const XWindow prompt = kaven.WaitWindow(u"^HESLO$"_s);
    ASSERT_TRUE(prompt.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(prompt));
    Type(u"radon"_s);
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^HESLO$"_s));
    // Back to the main window (on a bare server the focus does not go back by itself).
    ASSERT_TRUE(kaven.Activate(kaven.MainWindow()));
    KeepScreenshot(Screenshot(), u"tiling-service-mode"_s);
    // The manual panel under the toolbar is white left of its first button.
    const QRect client = ClientGeometry(kaven.MainWindow());
    const QImage panel = Screenshot(QRect(client.left() + 1, client.top() + 92, 4, 16));
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            ASSERT_EQ(panel.pixel(x, y), qRgb(255, 255, 255)) << x << ',' << y;
        }
    }
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"alt+s"_s, u"s"_s}));
    EXPECT_EQ(EmptyAreaAtTheBottom(kaven, u"tiling-service-mode-left"_s), 0);
}

// "Trasa 2" after the plateau window was open shows track 2 as it does
// without it.
TEST(Tiling, TheWindowMenuHidesThePlateauWindow) {
    const auto trackTwoAlone = [](bool plateauFirst, const QString& shot) {
        Kaven kaven;
        StartNormal(kaven);
        if (plateauFirst) {
            // "Pracovní body" (Ctrl+V) opens the plateau window maximised: its
            // caption joins the main window's.
            Keys({u"ctrl+v"_s});
            EXPECT_TRUE(WaitUntil(
                [&] { return WindowName(kaven.MainWindow()).contains(u"Měření pracovního bodu"_s); }, 3s));
        }
        KeysAndWaitForTheScreen({u"ctrl+F2"_s});
        // The lower part of track 2's window: below its title bar (active or
        // not) and above the minimised track 1 and the status bar's clock.
        const QRect lower = ClientGeometry(kaven.MainWindow()).adjusted(10, 300, -10, -60);
        KeepScreenshot(Screenshot(), shot);
        return Screenshot(lower);
    };
    const QImage without = trackTwoAlone(false, u"tiling-window-menu-alone"_s);
    const QImage after = trackTwoAlone(true, u"tiling-window-menu-after-plateau"_s);
    ASSERT_FALSE(without.isNull());
    EXPECT_TRUE(after == without) << "the plateau window is still shown";
}

TEST(Tiling, TheServiceSettingsWindowStaysAtTheTopLeftCorner) {
    Kaven kaven;
    StartNormal(kaven);
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));  // "Nastavení"
    // The window is 7560 x 6090 twips, at the corner of the area under the toolbar.
    const QRect client = ClientGeometry(kaven.MainWindow());
    const QRect corner(client.left(), client.top() + 110, 7560 / 15, 6090 / 15 - 110);
    const QImage opened = Screenshot(corner);
    KeepScreenshot(Screenshot(), u"tiling-service-settings"_s);
    for (const char* tiling : {"shift+F4", "shift+F5"}) {  // side by side, one below the other
        SCOPED_TRACE(tiling);
        // A track window active, so that the settings are not the first tiled.
        Click(client.topLeft() + QPoint(700, 300));
        KeysAndWaitForTheScreen({QString::fromLatin1(tiling)});
        // Shown and focused again, above the tiled track windows (nothing to
        // draw when it is above them already).
        KeysAndWaitForTheScreen({u"ctrl+k"_s}, 1s);
        KeepScreenshot(Screenshot(), u"tiling-service-settings-"_s + QString::fromLatin1(tiling));
        EXPECT_TRUE(Screenshot(corner) == opened);
    }
}

}  // namespace
}  // namespace kaven::realframe
