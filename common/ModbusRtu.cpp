/*
 * Builds Modbus RTU requests, matches replies to them, and reads and writes big-endian numbers in
 * byte arrays. The frame builders set every other byte before AppendCrc16 fills in the checksum,
 * which covers all that precedes it. The Put functions lengthen an array that is too short, and
 * the log file encoders use them as well.
 */
#include "common/ModbusRtu.h"

#include "common/ByteConv.h"

#include <bit>
#include <limits>

uint16_t Crc16(const char* data, qsizetype n)
{
    // Starts at 0xFFFF and works from the lowest bit up, so the polynomial appears in its
    // reflected form 0xA001. No input returns 0xFFFF.
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < n; ++i) {
        crc ^= static_cast<uint8_t>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Overwrites the last two bytes instead of adding any, so the caller must have reserved them.
QByteArray& AppendCrc16(QByteArray& frame)
{
    const qsizetype n = frame.size();
    if (n < 2)
        return frame;
    const uint16_t crc = Crc16(frame.constData(), n - 2);
    // Low byte first, unlike the frame's other words: 0x4B37 goes out as 37 4B.
    frame[n - 2] = char(crc & 0xFF);
    frame[n - 1] = char(crc >> 8);
    return frame;
}

bool CheckCrc16(const QByteArray& frame)
{
    const qsizetype n = frame.size();
    // With no data the CRC is 0xFFFF, so the two bytes FF FF alone would pass without this limit.
    if (n < 3)
        return false;
    const uint16_t crc = Crc16(frame.constData(), n - 2);
    return uint8_t(frame[n - 2]) == (crc & 0xFF) && uint8_t(frame[n - 1]) == (crc >> 8);
}

QString RegisterType(int address)
{
    if (address >= 30001 && address <= 30016)
        return QStringLiteral("U16");
    // A float takes two registers, so only the odd address that starts one has a type; 30018 gives
    // an empty string.
    if (address >= 30017 && address <= 30042)
        return (address % 2 == 1) ? QStringLiteral("FLOAT") : QString();
    if (address == 30043 || address == 30045)
        return QStringLiteral("U32");
    if (address == 30047)
        return QStringLiteral("U16");
    return QString();
}

QByteArray BuildReadFrame(int addr, int firstRegister, int count)
{
    QByteArray frame(READ_FRAME_BYTES, '\0');
    frame[0] = char(addr & 0xFF);
    frame[1] = char(FC_READ);
    PutWord(frame, 2, uint16_t(firstRegister));
    PutWord(frame, 4, uint16_t(count));
    return AppendCrc16(frame);
}

QByteArray BuildWriteFrame(int addr, int firstRegister, const QByteArray& data)
{
    // Whole registers only: 5 bytes give q = 2, and the fifth byte is not sent.
    const int q = int(data.size() / 2);
    QByteArray frame(WriteFrameBytes(q), '\0');
    frame[0] = char(addr & 0xFF);
    frame[1] = char(FC_WRITE);
    PutWord(frame, 2, uint16_t(firstRegister));
    PutWord(frame, 4, uint16_t(q));
    frame[6] = char(q & 0xFF); // the register count, not 2q: what the recorders expect
    for (int i = 0; i < 2 * q; ++i)
        frame[7 + i] = data[i];
    return AppendCrc16(frame);
}

bool ReplyAnswersRequest(const QByteArray& request, const QByteArray& reply)
{
    if (request.size() < READ_FRAME_BYTES || reply.size() < 3)
        return false;
    // An exception reply sets the high bit of the function code, so it fails here. The CRC is not
    // tested; that is CheckCrc16's part.
    if (reply[0] != request[0] || reply[1] != request[1])
        return false;
    const int count = WordAt(request, 4);
    switch (uint8_t(request[1])) {
    case FC_READ:
        return reply.size() == ReadReplyBytes(count) && uint8_t(reply[2]) == 2 * count;
    case FC_WRITE:
        return reply.size() == WRITE_REPLY_BYTES && reply.mid(2, 4) == request.mid(2, 4);
    default:
        return false;
    }
}

uint16_t WordAt(const QByteArray& bytes, qsizetype offset)
{
    return uint16_t((ByteAtOffset(bytes, offset, 0) << 8) | ByteAtOffset(bytes, offset, 1));
}

uint32_t LongAt(const QByteArray& bytes, qsizetype offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | ByteAtOffset(bytes, offset, i);
    return v;
}

float FloatAt(const QByteArray& bytes, qsizetype offset)
{
    return std::bit_cast<float>(LongAt(bytes, offset));
}

static void Ensure(QByteArray& bytes, qsizetype end)
{
    // Only grows, filling with zeros; a longer array keeps its size.
    if (bytes.size() < end)
        bytes.append(QByteArray(end - bytes.size(), '\0'));
}

void PutWord(QByteArray& bytes, int offset, uint16_t value)
{
    if (offset < 0)
        return;
    const qsizetype at = offset; // positions in the array's own width: offset + 1 cannot overflow
    Ensure(bytes, at + 2);
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

void PutLong(QByteArray& bytes, int offset, uint32_t value)
{
    if (offset < 0 || offset > std::numeric_limits<int>::max() - 2)
        return; // the low word would lie beyond any int offset
    // High word first, which makes all four bytes big-endian.
    PutWord(bytes, offset, uint16_t(value >> 16));
    PutWord(bytes, offset + 2, uint16_t(value & 0xFFFF));
}

void PutFloat(QByteArray& bytes, int offset, float value)
{
    // Stores the bit pattern unchanged, so FloatAt returns the same value.
    PutLong(bytes, offset, std::bit_cast<uint32_t>(value));
}
