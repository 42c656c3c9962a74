/*
 * Turns numbers into byte arrays and back by shifting, so the result does not depend on the
 * machine's own byte order. The typed functions reinterpret the bits and leave the byte work to
 * one writer and one reader, which fetches through ByteAtOffset.
 */
#include "common/ByteConv.h"

#include <bit>

uint8_t ByteAtOffset(const QByteArray& bytes, qsizetype offset, qsizetype i)
{
    // offset + i lies in [0, size) exactly when offset lies in [-i, size - i);
    // both bounds are formed from small numbers only.
    const qsizetype n = bytes.size();
    // The test of i comes first so that -i and n - i cannot overflow. With n = 4 and i = 3, offset
    // may run from -3 to 0.
    if (i < 0 || i >= n || offset < -i || offset >= n - i)
        return 0;
    return uint8_t(bytes[offset + i]);
}

static QByteArray LittleEndian(uint32_t value, int n)
{
    QByteArray out(n, '\0');
    // 0x01020304 with n = 4 gives the bytes 04 03 02 01.
    for (int i = 0; i < n; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

static uint32_t ReadLittleEndian(const QByteArray& bytes, qsizetype offset, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= uint32_t(ByteAtOffset(bytes, offset, i)) << (8 * i);
    return value;
}

QByteArray SingleToBytes(float value)
{
    return LittleEndian(std::bit_cast<uint32_t>(value), 4);
}

float BytesToSingle(const QByteArray& bytes, qsizetype offset)
{
    return std::bit_cast<float>(ReadLittleEndian(bytes, offset, 4));
}

QByteArray LongToBytes(int32_t value)
{
    return LittleEndian(uint32_t(value), 4);
}

int32_t BytesToLong(const QByteArray& bytes, qsizetype offset)
{
    return int32_t(ReadLittleEndian(bytes, offset, 4));
}

QByteArray IntegerToBytes(int16_t value)
{
    return LittleEndian(uint16_t(value), 2);
}

int16_t BytesToInteger(const QByteArray& bytes, qsizetype offset)
{
    // Bytes FF FF read as 65535, which the 16-bit cast turns into -1.
    return int16_t(uint16_t(ReadLittleEndian(bytes, offset, 2)));
}

QString ByteToHex2(int64_t value)
{
    // Going through 32 bits makes -1 give FFFFFFFF instead of sixteen digits.
    const uint64_t bits = value < 0 ? uint64_t(uint32_t(int32_t(value))) : uint64_t(value);
    QString digits = QString::number(bits, 16).toUpper();
    if (digits.size() % 2 == 1)
        digits.prepend(QLatin1Char('0'));
    return digits;
}
