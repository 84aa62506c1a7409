// What the grids show in the real frame.

#include "RealFrame.h"

#include "app/Placement.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// Pixels dark enough to be text in a part of the main window's client area.
int TextPixels(const Kaven& kaven, const QRect& part) {
    const QImage image = Screenshot(part.translated(ClientGeometry(kaven.MainWindow()).topLeft()));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    return dark;
}

TEST(Grids, TheCornerHeaderCellsShowTheirText) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    // "č" over the row numbers of track 1's table.
    EXPECT_GT(TextPixels(kaven, QRect(6, 112, 20, 20)), 5);
    // "Etalon" over the track labels of the service settings' working points.
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    KeepScreenshot(Screenshot(), u"grids-corners"_s);
    EXPECT_GT(TextPixels(kaven, QRect(28, 376, 38, 16)), 10);
}

// A tooltip of the program is shown.
bool TooltipShown(const Kaven& kaven) {
    for (const XWindow& window : kaven.Windows(QString())) {
        if (Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"TOOLTIP"_s)) {
            return true;
        }
    }
    return false;
}

// "Účinnost [1/(Bq.s)]" is wider than its column of the service settings'
// working points: it ends in an ellipsis and the pointer on it shows it whole.
TEST(Grids, AHeadingCutShortByItsColumnShowsWholeAsATooltip) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(KeysAndWaitForTheScreen({u"ctrl+k"_s}));
    const QPoint heading = ClientGeometry(kaven.MainWindow()).topLeft() + QPoint(425, 384);
    Tool(u"xdotool"_s, {u"mousemove"_s, QString::number(heading.x()), QString::number(heading.y())});
    ASSERT_TRUE(ProgramCaughtUp());
    // Qt shows a tooltip after the pointer rested for a moment.
    Tool(u"xdotool"_s, {u"mousemove_relative"_s, u"1"_s, u"0"_s});
    EXPECT_TRUE(WaitUntil([&] { return TooltipShown(kaven); }, 4s)) << "no tooltip on the heading";
    KeepScreenshot(Screenshot(), u"grids-heading-tooltip"_s);
}

// The caption of "Statistika" is whole in the window manager's title bar:
// the window is wider than the caption in a bold title font.
TEST(Grids, TheConstantsWindowIsWideEnoughForItsCaption) {
    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    Keys({u"shift+F12"_s});
    const XWindow constants = kaven.WaitWindow(u"^Konstanty pro výpočet A, NVA a NDA$"_s);
    ASSERT_TRUE(constants.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitSettled(constants));
    KeepScreenshot(Screenshot(), u"grids-constants-caption"_s);
    QFont title = QGuiApplication::font();
    title.setBold(true);
    const int caption = QFontMetrics(title).horizontalAdvance(u"Konstanty pro výpočet A, NVA a NDA"_s);
    EXPECT_GE(FrameGeometry(constants).width(), caption + 100);
}

}  // namespace
}  // namespace kaven::realframe
