/*
 * Drives the plateau window as an operator would, through toolbar commands, keys, mouse and scroll
 * bar, and checks what its table, sheet, charts and settings then hold. The fixture shows the
 * window over a program in a temporary folder; the track dialog is replaced by a callback, and
 * file choices are queued before the command that asks for them. Expected positions rest on one
 * relation: table row r is chart point r - 1 and stands for 300 + 9 * (r - 1) V. Two tests stand
 * outside the fixture: one for the track dialog and one that scans on the simulated instrument and
 * can save pictures.
 */
#include "plateau/ui/Napeti.h"

#include "../evaluation/QStringPrinter.h"
#include "LinkBench.h"
#include "TestProgram.h"
#include "base/FileIo.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauScan.h"
#include "plateau/ui/Form4.h"
#include "printing/ui/ProgramPrinter.h"
#include "widgets/Chart.h"
#include "widgets/Grid.h"
#include "widgets/MyButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Steep up to row 10 (500 counts), then 1000 at row 11 rising by 1 a row to 1059 at row 70, then
// 1079 at row 71 rising by 20 a row. The cursor limits, the fitted line and the working point in
// the analysis test follow from these numbers.
double FlatPlateau(int row) {
    return row <= 10 ? 50.0 * row : row <= 70 ? 989.0 + row : 20.0 * row - 341.0;
}

// Tests change the state through the window and read it back from the sheet, the grid and the
// settings. What the window asks is answered by tracks and by the answers queued in p.op, so no
// dialog waits for a user.
class NapetiWindow : public testing::Test {
protected:
    NapetiWindow() {
        QLocale::setDefault(QLocale::c());
        QDir(p.folder.path()).mkpath(u"PLT"_s);
        p->settings.WorkingPoint[1].EtalonActivity = 0.2f;
        p->settings.WorkingPoint[1].EtalonRefDate = u"14.03.2026"_s;
        // Reads tracks at the moment a command asks, so a test may change the member after
        // construction.
        window.SetTrackChooser([this](PerTrack<int>& choice) { choice = tracks; });
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        // Key events and the focus checks need an active window; without this wait they would
        // depend on how fast the platform activates it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    ~NapetiWindow() override { QLocale::setDefault(QLocale::system()); }

    Grid* Table() { return window.Table(); }
    void DoubleClick(int row, int column) {
        Table()->SetCurrentCell(row, column);
        QWidget* cells = Table()->View()->viewport();
        // CellRect is in the grid's coordinates but the mouse events go to the viewport of its
        // inner view; unmapped, the click would be off by the viewport's offset within the grid.
        const QPoint at = cells->mapFrom(Table(), Table()->CellRect(row, column).center());
        QTest::mouseClick(cells, Qt::LeftButton, {}, at);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Table()->View(), static_cast<Qt::Key>(key), modifiers);
    }
    // The flat plateau of track 1 as a loaded file leaves it.
    void LoadFlatPlateau() {
        // Writes a real plateau file with 10 s a step and loads it by the window's own command.
        // The path must be queued before "nacti" runs, because the command asks for it at once. A
        // failed ASSERT leaves only this helper, not the test that called it.
        PlateauTable table;
        for (int row = 1; row <= 99; ++row) {
            table.Set(row, 1, static_cast<float>(300 + 9 * (row - 1)));
            table.Set(row, 2, static_cast<float>(FlatPlateau(row)));
        }
        const QString path = QDir(p.folder.path()).filePath(u"PLT/flat.plt"_s);
        ASSERT_FALSE(
            WriteFileAtomically(path, EncodePlateauFile(table, 0, 10, 0, p->Time.Now(), {})));
        p.op.ChooseNext(path);
        window.RunCommand(u"nacti"_s);
    }

    // The window is built from the program and the state, so both are declared before it and are
    // destroyed after it.
    TestProgram p;
    PlateauState state;
    Napeti window{*p, state};
    PerTrack<int> tracks{1, 0};
};

