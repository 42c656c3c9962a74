/*
 * Turns keys, rows and channel numbers into byte offsets, and reads or writes typed little-endian
 * values there. The offset functions answer -1 for what has no field, and the accessors check
 * offsets with inside(), so a failed lookup reads as 0 or writes nothing without a check by the
 * caller. Values are put together byte by byte, which keeps the image the same whatever the byte
 * order of the host.
 */
#include "common/ParamRecord.h"

#include "common/ParamKeys.h"

#include <cstring>

QByteArray ParamRecord::Image() const
{
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), kSize);
}

bool ParamRecord::SetImage(const QByteArray& image)
{
    if (image.size() < kSize)
        return false;
    std::memcpy(bytes_.data(), image.constData(), kSize);
    return true;
}

uint8_t ParamRecord::Byte(int offset) const
{
    return inside(offset, 1) ? bytes_[size_t(offset)] : 0;
}

void ParamRecord::SetByte(int offset, uint8_t value)
{
    if (inside(offset, 1))
        bytes_[size_t(offset)] = value;
}

uint16_t ParamRecord::Word(int offset) const
{
    if (!inside(offset, 2))
        return 0;
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return uint16_t(bytes_[size_t(offset)] | (bytes_[size_t(offset) + 1] << 8));
}

void ParamRecord::SetWord(int offset, uint16_t value)
{
    if (!inside(offset, 2))
        return;
    bytes_[size_t(offset)] = uint8_t(value & 0xFF);
    bytes_[size_t(offset) + 1] = uint8_t(value >> 8);
}

uint32_t ParamRecord::Long(int offset) const
{
    if (!inside(offset, 4))
        return 0;
    uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: 78 56 34 12
    // gives 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes_[size_t(offset + i)];
    return v;
}

void ParamRecord::SetLong(int offset, uint32_t value)
{
    if (!inside(offset, 4))
        return;
    for (int i = 0; i < 4; ++i)
        bytes_[size_t(offset + i)] = uint8_t(value >> (8 * i));
}

float ParamRecord::Float(int offset) const
{
    const uint32_t bits = Long(offset);
    float f;
    // memcpy carries the bit pattern over; reading it through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ParamRecord::SetFloat(int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetLong(offset, bits);
}

QByteArray ParamRecord::NameLowBytes(int offset, int words) const
{
    QByteArray out;
    // The bound on words is tested before the product, so 2 * words cannot overflow.
    if (words <= 0 || words > kSize / 2 || !inside(offset, 2 * words))
        return out;
    out.reserve(words);
    for (int i = 0; i < words; ++i)
        out.append(char(bytes_[size_t(offset + 2 * i)]));
    return out;
}

int ParamRecord::CommonOffset(int row)
{
    const ParamKey* k = CommonKey(row);
    return k ? k->offset : -1;
}

int ParamRecord::ChannelBlock(int ch)
{
    if (ch < 1 || ch > kChannels)
        return -1;
    // Channel 2 starts at 1232 + 300 * 1 = 1532; channel 6 ends at 3032, which is kSize.
    return kChannelBase + kChannelSize * (ch - 1);
}

int ParamRecord::ChannelOffset(int ch, int row)
{
    const ParamKey* k = ChannelKey(row);
    const int block = ChannelBlock(ch);
    if (!k || block < 0 || k->offset < 0)
        return -1;
    return block + k->offset;
}

int ParamRecord::DiOffset(int k, DiField field)
{
    if (k < 1 || k > kDiCount)
        return -1;
    return kDiBase + kDiSize * (k - 1) + int(field);
}

int ParamRecord::AlarmOffset(int ch, int a, AlarmField field)
{
    const int block = ChannelBlock(ch);
    if (block < 0 || a < 1 || a > kAlarms)
        return -1;
    // Channel 2, alarm 3, AL_SV: 1532 + 92 + 28 * 2 + 16 = 1696.
    return block + kAlarmBase + kAlarmSize * (a - 1) + int(field);
}

int ParamRecord::KeyOffset(QStringView key, int ch)
{
    // Row 0 stands for no such key. Common keys are tried first, so a key found in both tables
    // gives the common field.
    if (const int row = CommonRowOfKey(key))
        return CommonOffset(row);
    if (const int row = ChannelRowOfKey(key))
        return ChannelOffset(ch, row);
    return -1;
}

QByteArray ParamRecord::ChannelName(int ch) const
{
    const ParamKey* k = ChannelKey(1);
    return NameLowBytes(ChannelOffset(ch, 1), k->nameWords);
}

QByteArray ParamRecord::ChannelUnitName(int ch) const
{
    const ParamKey* k = ChannelKey(2);
    return NameLowBytes(ChannelOffset(ch, 2), k->nameWords);
}
