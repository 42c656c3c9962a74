/*
 * Feeds byte buffers to ShowCommData and reads back the rows it adds to the communication grid of
 * a LiveTables. Column 0 holds the direction word and byte i goes into column i + 1, so the tests
 * can work out each cell from the buffer. The last test checks the number and byte conversions on
 * their own, without a grid.
 */
#include "common/ByteConv.h"
#include "link/CommLog.h"
#include "link/LiveTables.h"

#include <gtest/gtest.h>

namespace {

TEST(CommLogTest, EachByteInItsOwnColumnAsTwoHexDigits)
{
    LiveTables t;
    // The length is given because the buffer ends in a zero byte, which a plain C string would
    // lose.
    ShowCommData("SEND", QByteArray("\x01\x03\x9C\x0A\xFF\x00", 6), t.sprdComm);
    ASSERT_EQ(t.sprdComm.MaxRows(), 1);
    EXPECT_EQ(t.sprdComm.Text(1, 0), "SEND");
    const char* expected[] = {"01", "03", "9C", "0A", "FF", "00"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(t.sprdComm.Text(1, c), expected[c - 1]);
    EXPECT_TRUE(t.sprdComm.Text(1, 7).isEmpty());
    // Sent rows keep the grid's own colour.
    for (int c = 1; c <= t.sprdComm.MaxCols(); ++c)
        EXPECT_FALSE(t.sprdComm.BackColor(1, c).has_value());
}

TEST(CommLogTest, ReceivedRowIsLightGreenOverEveryColumn)
{
    LiveTables t;
    ASSERT_GE(t.sprdComm.MaxCols(), 191);
    QByteArray reply(99, '\0');
    // Each byte equals its own index, so column c shows c - 1: column 99 shows 98, which is 62 in
    // hex.
    for (int i = 0; i < reply.size(); ++i)
        reply[i] = char(i);
    // A sent row comes first so that the test can also see that colouring row 2 leaves row 1
    // alone.
    ShowCommData("SEND", QByteArray(8, '\x11'), t.sprdComm);
    ShowCommData("RECV", reply, t.sprdComm);
    EXPECT_EQ(t.sprdComm.Text(2, 0), "RECV");
    EXPECT_EQ(t.sprdComm.Text(2, 1), "00");
    EXPECT_EQ(t.sprdComm.Text(2, 99), "62");
    EXPECT_TRUE(t.sprdComm.Text(2, 100).isEmpty());
    for (int c = 1; c <= t.sprdComm.MaxCols(); ++c)
        EXPECT_EQ(t.sprdComm.BackColor(2, c), std::optional<OleColor>(0xC0FFC0u)) << c;
    EXPECT_FALSE(t.sprdComm.BackColor(1, 1).has_value());
}

TEST(CommLogTest, ThousandRowsThenStartsAfresh)
{
    LiveTables t;
    // Odd calls send and even ones receive, so row 1000 is a RECV row; its byte is 1000 & 0xFF =
    // 232, shown as E8.
    for (int k = 1; k <= 1000; ++k)
        ShowCommData(k % 2 ? "SEND" : "RECV", QByteArray(1, char(k & 0xFF)), t.sprdComm);
    EXPECT_EQ(t.sprdComm.MaxRows(), 1000);
    EXPECT_EQ(t.sprdComm.Text(1000, 0), "RECV");
    EXPECT_EQ(t.sprdComm.Text(1000, 1), ByteToHex2(1000 & 0xFF));

    // The 1001st row does not scroll the grid: the thousand rows go and this one becomes row 1.
    ShowCommData("SEND", QByteArray("\xAB", 1), t.sprdComm);
    EXPECT_EQ(t.sprdComm.MaxRows(), 1);
    EXPECT_EQ(t.sprdComm.Text(1, 0), "SEND");
    EXPECT_EQ(t.sprdComm.Text(1, 1), "AB");
    // Nothing of the old first row (a green "RECV" row would have left colour).
    EXPECT_FALSE(t.sprdComm.BackColor(1, 2).has_value());
    EXPECT_TRUE(t.sprdComm.Text(1, 2).isEmpty());
}

TEST(CommLogTest, BufferLongerThanTheLogShowsWhatFits)
{
    LiveTables t;
    // Forty bytes more than there are columns; the surplus is dropped and the row still fills up
    // to the last column.
    const QByteArray big(t.sprdComm.MaxCols() + 40, '\x5A');
    ShowCommData("RECV", big, t.sprdComm);
    EXPECT_EQ(t.sprdComm.Text(1, t.sprdComm.MaxCols()), "5A");
    ShowCommData("RECV", QByteArray(), t.sprdComm); // an empty buffer is a row of its own
    EXPECT_EQ(t.sprdComm.MaxRows(), 2);
    EXPECT_TRUE(t.sprdComm.Text(2, 1).isEmpty());
}

// The byte conversions the log and the link rely on.
TEST(CommLogTest, ByteConversions)
{
    // The text is padded to whole bytes, so 256 gives 0100 and 0x12345 gives 012345.
    const std::pair<int64_t, const char*> hex[] = {{10, "0A"}, {255, "FF"}, {0, "00"}, {256, "0100"}, {0x1234, "1234"}, {0x12345, "012345"}};
    for (const auto& [v, text] : hex)
        EXPECT_EQ(ByteToHex2(v), text) << v;
    // These conversions put the low byte first: 1.0f is 3F800000 and becomes 00 00 80 3F. The
    // signed ones use two's complement, so FF FF reads as -1.
    EXPECT_EQ(SingleToBytes(1.0f), QByteArray("\x00\x00\x80\x3F", 4));
    EXPECT_EQ(BytesToSingle(QByteArray("\x00\x00\x80\x3F", 4)), 1.0f);
    EXPECT_EQ(BytesToLong(QByteArray("\x01\x00\x00\x00", 4)), 1);
    EXPECT_EQ(LongToBytes(-2), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(BytesToInteger(QByteArray("\xFF\xFF", 2)), -1);
    EXPECT_EQ(IntegerToBytes(0x1234), QByteArray("\x34\x12", 2));
}

} // namespace