TEST_F(NapetiWindow, OpensWithItsTableChartsAndToolbar) {
    EXPECT_EQ(window.objectName(), u"Napeti"_s);
    EXPECT_EQ(window.windowTitle(), u"Měření pracovního bodu"_s);
    // Row 0 holds the headers, which leaves the data rows 1 to 100; column 0 holds the row
    // numbers.
    EXPECT_EQ(Table()->Rows(), 101);
    EXPECT_EQ(Table()->Cols(), 4);
    const QString headers[] = {u"č."_s, u"U[V]"_s, u"N[imp] Trasa 1"_s, u"N[imp] Trasa 2"_s};
    const int widths[] = {473, 1000, 1850, 1850};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(Table()->TextMatrix(0, column), headers[column]);
        EXPECT_NEAR(Table()->ColWidth(column), widths[column], 15);
    }
    EXPECT_EQ(Table()->TextMatrix(100, 0), u"100"_s);
    EXPECT_EQ(Table()->Row(), 1);
    EXPECT_EQ(Table()->Col(), 1);

    struct Button {
        QString caption, key, tooltip;
    };
    const Button buttons[] = {
        {u"Start"_s, u"start"_s, u"start měření plata"_s},
        {u"Stop"_s, u"stop"_s, u"stop měření plata"_s},
        {u"Nový"_s, u"novy"_s, u"nulování grafu"_s},
        {u"Ulož"_s, u"uloz"_s, u"uložení dat do souboru"_s},
        {u"Načti"_s, u"nacti"_s, u"načtení dat ze souboru"_s},
        {u"Tisk"_s, u"tisk"_s, u"tisk grafu"_s},
        {u"Analýza"_s, u"ana"_s, u"analýza naměřených dat"_s},
        {u"Nastav"_s, u"nap"_s, u"nastavení VN do automatu"_s},
        {u"Zavřít"_s, u"mini"_s, u"zavření okna"_s},
    };
    // Compared by index, so the order of the buttons is checked too. An action's object name is
    // the key that RunCommand and Command take.
    const QList<QAction*> actions = window.Toolbar()->actions();
    ASSERT_EQ(actions.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(actions[i]->text(), buttons[i].caption);
        EXPECT_EQ(actions[i]->objectName(), buttons[i].key);
        EXPECT_EQ(actions[i]->toolTip(), buttons[i].tooltip);
        EXPECT_FALSE(actions[i]->icon().isNull());
    }

    for (const int track : {1, 2}) {
        Chart* chart = window.TrackChart(track);
        EXPECT_EQ(chart->PointCount(), 100);
        EXPECT_EQ(chart->PointLabel(0), u"300"_s);
        // Point 99 is row 100: 300 + 9 * 99 = 1191 V.
        EXPECT_EQ(chart->PointLabel(99), u"1191"_s);
        EXPECT_EQ(chart->ValueAxisTitle(), u"N[imp]"_s);
        EXPECT_EQ(chart->Value(0, 5), 0.0);
        // Series 2 carries the cursor, which has no place before an analysis: the point is absent,
        // not zero. Series 0, the counts, starts at zero instead.
        EXPECT_FALSE(chart->Value(2, 5));
        EXPECT_FALSE(window.CursorBar(track)->isEnabled());
        EXPECT_FALSE(window.CursorStrip(track)->isVisible());
    }
    EXPECT_TRUE(window.LinearButton()->isChecked());
    EXPECT_EQ(window.LinearButton()->text(), u"- Lin"_s);
    EXPECT_EQ(window.LogarithmicButton()->text(), u"- Log"_s);
    // One pair of radio buttons serves both charts, so each click is checked on track 2 as well.
    window.LogarithmicButton()->click();
    EXPECT_TRUE(window.TrackChart(1)->LogScale());
    EXPECT_TRUE(window.TrackChart(2)->LogScale());
    window.LinearButton()->click();
    EXPECT_FALSE(window.TrackChart(2)->LogScale());
}

