/*
 * Works out the rectangles for drawing a skinned button; it paints nothing and keeps no state.
 * PlanSkin() maps parts of one skin frame onto the button. TextArea() gives the room for the face,
 * which PlaceFace() divides between picture and caption. Rectangles built from two points include
 * both corners, which is why 1 is subtracted there.
 */
#include "widgets/SkinLayout.h"

namespace kaven {

QRect SkinFrame(QSize skin, ButtonLook look) {
    // Looks count from 1: in a skin 100 wide, look 3 starts at x = 40 and is 20 wide. The division
    // rounds down, so at 103 the last 3 columns go unused.
    const int width = skin.width() / 5;
    return {width * (static_cast<int>(look) - 1), 0, width, skin.height()};
}

SkinPlan PlanSkin(QSize skin, ButtonLook look, QSize button, QSize corner, bool fillWithColor) {
    const QRect frame = SkinFrame(skin, look);
    const int fx = frame.x();
    const int fw = frame.width();
    const int fh = frame.height();
    const int cw = corner.width();
    const int ch = corner.height();
    const int w = button.width();
    const int h = button.height();

    SkinPlan plan;
    // A button of 80 x 25 with 3 x 3 corners gives (3, 3) to (76, 21), which is 74 x 19. If the
    // corners leave no room, the rectangle is empty and nothing is planned for it.
    plan.inside = QRect(QPoint(cw, ch), QPoint(w - cw - 1, h - ch - 1));
    auto add = [&plan](const QRect& source, const QRect& target, bool keyed) {
        if (!source.isEmpty() && !target.isEmpty()) {
            plan.pieces.push_back({source, target, keyed});
        }
    };

    const QRect insidePart(fx + cw, ch, fw - 2 * cw, fh - 2 * ch);
    if (fillWithColor) {
        // The colour comes from one pixel in from the top-left of the inside part. In a frame 4
        // wide with corner width 3 that point falls in the next frame, so no fill is planned and
        // the background shows.
        const QPoint pixel(fx + cw + 1, ch + 1);
        if (frame.contains(pixel) && !plan.inside.isEmpty()) {
            plan.fillPixel = pixel;
        }
    } else {
        add(insidePart, plan.inside, false);
    }

    if (cw > 0 && ch > 0) {
        // Edges run between the corners only, so that the corners' transparent
        // pixels show the background and not an edge drawn beneath them.
        add({fx + cw, 0, fw - 2 * cw, ch}, {cw, 0, w - 2 * cw, ch}, false);
        add({fx + cw, fh - ch, fw - 2 * cw, ch}, {cw, h - ch, w - 2 * cw, ch}, false);
        add({fx, ch, cw, fh - 2 * ch}, {0, ch, cw, h - 2 * ch}, false);
        add({fx + fw - cw, ch, cw, fh - 2 * ch}, {w - cw, ch, cw, h - 2 * ch}, false);

        add({fx, 0, cw, ch}, {0, 0, cw, ch}, true);
        add({fx + fw - cw, 0, cw, ch}, {w - cw, 0, cw, ch}, true);
        add({fx, fh - ch, cw, ch}, {0, h - ch, cw, ch}, true);
        add({fx + fw - cw, fh - ch, cw, ch}, {w - cw, h - ch, cw, ch}, true);
    }
    return plan;
}

QRect TextArea(QSize button, QSize corner, ButtonLook look, int displace) {
    // For a button 80 wide with corner width 3 the area runs from 3 to 73, which is 71 = 80 - 6 -
    // 3.
    QRect area(
        QPoint(corner.width(), corner.height()),
        QPoint(button.width() - corner.width() - 3 - 1, button.height() - corner.height() - 1));
    if (look == ButtonLook::Pressed) {
        area.translate(displace, displace);
    }
    return area;
}

FaceLayout PlaceFace(const QRect& area, QSize picture, PicturePosition position, int textHeight) {
    const int pw = picture.width();
    const int ph = picture.height();
    const int middleX = area.x() + (area.width() - pw) / 2;
    const int middleY = area.y() + (area.height() - ph) / 2;
    FaceLayout face;
    face.text = area;
    switch (position) {
        case PicturePosition::Left:
            face.picture = {area.x(), middleY};
            // setLeft() keeps the right edge, so the text gets narrower: an area of 3 to 73 with a
            // picture 16 wide leaves 22 to 73.
            face.text.setLeft(area.x() + pw + 3);
            break;
        case PicturePosition::Right:
            face.picture = {area.x() + area.width() - pw, middleY};
            // In the same area the picture starts at 58 and the text ends at 54, leaving columns
            // 55 to 57 free.
            face.text.setRight(face.picture.x() - 3 - 1);
            break;
        case PicturePosition::Above:
        case PicturePosition::Below: {
            // With y = 3, height 40, picture height 16 and text height 14, the stack starts at 8.
            // Above puts the picture at 8 and the text at 24; Below puts the text at 8 and the
            // picture at 22.
            const int top = area.y() + (area.height() - ph - textHeight) / 2;
            const bool above = position == PicturePosition::Above;
            face.picture = {middleX, above ? top : top + textHeight};
            face.text = QRect(area.x(), above ? top + ph : top, area.width(), textHeight);
            break;
        }
        case PicturePosition::Alone:
            face.picture = {middleX, middleY};
            face.showText = false;
            break;
    }
    return face;
}

}  // namespace kaven
