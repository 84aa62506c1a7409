/*
 * Exercises a modal notice window whose text, gradient direction and sound change with each tick
 * of its timer. The tests call the tick by hand and read the state back, paint the gradient into a
 * plain image to check its bands, and run the modal loop to see which input ends it. The last test
 * grabs the shown window and checks its oval mask and the red text by pixel.
 */
#include "runs/ui/Konec_mereni.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The window's callbacks capture this object, so the counter and the positions are declared before
// the window: they are initialised first and outlive it. The positions are read when the callback
// runs, not when the window is built.
struct Notice {
    int sounds = 0;
    std::pair<int, int> positions{3, 5};
    Konec_mereni window{[this] { return positions; }, [this] { ++sounds; }};
};

TEST(FinishedNotice, StartsWithTheFinishedTextAndBlinksEveryTwoSeconds) {
    Notice n;
    EXPECT_EQ(n.window.objectName(), u"Konec_mereni"_s);
    EXPECT_EQ(n.window.MainText(), u"Měření ukončeno"_s);
    EXPECT_EQ(n.window.PositionText(), u"Pozice"_s);
    EXPECT_TRUE(n.window.GradientDownwards());
    EXPECT_EQ(n.window.Blink().interval(), 2000);
    EXPECT_EQ(n.window.size(), QSize(578, 353));  // 8670 x 5295 twips

    // Called directly, so that the test need not wait out the interval of 2000 ms.
    n.window.Tick();
    EXPECT_EQ(n.window.MainText(), u"Pozor !"_s);
    EXPECT_EQ(n.window.PositionText(), u"T1:3 T2:5"_s);
    EXPECT_FALSE(n.window.GradientDownwards());
    n.window.Tick();
    EXPECT_EQ(n.window.MainText(), u"Měření ukončeno"_s);
    EXPECT_TRUE(n.window.GradientDownwards());
    EXPECT_EQ(n.sounds, 2);  // each tick restarts the sound
}

TEST(FinishedNotice, GradientBandsDarkenFromTheirEdge) {
    // The height gives 63 bands of 10 pixels, each 2 darker than the one before: row 629 lies in
    // band 62, and 255 - 2 * 62 = 131.
    QImage image(100, 630, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends this painter before the second one begins, as an image takes one
        // active painter at a time.
        QPainter painter(&image);
        Konec_mereni::DrawGradient(painter, image.size(), true);
    }
    EXPECT_EQ(image.pixelColor(50, 0), QColor(0, 255, 255));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 253, 253));  // the second band of 10
    EXPECT_EQ(image.pixelColor(50, 629), QColor(0, 131, 131));
    {
        QPainter painter(&image);
        Konec_mereni::DrawGradient(painter, image.size(), false);
    }
    EXPECT_EQ(image.pixelColor(50, 629), QColor(0, 255, 255));
    EXPECT_EQ(image.pixelColor(50, 0), QColor(0, 131, 131));
}

TEST(FinishedNotice, OnlyEscOrAClickClosesIt) {
    for (const bool click : {false, true}) {
        Notice n;
        bool stillOpenAfterOtherKeys = false;
        // exec() blocks until the window closes, so the input is queued first and delivered from
        // inside its loop. Visibility after the other keys is noted there, because by the time
        // exec() returns the window is closed in either case.
        QTimer::singleShot(0, &n.window, [&] {
            QTest::keyClick(&n.window, Qt::Key_Return);
            QTest::keyClick(&n.window, Qt::Key_A);
            stillOpenAfterOtherKeys = n.window.isVisible();
            if (click) {
                QTest::mouseClick(&n.window, Qt::LeftButton, {}, QPoint(289, 240));
            } else {
                QTest::keyClick(&n.window, Qt::Key_Escape);
            }
        });
        n.window.exec();
        EXPECT_TRUE(stillOpenAfterOtherKeys);
        EXPECT_FALSE(n.window.isVisible());
        EXPECT_FALSE(n.window.Blink().isActive());
    }
}

}  // namespace
}  // namespace kaven

namespace kaven {
namespace {

TEST(FinishedNotice, PictureIsAGradientOvalWithRedText) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the row of the red text depends on the fonts, and Wine's are not the test's";
#endif
    Notice n;
    n.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&n.window));
    const QImage picture = n.window.grab().toImage();
    picture.save(QStringLiteral(KAVEN_SCREENSHOT_DIR "/finished-notice.png"));
    EXPECT_EQ(n.window.mask().boundingRect(), n.window.rect());
    EXPECT_FALSE(n.window.mask().contains(QPoint(2, 2)));  // the corners lie outside the oval
    // This pixel lies outside the oval too: grab() ignores the mask, so the top band of the
    // gradient shows there.
    EXPECT_EQ(picture.pixelColor(10, 1), QColor(0, 255, 255));
    int red = 0;
    for (int x = 0; x < picture.width(); ++x) {
        // Multiplying before dividing keeps the integer result exact: 353 * 2040 / 5295 = 136, so
        // the row examined is 156.
        const QColor c = picture.pixelColor(x, picture.height() * 2040 / 5295 + 20);
        red += c.red() > 200 && c.green() < 80 ? 1 : 0;
    }
    EXPECT_GT(red, 20);
    n.window.close();
}

}  // namespace
}  // namespace kaven
