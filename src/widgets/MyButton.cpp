/*
 * Draws a push button from a skin strip and decides its clicks through logic_ in place of the
 * mouse and key handling of QPushButton. Event handlers pass what happened to logic_, and React()
 * turns the answer into signals, a click and a repaint. Painting asks Look() for the current look
 * and takes its rectangles from PlanSkin, TextArea and PlaceFace. Setters store a value and
 * schedule a repaint, and those that affect the size hint also call updateGeometry().
 */
#include "widgets/MyButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Fixed for skins, unlike the key colour of a picture, which SetPictureTColor() can change.
const QColor kSkinKey(255, 0, 255);

// A copy of `image` in which the pixels of the key colour are transparent.
QImage WithKeyTransparent(const QImage& image, const QColor& key) {
    // ARGB32 gives each pixel as one QRgb with an alpha channel to clear. The mask drops alpha
    // from the comparison, so only the colour counts, and it must match exactly: with key (255, 0,
    // 255) a pixel of (254, 0, 255) stays.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = key.rgb() & RGB_MASK;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] & RGB_MASK) == keyRgb) {
                line[x] = 0;
            }
        }
    }
    return keyed;
}

// The shape of a picture in one colour, for the embossed disabled look.
QImage Silhouette(const QPixmap& picture, const QColor& colour) {
    // SourceIn keeps the alpha already in the image and replaces its colour, so transparent pixels
    // stay transparent. The conversion guarantees an alpha channel; a fully opaque picture becomes
    // a plain rectangle.
    QImage shape = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), colour);
    return shape;
}

Qt::Alignment HorizontalFlag(MyButton::TextAlign align) {
    switch (align) {
        case MyButton::TextAlign::Left:
            return Qt::AlignLeft;
        case MyButton::TextAlign::Right:
            return Qt::AlignRight;
        case MyButton::TextAlign::Centred:
            break;
    }
    return Qt::AlignHCenter;
}

}  // namespace

// Without mouse tracking, moves would arrive only while a button is held, and logic_ would not
// learn of a pointer that merely hovers.
MyButton::MyButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    SetSkinPictureName(QString::fromUtf16(kDefaultSkinName));
}

// The name is kept even if no such picture loads. The image is then null, and SetSkinPicture()
// clears the old skin.
void MyButton::SetSkinPictureName(const QString& name) {
    skinName_ = name;
    QImage skin;
    if (!name.isEmpty()) {
        skin.load(u":/skins/"_s + name + u".png"_s);
    }
    SetSkinPicture(skin);
}

// Sets the three forms of the skin together: skin_ for reading single pixels, skinPixmap_ for
// edges and inside, keyedSkin_ for the corners. Converting here saves doing it on each paint. A
// skin under 5 pixels wide counts as none, so paintEvent() need only test skin_ for null. The
// stored skin name is not changed.
void MyButton::SetSkinPicture(const QImage& skin) {
    if (skin.isNull() || !SkinUsable(skin.size())) {
        skin_ = QImage();
        skinPixmap_ = QPixmap();
        keyedSkin_ = QPixmap();
    } else {
        skin_ = skin.convertToFormat(QImage::Format_ARGB32);
        skinPixmap_ = QPixmap::fromImage(skin_);
        keyedSkin_ = QPixmap::fromImage(WithKeyTransparent(skin_, kSkinKey));
    }
    updateGeometry();
    update();
}

void MyButton::SetCornerSize(int sizeCW, int sizeCH) {
    // Negative sizes become 0. If either size is 0, PlanSkin() leaves out edges and corners.
    corner_ = QSize(std::max(0, sizeCW), std::max(0, sizeCH));
    updateGeometry();
    update();
}

void MyButton::SetFillWithColor(bool fill) {
    fillWithColor_ = fill;
    update();
}

void MyButton::SetBackColor(const QColor& colour) {
    backColor_ = colour;
    update();
}

QColor MyButton::BackColor() const {
    // Looked up on each call, so an unset colour follows later palette changes. Setting an invalid
    // colour goes back to the palette.
    return backColor_.isValid() ? backColor_ : palette().color(QPalette::Button);
}

void MyButton::SetTextColors(const QColor& enabled, const QColor& disabled,
                             const QColor& disabled2) {
    textEnabled_ = enabled;
    textDisabled_ = disabled;
    textDisabled2_ = disabled2;
    update();
}

void MyButton::SetTextAlign(TextAlign align) {
    align_ = align;
    update();
}

void MyButton::SetDisableHover(bool disable) {
    logic_.SetDisableHover(disable);
    update();
}

void MyButton::SetDisplaceText(int pixels) {
    displace_ = pixels;
    update();
}

void MyButton::SetDrawFocus(int inset) {
    // A negative inset would put the rectangle outside the button, so it counts as 0, which draws
    // none.
    focusInset_ = std::max(0, inset);
    update();
}

