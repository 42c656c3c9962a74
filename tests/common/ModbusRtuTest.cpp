#include "common/ModbusRtu.h"

#include <gtest/gtest.h>

#include <limits>

static QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

TEST(ModbusRtu, CrcCheckValue)
{
    const QByteArray digits("123456789");
    EXPECT_EQ(Crc16(digits.constData(), digits.size()), 0x4B37);
    QByteArray framed = digits + QByteArray(2, '\0');
    AppendCrc16(framed);
    EXPECT_EQ(framed.right(2), Hex("374B")); // low byte first
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
}

struct WorkedFrame {
    const char* name;
    int first, count;
    const char* bytes;
};

TEST(ModbusRtu, WorkedReadFrames)
{
    const WorkedFrame cases[] = {
        {"poll", INPUT_BLOCK_FIRST, INPUT_BLOCK_COUNT, "01037531002F4FD5"},
        {"probe", INPUT_BLOCK_FIRST, PROBE_COUNT, "0103753100028FC8"},
        {"common", COMMON_BLOCK_FIRST, COMMON_BLOCK_COUNT, "01039C41004ABA79"},
        {"channel 1", ChannelBlockFirst(1), CHANNEL_BLOCK_COUNT, "01039CA5005DBA40"},
    };
    for (const WorkedFrame& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frame = BuildReadFrame(1, c.first, c.count);
        EXPECT_EQ(frame.toHex().toUpper(), QByteArray(c.bytes));
        EXPECT_TRUE(CheckCrc16(frame));
    }
}

TEST(ModbusRtu, WorkedWriteFrameKeepsRegisterCountInByteCountField)
{
    const QByteArray frame = BuildWriteFrame(1, 40110, Hex("0005"));
    EXPECT_EQ(frame, Hex("01109CAE0001010005D3D4"));

    // Six registers: the byte-count field says 6, not 12.
    const QByteArray six = BuildWriteFrame(7, 40025, QByteArray(12, '\x01'));
    ASSERT_EQ(six.size(), WriteFrameBytes(6));
    EXPECT_EQ(six.left(7), Hex("07109C59000606"));
    EXPECT_TRUE(CheckCrc16(six));

    // An odd trailing byte is not sent as half a register.
    const QByteArray odd = BuildWriteFrame(1, 40110, Hex("000599"));
    EXPECT_EQ(odd, frame);
}

TEST(ModbusRtu, CheckCrcTakesLastTwoBytesOfWholeBuffer)
{
    const QByteArray good = Hex("01037531002F4FD5");
    EXPECT_TRUE(CheckCrc16(good));
    EXPECT_FALSE(CheckCrc16(Hex("01037531002FD54F"))); // CRC bytes swapped
    EXPECT_FALSE(CheckCrc16(good + QByteArray(1, '\x11'))); // stray trailing byte
    // A trailing 0x00 is the exception: the CRC of a frame plus its low byte
    // is its high byte, so frame + 00 checks as well.
    EXPECT_TRUE(CheckCrc16(good + QByteArray(1, '\0')));
    EXPECT_FALSE(CheckCrc16(QByteArray()));
    EXPECT_FALSE(CheckCrc16(Hex("FFFF")));              // CRC of nothing, but too short
    EXPECT_FALSE(CheckCrc16(Hex("01")));
}

TEST(ModbusRtu, AppendCrcFillsLastTwoBytesOf41ByteFrame)
{
    QByteArray frame(41, '\0');
    for (int i = 0; i < 39; ++i)
        frame[i] = char(i * 7 + 1);
    frame[39] = frame[40] = '\x55';
    QByteArray& same = AppendCrc16(frame);
    EXPECT_EQ(&same, &frame);
    const uint16_t crc = Crc16(frame.constData(), 39);
    EXPECT_EQ(uint8_t(frame[39]), crc & 0xFF);
    EXPECT_EQ(uint8_t(frame[40]), crc >> 8);
    EXPECT_EQ(frame.size(), 41);
    EXPECT_TRUE(CheckCrc16(frame));

    QByteArray tiny(1, '\x12'); // no room for a CRC: left alone
    EXPECT_EQ(AppendCrc16(tiny), QByteArray(1, '\x12'));
}

