/*
 * Exercises the chamber register window over three known chambers: the grid shows them, edits
 * change cell texts, and OK turns the cells back into records, writes them to the register file
 * and calls the refresh callback. Until OK is pressed, edited cells differ from the register in
 * memory, and several tests depend on that gap. Removing chambers and changing their number act on
 * the register at once and rebuild the grid. Answers to dialogs have to be queued on the test
 * operator before the call that asks, and the boxes it recorded are inspected afterwards.
 */
#include "chambers/ui/datab.h"

#include "TestProgram.h"
#include "base/FileIo.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"
#include "chambers/ui/HistoryGraph.h"
#include "widgets/Grid.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Pads the name to 10 and the date to 16 characters, the widths these fields have when read back
// from the register file. Padding never shortens, so longer texts would stay too long.
ChamberRecord Chamber(const QString& name, float counts, float efficiency, const QString& date,
                      std::int16_t time) {
    return ChamberRecord{name.leftJustified(10), counts, efficiency, date.leftJustified(16), time};
}

// The register of three chambers opened in a main window's area.
class RegisterWindow : public testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        // The register has to be filled before the window opens, because the grid is built from it
        // at that moment.
        p->Chambers = {Chamber(u"K1"_s, 120, 0.25f, u"01.02.2026 10:00"_s, 3600),
                       Chamber(u"K2"_s, 80, 0.125f, u"02.02.2026 11:00"_s, 1800),
                       Chamber(u"K3"_s, 60.5f, 0.3125f, u"03.02.2026 12:00"_s, 600)};
        area.resize(1100, 800);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        window = &OpenChamberRegister(*p, &area, [this] { ++refreshes; });
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    Grid& G() { return *window->Table(); }
    QPushButton* Button(const QString& name) { return window->findChild<QPushButton*>(name); }
    // The cell's rectangle is in the Grid's coordinates while the viewport inside its view
    // receives the mouse, so the centre is mapped across before the double click.
    void DoubleClick(int row, int column) {
        G().SetCurrentCell(row, column);
        QWidget* cells = G().View()->viewport();
        const QPoint at = cells->mapFrom(&G(), G().CellRect(row, column).center());
        QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
    }
    void Type(int row, int column, const QString& text) {
        DoubleClick(row, column);
        // A failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(window->EditorOpen());
        // The editor opens with a text already in it; selecting everything makes the typed text
        // replace it. Return then stores the result in the cell.
        window->Editor()->selectAll();
        QTest::keyClicks(window->Editor(), text);
        QTest::keyClick(window->Editor(), Qt::Key_Return);
    }
    // A new register window over the register as it is now.
    void Reopen() {
        window->close();
        // Closing only schedules the deletion, which needs delivering by hand without an event
        // loop. Grid, button and editor pointers taken from the old window are invalid from here
        // on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = &OpenChamberRegister(*p, &area, [this] { ++refreshes; });
    }
    // Decodes the file on disk, so the result shows what was really saved and not what the program
    // holds in memory.
    ChamberList StoredRegister() {
        const FileContent file = ReadWholeFile(p.File(u"komory.cfg"_s));
        EXPECT_TRUE(file.ok);
        return DecodeChamberList(file.bytes).chambers;
    }

    // Declared first and so destroyed last: the windows in the area work on this program.
    TestProgram p;
    QMdiArea area;
    // Points to the window opened last. It dangles once that window has closed and its deletion
    // was delivered, until Reopen sets it anew.
    datab* window = nullptr;
    int refreshes = 0;
};

TEST_F(RegisterWindow, ShowsEveryChamberAsStored) {
    EXPECT_EQ(window->objectName(), u"datab"_s);
    EXPECT_EQ(window->windowTitle(), u"Seznam používaných komor"_s);
    // The width is given in 1440ths of an inch and scaled by the screen's resolution: at 96 dots
    // per inch, 7905 becomes 527 pixels.
    EXPECT_EQ(window->width(), 7905 * window->logicalDpiX() / 1440);  // frame included
    // Row 0 holds the headings, so chamber i of the register, counted from 0, is grid row i + 1.
    ASSERT_EQ(G().Rows(), 4);
    EXPECT_EQ(G().TextMatrix(0, 0), u" č"_s);
    EXPECT_EQ(G().TextMatrix(0, 2), u"Pozadí/t [Imp/s]"_s);
    EXPECT_EQ(G().TextMatrix(3, 0), u"3"_s);
    EXPECT_EQ(G().TextMatrix(3, 1), u"K3        "_s);
    // The cell shows counts rounded to whole numbers followed by the time in seconds: the stored
    // 60.5 appears as 61.
    EXPECT_EQ(G().TextMatrix(3, 2), u"61/600"_s);
    EXPECT_EQ(G().TextMatrix(3, 3), u"0.3125"_s);
    EXPECT_EQ(G().TextMatrix(3, 4), u"03.02.2026 12:00"_s);
    EXPECT_EQ(std::pair(G().Row(), G().Col()), std::pair(1, 1));

    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"chamber-register.png"_s)));
    }
}

