/*
 * Drives the real spectrum windows inside the main window with simulated keys, clicks and scroll
 * bar moves, then reads back captions, lines, pixels and geometry. The two windows share one view
 * state with the scale, the cursor and the regions, while each keeps its own picture until it is
 * drawn again; many checks turn on that difference. Counts must therefore be set before a window
 * is drawn, unless a test wants to see the redraw itself. A closed window is gone only after its
 * deferred deletion has been processed, so tests that reopen windows send those events by hand.
 */
#include "spectra/ui/SpectrumWindow.h"

#include "TestProgram.h"
#include "app/ui/MDIkaven.h"
#include "base/FileIo.h"
#include "sim/InstrumentModel.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumShow.h"
#include "spectra/SpectrumSplit.h"
#include "spectra/ui/SpectrumWindows.h"

#include <QDir>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

class SpectrumWindowTest : public testing::Test {
protected:
    SpectrumWindowTest() {
        QDir(p.folder.path()).mkdir(u"DATA"_s);
        // A normal state and a fixed size keep the space for the inner windows the same, whatever
        // state the main window would start in.
        main.setWindowState(Qt::WindowNoState);
        main.resize(1100, 860);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    // Draws before showing, so the window takes the counts and the shared state as they are at
    // this moment. The pointer is valid only after these calls, since a window does not exist
    // until it is first needed.
    SpectrumWindow& Shown(int track) {
        windows.Draw(track);
        windows.ShowWindow(track);
        SpectrumWindow& window = *windows.Window(track);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }
    // Writes the split counts directly, past the raw array. Nothing is redrawn, so a window
    // already open keeps its old picture.
    void SetCounts(int track, const std::function<std::int32_t(int)>& count) {
        for (int c = 1; c <= kChannels; ++c) {
            p->Spectrum.Spectra[track][static_cast<std::size_t>(c)] = count(c);
        }
    }
    static void Key(SpectrumWindow& window, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.DrawingArea(), key, modifiers);
    }
    static QPoint PointOf(SpectrumWindow& window, int channel) {
        QWidget* area = window.DrawingArea();
        // The first column of a channel's bar maps back to that channel, so a click here lands on
        // it at whatever width the area has.
        return {ColumnOf(channel, area->width()), area->height() / 2};
    }
    static void Click(SpectrumWindow& window, int channel) {
        QTest::mouseClick(window.DrawingArea(), Qt::LeftButton, Qt::NoModifier,
                          PointOf(window, channel));
    }
    // Keys L at `low` and P at `high`, the cursor moved there by the scroll bar.
    static void MarkRoi(SpectrumWindow& window, int low, int high) {
        // The L and P keys take the channel from the cursor, so it has to be moved before each
        // key. P is refused unless high lies above low.
        window.CursorScrollBar()->setValue(low);
        Key(window, Qt::Key_L);
        window.CursorScrollBar()->setValue(high);
        Key(window, Qt::Key_P);
    }
    static QColor BarColour(SpectrumWindow& window, int channel) {
        const QImage image = window.DrawingArea()->grab().toImage();
        // Lines for the cursor and the region edges are drawn on a channel's first column; one
        // pixel further right shows the bar itself. The row near the bottom is covered even by a
        // low bar. The width is that of the grabbed image, which can differ from the widget's on a
        // scaled screen.
        return image.pixelColor(ColumnOf(channel, image.width()) + 1, image.height() - 2);
    }

    TestProgram p;
    MDIkaven main{*p, [] {}};
    // The order of these members matters: the windows refer to the program and the main window,
    // and are destroyed before them.
    SpectrumWindows windows{*p, main};
    SpectrumViewState& state = windows.State();
};

TEST_F(SpectrumWindowTest, TheWindowsCarryTheirNamesAndDesignCaptions) {
    EXPECT_EQ(windows.Window(1), nullptr);
    SpectrumWindow& one = windows.Open(1);
    SpectrumWindow& two = windows.Open(2);
    EXPECT_EQ(one.objectName(), u"mca01"_s);
    EXPECT_EQ(one.windowTitle(), u"Trasa č.1"_s);
    EXPECT_EQ(two.objectName(), u"mca02"_s);
    EXPECT_EQ(two.windowTitle(), u"R.O.I."_s);
    // Open only creates the window; showing it is a separate step.
    EXPECT_FALSE(one.isVisible());
    EXPECT_EQ(one.mdiArea(), main.Area());
    // The range has one place more than there are channels: at 0 the cursor lies left of channel
    // 1, out of sight.
    EXPECT_EQ(one.CursorScrollBar()->minimum(), 0);
    EXPECT_EQ(one.CursorScrollBar()->maximum(), 256);
    EXPECT_EQ(one.CursorScrollBar()->pageStep(), 10);
}

