/*
 * Converts log data files between bytes and structs, and reads them from disk in blocks. The
 * encoders fill a zeroed array of fixed size at the layout's offsets, and the decoders read the
 * same offsets back. LogDataReader keeps the descriptor, the record count taken by Open and the
 * position next_, which ReadRaw advances and SeekRecord moves, so Open must succeed before any
 * read. ReadLogDataFile runs Open and then ReadRecords until it returns 0; ParseLogData fills the
 * same LogDataContent from bytes already in memory.
 */
#include "common/LogDataFile.h"

#include "common/ByteConv.h"
#include "common/ModbusRtu.h"
#include "common/RegularFile.h"
#include "platform/NumberText.h"
#include "platform/SystemReason.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- PackedDateTime ---------------------------------------------------------

int DaysInMonth(int64_t year, int64_t month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        if (year % 4 != 0)
            return 28;
        // Century years are leap years only when 400 divides them: 1900 returns 28 here, 2000 goes
        // on to 29.
        if (year % 100 == 0 && year % 400 != 0)
            return 28;
        return 29;
    }
}

// Fields run from seconds in the lowest bits to the year in the highest, so stamps with fields in
// range compare as numbers in time order. 2024-03-05 06:07:08 gives 24<<26 | 3<<22 | 5<<17 | 6<<12
// | 7<<6 | 8 = 1623876040. The masks keep an oversized value out of its neighbour's bits; the year
// 2064 therefore wraps to 2000.
uint32_t PackDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Six bits of year: the recorder's old four-bit field ran out after 2015.
    return (uint32_t(second) & 63u)
         | (uint32_t(minute) & 63u) << 6
         | (uint32_t(hour) & 31u) << 12
         | (uint32_t(day) & 31u) << 17
         | (uint32_t(month) & 15u) << 22
         | (uint32_t(year - 2000) & 63u) << 26;
}