TEST_F(RegisterWindow, RemovingAChamberMovesTheOnesAfterItUpWhole) {
    const ChamberRecord third = p->Chambers[2];
    G().SetCurrentCell(2, 3);
    // Answering no must leave the register as it was. The box also has to offer no as its default,
    // so that a stray Return removes nothing.
    p.op.AnswerNext(false);
    window->RemoveChamber();
    EXPECT_EQ(p->Chambers.size(), 3);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Opravdu chcete odstranit vybranou komoru ?"_s);
    EXPECT_FALSE(p.op.boxes[0].defaultYes);

    G().SetTextMatrix(1, 1, u"edited"_s);  // not confirmed: the rebuild drops it
    G().SetCurrentCell(2, 3);
    p.op.AnswerNext(true);
    window->RemoveChamber();
    ASSERT_EQ(p->Chambers.size(), 2);
    // The whole record moves up, including the stored 60.5 counts. Rebuilding it from its cell
    // would have given 61.
    EXPECT_EQ(p->Chambers[1], third);
    EXPECT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().TextMatrix(1, 1), u"K1        "_s);
    EXPECT_EQ(G().TextMatrix(2, 1), u"K3        "_s);
    EXPECT_EQ(G().TextMatrix(2, 2), u"61/600"_s);

    p->Chambers = {p->Chambers[0]};
    // A yes is queued so that the chamber cannot survive merely because the question was declined.
    p.op.AnswerNext(true);
    window->RemoveChamber();  // the only chamber stays
    EXPECT_EQ(p->Chambers.size(), 1);
    // The grid still had three rows from before the register was replaced, so two rows show that
    // it is rebuilt even when nothing is removed.
    EXPECT_EQ(G().Rows(), 2);
}

TEST_F(RegisterWindow, CountAnswersResizeRegisterAndGrid) {
    struct Case {
        QString answer;
        int chambers;
        bool warned;
    };
    // Answers are rounded to the nearest whole number and may use a decimal comma. "abc" is no
    // number and 0.4 rounds to 0, so both bring the warning and leave one chamber.
    const Case cases[] = {{u"5"_s, 5, false},
                          {u"3.7"_s, 4, false},
                          {u"2,2"_s, 2, false},
                          {u"abc"_s, 1, true},
                          {u"0.4"_s, 1, true}};
    const ChamberList three = p->Chambers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // The previous case resized the register, so the three chambers are put back before the
        // window is opened on them again.
        p->Chambers = three;
        Reopen();
        p.op.boxes.clear();
        p.op.TypeNext(c.answer);
        window->ChooseCount();
        EXPECT_EQ(p.op.prompts.last().prompt, u"Volba počtu komor"_s);
        EXPECT_EQ(p.op.prompts.last().title, u"Počet komor"_s);
        EXPECT_EQ(p.op.prompts.last().defaultText, u"3"_s);
        ASSERT_EQ(p->Chambers.size(), c.chambers);
        EXPECT_EQ(p->Chambers.first(), three.first());
        ASSERT_EQ(G().Rows(), c.chambers + 1);
        EXPECT_EQ(G().TextMatrix(c.chambers, 0), QString::number(c.chambers));
        EXPECT_EQ(G().TextMatrix(1, 1), u"K1        "_s);
        if (c.chambers > 3) {
            EXPECT_EQ(G().TextMatrix(4, 1), QString());  // a new row is empty
            // The new record is a blank chamber with defined values, although the name cell of its
            // row is shown empty.
            EXPECT_EQ(p->Chambers[3], BlankChamber());
        }
        ASSERT_EQ(p.op.boxes.size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(p.op.boxes[0].text, u"Pozor, počet komor musí být větší neŽ 0"_s);
            EXPECT_EQ(p.op.boxes[0].title, u"Upozornění"_s);
            EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Question);
        }
    }
    p.op.TypeNext(std::nullopt);  // closed: nothing changes
    window->ChooseCount();
    // The last case left one chamber, and that number must survive the closed prompt.
    EXPECT_EQ(p->Chambers.size(), 1);
    EXPECT_EQ(G().Rows(), 2);
}

