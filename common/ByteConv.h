#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// Conversions between numbers and bytes (module mdlComm). Memory order, least
// significant byte first; callers that build or read wire data reverse the
// bytes themselves. The readers take their bytes from `offset` on and read
// missing bytes (past the end of the array) as 0.

QByteArray SingleToBytes(float value);      // 4 bytes of the IEEE bit pattern
float BytesToSingle(const QByteArray& bytes, qsizetype offset = 0);
QByteArray LongToBytes(int32_t value);      // 4 bytes, two's complement
int32_t BytesToLong(const QByteArray& bytes, qsizetype offset = 0);
QByteArray IntegerToBytes(int16_t value);   // 2 bytes, two's complement
int16_t BytesToInteger(const QByteArray& bytes, qsizetype offset = 0);

// Upper-case hex digits without leading zeros, one "0" put in front when their
// count is odd: 0..255 give exactly two digits (10 -> "0A"), 256 -> "0100".
// A negative value gives the digits of its 32-bit two's complement.
QString ByteToHex2(int64_t value);

// The byte at offset + i, or 0 when that lies outside the array. Safe for any
// offset and i: the position is never formed when it would leave the array,
// so no sum can overflow.
uint8_t ByteAtOffset(const QByteArray& bytes, qsizetype offset, qsizetype i = 0);
