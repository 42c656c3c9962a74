/*
 * Tests the conversions between numbers and their little-endian bytes, and the hex text of a
 * number. The readers take an optional offset and treat a byte outside the array as zero instead
 * of failing, so short input and wild offsets still give a defined result.
 */
#include "common/ByteConv.h"

#include <gtest/gtest.h>

#include <limits>

static QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

TEST(ByteConv, ByteToHex2)
{
    // Digits are padded to an even count, so 256 gives "0100" and not "100". The argument has 64
    // bits, yet -1 gives just the eight digits of a 32-bit value.
    const struct { int64_t value; const char* text; } cases[] = {
        {10, "0A"}, {255, "FF"}, {0, "00"}, {256, "0100"}, {1, "01"}, {0xABC, "0ABC"}, {-1, "FFFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteToHex2(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ByteConv, ToBytesIsLittleEndian)
{
    // 1.0f has the bits 3F800000, stored lowest byte first as 00 00 80 3F.
    EXPECT_EQ(SingleToBytes(1.0f), Hex("0000803F"));
    EXPECT_EQ(SingleToBytes(-2.5f), Hex("000020C0"));
    EXPECT_EQ(LongToBytes(1), Hex("01000000"));
    EXPECT_EQ(LongToBytes(-2), Hex("FEFFFFFF"));
    EXPECT_EQ(IntegerToBytes(-1), Hex("FFFF"));
    EXPECT_EQ(IntegerToBytes(0x1234), Hex("3412"));
}

TEST(ByteConv, FromBytes)
{
    EXPECT_EQ(BytesToLong(Hex("01000000")), 1);
    EXPECT_EQ(BytesToLong(Hex("FFFFFF7F")), INT32_MAX);
    EXPECT_EQ(BytesToLong(Hex("00000080")), INT32_MIN);
    EXPECT_EQ(BytesToInteger(Hex("FFFF")), -1);
    EXPECT_EQ(BytesToInteger(Hex("3412")), 0x1234);
    EXPECT_FLOAT_EQ(BytesToSingle(Hex("0000803F")), 1.0f);
    // Only the bytes needed are read; more are ignored.
    EXPECT_EQ(BytesToInteger(Hex("FFFF0102")), -1);
    // From an offset.
    EXPECT_EQ(BytesToLong(Hex("AA01000000"), 1), 1);
}

TEST(ByteConv, ShortArraysReadMissingBytesAsZero)
{
    EXPECT_EQ(BytesToLong(QByteArray()), 0);
    EXPECT_EQ(BytesToLong(Hex("01")), 1);
    // The missing high bytes are zero, so there is no sign extension: the result is 65535, not -1.
    EXPECT_EQ(BytesToLong(Hex("FFFF")), 0xFFFF);
    EXPECT_EQ(BytesToInteger(Hex("FF")), 0xFF);
    EXPECT_EQ(BytesToInteger(Hex("FFFF"), 5), 0);
    // The low byte would lie at index -1 and reads as zero; the high byte is index 0, FF. Together
    // they make 0xFF00.
    EXPECT_EQ(BytesToInteger(Hex("FFFF"), -1), int16_t(0xFF00));
    EXPECT_FLOAT_EQ(BytesToSingle(Hex("0000")), 0.0f);
}

TEST(ByteConv, RoundTrips)
{
    // Exact comparison is right here, since the bits are only moved and never rounded.
    for (float v : {0.0f, 1.0f, -1.0f, 123.456f, 1e-30f, 3.4e38f})
        EXPECT_EQ(BytesToSingle(SingleToBytes(v)), v);
    for (int32_t v : {0, 1, -1, INT32_MAX, INT32_MIN, 0x12345678})
        EXPECT_EQ(BytesToLong(LongToBytes(v)), v);
    for (int16_t v : {int16_t(0), int16_t(-1), int16_t(32767), int16_t(-32768)})
        EXPECT_EQ(BytesToInteger(IntegerToBytes(v)), v);
}

TEST(ByteConv, ReadersAtExtremeOffsetsReadZero)
{
    const QByteArray b = Hex("0102030405060708");
    const qsizetype max = std::numeric_limits<qsizetype>::max();
    const qsizetype min = std::numeric_limits<qsizetype>::min();
    // Adding a byte index to offsets this close to the limits can overflow, so a plain bounds
    // check on the sum is not enough. The array holds no zero byte, so a wrapped or narrowed
    // offset that hit it would show.
    for (qsizetype offset : {max, max - 1, max - 3, min, min + 1, min + 3, qsizetype(INT32_MAX), qsizetype(INT32_MIN)}) {
        EXPECT_EQ(BytesToLong(b, offset), 0) << offset;
        EXPECT_EQ(BytesToInteger(b, offset), 0) << offset;
        EXPECT_EQ(BytesToSingle(b, offset), 0.0f) << offset;
        EXPECT_EQ(ByteAtOffset(b, offset, 3), 0) << offset;
        EXPECT_EQ(ByteAtOffset(b, 3, offset), 0) << offset;
    }
    EXPECT_EQ(ByteAtOffset(b, 7), 0x08);
    EXPECT_EQ(ByteAtOffset(b, 8), 0);
    // Only the sum of the two offsets counts: -1 + 1 is index 0.
    EXPECT_EQ(ByteAtOffset(b, -1, 1), 0x01);
    // Bytes 6 and 7 are 07 and 08; the two beyond the end read as zero, giving 0x00000807.
    EXPECT_EQ(BytesToLong(b, 6), 0x0807);
}
