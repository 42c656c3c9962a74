/*
 * Tests the grid's cell store and header spans. Cells are addressed by row and column from 1, with
 * row 0 as the heading, and access outside the grid is harmless.
 */
#include "common/Grid.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(Grid, OutsideReadsEmptyAndWritesNothing)
{
    Grid g(3, 4);
    g.SetText(4, 1, "x");
    g.SetText(1, 5, "x");
    g.SetText(-1, 0, "x");
    EXPECT_EQ(g.Text(4, 1), "");
    EXPECT_EQ(g.Text(1, 5), "");
    g.SetText(3, 4, "last");
    g.SetText(0, 2, "head");
    EXPECT_EQ(g.Text(3, 4), "last");
    // Qt counts header sections from 0, so section 1 is column 2.
    EXPECT_EQ(g.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "head");
}

TEST(Grid, ShrinkDiscardsGrowAddsEmpty)
{
    Grid g(2, 2);
    g.SetText(2, 2, "a");
    g.SetMaxRows(1);
    g.SetMaxRows(2);
    EXPECT_EQ(g.Text(2, 2), "");
}

TEST(Grid, ClearRangeKeepsColours)
{
    Grid g(3, 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            g.SetText(r, c, "v");
    g.SetBackColor(2, 2, kRed);
    // The columns come first here, unlike in SetText: columns 2 to 9, cut to 3, of rows 1 to 2.
    g.ClearRange(2, 1, 9, 2);
    EXPECT_EQ(g.Text(1, 1), "v");
    EXPECT_EQ(g.Text(1, 2), "");
    EXPECT_EQ(g.Text(2, 3), "");
    EXPECT_EQ(g.Text(3, 2), "v");
    EXPECT_EQ(g.BackColor(2, 2), kRed);
}

TEST(Grid, HeaderSpansBelowRowZero)
{
    Grid g(2, 3);
    QSignalSpy hints(&g, &Grid::layoutHintsChanged);
    g.SetColHeaderRows(2);
    g.AddHeaderSpan(1, 2, 2, 1);
    g.AddHeaderSpan(0, 1, 3, 1); // row 0 spans are ordinary spans
    g.AddHeaderSpan(1, 9, 1, 1); // outside: ignored
    ASSERT_EQ(g.HeaderSpans().size(), 1u);
    EXPECT_EQ(g.HeaderSpans()[0].row, 1);
    EXPECT_EQ(g.HeaderSpans()[0].col, 2);
    ASSERT_EQ(g.Spans().size(), 1u);
    EXPECT_EQ(g.Spans()[0].rows, 3);
    // One signal each fits the header row count and the two accepted spans; the ignored span adds
    // none.
    EXPECT_EQ(hints.count(), 3);
    // Column 2, where the header span starts, is gone, so the span must go too.
    g.SetMaxCols(1);
    EXPECT_TRUE(g.HeaderSpans().empty());
}