TEST_F(RegisterWindow, OkStoresTheCellsAndRefreshesThePickLists) {
    p.op.TypeNext(u"5"_s);
    window->ChooseCount();
    // These cells are written directly, without the editor, so Confirm is what has to parse them:
    // counts and time around a slash, with a decimal comma allowed.
    G().SetTextMatrix(1, 2, u"120/600"_s);
    G().SetTextMatrix(2, 2, u"12,5/300"_s);
    G().SetTextMatrix(3, 2, u"120"_s);
    G().SetTextMatrix(2, 3, u"0,0125"_s);
    G().SetTextMatrix(3, 1, u"a name too long"_s);
    window->Confirm();

    const ChamberList stored = StoredRegister();
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored, p->Chambers);
    EXPECT_EQ(stored[0].BackgroundCounts, 120.0f);
    EXPECT_EQ(stored[0].BackgroundTime, 600);
    EXPECT_EQ(stored[1].BackgroundCounts, 12.5f);
    EXPECT_EQ(stored[1].BackgroundTime, 300);
    EXPECT_EQ(stored[1].Efficiency, 0.0125f);
    // Without a slash the text is not taken as counts at all: "120" is stored as 0 counts in 1
    // second, just as for a blank row.
    EXPECT_EQ(stored[2].BackgroundCounts, 0.0f);
    EXPECT_EQ(stored[2].BackgroundTime, 1);
    // Names are cut to the ten characters the record can hold.
    EXPECT_EQ(stored[2].Name, u"a name too"_s);
    EXPECT_EQ(stored[0].DeterminationDate, u"01.02.2026 10:00"_s);
    // Rows added by the new count and never filled in are saved as well, with name and date made
    // of blanks at full width.
    for (const int blank : {3, 4}) {
        EXPECT_EQ(stored[blank].Name, QString(10, u' '));
        EXPECT_EQ(stored[blank].BackgroundCounts, 0.0f);
        EXPECT_EQ(stored[blank].BackgroundTime, 1);
        EXPECT_EQ(stored[blank].DeterminationDate, QString(16, u' '));
    }
    EXPECT_EQ(refreshes, 1);
    // The closed window leaves the area once its deferred deletion has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(RegisterWindow, OkRefusesRowsTheFilesCannotHold) {
    const struct {
        int column;
        QString text;
        QString message;
    } cases[] = {
        {1, u"../K4"_s,
         u"Název komory \"../K4\" nelze použít: nesmí obsahovat znaky / a \\ ani dvě tečky za sebou."_s},
        {2, u"100/40000"_s,
         u"Komora \"K2\": čas měření pozadí 40000 s nelze uložit, nejvýše je 32767 s."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        p.op.boxes.clear();
        G().SetTextMatrix(2, c.column, c.text);
        window->Confirm();
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].text, c.message);
        // One refused row stops the whole save: no file is written, no pick list is refreshed and
        // the chambers in memory stay as they were.
        EXPECT_FALSE(QFile::exists(p.File(u"komory.cfg"_s)));
        EXPECT_EQ(refreshes, 0);
        EXPECT_EQ(p->Chambers[1].Name, u"K2        "_s);
        // The current cell is moved to the refused row, so the user sees which chamber the message
        // is about.
        EXPECT_EQ(G().Row(), 2);
        EXPECT_TRUE(window->isVisible());
        // Puts an acceptable text back, so the next case can fail only for its own reason.
        G().SetTextMatrix(2, c.column, c.column == 1 ? u"K2"_s : u"80/1800"_s);
    }
}

TEST_F(RegisterWindow, CellEditorProposesAndLocksTheWindow) {
    // Changed before reopening, because an open window would not take these fields over into its
    // cells.
    p->Chambers[0].DeterminationDate.clear();
    p->Chambers[2].Name.clear();
    Reopen();

    DoubleClick(1, 4);  // an empty date of row 1: the time now
    ASSERT_TRUE(window->EditorOpen());
    // The time comes from the test program and not from the computer's clock, which is why it can
    // be compared as fixed text. It is proposed with the hour first, unlike the dates of the
    // chambers above.
    EXPECT_EQ(window->Editor()->text(), u"09:30 14.03.2026"_s);
    EXPECT_EQ(window->Editor()->selectedText(), window->Editor()->text());
    EXPECT_EQ(window->Editor()->geometry().size(), G().CellRect(1, 4).size());
    // While a cell is being edited, the grid and these buttons are locked, so the row under the
    // editor cannot be removed or saved meanwhile.
    EXPECT_FALSE(G().isEnabled());
    for (const QString& name : {u"Pocet"_s, u"Zrusit"_s, u"DataU"_s, u"Ok"_s, u"Zavrit"_s}) {
        EXPECT_FALSE(Button(name)->isEnabled()) << name.toStdString();
    }
    EXPECT_TRUE(Button(u"DataP"_s)->isEnabled());
    // The proposal is selected, so x replaces it. Escape then drops both, and the cell stays
    // empty.
    QTest::keyClicks(window->Editor(), u"x"_s);
    QTest::keyClick(window->Editor(), Qt::Key_Escape);  // discards
    EXPECT_FALSE(window->EditorOpen());
    EXPECT_TRUE(G().isEnabled());
    EXPECT_TRUE(Button(u"Ok"_s)->isEnabled());
    EXPECT_EQ(G().TextMatrix(1, 4), QString());

    DoubleClick(3, 1);  // an empty name of row 3: the name above
    EXPECT_EQ(window->Editor()->text(), u"K2        "_s);
    // Return accepts the proposal as it stands, without any typing.
    QTest::keyClick(window->Editor(), Qt::Key_Return);
    EXPECT_EQ(G().TextMatrix(3, 1), u"K2        "_s);

    Type(2, 2, u"99/60"_s);
    EXPECT_EQ(G().TextMatrix(2, 2), u"99/60"_s);
    DoubleClick(2, 0);  // the numbers are not edited
    EXPECT_FALSE(window->EditorOpen());
}

