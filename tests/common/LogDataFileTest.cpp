#include "common/LogDataFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <sys/stat.h>

static QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

static QByteArray BigEndian32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}

// ---- PackedDateTime ---------------------------------------------------------

TEST(PackedDateTime, WorkedStamps)
{
    const uint32_t stamp = PackDateTime(2007, 12, 18, 10, 45, 25);
    EXPECT_EQ(stamp, 0x1F24AB59u);
    EXPECT_EQ(stamp, 7u * 67108864 + 12u * 4194304 + 18u * 131072 + 10u * 4096 + 45u * 64 + 25u);
    LogRecord r;
    r.TimeStamp = stamp;
    EXPECT_EQ(EncodeLogRecord(r).left(4), Hex("1F24AB59"));
    EXPECT_EQ(PackedDateTimeText(stamp), "2007-12-18 10:45:25");

    // The first moment of 2000 is never 0, the mark of a record to skip.
    EXPECT_EQ(PackDateTime(2000, 1, 1, 0, 0, 0), 0x00420000u);
    EXPECT_EQ(PackedDateTimeText(0), "2000-00-00 00:00:00");
    EXPECT_FALSE(PackedToDateTime(0).isValid());
}

TEST(PackedDateTime, YearsUpTo2063KeepTheirYear)
{
    const struct { int year; uint32_t field; } cases[] = {
        {2000, 0}, {2007, 7}, {2015, 15}, {2016, 16}, {2026, 26}, {2031, 31}, {2032, 32}, {2063, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const uint32_t stamp = PackDateTime(c.year, 6, 30, 23, 59, 58);
        EXPECT_EQ(stamp >> 26, c.field);
        const DateTimeFields f = UnpackDateTime(stamp);
        EXPECT_EQ(f, (DateTimeFields{c.year, 6, 30, 23, 59, 58}));
        EXPECT_EQ(PackedToDateTime(stamp), QDateTime(QDate(c.year, 6, 30), QTime(23, 59, 58)));
        EXPECT_EQ(EncodeLogRecord(LogRecord{stamp}).left(4), BigEndian32(stamp));
    }
    // Beyond the six-bit field the year wraps like every other field.
    EXPECT_EQ(UnpackDateTime(PackDateTime(2064, 1, 1, 0, 0, 0)).Year, 2000);
}

TEST(PackedDateTime, StampsOfOlderWritersReadAsBefore)
{
    // Bits 30-31 zero: the year is the four-bit field as it always was.
    for (uint32_t field = 0; field < 16; ++field) {
        const uint32_t stamp = field << 26 | 12u << 22 | 18u << 17;
        EXPECT_EQ(UnpackDateTime(stamp).Year, 2000 + int(field));
    }
}

TEST(PackedDateTime, TodayIsStoredWithTodaysYear)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime stored = PackedToDateTime(PackDateTime(now));
    EXPECT_EQ(stored.date(), now.date());
    EXPECT_EQ(stored.time().toString("HH:mm:ss"), now.time().toString("HH:mm:ss"));
    EXPECT_EQ(PackDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))) >> 26, 26u);
    EXPECT_EQ(PackDateTime(QDateTime()), 0u);
}

TEST(PackedDateTime, FieldsAreReducedToTheirWidth)
{
    const DateTimeFields f = UnpackDateTime(PackDateTime(2010, 13 + 16, 32 + 3, 24 + 32, 60 + 64, 61 + 64));
    EXPECT_EQ(f, (DateTimeFields{2010, 13, 3, 24, 60, 61}));
    EXPECT_FALSE(PackedToDateTime(PackDateTime(f)).isValid()); // no such date: no QDateTime
    EXPECT_EQ(PackedDateTimeText(PackDateTime(f)), "2010-13-03 24:60:61");
}

