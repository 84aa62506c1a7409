/*
 * Checks MyButton by the pixels it paints and the clicks it signals. FixtureSkin makes a skin
 * whose frames can be told apart by colour; the tests bring the button into a look with simulated
 * events, grab it with Shot and compare pixels with the matching frame. The fixture leaves the
 * focus in the text box and the pointer elsewhere, so the button starts out Normal. The skin name
 * and dialog tests use the program's own skin.
 */
#include "widgets/MyButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

const QColor kBack(1, 2, 3);
const QColor kBorder(0, 0, 160);
const QColor kStripeA(10, 10, 10);
const QColor kStripeB(250, 250, 0);
const QColor kKey(255, 0, 255);

// Gives each look from 1 to 5 its own colour, from (40, 170, 90) to (200, 50, 90), with the
// components kept within 0 to 255.
QColor FillOf(int look) {
    return QColor(40 * look, 200 - 30 * look, 90);
}

// Five 30 x 21 frames, each with its own fill colour, a border, a top edge
// striped every two pixels (to see the tiling) and magenta outer corner pixels.
QImage FixtureSkin() {
    QImage skin(150, 21, QImage::Format_RGB32);
    for (int m = 1; m <= 5; ++m) {
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 30; ++x) {
                QColor colour = FillOf(m);
                // Tested first, because a corner pixel also meets the border condition below and
                // would lose its key colour.
                if ((x == 0 || x == 29) && (y == 0 || y == 20)) {
                    colour = kKey;
                } else if (y == 0 && x >= 3 && x <= 26) {
                    // Pixels 3 and 4 get the first colour, 5 and 6 the second, and so on. The 24
                    // pixels hold six such pairs, so the pattern carries on without a break where
                    // the tile repeats.
                    colour = ((x - 3) / 2) % 2 == 0 ? kStripeA : kStripeB;
                } else if (x == 0 || x == 29 || y == 0 || y == 20) {
                    colour = kBorder;
                }
                // Frame m starts at x = 30 * (m - 1), which puts the frames in the order of the
                // looks' numbers.
                skin.setPixelColor(30 * (m - 1) + x, y, colour);
            }
        }
    }
    return skin;
}

// Counts exact matches, so pixels blended by smoothing at the edge of text are left out.
int CountColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// A window with a text box, which takes the focus first, and the button.
class MyButtonTest : public testing::Test {
protected:
    MyButtonTest() {
        host.resize(300, 120);
        edit->setGeometry(10, 60, 100, 24);
        button->setGeometry(10, 10, 100, 25);
        button->SetSkinPicture(FixtureSkin());
        button->SetBackColor(kBack);
        host.show();
        host.activateWindow();
        // Focus reaches a widget only in the active window, so the wait has to come before
        // setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        edit->setFocus();
        QTest::mouseMove(&host, QPoint(250, 100));  // the pointer starts away from the button
    }