uint32_t PackDateTime(const DateTimeFields& f)
{
    return PackDateTime(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

uint32_t PackDateTime(const QDateTime& local)
{
    // 0 cannot be mistaken for a real time: a valid date has a month of at least 1, so bits 22-25
    // are not all zero.
    if (!local.isValid())
        return 0;
    const QDate d = local.date();
    const QTime t = local.time();
    return PackDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

DateTimeFields UnpackDateTime(uint32_t packed)
{
    DateTimeFields f;
    f.Second = int(packed & 63u);
    f.Minute = int((packed >> 6) & 63u);
    f.Hour = int((packed >> 12) & 31u);
    f.Day = int((packed >> 17) & 31u);
    f.Month = int((packed >> 22) & 15u);
    f.Year = 2000 + int((packed >> 26) & 63u);
    return f;
}

QDateTime PackedToDateTime(uint32_t packed)
{
    const DateTimeFields f = UnpackDateTime(packed);
    const QDate date(f.Year, f.Month, f.Day);
    const QTime time(f.Hour, f.Minute, f.Second);
    // The bit widths allow more than a calendar does, such as second 63, month 15 or day 0, so
    // unpacked fields need this test. A stamp of 0 fails it by its month and day.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString PackedDateTimeText(uint32_t packed)
{
    // No validity test here: a damaged stamp still shows its digits, where PackedToDateTime gives
    // only an invalid value.
    const DateTimeFields f = UnpackDateTime(packed);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

// ---- Field helpers ----------------------------------------------------------

static uint8_t ByteAt(const QByteArray& bytes, qsizetype i)
{
    return ByteAtOffset(bytes, i);
}

// A fixed-width text field: the characters before the first byte below 32.
static QString TextField(const QByteArray& bytes, qsizetype offset, int width)
{
    QByteArray text;
    for (int i = 0; i < width; ++i) {
        // Unsigned on purpose: a Latin-1 character such as 0xB0 compares as 176 and is kept, while
        // as a signed char it would be negative and end the text.
        const uint8_t b = ByteAtOffset(bytes, offset, i);
        if (b < 32)
            break;
        text.append(char(b));
    }
    return BytesToText(text);
}

static void PutTextField(QByteArray& bytes, qsizetype offset, int width, const QString& text)
{
    // The cut is made after conversion, so the width counts bytes. A shorter text leaves the
    // encoder's zeros behind it, which end it for TextField; a text that fills the field has no
    // end mark, and TextField stops at the width.
    const QByteArray raw = TextToBytes(text).left(width);
    // Only inside the array: the callers' fields always are.
    for (qsizetype i = 0; i < raw.size() && offset >= 0 && offset < bytes.size() - i; ++i)
        bytes[offset + i] = raw[i];
}

// ---- LogFileHeader ----------------------------------------------------------

QString LogFileHeader::ModelText() const
{
    // The two numbers are not padded, so different codes can give one text: 0x010A and 0x0B00 both
    // end in 110. Compare Model, not this text.
    return QStringLiteral("ZT640-") + QString::number(Model >> 8) + QString::number(Model & 0xFF);
}

QString LogFileHeader::VersionText() const
{
    return QString::number(Version[0]) + QString::number(Version[1]);
}

QByteArray EncodeLogHeader(const LogFileHeader& header)
{
    QByteArray bytes(LOG_HEADER_SIZE, '\0');
    PutTextField(bytes, 0, LOG_TITLE_SIZE, header.Title);
    PutWord(bytes, 16, header.Model);
    bytes[18] = char(header.Version[0]);
    bytes[19] = char(header.Version[1]);
    for (int i = 0; i < LOG_CHANNELS; ++i) {
        const LogChannelBlock& ch = header.Channel[size_t(i)];
        // Blocks start at 32 + 40 * i, so the twelfth starts at 472 and ends at 512, exactly the
        // header size. Bytes 0 and 27-39 of a block are not written and stay zero.
        const int at = LOG_CHANNEL_BLOCK_OFFSET + LOG_CHANNEL_BLOCK_SIZE * i;
        bytes[at + 1] = char(ch.InputType);
        PutTextField(bytes, at + 2, LOG_UNIT_SIZE, ch.Unit);
        PutFloat(bytes, at + 8, ch.HighLimit);
        PutFloat(bytes, at + 12, ch.LowLimit);
        PutTextField(bytes, at + 16, LOG_CHNAME_SIZE, ch.ChName);
        bytes[at + 26] = char(ch.DecimalPoint);
    }
    return bytes;
}

LogFileHeader DecodeLogHeader(const QByteArray& bytes, qsizetype offset)
{
    // Read from a private copy of the header's bytes so that every field
    // reader works from offset 0 and past-the-end bytes read as 0.
    const QByteArray h = offset >= 0 && offset < bytes.size() ? bytes.mid(offset, LOG_HEADER_SIZE) : QByteArray();
    LogFileHeader header;
    // Replaces the default title of LogFileHeader, so HasLogTitle() tests what the file holds.
    header.Title = TextField(h, 0, LOG_TITLE_SIZE);
    header.Model = WordAt(h, 16);
    header.Version = {ByteAt(h, 18), ByteAt(h, 19)};
    for (int i = 0; i < LOG_CHANNELS; ++i) {
        LogChannelBlock& ch = header.Channel[size_t(i)];
        const int at = LOG_CHANNEL_BLOCK_OFFSET + LOG_CHANNEL_BLOCK_SIZE * i;
        ch.InputType = ByteAt(h, at + 1);
        ch.Unit = TextField(h, at + 2, LOG_UNIT_SIZE);
        ch.HighLimit = FloatAt(h, at + 8);
        ch.LowLimit = FloatAt(h, at + 12);
        ch.ChName = TextField(h, at + 16, LOG_CHNAME_SIZE);
        ch.DecimalPoint = ByteAt(h, at + 26);
    }
    return header;
}

// ---- LogRecord --------------------------------------------------------------

bool LogRecord::DiOn(int input) const
{
    // The range test comes first because shifting by a negative count is undefined. Input 3 tests
    // bit 2.
    return input >= 1 && input <= 6 && ((DiBits >> (input - 1)) & 1u);
}

bool LogRecord::BurnOut(int channel) const
{
    // Either of the channel's two bits is enough: channel 3 tests bits 4 and 5.
    return channel >= 1 && channel <= LOG_CHANNELS && ((BurnoutBits >> (2 * (channel - 1))) & 3u) != 0;
}

bool LogRecord::RelayOn(int relay) const
{
    return relay >= 1 && relay <= 12 && ((RelayBits >> (relay - 1)) & 1u);
}

bool LogRecord::AlarmOn(int channel, int alarm) const
{
    if (channel < 1 || channel > LOG_CHANNELS || alarm < 1 || alarm > 4)
        return false;
    // Four bits per channel: channel 5, alarm 2 is bit 4 * 4 + 1 = 17.
    return (AlarmBits >> (4 * (channel - 1) + (alarm - 1))) & 1u;
}

uint64_t LogRecord::AlarmBitsOf(uint16_t alarms9to12, uint16_t alarms5to8, uint16_t alarms1to4)
{
    // Widened before the shift, since a 32-bit value cannot be shifted by 32. The lowest bit of
    // the first word lands on bit 32, which is channel 9, alarm 1.
    return uint64_t(alarms9to12) << 32 | uint64_t(alarms5to8) << 16 | alarms1to4;
}

uint32_t LogRecord::BurnoutBitsOf(uint16_t burnout7to12, uint16_t burnout1to6)
{
    // Six channels of two bits fill 12 bits. Without the mask, bits 12-15 of the low word would
    // show up as channels 7 and 8.
    return uint32_t(burnout7to12 & 0xFFFu) << 12 | (burnout1to6 & 0xFFFu);
}

QByteArray EncodeLogRecord(const LogRecord& record)
{
    namespace L = LogRecordLayout;
    QByteArray bytes(LOG_RECORD_SIZE, '\0');
    PutLong(bytes, L::kTimeStamp, record.TimeStamp);
    for (int c = 1; c <= LOG_CHANNELS; ++c)
        PutFloat(bytes, L::ValueOffset(c), record.PV[size_t(c - 1)]);
    bytes[L::kDiBits] = char(record.DiBits);
    // Highest byte first: i = 0 stores bits 16-23 and i = 2 stores bits 0-7, the order
    // LogRecordView::BurnoutBits puts together again. The alarm loop below does the same from bits
    // 40-47 down.
    for (int i = 0; i < L::kBurnoutBytes; ++i)
        bytes[L::kBurnoutBits + i] = char((record.BurnoutBits >> (8 * (L::kBurnoutBytes - 1 - i))) & 0xFF);
    PutWord(bytes, L::kRelayBits, record.RelayBits);
    for (int i = 0; i < L::kAlarmBytes; ++i)
        bytes[L::kAlarmBits + i] = char((record.AlarmBits >> (8 * (L::kAlarmBytes - 1 - i))) & 0xFF);
    return bytes;
}

// The record holds its own values, so the viewed bytes need not outlive this call.
LogRecord DecodeLogRecord(LogRecordView view)
{
    LogRecord record;
    record.TimeStamp = view.TimeStamp();
    for (int c = 1; c <= LOG_CHANNELS; ++c)
        record.PV[size_t(c - 1)] = view.Value(c);
    record.DiBits = view.DiBits();
    record.BurnoutBits = view.BurnoutBits();
    record.RelayBits = view.RelayBits();
    record.AlarmBits = view.AlarmBits();
    return record;
}

LogRecord DecodeLogRecord(const QByteArray& bytes, qsizetype offset)
{
    // A whole record in place is read where it lies; a cut-off one from a
    // copy filled up with zeros.
    if (offset >= 0 && offset <= bytes.size() - LOG_RECORD_SIZE)
        return DecodeLogRecord(LogRecordView(bytes.constData() + offset));
    // A negative offset comes here too and copies nothing, so the result is an all-zero record,
    // for which IsSample() is false.
    char whole[LOG_RECORD_SIZE] = {};
    if (offset >= 0)
        for (int i = 0; i < LOG_RECORD_SIZE; ++i)
            whole[i] = char(ByteAtOffset(bytes, offset, i));
    return DecodeLogRecord(LogRecordView(whole));
}

// ---- Reading a whole file ---------------------------------------------------

qsizetype LogDataContent::SampleCount() const
{
    qsizetype n = 0;
    for (const LogRecord& r : Records)
        n += r.IsSample() ? 1 : 0;
    return n;
}

bool ParseLogData(const QByteArray& bytes, LogDataContent& content, QString* error)
{
    // Cleared before the size test, so a failure leaves nothing of an earlier file in content.
    content = LogDataContent();
    if (bytes.size() < LOG_HEADER_SIZE) {
        if (error)
            *error = QStringLiteral("Not a log data file: %1 bytes, the header alone is %2 bytes.")
                         .arg(bytes.size()).arg(LOG_HEADER_SIZE);
        return false;
    }
    content.Header = DecodeLogHeader(bytes, 0);
    // A file of 1000 bytes has a body of 488: 7 records (448 bytes) and 40 trailing bytes.
    const qsizetype body = bytes.size() - LOG_HEADER_SIZE;
    const qsizetype count = body / LOG_RECORD_SIZE;
    content.TrailingBytes = body % LOG_RECORD_SIZE;
    content.Records.reserve(size_t(count));
    for (qsizetype j = 0; j < count; ++j)
        content.Records.push_back(DecodeLogRecord(bytes, LOG_HEADER_SIZE + LOG_RECORD_SIZE * j));
    if (error)
        error->clear();
    return true;
}

// ---- LogDataReader -------------------------------------------------------------

LogDataReader::~LogDataReader() { Close(); }

void LogDataReader::Close()
{
    // The test lets Close run more than once, as it does when the destructor follows an explicit
    // call. path_ and block_ keep their contents.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    header_ = LogFileHeader();
    size_ = records_ = next_ = 0;
}

namespace {

// Reads exactly n bytes at offset; a short read (the file shrank) is an error.
bool ReadExactly(int fd, char* into, qint64 n, qint64 offset, QString& reason)
{
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped. The
    // offset is passed explicitly, so the descriptor's own file position is neither used nor
    // moved.
    while (n > 0) {
        const ssize_t got = ::pread(fd, into, size_t(n), off_t(offset));
        if (got < 0) {
            // A signal came before any data was read; the same request is repeated.
            if (errno == EINTR)
                continue;
            reason = SystemReason(errno);
            return false;
        }
        // End of file. Without this exit n would stay the same and the loop would not end.
        if (got == 0) {
            reason = QStringLiteral("the file ended early (it was shortened while being read)");
            return false;
        }
        into += got;
        n -= got;
        offset += got;
    }
    return true;
}
} // namespace

bool LogDataReader::Open(const QString& path, QString* error)
{
    // The previous file is given up first, so a failed Open leaves the reader closed rather than
    // still on the old file.
    Close();
    path_ = path;
    // Common exit for failures. The caller builds the message before the call, so its errno is
    // read before close can change it.
    auto fail = [&](const QString& why) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        size_ = records_ = 0;
        if (error)
            *error = why;
        return false;
    };
    QString reason;
    fd_ = OpenRegularFile(path, RegularFileMode::ReadOnly, &reason);
    if (fd_ < 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, reason));
    // Asked of the descriptor, not the path, so the size belongs to the file that was opened even
    // if the path now names another.
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, SystemReason(errno)));
    size_ = qint64(st.st_size);
    if (size_ < LOG_HEADER_SIZE)
        return fail(QStringLiteral("%1: Not a log data file: %2 bytes, the header alone is %3 bytes.")
                        .arg(path).arg(size_).arg(LOG_HEADER_SIZE));
    QByteArray head(LOG_HEADER_SIZE, '\0');
    if (!ReadExactly(fd_, head.data(), LOG_HEADER_SIZE, 0, reason))
        return fail(QStringLiteral("Cannot read %1: %2").arg(path, reason));
    header_ = DecodeLogHeader(head, 0);
    records_ = (size_ - LOG_HEADER_SIZE) / LOG_RECORD_SIZE;
    next_ = 0;
    if (error)
        error->clear();
    return true;
}

qint64 LogDataReader::ReadRaw(QByteArray& out, qint64 max, QString* error)
{
    out.clear();
    // The same count the other ReadRaw works out, so the buffer fits what it will write. With no
    // open file n is 0, and that call reports the error.
    const qint64 n = fd_ < 0 ? 0 : std::min(std::max<qint64>(max, 0), records_ - next_);
    if (n > 0)
        out.resize(qsizetype(n * LOG_RECORD_SIZE));
    const qint64 got = ReadRaw(out.data(), n, error);
    // After an error the buffer may be partly filled; it is emptied so that no such bytes reach
    // the caller.
    if (got <= 0)
        out.clear();
    return got;
}

qint64 LogDataReader::ReadRaw(char* into, qint64 max, QString* error)
{
    if (fd_ < 0) {
        if (error)
            *error = QStringLiteral("No log data file is open.");
        return -1;
    }
    // Not negative, because next_ stays within 0 to records_. A negative max counts as 0.
    const qint64 n = std::min(std::max<qint64>(max, 0), records_ - next_);
    if (n == 0)
        return 0;
    QString reason;
    // Record 10 starts at 512 + 10 * 64 = 1152. The products are 64-bit, so large files do not
    // overflow them.
    if (!ReadExactly(fd_, into, n * LOG_RECORD_SIZE, LOG_HEADER_SIZE + next_ * LOG_RECORD_SIZE, reason)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path_, reason);
        return -1;
    }
    // Moved only after the whole block has arrived, so a failed read can be repeated from the same
    // record.
    next_ += n;
    return n;
}