TEST(ModbusRtu, RegisterTypeTable)
{
    const struct { int address; const char* type; } cases[] = {
        {30000, ""},   {30001, "U16"}, {30016, "U16"}, {30017, "FLOAT"}, {30018, ""},
        {30039, "FLOAT"}, {30041, "FLOAT"}, {30042, ""}, {30043, "U32"}, {30044, ""},
        {30045, "U32"}, {30046, ""},   {30047, "U16"}, {30048, ""},      {40001, ""},
        {0, ""},       {-30001, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterType(c.address), QString::fromLatin1(c.type)) << c.address;

    // Over the input block the types cover exactly the 47 registers.
    int words = 0;
    for (int a = INPUT_BLOCK_FIRST; a < INPUT_BLOCK_FIRST + INPUT_BLOCK_COUNT; ++a) {
        const QString t = RegisterType(a);
        words += t == "U16" ? 1 : (t.isEmpty() ? 0 : 2);
    }
    EXPECT_EQ(words, INPUT_BLOCK_COUNT);
}

TEST(ModbusRtu, ValueDecoding)
{
    EXPECT_FLOAT_EQ(FloatAt(Hex("42C80000"), 0), 100.0f);
    EXPECT_EQ(LongAt(Hex("00010000"), 0), 65536u);
    EXPECT_EQ(WordAt(Hex("FFFF"), 0), 65535);
    EXPECT_FLOAT_EQ(FloatAt(Hex("0000C2C80000"), 2), -100.0f);
    // Reading past the end gives zeros for the missing bytes, never a crash.
    EXPECT_EQ(WordAt(Hex("12"), 0), 0x1200);
    EXPECT_EQ(WordAt(Hex("12"), 5), 0);
    EXPECT_EQ(WordAt(Hex("1234"), -1), 0x0012);
    EXPECT_EQ(LongAt(Hex("123456"), 0), 0x12345600u);
}

TEST(ModbusRtu, WritersRoundTripAndGrow)
{
    QByteArray b;
    PutWord(b, 0, 0x9C41);
    PutLong(b, 2, 0x00010000);
    PutFloat(b, 6, -2.5f);
    EXPECT_EQ(b, Hex("9C4100010000C0200000"));
    EXPECT_EQ(WordAt(b, 0), 0x9C41);
    EXPECT_EQ(LongAt(b, 2), 0x10000u);
    EXPECT_FLOAT_EQ(FloatAt(b, 6), -2.5f);
    PutWord(b, -1, 1); // ignored
    EXPECT_EQ(b.size(), 10);
}

TEST(ModbusRtu, ReplyLengthsAndOffsets)
{
    EXPECT_EQ(POLL_REPLY_BYTES, 99);
    EXPECT_EQ(SCAN_REPLY_BYTES, 9);
    EXPECT_EQ(COMMON_REPLY_BYTES, 153);
    EXPECT_EQ(CHANNEL_REPLY_BYTES, 191);
    EXPECT_EQ(WRITE_REPLY_BYTES, 8);
    EXPECT_EQ(ChannelBlockBase(12), 41200);
    EXPECT_EQ(ReplyRegisterOffset(1), 3);
    EXPECT_EQ(WriteFrameBytes(CHANNEL_WRITE_COUNT), 175);
}

// Offsets at the ends of every integer range read as outside the array: no
// position is formed that could overflow (the sanitizer build checks it).
TEST(ModbusRtu, ReadersAtExtremeOffsetsReadZero)
{
    const QByteArray b = Hex("0102030405060708");
    const qsizetype far = std::numeric_limits<qsizetype>::max();
    const qsizetype nearFar[] = {
        std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max() - 3,
        std::numeric_limits<int>::min(), far, far - 1, far - 3, std::numeric_limits<qsizetype>::min(),
        std::numeric_limits<qsizetype>::min() + 1,
    };
    for (qsizetype offset : nearFar) {
        EXPECT_EQ(WordAt(b, offset), 0) << offset;
        EXPECT_EQ(LongAt(b, offset), 0u) << offset;
        EXPECT_EQ(FloatAt(b, offset), 0.0f) << offset;
    }
    // The edges of the array itself.
    EXPECT_EQ(LongAt(b, 6), 0x07080000u);
    EXPECT_EQ(LongAt(b, -3), 0x00000001u);

    // Writers refuse what no int offset can hold instead of wrapping round.
    QByteArray small(4, '\0');
    PutLong(small, std::numeric_limits<int>::max() - 1, 0x11223344u);
    PutLong(small, std::numeric_limits<int>::max(), 0x11223344u);
    EXPECT_EQ(small, QByteArray(4, '\0'));
}

TEST(ModbusRtu, ReplyAnswersOnlyItsOwnRequest)
{
    const QByteArray poll = BuildReadFrame(1, 30001, 2);
    QByteArray good = Hex("010304000A0001 0000");
    AppendCrc16(good);
    EXPECT_TRUE(ReplyAnswersRequest(poll, good));

    auto withCrc = [](QByteArray b) {
        b.append(2, '\0');
        return AppendCrc16(b);
    };
    const QByteArray write = BuildWriteFrame(1, 40110, Hex("0005"));
    const struct {
        const char* what;
        QByteArray request;
        QByteArray reply;
        bool answers;
    } cases[] = {
        {"read reply", poll, good, true},
        {"another address", poll, withCrc(Hex("070304000A0001")), false},
        {"byte count 0, padded", poll, withCrc(Hex("01030000000000")), false},
        {"byte count of one register more", poll, withCrc(Hex("010306000A0001")), false},
        {"one byte too many", poll, withCrc(Hex("010304000A000100")), false},
        {"exception padded to the length", poll, withCrc(Hex("01830200000000")), false},
        {"another function", poll, withCrc(Hex("010404000A0001")), false},
        {"write echo", write, withCrc(Hex("01109CAE0001")), true},
        {"echo of another register", write, withCrc(Hex("01109CAF0001")), false},
        {"echo of another count", write, withCrc(Hex("01109CAE0002")), false},
        {"echo from another address", write, withCrc(Hex("02109CAE0001")), false},
        {"read reply to a write", write, withCrc(Hex("010302 0005")), false},
        {"empty reply", poll, QByteArray(), false},
        {"no request", QByteArray(), good, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyAnswersRequest(c.request, c.reply), c.answers) << c.what;
}
