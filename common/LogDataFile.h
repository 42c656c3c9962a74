#pragma once
#include "common/LogRecordView.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Log data files (.ZTD from the PC logger, .DAT from the recorder and the USB
// uploader): a 512-byte LogFileHeader, then 64-byte LogRecords, nothing else.
// Multi-byte fields are big-endian, values IEEE singles, texts fixed-width
// bytes filled up with zeros (a reader stops at the first byte below 32).

constexpr int LOG_HEADER_SIZE = 512;
constexpr int LOG_CHANNEL_BLOCK_OFFSET = 32;
constexpr int LOG_CHANNEL_BLOCK_SIZE = 40;
constexpr int LOG_TITLE_SIZE = 16;
constexpr int LOG_UNIT_SIZE = 6;
constexpr int LOG_CHNAME_SIZE = 10;
inline constexpr char LOG_TITLE[] = "ZT640 LOG DATA";

// ---- PackedDateTime ---------------------------------------------------------
// 32 bits: second 0-5, minute 6-11, hour 12-16, day 17-21, month 22-25,
// year - 2000 in 26-31 (2000..2063). Older writers kept the year in bits 26-29
// only and left 30-31 zero; such stamps read exactly as before.
struct DateTimeFields {
    int Year = 2000, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const DateTimeFields&) const = default;
};

// Days of a month of the Gregorian calendar: 31 or 30 by the month;
// February, and any month outside 1-12, 28 or 29 by the leap-year rule.
int DaysInMonth(int64_t year, int64_t month);

// Each field is reduced to its bit width (year - 2000 to 6 bits).
uint32_t PackDateTime(int year, int month, int day, int hour, int minute, int second);
uint32_t PackDateTime(const DateTimeFields& f);
uint32_t PackDateTime(const QDateTime& local); // the date and time as shown (local)
DateTimeFields UnpackDateTime(uint32_t packed);  // no range test of the fields
// Invalid QDateTime when the fields are not a real date and time.
QDateTime PackedToDateTime(uint32_t packed);
// "YYYY-MM-DD HH:MM:SS"; four zero bytes give "2000-00-00 00:00:00".
QString PackedDateTimeText(uint32_t packed);

// ---- LogFileHeader ----------------------------------------------------------
struct LogChannelBlock {
    uint8_t InputType = 0;
    QString Unit;          // at most 6 bytes (Latin-1)
    float HighLimit = 0.0f;
    float LowLimit = 0.0f;
    QString ChName;        // at most 10 bytes (Latin-1)
    uint8_t DecimalPoint = 0;
    bool operator==(const LogChannelBlock&) const = default;
};

struct LogFileHeader {
    QString Title = QString::fromLatin1(LOG_TITLE);
    uint16_t Model = 0;                 // model code (input register 30001)
    std::array<uint8_t, 2> Version{};   // bytes 18 and 19
    std::array<LogChannelBlock, LOG_CHANNELS> Channel{};

    bool HasLogTitle() const { return Title.contains(QLatin1String(LOG_TITLE)); }
    QString ModelText() const;   // "ZT640-" + byte 16 + byte 17 in decimal (10 -> "ZT640-010")
    QString VersionText() const; // byte 18 and byte 19 in decimal, one after the other
    bool operator==(const LogFileHeader&) const = default;
};

// Exactly LOG_HEADER_SIZE bytes; reserved bytes zero; texts cut to their width.
QByteArray EncodeLogHeader(const LogFileHeader& header);
// Reads from offset on; bytes past the end count as 0.
LogFileHeader DecodeLogHeader(const QByteArray& bytes, qsizetype offset = 0);

// ---- LogRecord --------------------------------------------------------------
struct LogRecord {
    uint32_t TimeStamp = 0;                 // PackedDateTime; 0 = a record readers skip
    std::array<float, LOG_CHANNELS> PV{};   // PV[c - 1] = channel c
    uint8_t DiBits = 0;                     // bit k = digital input k + 1
    uint32_t BurnoutBits = 0;               // 24 bits: channel c in bits 2(c-1), 2(c-1)+1
    uint16_t RelayBits = 0;                 // bit k = relay k + 1 (k = 0..11)
    uint64_t AlarmBits = 0;                 // 48 bits: channel c in bits 4(c-1)..4(c-1)+3

