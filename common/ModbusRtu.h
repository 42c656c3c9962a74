#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// Modbus RTU as the recorders speak it (module mdlModbusRTU): function 3 for
// every read, function 16 for every write, CRC-16/MODBUS low byte first.
// Register numbers go on the wire exactly as numbered (30001 is 0x75 0x31);
// values are big-endian words, the first register of a pair is the high word.

// Function codes.
constexpr int FC_READ = 3;
constexpr int FC_WRITE = 16;

// Register map of a recorder.
constexpr int INPUT_BLOCK_FIRST = 30001;  // polled values and status
constexpr int INPUT_BLOCK_COUNT = 47;
constexpr int PROBE_COUNT = 2;            // presence scan: 30001-30002
constexpr int COMMON_BLOCK_FIRST = 40001; // common parameters
constexpr int COMMON_BLOCK_COUNT = 74;
constexpr int CHANNEL_BLOCK_COUNT = 93;
constexpr int MAX_CHANNELS = 12;
// Channel block n (1..12) spans ChannelBlockBase(n) + 1 .. + 93.
constexpr int ChannelBlockBase(int n) { return 40000 + 100 * n; }
constexpr int ChannelBlockFirst(int n) { return ChannelBlockBase(n) + 1; }

// Download blocks (each an FC16 write).
constexpr int COMMON1_WRITE_FIRST = 40001; // 16 registers
constexpr int COMMON1_WRITE_COUNT = 16;
constexpr int COMMON2_WRITE_FIRST = 40031; // 44 registers
constexpr int COMMON2_WRITE_COUNT = 44;
constexpr int RANGE_WRITE_OFFSET = 10;     // B+10 x 1 (RANGE_CODE)
constexpr int RANGE_WRITE_COUNT = 1;
constexpr int NAME_WRITE_OFFSET = 1;       // B+1 x 9 (name, unit, display on/off)
constexpr int NAME_WRITE_COUNT = 9;
constexpr int CHANNEL_WRITE_OFFSET = 11;   // B+11 x 83
constexpr int CHANNEL_WRITE_COUNT = 83;

// Reply lengths, CRC included.
constexpr int ReadReplyBytes(int count) { return 5 + 2 * count; }
constexpr int WriteFrameBytes(int count) { return 9 + 2 * count; }
constexpr int POLL_REPLY_BYTES = ReadReplyBytes(INPUT_BLOCK_COUNT);      // 99
constexpr int SCAN_REPLY_BYTES = ReadReplyBytes(PROBE_COUNT);            // 9
constexpr int COMMON_REPLY_BYTES = ReadReplyBytes(COMMON_BLOCK_COUNT);   // 153
constexpr int CHANNEL_REPLY_BYTES = ReadReplyBytes(CHANNEL_BLOCK_COUNT); // 191
constexpr int WRITE_REPLY_BYTES = 8;                                     // FC16 echo
constexpr int READ_FRAME_BYTES = 8;

// Byte offset in an FC3 reply of the high byte of register i (1-based).
constexpr int ReplyRegisterOffset(int i) { return 2 * i + 1; }

// CRC-16/MODBUS over n bytes: initial 0xFFFF, reflected polynomial 0xA001,
// no final XOR.
uint16_t Crc16(const char* data, qsizetype n);

// Fills the last two bytes of frame with the CRC of the bytes before them
// (low byte first) and returns frame. A frame of fewer than two bytes is
// returned unchanged.
QByteArray& AppendCrc16(QByteArray& frame);

// True when the last two bytes of the whole buffer are the CRC of the bytes
// before them. Fewer than 3 bytes never check.
bool CheckCrc16(const QByteArray& frame);

// Type word of an input register: "U16", "U32", "FLOAT", or empty for the
// second half of a two-register value and for any address outside 30001-30047.
QString RegisterType(int address);

// FC3 read request, 8 bytes with CRC: addr, 3, first register, count.
QByteArray BuildReadFrame(int addr, int firstRegister, int count);

// FC16 write request, 9 + 2q bytes with CRC, q = data.size() / 2 (an odd
// trailing byte is not sent). data holds the register values as they go on the
// wire (each word high byte first). The byte-count field holds q, the register
// count, as every writer of this system fills it and the recorders expect.
QByteArray BuildWriteFrame(int addr, int firstRegister, const QByteArray& data);

// True when `reply` answers `request`: the same slave address and function;
// for a read (function 3) the byte count 2q of the q registers asked for and
// exactly 5 + 2q bytes; for a write (function 16) the echo of the request's
// first register and register count in exactly 8 bytes. An exception reply
// (function | 0x80) answers nothing. The CRC is not looked at here. On a
// shared line this keeps a late reply of another recorder, or a reply to
// another request, from being taken for this one.
bool ReplyAnswersRequest(const QByteArray& request, const QByteArray& reply);

// Big-endian readers at a byte offset; bytes outside the array count as 0,
// for any offset (no position arithmetic can overflow).
uint16_t WordAt(const QByteArray& bytes, qsizetype offset);
uint32_t LongAt(const QByteArray& bytes, qsizetype offset);   // first word high
float FloatAt(const QByteArray& bytes, qsizetype offset);     // IEEE single, sign byte first

// Big-endian writers at a byte offset; the array grows (zero-filled) when needed.
void PutWord(QByteArray& bytes, int offset, uint16_t value);
void PutLong(QByteArray& bytes, int offset, uint32_t value);
void PutFloat(QByteArray& bytes, int offset, float value);