    // RGB32 carries no alpha, so the pixels compare equal to the opaque colours above.
    QImage Shot() const { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget host;
    QLineEdit* edit = new QLineEdit(&host);
    MyButton* button = new MyButton(QString(), &host);
    // Declared after the button, which must exist before the spy connects to it.
    QSignalSpy clicks{button, &QAbstractButton::clicked};
    const QPoint middle{50, 12};
};

TEST_F(MyButtonTest, EachLookIsDrawnFromItsSkinFrame) {
    auto expectFrame = [this](ButtonLook look) {
        // Leaves just the lambda on failure; the looks after it are still checked.
        ASSERT_EQ(button->Look(), look);
        const QImage shot = Shot();
        const int m = static_cast<int>(look);
        EXPECT_EQ(shot.pixelColor(middle), FillOf(m)) << m;
        // The corners' magenta shows the background; their other pixels are copied.
        EXPECT_EQ(shot.pixelColor(0, 0), kBack) << m;
        // Corners are 3 pixels square and keep their size: (99, 24) comes from (29, 20) of the
        // frame, a key pixel, and (99, 22) from (29, 18), a border pixel.
        EXPECT_EQ(shot.pixelColor(99, 24), kBack) << m;
        EXPECT_EQ(shot.pixelColor(1, 0), kBorder) << m;
        EXPECT_EQ(shot.pixelColor(99, 22), kBorder) << m;
        // The 24-pixel top edge repeats across the 94 pixels between the corners.
        for (int x = 3; x < 97; ++x) {
            // Position 27 starts the second tile: 24 % 24 is 0, so it has the first stripe colour
            // again, while x = 30 gives 3 / 2 = 1 and the second. A stretched edge would fail
            // here.
            const QColor stripe = ((x - 3) % 24 / 2) % 2 == 0 ? kStripeA : kStripeB;
            EXPECT_EQ(shot.pixelColor(x, 0), stripe) << m << " x=" << x;
        }
        EXPECT_EQ(shot.pixelColor(0, 12), kBorder) << m;
        EXPECT_EQ(shot.pixelColor(99, 12), kBorder) << m;
    };
    // The looks build on one another: the button keeps the focus when the pointer arrives, so
    // Hover has to win over Focused, and Pressed over both.
    expectFrame(ButtonLook::Normal);
    button->setFocus();
    expectFrame(ButtonLook::Focused);
    QTest::mouseMove(button, middle);
    expectFrame(ButtonLook::Hover);
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    expectFrame(ButtonLook::Pressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
    button->setEnabled(false);
    expectFrame(ButtonLook::Disabled);
    button->setEnabled(true);
    // Normal, although the button had the focus and the pointer over it before it was disabled.
    EXPECT_EQ(button->Look(), ButtonLook::Normal);
}

TEST_F(MyButtonTest, PressDraggedOutAndReleasedGivesNoClickReleasedInsideGivesOne) {
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    // x = 150 lies beyond the 100-pixel width, but the event still goes to the button, as it does
    // in a real drag.
    QTest::mouseMove(button, QPoint(150, 12));
    EXPECT_EQ(button->Look(), ButtonLook::Hover);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(clicks.count(), 0);

    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    QTest::mouseMove(button, QPoint(150, 12));
    QTest::mouseMove(button, QPoint(60, 12));
    EXPECT_EQ(button->Look(), ButtonLook::Pressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(clicks.count(), 1);
    // The press gave the button the focus, and after the release that look shows even with the
    // pointer still inside.
    EXPECT_EQ(button->Look(), ButtonLook::Focused);

    QTest::mouseClick(button, Qt::RightButton, {}, middle);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MyButtonTest, SpaceDownAndUpAndEnterClick) {
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(button->Look(), ButtonLook::Pressed);
    EXPECT_EQ(clicks.count(), 0);
    // A held key repeats as release and press pairs; only the real release clicks.
    QKeyEvent repeatedUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    // The last argument marks the event as an automatic repeat, which is how the button can tell
    // it from a real key press.
    QKeyEvent repeatedDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QApplication::sendEvent(button, &repeatedUp);
    QApplication::sendEvent(button, &repeatedDown);
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button->Look(), ButtonLook::Focused);

    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 3);

    // Another key while Space is down takes the click back.
    QTest::keyPress(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Shift);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(MyButtonTest, AButtonDeletedByItsOwnClickIsLeftAlone) {
    // Becomes null by itself when the button is destroyed, so it can be checked after the
    // deletion.
    QPointer<MyButton> watched(button);
    // The deletion runs inside the release event, while the button is still in the middle of
    // raising its click. After the signal it must not touch its own members. The window drops a
    // deleted child from its list, so it is not deleted twice.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] { delete button; });
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(MyButtonTest, FocusRectangleWhenFocusedOrPressed) {
    // The caption is empty and the skin has no pure black, so black pixels can come only from the
    // focus rectangle.
    button->SetTextColors(Qt::black, Qt::black, Qt::black);
    // Insets the rectangle by 3 pixels, so its top edge lies on row 3.
    button->SetDrawFocus(3);
    auto dotsOnRow = [this](int y) {
        const QImage shot = Shot();
        int dots = 0;
        for (int x = 0; x < shot.width(); ++x) {
            dots += shot.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
        }
        return dots;
    };
    EXPECT_EQ(dotsOnRow(3), 0);
    button->setFocus();
    // Every other pixel of the 94 across, from x = 3 to 96.
    EXPECT_EQ(dotsOnRow(3), 47);
    QTest::mouseMove(button, middle);
    EXPECT_EQ(dotsOnRow(3), 0);  // hover shows none
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(dotsOnRow(3), 47);
    QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
}

TEST_F(MyButtonTest, DisabledLookEngravesTheCaptionAndEmbossesThePicture) {
    const QColor green(0, 160, 0);
    const QColor disabled(0, 0, 200);
    const QColor engraved(200, 0, 0);
    button->setGeometry(10, 10, 120, 40);
    QFont big = button->font();
    // Large and bold, so that the strokes have solid pixels in the exact text colour for
    // CountColour to find.
    big.setPixelSize(26);
    big.setBold(true);
    button->setFont(big);
    button->setText(u"I"_s);
    button->SetTextColors(Qt::black, disabled, engraved);
    QPixmap picture(10, 10);
    picture.fill(kKey);
    {
        // The inner scope ends the painter before the pixmap is handed to the button.
        QPainter painter(&picture);
        painter.fillRect(2, 2, 6, 6, green);
    }
    button->SetPicture(picture);

    QImage shot = Shot();
    // 6 x 6 green pixels drawn at their own size; the magenta around them must not show.
    EXPECT_EQ(CountColour(shot, green), 36);
    EXPECT_EQ(CountColour(shot, kKey), 0);
    EXPECT_GT(CountColour(shot, Qt::black), 0);

    button->setEnabled(false);
    shot = Shot();
    // The disabled picture is drawn in the palette's dark and light colours, so none of its own
    // green may remain.
    EXPECT_EQ(CountColour(shot, green), 0);
    EXPECT_GT(CountColour(shot, button->palette().color(QPalette::Dark)), 0);
    EXPECT_GT(CountColour(shot, button->palette().color(QPalette::Light)), 0);
    EXPECT_GT(CountColour(shot, disabled), 0);
    EXPECT_GT(CountColour(shot, engraved), 0);
    EXPECT_EQ(CountColour(shot, Qt::black), 0);

    button->SetTextColors(Qt::black, disabled, disabled);
    EXPECT_EQ(CountColour(Shot(), engraved), 0);
}

TEST_F(MyButtonTest, AnEmptyOrUnknownSkinNameDrawsThePlainButton) {
    for (const QString& name : {QString(), u"NoSuchSkin"_s}) {
        button->SetSkinPictureName(name);
        EXPECT_TRUE(button->SkinPicture().isNull());
        // With neither skin, caption nor picture, the whole 100 x 25 area is background.
        EXPECT_EQ(CountColour(Shot(), kBack), 100 * 25) << name.toStdString();
    }
    button->SetSkinPictureName(QString::fromUtf16(kDefaultSkinName));
    const QImage skin(u":/skins/MyButtonDefSkin.png"_s);
    ASSERT_EQ(skin.size(), QSize(150, 21));
    const QImage shot = Shot();
    // The Normal frame is the first one, so skin coordinates need no offset. The middle is filled
    // with the colour at (4, 4), and x = 10 lies in the first tile of the top edge, so it matches
    // the skin's own x = 10.
    EXPECT_EQ(shot.pixelColor(middle), skin.pixelColor(4, 4));
    EXPECT_EQ(shot.pixelColor(0, 0), kBack);
    EXPECT_EQ(shot.pixelColor(10, 0), skin.pixelColor(10, 0));
}

TEST(MyButton, StartsWithTheProgramsSkinAndWorksAsADialogButton) {
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new MyButton(u"&Ok"_s, &dialog);
    ok->move(0, 40);
    ok->setDefault(true);
    EXPECT_EQ(ok->SkinPictureName(), u"MyButtonDefSkin"_s);
    EXPECT_FALSE(ok->SkinPicture().isNull());
    QSignalSpy clicks(ok, &QAbstractButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus and the access key both depend on the dialog being the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_Return);  // the default button
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);  // the access key
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(ok->hasFocus());
    // The button has the focus here, so it has to pass on a key it does not use for the dialog to
    // close.
    QTest::keyClick(ok, Qt::Key_Escape);  // still the dialog's
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(clicks.count(), 2);
}

}  // namespace
}  // namespace kaven