// The picture is kept as given beside the keyed copy, because SetPictureTColor() has to key it
// afresh from the original pixels. The copy gets the same pixel ratio so that it is laid out at
// the same size: 32 x 32 pixels at ratio 2 take up 16 x 16.
void MyButton::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    keyedPicture_ = picture.isNull()
                        ? QPixmap()
                        : QPixmap::fromImage(WithKeyTransparent(picture.toImage(), pictureKey_));
    keyedPicture_.setDevicePixelRatio(picture.devicePixelRatio());
    updateGeometry();
    update();
}

void MyButton::SetPictureTColor(const QColor& colour) {
    pictureKey_ = colour;
    SetPicture(picture_);
}

void MyButton::SetPicturePos(PicturePosition position) {
    picturePos_ = position;
    updateGeometry();
    update();
}

// A set picture wins over the icon. A null result tells DrawFace() to give the whole area to the
// caption.
QPixmap MyButton::FacePicture() const {
    if (!keyedPicture_.isNull()) {
        return keyedPicture_;
    }
    if (!icon().isNull()) {
        return icon().pixmap(iconSize(), devicePixelRatioF());
    }
    return {};
}

// Adds up what TextArea() and PlaceFace() take away, plus some room. With 3 x 3 corners, a caption
// of 60 x 16 and a picture of 16 x 16 on its left, the width is 60 + 16 + 3, then + 6 + 3 + 12 =
// 100, and the height is 16 + 6 + 6 = 28. The result is at least 75 x 25.
QSize MyButton::sizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text());
    const QSize picture = FacePicture().deviceIndependentSize().toSize();
    int width = caption.width();
    int height = caption.height();
    switch (picturePos_) {
        case PicturePosition::Left:
        case PicturePosition::Right:
            if (!picture.isEmpty()) {
                width += picture.width() + 3;
                height = std::max(height, picture.height());
            }
            break;
        case PicturePosition::Above:
        case PicturePosition::Below:
            width = std::max(width, picture.width());
            height += picture.height();
            break;
        case PicturePosition::Alone:
            // With no picture to show, the caption's size stands, since DrawFace() then draws the
            // caption even for Alone.
            if (!picture.isEmpty()) {
                width = picture.width();
                height = picture.height();
            }
            break;
    }
    width += 2 * corner_.width() + 3 + 12;
    height += 2 * corner_.height() + 6;
    return {std::max(width, 75), std::max(height, 25)};
}

// Leaves out the caption's width, so a layout may squeeze the button until DrawCaption() has to
// shorten the text.
QSize MyButton::minimumSizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text());
    return {2 * corner_.width() + 3 + 8, caption.height() + 2 * corner_.height()};
}

bool MyButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // The access key focuses the button and clicks it at once.
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (focusPolicy() != Qt::NoFocus) {
            setFocus(Qt::ShortcutFocusReason);
        }
        // When several widgets share the access key, the shortcut is ambiguous: the button takes
        // the focus but is not clicked.
        if (!shortcut->isAmbiguous()) {
            click();
        }
        return true;
    }
    return QPushButton::event(event);
}

bool MyButton::PointerInside(const QMouseEvent* event) const {
    const QPoint at = event->position().toPoint();
    return ButtonClickLogic::Inside(at.x(), at.y(), width(), height());
}

// Carries out a reaction in a fixed order: hover, out, click. A slot may delete the button, for
// instance by closing its dialog, so `alive` is tested before members are touched again.
// ClickFinished() comes after click() has returned, which is after directly connected slots have
// run, including a modal dialog they open.
void MyButton::React(const ButtonReaction& reaction) {
    const QPointer<MyButton> alive(this);
    update();
    if (reaction.hover) {
        Q_EMIT MouseHover();
    }
    if (alive && reaction.out) {
        Q_EMIT MouseOut();
    }
    if (alive && reaction.click) {
        click();
        if (alive) {
            logic_.ClickFinished();
            update();
        }
    }
}

// QPushButton's handler is not called, as it would track the press itself and emit a second click
// on release. Other buttons are reported too, with false as the first argument.
void MyButton::mousePressEvent(QMouseEvent* event) {
    React(logic_.MouseDown(event->button() == Qt::LeftButton, PointerInside(event)));
    event->accept();
}

void MyButton::mouseMoveEvent(QMouseEvent* event) {
    React(logic_.MouseMove(PointerInside(event)));
    event->accept();
}

void MyButton::mouseReleaseEvent(QMouseEvent* event) {
    React(logic_.MouseUp(event->button() == Qt::LeftButton, PointerInside(event)));
    event->accept();
}

// Qt sends the second press of a double-click as this event and not as mousePressEvent(), so
// logic_ has to be told separately.
void MyButton::mouseDoubleClickEvent(QMouseEvent* event) {
    logic_.DoubleClick();
    update();
    event->accept();
}

void MyButton::leaveEvent(QEvent* event) {
    // Leaving the widget need not bring a mouse move, so it is reported as a move to the outside.
    React(logic_.MouseMove(false));
    QPushButton::leaveEvent(event);
}

void MyButton::keyPressEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Repeats of a held Space are swallowed, so logic_ sees one KeyDown for each real press.
    if (space && event->isAutoRepeat()) {
        event->accept();
        return;
    }
    logic_.KeyDown(space);
    update();
    // Enter acts on the press, while Space waits for keyReleaseEvent().
    if (enter) {
        event->accept();
        React(logic_.KeyPress(true));
    } else if (space) {
        event->accept();
    } else {
        // Escape, arrows and the rest belong to the dialog or window.
        event->ignore();
    }
}