TEST_F(NapetiWindow, LayoutFollowsTheWindowSize) {
    for (const QSize size : {QSize(1200, 800), QSize(900, 620)}) {
        window.resize(size);
        QApplication::processEvents();
        const QRect panel = window.Panel()->geometry();
        const int top = window.Toolbar()->geometry().bottom() + 1;
        // The height below the toolbar is split evenly between the tracks, each half taking a
        // chart with its scroll bar directly below. The division rounds down, so with an odd
        // height one pixel row is left over at the bottom.
        const int half = (window.height() - top) / 2;
        EXPECT_EQ(panel.bottomRight(), window.rect().bottomRight());
        for (const int track : {1, 2}) {
            const QRect chart = window.TrackChart(track)->geometry();
            const QRect bar = window.CursorBar(track)->geometry();
            EXPECT_EQ(chart.left(), 0);
            EXPECT_EQ(chart.top(), top + (track - 1) * half);
            EXPECT_EQ(chart.width(), window.width() - panel.width());
            EXPECT_EQ(chart.height() + bar.height(), half);
            EXPECT_EQ(bar.top(), chart.bottom() + 1);
            EXPECT_EQ(bar.left(), chart.left());
            EXPECT_EQ(bar.width(), chart.width());
            const QRect strip = window.CursorStrip(track)->geometry();
            EXPECT_EQ(strip.bottom() + 1, bar.top());
            EXPECT_GT(strip.left(), 0);
            // The chart starts at 0, so this says that the strip keeps the same margin on the
            // right as on the left.
            EXPECT_EQ(strip.right(), chart.right() - strip.left());
        }
        const QRect table = Table()->geometry();
        EXPECT_EQ(table.left(), window.width() - panel.width());
        EXPECT_EQ(table.width(), panel.width());
        EXPECT_EQ(table.top(), top);
        EXPECT_EQ(table.bottom() + 1, panel.top());
    }
}

TEST_F(NapetiWindow, EditBoxLiesOverTheCellAndEnterWritesIt) {
    // The grid and the sheet get different texts on purpose: the editor must open with the sheet's
    // "1234", not with what the grid was given.
    Table()->SetTextMatrix(5, 2, u"old"_s);
    window.Sheet().SetCell(5, 2, u"1234"_s);
    DoubleClick(5, 2);
    QLineEdit* editor = window.Editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), Table()->CellRect(5, 2));
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(editor->selectedText(), u"1234"_s);
    // The old text is selected when the editor opens, so typing replaces it; otherwise the cell
    // would end up with both texts run together.
    QTest::keyClicks(editor, u"12,5"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(window.Sheet().Cell(5, 2), u"12,5"_s);
    EXPECT_EQ(Table()->TextMatrix(5, 2), u"12,5"_s);
    EXPECT_TRUE(Table()->View()->hasFocus());

    Key(Qt::Key_Return);  // Enter opens it too; Esc leaves the cell as it was
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, u"9"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(window.Sheet().Cell(5, 2), u"12,5"_s);
}

TEST_F(NapetiWindow, ClipboardKeysAndDelete) {
    window.Sheet().SetCell(1, 1, u"300"_s);
    window.Sheet().SetCell(1, 2, u"10"_s);
    window.Sheet().SetCell(2, 1, u"309"_s);
    window.Sheet().SetCell(2, 2, u"20"_s);
    // The current cell is one corner of the selection, RowSel and ColSel give the opposite one:
    // here the block from (1, 1) to (2, 2).
    Table()->SetCurrentCell(1, 1);
    Table()->SetRowSel(2);
    Table()->SetColSel(2);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Tabs separate the cells, and every row ends with CR LF, the last one included.
    EXPECT_EQ(QApplication::clipboard()->text(), u"300\t10\r\n309\t20\r\n"_s);

    // A ragged block: pasted at (10, 2) it fills columns 2 and 3 of row 10, but column 2 alone in
    // row 11.
    QApplication::clipboard()->setText(u"1\t2\r\n3"_s);
    Table()->SetCurrentCell(10, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.Sheet().Cell(10, 2), u"1"_s);
    EXPECT_EQ(window.Sheet().Cell(10, 3), u"2"_s);
    EXPECT_EQ(window.Sheet().Cell(11, 2), u"3"_s);
    EXPECT_EQ(Table()->TextMatrix(11, 2), u"3"_s);

    Table()->SetCurrentCell(1, 1);
    Table()->SetRowSel(2);
    Table()->SetColSel(2);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(window.Sheet().Cell(2, 2).isEmpty());
    EXPECT_TRUE(Table()->TextMatrix(1, 1).isEmpty());

    Key(Qt::Key_X, Qt::ControlModifier);  // nothing in the table
    EXPECT_TRUE(window.isVisible());
    // Ctrl+X acts according to who has the focus, so the focus leaves the table before the same
    // key is sent to the window.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);  // the window itself closes
    EXPECT_FALSE(window.isVisible());
}

