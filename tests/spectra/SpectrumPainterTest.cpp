#include "spectra/paint/SpectrumPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kaven {
namespace {

constexpr int kWidth = 1024;  // four pixels per channel
constexpr int kHeight = 300;

QImage Paint(const SpectrumPicture& picture, const SpectrumLines& lines = {}) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintSpectrumArea(painter, image.rect(), picture, lines);
    return image;
}

// The middle column of a channel's bar, away from its seam and the label.
int Middle(int channel) {
    return ColumnOf(channel, kWidth) + 1;
}

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

SpectrumPicture Picture(bool log) {
    ChannelCounts counts{};
    counts.fill(100);  // maximum 120
    counts[2] = 5000;  // outside the scaled channels, far above the maximum
    counts[250] = 0;
    SpectrumViewState state;
    state.SpectrumLogScale = log ? 1 : 0;
    state.RoiCount = 1;
    state.RoiLow[1] = 60;
    state.RoiHigh[1] = 70;
    return TakePicture(counts, state);
}

TEST(SpectrumPainter, BarsRiseFromTheBottomInTheirColours) {
    for (const bool log : {false, true}) {
        const QImage image = Paint(Picture(log));
        const int bottom = kHeight - 3;  // above the grid line at the bottom edge
        EXPECT_EQ(At(image, Middle(100), bottom), SpectrumColors::Bar) << log;
        EXPECT_EQ(At(image, Middle(65), bottom), SpectrumColors::RoiBar) << log;
        EXPECT_EQ(At(image, Middle(71), bottom), SpectrumColors::Bar) << log;
        EXPECT_EQ(At(image, Middle(250), bottom), SpectrumColors::Background) << log;
        // a count above the maximum runs to the top; an ordinary one stops short
        EXPECT_EQ(At(image, Middle(2), 0), SpectrumColors::Bar) << log;
        EXPECT_EQ(At(image, Middle(100), 1), SpectrumColors::Background) << log;
        // a dark seam between neighbouring bars
        EXPECT_EQ(At(image, ColumnOf(101, kWidth) - 1, bottom), SpectrumColors::Background);
    }
    // linear: 100 of 120 reaches five sixths of the height
    const QImage linear = Paint(Picture(false));
    const int top = kHeight - kHeight * 100 / 120;
    EXPECT_EQ(At(linear, Middle(100), top + 2), SpectrumColors::Bar);
    EXPECT_EQ(At(linear, Middle(100), top - 2), SpectrumColors::Background);
}

TEST(SpectrumPainter, GridLinesLieAtFifthsOfTheLinearMaximum) {
    const QImage linear = Paint(Picture(false));
    const QImage log = Paint(Picture(true));
    const int fifth = kHeight / 5;
    // the dashed line starts with a dash at the left edge
    EXPECT_EQ(At(linear, 0, fifth), SpectrumColors::Grid);
    EXPECT_EQ(At(linear, 0, 2 * fifth), SpectrumColors::Grid);
    EXPECT_EQ(At(linear, 0, 0), SpectrumColors::Grid);
    EXPECT_EQ(At(log, 0, 0), SpectrumColors::Grid);
    EXPECT_NE(At(log, 0, fifth), SpectrumColors::Grid);  // beyond the log full scale
}

TEST(SpectrumPainter, CursorAndRoiLinesSpanTheFullHeight) {
    SpectrumLines lines;
    lines.cursor = 120;
    lines.roiLeft = 60;
    lines.roiRight = 70;
    const QImage image = Paint(Picture(false), lines);
    for (const int y : {0, kHeight / 2, kHeight - 1}) {
        EXPECT_EQ(At(image, ColumnOf(120, kWidth), y), SpectrumColors::Cursor) << y;
        EXPECT_EQ(At(image, ColumnOf(60, kWidth), y), SpectrumColors::RoiLine) << y;
        EXPECT_EQ(At(image, ColumnOf(70, kWidth), y), SpectrumColors::RoiLine) << y;
    }
    // the cursor at channel 0 lies left of the area, out of sight
    lines = {};
    const QImage hidden = Paint(Picture(false), lines);
    for (int x = 0; x < 4; ++x) {
        EXPECT_NE(At(hidden, x, kHeight / 2), SpectrumColors::Cursor);
    }
}

TEST(SpectrumPainter, PositionsAndColumnsMapBothWays) {
    EXPECT_EQ(ColumnOf(1, kWidth), 0);
    EXPECT_EQ(ColumnOf(257, kWidth), kWidth);
    EXPECT_DOUBLE_EQ(PositionOf(0, kWidth), 1);
    EXPECT_DOUBLE_EQ(PositionOf(kWidth, kWidth), 257);
    for (const int c : {1, 2, 100, 256}) {
        EXPECT_EQ(ChannelAtX(PositionOf(ColumnOf(c, 700), 700)), c);
    }
}

TEST(SpectrumPainter, TheWholeImageHasTheAreaAndTheAxisOnTheFace) {
    const QImage image = RenderSpectrumImage(Picture(false), {}, QSize(640, 400));
    EXPECT_EQ(image.size(), QSize(640, 400));
    EXPECT_EQ(At(image, 2, 2), SpectrumColors::Face);
    EXPECT_EQ(At(image, 320, 200), SpectrumColors::Bar);
    EXPECT_EQ(At(image, 2, 398), SpectrumColors::Face);
    bool axisText = false;  // some dark glyph pixels under the area
    for (int y = 370; y < 400 && !axisText; ++y) {
        for (int x = 0; x < 640 && !axisText; ++x) {
            axisText = image.pixelColor(x, y).lightness() < 100;
        }
    }
    EXPECT_TRUE(axisText);
}

}  // namespace
}  // namespace kaven
