/*
 * Checks the grid model and the view that shows it. The grid counts data rows and columns from 1
 * and keeps 0 for the headings, while the view and its model indexes count data from 0, so the
 * same cell has numbers one apart on the two sides. GridHeaderCells works out which heading cells
 * to draw and how far they reach. The view follows hints set on the grid, such as hidden rows,
 * spans and the active cell, and reports clicks in the grid's own numbers.
 */
#include "controls/GridView.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct CellKey {
    int headerRow, col, rows, cols;
    // The default comparison lets whole vectors of keys be compared; texts are checked apart.
    bool operator==(const CellKey&) const = default;
};
std::vector<CellKey> Keys(const std::vector<GridHeaderCell>& cells)
{
    std::vector<CellKey> keys;
    for (const GridHeaderCell& c : cells)
        keys.push_back({c.headerRow, c.col, c.rows, c.cols});
    return keys;
}
} // namespace

TEST(GridHeaderCells, SpansOverHeaderRowsAndColumns)
{
    // Three header rows: a group heading over columns 2-4, its columns'
    // numbers spanning the two lower rows, and column 1 spanning all three.
    Grid g(2, 4);
    // Two further rows below heading row 0, hence spans of three rows over the full height.
    g.SetColHeaderRows(2);
    g.SetText(0, 0, "Device");
    g.SetText(0, 1, "COMM");
    g.SetText(0, 2, "PV");
    g.AddSpan(0, 0, 3, 1);
    g.AddSpan(0, 1, 3, 1);
    g.AddSpan(0, 2, 1, 3);
    for (int c = 2; c <= 4; ++c) {
        // Columns 2 to 4 get the texts 1 to 3, so the cell over column 3 reads "2".
        g.SetHeaderText(1, c, QString::number(c - 1));
        g.AddHeaderSpan(1, c, 2, 1);
    }
    // The cells come row by row and from left to right; a place covered by a span from above or
    // from the left has no entry of its own.
    const std::vector<CellKey> expected = {
        {0, 1, 3, 1}, {0, 2, 1, 3}, {1, 2, 2, 1}, {1, 3, 2, 1}, {1, 4, 2, 1}};
    const auto cells = GridHeaderCells(g, 1, 4);
    EXPECT_EQ(Keys(cells), expected);
    EXPECT_EQ(cells[1].text, "PV");
    EXPECT_EQ(cells[3].text, "2");

    // Asking for column 0 alone gives the corner above the row headings.
    const auto corner = GridHeaderCells(g, 0, 0);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ((CellKey{corner[0].headerRow, corner[0].col, corner[0].rows, corner[0].cols}),
              (CellKey{0, 0, 3, 1}));
    EXPECT_EQ(corner[0].text, "Device");
}

TEST(GridHeaderCells, ClippedAndFirstSpanWins)
{
    Grid g(1, 3);
    g.SetColHeaderRows(1);
    g.AddSpan(0, 2, 5, 9);      // clipped to the block: 2 rows, columns 2-3
    g.AddHeaderSpan(1, 3, 1, 1); // inside the earlier span: ignored
    // Of the six places in two rows and three columns, the clipped span takes four, which leaves
    // the two in column 1.
    const std::vector<CellKey> expected = {{0, 1, 1, 1}, {0, 2, 2, 2}, {1, 1, 1, 1}};
    EXPECT_EQ(Keys(GridHeaderCells(g, 1, 3)), expected);

    Grid plain(1, 2); // one header row, no spans
    const std::vector<CellKey> one = {{0, 1, 1, 1}, {0, 2, 1, 1}};
    EXPECT_EQ(Keys(GridHeaderCells(plain, 1, 2)), one);
}