TEST_F(NapetiWindow, AnalysisPlacesTheCursorAndTheScrollBarMovesIt) {
    LoadFlatPlateau();
    EXPECT_EQ(window.windowTitle(),
              u"Nastavení VN [ "_s + QDir(p.folder.path()).filePath(u"PLT/flat.plt"_s) + u" ]"_s);
    window.RunCommand(u"ana"_s);
    QScrollBar* bar = window.CursorBar(1);
    EXPECT_TRUE(bar->isEnabled());
    // The bar counts in table rows: 11 and 75 are the plateau's ends at 390 V and 966 V, and 32 is
    // the working point, 300 + 9 * 31 = 579 V.
    EXPECT_EQ(bar->minimum(), 11);
    EXPECT_EQ(bar->maximum(), 75);
    EXPECT_EQ(bar->value(), 32);
    EXPECT_TRUE(window.CursorStrip(1)->isVisible());
    EXPECT_FALSE(window.CursorStrip(2)->isVisible());
    Chart* chart = window.TrackChart(1);
    // Row 32 is point 31, with 989 + 32 = 1021 counts.
    EXPECT_EQ(chart->Value(2, 31), 1021.0);
    // Series 1 is the line fitted to the plateau. It begins at point 10, the plateau's first row
    // 11, where the counts are 989 + 11 = 1000.
    EXPECT_NEAR(*chart->Value(1, 10), 1000.0, 0.05);
    EXPECT_FALSE(chart->Value(1, 9));  // no line away from the plateau
    EXPECT_EQ(chart->Title(), u"U = 579 [V] "_s);
    EXPECT_EQ(Table()->CellBackColor(32, 2), QColor(210, 255, 255));

    // Row 40 is 300 + 9 * 39 = 651 V with 989 + 40 = 1029 counts. Moving the bar writes the HV to
    // the settings at once, without a question, and the cursor must leave its old point 31.
    bar->setValue(40);
    EXPECT_EQ(p->settings.Hv[1], 651.0f);
    EXPECT_EQ(chart->Title(), u"U = 651 [V] "_s);
    EXPECT_EQ(chart->Value(2, 39), 1029.0);
    EXPECT_FALSE(chart->Value(2, 31));
}

TEST_F(NapetiWindow, DamagedFileLeavesTheWindowUsable) {
    const QString path = QDir(p.folder.path()).filePath(u"PLT/cut.plt"_s);
    ASSERT_FALSE(WriteFileAtomically(path, QByteArray(300, 'x')));
    p.op.ChooseNext(path);
    window.RunCommand(u"nacti"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    // After a failed load the title names no file, so nothing suggests that the damaged one is
    // open.
    EXPECT_EQ(window.windowTitle(), u"Nastavení VN"_s);
    EXPECT_TRUE(Table()->isVisible());
    // The error path too must end the busy state and unlock the toolbar, or the operator could not
    // go on.
    EXPECT_FALSE(p.op.busy);
    for (QAction* action : window.Toolbar()->actions()) {
        EXPECT_TRUE(action->isEnabled());
    }
    DoubleClick(3, 1);
    EXPECT_TRUE(window.Editor()->isVisible());
}

// The track chooser is called from inside "Start", which makes it the place to look at the window
// while a command is running.
TEST_F(NapetiWindow, RunningCommandLocksTheOthersButStop) {
    bool checked = false;
    window.SetTrackChooser([&](PerTrack<int>& choice) {
        EXPECT_TRUE(window.CommandRunning());
        for (QAction* action : window.Toolbar()->actions()) {
            EXPECT_EQ(action->isEnabled(), action->objectName() == u"stop")
                << action->objectName().toStdString();
        }
        window.Sheet().SetCell(1, 2, u"kept"_s);
        window.RunCommand(u"novy"_s);  // refused while "Start" runs
        EXPECT_EQ(window.Sheet().Cell(1, 2), u"kept"_s);
        EXPECT_FALSE(window.close());
        window.RunCommand(u"stop"_s);  // Stop always runs
        EXPECT_EQ(p->Instrument, InstrumentState::Stopped);
        // With no track chosen "Start" ends without measuring, so the commands must be free again
        // right after it.
        choice = {0, 0};
        checked = true;
    });
    window.RunCommand(u"start"_s);
    // Without this flag the test would pass even if the chooser, and with it the checks inside,
    // never ran.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(window.CommandRunning());
    EXPECT_TRUE(window.Command(u"novy"_s)->isEnabled());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(NapetiWindow, CloseCommandBringsTheTrackWindowsBack) {
    int shown = 0;
    window.SetAfterClose([&] { ++shown; });
    window.RunCommand(u"mini"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(shown, 1);
}

// The dialog works on the caller's choice: Ok writes the two boxes into it, Close writes zeros,
// and Escape writes nothing. Each block starts from the choice the one before left, {1, 0} and
// then {1, 1}.
TEST(Form4Dialog, OkTakesTheBoxesCloseTakesNoTrackEscapeLeavesTheChoice) {
    QLocale::setDefault(QLocale::c());
    PerTrack<int> choice{1, 0};
    {
        Form4 dialog(choice);
        EXPECT_EQ(dialog.objectName(), u"Form4"_s);
        EXPECT_EQ(dialog.windowTitle(), u"Volba trasy"_s);
        EXPECT_EQ(dialog.TrackBox(1)->text(), u"TRASA č.1"_s);
        EXPECT_EQ(dialog.TrackBox(2)->text(), u"TRASA č.2"_s);
        EXPECT_TRUE(dialog.TrackBox(1)->isChecked());
        EXPECT_FALSE(dialog.TrackBox(2)->isChecked());
        EXPECT_EQ(dialog.OkButton()->text(), u"&Ok"_s);
        EXPECT_EQ(dialog.CloseButton()->text(), u"&Zavřít"_s);
        dialog.TrackBox(2)->setChecked(true);
        // Pictures are written only when this variable names a folder; an ordinary run skips them.
        const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            dialog.show();
            QApplication::processEvents();
            EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(u"plateau-track-choice.png"_s)));
        }
        dialog.OkButton()->click();
        EXPECT_EQ(choice, (PerTrack<int>{1, 1}));
    }
    {
        Form4 dialog(choice);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(choice, (PerTrack<int>{1, 1}));
        // click() works on the hidden dialog as well. The choice was still {1, 1} after Escape, so
        // the zeros can come only from this button.
        dialog.CloseButton()->click();
        EXPECT_EQ(choice, (PerTrack<int>{0, 0}));
    }
}