bool LogDataReader::SeekRecord(qint64 index, QString* error)
{
    if (fd_ < 0) {
        if (error)
            *error = QStringLiteral("No log data file is open.");
        return false;
    }
    if (index < 0 || index > records_) {
        if (error)
            *error = QStringLiteral("%1: no record %2, the file has %3 records.").arg(path_).arg(index).arg(records_);
        return false;
    }
    // No lseek is needed, since each read works out its file offset from next_.
    next_ = index;
    return true;
}

qint64 LogDataReader::ReadRecords(std::vector<LogRecord>& out, qint64 max, QString* error)
{
    out.clear();
    const qint64 n = ReadRaw(block_, max, error);
    // Both the end (0) and an error (-1) are passed on, with out already empty.
    if (n <= 0)
        return n;
    out.reserve(size_t(n));
    for (qint64 j = 0; j < n; ++j)
        out.push_back(DecodeLogRecord(block_, qsizetype(j * LOG_RECORD_SIZE)));
    return n;
}

bool ReadLogDataFile(const QString& path, LogDataContent& content, QString* error)
{
    content = LogDataContent();
    LogDataReader reader;
    if (!reader.Open(path, error))
        return false;
    content.Header = reader.Header();
    content.TrailingBytes = qsizetype(reader.TrailingBytes());
    content.Records.reserve(size_t(reader.RecordCount()));
    std::vector<LogRecord> block;
    for (;;) {
        const qint64 n = reader.ReadRecords(block, LogDataReader::kBlockRecords, error);
        if (n < 0) {
            // Records read before the error are dropped too: the caller gets the whole file or
            // nothing.
            content = LogDataContent();
            return false;
        }
        // 10000 records arrive as 4096, 4096 and 1808, and the fourth call returns 0.
        if (n == 0)
            break;
        content.Records.insert(content.Records.end(), block.begin(), block.end());
    }
    return true;
}