TEST_F(SpectrumWindowTest, ScaleLabelAndTheSharedLogScaleRedrawOnlyTheWindowAsked) {
    SpectrumWindow& one = Shown(1);
    SpectrumWindow& two = Shown(2);
    // The spectra are still empty, so this is the scale shown for counts of zero.
    EXPECT_EQ(one.ScaleText(), u"LIN  10"_s);
    EXPECT_EQ(two.ScaleText(), u"LIN  10"_s);
    Key(one, Qt::Key_G);
    EXPECT_EQ(state.SpectrumLogScale, 1);
    EXPECT_EQ(one.ScaleText(), u"LOG  2"_s);
    EXPECT_EQ(two.ScaleText(), u"LIN  10"_s);  // keeps its picture until it is drawn
    two.DrawSpectrum();
    EXPECT_EQ(two.ScaleText(), u"LOG  2"_s);
    Key(two, Qt::Key_G);
    EXPECT_EQ(state.SpectrumLogScale, 0);
    EXPECT_EQ(two.ScaleText(), u"LIN  10"_s);
    // Window one was not asked to draw after the second switch, so it still shows LOG although the
    // shared scale is linear again.
    EXPECT_EQ(one.ScaleText(), u"LOG  2"_s);
}

TEST_F(SpectrumWindowTest, RoiKeysRefuseAnEmptyRegionAndColourAValidOne) {
    SetCounts(1, [](int) { return 50; });
    SpectrumWindow& one = Shown(1);
    one.CursorScrollBar()->setValue(100);
    Key(one, Qt::Key_L);
    EXPECT_EQ(state.RoiCount, 1);
    EXPECT_EQ(state.RoiLow[1], 100);
    // The line is set one channel outside the region: 100 - 1 on the left, and below 101 + 1 = 102
    // on the right.
    EXPECT_EQ(one.Lines().roiLeft, 99.0);
    EXPECT_FALSE(one.Lines().roiRight.has_value());

    // The cursor has not moved, so the upper end would equal the lower one. That is refused with a
    // message, the upper end stays 0 and no bar is coloured.
    Key(one, Qt::Key_P);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(p.op.boxes[0].text, u"Nelze vytvořit ROI"_s);
    EXPECT_EQ(state.RoiHigh[1], 0);
    EXPECT_EQ(BarColour(one, 100), SpectrumColors::Bar);

    Key(one, Qt::Key_Right);
    Key(one, Qt::Key_P);
    // Still the one box from before, so this time the region was accepted.
    EXPECT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(state.RoiHigh[1], 101);
    EXPECT_EQ(one.Lines().roiRight, 102.0);
    // Both ends belong to the region: 100 and 101 are coloured, their neighbours 99 and 102 are
    // not.
    EXPECT_EQ(BarColour(one, 99), SpectrumColors::Bar);
    EXPECT_EQ(BarColour(one, 100), SpectrumColors::RoiBar);
    EXPECT_EQ(BarColour(one, 101), SpectrumColors::RoiBar);
    EXPECT_EQ(BarColour(one, 102), SpectrumColors::Bar);

    Key(one, Qt::Key_Delete);
    EXPECT_EQ(state.RoiCount, 0);
    EXPECT_FALSE(one.Lines().roiLeft.has_value());
    EXPECT_FALSE(one.Lines().roiRight.has_value());
    EXPECT_EQ(BarColour(one, 100), SpectrumColors::Bar);
}

