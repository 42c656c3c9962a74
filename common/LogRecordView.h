#pragma once
#include <bit>
#include <cstdint>

// The 64-byte record of a log data file, read where it lies. Every reader of
// records (the file view's cells and export, registration, the decoder of
// LogRecord) goes through LogRecordView, and the writer (EncodeLogRecord, so
// the logger and the simulated recorder) puts its fields at the offsets of
// LogRecordLayout: the layout is written down once.
//
// Multi-byte fields are big-endian. The accessors are inline reads of the
// bytes: a view copies nothing and allocates nothing, so loops over millions
// of records in a file's buffer stay as fast as by-hand reads.

constexpr int LOG_RECORD_SIZE = 64;
constexpr int LOG_CHANNELS = 12; // channel blocks in the header, values in a record

namespace LogRecordLayout {
constexpr int kTimeStamp = 0;    // 4 bytes: PackedDateTime
constexpr int kFirstValue = 4;   // 12 IEEE singles: channel c at 4 + 4(c - 1)
constexpr int kDiBits = 52;      // 1 byte: bit k = digital input k + 1
constexpr int kBurnoutBits = 53; // 3 bytes: channel c in bits 2(c-1), 2(c-1)+1
constexpr int kRelayBits = 56;   // 2 bytes: bit k = relay k + 1
constexpr int kAlarmBits = 58;   // 6 bytes: channel c, alarm m in bit 4(c-1) + m-1
constexpr int kBurnoutBytes = 3;
constexpr int kRelayBytes = 2;
constexpr int kAlarmBytes = 6;
constexpr int ValueOffset(int channel) { return kFirstValue + 4 * (channel - 1); }
static_assert(ValueOffset(LOG_CHANNELS + 1) == kDiBits);
static_assert(kAlarmBits + kAlarmBytes == LOG_RECORD_SIZE);
} // namespace LogRecordLayout

class LogRecordView {
public:
    // `bytes` must hold LOG_RECORD_SIZE bytes while the view is used.
    explicit LogRecordView(const char* bytes)
        : b_(reinterpret_cast<const unsigned char*>(bytes))
    {
    }
    explicit LogRecordView(const unsigned char* bytes)
        : b_(bytes)
    {
    }

    // PackedDateTime; 0 marks a record readers skip.
    uint32_t TimeStamp() const { return U32(LogRecordLayout::kTimeStamp); }
    // Channel 1..12: the value's bit pattern, and the value.
    uint32_t ValueBits(int channel) const { return U32(LogRecordLayout::ValueOffset(channel)); }
    float Value(int channel) const { return std::bit_cast<float>(ValueBits(channel)); }
    uint8_t DiBits() const { return b_[LogRecordLayout::kDiBits]; }
    uint32_t BurnoutBits() const
    {
        const unsigned char* p = b_ + LogRecordLayout::kBurnoutBits;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    uint16_t RelayBits() const
    {
        const unsigned char* p = b_ + LogRecordLayout::kRelayBits;
        return uint16_t(p[0] << 8 | p[1]);
    }
    uint64_t AlarmBits() const
    {
        uint64_t bits = 0;
        for (int i = 0; i < LogRecordLayout::kAlarmBytes; ++i)
            bits = bits << 8 | b_[LogRecordLayout::kAlarmBits + i];
        return bits;
    }
    // Byte k (0: bits 0-7) of the burn-out, relay and alarm bits, for readers
    // that turn a whole byte of flags into text at once.
    uint8_t BurnoutByte(int k) const { return b_[LogRecordLayout::kBurnoutBits + LogRecordLayout::kBurnoutBytes - 1 - k]; }
    uint8_t RelayByte(int k) const { return b_[LogRecordLayout::kRelayBits + LogRecordLayout::kRelayBytes - 1 - k]; }
    uint8_t AlarmByte(int k) const { return b_[LogRecordLayout::kAlarmBits + LogRecordLayout::kAlarmBytes - 1 - k]; }

    // Channel 1..12 burnt out: either of its two bits.
    bool BurnOut(int channel) const { return ((BurnoutBits() >> (2 * (channel - 1))) & 3u) != 0; }
    // A record of zeros only: the end of the data in the recorder's memory.
    bool IsAllZero() const
    {
        for (int i = 0; i < LOG_RECORD_SIZE; ++i)
            if (b_[i] != 0)
                return false;
        return true;
    }

private:
    uint32_t U32(int at) const
    {
        const unsigned char* p = b_ + at;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    const unsigned char* b_;
};