TEST_F(RegisterWindow, GridKeysCopyCutPasteAndDelete) {
    G().SetCurrentCell(1, 1);
    // The keys go to the view inside the Grid, which is where the focus is when a user works in
    // the table.
    QTest::keyClick(G().View(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"K1        "_s);
    EXPECT_EQ(G().TextMatrix(1, 1), QString());
    G().SetCurrentCell(2, 1);
    QTest::keyClick(G().View(), Qt::Key_C, Qt::ControlModifier);
    // Copying must leave the cell alone, where cutting above emptied it.
    EXPECT_EQ(G().TextMatrix(2, 1), u"K2        "_s);
    G().SetCurrentCell(3, 4);
    QApplication::clipboard()->setText(u"first line\r\nsecond"_s);
    QTest::keyClick(G().View(), Qt::Key_V, Qt::ControlModifier);
    // Only the first line of the clipboard is pasted, without its line ending, since a cell holds
    // a single line.
    EXPECT_EQ(G().TextMatrix(3, 4), u"first line"_s);
    QTest::keyClick(G().View(), Qt::Key_Delete);
    EXPECT_EQ(G().TextMatrix(3, 4), QString());
    QTest::keyClick(G().View(), Qt::Key_Return);
    EXPECT_TRUE(window->EditorOpen());
}

TEST_F(RegisterWindow, HistoryButtonsOpenTheGraphOfTheCurrentChamber) {
    G().SetCurrentCell(2, 3);
    window->ShowEfficiencyHistory();
    ASSERT_EQ(p.op.boxes.size(), 1);
    const QString missing = QDir::toNativeSeparators(p.File(u"UCI/K2        .UCI"_s));
    EXPECT_EQ(p.op.boxes[0].text, u"Soubor "_s + missing + u" nelze načíst !"_s);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Warning);
    // Asking for a history moves the current cell from column 3 to the name column.
    EXPECT_EQ(G().Col(), 1);
    // The one window left is the register itself: a missing history opens no empty graph.
    EXPECT_EQ(area.subWindowList().size(), 1);

    QDir(p.folder.path()).mkpath(u"UCI"_s);
    QDir(p.folder.path()).mkpath(u"POZ"_s);
    ASSERT_FALSE(AppendEfficiencyHistory(p->Home, u"K2        "_s, u"01.01.2026 08:00"_s, 0.3f));
    ASSERT_FALSE(
        AppendBackgroundHistory(p->Home, u"K2        "_s, u"01.01.2026 08:00"_s, 900, 300));
    window->ShowEfficiencyHistory();
    window->ShowBackgroundHistory();
    // The two kinds of history have separate windows, told apart by object name, so both can be
    // open together.
    auto* efficiency = area.findChild<HistoryGraph*>(u"graf_u"_s);
    auto* background = area.findChild<HistoryGraph*>(u"graf_p"_s);
    ASSERT_NE(efficiency, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(efficiency->windowTitle(), u"Hodnoty účinnosti : K2        "_s);
    EXPECT_EQ(background->windowTitle(), u"Hodnoty pozadi : K2        "_s);
    EXPECT_EQ(efficiency->Entries().size(), 1);
    // 900 counts in 300 seconds are listed as a rate of 3.
    EXPECT_EQ(background->Entries().value(0).Value, 3.0f);

    // A chamber's name that leads out of the folder opens nothing.
    G().SetTextMatrix(3, 1, u"../x"_s);
    G().SetCurrentCell(3, 2);
    window->ShowBackgroundHistory();
    EXPECT_EQ(
        p.op.boxes.last().text,
        u"Název komory \"../x\" nelze použít: nesmí obsahovat znaky / a \\ ani dvě tečky za sebou."_s);
    // The graph opened earlier keeps its chamber: the refused name does not reach it.
    EXPECT_EQ(background->windowTitle(), u"Hodnoty pozadi : K2        "_s);
}

}  // namespace
}  // namespace kaven
