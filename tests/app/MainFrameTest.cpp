/*
 * Drives the main window, built over a TestProgram whose operator gets its answers queued
 * beforehand, and reads the results mainly from child widgets found by object name. The tests
 * cover the starting state, the link indicators, the transfer bar, the tiling of the track
 * windows, the placement file, the quit question and the progress panel. The transfer bar and
 * tiling tests first take the window out of its minimised starting state and show it, because they
 * compare laid-out geometry.
 */
#include "app/ui/MDIkaven.h"

#include "TestProgram.h"
#include "app/Placement.h"
#include "app/ui/RunProgressPanel.h"
#include "base/FileIo.h"

#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Members are built in this order and destroyed in reverse: the window is built from *p and its
// callback raises ends, so both must come first.
class MainFrame : public testing::Test {
protected:
    TestProgram p;
    int ends = 0;
    MDIkaven window{*p, [this] { ++ends; }};

    QLabel* Panel(int n) { return window.findChild<QLabel*>(u"Panel"_s + QString::number(n)); }
    // Asks isHidden() rather than isVisible(): a child of a window not yet shown is never visible,
    // but it is hidden only if told so. A name that is not found counts as not shown.
    bool Shown(const char* name) {
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        return w != nullptr && !w->isHidden();
    }
};

TEST_F(MainFrame, StartsAsTheSpecifiedFrame) {
    EXPECT_EQ(window.objectName(), u"MDIkaven"_s);
    EXPECT_EQ(window.windowTitle(), u"KAVEN"_s);
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(window.statusBar()->objectName(), u"StatusBar1"_s);
    EXPECT_EQ(Panel(1)->text(), u"Stav LUXA"_s);
    EXPECT_FALSE(Panel(2)->text().isEmpty());
    EXPECT_FALSE(Panel(3)->text().isEmpty());
    EXPECT_TRUE(Shown("Panel4"));
    EXPECT_FALSE(Shown("Panel5"));
    EXPECT_TRUE(Shown("imgNotConnected"));
    EXPECT_FALSE(Shown("imgConnected"));
    EXPECT_EQ(window.findChild<QLabel*>(u"imgConnected"_s)->toolTip(), u"Toggles Port"_s);
    EXPECT_FALSE(Shown("prenos_dat"));
    EXPECT_EQ(window.TrackSubWindow(1)->objectName(), u"trasa01"_s);
    EXPECT_EQ(window.TrackSubWindow(1)->windowTitle(), u"TRASA 1"_s);
    EXPECT_EQ(window.TrackSubWindow(2)->objectName(), u"trasa02"_s);
    EXPECT_EQ(window.TrackSubWindow(2)->windowTitle(), u"TRASA 2"_s);
}

