/*
 * Builds Modbus read replies by hand, passes them to DecodeReadReply and checks which grid cells
 * and program fields change. Words holds the register values and Reply wraps them in a frame; the
 * fixture supplies a program with three recorder rows. The command passed in decides which grid
 * takes the data, while Comm.PollIndex picks the recorder's row, so a test sets the index before
 * it decodes. Written turns a whole grid into a list, which lets a test prove that nothing else
 * was touched.
 */
#include "common/ModbusRtu.h"
#include "link/DecodeReadReply.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Register values of a reply, word 1 first.
struct Words {
    std::vector<uint16_t> w;
    // Registers a test doesn't set stay 0 and still count as received, so count alone decides how
    // long the reply is.
    explicit Words(int count) : w(size_t(count), 0) {}
    // i is the register's position in the reply, from 1.
    Words& u16(int i, uint16_t v) { w[size_t(i - 1)] = v; return *this; }
    // High word first: 0x000F423F at i puts 0x000F in register i and 0x423F in i + 1, so i + 1
    // must still lie within the count.
    Words& u32(int i, uint32_t v) { u16(i, uint16_t(v >> 16)); return u16(i + 1, uint16_t(v)); }
    Words& f32(int i, float v)
    {
        // Copies the bit pattern instead of converting the number: 25.0f is 0x41C80000 and becomes
        // the registers 0x41C8 and 0x0000.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(i, bits);
    }
    Words& text(int i, const QByteArray& bytes) // bytes.size() even
    {
        // The first character goes into the high byte, so "TE" becomes 0x5445. The uint8_t casts
        // keep a byte such as 0xB0 from being sign-extended over its neighbour.
        for (int k = 0; k < bytes.size(); k += 2)
            u16(i + k / 2, uint16_t((uint8_t(bytes[k]) << 8) | uint8_t(bytes[k + 1])));
        return *this;
    }
};

QByteArray Reply(const Words& words, int address = 1)
{
    QByteArray f;
    f.append(char(address));
    f.append(char(3));
    // The byte count is a single byte, two per register: 47 registers give 94. More than 127
    // registers would not fit.
    f.append(char(2 * words.w.size()));
    for (uint16_t v : words.w) {
        f.append(char(v >> 8));
        f.append(char(v & 0xFF));
    }
    f.append(2, '\0');
    AppendCrc16(f);
    return f;
}

// A program with three listed recorders.
struct Fixture : ::testing::Test {
    ZtProgram p;
    void SetUp() override
    {
        // Rows 1 to 3 hold addresses 4, 7 and 9. Reply uses address 1 by default, which is none of
        // them, yet the tests expect rows to be filled: the row comes from PollIndex, not from the
        // frame.
        for (int a : {4, 7, 9})
            AddRecorderRow(p.Tables, a);
    }
    // Every data cell of a grid that holds text: "row,col=text".
    static QStringList Written(const Grid& g)
    {
        // Counts from 1, so headings in row 0 or column 0 are left out. Cells come row by row,
        // which fixes the order a comparison must use.
        QStringList out;
        for (int r = 1; r <= g.MaxRows(); ++r)
            for (int c = 1; c <= g.MaxCols(); ++c)
                if (!g.Text(r, c).isEmpty())
                    out << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(g.Text(r, c));
        return out;
    }
};

using DecodeTest = Fixture;

TEST_F(DecodeTest, ScanReplyMarksOnlyTheRecorderOnline)
{
    // PollIndex counts from 0 and grid rows from 1, so index 2 is row 3. The reply also carries a
    // model and a version, and neither may reach the grid on a scan.
    p.Comm.PollIndex = 2;
    DecodeReadReply(p, CMD_SCAN, Reply(Words(2).u16(1, 20).u16(2, 0x0102)));
    EXPECT_EQ(Written(p.Tables.sprdMon), QStringList{"3,1=OK"});
    EXPECT_TRUE(Written(p.Tables.sprdP_Common).isEmpty());
    EXPECT_TRUE(Written(p.Tables.sprdP_CH).isEmpty());
    EXPECT_TRUE(Written(p.Tables.sprdStatus).size() == 3); // the addresses only
    EXPECT_EQ(p.ZT.ChannelCount, 6);
}