TEST_F(SpectrumWindowTest, ClicksShowTheIntegralOfTheSlotTheWindowChooses) {
    SetCounts(1, [](int c) { return c; });
    SetCounts(2, [](int c) { return 2 * c; });
    SpectrumWindow& one = Shown(1);
    SpectrumWindow& two = Shown(2);
    MarkRoi(one, 100, 110);
    MarkRoi(two, 150, 160);  // activates slot 1 as well
    ASSERT_EQ(state.RoiCount, 2);
    ASSERT_TRUE(p.op.boxes.isEmpty());
    // The sum of an arithmetic series times the factor: for 150..160 in track 2 it is 2 * 310 * 11
    // / 2 = 3410. The division comes last and leaves no remainder, because the sum of the ends and
    // the number of channels are never both odd.
    const auto sum = [](int from, int to, int factor) {
        return factor * (from + to) * (to - from + 1) / 2;
    };

    Click(two, 155);
    EXPECT_EQ(two.windowTitle(), u"Integral [150,160] = %1 [Imp]"_s.arg(sum(150, 160, 2)));
    // After a click the lines stand on the ends of the region themselves, not one channel outside
    // as after the L and P keys.
    EXPECT_EQ(two.Lines().roiLeft, 150.0);
    EXPECT_EQ(two.Lines().roiRight, 160.0);
    EXPECT_EQ(state.CurrentRoi, 2);

    Click(two, 105);  // inside slot 1 only
    EXPECT_EQ(two.windowTitle(), u"Integral [100,110] = %1 [Imp]"_s.arg(sum(100, 110, 2)));

    // The same region as in the click before, but summed over this window's own counts: 1155
    // instead of 2310.
    Click(one, 105);
    EXPECT_EQ(one.windowTitle(), u"Integral [100,110] = %1 [Imp]"_s.arg(sum(100, 110, 1)));
    EXPECT_EQ(state.CursorChannel, 105);
    EXPECT_EQ(one.CursorScrollBar()->value(), 105);

    // Channel 155 lies in slot 2, which window one does not look at, so its caption shows the
    // channel and its count and the earlier lines stay.
    Click(one, 155);  // outside slot 1: only the cursor moves
    EXPECT_EQ(one.windowTitle(), u"Trasa č.:1   155 / 155"_s);
    EXPECT_EQ(one.Lines().roiLeft, 100.0);
    EXPECT_EQ(one.Lines().roiRight, 110.0);
    EXPECT_EQ(one.Lines().cursor, 155.0);

    // a drag finds the first active slot and keeps the cursor caption
    QTest::mousePress(two.DrawingArea(), Qt::LeftButton, Qt::NoModifier, PointOf(two, 20));
    // The event is built by hand to carry a held left button: a move has no button of its own, and
    // the pressed one is given in the set of buttons.
    QMouseEvent move(QEvent::MouseMove, PointOf(two, 158),
                     two.DrawingArea()->mapToGlobal(PointOf(two, 158)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(two.DrawingArea(), &move);
    EXPECT_EQ(two.windowTitle(), u"Trasa č.:2   158 / 316"_s);
    EXPECT_EQ(state.CurrentRoi, 2);
    // The integral is worked out during a drag too, though the caption shows 158 and its count 2 *
    // 158 = 316.
    EXPECT_EQ(state.RoiIntegral, sum(150, 160, 2));
    EXPECT_EQ(two.Lines().roiLeft, 150.0);

    Key(two, Qt::Key_Delete);
    Click(two, 30);  // no active slot: the lines go
    EXPECT_FALSE(two.Lines().roiLeft.has_value());
    EXPECT_EQ(two.windowTitle(), u"Trasa č.:2   30 / 60"_s);
}

TEST_F(SpectrumWindowTest, ArrowKeysMoveTheSharedCursorAndCtrlRightWraps) {
    SetCounts(1, [](int c) { return c + 1000; });
    SpectrumWindow& one = Shown(1);
    one.CursorScrollBar()->setValue(250);
    EXPECT_EQ(state.CursorChannel, 250);
    EXPECT_EQ(one.windowTitle(), u"Trasa č.:1   250 / 1250"_s);
    // Ctrl makes the step 10. Going past 256 leads to channel 1 and does not carry the remainder
    // over, which would give 4.
    Key(one, Qt::Key_Right, Qt::ControlModifier);  // 260 becomes 1
    EXPECT_EQ(state.CursorChannel, 1);
    EXPECT_EQ(one.CursorScrollBar()->value(), 1);
    EXPECT_EQ(one.windowTitle(), u"Trasa č.:1   1 / 1001"_s);
    EXPECT_EQ(one.Lines().cursor, 1.0);

    // on the scroll bar itself as well, not stopping at its ends
    QScrollBar* bar = one.CursorScrollBar();
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(state.CursorChannel, 0);
    // To the left there is no wrapping: a step of 10 from 0 stays at 0.
    QTest::keyClick(bar, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(state.CursorChannel, 0);
    bar->setValue(256);
    // 256 + 1 is past the end and wraps to 1, where the scroll bar's own handling would have
    // stopped at its maximum.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->value(), 1);
    // One page is 10 channels, so the cursor goes from 1 to 11.
    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(state.CursorChannel, 11);

    // the other window shows the shared cursor once it is drawn
    SpectrumWindow& two = Shown(2);
    EXPECT_EQ(two.Lines().cursor, 11.0);
    // Only track 1 was filled, so the count at channel 11 is 0 here.
    EXPECT_EQ(two.windowTitle(), u"Trasa č.:2   11 / 0"_s);
}

TEST_F(SpectrumWindowTest, TheFileNameDecidesWhichWindowsOpen) {
    SpectrumSet set;
    set.RawSpectra.fill(5);
    const struct {
        QString name;
        bool one;
        bool two;
    } cases[] = {{u"X.sp1"_s, true, false}, {u"X.sp2"_s, false, true}, {u"X.txt"_s, true, true}};
    for (const auto& c : cases) {
        windows.CloseBoth();
        // Closing leaves the deletion to the event loop. Without this the windows of the previous
        // case could still be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString path = p.File(u"DATA/"_s + c.name);
        ASSERT_FALSE(WriteFileAtomically(path, SpectrumFileBytes(set)));
        p.op.ChooseNext(path);
        windows.LoadSpectrumFile();
        for (const int t : {1, 2}) {
            const bool expected = t == 1 ? c.one : c.two;
            SpectrumWindow* window = windows.Window(t);
            // A window that should not open may be missing or merely hidden; both count as not
            // open.
            EXPECT_EQ(window != nullptr && window->isVisible(), expected) << c.name.toStdString();
            if (expected && window != nullptr) {
                EXPECT_EQ(window->windowTitle(), QDir::toNativeSeparators(path));
            }
        }
        EXPECT_EQ(p.op.caption, u"KAVEN  ["_s + QDir::toNativeSeparators(path).toUpper() + u']');
    }
    // both: tiled one below the other, track 1 on top
    ASSERT_NE(windows.Window(1), nullptr);
    ASSERT_NE(windows.Window(2), nullptr);
    const QRect top = windows.Window(1)->geometry();
    const QRect bottom = windows.Window(2)->geometry();
    EXPECT_EQ(top.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so + 1 means that the windows touch
    // without a gap or an overlap.
    EXPECT_EQ(bottom.top(), top.bottom() + 1);
    EXPECT_EQ(top.width(), main.Area()->viewport()->width());

    // cancelling leaves everything as it was
    p.op.caption = u"KAVEN"_s;
    // No answer was queued for this dialog, which then counts as cancelled.
    windows.LoadSpectrumFile();
    EXPECT_EQ(p.op.caption, u"KAVEN"_s);
    EXPECT_EQ(windows.Window(1)->geometry(), top);
}

TEST_F(SpectrumWindowTest, SpectrumRowWindowLiesOverTheTrackWindowUnlessThatIsMinimised) {
    // Gives the track windows their places first, as the spectrum window is to take over the
    // geometry of one of them.
    main.ArrangeTrackWindows();
    p->Tables[2].Create(3);
    p->RunPosition[2] = 1;
    p->Spectrum.RawSpectra.fill(8);
    FinishSpectrumRow(*p, windows, 2);
    SpectrumWindow* two = windows.Window(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isVisible());
    EXPECT_EQ(two->geometry(), main.TrackSubWindow(2)->geometry());
    EXPECT_EQ(two->windowTitle(), QString());
    // Only the raw counts were filled, so the 8 shows that the row's end split them before the
    // picture was taken.
    EXPECT_EQ(two->Picture().counts[1], 8);

    // A place that no layout would choose, so any move by the next call would be seen.
    two->setGeometry(5, 6, 400, 300);
    main.TrackSubWindow(2)->showMinimized();
    p->Tables[2].SetCell(1, Description, u"druhy.sp2"_s);
    FinishSpectrumRow(*p, windows, 2);
    EXPECT_EQ(two->geometry(), QRect(5, 6, 400, 300));
    EXPECT_EQ(two->windowTitle(), u"druhy.sp2"_s);
    EXPECT_TRUE(QFile::exists(p.File(u"DATA/druhy.sp2"_s)));
}

TEST_F(SpectrumWindowTest, ResizingLaysThePartsOutAndRedraws) {
    SpectrumWindow& one = Shown(1);
    // Changed after the first drawing on purpose: the new counts can reach the scale label only
    // through the redraw that resizing causes.
    SetCounts(1, [](int) { return 1000; });
    one.resize(900, 520);
    QCoreApplication::processEvents();
    const QWidget* face = one.widget();
    const QRect area = one.DrawingArea()->geometry();
    const QRect bar = one.CursorScrollBar()->geometry();
    // A twip is 1/1440 inch. At 96 dots per inch the left margin of 150 twips is 10 pixels; the
    // tolerance of 1 below allows for rounding.
    const double perTwip = face->logicalDpiY() / 1440.0;
    EXPECT_NEAR(area.left(), 150 * perTwip, 1);
    EXPECT_NEAR(area.top(), 100 * perTwip, 1);
    // The 280 twips are the left margin of 150 and 130 on the right. In the height, 750 are 100
    // above and 650 below for the labels and the scroll bar.
    EXPECT_NEAR(area.width(), face->width() - 280 * perTwip, 1);
    EXPECT_NEAR(area.height(), face->height() - 750 * perTwip, 1);
    EXPECT_EQ(bar.left(), area.left());
    EXPECT_EQ(bar.width(), area.width());
    EXPECT_GT(bar.top(), area.bottom() + 8);  // the axis labels between
    EXPECT_LE(bar.bottom(), face->height());
    // The full scale is 1.2 times the largest count: 1000 gives 1200.
    EXPECT_EQ(one.ScaleText(), u"LIN  1200"_s);  // drawn again at the new size

    const QRect before = area;
    one.showMinimized();
    SetCounts(1, [](int) { return 5; });
    QCoreApplication::processEvents();
    // Minimising also changes the size, but must neither redraw with the new counts nor lay the
    // parts out for the tiny window.
    EXPECT_EQ(one.ScaleText(), u"LIN  1200"_s);
    EXPECT_EQ(one.DrawingArea()->geometry(), before);
}

TEST_F(SpectrumWindowTest, SharedStateOutlivesAClosedWindow) {
    SpectrumWindow& one = Shown(1);
    one.CursorScrollBar()->setValue(42);
    Key(one, Qt::Key_G);
    one.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window object is really gone, so the cursor at 42 and the logarithmic scale found below
    // come from the shared state.
    EXPECT_EQ(windows.Window(1), nullptr);
    SpectrumWindow& again = Shown(1);
    EXPECT_EQ(again.CursorScrollBar()->value(), 42);
    EXPECT_EQ(again.ScaleText(), u"LOG  2"_s);
}

// Both windows over spectra of the simulated instrument (950 V and 1000 V, 600 s) with
// an ROI in each, as a picture to look at.
TEST_F(SpectrumWindowTest, ScreenshotOfBothWindowsWithRegions) {
    sim::InstrumentModel model(7, sim::Faults{});
    model.SetRates(40, 30);
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end. The settings must arrive before the counts are asked for.
    model.Receive(QByteArray("L\x03\xB6P\x03\xE8T\x02\x58S\x00\x00", 12), 0);
    for (int t = 1; t <= 2; ++t) {
        for (int c = 1; c <= kChannels; ++c) {
            // The same layout as in the files: track 2, channel 1 goes to index 256 + 1 = 257.
            p->Spectrum.RawSpectra[static_cast<std::size_t>((t - 1) * kChannels + c)] =
                model.Count(t, c);
        }
    }
    for (const int t : {1, 2}) {  // as in the service mode
        main.TrackSubWindow(t)->showMinimized();
    }
    windows.ShowTransferredSpectra();
    SpectrumWindow& one = *windows.Window(1);
    SpectrumWindow& two = *windows.Window(2);
    MarkRoi(one, 96, 118);
    MarkRoi(two, 116, 142);
    // The regions overlap in 116..118. Channel 128 here and 106 below each lie in one region only,
    // so it is clear which integral is meant.
    Click(two, 128);
    Key(one, Qt::Key_G);
    Click(one, 106);
    ASSERT_TRUE(p.op.boxes.isEmpty());
    EXPECT_TRUE(one.windowTitle().startsWith(u"Integral [96,118] = "_s));
    EXPECT_TRUE(two.windowTitle().startsWith(u"Integral [116,142] = "_s));
    EXPECT_EQ(BarColour(one, 106), SpectrumColors::RoiBar);
    EXPECT_EQ(BarColour(two, 128), SpectrumColors::RoiBar);
    // Channel 60 lies outside both regions and keeps the ordinary colour.
    EXPECT_EQ(BarColour(two, 60), SpectrumColors::Bar);

    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    // A picture is saved only when the variable names a folder; the checks above run in either
    // case.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(main.grab().save(QDir(folder).filePath(u"spectrum-windows.png"_s)));
    }
}

}  // namespace
}  // namespace kaven
