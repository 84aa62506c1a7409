#include "plateau/ui/PlateauWindow.h"

#include "TestProgram.h"
#include "app/ui/MDIkaven.h"
#include "plateau/ui/Napeti.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(PlateauWindowInTheMainWindow, OpensOverTheHiddenTrackWindowsAndCloseBringsThemBack) {
    TestProgram p;
    MDIkaven main(*p, [] {});
    main.showNormal();
    main.resize(1100, 800);
    main.ArrangeTrackWindows();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    OpenPlateauWindow(*p, main);
    QMdiSubWindow* frame = PlateauSubWindow(main);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(PlateauWindow(main)->objectName(), u"Napeti"_s);
    EXPECT_EQ(frame->windowTitle(), u"Měření pracovního bodu"_s);
    EXPECT_FALSE(main.TrackSubWindow(1)->isVisible());
    EXPECT_FALSE(main.TrackSubWindow(2)->isVisible());
    EXPECT_FALSE(PlateauCommandRunning(main));

    // Shown again while open, the window keeps what it holds.
    PlateauWindow(main)->Sheet().SetCell(3, 2, u"77"_s);
    frame->hide();
    OpenPlateauWindow(*p, main);
    EXPECT_EQ(PlateauSubWindow(main), frame);
    EXPECT_EQ(PlateauWindow(main)->Sheet().Cell(3, 2), u"77"_s);

    QPointer<QMdiSubWindow> closing = frame;
    PlateauWindow(main)->RunCommand(u"mini"_s);
    EXPECT_EQ(PlateauSubWindow(main), nullptr);  // gone already, though deleted later
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(PlateauSubWindow(main), nullptr);
    QCoreApplication::processEvents();  // the track windows come back once it has gone
    EXPECT_TRUE(main.TrackSubWindow(1)->isVisible());
    EXPECT_TRUE(main.TrackSubWindow(2)->isVisible());
    // ... sharing the whole area, with no room kept for the plateau window
    const int areaHeight = main.Area()->viewport()->height();
    EXPECT_EQ(main.TrackSubWindow(1)->geometry().top(), 0);
    EXPECT_NEAR(main.TrackSubWindow(2)->geometry().bottom(), areaHeight - 1, 2);

    // A new window starts cleared.
    OpenPlateauWindow(*p, main);
    EXPECT_TRUE(PlateauWindow(main)->Sheet().Cell(3, 2).isEmpty());
}

}  // namespace
}  // namespace kaven