TEST_F(DecodeTest, PollReplyFillsEveryMonitorColumn)
{
    Words w(INPUT_BLOCK_COUNT);
    // The version is shown low byte first, then high: 0x0A01 reads as 1.10.
    w.u16(1, 10).u16(2, 0x0A01);
    w.u16(3, 2007).u16(4, 12).u16(5, 18).u16(6, 9).u16(7, 5).u16(8, 7);
    for (int i = 9; i <= 16; ++i)
        w.u16(i, uint16_t(100 + i)); // RECORD_STATUS .. RELAY_STATUS
    // Chosen for the text form of a real: no trailing zeros (25), a dot for the decimals, an
    // exponent for very small values (1E-05) and seven significant digits (123456.7).
    const float pv[12] = {25.0f, -100.0f, 25.3f, -0.5f, 1999.99f, 0.0f, 1e-5f, 123456.7f, 1.0f, 2.0f, 3.0f, 4.0f};
    // Each real takes two registers: column c = 1 starts at 17 and c = 12 at 39, ending just
    // before 41.
    for (int c = 1; c <= 12; ++c)
        w.f32(17 + 2 * (c - 1), pv[c - 1]);
    // The 32-bit values are read as signed, so 0xFFFFFFFF shows as -1, while the single register
    // 47 is unsigned and shows 65535.
    w.f32(41, 23.5f).u32(43, 0x000F423F).u32(45, 0xFFFFFFFF).u16(47, 65535);
    p.Comm.PollIndex = 1;
    DecodeReadReply(p, CMD_POLL, Reply(w));

    // 47 registers give 28 cells: the online mark has no register, the six clock registers share
    // one cell, and each real or 32-bit value joins two.
    const QStringList expected = {"OK", "10", "1.10", "2007-12-18 09:05:07", "109", "110", "111", "112",
                                  "113", "114", "115", "116", "25", "-100", "25.3", "-0.5", "1999.99", "0",
                                  "1E-05", "123456.7", "1", "2", "3", "4", "23.5", "999999", "-1", "65535"};
    // Must stop the test on a mismatch, since the loop below indexes expected by column.
    ASSERT_EQ(expected.size(), LiveTables::kMonCols);
    for (int c = 1; c <= LiveTables::kMonCols; ++c)
        EXPECT_EQ(p.Tables.sprdMon.Text(2, c), expected[c - 1]) << "column " << c;
    // Other recorders' rows stay as they were.
    EXPECT_TRUE(p.Tables.sprdMon.Text(1, 2).isEmpty());
    EXPECT_TRUE(p.Tables.sprdMon.Text(3, 2).isEmpty());
}

TEST_F(DecodeTest, VersionAndClockTexts)
{
    struct Case {
        uint16_t version;
        uint16_t clock[6];
        const char* versionText;
        const char* clockText;
    };
    // The clock is formatted without a range check: the year is not padded, the other parts are
    // padded to two digits, and larger ones such as month 100 are shown in full.
    const Case cases[] = {
        {0x0102, {2008, 1, 2, 3, 4, 5}, "2.1", "2008-01-02 03:04:05"},
        {0x0A01, {7, 1, 2, 3, 4, 5}, "1.10", "7-01-02 03:04:05"},
        {0x0000, {0, 0, 0, 0, 0, 0}, "0.0", "0-00-00 00:00:00"},
        {0xFFFF, {2099, 12, 31, 23, 59, 59}, "255.255", "2099-12-31 23:59:59"},
        {0x0100, {2010, 100, 5, 123, 0, 9}, "0.1", "2010-100-05 123:00:09"},
    };
    for (const Case& c : cases) {
        Words w(INPUT_BLOCK_COUNT);
        w.u16(2, c.version);
        for (int k = 0; k < 6; ++k)
            w.u16(3 + k, c.clock[k]);
        DecodeReadReply(p, CMD_POLL, Reply(w));
        EXPECT_EQ(p.Tables.sprdMon.Text(1, 3), c.versionText);
        EXPECT_EQ(p.Tables.sprdMon.Text(1, 4), c.clockText);
    }
}

TEST_F(DecodeTest, ChannelCountFollowsOnlyTheSelectedRecorder)
{
    struct Case {
        uint16_t model;
        int pollIndex, selectedIndex;
        int expected;
    };
    // Six channels for each whole ten in the model, at most 12: 19 / 10 is 1 and gives 6, 9 gives
    // 0, 30 is held at 12.
    const Case cases[] = {
        {10, 0, 0, 6},  {20, 0, 0, 12}, {19, 2, 2, 6},   {9, 0, 0, 0},
        {20, 1, 0, 6},  // another recorder: unchanged
        {30, 0, 0, 12}, {65535, 1, 1, 12}, // damaged codes claim no more than 12
    };
    for (const Case& c : cases) {
        // Set back for each case, so that model 20 polled at index 1 with index 0 selected shows
        // as an unchanged 6 instead of 12.
        p.ZT.ChannelCount = 6;
        p.Comm.PollIndex = c.pollIndex;
        p.Comm.SelectedIndex = c.selectedIndex;
        DecodeReadReply(p, CMD_POLL, Reply(Words(INPUT_BLOCK_COUNT).u16(1, c.model)));
        EXPECT_EQ(p.ZT.ChannelCount, c.expected) << "model " << c.model;
        // The model cell is filled for any polled recorder, selected or not.
        EXPECT_EQ(p.Tables.sprdMon.Text(c.pollIndex + 1, 2), QString::number(c.model));
    }
}

