#include "common/LogDataFile.h"

#include "common/ModbusRtu.h"
#include "platform/NumberText.h"

#include <QFile>

// ---- PackedDateTime ---------------------------------------------------------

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
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString PackedDateTimeText(uint32_t packed)
{
    const DateTimeFields f = UnpackDateTime(packed);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

// ---- Field helpers ----------------------------------------------------------

static uint8_t ByteAt(const QByteArray& bytes, qsizetype i)
{
    return (i >= 0 && i < bytes.size()) ? uint8_t(bytes[i]) : 0;
}

// A fixed-width text field: the characters before the first byte below 32.
static QString TextField(const QByteArray& bytes, qsizetype offset, int width)
{
    QByteArray text;
    for (int i = 0; i < width; ++i) {
        const uint8_t b = ByteAt(bytes, offset + i);
        if (b < 32)
            break;
        text.append(char(b));
    }
    return BytesToText(text);
}

static void PutTextField(QByteArray& bytes, qsizetype offset, int width, const QString& text)
{
    const QByteArray raw = TextToBytes(text).left(width);
    for (qsizetype i = 0; i < raw.size(); ++i)
        bytes[offset + i] = raw[i];
}

// ---- LogFileHeader ----------------------------------------------------------

QString LogFileHeader::ModelText() const
{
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
    return input >= 1 && input <= 6 && ((DiBits >> (input - 1)) & 1u);
}

bool LogRecord::BurnOut(int channel) const
{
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
    return (AlarmBits >> (4 * (channel - 1) + (alarm - 1))) & 1u;
}

uint64_t LogRecord::AlarmBitsOf(uint16_t alarms9to12, uint16_t alarms5to8, uint16_t alarms1to4)
{
    return uint64_t(alarms9to12) << 32 | uint64_t(alarms5to8) << 16 | alarms1to4;
}

uint32_t LogRecord::BurnoutBitsOf(uint16_t burnout7to12, uint16_t burnout1to6)
{
    return uint32_t(burnout7to12 & 0xFFFu) << 12 | (burnout1to6 & 0xFFFu);
}

QByteArray EncodeLogRecord(const LogRecord& record)
{
    QByteArray bytes(LOG_RECORD_SIZE, '\0');
    PutLong(bytes, 0, record.TimeStamp);
    for (int c = 0; c < LOG_CHANNELS; ++c)
        PutFloat(bytes, 4 + 4 * c, record.PV[size_t(c)]);
    bytes[52] = char(record.DiBits);
    bytes[53] = char((record.BurnoutBits >> 16) & 0xFF);
    bytes[54] = char((record.BurnoutBits >> 8) & 0xFF);
    bytes[55] = char(record.BurnoutBits & 0xFF);
    PutWord(bytes, 56, record.RelayBits);
    for (int i = 0; i < 6; ++i)
        bytes[58 + i] = char((record.AlarmBits >> (8 * (5 - i))) & 0xFF);
    return bytes;
}

LogRecord DecodeLogRecord(const QByteArray& bytes, qsizetype offset)
{
    const QByteArray r = offset >= 0 && offset < bytes.size() ? bytes.mid(offset, LOG_RECORD_SIZE) : QByteArray();
    LogRecord record;
    record.TimeStamp = LongAt(r, 0);
    for (int c = 0; c < LOG_CHANNELS; ++c)
        record.PV[size_t(c)] = FloatAt(r, 4 + 4 * c);
    record.DiBits = ByteAt(r, 52);
    record.BurnoutBits = uint32_t(ByteAt(r, 53)) << 16 | uint32_t(ByteAt(r, 54)) << 8 | ByteAt(r, 55);
    record.RelayBits = WordAt(r, 56);
    record.AlarmBits = 0;
    for (int i = 0; i < 6; ++i)
        record.AlarmBits = record.AlarmBits << 8 | ByteAt(r, 58 + i);
    return record;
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
    content = LogDataContent();
    if (bytes.size() < LOG_HEADER_SIZE) {
        if (error)
            *error = QStringLiteral("Not a log data file: %1 bytes, the header alone is %2 bytes.")
                         .arg(bytes.size()).arg(LOG_HEADER_SIZE);
        return false;
    }
    content.Header = DecodeLogHeader(bytes, 0);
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

bool ReadLogDataFile(const QString& path, LogDataContent& content, QString* error)
{
    content = LogDataContent();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    if (!ParseLogData(bytes, content, error)) {
        if (error)
            *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}