TEST(GridView, HeaderBlockGrowsWithHeaderRows)
{
    Grid g(3, 3);
    GridView view(&g);
    const int one = view.horizontalHeader()->sizeHint().height();
    EXPECT_EQ(one, view.HeaderRowHeight());
    g.SetColHeaderRows(2);
    // SetColHeaderRows(2) adds two rows to the one already there, so the height is three times as
    // large.
    EXPECT_EQ(view.horizontalHeader()->sizeHint().height(), 3 * one);
}

TEST(GridView, HiddenRowsColumnsAndSpansFollowTheGrid)
{
    Grid g(4, 5);
    GridView view(&g);
    g.SetRowHidden(2, true);
    g.SetColHidden(3, true);
    g.AddSpan(3, 1, 2, 2);
    // Grid row 2 is view row 1, and grid column 3 is view column 2.
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_FALSE(view.isRowHidden(0));
    EXPECT_TRUE(view.isColumnHidden(2));
    // The span set at grid cell (3, 1) starts at view cell (2, 0).
    EXPECT_EQ(view.rowSpan(2, 0), 2);
    EXPECT_EQ(view.columnSpan(2, 0), 2);

    // Growing the grid resets the model; the hints stay applied.
    g.SetMaxCols(6);
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_EQ(view.rowSpan(2, 0), 2);

    g.SetColHidden(3, false);
    EXPECT_FALSE(view.isColumnHidden(2));

    // A header reports itself visible only inside a shown window, so without this the two checks
    // below would pass for the wrong reason.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Row 0 and column 0 are the headings, so hiding them hides a whole header of the view.
    g.SetColHidden(0, true);
    EXPECT_FALSE(view.verticalHeader()->isVisible());
    g.SetRowHidden(0, true);
    EXPECT_FALSE(view.horizontalHeader()->isVisible());
}

TEST(GridView, ClicksInGridCoordinatesAndActiveCellInStep)
{
    Grid g(5, 4);
    GridView view(&g);
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &GridView::Click);

    const QRect cell = view.visualRect(g.index(2, 1)); // grid row 3, column 2
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    // The signal gives the column first and the row second.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
    EXPECT_EQ(g.ActiveRow(), 3);
    EXPECT_EQ(g.ActiveCol(), 2);

    // A click on the column headings reports row 0.
    QHeaderView* header = view.horizontalHeader();
    // Section 3 is grid column 4. The click goes to the middle of the section, away from the
    // borders where a header takes a drag to resize.
    const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 4);
    EXPECT_EQ(clicks.at(1).at(1).toInt(), 0);

    // And the row headings column 0.
    QHeaderView* rows = view.verticalHeader();
    const int y = rows->sectionViewportPosition(4) + rows->sectionSize(4) / 2;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, y));
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(2).at(1).toInt(), 5);

    // The other direction: a cell made active in the grid becomes the view's current index.
    g.SetActiveCell(5, 4);
    EXPECT_EQ(view.currentIndex(), g.index(4, 3));
}

TEST(GridView, PaintsWithHeaderRowsAndHiddenColumns)
{
    Grid g(3, 4);
    g.SetColHeaderRows(1);
    g.SetText(0, 1, "PV");
    // The heading runs across the hidden column 2, which the painting has to cope with.
    g.AddSpan(0, 1, 1, 4);
    g.SetColHidden(2, true);
    g.SetOddEvenRowColor(0xC0FFC0u, 0xFFFFFFu);
    GridView view(&g);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Row 2 (even) and row 3 (odd).
    for (const auto& [row, colour] : {std::pair(1, 0xFFFFFFu), std::pair(2, 0xC0FFC0u)}) {
        const QRect cell = view.visualRect(g.index(row, 0));
        // The cell's rectangle is relative to the viewport but the picture shows the whole view
        // with its headers, so the point has to be mapped before the pixel is read.
        const QPoint p = view.viewport()->mapTo(&view, cell.center() + QPoint(cell.width() / 3, 0));
        EXPECT_EQ(shot.pixelColor(p), ToQColor(colour)) << row;
    }
}