TEST(DaysInMonth, EveryMonthOfTheCalendar)
{
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(DaysInMonth(year, month), QDate(year, month, 1).daysInMonth()) << year << "-" << month;
    const struct {
        int64_t year, month;
        int days;
    } cases[] = {
        {2023, 2, 28}, {2024, 2, 29}, {2000, 2, 29}, {2100, 2, 28}, {1900, 2, 28}, {65535, 2, 28},
        {0, 2, 29},    {-4, 2, 29},   {-100, 2, 28}, {-400, 2, 29}, {-1, 2, 28},
        // A month outside 1-12 counts as February of its year.
        {2024, 0, 29}, {2023, 13, 28}, {2024, -1, 29}, {2000, 100, 29}, {1900, 14, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// ---- Header -----------------------------------------------------------------

TEST(LogFileHeader, BytesOfALoggerHeader)
{
    LogFileHeader h;
    h.Model = 10;
    for (LogChannelBlock& ch : h.Channel)
        ch.DecimalPoint = 2;
    const QByteArray b = EncodeLogHeader(h);
    ASSERT_EQ(b.size(), LOG_HEADER_SIZE);
    EXPECT_EQ(b.left(16), QByteArray("ZT640 LOG DATA") + QByteArray(2, '\0'));
    EXPECT_EQ(b.mid(16, 4), Hex("000A0000"));
    EXPECT_EQ(b.mid(20, 12), QByteArray(12, '\0'));
    for (int i = 0; i < LOG_CHANNELS; ++i) {
        const QByteArray block = b.mid(32 + 40 * i, 40);
        QByteArray expected(40, '\0');
        expected[26] = 2;
        EXPECT_EQ(block, expected) << i;
    }
    const LogFileHeader back = DecodeLogHeader(b);
    EXPECT_EQ(back, h);
    EXPECT_TRUE(back.HasLogTitle());
    EXPECT_EQ(back.ModelText(), "ZT640-010");
    EXPECT_EQ(back.VersionText(), "00");
}

TEST(LogFileHeader, ChannelBlockFields)
{
    LogFileHeader h;
    h.Model = 0x0114;
    h.Version = {1, 23};
    LogChannelBlock& ch3 = h.Channel[2];
    ch3.InputType = 7;
    ch3.Unit = QString::fromLatin1("\xB0" "C");       // a Latin-1 byte survives
    ch3.HighLimit = 100.0f;
    ch3.LowLimit = -2.5f;
    ch3.ChName = "TEMPERATUR";                          // all 10 bytes, no terminator
    ch3.DecimalPoint = 1;
    h.Channel[11].ChName = "LONGER THAN TEN";           // cut to its field
    h.Channel[11].Unit = "kg/cm2";

    const QByteArray b = EncodeLogHeader(h);
    ASSERT_EQ(b.size(), LOG_HEADER_SIZE);
    const QByteArray block = b.mid(32 + 80, 40);
    EXPECT_EQ(block.mid(0, 2), Hex("0007"));
    EXPECT_EQ(block.mid(2, 6), Hex("B04300000000"));
    EXPECT_EQ(block.mid(8, 8), Hex("42C80000C0200000"));
    EXPECT_EQ(block.mid(16, 10), QByteArray("TEMPERATUR"));
    EXPECT_EQ(uint8_t(block[26]), 1);
    EXPECT_EQ(block.mid(27), QByteArray(13, '\0'));
    EXPECT_EQ(b.mid(32 + 440 + 16, 10), QByteArray("LONGER THA"));

    const LogFileHeader back = DecodeLogHeader(b);
    EXPECT_EQ(back.Channel[2], ch3);
    EXPECT_EQ(back.Channel[11].ChName, "LONGER THA");
    EXPECT_EQ(back.Channel[11].Unit, "kg/cm2");
    EXPECT_EQ(back.ModelText(), "ZT640-120");
    EXPECT_EQ(back.VersionText(), "123");
}

TEST(LogFileHeader, TextsStopAtTheFirstControlByte)
{
    QByteArray b(LOG_HEADER_SIZE, '\0');
    b.replace(0, 16, QByteArray("ZT640 LOG DATA\x01Z", 16));
    b.replace(32 + 16, 10, QByteArray("AB\x1F" "CDEFGHI", 10));
    const LogFileHeader h = DecodeLogHeader(b);
    EXPECT_EQ(h.Title, "ZT640 LOG DATA");
    EXPECT_EQ(h.Channel[0].ChName, "AB");

    b.replace(0, 16, QByteArray("OTHER DATA\0\0\0\0\0\0", 16));
    EXPECT_FALSE(DecodeLogHeader(b).HasLogTitle());
    // Short input decodes as zeros, without reading past the array.
    EXPECT_EQ(DecodeLogHeader(QByteArray("ZT6")).Title, "ZT6");
    EXPECT_EQ(DecodeLogHeader(b, 100000).Model, 0);
    // Offsets at the ends of the range decode as empty, without overflow.
    LogFileHeader empty;
    empty.Title.clear();
    for (qsizetype offset : {std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max() - 100,
                             std::numeric_limits<qsizetype>::min(), qsizetype(-1)}) {
        EXPECT_EQ(DecodeLogHeader(b, offset), empty) << offset;
        EXPECT_EQ(DecodeLogRecord(b, offset), LogRecord{}) << offset;
    }
}

// ---- Record -----------------------------------------------------------------

TEST(LogRecord, StatusBits)
{
    LogRecord r;
    r.BurnoutBits = LogRecord::BurnoutBitsOf(0, 0x0C00); // channel 6 burnt out
    QByteArray b = EncodeLogRecord(r);
    EXPECT_EQ(b.mid(53, 3), Hex("000C00"));
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(DecodeLogRecord(b).BurnOut(c), c == 6) << c;

    r = LogRecord();
    r.BurnoutBits = LogRecord::BurnoutBitsOf(0xFFFF, 0x0001); // channels 7-12 all, channel 1
    EXPECT_EQ(EncodeLogRecord(r).mid(53, 3), Hex("FFF001"));

    r = LogRecord();
    r.RelayBits = 1u << 8; // relay 9
    b = EncodeLogRecord(r);
    EXPECT_EQ(b.mid(56, 2), Hex("0100"));
    EXPECT_TRUE(DecodeLogRecord(b).RelayOn(9));
    EXPECT_FALSE(DecodeLogRecord(b).RelayOn(1));

    r = LogRecord();
    r.AlarmBits = LogRecord::AlarmBitsOf(0, 0, 0x0002); // alarm 2 of channel 1
    b = EncodeLogRecord(r);
    EXPECT_EQ(b.mid(58, 6), Hex("000000000002"));
    EXPECT_TRUE(DecodeLogRecord(b).AlarmOn(1, 2));
    EXPECT_FALSE(DecodeLogRecord(b).AlarmOn(1, 1));

    r.AlarmBits = LogRecord::AlarmBitsOf(0x8000, 0x0010, 0); // alarm 4 of ch 12, alarm 1 of ch 6
    b = EncodeLogRecord(r);
    EXPECT_EQ(b.mid(58, 6), Hex("800000100000"));
    EXPECT_TRUE(DecodeLogRecord(b).AlarmOn(12, 4));
    EXPECT_TRUE(DecodeLogRecord(b).AlarmOn(6, 1));
    EXPECT_FALSE(DecodeLogRecord(b).AlarmOn(13, 1));

    r = LogRecord();
    r.DiBits = 0x01;
    b = EncodeLogRecord(r);
    EXPECT_EQ(uint8_t(b[52]), 0x01);
    EXPECT_TRUE(DecodeLogRecord(b).DiOn(1));
    EXPECT_FALSE(DecodeLogRecord(b).DiOn(2));
}

TEST(LogRecord, FullRecordBytesAndRoundTrip)
{
    LogRecord r;
    r.TimeStamp = PackDateTime(2026, 1, 2, 3, 4, 5);
    for (int c = 0; c < LOG_CHANNELS; ++c)
        r.PV[size_t(c)] = 100.0f * float(c + 1);
    r.DiBits = 0x3F;
    r.BurnoutBits = 0xABCDEF;
    r.RelayBits = 0x0FFF;
    r.AlarmBits = 0x123456789ABCull;
    const QByteArray b = EncodeLogRecord(r);
    ASSERT_EQ(b.size(), LOG_RECORD_SIZE);
    EXPECT_EQ(b.mid(0, 4), BigEndian32(r.TimeStamp));
    EXPECT_EQ(b.mid(4, 4), Hex("42C80000"));   // channel 1: 100
    EXPECT_EQ(b.mid(48, 4), Hex("44960000"));  // channel 12: 1200
    EXPECT_EQ(b.mid(52), Hex("3FABCDEF0FFF123456789ABC"));
    EXPECT_EQ(DecodeLogRecord(b), r);
    EXPECT_EQ(DecodeLogRecord(QByteArray(1, '\0') + b, 1), r);

    // Bits beyond a field's width are not written into the next field.
    LogRecord wide;
    wide.BurnoutBits = 0xFF000000;
    wide.AlarmBits = 0xFFFF000000000000ull;
    EXPECT_EQ(EncodeLogRecord(wide), QByteArray(LOG_RECORD_SIZE, '\0'));
}

// The view the file view, its export and registration read records with
// agrees with the writer of the logger, field by field and byte by byte.
TEST(LogRecordView, ReadsWhatTheWriterWrote)
{
    auto record = [](uint32_t stamp, uint32_t burnout, uint16_t relays, uint64_t alarms, uint8_t di) {
        LogRecord r;
        r.TimeStamp = stamp;
        r.BurnoutBits = burnout;
        r.RelayBits = relays;
        r.AlarmBits = alarms;
        r.DiBits = di;
        return r;
    };
    LogRecord values = record(PackDateTime(2063, 12, 31, 23, 59, 59), 0, 0, 0, 0);
    for (int c = 0; c < LOG_CHANNELS; ++c)
        values.PV[size_t(c)] = c % 2 ? -1.5f * float(c) : std::numeric_limits<float>::quiet_NaN();
    const LogRecord cases[] = {
        LogRecord{},
        values,
        record(1, 0x800001, 0x8001, 0x800000000001ull, 0x21),
        record(0, 0xABCDEF, 0x0FFF, 0x123456789ABCull, 0x3F),
        record(0, 0, 0, 1ull << 47, 0),
    };
    for (const LogRecord& r : cases) {
        const QByteArray bytes = EncodeLogRecord(r);
        const LogRecordView v(bytes.constData());
        EXPECT_EQ(v.TimeStamp(), r.TimeStamp);
        for (int c = 1; c <= LOG_CHANNELS; ++c) {
            EXPECT_EQ(v.ValueBits(c), std::bit_cast<uint32_t>(r.PV[size_t(c - 1)])) << c;
            EXPECT_EQ(v.BurnOut(c), r.BurnOut(c)) << c;
        }
        EXPECT_EQ(v.DiBits(), r.DiBits);
        EXPECT_EQ(v.BurnoutBits(), r.BurnoutBits);
        EXPECT_EQ(v.RelayBits(), r.RelayBits);
        EXPECT_EQ(v.AlarmBits(), r.AlarmBits);
        for (int k = 0; k < LogRecordLayout::kBurnoutBytes; ++k)
            EXPECT_EQ(v.BurnoutByte(k), (r.BurnoutBits >> (8 * k)) & 0xFF) << k;
        for (int k = 0; k < LogRecordLayout::kRelayBytes; ++k)
            EXPECT_EQ(v.RelayByte(k), (r.RelayBits >> (8 * k)) & 0xFF) << k;
        for (int k = 0; k < LogRecordLayout::kAlarmBytes; ++k)
            EXPECT_EQ(v.AlarmByte(k), (r.AlarmBits >> (8 * k)) & 0xFF) << k;
        EXPECT_EQ(v.IsAllZero(), &r == &cases[0]);
        EXPECT_EQ(EncodeLogRecord(DecodeLogRecord(v)), bytes);
    }
}

// ---- Whole files ------------------------------------------------------------

static QByteArray FileOf(int records, int extra)
{
    LogFileHeader h;
    h.Model = 20;
    QByteArray bytes = EncodeLogHeader(h);
    for (int j = 0; j < records; ++j) {
        LogRecord r;
        r.TimeStamp = j == 1 ? 0 : PackDateTime(2026, 5, 1, 12, 0, j);
        r.PV[0] = float(j);
        bytes += EncodeLogRecord(r);
    }
    return bytes + QByteArray(extra, '\x7F');
}

TEST(LogDataFile, ParseSizes)
{
    const struct { qsizetype size; bool ok; qsizetype records; qsizetype trailing; } cases[] = {
        {511, false, 0, 0}, {512, true, 0, 0}, {576, true, 1, 0}, {600, true, 1, 24}, {512 + 64 * 3 + 63, true, 3, 63},
    };
    const QByteArray full = FileOf(3, 63);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LogDataContent content;
        QString error = "stale";
        const bool ok = ParseLogData(full.left(c.size), content, &error);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(qsizetype(content.Records.size()), c.records);
        EXPECT_EQ(content.TrailingBytes, c.trailing);
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
    }
    LogDataContent content;
    ASSERT_TRUE(ParseLogData(full, content));
    EXPECT_EQ(content.Header.Model, 20);
    EXPECT_EQ(content.SampleCount(), 2); // record 1 has time stamp 0
    EXPECT_FALSE(content.Records[1].IsSample());
    EXPECT_EQ(content.Records[2].PV[0], 2.0f);
    EXPECT_EQ(PackedDateTimeText(content.Records[2].TimeStamp), "2026-05-01 12:00:02");
}

TEST(LogDataFile, ReadFromDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ZT640_07.ZTD");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileOf(2, 10));
    }
    LogDataContent content;
    QString error;
    ASSERT_TRUE(ReadLogDataFile(path, content, &error)) << error.toStdString();
    EXPECT_EQ(content.Records.size(), 2u);
    EXPECT_EQ(content.TrailingBytes, 10);
    EXPECT_EQ(content.Header.ModelText(), "ZT640-020");

    // A file of another kind, still with a log file's size: read, title tells.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(700, 'x'));
    }
    ASSERT_TRUE(ReadLogDataFile(path, content, &error));
    EXPECT_FALSE(content.Header.HasLogTitle());

    const struct { QString path; const char* reason; } failures[] = {
        {dir.filePath("missing.ZTD"), "missing.ZTD"},
        {dir.path(), ""}, // a folder is not a file
    };
    for (const auto& c : failures) {
        LogDataContent stale;
        stale.Records.resize(3);
        EXPECT_FALSE(ReadLogDataFile(c.path, stale, &error)) << c.path.toStdString();
        EXPECT_TRUE(stale.Records.empty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.reason));
    }

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(511, '\0'));
    }
    EXPECT_FALSE(ReadLogDataFile(path, content, &error));
    EXPECT_TRUE(error.contains("511")) << error.toStdString();
}

