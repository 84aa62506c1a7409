// What the grids show in the real frame.

#include "RealFrame.h"

#include "app/Placement.h"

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

}  // namespace
}  // namespace kaven::realframe
