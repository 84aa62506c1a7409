/*
 * Checks the Grid's cells, colours and sizes without showing it. Values are set in grid
 * coordinates, which count the fixed row and column, and read back both from the Grid and from its
 * view, whose model holds the data cells alone. Fixed cells turn up as header data instead. The
 * tests on reshaping and on fixed columns make sure that contents and sizes stay with their grid
 * coordinates.
 */
#include "widgets/Grid.h"
#include "widgets/Twips.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A run-table-like grid: a header row, a row-number column and 4 x 3 data cells.
class GridTest : public testing::Test {
protected:
    GridTest() {
        grid.SetRows(5);
        grid.SetCols(4);
    }

    QAbstractItemModel* Model() const { return grid.View()->model(); }
    // Takes view coordinates: with one fixed row and column, grid cell (2, 3) is Data(1, 2).
    QVariant Data(int viewRow, int viewCol, int role) const {
        return Model()->data(Model()->index(viewRow, viewCol), role);
    }

    Grid grid;
};

TEST_F(GridTest, TextAddressesTheCurrentCellAndTextMatrixLeavesItAlone) {
    grid.SetRow(2);
    grid.SetCol(3);
    grid.SetText(u"current"_s);
    grid.SetTextMatrix(4, 1, u"elsewhere"_s);

    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Text(), u"current"_s);
    EXPECT_EQ(grid.TextMatrix(2, 3), u"current"_s);
    EXPECT_EQ(grid.TextMatrix(4, 1), u"elsewhere"_s);
    EXPECT_EQ(Data(1, 2, Qt::DisplayRole).toString(), u"current"_s);
    EXPECT_EQ(Data(3, 0, Qt::DisplayRole).toString(), u"elsewhere"_s);
}

TEST_F(GridTest, FixedRowAndColumnAreTheViewsHeaders) {
    grid.SetTextMatrix(0, 2, u"Code"_s);
    grid.SetTextMatrix(3, 0, u"3"_s);
    grid.SetTextMatrix(1, 1, u"first cell"_s);

    EXPECT_EQ(Model()->rowCount(), 4);
    EXPECT_EQ(Model()->columnCount(), 3);
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), u"Code"_s);
    EXPECT_EQ(Model()->headerData(2, Qt::Vertical).toString(), u"3"_s);
    EXPECT_EQ(Data(0, 0, Qt::DisplayRole).toString(), u"first cell"_s);

    // Without fixed columns, column 0 scrolls with the data and has no label.
    grid.SetFixedCols(0);
    EXPECT_EQ(Model()->columnCount(), 4);
    EXPECT_EQ(Data(2, 0, Qt::DisplayRole).toString(), u"3"_s);
    EXPECT_TRUE(grid.View()->verticalHeader()->isHidden());
    EXPECT_EQ(Model()->headerData(2, Qt::Horizontal).toString(), u"Code"_s);
}

TEST_F(GridTest, ReshapingKeepsTheCellsThatRemain) {
    grid.SetTextMatrix(2, 2, u"kept"_s);
    grid.SetTextMatrix(4, 3, u"dropped"_s);
    grid.SetCurrentCell(4, 3);

    // Three rows and three columns leave indexes 0 to 2, so the current cell is pulled in from (4,
    // 3) to (2, 2).
    grid.SetRows(3);
    grid.SetCols(3);
    EXPECT_EQ(grid.Row(), 2);  // the current cell stays inside the table
    EXPECT_EQ(grid.Col(), 2);
    // Growing back shows whether the cut-off cells were really discarded: (4, 3) has to come back
    // empty.
    grid.SetRows(5);
    grid.SetCols(4);

    EXPECT_EQ(grid.TextMatrix(2, 2), u"kept"_s);
    EXPECT_EQ(grid.TextMatrix(4, 3), QString());
}

