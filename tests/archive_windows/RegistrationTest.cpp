/*
 * Tests how a log data file becomes rows of the archive database. ScanFile reads a file's size and
 * end times, RegisterFile stores its header, channels and records, and DeleteRegistration takes
 * them out again. The fixture opens a database with one device and writes a small file; its
 * input() scans a file and turns the result into the input that RegisterFile takes. A test that
 * changes a file must therefore choose whether to call input() before or after the change.
 * Failures are provoked through missing tables, a page limit and files cut short, and are checked
 * by row counts and recorded message boxes.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/ArchiveValues.h"
#include "archive/Registration.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The header of the small file: channel names and units with a quote.
LogFileHeader SmallHeader()
{
    // Limits and ranges are exact multiples, so the database texts can be compared literally. The
    // decimal point c % 4 gives 1, 2, 3, 0, 1, 2, which includes the value 0.
    LogFileHeader h;
    h.Model = 0x0100;
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        LogChannelBlock& ch = h.Channel[size_t(c - 1)];
        ch.InputType = uint8_t(10 + c);
        ch.Unit = c == 1 ? QStringLiteral("'C") : QStringLiteral("U%1").arg(c);
        ch.HighLimit = 100.5f * float(c);
        ch.LowLimit = -float(c);
        ch.ChName = c == 2 ? QStringLiteral("Tank's T") : QStringLiteral("Channel%1").arg(c);
        ch.DecimalPoint = uint8_t(c % 4);
    }
    return h;
}

// Flags in every field, and at both ends of the wide ones: inputs 1 and 3,
// burn-out of channels 2 (both bits) and 12, relays 1, 2 and 9, alarm 4 of
// channel 12, alarm 1 of channel 3 and alarm 2 of channel 4; as bytes 52-63
// 05 40 00 0C 01 03 80 00 00 00 21 00.
void SetMixedFlags(LogRecord& r)
{
    // Burn-out has two bits per channel: 0x0C is both bits of channel 2, and 0x400000 is bit 22,
    // the lower one of channel 12. Alarms have four bits per channel, so channel 3 starts at bit 8
    // and channel 12 at bit 44.
    r.DiBits = 0x05;
    r.BurnoutBits = 0x40000C;
    r.RelayBits = 0x0103;
    r.AlarmBits = 0x800000002100ull;
}

// Four records of which two can be stored. The skipped ones hold values of their own, 99 and 5, so
// a row made from one of them by mistake would show in the column checks.
std::vector<LogRecord> SmallRecords()
{
    LogRecord first = SampleRecord(2010, 6, 15, 12, 0, 0, 0.0f);
    // 0.03125 lies exactly halfway between two texts of four decimals, as does 12.34375 in the
    // last record. The expected texts 0.0312 and 12.3438 show that such ties go to the even digit.
    // The 7.0 of channel 2 must not appear, since SetMixedFlags puts that channel in burn-out.
    first.PV = {0.03125f, 7.0f, -0.0125f, 12.5f, 1e10f, 0.0f};
    SetMixedFlags(first);
    LogRecord empty; // time stamp 0: skipped
    empty.PV[0] = 99.0f;
    LogRecord month0 = SampleRecord(2010, 0, 15, 12, 0, 1, 5.0f); // no real date: skipped
    LogRecord last = SampleRecord(2026, 1, 2, 3, 4, 5, 0.0f);
    last.PV = {12.34375f, -1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
               3.0f, 123456.7f};
    return {first, empty, month0, last};
}

// Each test gets a new fixture object, so F_ID counts from 1 again and the literal ids in the
// expected rows hold.
class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(db.OpenDB());
        ASSERT_TRUE(db.InsertDevice("Kiln"));
        // Must follow InsertDevice directly: another insert on this connection would change the
        // last id.
        mcId = QString::number(db.Connection().LastInsertId());
        path = folder.file("data/LOG1.DAT");
        ASSERT_TRUE(WriteLogFile(path, SmallHeader(), SmallRecords()));
    }
    // Scans the file at the time of the call, so size and times are a snapshot. Tests that change
    // the file afterwards pass on an input that no longer fits it, which some of them do on
    // purpose.
    RegistrationInput input(const QString& file)
    {
        ScannedFile scanned;
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_TRUE(ScanFile(file, scanned));
        RegistrationInput in;
        in.Path = file;
        in.FileName = QFileInfo(file).fileName();
        in.SizeText = scanned.SizeText;
        in.StartText = scanned.StartText;
        in.EndText = scanned.EndText;
        in.MC_ID = mcId;
        in.FileType = QStringLiteral("DAT");
        return in;
    }
    std::vector<QString> rows(const char* sql) { return QueryRows(db.Connection(), QString::fromLatin1(sql)); }
    int64_t count(const char* table)
    {
        // The table name goes into the statement unquoted, so pass plain table names.
        return QueryCount(db.Connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    }
    // Nothing of any registration is in the database.
    void expectNoTrace()
    {
        EXPECT_EQ(count("File_Info"), 0);
        EXPECT_EQ(count("CH_Info"), 0);
        EXPECT_EQ(count("CH_Data"), 0);
    }

    // Declared before db and so destroyed after it: the database object is gone before the folder
    // object is.
    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
    QString mcId;
    QString path;
};

} // namespace

TEST(RecordFlags, TextsOfEveryFlagField)
{
    LogRecord r;
    SetMixedFlags(r);
    const QByteArray bytes = EncodeLogRecord(r);
    // Taking everything from byte 52 on also checks that the record ends at byte 63. The
    // multi-byte fields stand with their high byte first: relays 0x0103 are 01 03.
    ASSERT_EQ(bytes.mid(52).toHex(' '), "05 40 00 0c 01 03 80 00 00 00 21 00");
    RecordFlagTexts t;
    MakeRecordFlagTexts(bytes.constData(), t);
    // The length is given, so the check doesn't rely on a terminating zero in the field.
    EXPECT_EQ(QByteArray(t.DI, 6), "000101");
    // One digit per channel with channel 12 at the left: its lower bit gives 1, and both bits of
    // channel 2 give the 3 in the second place from the right.
    EXPECT_EQ(QByteArray(t.BOUT, 12), "100000000030");
    EXPECT_EQ(QByteArray(t.RELAY, 12), "000100000011");
    // One hexadecimal digit per channel, channel 12 first: alarm 4 is 8, alarm 2 of channel 4 is
    // 2, alarm 1 of channel 3 is 1.
    EXPECT_EQ(QByteArray(t.ALM, 12), "800000002100");
}

TEST_F(Registration, ScanGivesSizeAndFirstAndLastRecordTimes)
{
    ScannedFile s;
    ASSERT_TRUE(ScanFile(path, s));
    // 512 bytes of header and four records of 64: the size counts the records that will not be
    // stored too.
    EXPECT_EQ(s.SizeText, "768");
    EXPECT_EQ(s.StartText, "2010-06-15 12:00:00");
    EXPECT_EQ(s.EndText, "2026-01-02 03:04:05");

    // A cut-off record at the end is no record: the end is the last whole one.
    ASSERT_TRUE(WriteLogFile(path, SmallHeader(), SmallRecords(), EncodeLogRecord(SampleRecord(2030, 1, 1, 0, 0, 0, 1)).left(40)));
    ASSERT_TRUE(ScanFile(path, s));
    // 768 and the 40 bytes of the cut-off record: the size is that of the file, whole records or
    // not.
    EXPECT_EQ(s.SizeText, "808");
    EXPECT_EQ(s.EndText, "2026-01-02 03:04:05");

    // A header alone: no record, no times.
    ASSERT_TRUE(WriteLogFile(path, SmallHeader(), {}));
    ASSERT_TRUE(ScanFile(path, s));
    EXPECT_EQ(s.SizeText, "512");
    // s still held the times of the scan before, so this also shows that a scan replaces old texts
    // by empty ones.
    EXPECT_EQ(s.StartText, "");
    EXPECT_EQ(s.EndText, "");

    // Shorter than the header, a folder, a FIFO: no log data file, nothing set.
    ScannedFile none;
    // One byte less than the 512 of the header.
    folder.writeText("data/short.DAT", QByteArray(511, '\0'));
    EXPECT_FALSE(ScanFile(folder.file("data/short.DAT"), none));
    EXPECT_FALSE(ScanFile(folder.file("data"), none));
    // Nobody writes to this FIFO, and an ordinary blocking open for reading waits for a writer. A
    // scan that opened it that way would hang here and not fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("data/fifo.DAT")).constData(), 0600), 0);
    EXPECT_FALSE(ScanFile(folder.file("data/fifo.DAT"), none));
    // The same object went through all three refused scans, so none of them set the size.
    EXPECT_TRUE(none.SizeText.isEmpty());
}

TEST_F(Registration, SmallFileColumnByColumn)
{
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    EXPECT_TRUE(boxes.calls().empty());

    // File_Info and CH_Data hold times as day numbers. The expected ones are made from the text
    // and compared as decimal text, so the stored double has to match in its digits and not just
    // to the second.
    const double sdt = *DayNumberOfText("2010-06-15 12:00:00");
    const double edt = *DayNumberOfText("2026-01-02 03:04:05");
    EXPECT_EQ(rows("SELECT F_ID, F_Name, F_Size, MC_ID, F_Type FROM File_Info"),
              std::vector<QString>{"1|LOG1.DAT|768|" + mcId + "|DAT"});
    EXPECT_EQ(rows("SELECT SDT, EDT FROM File_Info"),
              std::vector<QString>{DecimalText(sdt) + "|" + DecimalText(edt)});

    const std::vector<QString> channels = rows("SELECT F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP FROM CH_Info ORDER BY CH_NO");
    // Quotes in name and unit arrive as backticks. The six rows also show that CH_NO counts from 1
    // while the header's array counts from 0.
    EXPECT_EQ(channels, (std::vector<QString>{
                            "1|1|Channel1|1|100.5|-1.0|`C|11",
                            "1|2|Tank`s T|2|201.0|-2.0|U2|12",
                            "1|3|Channel3|3|301.5|-3.0|U3|13",
                            "1|4|Channel4|0|402.0|-4.0|U4|14",
                            "1|5|Channel5|1|502.5|-5.0|U5|15",
                            "1|6|Channel6|2|603.0|-6.0|U6|16",
                        }));

    // The empty record and the one of month 0 are not stored.
    const std::vector<QString> data = rows(
        "SELECT F_ID, VD01, VD02, VD03, VD04, VD05, VD06, DI, BOUT, RELAY, ALM FROM CH_Data ORDER BY PDT");
    // Burn-out and non-finite values leave an empty column, whereas a true zero is stored as 0. As
    // channel 6 of the first record shows, the two stay distinct.
    EXPECT_EQ(data, (std::vector<QString>{
                        // channel 2 is in burn-out: no value
                        "1|0.0312||-0.0125|12.5|10000000000|0|000101|100000000030|000100000011|800000002100",
                        // values that are not finite are stored as empty text
                        "1|12.3438|-1.5|||3|123456.7031|000000|000000000000|000000000000|000000000000",
                    }));
    EXPECT_EQ(rows("SELECT PDT FROM CH_Data ORDER BY PDT"),
              (std::vector<QString>{DecimalText(sdt), DecimalText(edt)}));
    // Turns the day number back into text, so the conversion must not lose a second through the
    // fraction of a day.
    EXPECT_EQ(DayNumberText(sdt), "2010-06-15 12:00:00");
}

TEST_F(Registration, SameFileAgainDoesNothing)
{
    ASSERT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    // The second input comes from a new scan of an unchanged file, so it carries the same size and
    // times as the first.
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Unchanged);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(count("File_Info"), 1);
    EXPECT_EQ(count("CH_Info"), 6);
    EXPECT_EQ(count("CH_Data"), 2);
}

TEST_F(Registration, GrownFileAddsOnlyItsNewRecords)
{
    ASSERT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    // Both times lie after the former end 03:04:05, so neither clashes with a stored one: two rows
    // become four and the size 768 + 2 * 64 = 896.
    ASSERT_TRUE(AppendLogRecords(path, {SampleRecord(2026, 1, 2, 3, 4, 6, 1.0f), SampleRecord(2026, 1, 2, 3, 4, 7, 2.0f)}));
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Reregistered);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(count("File_Info"), 1);
    EXPECT_EQ(count("CH_Info"), 6);
    EXPECT_EQ(count("CH_Data"), 4);
    // As many different times as rows: the earlier records were not stored a second time.
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(DISTINCT PDT) FROM CH_Data"), 4);
    EXPECT_EQ(rows("SELECT F_Size FROM File_Info"), std::vector<QString>{"896"});
    std::vector<FileListRow> list;
    ASSERT_TRUE(db.RefreshFileList(list));
    EXPECT_EQ(DayNumberText(list[0].SDT), "2010-06-15 12:00:00");
    EXPECT_EQ(DayNumberText(list[0].EDT), "2026-01-02 03:04:07");
    EXPECT_EQ(rows("SELECT VD01 FROM CH_Data ORDER BY PDT DESC LIMIT 1"), std::vector<QString>{"2"});
}

TEST_F(Registration, AFileWithoutATimedRecordIsRefusedForTheWindowToSaySo)
{
    LogRecord empty;
    const LogRecord month0 = SampleRecord(2010, 0, 15, 12, 0, 1, 5.0f);
    const LogRecord hour31 = SampleRecord(2010, 1, 15, 31, 0, 1, 5.0f);
    // First a header alone, then four records without one usable time. Both are valid files to
    // ScanFile, and the refusal comes from RegisterFile.
    for (const std::vector<LogRecord>& records :
         {std::vector<LogRecord>{}, std::vector<LogRecord>{empty, month0, hour31, empty}}) {
        ASSERT_TRUE(WriteLogFile(path, SmallHeader(), records));
        const RegistrationInput in = input(path);
        EXPECT_TRUE(in.StartText.isEmpty());
        // The caller learns of this through the result alone: no message box is shown and not even
        // the File_Info row stays behind.
        EXPECT_EQ(RegisterFile(db, in), RegistrationResult::NoTimedRecord);
        EXPECT_TRUE(boxes.calls().empty());
        expectNoTrace();
    }
}

TEST_F(Registration, RecordsWithoutATimeAtEitherEndLeaveTheTimesToTheRecordsBetween)
{
    // The first and the last record hold a time stamp 0, the ones next to
    // them no real date: the file's times are those of the records stored.
    LogRecord empty;
    // Three kinds of unusable time surround the good ones: a zero stamp, month 13 and a 30th of
    // February. Looking past zero stamps alone would give wrong ends.
    const std::vector<LogRecord> records = {empty,
                                            SampleRecord(2010, 13, 1, 0, 0, 0, 1),
                                            SampleRecord(2011, 2, 3, 4, 5, 6, 1),
                                            SampleRecord(2011, 2, 3, 4, 5, 7, 2),
                                            SampleRecord(2011, 2, 3, 4, 5, 8, 3),
                                            SampleRecord(2011, 2, 30, 4, 5, 9, 4),
                                            empty};
    ASSERT_TRUE(WriteLogFile(path, SmallHeader(), records));
    ScannedFile s;
    ASSERT_TRUE(ScanFile(path, s));
    EXPECT_EQ(s.StartText, "2011-02-03 04:05:06");
    EXPECT_EQ(s.EndText, "2011-02-03 04:05:08");
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    EXPECT_TRUE(boxes.calls().empty());
    std::vector<FileListRow> list;
    ASSERT_TRUE(db.RefreshFileList(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(DayNumberText(list[0].SDT), "2011-02-03 04:05:06");
    EXPECT_EQ(DayNumberText(list[0].EDT), "2011-02-03 04:05:08");
    EXPECT_EQ(count("CH_Data"), 3);

    // Records enough that the ends lie in other blocks of the file.
    std::vector<LogRecord> many(size_t(LogDataReader::kBlockRecords) + 10, empty);
    // Going forward, a whole block and three more records without a time come before this one.
    many[size_t(LogDataReader::kBlockRecords) + 3] = SampleRecord(2012, 1, 1, 0, 0, 0, 1);
    many[size_t(LogDataReader::kBlockRecords) + 4] = SampleRecord(2012, 1, 1, 0, 0, 1, 1);
    // Behind the last timed record there are now 2 * kBlockRecords + 5 empty ones, so a search
    // from the end has to pass two whole blocks.
    many.insert(many.end(), size_t(LogDataReader::kBlockRecords) * 2, empty);
    ASSERT_TRUE(WriteLogFile(path, SmallHeader(), many));
    ASSERT_TRUE(ScanFile(path, s));
    EXPECT_EQ(s.StartText, "2012-01-01 00:00:00");
    EXPECT_EQ(s.EndText, "2012-01-01 00:00:01");
}

TEST_F(Registration, RecordsOfATimeStoredAlreadyAreCountedAsNotStored)
{
    // The recorder's clock steps back 5 seconds after 10:00:09.
    std::vector<LogRecord> records;
    // 18 records with 13 different times: seconds 5 to 9 come twice, which leaves 5 not stored.
    for (int sec : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 6, 7, 8, 9, 10, 11, 12})
        records.push_back(SampleRecord(2020, 3, 29, 10, 0, sec, float(sec)));
    ASSERT_TRUE(WriteLogFile(path, SmallHeader(), records));
    // Starts at a value that no count can have, so a RegisterFile that left it unset would be
    // noticed.
    qint64 notStored = -1;
    EXPECT_EQ(RegisterFile(db, input(path), {}, &notStored), RegistrationResult::Registered);
    EXPECT_EQ(notStored, 5);
    EXPECT_EQ(count("CH_Data"), 13);
    // The unique key keeps the first record of each time.
    EXPECT_EQ(rows("SELECT VD01 FROM CH_Data ORDER BY PDT DESC LIMIT 1 OFFSET 3"), std::vector<QString>{"9"});

    // Registered again after it grew by three records, one of them a time
    // it holds: only the new records are read, and that one is not stored
    // (the earlier five were counted when they were read).
    ASSERT_TRUE(AppendLogRecords(path, {SampleRecord(2020, 3, 29, 10, 0, 13, 1), SampleRecord(2020, 3, 29, 10, 0, 11, 1),
                                        SampleRecord(2020, 3, 29, 10, 0, 14, 1)}));
    qint64 read = 0;
    EXPECT_EQ(RegisterFile(db, input(path), {}, &notStored, &read), RegistrationResult::Reregistered);
    EXPECT_EQ(read, 3);
    // Of 13, 11 and 14 only second 11 is taken already. The count is of this reading and does not
    // add up over registrations.
    EXPECT_EQ(notStored, 1);
    EXPECT_EQ(count("CH_Data"), 15);
    // Read whole again, the file's records of the repeated times are all
    // counted: the five earlier ones and the new one.
    ASSERT_TRUE(AppendLogRecords(path, {SampleRecord(2020, 3, 29, 10, 0, 15, 1)}));
    RegistrationInput whole = input(path);
    whole.ReadEveryRecord = true;
    EXPECT_EQ(RegisterFile(db, whole, {}, &notStored, &read), RegistrationResult::Reregistered);
    // 18 + 3 + 1 records. Of these 22, 16 have different times, which leaves the 6 not stored.
    EXPECT_EQ(read, 22);
    EXPECT_EQ(notStored, 6);
    EXPECT_EQ(count("CH_Data"), 16);

    // A file without repeated times: none.
    ASSERT_TRUE(WriteLogFile(folder.file("data/LOG2.DAT"), SmallHeader(), SmallRecords()));
    EXPECT_EQ(RegisterFile(db, input(folder.file("data/LOG2.DAT")), {}, &notStored), RegistrationResult::Registered);
    EXPECT_EQ(notStored, 0);
    EXPECT_TRUE(boxes.calls().empty());
}

namespace {

// A record `second` seconds after 2024-02-28 23:00:00 (over a leap day's
// end), its values and flags after the second and a variant number.
LogRecord At(int second, int variant = 0)
{
    // Second 3600 is 2024-02-29 00:00:00. Negative seconds are allowed and give times before
    // 23:00, which the tests use for records moved ahead of the file's start.
    const DateTimeFields f = DayNumberFields(*DayNumberOfText("2024-02-28 23:00:00") + second / 86400.0);
    LogRecord r = SampleRecord(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second, 0.0f);
    // The variant shifts the values by 1000: channel 1 at second 8 is 1 in variant 0 and -999 in
    // variant 1. Rows of the same time thus show which record they came from.
    for (int c = 0; c < LOG_CHANNELS; ++c)
        r.PV[size_t(c)] = float(second) * 0.125f + float(c) - float(variant) * 1000.0f;
    // The mask keeps the six inputs that the DI text has digits for.
    r.DiBits = uint8_t((second + variant) & 0x3F);
    // Second 0 and each 17th after it put channel 3 in burn-out, so the compared rows also contain
    // empty values.
    r.BurnoutBits = second % 17 == 0 ? 0x30u : 0u;
    // Wraps at 65536 for large seconds: 13000 * 7 = 91000 becomes 25464. That does no harm, as the
    // bits need only differ between records, not be unique.
    r.RelayBits = uint16_t(second * 7 + variant);
    r.AlarmBits = uint64_t(second % 5) << 20;
    return r;
}

std::vector<LogRecord> Seconds(int from, int to, int variant = 0) // from..to-1
{
    std::vector<LogRecord> records;
    for (int s = from; s < to; ++s)
        records.push_back(At(s, variant));
    return records;
}

// Lets the case tables chain parts of a file in order. A braced list can't be an operand, so lists
// of single records are spelled out as vectors there. The left side is taken by value, so the
// caller's vector stays unchanged.
std::vector<LogRecord> operator+(std::vector<LogRecord> a, const std::vector<LogRecord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These three give no row, but they take up their place in the file and count as records read.
const LogRecord kNoTime;                                                // time stamp 0
const LogRecord kNoDate = SampleRecord(2024, 0, 1, 0, 0, 0, 5.0f);      // month 0
const LogRecord kNoHour = SampleRecord(2024, 3, 1, 31, 0, 0, 5.0f);     // hour 31

// One state of the file: its records (and a cut-off record's bytes after
// them), and whether registering it again reads only its new records.
struct FileState {
    std::vector<LogRecord> records;
    // Not looked at for the first state, where there is nothing earlier to compare with.
    bool onlyNew = true;
    // Bytes behind the last whole record. They change the file's size but not the number of
    // records expected to be read.
    QByteArray tail = {};
    // Writes a header with another name for channel 1. CH_Info must follow it even when the
    // earlier records are not read again.
    bool otherHeader = false;
};

} // namespace

TEST_F(Registration, AFileRegisteredAgainHoldsTheRowsOfAWholeReading)
{
    // Each file is registered in its first state, then again in each later
    // one, in two databases: here as the window does, there reading every
    // record each time. Both must hold the same rows after every step; the
    // earlier records are read again only where they changed.
    ASSERT_TRUE(CreateArchiveDatabase(folder.file("DB/WHOLE.MDB")));
    ReportedADO whole;
    ASSERT_TRUE(whole.OpenDB(folder.file("DB/WHOLE.MDB"), DbOpenMode::ReadWrite));
    // input() takes the device id from db and the same input is used for this database. The device
    // must therefore get the same id in both, as the first one inserted into each.
    ASSERT_TRUE(whole.InsertDevice("Kiln"));
    const std::vector<LogRecord> early = Seconds(0, 500);
    const std::vector<LogRecord> longFile = Seconds(0, 13000);
    // 500 of 13000 records, where a thirty-first is about 419: points spread that far apart over
    // the file can't all miss the run. The added 100000 seconds move its times clear of all others
    // in the file.
    std::vector<LogRecord> runChanged = longFile;
    for (size_t i = 6000; i < 6500; ++i) // a run longer than a thirty-first of them
        runChanged[i] = At(int(i) + 100000, 1);
    std::vector<LogRecord> firstChanged = early;
    // Seconds -100 to -91, so the times at the start of the file change as well.
    for (size_t i = 0; i < 10; ++i)
        firstChanged[i] = At(int(i) - 100, 1);
    // The case of the last record that gains a time shows why growth alone does not decide: 101
    // records become 111, but number 101 had no row before. Reading just the last 10 would lose
    // it, so all 111 have to be read.
    const struct {
        const char* what;
        std::vector<FileState> states;
    } cases[] = {
        {"grown: records a second apart, some without a time, some of times stored",
         {{early},
          {early + Seconds(500, 520) + std::vector<LogRecord>{kNoTime, kNoDate, At(10, 1), At(530), At(530, 1), kNoHour},
           true, {}, true},
          {early + Seconds(500, 520) + std::vector<LogRecord>{kNoTime, kNoDate, At(10, 1), At(530), At(530, 1), kNoHour}
               + Seconds(531, 600)}}},
        {"the clock set back in the earlier records and in the new",
         {{Seconds(0, 300) + Seconds(250, 350)}, {Seconds(0, 300) + Seconds(250, 350) + Seconds(340, 400)}}},
        {"no time at either end of the earlier records",
         {{std::vector<LogRecord>{kNoTime, kNoDate} + Seconds(0, 200) + std::vector<LogRecord>{kNoTime, kNoHour}},
          {std::vector<LogRecord>{kNoTime, kNoDate} + Seconds(0, 200) + std::vector<LogRecord>{kNoTime, kNoHour}
               + Seconds(200, 210)}}},
        {"grown by a cut-off record only, then whole",
         {{early}, {early, true, QByteArray(40, '\x11')}, {early + Seconds(500, 501)}}},
        {"the last earlier record had no time and has one now",
         {{Seconds(0, 100) + std::vector<LogRecord>{kNoTime}}, {Seconds(0, 111), false}}},
        {"another file under the same name, then grown",
         {{early}, {Seconds(1000, 1600, 2), false}, {Seconds(1000, 1700, 2)}}},
        {"its first records rewritten with other times",
         {{early}, {firstChanged + Seconds(500, 510), false}}},
        {"a run of its earlier records rewritten with other times",
         {{longFile}, {runChanged + Seconds(13000, 13010), false}}},
        {"shorter than when it was registered", {{early}, {Seconds(0, 300), false}}},
    };
    LogFileHeader other = SmallHeader();
    other.Channel[0].ChName = QStringLiteral("Renamed");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own makes each case a separate registration, while the rows of the earlier
        // cases stay in the tables and are compared along with it.
        const QString file = folder.file(QStringLiteral("data/CASE%1.DAT").arg(++n));
        for (size_t step = 0; step < c.states.size(); ++step) {
            SCOPED_TRACE(step);
            const FileState& state = c.states[step];
            ASSERT_TRUE(WriteLogFile(file, state.otherHeader ? other : SmallHeader(), state.records, state.tail));
            // Has to come after the write, so that size and times belong to this state.
            RegistrationInput in = input(file);
            qint64 read = -1;
            ASSERT_EQ(RegisterFile(db, in, {}, nullptr, &read),
                      step == 0 ? RegistrationResult::Registered : RegistrationResult::Reregistered);
            // The same input serves both databases, so the way of reading is the one difference
            // between them.
            in.ReadEveryRecord = true;
            ASSERT_EQ(RegisterFile(whole, in), step == 0 ? RegistrationResult::Registered : RegistrationResult::Reregistered);
            const qint64 all = qint64(state.records.size());
            if (step > 0) {
                // In the first case 500 records grow to 526 and then to 595, so 26 and 69 are
                // read. When just a cut-off record is added, 0 are read and the result is still
                // Reregistered.
                EXPECT_EQ(read, state.onlyNew ? all - qint64(c.states[step - 1].records.size()) : all);
            }
            // Without a fixed order equal tables could come out in different sequences, as the two
            // databases were filled in different ways.
            for (const char* sql : {"SELECT * FROM CH_Data ORDER BY F_ID, PDT", "SELECT * FROM File_Info ORDER BY F_ID",
                                    "SELECT * FROM CH_Info ORDER BY F_ID, CH_NO"}) {
                const std::vector<QString> here = rows(sql);
                // Compared inside EXPECT_TRUE so that a failure names the statement and not
                // thousands of rows.
                EXPECT_TRUE(here == QueryRows(whole.Connection(), QString::fromLatin1(sql))) << sql;
            }
        }
    }
    EXPECT_TRUE(boxes.calls().empty());
    // Shows that the comparisons above were not made between empty tables.
    EXPECT_GT(count("CH_Data"), 15000);
}

TEST_F(Registration, RecordsNotStoredAreThoseOfTheReadingWhoseTimeARecordReadBeforeHolds)
{
    // A file of 500 records a second apart is registered, then the file
    // under its name changes and is registered again. The records counted
    // are those of the second reading that found their time taken by a
    // record of the file read before them; rows of the first registration
    // that the file no longer holds take nothing away from that count.
    const struct {
        const char* what;
        std::vector<LogRecord> now;
        bool readEveryRecord;
        qint64 read;
        // Records read whose time was taken earlier in the file. With seconds 400 to 699 and 650
        // to 659 again, 310 are read and 10 counted, although 400 to 499 were also in the first
        // registration. When just the new records are read, the earlier ones count as read before
        // them: 495 to 504 added to 0 to 499 gives 5.
        qint64 notStored;
    } cases[] = {
        {"replaced by 300 of the same times and 10 repeated", Seconds(0, 300) + Seconds(100, 110), false, 310, 10},
        {"replaced by 300 of other times and 10 repeated", Seconds(1000, 1300, 2) + Seconds(1100, 1110, 2), false, 310,
         10},
        {"replaced by 300 partly of the same times and 10 repeated", Seconds(400, 700) + Seconds(650, 660), false, 310,
         10},
        {"grown, its first records rewritten with other times, 2 repeated",
         Seconds(-100, -90, 1) + Seconds(10, 510) + Seconds(505, 507), false, 512, 2},
        {"grown by 10, 5 of times it holds: only those read", Seconds(0, 500) + Seconds(495, 505), false, 10, 5},
        {"the same read whole", Seconds(0, 500) + Seconds(495, 505), true, 510, 5},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.file(QStringLiteral("data/AGAIN%1.DAT").arg(++n));
        ASSERT_TRUE(WriteLogFile(file, SmallHeader(), Seconds(0, 500)));
        qint64 notStored = -1;
        ASSERT_EQ(RegisterFile(db, input(file), {}, &notStored), RegistrationResult::Registered);
        // The 500 times all differ, so any count after the second registration comes from the
        // changed file.
        EXPECT_EQ(notStored, 0);
        ASSERT_TRUE(WriteLogFile(file, SmallHeader(), c.now));
        RegistrationInput in = input(file);
        in.ReadEveryRecord = c.readEveryRecord;
        qint64 read = -1;
        ASSERT_EQ(RegisterFile(db, in, {}, &notStored, &read), RegistrationResult::Reregistered);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(notStored, c.notStored);
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Registration, ADeviceDeletedSinceItWasChosenGetsNoRegistration)
{
    // Made while the device still exists: the input keeps an id that the next step removes.
    const RegistrationInput in = input(path);
    ASSERT_TRUE(db.DeleteDevice(mcId));
    EXPECT_EQ(RegisterFile(db, in), RegistrationResult::NoDevice);
    EXPECT_TRUE(boxes.calls().empty());
    expectNoTrace();
    // The early return must not leave a transaction open on the connection.
    EXPECT_FALSE(db.Connection().InTransaction());
}

TEST_F(Registration, ReadFailureHalfWayLeavesNoTrace)
{
    // More than one block, so that reading has to go on after the first one is stored.
    const int n = int(LogDataReader::kBlockRecords) + 500;
    std::vector<LogRecord> many;
    // One record per second, with days, hours and minutes carried along, so no two times are
    // equal.
    for (int i = 0; i < n; ++i)
        many.push_back(SampleRecord(2020, 1, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60, float(i)));
    const QString big = folder.file("data/BIG.DAT");
    ASSERT_TRUE(WriteLogFile(big, SmallHeader(), many));
    // Scanned at full length: the input goes on claiming all the records after the file is cut.
    const RegistrationInput in = input(big);
    // The file is cut short while the first block is stored.
    int blocks = 0;
    const RegistrationResult r = RegisterFile(db, in, [&](qint64, qint64) {
        // Counts the calls so that the cut is made once, at the first. Only 100 records remain,
        // and the next block can't be read.
        if (++blocks == 1)
            QFile::resize(big, LOG_HEADER_SIZE + 100 * LOG_RECORD_SIZE);
    });
    EXPECT_EQ(r, RegistrationResult::Failed);
    // A failure shows two boxes: the reason with its number in brackets, then the text of the
    // statement.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("[10]")) << boxes.calls()[0].text.toStdString();
    EXPECT_EQ(boxes.calls()[1].text, MdlADO::SqlInsertRecord);
    expectNoTrace();

    // A file that shrank between choosing and registering is refused too.
    boxes.clear();
    // The input still has the size from before the cut, while the file now has 100 records.
    EXPECT_EQ(RegisterFile(db, in), RegistrationResult::Failed);
    EXPECT_EQ(boxes.calls().size(), 2u);
    expectNoTrace();
}

TEST_F(Registration, FullDiskLeavesTheFormerRegistrationAsItWas)
{
    ASSERT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    const std::vector<QString> before = rows("SELECT * FROM File_Info");
    std::vector<LogRecord> more;
    for (int i = 0; i < 3000; ++i)
        more.push_back(SampleRecord(2027, 2, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60, float(i)));
    ASSERT_TRUE(AppendLogRecords(path, more));

    // The database may grow by a few pages only.
    const int64_t pages = QueryCount(db.Connection(), "PRAGMA page_count");
    // Leaves room for four more pages, too little for 3000 records, so storing fails with rows
    // already written.
    ASSERT_TRUE(db.Connection().Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4)));
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Failed);
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "[13]database or disk is full");
    // The whole row is compared, size and end time included: a failed second registration must not
    // leave the file marked as grown, or a later try would miss the records.
    EXPECT_EQ(rows("SELECT * FROM File_Info"), before);
    EXPECT_EQ(count("CH_Info"), 6);
    EXPECT_EQ(count("CH_Data"), 2);

    // A new registration under the same limit leaves nothing at all.
    boxes.clear();
    const QString other = folder.file("data/LOG2.DAT");
    ASSERT_TRUE(QFile::copy(path, other));
    EXPECT_EQ(RegisterFile(db, input(other)), RegistrationResult::Failed);
    EXPECT_EQ(count("File_Info"), 1);
    EXPECT_EQ(count("CH_Data"), 2);

    // Once there is room the registration goes through.
    ASSERT_TRUE(db.Connection().Exec("PRAGMA max_page_count = 1073741823"));
    boxes.clear();
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Reregistered);
    EXPECT_TRUE(boxes.calls().empty());
    // The two former rows and the 3000 new ones: the failed attempts left nothing that would clash
    // or count twice.
    EXPECT_EQ(count("CH_Data"), 3002);
}

TEST_F(Registration, DeleteRemovesSamplesChannelsAndFileButNotTheDevice)
{
    ASSERT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    const QString other = folder.file("data/LOG2.DAT");
    ASSERT_TRUE(QFile::copy(path, other));
    ASSERT_EQ(RegisterFile(db, input(other)), RegistrationResult::Registered);
    ASSERT_EQ(count("CH_Data"), 4);

    // The first file registered has F_ID 1 and its copy 2. Both hold the same times, so a delete
    // by time and not by file would show in the counts below.
    EXPECT_TRUE(DeleteRegistration(db, "1"));
    EXPECT_EQ(rows("SELECT F_Name FROM File_Info"), std::vector<QString>{"LOG2.DAT"});
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Info WHERE F_ID = 1"), 0);
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data WHERE F_ID = 1"), 0);
    EXPECT_EQ(count("CH_Data"), 2);
    EXPECT_EQ(count("MC_Info"), 1);
    EXPECT_TRUE(boxes.calls().empty());

    // A failing step deletes nothing at all.
    ASSERT_TRUE(db.Connection().Exec("DROP TABLE CH_Info"));
    // One of the deletes now fails for want of its table. Samples and file row are still there
    // afterwards, so whatever had been deleted by then is taken back.
    EXPECT_FALSE(DeleteRegistration(db, "2"));
    EXPECT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(count("CH_Data"), 2);
    EXPECT_EQ(count("File_Info"), 1);
}

TEST_F(Registration, SameFileNameForAnotherDeviceIsItsOwnRegistration)
{
    ASSERT_EQ(RegisterFile(db, input(path)), RegistrationResult::Registered);
    ASSERT_TRUE(db.InsertDevice("Dryer"));
    RegistrationInput in = input(path);
    // Read before RegisterFile inserts rows on the same connection. input() in between only scans
    // the file.
    in.MC_ID = QString::number(db.Connection().LastInsertId());
    in.FileType = "ZTD";
    EXPECT_EQ(RegisterFile(db, in), RegistrationResult::Registered);
    EXPECT_EQ(rows("SELECT F_ID, F_Type FROM File_Info ORDER BY F_ID"), (std::vector<QString>{"1|DAT", "2|ZTD"}));
    // Two rows for each registration with the same times: a time has to be unique within one file,
    // not in the whole table.
    EXPECT_EQ(count("CH_Data"), 4);
}

TEST_F(Registration, TheReportShowsTheArrowAndTheHourglassEndsWithTheWork)
{
    std::vector<int> shapes;
    // Takes the place of the fixture's handler and notes the cursor at the moment of each message.
    // -1 stands for no override cursor, which keeps it apart from the arrow.
    const MsgBoxHandler previous = SetMsgBoxHandler([&](const MsgBoxCall&) {
        const QCursor* c = QApplication::overrideCursor();
        shapes.push_back(c ? int(c->shape()) : -1);
        return MsgBoxResult::Ok;
    });
    ASSERT_TRUE(db.Connection().Exec("DROP TABLE CH_Info"));
    EXPECT_EQ(RegisterFile(db, input(path)), RegistrationResult::Failed);
    // The handler refers to the local shapes, so it must be taken out before the test ends.
    SetMsgBoxHandler(previous);
    EXPECT_EQ(shapes, (std::vector<int>{Qt::ArrowCursor, Qt::ArrowCursor}));
    // Each override cursor set during the work has been restored, on the failing path too. One
    // left over would stay for the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