TEST_F(DecodeTest, CommonBlockLandsInItsRows)
{
    Words w(COMMON_BLOCK_COUNT);
    for (int i = 1; i <= 44; ++i)
        w.u16(i, uint16_t(1000 + i));
    for (int k = 1; k <= 6; ++k) {
        // Each DI group takes five registers but only four rows, as its last value spans two.
        // Group 3 starts at register 55 and row 53; the sixth ends at register 74 and row 68.
        const int first = 45 + 5 * (k - 1);
        w.u16(first, uint16_t(10 * k + 1)).u16(first + 1, uint16_t(10 * k + 2)).u16(first + 2, uint16_t(10 * k + 3));
        w.u32(first + 3, uint32_t(100000 * k));
    }
    w.u32(45 + 5 * 5 + 3, 0xFFFFFFFE); // DI06_RYT as a signed value
    DecodeReadReply(p, CMD_READ_COMMON, Reply(w));

    const Grid& g = p.Tables.sprdP_Common;
    struct Case {
        int row;
        const char* text;
    };
    const Case cases[] = {
        {1, "1001"},  {17, "1017"}, {44, "1044"},   // RECORD_ONOFF, RESERVED, RS485_DELAY_TIME
        {45, "11"},   {46, "12"},   {47, "13"},   {48, "100000"}, // DI01
        {53, "31"},   {56, "300000"},                              // DI03
        {65, "61"},   {68, "-2"},                                  // DI06
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Text(c.row, 1), c.text) << "row " << c.row;
    EXPECT_EQ(Written(g).size(), 68);
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 1), "OK");
    EXPECT_TRUE(Written(p.Tables.sprdP_CH).isEmpty());

    // An upload reads the same block into the same rows.
    w.u16(1, 7);
    // Register 1 was changed to 7 first, so the check proves this second command really wrote the
    // cell.
    DecodeReadReply(p, CMD_UPLOAD_COMMON, Reply(w));
    EXPECT_EQ(g.Text(1, 1), "7");
}

// A channel block in which every value is told apart by its register.
Words ChannelWords()
{
    Words w(CHANNEL_BLOCK_COUNT);
    // The lengths are given because the text contains zero bytes. "\xB0" and "C" are separate
    // literals, since C is a hex digit and would otherwise join the escape.
    w.text(1, QByteArray("TEMP\0\0\0\0X\0", 10)).text(6, QByteArray("\xB0" "C\0\0\0\0", 6));
    for (int i = 9; i <= 21; ++i)
        w.u16(i, uint16_t(i));
    for (int i = 22; i <= 40; i += 2)
        w.f32(i, float(i) + 0.5f);
    for (int a = 0; a < 4; ++a) {
        // An alarm takes 13 registers, so the four start at 42, 55, 68 and 81, and the last ends
        // at 93. They fill nine rows each, from row 26 on.
        const int A = 42 + 13 * a;
        w.f32(A, -1.25f * float(a + 1)).f32(A + 2, 0.1f * float(a + 1)).f32(A + 4, 1000.0f + float(a));
        for (int k = 6; k <= 10; ++k)
            w.u16(A + k, uint16_t(100 * (a + 1) + k));
        // 70000 is above 65535, so the value comes out right only if both registers are joined.
        w.u32(A + 11, uint32_t(70000 + a));
    }
    return w;
}

TEST_F(DecodeTest, ChannelBlockLandsInItsColumn)
{
    DecodeReadReply(p, CMD_UPLOAD_COMMON + 3, Reply(ChannelWords()));
    const Grid& g = p.Tables.sprdP_CH;
    struct Case {
        int row;
        QString text;
    };
    const Case cases[] = {
        {1, QString::fromLatin1("TEMP\0\0\0\0X\0", 10)}, // every byte of the field kept
        {2, QString::fromLatin1("\xB0" "C\0\0\0\0", 6)},
        {3, "9"},       // DISP_ONOFF, B+9
        {4, "10"},      // RANGE_CODE
        {10, "16"},     // COLOR, B+16
        {15, "21"},     // MATH_B_CH
        {16, "22.5"},   // MATH_B_CONST, B+22
        {25, "40.5"},   // LOWPOINT_ERROR, B+40
        {26, "-1.25"},  // ALARM01_SV, B+42
        {27, "0.1"},    // ALARM01_HYS
        {28, "1000"},   // ALARM01_RATE
        {29, "106"},    // ALARM01_TYPE, B+48
        {33, "110"},    // ALARM01_RYO, B+52
        {34, "70000"},  // ALARM01_RYT, B+53..54
        {35, "-2.5"},   // ALARM02_SV, B+55
        {43, "70001"},  // ALARM02_RYT, B+66..67
        {52, "70002"},  // ALARM03_RYT
        {53, "-5"},     // ALARM04_SV, B+81
        {60, "410"},    // ALARM04_RYO
        {61, "70003"},  // ALARM04_RYT, B+92..93
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Text(c.row, 3), c.text) << "row " << c.row;
    for (int r = 1; r <= 61; ++r)
        EXPECT_FALSE(g.Text(r, 3).isEmpty()) << "row " << r;
    // With all 61 rows of column 3 filled, a total of 61 leaves no room for a cell in another
    // column.
    EXPECT_EQ(Written(g).size(), 61); // column 3 only
    EXPECT_TRUE(Written(p.Tables.sprdP_Common).isEmpty());
}