// The window after a scan of both tracks on the simulated instrument and the
// analysis of both, as the operator sees it.
TEST(NapetiScreenshot, AfterAScanAndItsAnalysis) {
    QLocale::setDefault(QLocale::c());
    LinkBench b;
    QDir(b.folder.path()).mkpath(u"PLT"_s);
    // At 400 and 300 counts a second both detectors stay well below three times the 1000 Bq of
    // their etalons, the rate at which a track's scan would end early.
    b.model.SetRates(400, 300);
    b.program.MeasureTime = 10;
    for (const int track : {1, 2}) {
        b.program.settings.WorkingPoint[track].EtalonActivity = 1.0f;
        b.program.settings.WorkingPoint[track].EtalonRefDate = u"14.03.2026"_s;
    }
    PlateauState state;
    Napeti window(b.program, state);
    window.SetTrackChooser([](PerTrack<int>& choice) { choice = {1, 1}; });
    window.resize(1280, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The scan is called directly, past the questions of "Start", so the tracks here and
    // MeasureTime above have to be set by hand.
    state.TrackChoice = {1, 1};
    RunPlateauScan(b.program, state, window.Sheet());
    window.RunCommand(u"ana"_s);
    ASSERT_EQ(b.op.boxes.size(), 2);  // both results offered, both answered no
    for (const int track : {1, 2}) {
        EXPECT_TRUE(window.CursorBar(track)->isEnabled());
        EXPECT_TRUE(window.CursorStrip(track)->isVisible());
        EXPECT_TRUE(window.TrackChart(track)->Title().startsWith(u"U = "_s));
    }
    // Lets pending layout and paint events run first, so the picture shows the window in its final
    // state.
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(u"plateau-window.png"_s)));
        // And the chart of track 1 as "Tisk" prints it.
        ProgramPrinter printer;
        const QString pdf = QDir(folder).filePath(u"plateau-print.pdf"_s);
        // Printing to a PDF file needs no printer on the machine that runs the test.
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(pdf);
        window.SetPrinter(&printer);
        // "tisk" asks for the tracks again; this answer replaces the earlier one so that track 1
        // alone is printed.
        window.SetTrackChooser([](PerTrack<int>& choice) { choice = {1, 0}; });
        window.RunCommand(u"tisk"_s);
        // QFileInfo reports size 0 for a file that does not exist, so a print that wrote nothing
        // fails here too.
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    }
}

}  // namespace
}  // namespace kaven
