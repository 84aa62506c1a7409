#pragma once

#include "widgets/ButtonClickLogic.h"
#include "widgets/SkinLayout.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

namespace kaven {

// The program's push button, drawn from a skin picture with one frame for
// each of its looks (normal, focused, hover, pressed, disabled) and clicked by
// its own rules: a left press and release inside it, Space pressed and
// released while it has the focus, Enter, or its access key.
//
// Use it wherever a dialog or window needs a push button:
//
//     auto* ok = new MyButton(u"&Ok"_s, this);      // "&" marks the access key (Alt+O)
//     connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
//     ok->setDefault(true);                          // Enter anywhere in the dialog
//
// Being a QPushButton it takes part in a dialog's default button, in layouts
// and in the focus chain like any other. It draws itself with the program's
// skin "MyButtonDefSkin"; SetSkinPictureName() picks another skin of the
// program's resources (":/skins/NAME.png"), SetSkinPicture() gives one
// directly. Without a skin the button is its background colour with the
// caption on it.
class MyButton : public QPushButton {
    Q_OBJECT

public:
    explicit MyButton(const QString& text = {}, QWidget* parent = nullptr);

    enum class TextAlign { Left = 0, Right = 1, Centred = 2 };

    // The skin, by name among the program's skins; an empty or unknown name
    // leaves the button without skin.
    QString SkinPictureName() const { return skinName_; }
    void SetSkinPictureName(const QString& name);
    // The skin itself; a null image means none.
    const QImage& SkinPicture() const { return skin_; }
    void SetSkinPicture(const QImage& skin);

    // Width and height of the skin's corner pieces, in pixels (3 x 3).
    int SizeCW() const { return corner_.width(); }
    int SizeCH() const { return corner_.height(); }
    void SetCornerSize(int sizeCW, int sizeCH);

    // The inside in one colour of the skin (true) or tiled with the skin's
    // inside part.
    bool FillWithColor() const { return fillWithColor_; }
    void SetFillWithColor(bool fill);

    // The colour under the skin, which shows through its transparent corners;
    // the palette's button colour unless set.
    QColor BackColor() const;
    void SetBackColor(const QColor& colour);

    // Caption colours: enabled, and disabled with its engraved shadow drawn one
    // pixel right and down (no shadow when both disabled colours are equal).
    QColor TextColorEnabled() const { return textEnabled_; }
    QColor TextColorDisabled() const { return textDisabled_; }
    QColor TextColorDisabled2() const { return textDisabled2_; }
    void SetTextColors(const QColor& enabled, const QColor& disabled, const QColor& disabled2);

    TextAlign Alignment() const { return align_; }
    void SetTextAlign(TextAlign align);

    // No hover look.
    bool DisableHover() const { return logic_.DisableHover(); }
    void SetDisableHover(bool disable);

    // How far caption and picture move right and down while pressed.
    int DisplaceText() const { return displace_; }
    void SetDisplaceText(int pixels);

    // Inset of the dotted focus rectangle shown when focused or pressed; 0 for none.
    int DrawFocus() const { return focusInset_; }
    void SetDrawFocus(int inset);

    // A bitmap beside the caption, its PictureTColor pixels transparent
    // (magenta unless set). Without one, the button's icon() is drawn with its
    // own transparency at iconSize().
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    QColor PictureTColor() const { return pictureKey_; }
    void SetPictureTColor(const QColor& colour);
    PicturePosition PicturePos() const { return picturePos_; }
    void SetPicturePos(PicturePosition position);

    // The look drawn now.
    ButtonLook Look() const { return logic_.Shown(); }
    // Redraws in the current look.
    void Refresh() { update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The pointer came over the button, and left it again.
    void MouseHover();
    void MouseOut();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool PointerInside(const QMouseEvent* event) const;
    // Announces what the logic decided and redraws.
    void React(const ButtonReaction& reaction);
    void DrawSkin(QPainter& painter, ButtonLook look) const;
    void DrawFace(QPainter& painter, ButtonLook look) const;
    void DrawCaption(QPainter& painter, const QRect& area, bool disabled) const;
    QPixmap FacePicture() const;

    ButtonClickLogic logic_;
    QString skinName_;
    QImage skin_;
    QPixmap skinPixmap_;
    QPixmap keyedSkin_;
    QSize corner_{3, 3};
    bool fillWithColor_ = true;
    QColor backColor_;  // invalid: the palette's button colour
    QColor textEnabled_{Qt::black};
    QColor textDisabled_{128, 128, 128};
    QColor textDisabled2_{Qt::white};
    TextAlign align_ = TextAlign::Centred;
    int displace_ = 0;
    int focusInset_ = 0;
    QPixmap picture_;
    QPixmap keyedPicture_;
    QColor pictureKey_{255, 0, 255};
    PicturePosition picturePos_ = PicturePosition::Left;
};

// The name of the program's own skin, which every button starts with.
inline constexpr char16_t kDefaultSkinName[] = u"MyButtonDefSkin";

}  // namespace kaven
