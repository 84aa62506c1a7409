/*
 * Checks the splash window by itself: its labels and size, where it is placed, and how it closes
 * on a click or after its time is up. The tests keep it in a QPointer because it may be gone after
 * closing, and Open answers for that case as well as for a hidden window. The timed test keeps
 * events flowing through QtClock, as the splash can only close itself while events are handled.
 */
#include "shell/FrmSplash.h"

#include "app/QtClock.h"
#include "shell/ProgramIdentity.h"
#include "widgets/Twips.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The window behind a guarded pointer that the test has just opened; a
// window already gone fails the test instead of being dereferenced.
template <typename T>
T& Alive(const QPointer<T>& window) {
    T* shown = window.data();
    if (shown == nullptr) {
        throw std::runtime_error("the window is gone");
    }
    return *shown;
}

// The null test has to come first, since Alive throws for a window that is gone.
bool Open(const QPointer<frmSplash>& splash) {
    return splash && Alive(splash).isVisible();
}

// A label that is not found gives a text no test expects, so the comparison fails with a readable
// message.
QString LabelText(QWidget* splash, const char* name) {
    auto* label = splash->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : u"(missing)"_s;
}

TEST(FrmSplash, OpensAboveEverythingWithTitleAndVersion) {
    QPointer<frmSplash> splash = ShowSplash();
    ASSERT_TRUE(Open(splash));
    EXPECT_EQ(Alive(splash).objectName(), u"frmSplash"_s);
    EXPECT_TRUE(Alive(splash).windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Alive(splash).windowType(), Qt::SplashScreen);  // kept out of the task bar
    EXPECT_EQ(LabelText(&Alive(splash), "lblProductName"), u"KAVEN"_s);
    EXPECT_EQ(LabelText(&Alive(splash), "lblVersion"), VersionLine(BuildVersion()));
    EXPECT_EQ(LabelText(&Alive(splash), "lblCompany"), MakerLine());
    const double dpi = Alive(splash).screen()->logicalDotsPerInch();
    // A twip is 1/1440 inch, so at 96 dpi the window is 3810 / 15 = 254 by 4545 / 15 = 303 pixels.
    EXPECT_EQ(Alive(splash).size(), QSize(TwipsToPixels(3810, dpi), TwipsToPixels(4545, dpi)));
    // Every label lies inside the window.
    for (QLabel* label : Alive(splash).findChildren<QLabel*>()) {
        EXPECT_TRUE(Alive(splash).rect().contains(label->geometry()))
            << label->objectName().toStdString();
    }
    Alive(splash).close();
}

TEST(FrmSplash, CentredOverItsOwnerOrTheScreen) {
    QWidget owner;
    owner.setGeometry(100, 150, 700, 500);
    owner.show();
    QPointer<frmSplash> over = ShowSplash(&owner);
    // The owner's centre is taken with its frame, title bar included.
    EXPECT_EQ(Alive(over).geometry().center(), owner.frameGeometry().center());
    Alive(over).close();
    QPointer<frmSplash> alone = ShowSplash();
    EXPECT_EQ(Alive(alone).geometry().center(),
              Alive(alone).screen()->availableGeometry().center());
    Alive(alone).close();
}

TEST(FrmSplash, AClickClosesItAtOnceAlsoOnALabel) {
    QPointer<frmSplash> splash = ShowSplash();
    QTest::mouseClick(&Alive(splash), Qt::LeftButton, {}, QPoint(10, 280));
    EXPECT_FALSE(Open(splash));
    splash = ShowSplash();
    QWidget* title = Alive(splash).findChild<QLabel*>(u"lblProductName"_s);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_FALSE(Open(splash));
}

// Start-up keeps the event loop going through the clock's pump in its waits;
// the splash goes after two seconds of that without anyone closing it.
TEST(FrmSplash, ClosesByItselfAfterTwoSecondsWhileStartupGoesOn) {
    QtClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    QPointer<frmSplash> splash = ShowSplash();
    qint64 stillOpenAt = 0;
    // The 6000 ms limit ends the loop if the splash never closes.
    while (Open(splash) && elapsed.elapsed() < 6000) {
        // Noted before each pump, so it ends up as the last moment the splash was seen open.
        stillOpenAt = elapsed.elapsed();
        clock.Pump(20);
    }
    const qint64 closedAt = elapsed.elapsed();
    EXPECT_FALSE(Open(splash));
    EXPECT_GE(closedAt, frmSplash::kOpenMs);
    // For a kOpenMs of 2000 the splash must still be seen at 1900 ms or later and be gone before
    // 3500 ms. The 100 ms of slack covers the last pump step.
    EXPECT_GE(stillOpenAt, frmSplash::kOpenMs - 100);
    EXPECT_LT(closedAt, frmSplash::kOpenMs + 1500);
}

}  // namespace
}  // namespace kaven
