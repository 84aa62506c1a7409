/*
 * Drives two linked track windows with simulated mouse and key events and checks what reaches the
 * run tables, the row colours, the clipboard and the program's active track. The fixture puts a
 * window for track 1 and one for track 2 over the same program. A typical test opens a cell editor
 * with DoubleClick(), feeds it keys and reads the result through Table(), so input passes through
 * the window while the check reads the program's own data. Other cells are written straight into
 * the tables to prepare a case. Row 0 holds the headers, so data rows count from 1, as tracks do.
 */
#include "runs/ui/TrackWindow.h"

#include "TestProgram.h"
#include "app/RunProgress.h"
#include "app/RunTable.h"
#include "runs/ui/DateTimeEditor.h"
#include "widgets/Grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Two track windows side by side over a program in a temporary folder, as
// the operator sees them.
class TrackWindows : public testing::Test {
protected:
    // A failed ASSERT in here makes the test framework skip the test body, so the tests can count
    // on two exposed windows with a settled geometry to click in.
    void SetUp() override {
        // The expected texts use a decimal point, as in "0.125". The default locale belongs to the
        // whole process, so TearDown() has to set it again for later tests.
        QLocale::setDefault(QLocale::c());
        // Chamber names are padded to ten characters, and the tests compare them with their
        // blanks. The sixteen blanks of the second record take the width of a date and time such
        // as "01.02.2026 10:00".
        p->Chambers = {ChamberRecord{u"K12       "_s, 120, 0.25f, u"01.02.2026 10:00"_s, 3600},
                       ChamberRecord{u"K7        "_s, 80, 0.125f, QString(16, u' '), 1800}};
        one = std::make_unique<TrackWindow>(*p, 1);
        two = std::make_unique<TrackWindow>(*p, 2);
        // The link can be made only once both windows exist, because each is handed a plain
        // pointer to the other. The fixture keeps the ownership.
        one->SetOtherTrack(two.get());
        two->SetOtherTrack(one.get());
        for (TrackWindow* w : {one.get(), two.get()}) {
            w->resize(1200, 420);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Double-clicks a cell of a track window the way the mouse does.
    static void DoubleClick(TrackWindow& w, int row, int column) {
        Grid* grid = w.Table();
        grid->SetCurrentCell(row, column);
        QWidget* cells = grid->View()->viewport();
        // CellRect() is measured in the grid, but the table view takes its mouse events on the
        // viewport, so the centre of the cell is converted before the clicks are sent.
        const QPoint at = cells->mapFrom(grid, grid->CellRect(row, column).center());
        QTest::mouseClick(cells, Qt::LeftButton, {}, at);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
    }
    // Adds to whatever the editor holds unless that text is selected, then confirms with Return. A
    // caller that wants to replace the text selects it first.
    static void Type(QWidget* editor, const QString& text) {
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Read-only access for the checks, indexed by track number 1 or 2. Tests that prepare cells go
    // through p->Tables instead.
    const RunTable& Table(int track) { return p->Tables[track]; }

    // Declared before the windows because they refer to it: members are destroyed in reverse
    // order, so the program outlives both.
    TestProgram p;
    std::unique_ptr<TrackWindow> one;
    std::unique_ptr<TrackWindow> two;
};

// The list runs POZ, VZO, UCI: two steps down from POZ reach UCI, and one step up from UCI gives
// VZO. A chosen kind goes into the row and also sets the Activity header, which the whole table
// shares.
TEST_F(TrackWindows, ChoosingAKindColoursTheRowAndSetsTheActivityHeader) {
    DoubleClick(*one, 1, Code);
    ASSERT_TRUE(one->KindList()->isVisible());
    EXPECT_EQ(one->KindList()->currentText(), u"POZ"_s);  // an empty first row
    // The list lies exactly over the cell it edits.
    EXPECT_EQ(one->KindList()->geometry(), one->Table()->CellRect(1, Code));
    QTest::keyClick(one->KindList(), Qt::Key_Down);
    QTest::keyClick(one->KindList(), Qt::Key_Down);
    QTest::keyClick(one->KindList(), Qt::Key_Return);
    EXPECT_FALSE(one->EditorOpen());
    EXPECT_EQ(Table(1).Cell(1, Code), u"UCI"_s);
    EXPECT_EQ(Table(1).Cell(0, Activity), u"Aktivita Ra226 [Bq]"_s);
    // The kind's colour reaches Chamber and ParamA but stops before Volume, which stays white.
    EXPECT_EQ(one->Table()->CellBackColor(1, Chamber), QColor(100, 255, 255));
    EXPECT_EQ(one->Table()->CellBackColor(1, ParamA), QColor(100, 255, 255));
    EXPECT_EQ(one->Table()->CellBackColor(1, Volume), QColor(Qt::white));

    DoubleClick(*one, 2, Code);  // the row above proposes its kind
    EXPECT_EQ(one->KindList()->currentText(), u"UCI"_s);
    QTest::keyClick(one->KindList(), Qt::Key_Up);
    QTest::keyClick(one->KindList(), Qt::Key_Return);
    EXPECT_EQ(Table(1).Cell(2, Code), u"VZO"_s);
    // The header follows the kind chosen last: row 2 turned to VZO, so the unit changes to Bq/l
    // although row 1 was set to UCI.
    EXPECT_EQ(Table(1).Cell(0, Activity), u"Aktivita Rn222 [Bq/l]"_s);
}

// An age of 5 brings up a message, yet the typed text is already in the cell and the editor stays
// open for a correction. An accepted age is replaced by "factor / age": 0.71891 agrees with 1 -
// exp(-ln 2 * 7 / 3.82), the growth of radon-222 over 7 days.
TEST_F(TrackWindows, EtalonAgeBelowSevenDaysIsRefusedAndSevenGivesFactorA) {
    DoubleClick(*one, 1, ParamA);
    ASSERT_TRUE(one->TextEditor()->isVisible());
    Type(one->TextEditor(), u"5"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(p.op.boxes[0].text, u"Podle ČSN 75 7624 musí být T>=7 dní"_s);
    EXPECT_EQ(Table(1).Cell(1, ParamA), u"5"_s);
    EXPECT_TRUE(one->TextEditor()->isVisible());
    // The refused 5 is still in the editor, so it is selected for the 7 to replace it.
    one->TextEditor()->selectAll();
    Type(one->TextEditor(), u"7"_s);
    EXPECT_EQ(Table(1).Cell(1, ParamA), u"0.71891 / 7.00"_s);
    EXPECT_FALSE(one->EditorOpen());
    DoubleClick(*one, 1, ParamA);  // opens with t1 alone
    EXPECT_EQ(one->TextEditor()->text(), u"7.00"_s);
    QTest::keyClick(one->TextEditor(), Qt::Key_Escape);
}

// "1800/2" means two counts of 1800 s, together 3600 s or the 1.00 h after the slash. Factor C
// agrees with x / (1 - exp(-x)) for radon-222 over that hour: x is about 0.00755, which gives
// 1.00378.
TEST_F(TrackWindows, CountingTimeGivesFactorCAndAChamberItsValues) {
    p->Tables[1].SetCell(1, Code, u"VZO"_s);
    p->Tables[1].MarkRowKind(1, u"VZO");
    DoubleClick(*one, 1, TimeRepeats);
    Type(one->TextEditor(), u"1800/2"_s);
    EXPECT_EQ(Table(1).Cell(1, TimeRepeats), u"1800/2"_s);
    EXPECT_EQ(Table(1).Cell(1, ParamC), u"1.00378 / 1.00"_s);

    DoubleClick(*one, 1, Chamber);
    ASSERT_TRUE(one->ChamberList()->isVisible());
    // The chamber cell was empty, so the list opens on the first record.
    EXPECT_EQ(one->ChamberList()->currentText(), u"K12       "_s);
    QTest::keyClick(one->ChamberList(), Qt::Key_Down);
    QTest::keyClick(one->ChamberList(), Qt::Key_Return);
    EXPECT_EQ(Table(1).Cell(1, Chamber), u"K7        "_s);
    // Both cells are filled from the second chamber record: its 0.125, and its 80 and 1800 joined
    // as "80/1800".
    EXPECT_EQ(Table(1).Cell(1, Efficiency), u"0.125"_s);
    EXPECT_EQ(Table(1).Cell(1, BackgroundCounts), u"80/1800"_s);

    p->Tables[1].SetCell(2, Code, u"POZ"_s);  // a background row keeps column 10
    p->Tables[1].SetCell(2, Efficiency, u"0.3"_s);
    p->Tables[1].SetCell(2, BackgroundCounts, u"7/60"_s);
    DoubleClick(*one, 2, Chamber);
    QTest::keyClick(one->ChamberList(), Qt::Key_Return);
    // Choosing a chamber in a POZ row empties the old 0.3 instead of taking the 0.25 of K12.
    EXPECT_EQ(Table(1).Cell(2, Efficiency), QString());
    EXPECT_EQ(Table(1).Cell(2, BackgroundCounts), u"7/60"_s);
}

TEST_F(TrackWindows, DateTimeEditorFieldsAndFactorD) {
    p->Tables[1].SetCell(1, CirculationMinutes, u"30"_s);
    p->Tables[1].SetCell(1, CirculationStart, u"06.03.2024 07:09"_s);
    DoubleClick(*one, 1, SamplingTime);
    DateTimeEditor* date = one->DateEditor();
    ASSERT_TRUE(date->isVisible());
    EXPECT_EQ(date->Field(0)->selectedText(), date->Field(0)->text());  // today, selected
    // Day, month, year, hour and minute in the order of the fields. The single digits come back
    // padded, 5 and 3 as "05.03", and Return in the last field confirms the whole date.
    const QString typed[] = {u"5"_s, u"3"_s, u"2024"_s, u"7"_s, u"09"_s};
    for (int i = 0; i < 5; ++i) {
        date->Field(i)->selectAll();
        QTest::keyClicks(date->Field(i), typed[i]);
    }
    QTest::keyClick(date->Field(4), Qt::Key_Return);
    EXPECT_EQ(Table(1).Cell(1, SamplingTime), u"05.03.2024 07:09"_s);
    // t4 = 24 h between sampling and circulation start + 0.5 h of circulation
    EXPECT_EQ(Table(1).Cell(1, ParamD), u"0.83104 / 24.50"_s);
}

TEST_F(TrackWindows, AFullDateFieldMovesOnToTheNext) {
    // hasFocus() is true only inside the active window, and SetUp() showed track 2's window last,
    // so this one is activated and waited for.
    one->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(one.get()));
    DoubleClick(*one, 1, CirculationStart);
    DateTimeEditor* date = one->DateEditor();
    date->Field(0)->setFocus();
    date->Field(0)->selectAll();
    QTest::keyClicks(date->Field(0), u"12"_s);
    EXPECT_TRUE(date->Field(1)->hasFocus());
    QTest::keyClick(date->Field(1), Qt::Key_Escape);
    EXPECT_FALSE(one->EditorOpen());
    // Escape drops the whole edit: the 12 typed into the first field leaves no trace in the cell.
    EXPECT_EQ(Table(1).Cell(1, CirculationStart), QString());
}

// In both proposals only the last character differs from the number above. Escape closes the
// editor between the two cases so that the second one starts from a new proposal.
TEST_F(TrackWindows, SampleNumbersAreSuggestedFromTheRowAbove) {
    p->Tables[1].SetCell(1, SampleNo, u"V-19"_s);
    DoubleClick(*one, 2, SampleNo);
    EXPECT_EQ(one->TextEditor()->text(), u"V-11"_s);  // a final 9 becomes the 1 of 10
    QTest::keyClick(one->TextEditor(), Qt::Key_Escape);
    p->Tables[1].SetCell(1, SampleNo, u"41"_s);
    DoubleClick(*one, 2, SampleNo);
    EXPECT_EQ(one->TextEditor()->text(), u"42"_s);
    QTest::keyClick(one->TextEditor(), Qt::Key_Escape);
}

TEST_F(TrackWindows, TableKeysDeleteCtrlTabAndCtrlC) {
    p->Tables[1].SetCell(1, Code, u"VZO"_s);
    p->Tables[1].MarkRowKind(1, u"VZO");
    p->Tables[1].SetCell(1, SampleNo, u"S1"_s);
    p->Tables[1].SetCell(1, TimeRepeats, u"600/3"_s);
    p->Tables[1].SetCell(1, Volume, u"0.5"_s);
    // Different values in track 2 show which columns the copy leaves alone.
    p->Tables[2].SetCell(1, Volume, u"0.9"_s);
    p->Tables[2].SetCell(1, Activity, u"1.0000E+01"_s);

    // Keys go to the view itself, whereas the mouse events of the other tests go to its viewport.
    QWidget* cells = one->Table()->View();
    one->Table()->SetCurrentCell(1, Code);
    QTest::keyClick(cells, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Table(2).Cell(1, Code), u"VZO"_s);
    EXPECT_EQ(Table(2).Cell(1, TimeRepeats), u"600/3"_s);
    EXPECT_EQ(Table(2).Cell(1, Volume), u"0.9"_s);  // beyond column 5: kept
    EXPECT_EQ(Table(2).Cell(1, Activity), u"1.0000E+01"_s);
    EXPECT_EQ(two->Table()->CellBackColor(1, Chamber), QColor(Qt::white));  // not coloured

    // The selection runs from the current cell to the row and column set below, here row 1 from
    // Code to SampleNo.
    one->Table()->SetCurrentCell(1, Code);
    one->Table()->SetRowSel(1);
    one->Table()->SetColSel(SampleNo);
    QTest::keyClick(cells, Qt::Key_C, Qt::ControlModifier);
    // The copied text also carries the header row and the row number, although neither was
    // selected. Fields are separated by tabs and begin with a blank, and lines end in CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(),
              u" č\t Kód\t č. vzorku\r\n 1\t VZO\t S1\r\n"_s);

    one->Table()->SetCurrentCell(1, Code);
    QTest::keyClick(cells, Qt::Key_Delete);
    // Delete empties the current cell alone, so S1 stays. Without a kind the row also loses its
    // colour.
    EXPECT_EQ(Table(1).Cell(1, Code), QString());
    EXPECT_EQ(Table(1).Cell(1, SampleNo), u"S1"_s);
    EXPECT_EQ(one->Table()->CellBackColor(1, Chamber), QColor(Qt::white));
}

// With RunInProgress at -1 the double-click, Delete and a plain click must have no effect. The
// current cell can still be moved from code, which is how the test reaches SampleNo.
TEST_F(TrackWindows, NothingReactsWhileARunIsInProgress) {
    p->RunInProgress = -1;
    DoubleClick(*one, 1, Code);
    EXPECT_FALSE(one->EditorOpen());
    one->Table()->SetCurrentCell(1, SampleNo);
    p->Tables[1].SetCell(1, SampleNo, u"x"_s);
    QTest::keyClick(one->Table()->View(), Qt::Key_Delete);
    EXPECT_EQ(Table(1).Cell(1, SampleNo), u"x"_s);
    // a single click on another cell does not move the current cell
    Grid* grid = one->Table();
    QWidget* cells = grid->View()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->mapFrom(grid, grid->CellRect(3, Code).center()));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), SampleNo);
    p->RunInProgress = 0;
}

