#pragma once
#include <QByteArray>
#include <QStringView>
#include <array>
#include <cstdint>

// The binary image of one recorder's parameter set, 3,032 bytes, little-endian:
// the whole content of a parameter file (.CFG) and the source of a download.
//
//      0  788  reserved
//    788    2  RECORD_ONOFF
//    790  234  reserved
//   1024  ...  common fields (offsets in ParamKeys, common rows 2-44)
//   1128   72  six digital-input blocks of 12 bytes (DiField)
//   1200   32  reserved
//   1232 1800  six channel blocks of 300 bytes, each with four alarm blocks
//              of 28 bytes from channel offset 92 (AlarmField)
//
// Reserved bytes are only ever written by loading a file and only read by
// saving one, so they pass unchanged from a loaded file to a saved one.
class ParamRecord {
public:
    static constexpr int kSize = 3032;
    static constexpr int kDiBase = 1128;
    static constexpr int kDiSize = 12;
    static constexpr int kChannelBase = 1232;
    static constexpr int kChannelSize = 300;
    static constexpr int kAlarmBase = 92; // inside a channel block
    static constexpr int kAlarmSize = 28;
    static constexpr int kChannels = 6;
    static constexpr int kAlarms = 4;
    static constexpr int kDiCount = 6;

    // Byte offsets inside a digital-input block.
    enum DiField { DI_LEVEL = 0, DI_RCD = 2, DI_RYO = 6, DI_RYT = 8 };
    // Byte offsets inside an alarm block.
    enum AlarmField {
        AL_TYPE = 0, AL_CCH = 2, AL_TUNIT = 4, AL_RCD = 6, AL_RYO = 10, AL_RYT = 12,
        AL_SV = 16, AL_HYS = 20, AL_RATE = 24,
    };

    ParamRecord() { bytes_.fill(0); } // every byte zero, as at program start

    // Raw image.
    QByteArray Image() const;
    // Takes the first kSize bytes; false (and nothing changed) when shorter.
    bool SetImage(const QByteArray& image);
    const uint8_t* Data() const { return bytes_.data(); }

    // Typed little-endian access by byte offset. Reads outside the record
    // give 0; writes outside it do nothing.
    uint16_t Word(int offset) const;
    int16_t Int16(int offset) const { return int16_t(Word(offset)); }
    uint32_t Long(int offset) const;
    int32_t Int32(int offset) const { return int32_t(Long(offset)); }
    float Float(int offset) const;
    uint8_t Byte(int offset) const;
    void SetWord(int offset, uint16_t value);
    void SetInt16(int offset, int16_t value) { SetWord(offset, uint16_t(value)); }
    void SetLong(int offset, uint32_t value);
    void SetInt32(int offset, int32_t value) { SetLong(offset, uint32_t(value)); }
    void SetFloat(int offset, float value);
    void SetByte(int offset, uint8_t value);

    // Low bytes of `words` name words from offset: the characters as they go
    // on the wire (CH_NAME 10 bytes, UNIT_NAME 6 bytes), zeros included.
    QByteArray NameLowBytes(int offset, int words) const;

    // Offsets. All return -1 for a row or index without a field.
    static int CommonOffset(int row);        // common row 1..68
    static int ChannelBlock(int ch);         // start of channel ch's block, ch 1..6
    static int ChannelOffset(int ch, int row); // channel row 1..61 of channel 1..6
    static int DiOffset(int k, DiField field); // digital input k 1..6
    static int AlarmOffset(int ch, int a, AlarmField field); // alarm a 1..4 of channel 1..6
    // Offset of a parameter by key: a common key (ch ignored) or a channel
    // key of channel ch 1..6.
    static int KeyOffset(QStringView key, int ch = 0);

    // Field values by row, as the download sends them (16-bit fields as
    // their bit pattern, 32-bit and real fields as 32 bits). Rows without
    // a field read 0.
    uint16_t CommonWord(int row) const { return Word(CommonOffset(row)); }
    uint32_t CommonLong(int row) const { return Long(CommonOffset(row)); }
    uint16_t ChannelWord(int ch, int row) const { return Word(ChannelOffset(ch, row)); }
    uint32_t ChannelLong(int ch, int row) const { return Long(ChannelOffset(ch, row)); }
    float ChannelFloat(int ch, int row) const { return Float(ChannelOffset(ch, row)); }
    // Channel ch's CH_NAME (10 bytes) or UNIT_NAME (6 bytes) low bytes.
    QByteArray ChannelName(int ch) const;
    QByteArray ChannelUnitName(int ch) const;

    bool operator==(const ParamRecord& other) const { return bytes_ == other.bytes_; }

private:
    bool inside(int offset, int size) const { return offset >= 0 && size >= 0 && offset <= kSize - size; }
    std::array<uint8_t, kSize> bytes_;
};
