/*
 * Drives a shown Grid with simulated mouse and key events and compares it with the geometry, focus
 * and selection of the table view inside it. Grid coordinates count the header row and the
 * row-number column, so cell (row, col) is model index (row - 1, col - 1). The current cell is one
 * corner of the selected block, and RowSel and ColSel give the opposite one. Moving the current
 * cell collapses the block, while Shift moves just the far corner.
 */
#include "widgets/Grid.h"
#include "widgets/Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A shown window with a grid of a header row, a row-number column and 9 x 5
// data cells, and a line edit beside it that Tab could wander off to.
class ShownGridTest : public testing::Test {
protected:
    // The window is the grid's parent and deletes it; the reference does not own it. The window is
    // declared first, so it exists when this initialiser runs.
    ShownGridTest() : grid(*new Grid(&window)) {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(&grid);
        layout->addWidget(new QLineEdit(&window));
        grid.SetRows(10);
        grid.SetCols(6);
        window.resize(800, 400);
        window.show();
        // An ASSERT cannot be used in a constructor because it returns a value-less return from
        // the function, so a failure here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid.setFocus();
    }

    QTableView* View() const { return grid.View(); }
    QWidget* Cells() const { return View()->viewport(); }
    // For data cells, counted from 1. The point is in viewport coordinates, which is why Click
    // sends its event to the viewport and not to the view.
    QPoint CentreOf(int row, int col) const {
        return View()->visualRect(View()->model()->index(row - 1, col - 1)).center();
    }
    void Click(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(Cells(), Qt::LeftButton, modifiers, CentreOf(row, col));
    }

    QWidget window;
    Grid& grid;
};

TEST_F(ShownGridTest, CellRectIsTheViewsCellInGridCoordinates) {
    grid.SetColWidth(0, 600);
    grid.SetRowHeight(0, 450);
    grid.SetColWidth(2, 1800);
    grid.SetCurrentCell(4, 3);

    const QModelIndex index = View()->model()->index(3, 2);
    // visualRect counts from the viewport's corner and CellRect from the grid's, so the
    // difference, which includes the headers, has to be added.
    const QPoint viewport = Cells()->mapTo(&grid, QPoint(0, 0));
    const QRect expected = View()->visualRect(index).translated(viewport);
    EXPECT_EQ(grid.CellRect(), expected);
    // Makes sure that the headers take up room; without them a missing offset would go unnoticed.
    EXPECT_GT(expected.left(), View()->verticalHeader()->width());
    EXPECT_GT(expected.top(), View()->horizontalHeader()->height());
    EXPECT_EQ(grid.CellLeft(), PixelsToTwips(expected.left(), grid.logicalDpiX()));
    EXPECT_EQ(grid.CellTop(), PixelsToTwips(expected.top(), grid.logicalDpiY()));
    EXPECT_EQ(grid.CellWidth(), PixelsToTwips(expected.width(), grid.logicalDpiX()));
    EXPECT_EQ(grid.CellHeight(), PixelsToTwips(expected.height(), grid.logicalDpiY()));

    // A header cell lies over its header section.
    const QHeaderView* header = View()->horizontalHeader();
    // Section 2 is grid column 3. The width is one pixel less than the section's, as visualRect
    // also leaves out the grid line.
    const QRect section(header->mapTo(&grid, QPoint(header->sectionViewportPosition(2), 0)),
                        QSize(header->sectionSize(2) - 1, header->height()));
    EXPECT_EQ(grid.CellRect(0, 3), section);

    // Scrolled, the rect follows the cell.
    grid.SetRowHeight(9, 2880);
    grid.SetCurrentCell(9, 3);
    // The viewport offset can be reused: scrolling moves the cells within the viewport, not the
    // viewport itself.
    EXPECT_EQ(grid.CellRect(),
              View()->visualRect(View()->model()->index(8, 2)).translated(viewport));
}