TEST_F(TrackWindows, AListWhoseTableWasClickedKeepsItsKeys) {
    DoubleClick(*two, 1, Code);
    ASSERT_TRUE(two->EditorOpen());
    Grid* grid = two->Table();
    QWidget* cells = grid->View()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->mapFrom(grid, grid->CellRect(3, Code).center()));
    ASSERT_TRUE(two->EditorOpen());  // track 2's table takes no clicks while the list is open
    // The key goes to whatever holds the focus after the click, not straight to the list. Only so
    // does the test show that the click left the list usable from the keyboard.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_FALSE(two->EditorOpen());
    EXPECT_EQ(Table(2).Cell(1, Code), u"POZ"_s);
}

// Track 2 is clicked first and track 1 after it, so the second check sees a real change back and
// not a starting value.
TEST_F(TrackWindows, ClickingAWindowMakesItsTrackActive) {
    DoubleClick(*two, 1, SampleNo);
    EXPECT_EQ(p->ActiveTrack, 2);
    QTest::keyClick(two->TextEditor(), Qt::Key_Escape);
    DoubleClick(*one, 1, SampleNo);
    EXPECT_EQ(p->ActiveTrack, 1);
    QTest::keyClick(one->TextEditor(), Qt::Key_Escape);
}

// While a START measures a row, its window frames it and scrolls to it,
// without touching the row's colours; the frame goes when the row is done.
TEST_F(TrackWindows, TheRowBeingMeasuredIsFramedAndScrolledToUntilItIsDone) {
    ResetTables(*p, 20);
    p->Tables[1].MarkRowKind(17, u"VZO");
    QCoreApplication::processEvents();  // the grids lay out their new rows
    // Taken before the run begins, to show later that the frame leaves the kind's colour as it
    // was.
    const QColor kind = one->Table()->CellBackColor(17, Chamber);
    QTableView* view = one->Table()->View();
    // These two conditions give the scrolling check its meaning: the first row is in view and row
    // 17 lies below the visible part. The view counts from 0 without the header, so table row 17
    // is view row 16.
    ASSERT_LT(view->rowViewportPosition(0) + view->rowHeight(0), view->viewport()->height());
    ASSERT_GT(view->rowViewportPosition(16), view->viewport()->height());  // out of sight

    RunProgress::Plan plan;
    // The first entry belongs to track 1 and the second to track 2, so one plan marks a different
    // row in each window.
    plan.rows = {17, 3};
    p->Progress.Begin(plan);
    EXPECT_EQ(one->MarkedRow(), 17);
    EXPECT_EQ(two->MarkedRow(), 3);
    const int top = view->rowViewportPosition(16);
    EXPECT_GE(top, 0);
    EXPECT_LE(top + view->rowHeight(16), view->viewport()->height());
    EXPECT_EQ(one->Table()->CellBackColor(17, Chamber), kind);
    // The frame is drawn: dark pixels on the row's top edge, none on its neighbour's.
    const QImage shot = view->viewport()->grab().toImage();
    // Four pixels inside the Chamber column keeps the sample off the vertical line between
    // columns. The column is shifted by one for the same reason as the row.
    const int x = view->columnViewportPosition(Chamber - 1) + 4;
    EXPECT_LT(qGray(shot.pixel(x, top + 1)), 80);
    EXPECT_GT(qGray(shot.pixel(x, view->rowViewportPosition(15) + 1)), 80);

    p->Progress.OperatorCalled(false);
    EXPECT_EQ(one->MarkedRow(), 0);
    EXPECT_EQ(two->MarkedRow(), 0);
    // Ending the run after the marks are gone must not bring one back.
    p->Progress.End();
    EXPECT_EQ(one->MarkedRow(), 0);
}

}  // namespace
}  // namespace kaven
