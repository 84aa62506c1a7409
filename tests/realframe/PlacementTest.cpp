// The main window's placement under a window manager: where a start puts it,
// what a quit stores, and how it comes back start after start.

#include "RealFrame.h"

#include "app/Placement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// Twips at the test display's 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Reads what the program last saved, so it tells about a run only after Quit has returned.
Placement Stored(const Kaven& kaven) { return ParsePlacement(kaven.ReadFile(u"MDI_KAVEN.INI"_s)); }

// The placement file is written once, before the loop, so the second and third starts read what
// the previous quit stored. An error that adds up from one start to the next, such as a title
// bar's height counted twice, would therefore show in a later cycle.
TEST(Placement, ComesBackWhereItWasStartAfterStart) {
    Kaven kaven;
    // The arguments are state, top, left, width and height, with top before left. In pixels this
    // is a window at x 80, y 100, sized 800 by 600.
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 1500, 1200, 12000, 9000));
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
        const QRect frame = FrameGeometry(kaven.MainWindow());
        KeepScreenshot(Screenshot(), u"placement-%1"_s.arg(cycle));
        EXPECT_EQ(frame.topLeft(), QPoint(1200, 1500) / kTwipsPerPixel);
        ASSERT_TRUE(kaven.Quit());
        const Placement placement = Stored(kaven);
        EXPECT_EQ(placement.windowState, 0);
        // Both are optional and dereferenced below, so a file without them has to end the test
        // here.
        ASSERT_TRUE(placement.top && placement.left);
        // Compared with the values first written, not with the previous cycle's, and allowed to
        // differ by one pixel's worth of twips.
        EXPECT_NEAR(*placement.top, 1500, kTwipsPerPixel);
        EXPECT_NEAR(*placement.left, 1200, kTwipsPerPixel);
        // A missing size becomes 0, which is far outside the tolerance and fails.
        EXPECT_NEAR(placement.width.value_or(0), 12000, kTwipsPerPixel);
        EXPECT_NEAR(placement.height.value_or(0), 9000, kTwipsPerPixel);
    }
}

// Moved by the operator (or a tool of the desktop), the window stays where it
// was put and is saved there, with a frame or without one.
TEST(Placement, AMovedWindowStaysWhereItWasPutAndIsSavedThere) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 1500, 1200, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    const QPoint placed = FrameGeometry(kaven.MainWindow()).topLeft();
    const std::optional<QPoint> moved = kaven.MoveMainWindow(placed + QPoint(200, 150));
    ASSERT_TRUE(moved.has_value()) << "the window did not stay moved\n" << kaven.Describe().toStdString();
    EXPECT_NE(*moved, placed);
    ASSERT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
    const Placement placement = Stored(kaven);
    ASSERT_TRUE(placement.top && placement.left);
    EXPECT_NEAR(*placement.left, moved->x() * kTwipsPerPixel, kTwipsPerPixel);
    EXPECT_NEAR(*placement.top, moved->y() * kTwipsPerPixel, kTwipsPerPixel);
    EXPECT_NEAR(placement.width.value_or(0), 12000, kTwipsPerPixel);
    EXPECT_NEAR(placement.height.value_or(0), 9000, kTwipsPerPixel);
}

TEST(Placement, StateTwoIsTheWindowManagersMaximisedStateAndIsSavedAsTwo) {
    if (!Desktop::Managed()) {
        GTEST_SKIP() << "no window manager to maximise the window";
    }
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(2, 1500, 1200, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    const QString state = Property(kaven.MainWindow(), u"_NET_WM_STATE"_s);
    EXPECT_TRUE(state.contains(u"_NET_WM_STATE_MAXIMIZED_VERT"_s)) << state.toStdString();
    EXPECT_TRUE(state.contains(u"_NET_WM_STATE_MAXIMIZED_HORZ"_s)) << state.toStdString();
    // The whole room the window manager gives (some hide the border of a
    // maximised window off the screen).
    const QRect frame = FrameGeometry(kaven.MainWindow());
    EXPECT_TRUE(frame.contains(Desktop::WorkArea())) << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
    EXPECT_TRUE(Desktop::WorkArea().contains(ClientGeometry(kaven.MainWindow())));
    KeepScreenshot(Screenshot(), u"placement-maximised"_s);
    ASSERT_TRUE(kaven.Quit());
    EXPECT_EQ(Stored(kaven).windowState, 2);
}

// A placement off every screen (a monitor since removed), or larger than any
// screen (a damaged file), comes up whole on the screen and is saved so.
TEST(Placement, OffScreenOrOversizedComesUpOnTheScreen) {
    struct Case {
        const char* what;
        int top, left, width, height;
    };
    const Case cases[] = {
        {"right of and below the screen", 40000, 60000, 12000, 9000},
        {"above and left of the screen", -30000, -50000, 12000, 9000},
        {"2^31 twips wide and high", 0, 0, 2147483647, 2147483647},
    };
    const QRect screen(0, 0, Desktop::Size().width(), Desktop::Size().height());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kaven kaven;
        kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, c.top, c.left, c.width, c.height));
        ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
        const QRect frame = FrameGeometry(kaven.MainWindow());
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << ',' << frame.y() << ' ' << frame.width()
                                            << 'x' << frame.height();
        ASSERT_TRUE(kaven.Quit());
        const Placement placement = Stored(kaven);
        ASSERT_TRUE(placement.top && placement.left && placement.width && placement.height);
        const QRect stored(*placement.left / kTwipsPerPixel, *placement.top / kTwipsPerPixel,
                           *placement.width / kTwipsPerPixel, *placement.height / kTwipsPerPixel);
        EXPECT_TRUE(screen.contains(stored)) << stored.x() << ',' << stored.y() << ' '
                                             << stored.width() << 'x' << stored.height();
    }
}

}  // namespace
}  // namespace kaven::realframe