TEST_F(DecodeTest, CommandDecidesWhatIsWritten)
{
    struct Case {
        int32_t command;
        int column; // of sprdP_CH; 0 = none
    };
    // 101 to 112 and 201 to 212 carry the channel in their last two digits. 113 and 213 lie past
    // the twelfth channel and, like the other commands here, leave only the online mark.
    const Case cases[] = {
        {101, 1}, {106, 6}, {112, 12}, {201, 1}, {212, 12},
        {113, 0}, {213, 0}, {150, 0}, {300, 0}, {CMD_SEND_FRAME, 0}, {541, 0}, {CMD_NONE, 0},
    };
    for (const Case& c : cases) {
        // A new program for each case, so cells written by one command can't be counted for the
        // next.
        ZtProgram fresh;
        AddRecorderRow(fresh.Tables, 1);
        DecodeReadReply(fresh, c.command, Reply(ChannelWords()));
        EXPECT_EQ(Written(fresh.Tables.sprdMon), QStringList{"1,1=OK"}) << c.command;
        EXPECT_TRUE(Written(fresh.Tables.sprdP_Common).isEmpty()) << c.command;
        const QStringList ch = Written(fresh.Tables.sprdP_CH);
        if (c.column == 0) {
            EXPECT_TRUE(ch.isEmpty()) << c.command;
        } else {
            EXPECT_EQ(ch.size(), 61) << c.command;
            EXPECT_EQ(fresh.Tables.sprdP_CH.Text(3, c.column), "9") << c.command;
        }
    }
}

TEST_F(DecodeTest, ShortReplySkipsOnlyTheMissingRegisters)
{
    // 20 of 47 registers: PV01 (17-18) is complete, PV02 (19-20) too, PV03 is missing.
    Words w(20);
    w.u16(1, 20).f32(17, 1.5f).f32(19, 2.5f);
    // Column 15 is PV03. Text placed there beforehand shows that a missing register leaves its
    // cell alone instead of clearing it.
    p.Tables.sprdMon.SetText(1, 15, "old");
    DecodeReadReply(p, CMD_POLL, Reply(w));
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 2), "20");
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 13), "1.5");
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 14), "2.5");
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 15), "old");
    EXPECT_TRUE(p.Tables.sprdMon.Text(1, 28).isEmpty());

    // Nothing but the address: only the online mark.
    ZtProgram fresh;
    AddRecorderRow(fresh.Tables, 1);
    DecodeReadReply(fresh, 101, QByteArray("\x01\x03", 2));
    DecodeReadReply(fresh, CMD_READ_COMMON, QByteArray());
    EXPECT_EQ(Written(fresh.Tables.sprdMon), QStringList{"1,1=OK"});
    EXPECT_TRUE(Written(fresh.Tables.sprdP_CH).isEmpty());
    EXPECT_TRUE(Written(fresh.Tables.sprdP_Common).isEmpty());
}

TEST_F(DecodeTest, NonNumericRealsAreSkipped)
{
    // Column 13 starts with a value and column 14 empty: a real that is no number must change
    // neither, and decoding must still go on to column 15.
    p.Tables.sprdMon.SetText(1, 13, "12.5");
    Words w(INPUT_BLOCK_COUNT);
    w.u32(17, 0x7FC00000).u32(19, 0x7F800000).f32(21, 3.0f); // NaN, +infinity, 3
    DecodeReadReply(p, CMD_POLL, Reply(w));
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 13), "12.5");
    EXPECT_TRUE(p.Tables.sprdMon.Text(1, 14).isEmpty());
    EXPECT_EQ(p.Tables.sprdMon.Text(1, 15), "3");
}

TEST_F(DecodeTest, ReplyOfAnUnlistedRowWritesNoRecorderRow)
{
    // Index 5 would be row 6. The decode must neither add that row nor fall back to a listed one.
    p.Comm.PollIndex = 5; // beyond the three rows
    DecodeReadReply(p, CMD_POLL, Reply(Words(INPUT_BLOCK_COUNT).u16(1, 20)));
    EXPECT_TRUE(Written(p.Tables.sprdMon).isEmpty());
}

} // namespace
