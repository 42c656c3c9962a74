/*
 * Checks the layout SetupParamGrids gives the common and the channel grid: sizes, headings, hidden
 * columns and rows, colours and empty value cells. New grids are made for each channel count, so
 * nothing carries over from the one before.
 */
#include "common/Grid.h"
#include "common/ParamKeys.h"
#include "params/ParamGrid.h"

#include <gtest/gtest.h>

// Six and twelve channels must differ in the number of channel columns alone. Labels and keys take
// columns 1 and 2, so channel n stands in column n + 2.
TEST(ParamGrid, LayoutOfTheTwoGrids)
{
    for (int channels : {6, 12}) {
        Grid sprdP, sprdP_CH;
        SetupParamGrids(sprdP, sprdP_CH, channels);

        EXPECT_EQ(sprdP.MaxRows(), 68);
        EXPECT_EQ(sprdP.MaxCols(), 3);
        EXPECT_EQ(sprdP.Text(0, 1), "COMMON");
        EXPECT_TRUE(sprdP.ColHidden(2));
        EXPECT_TRUE(sprdP.RowHidden(17));
        EXPECT_FALSE(sprdP.RowHidden(16));
        EXPECT_EQ(sprdP.Text(35, 1), "RS232 -  D.LENGTH");
        EXPECT_EQ(sprdP.Text(11, 2), "BLOCKOUT_RESUME_ONOFF");

        EXPECT_EQ(sprdP_CH.MaxRows(), 61);
        EXPECT_EQ(sprdP_CH.MaxCols(), channels + 2);
        EXPECT_EQ(sprdP_CH.Text(0, 1), "DESCRIPTION");
        EXPECT_EQ(sprdP_CH.Text(0, 3), "CH.01");
        // The number is padded to two digits, giving CH.06 or CH.12.
        EXPECT_EQ(sprdP_CH.Text(0, channels + 2), QStringLiteral("CH.%1").arg(channels, 2, 10, QLatin1Char('0')));
        EXPECT_TRUE(sprdP_CH.ColHidden(2));
        EXPECT_EQ(sprdP_CH.Text(14, 1), QString::fromUtf8("MATH. \u03B2 TYPE"));
        EXPECT_EQ(sprdP_CH.Text(61, 2), "ALARM04_RYT");
        EXPECT_EQ(sprdP_CH.OddRowColor(), 0xFFFFFFu);
        EXPECT_EQ(sprdP_CH.EvenRowColor(), 0xC0FFC0u);

        // Value cells start empty.
        for (int r = 1; r <= 68; ++r)
            EXPECT_EQ(sprdP.Text(r, 3), "");
        for (int c = 3; c <= channels + 2; ++c)
            for (int r = 1; r <= 61; ++r)
                EXPECT_EQ(sprdP_CH.Text(r, c), "");
    }
}

TEST(ParamGrid, ChannelColumnsFollowTheChannelCount)
{
    // The model code gives 0, 6 or 12 channels; beyond 12 there are no columns.
    const std::pair<int, int> cases[] = {{0, 2}, {6, 8}, {12, 14}, {18, 14}, {-6, 2}};
    // The count is limited to 0 to 12 before the two fixed columns are added: 18 gives 14 columns
    // and -6 gives 2. The labels must be there even without channels.
    for (const auto& [channels, cols] : cases) {
        Grid sprdP, sprdP_CH;
        SetupParamGrids(sprdP, sprdP_CH, channels);
        EXPECT_EQ(sprdP_CH.MaxCols(), cols) << channels;
        EXPECT_EQ(sprdP_CH.Text(1, 1), "CHANNEL NAME") << channels;
    }
}
