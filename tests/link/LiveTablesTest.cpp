#include "link/LiveTables.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Headings(const Grid& g)
{
    QStringList out;
    for (int c = 1; c <= g.MaxCols(); ++c)
        out << g.Text(0, c);
    return out;
}

TEST(LiveTablesTest, LayoutAndHeadings)
{
    const LiveTables t;
    EXPECT_EQ(Headings(t.sprdStatus), (QStringList{"Device No", "Online", "SYSDATA", "OPTDATA"}));
    EXPECT_EQ(Headings(t.sprdCommState), (QStringList{"OK", "Time Over", "CRC Error"}));

    const QStringList mon = Headings(t.sprdMon);
    ASSERT_EQ(mon.size(), 28);
    const std::pair<int, const char*> monCases[] = {
        {1, "통신상태"},         {2, "형명"},           {3, "F/W Ver"},           {4, "sysDateTime"},
        {5, "RECORD_STATUS"},   {6, "BO_STATUS(7-12)"}, {7, "BO_STATUS(1-6)"},    {8, "ALARM_STATUS(9-12)"},
        {9, "ALARM_STATUS(5-8)"}, {10, "ALARM_STATUS(1-4)"}, {11, "SD_DI_STATUS"}, {12, "RELAY_STATUS"},
        {13, "PV01"},           {24, "PV12"},           {25, "PV_RJC"},           {26, "SDC_TOTAL_SPACE"},
        {27, "SDC_USED_SPACE"}, {28, "INT_MEMORY_USED"},
    };
    for (const auto& [col, text] : monCases)
        EXPECT_EQ(mon[col - 1], QString::fromUtf8(text)) << col;

    // The parameter cache: 68 common rows in one column, 61 channel rows by 12 channels.
    EXPECT_EQ(t.sprdP_Common.MaxRows(), 68);
    EXPECT_EQ(t.sprdP_Common.MaxCols(), 1);
    EXPECT_EQ(t.sprdP_CH.MaxRows(), 61);
    EXPECT_EQ(t.sprdP_CH.MaxCols(), 12);
    // The log holds the longest frame, a 191-byte channel-block reply.
    EXPECT_GE(t.sprdComm.MaxCols(), 191);
    // No recorder rows until the recorder list builds them.
    EXPECT_EQ(t.sprdStatus.MaxRows(), 0);
    EXPECT_EQ(t.sprdMon.MaxRows(), 0);
    EXPECT_EQ(t.sprdCommState.MaxRows(), 0);
}

TEST(LiveTablesTest, RecorderRowsCarryTheirAddress)
{
    LiveTables t;
    AddRecorderRow(t, 4);
    AddRecorderRow(t, 247);
    for (const Grid* g : {&t.sprdStatus, &t.sprdMon, &t.sprdCommState})
        EXPECT_EQ(g->MaxRows(), 2);
    EXPECT_EQ(t.sprdStatus.Text(2, 1), "247");
    EXPECT_TRUE(t.sprdStatus.Text(2, 0).isEmpty());
    EXPECT_EQ(t.sprdMon.Text(2, 0), "247");
    EXPECT_EQ(t.sprdCommState.Text(1, 0), "4");
    EXPECT_TRUE(t.sprdStatus.Text(1, 2).isEmpty()); // empty before the first answer

    MarkStatusOK(t, 1);
    ClearRecorderRows(t);
    AddRecorderRow(t, 9);
    EXPECT_EQ(t.sprdStatus.Text(1, 1), "9");
    EXPECT_TRUE(t.sprdStatus.Text(1, 2).isEmpty()); // the new list starts without old marks
    EXPECT_FALSE(t.sprdStatus.BackColor(1, 2).has_value());
}

TEST(LiveTablesTest, OnlineMarksStayReadable)
{
    LiveTables t;
    AddRecorderRow(t, 1);
    AddRecorderRow(t, 2);

    MarkStatusNG(t, 2);
    EXPECT_EQ(t.sprdStatus.Text(2, 2), "NG");
    EXPECT_EQ(t.sprdStatus.BackColor(2, 2), std::optional<OleColor>(0x000000u));
    EXPECT_EQ(t.sprdStatus.ForeColor(2, 2), std::optional<OleColor>(0xFFFFFFu)); // not black on black
    EXPECT_EQ(t.sprdMon.Text(2, 1), "NG");
    EXPECT_TRUE(t.sprdStatus.Text(1, 2).isEmpty());

    // Back online: green with dark text again.
    MarkStatusOK(t, 2);
    EXPECT_EQ(t.sprdStatus.Text(2, 2), "OK");
    EXPECT_EQ(t.sprdStatus.BackColor(2, 2), std::optional<OleColor>(0x00FF00u));
    EXPECT_EQ(t.sprdStatus.ForeColor(2, 2), std::optional<OleColor>(0x000000u));
    EXPECT_EQ(t.sprdMon.Text(2, 1), "OK");

    // A decoded reply marks the monitor row only.
    MarkMonOK(t, 1);
    EXPECT_EQ(t.sprdMon.Text(1, 1), "OK");
    EXPECT_TRUE(t.sprdStatus.Text(1, 2).isEmpty());

    // Rows that are not listed are left alone.
    for (int row : {0, 3, -1}) {
        MarkStatusNG(t, row);
        MarkMonOK(t, row);
    }
    EXPECT_EQ(t.sprdStatus.MaxRows(), 2);
    EXPECT_TRUE(t.sprdStatus.Text(0, 2) == "Online");
}

} // namespace