// The clock and the date in the lab's own form whatever the language.
TEST(MainFrameClock, ShowsHhNnAndDdMmYyyyInAnyLocale) {
    const QLocale before;
    // The foreign locale must be in force while the window is built, since the labels are filled
    // by then; the old default returns before the checks.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestProgram p;
    MDIkaven window(*p, [] {});
    QLocale::setDefault(before);
    const QString date = window.findChild<QLabel*>(u"Panel3"_s)->text();
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d{4}$"_s).match(date).hasMatch()) << date.toStdString();
    EXPECT_EQ(date, QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    const QString clock = window.findChild<QLabel*>(u"Panel2"_s)->text();
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d$"_s).match(clock).hasMatch()) << clock.toStdString();
}

TEST_F(MainFrame, LinkIndicatorsAndPictures) {
    window.ShowConnected(true);
    EXPECT_TRUE(Shown("Panel5"));
    EXPECT_FALSE(Shown("Panel4"));
    EXPECT_TRUE(window.LinkPictureConnected());
    window.ShowLinkPicture(false);  // the picture alone
    EXPECT_FALSE(window.LinkPictureConnected());
    EXPECT_TRUE(window.LinkUpShown());
    window.ShowConnected(false);
    EXPECT_TRUE(Shown("Panel4"));
    EXPECT_FALSE(Shown("Panel5"));
}

TEST_F(MainFrame, TransferProgressLiesOverTheMessagePanel) {
    // The window starts minimised, and its panels get their real geometry only when laid out, so
    // the comparison with Panel1 has to wait until the window is exposed.
    window.setWindowState(Qt::WindowNoState);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ShowTransferProgress(500, 1027);
    auto* bar = window.findChild<QProgressBar*>(u"prenos_dat"_s);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 500);
    EXPECT_EQ(bar->geometry(), Panel(1)->geometry());
    window.ShowTransferProgress(-1, 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainFrame, TrackWindowsTileOneAboveTheOtherTrackOneFirst) {
    window.setWindowState(Qt::WindowNoState);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ArrangeTrackWindows();
    const QRect one = window.TrackSubWindow(1)->geometry();
    const QRect two = window.TrackSubWindow(2)->geometry();
    EXPECT_EQ(window.Area()->activeSubWindow(), window.TrackSubWindow(1));
    EXPECT_EQ(one.top(), 0);
    // QRect::bottom() is top + height - 1, the last row inside, so windows that touch differ by
    // one.
    EXPECT_EQ(two.top(), one.bottom() + 1);
    EXPECT_EQ(one.width(), window.Area()->viewport()->width());
    EXPECT_EQ(two.width(), one.width());
    window.TrackSubWindow(1)->close();  // refused: track windows stay
    EXPECT_TRUE(window.TrackSubWindow(1)->isVisible());
}

TEST_F(MainFrame, PlacementRoundTripsForANormalWindow) {
    // The arguments are state, top, left, width and height, the lengths in twips. At 96 dots per
    // inch a pixel is 1440 / 96 = 15 twips, so top 1500 gives y 100 and width 6000 gives 400.
    // Multiples of 15 come back from SavePlacement without rounding loss.
    window.ApplyPlacement(ParsePlacement(FormatPlacement(0, 1500, 3000, 6000, 4500)));
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_EQ(window.y(), 100);
    EXPECT_EQ(window.x(), 200);
    EXPECT_EQ(window.width(), 400);
    EXPECT_EQ(window.height(), 300);
    window.SavePlacement();
    const Placement saved = ParsePlacement(ReadWholeFile(p.File(u"MDI_KAVEN.INI"_s)).bytes);
    EXPECT_EQ(saved.windowState, 0);
    EXPECT_EQ(saved.top, 1500);
    EXPECT_EQ(saved.left, 3000);
    EXPECT_EQ(saved.width, 6000);
    EXPECT_EQ(saved.height, 4500);
}

TEST_F(MainFrame, MaximisedPlacementIgnoresEdgesAndBadStatesChangeNothing) {
    window.ApplyPlacement(ParsePlacement(FormatPlacement(2, 1500, 3000, 1200, 900)));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // What the file's edges would have given at 15 twips a pixel: 1200 x 900 is 80 x 60.
    EXPECT_NE(window.size(), QSize(80, 60));
    EXPECT_NE(window.pos(), QPoint(200, 100));

    MDIkaven other(*p, [] {});
    other.ApplyPlacement(ParsePlacement(FormatPlacement(7, 15, 15, 1500, 1500)));
    EXPECT_TRUE(other.windowState() & Qt::WindowMinimized);  // still the initial state
}

TEST_F(MainFrame, QuitAnsweredNoKeepsTheWindow) {
    // No answer is queued, which the test operator takes as no.
    window.close();
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Chcete ukončit program KAVEN ?"_s);
    EXPECT_FALSE(QFileInfo::exists(p.File(u"MDI_KAVEN.INI"_s)));
}

TEST_F(MainFrame, QuitAnsweredYesSavesBothFilesThenEnds) {
    // Queued first, because the question is asked and answered inside ConfirmQuit.
    p.op.AnswerNext(true);
    window.ConfirmQuit();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(QFileInfo::exists(p.File(u"kaven.cfg"_s)));
    EXPECT_TRUE(QFileInfo::exists(p.File(u"MDI_KAVEN.INI"_s)));
}

// The toolbar's free room shows where a START stands while it runs, and
// nothing otherwise.
TEST_F(MainFrame, TheProgressPanelFollowsTheStart) {
    RunProgressPanel* panel = window.ProgressPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    RunProgress::Plan plan;
    plan.rows = {3, 3};
    plan.units = 3;
    plan.countingSeconds = 600;
    plan.unitOverhead = 1.5;
    plan.leadSeconds = 2;
    plan.tailSeconds = 0.5;
    p->Progress.Begin(plan);
    EXPECT_FALSE(panel->isHidden());
    p.clock.Advance(2000);
    p->Progress.UnitBegins(1, 3, 600);
    p.clock.Advance(605000);
    p->Progress.UnitDone(1);
    p->Progress.UnitBegins(2, 3, 600);
    p.clock.Advance(60000);
    panel->Refresh();
    EXPECT_EQ(panel->Where()->text(), u"Trasa 1 ř. 3, Trasa 2 ř. 3"_s);
    // The first repeat took 5 s besides its counting: so will the others.
    EXPECT_EQ(panel->UnitBar()->format(), u"opakování 2 / 3: zbývá 9:05"_s);
    // Repeat 2 has 605 - 60 = 545 s left, or 9:05. The whole adds repeat 3 at 605 s and the 0.5 s
    // tail: 1150.5 s, shown as 19:11.
    EXPECT_EQ(panel->WholeBar()->format(), u"START: zbývá 19:11"_s);
    EXPECT_EQ(panel->OperatorTime()->text(),
              u"obsluha v "_s + p.clock.Now().addSecs(19 * 60 + 10).toString(u"HH:mm"_s));
    // 60 s of 605 s is 99 thousandths.
    EXPECT_EQ(panel->UnitBar()->value(), 99);
    // No Refresh here: the call itself must bring the label up to date, as End must hide the
    // panel.
    p->Progress.OperatorCalled(false);
    EXPECT_EQ(panel->OperatorTime()->text(), u"čeká na obsluhu"_s);
    p->Progress.End();
    EXPECT_TRUE(panel->isHidden());
}

}  // namespace
}  // namespace kaven