TEST_F(ShownGridTest, KeysReachTheSignalsInsteadOfTheView) {
    grid.SetCurrentCell(2, 2);
    std::vector<std::pair<int, Qt::KeyboardModifiers>> downs;
    QString typed;
    QObject::connect(&grid, &Grid::KeyDown, [&](int key, Qt::KeyboardModifiers modifiers) {
        if (key != Qt::Key_Shift && key != Qt::Key_Control) {  // QTest presses those too
            downs.emplace_back(key, modifiers);
        }
    });
    QObject::connect(&grid, &Grid::KeyPress, [&](QChar character) { typed.append(character); });
    // Attached after SetCurrentCell, so it counts just the moves that the keys cause.
    QSignalSpy entered(&grid, &Grid::EnterCell);

    QTest::sendKeyEvent(QTest::Click, View(), Qt::Key_A, u"A"_s, Qt::ShiftModifier);
    // Return, Delete and Tab must show up in downs but add nothing to typed.
    QTest::keyClick(View(), Qt::Key_Return);
    QTest::keyClick(View(), Qt::Key_Delete);
    QTest::keyClick(View(), Qt::Key_Tab);
    QTest::sendKeyEvent(QTest::Click, View(), Qt::Key_C, u"c"_s, Qt::ControlModifier);

    const std::vector<std::pair<int, Qt::KeyboardModifiers>> expected = {
        {Qt::Key_A, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_C, Qt::ControlModifier}};
    EXPECT_EQ(downs, expected);
    EXPECT_EQ(typed, u"A"_s);  // only the typed character, not Ctrl+C

    // None of them edited, moved or took the focus away.
    EXPECT_TRUE(Cells()->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(entered.count(), 0);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    // Tab would have moved the focus to the line edit if the view had handled it in the usual way.
    EXPECT_TRUE(View()->hasFocus());

    // The cursor keys still move the current cell, after their key-down.
    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_EQ(downs.size(), expected.size() + 1);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(ShownGridTest, SelectionSetInCodeIsTheViewsBlock) {
    grid.SetCurrentCell(5, 4);
    // The far corner may lie above and to the left of the current cell. From (5, 4) to (2, 1) the
    // block covers rows 2 to 5 and columns 1 to 4, which are 16 cells at view rows 1 to 4 and view
    // columns 0 to 3.
    grid.SetRowSel(2);
    grid.SetColSel(1);

    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Col(), 4);
    const QModelIndexList selected = View()->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 4 * 4);
    for (const QModelIndex& index : selected) {
        EXPECT_TRUE(index.row() >= 1 && index.row() <= 4 && index.column() >= 0 &&
                    index.column() <= 3);
    }

    // Moving the current cell collapses the block onto it.
    grid.SetRow(3);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.ColSel(), 4);
    EXPECT_EQ(View()->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(ShownGridTest, ShiftExtendsTheFarCornerAndKeepsTheCurrentCell) {
    QSignalSpy entered(&grid, &Grid::EnterCell);
    QSignalSpy clicked(&grid, &Grid::Clicked);

    Click(2, 2);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(grid.RowSel(), 2);

    Click(4, 3, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.RowSel(), 4);
    EXPECT_EQ(grid.ColSel(), 3);
    // Extending the block does not enter a cell, so the count from the first click stands.
    EXPECT_EQ(entered.count(), 1);

    // Moves on from the far corner, row 4 to row 5, and not from the current cell in row 2.
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.Row(), 2);

    // A block set in code extends from its own current cell.
    grid.SetCurrentCell(6, 4);
    // The far corner starts out on the new current cell, so one step right gives column 5 and the
    // row stays 6.
    QTest::keyClick(View(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.RowSel(), 6);
    EXPECT_EQ(grid.ColSel(), 5);

    QSignalSpy doubleClicked(&grid, &Grid::DoubleClicked);
    // The double click contains an ordinary press, so the current cell moves to (3, 1) as well.
    QTest::mouseDClick(Cells(), Qt::LeftButton, Qt::NoModifier, CentreOf(3, 1));
    EXPECT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(Cells()->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(ShownGridTest, ClickOnAHeaderSelectsTheWholeColumnOrRow) {
    QSignalSpy clicked(&grid, &Grid::Clicked);
    const QHeaderView* columns = View()->horizontalHeader();
    // Header sections do not count the fixed row or column: section 2 is grid column 3, and its
    // block runs from row 1 to row 9. Below, row section 4 is grid row 5, selected from column 1
    // to column 5. The events go to the header's viewport, which is what receives the mouse.
    QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(columns->sectionViewportPosition(2) + 5, columns->height() / 2));

    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.RowSel(), 9);
    EXPECT_EQ(grid.ColSel(), 3);
    EXPECT_EQ(View()->selectionModel()->selectedIndexes().size(), 9);

    const QHeaderView* rows = View()->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(4) + 3));
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.ColSel(), 5);
}

}  // namespace
}  // namespace kaven