void MyButton::keyReleaseEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space;
    if (!space) {
        event->ignore();
        return;
    }
    event->accept();
    // A held key can also produce auto-repeat releases; only the real one may end the press.
    if (!event->isAutoRepeat()) {
        React(logic_.KeyUp(true));
    }
}

void MyButton::focusInEvent(QFocusEvent* event) {
    logic_.FocusIn();
    update();
    QPushButton::focusInEvent(event);
}

void MyButton::focusOutEvent(QFocusEvent* event) {
    logic_.FocusOut();
    update();
    QPushButton::focusOutEvent(event);
}

void MyButton::changeEvent(QEvent* event) {
    // This event also comes when a parent is enabled or disabled, and isEnabled() already has the
    // new value by then.
    if (event->type() == QEvent::EnabledChange) {
        logic_.EnabledChanged(isEnabled());
        update();
    }
    QPushButton::changeEvent(event);
}

void MyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ButtonLook look = Look();
    // Without a skin the caption has the whole button to itself: no picture, no shift while
    // pressed and no focus rectangle.
    if (skin_.isNull()) {
        painter.fillRect(rect(), BackColor());
        DrawCaption(painter, rect(), look == ButtonLook::Disabled);
        return;
    }
    DrawSkin(painter, look);
    DrawFace(painter, look);
    // drawRect() outlines one pixel beyond the given width and height, hence the extra -1. On a
    // button 80 wide with inset 4, the lines fall on columns 4 and 75, leaving 4 pixels free on
    // both sides.
    if ((look == ButtonLook::Focused || look == ButtonLook::Pressed) && focusInset_ > 0) {
        QPen dotted(textEnabled_, 0);
        dotted.setDashPattern({1.0, 1.0});
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            rect().adjusted(focusInset_, focusInset_, -focusInset_ - 1, -focusInset_ - 1));
    }
}

void MyButton::DrawSkin(QPainter& painter, ButtonLook look) const {
    // The background goes first because the transparent corner pixels let it show through.
    painter.fillRect(rect(), BackColor());
    const SkinPlan plan = PlanSkin(skin_.size(), look, size(), corner_, fillWithColor_);
    if (plan.fillPixel) {
        painter.fillRect(plan.inside, skin_.pixelColor(*plan.fillPixel));
    }
    for (const SkinPiece& piece : plan.pieces) {
        const QPixmap& from = piece.keyed ? keyedSkin_ : skinPixmap_;
        // drawTiledPixmap() repeats a whole pixmap, so the piece is first cut out of the strip.
        painter.drawTiledPixmap(piece.target, from.copy(piece.source));
    }
}

void MyButton::DrawFace(QPainter& painter, ButtonLook look) const {
    const QRect area = TextArea(size(), corner_, look, displace_);
    const bool disabled = look == ButtonLook::Disabled;
    const QPixmap picture = FacePicture();
    if (picture.isNull()) {
        DrawCaption(painter, area, disabled);
        return;
    }
    const QSize pictureSize = picture.deviceIndependentSize().toSize();
    const FaceLayout face = PlaceFace(area, pictureSize, picturePos_, fontMetrics().height());
    if (disabled) {
        // The embossed look is a light shape one pixel right and down with a dark one over it, so
        // the light one must be drawn first. Both get the picture's pixel ratio to match its size.
        QImage light = Silhouette(picture, palette().color(QPalette::Light));
        QImage dark = Silhouette(picture, palette().color(QPalette::Dark));
        light.setDevicePixelRatio(picture.devicePixelRatio());
        dark.setDevicePixelRatio(picture.devicePixelRatio());
        painter.drawImage(face.picture + QPoint(1, 1), light);
        painter.drawImage(face.picture, dark);
    } else {
        painter.drawPixmap(face.picture, picture);
    }
    if (face.showText) {
        DrawCaption(painter, face.text, disabled);
    }
}

void MyButton::DrawCaption(QPainter& painter, const QRect& area, bool disabled) const {
    // The width can drop to 0 or below when corners and picture use up the button.
    if (text().isEmpty() || area.width() <= 0) {
        return;
    }
    const int flags = static_cast<int>(HorizontalFlag(align_) | Qt::AlignVCenter) |
                      Qt::TextSingleLine | Qt::TextShowMnemonic;
    // TextShowMnemonic keeps the "&" of the access key from counting towards the width.
    const QString shown =
        fontMetrics().elidedText(text(), Qt::ElideRight, area.width(), Qt::TextShowMnemonic);
    if (!disabled) {
        painter.setPen(textEnabled_);
        painter.drawText(area, flags, shown);
        return;
    }
    // The shadow is drawn before the caption so that the caption covers it where they overlap.
    if (textDisabled2_ != textDisabled_) {
        painter.setPen(textDisabled2_);
        painter.drawText(area.translated(1, 1), flags, shown);
    }
    painter.setPen(textDisabled_);
    painter.drawText(area, flags, shown);
}

}  // namespace kaven