TEST_F(GridTest, CellColoursReachTheBackgroundAndForegroundRoles) {
    grid.SetCurrentCell(3, 2);
    grid.SetCellBackColor(QColor(Qt::yellow));
    grid.SetCellForeColor(QColor(Qt::red));

    EXPECT_EQ(grid.CellBackColor(), QColor(Qt::yellow));
    EXPECT_EQ(grid.CellForeColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(Data(2, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(Data(2, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The neighbouring cell has no colour of its own, so the model returns an invalid value and
    // the view uses its default.
    EXPECT_FALSE(Data(2, 2, Qt::BackgroundRole).isValid());

    // An invalid colour gives the cell back the view's own colours.
    grid.SetCellBackColor(3, 2, QColor());
    EXPECT_FALSE(grid.CellBackColor().isValid());
    EXPECT_FALSE(Data(2, 1, Qt::BackgroundRole).isValid());
}

TEST_F(GridTest, WidthZeroHidesAColumnAndKeepsItsCells) {
    grid.SetTextMatrix(2, 2, u"hidden"_s);
    // Grid column 2 is view column 1, whereas grid column 0 is the vertical header, so the two are
    // hidden in different ways.
    grid.SetColWidth(2, 0);
    grid.SetColWidth(0, 0);

    EXPECT_EQ(grid.ColWidth(2), 0);
    EXPECT_TRUE(grid.View()->isColumnHidden(1));
    EXPECT_TRUE(grid.View()->verticalHeader()->isHidden());
    EXPECT_EQ(grid.TextMatrix(2, 2), u"hidden"_s);

    grid.SetColWidth(2, 1440);
    EXPECT_FALSE(grid.View()->isColumnHidden(1));
    EXPECT_EQ(grid.ColWidth(2), 1440);
}

// Widths and heights go through the widget's dots per inch; a length that is a
// whole number of pixels comes back exactly, any other to the nearest pixel.
TEST_F(GridTest, TwipsConvertThroughTheLogicalDpi) {
    const double dpiX = grid.logicalDpiX();
    const double dpiY = grid.logicalDpiY();
    const int pixelX = PixelsToTwips(1, dpiX);
    // At 96 dots per inch a pixel is 15 twips. 1440, 720 and 45 are whole pixels there, but 1000
    // is 66.7, becomes 67 pixels and reads back as 1005.
    for (const int twips : {1440, 720, 3 * pixelX, 1000}) {
        SCOPED_TRACE(twips);
        for (const int col : {0, 1, 3}) {  // the row-label column is the vertical header
            grid.SetColWidth(col, twips);
            const int pixels = TwipsToPixels(twips, dpiX);
            EXPECT_EQ(grid.ColWidth(col), PixelsToTwips(pixels, dpiX));
            // Half a pixel, plus one for the integer division and rounding: at 15 twips per pixel
            // the limit is 8, and 1000 is off by 5.
            EXPECT_LE(std::abs(grid.ColWidth(col) - twips), pixelX / 2 + 1);
        }
        EXPECT_EQ(grid.View()->columnWidth(2), TwipsToPixels(twips, dpiX));
        EXPECT_EQ(grid.View()->verticalHeader()->width(), TwipsToPixels(twips, dpiX));
    }
    // Row 0 is the horizontal header and row 2 is view row 1; both must turn 480 twips into the
    // same height.
    grid.SetRowHeight(0, 480);
    grid.SetRowHeight(2, 480);
    EXPECT_EQ(grid.View()->rowHeight(1), TwipsToPixels(480, dpiY));
    EXPECT_EQ(grid.RowHeight(2), PixelsToTwips(TwipsToPixels(480, dpiY), dpiY));
    EXPECT_EQ(grid.RowHeight(0), grid.RowHeight(2));
}

// Without the fixed column, grid column 2 moves from view column 1 to view column 2. Its width,
// and the hidden state of column 3, have to move along.
TEST_F(GridTest, SizesSurviveAChangeOfFixedColumns) {
    grid.SetColWidth(2, 2880);
    grid.SetColWidth(3, 0);
    grid.SetFixedCols(0);
    EXPECT_EQ(grid.ColWidth(2), 2880);
    EXPECT_EQ(grid.ColWidth(3), 0);
}

}  // namespace
}  // namespace kaven
