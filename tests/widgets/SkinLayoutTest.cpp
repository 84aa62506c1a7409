/*
 * Checks the pure geometry of a skinned button with literal numbers, without drawing anything. A
 * strip is cut into five equal frames, one per look, and each frame is split into corners, edges
 * and an inside part that map onto the button. Further tests cover the area left for text and how
 * a picture and its text share that area. The tests keep no common state, so they can run in any
 * order.
 */
#include "widgets/SkinLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaven {
namespace {

// The order matters: index 0 to 4 is the frame's place in the strip, so Pressed, at index 3, is
// expected at x = 90 when frames are 30 wide.
constexpr ButtonLook kLooks[] = {ButtonLook::Normal, ButtonLook::Focused, ButtonLook::Hover,
                                 ButtonLook::Pressed, ButtonLook::Disabled};

// Turns a rectangle into "x,y WxH", so a failed comparison shows readable numbers.
std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

TEST(SkinLayout, AStripOf150By21GivesFiveFramesOf30By21) {
    for (int m = 1; m <= 5; ++m) {
        EXPECT_EQ(SkinFrame({150, 21}, kLooks[m - 1]), QRect(30 * (m - 1), 0, 30, 21)) << m;
    }
    // A width that does not divide by five leaves the rest unused.
    EXPECT_EQ(SkinFrame({154, 21}, ButtonLook::Disabled), QRect(120, 0, 30, 21));
    // Each frame needs at least one whole pixel of width: 4 / 5 rounds down to 0, while 5 / 5
    // gives 1.
    EXPECT_FALSE(SkinUsable({4, 21}));
    EXPECT_TRUE(SkinUsable({5, 1}));
}

TEST(SkinLayout, CornersEdgesAndFillOfEveryLook) {
    for (int m = 1; m <= 5; ++m) {
        const int fx = 30 * (m - 1);
        const SkinPlan plan = PlanSkin({150, 21}, kLooks[m - 1], {100, 25}, {3, 3}, true);
        EXPECT_EQ(plan.inside, QRect(3, 3, 94, 19));
        ASSERT_TRUE(plan.fillPixel.has_value());
        // One pixel in from the inside part's top left corner: 3 + 1 = 4 on both axes, shifted by
        // the frame's x.
        EXPECT_EQ(*plan.fillPixel, QPoint(fx + 4, 4));

        struct Expected {
            QRect source;
            QRect target;
            bool keyed;
        };
        // The order is part of the check, as pieces are compared by index: edges first, then
        // corners, which alone are keyed. Edge sources span what two corners leave of the frame,
        // 30 - 6 = 24 and 21 - 6 = 15.
        const std::vector<Expected> expected = {
            {{fx + 3, 0, 24, 3}, {3, 0, 94, 3}, false},    // top edge
            {{fx + 3, 18, 24, 3}, {3, 22, 94, 3}, false},  // bottom edge
            {{fx, 3, 3, 15}, {0, 3, 3, 19}, false},        // left edge
            {{fx + 27, 3, 3, 15}, {97, 3, 3, 19}, false},  // right edge
            {{fx, 0, 3, 3}, {0, 0, 3, 3}, true},           // corners
            {{fx + 27, 0, 3, 3}, {97, 0, 3, 3}, true},    {{fx, 18, 3, 3}, {0, 22, 3, 3}, true},
            {{fx + 27, 18, 3, 3}, {97, 22, 3, 3}, true},
        };
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(plan.pieces.size(), expected.size()) << m;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Text(plan.pieces[i].source), Text(expected[i].source)) << m << " " << i;
            EXPECT_EQ(Text(plan.pieces[i].target), Text(expected[i].target)) << m << " " << i;
            EXPECT_EQ(plan.pieces[i].keyed, expected[i].keyed) << m << " " << i;
        }
    }
}

TEST(SkinLayout, TiledInsideNoCornersAndTooSmallSkins) {
    // Without one fill colour the frame's inside part is tiled first.
    SkinPlan plan = PlanSkin({150, 21}, ButtonLook::Hover, {100, 25}, {3, 3}, false);
    EXPECT_FALSE(plan.fillPixel.has_value());
    ASSERT_EQ(plan.pieces.size(), 9u);
    // Hover is the third frame, starting at x = 60, so its inside starts at 60 + 3 = 63.
    EXPECT_EQ(plan.pieces[0].source, QRect(63, 3, 24, 15));
    EXPECT_EQ(plan.pieces[0].target, QRect(3, 3, 94, 19));

    // Corner size 0: the fill covers the whole button, no edges or corners.
    plan = PlanSkin({150, 21}, ButtonLook::Normal, {100, 25}, {0, 0}, true);
    EXPECT_EQ(plan.inside, QRect(0, 0, 100, 25));
    EXPECT_EQ(*plan.fillPixel, QPoint(1, 1));
    EXPECT_TRUE(plan.pieces.empty());

    // Frames narrower than two corners have no edge pieces to tile, and no
    // fill pixel inside them: only the corners are drawn.
    plan = PlanSkin({20, 21}, ButtonLook::Normal, {100, 25}, {3, 3}, true);
    EXPECT_FALSE(plan.fillPixel.has_value());
    ASSERT_EQ(plan.pieces.size(), 6u);  // left and right edges, four corners
    for (const SkinPiece& piece : plan.pieces) {
        EXPECT_FALSE(piece.source.isEmpty());
    }
}

TEST(SkinLayout, TextAreaMovesWhenPressed) {
    EXPECT_EQ(TextArea({100, 25}, {3, 3}, ButtonLook::Normal, 2), QRect(3, 3, 91, 19));
    // Pressing shifts the area by 2 right and down and keeps its size.
    EXPECT_EQ(TextArea({100, 25}, {3, 3}, ButtonLook::Pressed, 2), QRect(5, 5, 91, 19));
    EXPECT_EQ(TextArea({100, 25}, {3, 3}, ButtonLook::Focused, 2), QRect(3, 3, 91, 19));
}

TEST(SkinLayout, PicturePositions) {
    const QRect area(3, 3, 91, 40);
    const QSize picture(16, 16);
    const int textHeight = 13;
    struct Case {
        PicturePosition position;
        QPoint picture;
        QRect text;
        bool showText;
    };
    // Beside the text, the picture is centred in height, 3 + (40 - 16) / 2 = 15, and a gap of 3 is
    // kept: text starts at 3 + 16 + 3 = 22. Stacked, there is no gap and the pair is centred
    // together: 16 + 13 = 29, (40 - 29) / 2 rounds down to 5, so the upper one starts at 8.
    const std::vector<Case> cases = {
        {PicturePosition::Left, {3, 15}, {22, 3, 72, 40}, true},
        {PicturePosition::Right, {78, 15}, {3, 3, 72, 40}, true},
        {PicturePosition::Above, {40, 8}, {3, 24, 91, 13}, true},
        {PicturePosition::Below, {40, 21}, {3, 8, 91, 13}, true},
        {PicturePosition::Alone, {40, 15}, area, false},
    };
    for (const Case& c : cases) {
        const FaceLayout face = PlaceFace(area, picture, c.position, textHeight);
        EXPECT_EQ(face.picture, c.picture) << static_cast<int>(c.position);
        EXPECT_EQ(Text(face.text), Text(c.text)) << static_cast<int>(c.position);
        EXPECT_EQ(face.showText, c.showText) << static_cast<int>(c.position);
    }
}

}  // namespace
}  // namespace kaven
