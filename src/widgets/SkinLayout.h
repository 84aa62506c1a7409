#pragma once

#include "widgets/ButtonLook.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace kaven {

// Geometry of a skinned button, in pixels. A skin is a horizontal strip of
// five frames of equal width, frame m drawn for look m; each frame is cut into
// four corners, four edges and an inside part by the corner size.

// The skin frame drawn for `look`: width = skin width / 5, the full height.
QRect SkinFrame(QSize skin, ButtonLook look);

// A skin needs at least one pixel per frame.
inline bool SkinUsable(QSize skin) {
    return skin.width() >= 5 && skin.height() >= 1;
}

// One part of the frame, repeated unscaled from the top-left corner of
// `target` as often as needed and cut off at its edges.
struct SkinPiece {
    QRect source;  // in the skin picture
    QRect target;  // on the button
    bool keyed;    // the skin's magenta RGB(255, 0, 255) is transparent
};

struct SkinPlan {
    QRect inside;                     // the button's inside, between the corners
    std::optional<QPoint> fillPixel;  // a skin pixel whose colour fills `inside`
    std::vector<SkinPiece> pieces;    // to be drawn in this order over the fill
};

// How to draw `look` from a skin on a button of the given size: the inside
// filled with one colour of the skin (`fillWithColor`) or tiled with the
// frame's inside part, then the four edges tiled between the corners, then
// the corners with their transparent pixels showing the button's background.
// Parts that would be empty are left out.
SkinPlan PlanSkin(QSize skin, ButtonLook look, QSize button, QSize corner, bool fillWithColor);

// Where the caption goes: inside the corners, 3 pixels short on the right,
// moved right and down by `displace` when pressed.
QRect TextArea(QSize button, QSize corner, ButtonLook look, int displace);

// Where a picture goes beside the caption.
enum class PicturePosition { Left = 0, Above = 1, Below = 2, Right = 3, Alone = 4 };

struct FaceLayout {
    QRect text;      // the caption's rectangle
    QPoint picture;  // top-left corner of the picture
    bool showText = true;
};

// Lays out the picture (of `picture` size) and the caption (one line of
// `textHeight`) inside `area`: left of the text (which moves right by its
// width + 3), right of it (the text ends 3 pixels before it), centred above
// or below it with both stacked and centred together, or centred alone
// without text. Beside the text the picture is centred vertically.
FaceLayout PlaceFace(const QRect& area, QSize picture, PicturePosition position, int textHeight);

}  // namespace kaven