    bool IsSample() const { return TimeStamp != 0; }
    bool DiOn(int input) const;                // input 1..6
    bool BurnOut(int channel) const;           // channel 1..12
    bool RelayOn(int relay) const;             // relay 1..12
    bool AlarmOn(int channel, int alarm) const; // channel 1..12, alarm 1..4
    // The recorder's three alarm status words (channels 9-12, 5-8, 1-4).
    static uint64_t AlarmBitsOf(uint16_t alarms9to12, uint16_t alarms5to8, uint16_t alarms1to4);
    // The recorder's two burn-out status words (channels 7-12, 1-6), 12 bits each.
    static uint32_t BurnoutBitsOf(uint16_t burnout7to12, uint16_t burnout1to6);
    bool operator==(const LogRecord&) const = default;
};

// Exactly LOG_RECORD_SIZE bytes in LogRecordLayout; bits beyond each field's
// width are dropped.
QByteArray EncodeLogRecord(const LogRecord& record);
// Reads from offset on; bytes past the end count as 0.
LogRecord DecodeLogRecord(const QByteArray& bytes, qsizetype offset = 0);
LogRecord DecodeLogRecord(LogRecordView view);

// ---- Reading a file block by block -------------------------------------------
// Reads a log data file of any length with a fixed amount of memory: the
// header at Open, then whole records in blocks. Only regular files are read
// (a device or a FIFO would never end or would block the caller). The number
// of records is fixed at Open, so a file that grows while it is read yields
// the records it had then; a file that shrinks ends in a read error.
class LogDataReader {
public:
    LogDataReader() = default;
    ~LogDataReader();
    LogDataReader(const LogDataReader&) = delete;
    LogDataReader& operator=(const LogDataReader&) = delete;

    // False, with a reason in *error, when the path is not a regular file,
    // cannot be opened or read, or is shorter than the header.
    bool Open(const QString& path, QString* error = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    const QString& Path() const { return path_; }
    const LogFileHeader& Header() const { return header_; }
    qint64 FileSize() const { return size_; }        // bytes at Open
    qint64 RecordCount() const { return records_; }  // whole records at Open
    qint64 TrailingBytes() const { return size_ < LOG_HEADER_SIZE ? 0 : (size_ - LOG_HEADER_SIZE) % LOG_RECORD_SIZE; }
    // The index of the next record to read: the records read so far, unless
    // SeekRecord moved it.
    qint64 RecordsRead() const { return next_; }

    // Moves the next record to read to record `index` (0 = the first). Any
    // index from 0 to RecordCount() is taken (RecordCount() is the end: the
    // next read returns 0); false, with the position unchanged and a reason
    // in *error, for any other index or when no file is open. Nothing is
    // read here: a record that cannot be read fails the read that asks for it.
    bool SeekRecord(qint64 index, QString* error = nullptr);

    // Reads up to `max` of the records not yet read (in file order) as raw
    // 64-byte images into `out` (resized to the bytes read). Returns the number
    // of records read, 0 at the end, -1 on a read error (reason in *error).
    qint64 ReadRaw(QByteArray& out, qint64 max, QString* error = nullptr);
    // The same into memory of the caller's, with room for `max` records.
    qint64 ReadRaw(char* into, qint64 max, QString* error = nullptr);
    // The same, decoded.
    qint64 ReadRecords(std::vector<LogRecord>& out, qint64 max, QString* error = nullptr);

    static constexpr qint64 kBlockRecords = 4096; // 256 KiB per block

private:
    int fd_ = -1;
    QString path_;
    LogFileHeader header_;
    qint64 size_ = 0;
    qint64 records_ = 0;
    qint64 next_ = 0;
    QByteArray block_;
};

// ---- Reading a whole file ---------------------------------------------------
struct LogDataContent {
    LogFileHeader Header;
    std::vector<LogRecord> Records; // every whole record in file order, time stamp 0 included
    qsizetype TrailingBytes = 0;    // bytes after the last whole record (a cut-off record), ignored
    qsizetype SampleCount() const;  // records with a non-zero time stamp
};

// Parses file bytes. False (and a reason in *error) when the bytes are too
// short to be a log data file. The title is not required: callers that want
// it test Header.HasLogTitle().
bool ParseLogData(const QByteArray& bytes, LogDataContent& content, QString* error = nullptr);
// Reads and parses a file (through LogDataReader). False with a reason when it
// cannot be opened or read or is not a log data file.
bool ReadLogDataFile(const QString& path, LogDataContent& content, QString* error = nullptr);