TEST(LogDataReader, ReadsInBlocksTheRecordsOfTheSizeAtOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grown.DAT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileOf(5, 20));
    }
    LogDataReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(reader.RecordCount(), 5);
    EXPECT_EQ(reader.TrailingBytes(), 20);
    EXPECT_EQ(reader.Header().Model, 20);
    {
        // Grows after Open: the reader keeps to the five records it counted.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(44 + 3 * LOG_RECORD_SIZE, '\x01'));
    }
    std::vector<LogRecord> block;
    std::vector<float> seen;
    qint64 n;
    while ((n = reader.ReadRecords(block, 2, &error)) > 0)
        for (const LogRecord& r : block)
            seen.push_back(r.PV[0]);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(seen, (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(LogDataReader, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.ZTD");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, dir.path()}) {
        LogDataReader reader;
        QString error;
        EXPECT_FALSE(reader.Open(path, &error)) << path.toStdString();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        LogDataContent content;
        EXPECT_FALSE(ReadLogDataFile(path, content, &error));
    }
}

TEST(LogDataReader, AFileShortenedWhileReadIsAReadError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.ZTD");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileOf(4, 0));
    }
    LogDataReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(QFile::resize(path, LOG_HEADER_SIZE + LOG_RECORD_SIZE));
    std::vector<LogRecord> block;
    QString error;
    EXPECT_EQ(reader.ReadRecords(block, 10, &error), -1);
    EXPECT_TRUE(block.empty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(LogDataReader, SeekRecordMovesTheNextReadWithinTheRecordsAtOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("seek.DAT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileOf(5, 20)); // records 0..4 (PV[0] = index), then a cut-off record
    }
    LogDataReader closed;
    QString error;
    EXPECT_FALSE(closed.SeekRecord(0, &error));
    EXPECT_FALSE(error.isEmpty());

    const struct {
        qint64 index;
        bool taken;
        qint64 read;  // records the next read of up to two returns
        float first;  // PV[0] of the first of them
    } cases[] = {
        {0, true, 2, 0.0f},  {1, true, 2, 1.0f}, {3, true, 2, 3.0f},
        {4, true, 1, 4.0f},  // the last record
        {5, true, 0, 0.0f},  // one past the last: the end
        {6, false, 0, 0.0f}, {-1, false, 0, 0.0f},
        {std::numeric_limits<qint64>::max(), false, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LogDataReader reader;
        ASSERT_TRUE(reader.Open(path, &error)) << error.toStdString();
        ASSERT_EQ(reader.RecordCount(), 5);
        std::vector<LogRecord> block;
        ASSERT_EQ(reader.ReadRecords(block, 2, &error), 2); // somewhere else first
        error.clear();
        EXPECT_EQ(reader.SeekRecord(c.index, &error), c.taken);
        EXPECT_EQ(error.isEmpty(), c.taken) << error.toStdString();
        if (!c.taken) {
            // Refused: the position is where it was.
            EXPECT_EQ(reader.RecordsRead(), 2);
            ASSERT_EQ(reader.ReadRecords(block, 2, &error), 2);
            EXPECT_EQ(block[0].PV[0], 2.0f);
            continue;
        }
        EXPECT_EQ(reader.RecordsRead(), c.index);
        EXPECT_EQ(reader.ReadRecords(block, 2, &error), c.read);
        if (c.read > 0) {
            EXPECT_EQ(block[0].PV[0], c.first);
        }
        EXPECT_EQ(reader.RecordsRead(), c.index + c.read);
    }
}

TEST(LogDataReader, SeekingPastWhatAShortenedFileHoldsFailsTheRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.DAT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileOf(4, 0));
    }
    LogDataReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(QFile::resize(path, LOG_HEADER_SIZE + 2 * LOG_RECORD_SIZE));
    QString error;
    ASSERT_TRUE(reader.SeekRecord(3, &error));
    QByteArray raw;
    EXPECT_EQ(reader.ReadRaw(raw, 1, &error), -1);
    EXPECT_TRUE(raw.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(reader.SeekRecord(1));
    EXPECT_EQ(reader.ReadRaw(raw, 1, &error), 1);
    EXPECT_EQ(DecodeLogRecord(raw).PV[0], 1.0f);
}
