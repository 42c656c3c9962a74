/*
 * Drives the DataLogger by hand with a settable clock and port state, fills the monitor grid as a
 * poll would, and checks the log files byte by byte. A file is a 512-byte header followed by
 * 64-byte records, so expected sizes run 576, 640, 704. A tick passes through the settings, the
 * current command, the port, the interval and the state of the recorders before a record is built
 * from a grid row and appended. Later tests put a LinkEngine and a simulated recorder in front of
 * the same path, and the last group reads the settings file.
 */
#include "link/DataLogger.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "sim/SimBus.h"
#include "sim/SimLoopPort.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The starting time of the test clock. Expected time stamps and daily file names below are worked
// out from it, so changing it means changing those as well.
const QDateTime kT0(QDate(2007, 12, 18), QTime(10, 45, 25));

// A logger that is ready to save: enabled, polling, port open, ten-second interval, one file per
// recorder. Each test then changes just the condition it is about. Members are built in the order
// of their declaration, so the temporary folder exists before the program and the logger, and the
// program before the logger that is given it.
class DataLoggerTest : public ::testing::Test {
protected:
    DataLoggerTest()
        : logger(program)
    {
        // The clock and the port state are read through these hooks at each call, so a test moves
        // time by assigning now and closes the port by clearing portOpen.
        logger.Now = [this] { return now; };
        logger.PortIsOpen = [this] { return portOpen; };
        program.Comm.CurrentCommand = CMD_POLL;
        DSaveSettings s = DefaultSaveSettings();
        s.DSaveEnable = "Yes";
        s.DSaveInterval = 10;
        s.DSaveUnit = "sec";
        s.DSaveFolder = folder.file("Log");
        s.DSavePrefix = "Plant";
        s.DSaveDaily = false;
        logger.ApplySettings(s);
        // The logger does not create a missing log folder, so it has to be there before the first
        // tick.
        QDir().mkpath(s.DSaveFolder);
    }

    // A listed recorder; polled: its monitor row holds a decoded poll.
    int addRecorder(int32_t address, bool polled = true)
    {
        // The recorder's index in DeviceIds and its grid row differ by one: the first recorder has
        // index 0 and row 1. Both lists and LastDeviceIndex have to grow together with the grid.
        Comm().DeviceIds.push_back(address);
        Comm().DevicePresent.push_back(true);
        Comm().LastDeviceIndex = int32_t(Comm().DeviceIds.size()) - 1;
        AddRecorderRow(program.Tables, address);
        const int row = Comm().LastDeviceIndex + 1;
        MarkStatusOK(program.Tables, row);
        if (polled) {
            // A filled column 2 is what tells the logger that a poll has arrived; a recorder added
            // with polled = false leaves it empty.
            Mon().SetText(row, 2, "10");
            for (int col = 5; col <= 12; ++col)
                Mon().SetText(row, col, "0");
            // Process value n sits in column 12 + n and is given the value n, so a value written
            // into the wrong slot shows up at once.
            for (int c = 1; c <= 12; ++c)
                Mon().SetText(row, 12 + c, QString::number(c));
        }
        return row;
    }

    mdlComm& Comm() { return program.Comm; }
    Grid& Mon() { return program.Tables.sprdMon; }
    QString logFile(const QString& name) const { return folder.file("Log/" + name); }
    // A file that cannot be opened reads as empty, so a missing log fails the size checks instead
    // of stopping the helper.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns -1 for a missing file, which keeps it apart from an existing empty one with size 0.
    static qint64 sizeOf(const QString& path) { return QFileInfo(path).exists() ? QFileInfo(path).size() : -1; }

    TempProgramFolder folder;
    ZtProgram program;
    DataLogger logger;
    QDateTime now = kT0;
    bool portOpen = true;
};

// Lets expected bytes be written as hex digits in file order; numbers in the log have their high
// byte first.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST_F(DataLoggerTest, OneTickStartsTheFileOfEveryAnsweringRecorder)
{
    addRecorder(1);
    addRecorder(7);
    addRecorder(12);
    // Recorder 7 is in row 2. Its own value in column 2 shows that each header is built from its
    // recorder's row: 20 becomes 0014 in header bytes 16 and 17, where the others have 000A.
    Mon().SetText(2, 2, "20");
    logger.tmrDSave_Timer();

    for (const QString name : {"Plant_01.ZTD", "Plant_07.ZTD", "Plant_12.ZTD"}) {
        const QByteArray bytes = read(logFile(name));
        ASSERT_EQ(bytes.size(), 576) << name.toStdString();
        EXPECT_EQ(bytes.left(16), QByteArray("ZT640 LOG DATA\0\0", 16));
        EXPECT_EQ(bytes.mid(18, 14), QByteArray(14, '\0')); // version, reserved
        // Twelve blocks of 40 bytes starting at 32 end at 32 + 480 = 512, exactly where the first
        // record begins.
        for (int i = 0; i < 12; ++i) {
            const QByteArray block = bytes.mid(32 + 40 * i, 40);
            QByteArray expected(40, '\0');
            expected[26] = 2; // decimal point, nothing else
            EXPECT_EQ(block, expected) << "channel block " << i;
        }
        // The time is packed into 32 bits: from the top, six bits for the year since 2000, four
        // for the month, five for the day, five for the hour and six each for minute and second.
        // The low six bits of 59 hex are 25, the seconds.
        EXPECT_EQ(bytes.mid(512, 4), hex("1F24AB59")); // 2007-12-18 10:45:25, the PC's clock
        EXPECT_EQ(bytes.mid(516, 4), hex("3F800000")); // PV01 = 1
        // The values follow the four time bytes, four bytes each, so PV12 is at 512 + 4 + 11 * 4 =
        // 560.
        EXPECT_EQ(bytes.mid(560, 4), hex("41400000")); // PV12 = 12
    }
    EXPECT_EQ(read(logFile("Plant_01.ZTD")).mid(16, 2), hex("000A"));
    EXPECT_EQ(read(logFile("Plant_07.ZTD")).mid(16, 2), hex("0014"));
    EXPECT_EQ(logger.LastSaveTime, kT0);
}

// The comparison is strict: exactly 10000 ms after a save is still too early, and the next 50 ms
// tick saves. A clock that has gone backwards also saves, since otherwise logging would stand
// still until the old time came round again.
TEST_F(DataLoggerTest, SavesOnlyWhenMoreThanTheIntervalHasPassed)
{
    struct Case {
        const char* unit;
        int interval;
        qint64 afterMs; // second tick, after the first save
        bool saves;
    };
    // With the unit "hour" an interval of 2 means two seconds, so 2050 ms is enough.
    const Case cases[] = {
        {"sec", 10, 9999, false}, {"sec", 10, 10000, false}, {"sec", 10, 10050, true},
        {"min", 1, 60000, false}, {"min", 1, 60050, true},    {"hour", 2, 2050, true}, // any other word: seconds
        {"sec", 10, -3600000, true}, // the clock was set back an hour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.interval) + " " + std::to_string(c.afterMs));
        // Each case gets its own folder, program and logger, so no file or save time carries over
        // from the case before. The default settings point the log at this folder.
        TempProgramFolder fresh;
        ZtProgram p;
        DataLogger l(p);
        QDateTime t = kT0;
        l.Now = [&t] { return t; };
        l.PortIsOpen = [] { return true; };
        p.Comm.CurrentCommand = CMD_POLL;
        p.Comm.DeviceIds = {3};
        p.Comm.DevicePresent = {true};
        p.Comm.LastDeviceIndex = 0;
        AddRecorderRow(p.Tables, 3);
        MarkStatusOK(p.Tables, 1);
        p.Tables.sprdMon.SetText(1, 2, "10");
        DSaveSettings s = DefaultSaveSettings();
        s.DSaveEnable = "Yes";
        s.DSaveInterval = c.interval;
        s.DSaveUnit = c.unit;
        s.DSaveDaily = false;
        l.ApplySettings(s);

        l.tmrDSave_Timer();
        t = kT0.addMSecs(c.afterMs);
        l.tmrDSave_Timer();
        // The first tick leaves 512 + 64 = 576 bytes; a second record makes it 640.
        EXPECT_EQ(sizeOf(fresh.file("ZT640_03.ZTD")), c.saves ? 640 : 576);
        EXPECT_EQ(l.LastSaveTime, c.saves ? t : kT0);
    }
}

TEST_F(DataLoggerTest, RecordsOfATickRunAtTheIntervalAfterEachSave)
{
    addRecorder(3);
    // The interval counts from the time of the actual save, not from a fixed schedule, so each
    // save slips by one tick: 10.05 s, then 20.1 s. The stamps drop the fraction, which is why
    // they still read ten seconds apart.
    for (int ms = 0; ms <= 30000; ms += 50) {
        now = kT0.addMSecs(ms);
        logger.tmrDSave_Timer();
    }
    // Saves at 0, 10.05 and 20.1 s (30.15 s is past the end).
    const QByteArray bytes = read(logFile("Plant_03.ZTD"));
    ASSERT_EQ(bytes.size(), 512 + 3 * 64);
    EXPECT_EQ(bytes.mid(512 + 64, 4), hex("1F24AB63")); // 10:45:35
    EXPECT_EQ(bytes.mid(512 + 128, 4), hex("1F24AB6D")); // 10:45:45
}

TEST_F(DataLoggerTest, NothingIsLoggedUnlessEnabledPollingAndOpen)
{
    addRecorder(3);
    struct Case {
        const char* enable;
        int32_t command;
        bool open;
        bool timeTaken; // whether the tick started a new interval
    };
    // The enabling word is compared with its case, so "yes" and "YES" leave logging off just like
    // "No". Commands other than the poll hold it off too.
    const Case cases[] = {
        {"yes", CMD_POLL, true, false},
        {"YES", CMD_POLL, true, false},
        {"No", CMD_POLL, true, false},
        {"Yes", CMD_SCAN, true, false},
        {"Yes", CMD_READ_COMMON, true, false},
        {"Yes", CMD_POLL, false, false}, // nothing written: the interval does not start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enable);
        DSaveSettings s = logger.Settings;
        s.DSaveEnable = c.enable;
        logger.ApplySettings(s);
        Comm().CurrentCommand = c.command;
        portOpen = c.open;
        // An invalid save time means that nothing has been saved yet, so the interval cannot be
        // what holds the tick back; only the condition under test can.
        logger.LastSaveTime = QDateTime();
        logger.tmrDSave_Timer();
        EXPECT_FALSE(QFileInfo::exists(logFile("Plant_03.ZTD")));
        EXPECT_EQ(logger.LastSaveTime.isValid(), c.timeTaken);
    }
}

TEST_F(DataLoggerTest, OnlyRecordersMarkedOkWithAPollAreLogged)
{
    addRecorder(1);
    addRecorder(2, false); // answered the presence scan only, and its polls fail
    addRecorder(3);
    // Recorder 3 has poll values in its row but is marked as failing, and the mark alone keeps it
    // out of the log.
    MarkStatusNG(program.Tables, 3);
    logger.tmrDSave_Timer();
    // The save waits a little for the first poll of recorder 2 ...
    EXPECT_FALSE(QFileInfo::exists(logFile("Plant_01.ZTD")));
    // The wait is bounded, so one recorder that answers no poll cannot hold up the logs of the
    // others for good.
    now = now.addMSecs(DataLogger::kFirstPollWaitMs);
    // ... and then goes on without it.
    logger.tmrDSave_Timer();
    EXPECT_TRUE(QFileInfo::exists(logFile("Plant_01.ZTD")));
    EXPECT_FALSE(QFileInfo::exists(logFile("Plant_02.ZTD")));
    EXPECT_FALSE(QFileInfo::exists(logFile("Plant_03.ZTD")));
    EXPECT_EQ(logger.LastSaveTime, now);
}

// After the port opens the logger ticks while the link still scans and reads
// parameters: the interval starts with the first record, not before it.
TEST_F(DataLoggerTest, TicksBeforeTheFirstPollStartNoInterval)
{
    addRecorder(1, false);
    addRecorder(2, false);
    // Fifteen seconds of ticks, longer than the ten-second interval. If these ticks counted as
    // saves, the first real record could come up to an interval late.
    for (int i = 0; i < 5; ++i) {
        now = now.addSecs(3);
        logger.tmrDSave_Timer();
    }
    EXPECT_FALSE(logger.LastSaveTime.isValid());
    EXPECT_FALSE(QFileInfo::exists(logFile("Plant_01.ZTD")));

    // The first poll of recorder 1, then, one poll later, of recorder 2:
    // one tick starts both files.
    Mon().SetText(1, 2, "10");
    // Only 50 ms after the first poll the logger still waits for recorder 2, so that both logs
    // begin with the same time.
    now = now.addMSecs(50);
    logger.tmrDSave_Timer();
    EXPECT_FALSE(QFileInfo::exists(logFile("Plant_01.ZTD")));
    Mon().SetText(2, 2, "10");
    now = now.addMSecs(100);
    logger.tmrDSave_Timer();
    EXPECT_EQ(sizeOf(logFile("Plant_01.ZTD")), 576);
    EXPECT_EQ(sizeOf(logFile("Plant_02.ZTD")), 576);
    EXPECT_EQ(logger.LastSaveTime, now);

    // From then on the interval rule: more than 10 s after that save.
    const QDateTime first = now;
    // Exactly ten seconds after the save is not yet more than the interval; 10050 ms is.
    now = first.addSecs(10);
    logger.tmrDSave_Timer();
    EXPECT_EQ(sizeOf(logFile("Plant_01.ZTD")), 576);
    now = first.addMSecs(10050);
    logger.tmrDSave_Timer();
    EXPECT_EQ(sizeOf(logFile("Plant_01.ZTD")), 640);
    EXPECT_EQ(sizeOf(logFile("Plant_02.ZTD")), 640);
}

// A file of the log's name that is not a log data file is another's: it is
// never written into. Files too short to be one are started again.
TEST_F(DataLoggerTest, AForeignFileInTheLogsPlaceIsLeftUnchanged)
{
    addRecorder(1);
    const QString path = logFile("Plant_01.ZTD");
    struct Case {
        const char* what;
        QByteArray content;
        bool replaced;
    };
    // Length decides first, then the title. From 512 bytes on, a file counts as a log only if the
    // title stands at offset 0; below that it cannot hold a header and is started again. The third
    // case has the title one byte too late, so searching for it anywhere in the file would wrongly
    // accept it.
    QByteArray notOurs(4096, 'x');
    notOurs.replace(0, 9, "%PDF-1.4\n");
    QByteArray titleLater(600, '\0');
    titleLater.replace(1, 14, LOG_TITLE);
    const Case cases[] = {
        {"another program's file", notOurs, false},
        {"header length, no title", QByteArray(512, '\0'), false},
        {"title not at the start", titleLater, false},
        {"shorter than a header", QByteArray(511, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The block closes the file, and so flushes it, before the logger opens the same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.content);
        }
        QSignalSpy messages(&logger, &DataLogger::statusMessage);
        // Called directly, SaveLogRecord skips the interval and polling checks of the tick. Its
        // second argument is the grid row, counted from 1, and the result tells whether the record
        // was written.
        EXPECT_EQ(logger.SaveLogRecord(path, 1, kT0), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(read(path).left(512), logger.LogHeaderBuffer);
            EXPECT_EQ(messages.size(), 0);
        } else {
            // Refusing means leaving every byte as it was, and telling the user which file was in
            // the way.
            EXPECT_EQ(read(path), c.content);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0][0].toString().contains("Plant_01.ZTD"));
            EXPECT_TRUE(messages[0][0].toString().contains("not a ZT640 log data file"));
        }
    }
}

TEST_F(DataLoggerTest, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    addRecorder(1);
    addRecorder(2);
    const QString fifo = logFile("Plant_01.ZTD");
    // Opening a FIFO for writing normally blocks until a reader appears, which would freeze the
    // thread that runs the timer. Hence the time limit below.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A write to /dev/null succeeds and keeps nothing, so without the check records would be lost
    // with no message. The link has to be followed to see what it leads to.
    ASSERT_TRUE(::symlink("/dev/null", QFile::encodeName(logFile("Plant_02.ZTD")).constData()) == 0);
    QSignalSpy messages(&logger, &DataLogger::statusMessage);
    QElapsedTimer t;
    t.start();
    logger.tmrDSave_Timer();
    EXPECT_LT(t.elapsed(), 1000);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0][0].toString().contains("not a regular file"));
    // Both stay in place: the logger must not delete or replace what it refuses.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(QFileInfo(logFile("Plant_02.ZTD")).symLinkTarget(), "/dev/null");
}

TEST_F(DataLoggerTest, FileNames)
{
    addRecorder(7);
    addRecorder(123);
    // LogFileName takes the index into DeviceIds, counted from 0, unlike the row that
    // SaveLogRecord takes. The address is padded to two digits, and longer ones are kept whole: 7
    // gives 07, 123 stays 123.
    EXPECT_EQ(logger.LogFileName(0, kT0), folder.file("Log/Plant_07.ZTD"));
    EXPECT_EQ(logger.LogFileName(1, kT0), folder.file("Log/Plant_123.ZTD"));
    DSaveSettings s = logger.Settings;
    s.DSaveDaily = true;
    logger.ApplySettings(s);
    EXPECT_EQ(logger.LogFileName(0, kT0), folder.file("Log/Plant_07_20071218.ZTD"));
}

TEST_F(DataLoggerTest, DayOfADailyFile)
{
    struct Case {
        QTime at;
        int hour, minute;
        QDate day;
    };
    const QDate today(2007, 12, 18), yesterday(2007, 12, 17);
    // A time before the change belongs to the day before, and the change time itself already to
    // the new day. With 0:00 each time of day is at or after the change, so the date stays; with
    // 24:00 none is, so even 23:59:59 counts as yesterday.
    const Case cases[] = {
        {QTime(6, 29, 59), 6, 30, yesterday}, {QTime(6, 30, 0), 6, 30, today},
        {QTime(0, 0, 0), 0, 0, today},        {QTime(23, 59, 59), 0, 0, today},
        {QTime(0, 0, 0), 0, 1, yesterday},    {QTime(23, 59, 59), 24, 0, yesterday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString().toStdString());
        EXPECT_EQ(DataLogger::FileDay(QDateTime(today, c.at), c.hour, c.minute), c.day);
    }
    // Across a month.
    EXPECT_EQ(DataLogger::FileDay(QDateTime(QDate(2008, 1, 1), QTime(1, 0)), 6, 30), QDate(2007, 12, 31));
}

TEST_F(DataLoggerTest, DailyFilesChangeAtTheDayChangeTime)
{
    addRecorder(7);
    DSaveSettings s = logger.Settings;
    s.DSaveDaily = true;
    s.DSaveInterval = 1;
    s.DayChangeHour = 6;
    s.DayChangeMinute = 30;
    logger.ApplySettings(s);

    // The ticks are 1050 ms apart, just over the one-second interval, so all three save. The first
    // two fall before 06:30 and go into the file of the 17th, the third into that of the 18th.
    now = QDateTime(QDate(2007, 12, 18), QTime(6, 29, 58, 500));
    logger.tmrDSave_Timer();
    now = QDateTime(QDate(2007, 12, 18), QTime(6, 29, 59, 550));
    logger.tmrDSave_Timer();
    now = QDateTime(QDate(2007, 12, 18), QTime(6, 30, 0, 600));
    logger.tmrDSave_Timer();

    EXPECT_EQ(sizeOf(logFile("Plant_07_20071217.ZTD")), 512 + 2 * 64);
    const QByteArray today = read(logFile("Plant_07_20071218.ZTD"));
    ASSERT_EQ(today.size(), 576); // a new file with its own header
    EXPECT_EQ(today.mid(512, 4), hex("1F246780")); // 06:30:00
}

// Sets one or two bits in each status word, so that a swapped word or a wrong shift changes the
// expected bytes.
TEST_F(DataLoggerTest, StatusWordsGoIntoTheirBits)
{
    const int row = addRecorder(4);
    Mon().SetText(row, 6, "3");     // BO_STATUS(7-12): channel 7
    // Burn-out takes two bits per channel, with channel 1 lowest: channel 6 has bits 10 and 11,
    // and 3072 is 0x0C00.
    Mon().SetText(row, 7, "3072");  // BO_STATUS(1-6) = 0x0C00: channel 6
    Mon().SetText(row, 8, "61440"); // ALARM_STATUS(9-12) = 0xF000: channel 12, all four
    // Alarms take four bits per channel and four channels per word: 16 is bit 4, the first bit of
    // the second channel in this word, which is channel 6.
    Mon().SetText(row, 9, "16");    // ALARM_STATUS(5-8): alarm 1 of channel 6
    Mon().SetText(row, 10, "2");    // ALARM_STATUS(1-4): alarm 2 of channel 1
    Mon().SetText(row, 11, "32769"); // SD_DI_STATUS = 0x8001: card present, input 1
    Mon().SetText(row, 12, "256");  // RELAY_STATUS: relay 9
    Mon().SetText(row, 13, "25.3");
    Mon().SetText(row, 14, "-100");
    Mon().SetText(row, 15, "");
    Mon().SetText(row, 16, "1E+08");
    logger.tmrDSave_Timer();

    const QByteArray r = read(logFile("Plant_04.ZTD")).mid(512);
    ASSERT_EQ(r.size(), 64);
    EXPECT_EQ(r.mid(4, 4), hex("41CA6666"));  // 25.3
    EXPECT_EQ(r.mid(8, 4), hex("C2C80000"));  // -100
    EXPECT_EQ(r.mid(12, 4), hex("00000000")); // empty cell
    EXPECT_EQ(r.mid(16, 4), hex("4CBEBC20")); // 1E+08
    EXPECT_EQ(r.mid(52, 1), hex("01"));
    // The two burn-out words join into 24 bits, with channels 7 to 12 above: (3 << 12) | 0x0C00 =
    // 0x3C00.
    EXPECT_EQ(r.mid(53, 3), hex("003C00")); // channel 7 in bits 12-13, channel 6 in 10-11
    EXPECT_EQ(r.mid(56, 2), hex("0100"));
    // The alarm words keep the order of columns 8 to 10, highest channels first: F000, 0010, 0002.
    EXPECT_EQ(r.mid(58, 6), hex("F00000100002"));
}

TEST_F(DataLoggerTest, BurnOutOfChannelSixAlone)
{
    const int row = addRecorder(4);
    Mon().SetText(row, 7, "3072");
    // BuildLogRecord only fills LogRecordBuffer, so the bytes can be checked without a file. With
    // channel 7 clear, the bits of channel 6 must stand alone.
    logger.BuildLogRecord(row, kT0);
    EXPECT_EQ(logger.LogRecordBuffer.mid(53, 3), hex("000C00"));
    EXPECT_EQ(logger.LogRecordBuffer.mid(56, 8), QByteArray(8, '\0'));
}

TEST_F(DataLoggerTest, AFileEndingInACutOffRecordKeepsItsRecordsAligned)
{
    addRecorder(5);
    struct Case {
        int length;
        int expectedSize;
        int recordAt;
    };
    // The new record goes after the last whole one, at 512 + 64 * ((length - 512) / 64) with the
    // division rounded down. For 600 that is 88 / 64 = 1, so offset 576, and the 24 stray bytes
    // are overwritten. For 639 it is still 1.
    const Case cases[] = {
        {0, 576, 512},     // empty file: started with its header
        {300, 576, 512},   // cut-off header: started again
        {511, 576, 512},
        {512, 576, 512},   // header only
        {600, 640, 576},   // one record and 24 bytes of the next
        {639, 640, 576},
        {640, 704, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QString path = logFile("Plant_05.ZTD");
        // The filler differs from what the logger writes, so the comparison of the earlier part
        // would notice a touched byte.
        QByteArray old(c.length, char(0x5A));
        if (c.length >= 512)
            old.replace(0, 14, LOG_TITLE); // a log file of ours
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        EXPECT_TRUE(logger.SaveLogRecord(path, 1, kT0));
        const QByteArray bytes = read(path);
        EXPECT_EQ(bytes.size(), c.expectedSize);
        EXPECT_EQ(bytes.mid(c.recordAt), logger.LogRecordBuffer);
        if (c.length >= 512)
            EXPECT_EQ(bytes.left(c.recordAt), old.left(c.recordAt)); // earlier records untouched
        else
            EXPECT_EQ(bytes.left(512), logger.LogHeaderBuffer);
    }
}

TEST_F(DataLoggerTest, AFileThatCannotBeWrittenIsReportedAndTheOthersStillLogged)
{
    addRecorder(1);
    addRecorder(2);
    // Opening a folder as a file fails, which stands for any log that cannot be written. Recorder
    // 2 comes after it in the same tick and must still get its record.
    QDir().mkpath(logFile("Plant_01.ZTD")); // a folder stands in the file's place
    QSignalSpy messages(&logger, &DataLogger::statusMessage);
    logger.tmrDSave_Timer();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][0].toString().contains("Plant_01.ZTD"));
    EXPECT_EQ(logger.LastSaveError, messages[0][0].toString());
    EXPECT_EQ(sizeOf(logFile("Plant_02.ZTD")), 576);

    // A missing folder: nothing is created, the next interval tries again.
    DSaveSettings s = logger.Settings;
    s.DSaveFolder = folder.file("Gone");
    logger.ApplySettings(s);
    now = now.addSecs(11);
    logger.tmrDSave_Timer();
    // Two more messages, one for each recorder, as neither file can be created in the missing
    // folder.
    EXPECT_EQ(messages.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Gone")));
    QDir().mkpath(folder.file("Gone"));
    // Eleven seconds pass the interval again, and logging resumes by itself once the folder is
    // there; no restart is needed.
    now = now.addSecs(11);
    logger.tmrDSave_Timer();
    EXPECT_EQ(sizeOf(folder.file("Gone/Plant_02.ZTD")), 576);
}

TEST_F(DataLoggerTest, AFullDiskIsReportedAndTheNextRecordStaysAligned)
{
    addRecorder(5);
    const QString path = logFile("Plant_05.ZTD");
    ASSERT_TRUE(logger.SaveLogRecord(path, 1, kT0)); // 576 bytes
    QSignalSpy messages(&logger, &DataLogger::statusMessage);
    {
        // The file holds 576 bytes, so a limit of 600 cuts the 64-byte record short. The limit is
        // lifted at the end of the block.
        FileSizeLimit diskFull(600); // room for 24 bytes of the next record only
        ASSERT_TRUE(diskFull.active());
        EXPECT_FALSE(logger.SaveLogRecord(path, 1, kT0.addSecs(11)));
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][0].toString().contains("Plant_05.ZTD"));
    const qint64 cut = sizeOf(path);
    // How much of the record got through is left open; what counts is that the 576 bytes before it
    // survive.
    EXPECT_GE(cut, 576);
    EXPECT_LE(cut, 600);

    // Room again: the next record goes where the lost one began.
    EXPECT_TRUE(logger.SaveLogRecord(path, 1, kT0.addSecs(22)));
    const QByteArray bytes = read(path);
    EXPECT_EQ(bytes.size(), 640);
    // The fragment is overwritten from 576 on. Appending at the end of the file instead would
    // shift this record and those after it off the 64-byte grid.
    EXPECT_EQ(bytes.mid(576), logger.LogRecordBuffer);
}

TEST_F(DataLoggerTest, TheTimerLogsWhenStarted)
{
    addRecorder(9);
    EXPECT_FALSE(logger.tmrDSave.isActive());
    // The tick by hand writes the first record, so the file already has 576 bytes when the timer
    // starts.
    logger.tmrDSave_Timer(); // a tick by hand leaves a stopped timer stopped
    EXPECT_FALSE(logger.tmrDSave.isActive());
    now = now.addSecs(11);
    logger.Start();
    EXPECT_EQ(logger.tmrDSave.interval(), 50);
    // The clock stands still after the step of eleven seconds, so the timer can save only once
    // more and the size rests at 640 however long the wait takes.
    ASSERT_TRUE(WaitFor([&] { return sizeOf(logFile("Plant_09.ZTD")) == 640; }, 30000))
        << sizeOf(logFile("Plant_09.ZTD"));
    EXPECT_TRUE(logger.tmrDSave.isActive());
}

// ---- with the link polling a simulated recorder --------------------------------


// A poll of the simulated recorder goes through the live table into the log
// file; PV02 is 12.5, a value a decimal-comma locale would cut to 12.
static void PolledValuesReachTheFile()
{
    TempProgramFolder folder;
    ZtProgram program;
    SimBus bus;
    SimRecorder& recorder = bus.AddRecorder(5, 10);
    // Each value is a 32-bit float in two registers, high word first, so PV n starts at 30017 + 2
    // * (n - 1): PV12 is at 30039, and C2C8 0000 is -100.
    const std::pair<int, uint16_t> pinned[] = {
        {30010, 0x0003}, // channel 7 burnt out
        {30011, 0x0C00}, // channel 6 burnt out
        {30012, 0}, {30013, 0x0010}, {30014, 0x0002}, // alarm 1 of channel 6, alarm 2 of channel 1
        {30015, 0x8001}, // card present, input 1
        {30016, 0x0100}, // relay 9
        {30017, 0x41C8}, {30018, 0}, // PV01 = 25
        {30019, 0x4148}, {30020, 0}, // PV02 = 12.5
        {30039, 0xC2C8}, {30040, 0}, // PV12 = -100
    };
    for (auto [reg, value] : pinned)
        recorder.PinInput(reg, value);

    SimLoopPort port(&bus);
    LinkEngine link(program, &port);
    // Short ticks and a short time-out only make the test quicker; the exchange with the recorder
    // runs as usual.
    link.SetTickInterval(1);
    link.SetReplyTimeout(40);
    AddRecorderRow(program.Tables, 5);
    program.Comm.DeviceIds = {5};
    // Unlike in the fixture, the recorder starts as not present and its monitor row is not filled
    // by hand, so what reaches the log has come over the link.
    program.Comm.DevicePresent = {false};
    program.Comm.LastDeviceIndex = 0;
    program.Comm.CommPort = "COM1";
    program.Comm.CommBaud = "19200";
    program.Comm.CommParity = "N";
    program.Comm.CommDataBits = "8";
    program.Comm.CommStopBits = "1";

    DataLogger logger(program);
    // With a fixed clock no interval ever passes after the first save, so the file keeps exactly
    // one record, 576 bytes.
    logger.Now = [] { return kT0; };
    logger.PortIsOpen = [&link] { return link.IsPortOpen(); };
    DSaveSettings s = DefaultSaveSettings();
    s.DSaveEnable = "Yes";
    s.DSaveUnit = "sec";
    s.DSaveDaily = false;
    logger.ApplySettings(s);
    // The logger may start before the port is open; its ticks write nothing until the link has
    // polled.
    logger.Start();

    link.mOnlinePortOpen_Click();
    ASSERT_TRUE(link.IsPortOpen());
    ASSERT_TRUE(WaitFor([&] { return program.Tables.sprdMon.Text(1, 13) == "25"; }, 30000))
        << program.Tables.sprdMon.Text(1, 13).toStdString();
    // The text in the grid is the step between the link and the log, so it needs a decimal point
    // under any locale: the logger turns it back into a number.
    EXPECT_EQ(program.Tables.sprdMon.Text(1, 14), "12.5");
    const QString path = folder.file("ZT640_05.ZTD");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(path); }, 30000));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 576);
    EXPECT_EQ(bytes.left(16), QByteArray("ZT640 LOG DATA\0\0", 16));
    EXPECT_EQ(bytes.mid(16, 2), hex("000A"));
    EXPECT_EQ(bytes.at(32 + 26), 2);
    const QByteArray r = bytes.mid(512);
    EXPECT_EQ(r.mid(0, 4), hex("1F24AB59"));
    EXPECT_EQ(r.mid(4, 4), hex("41C80000"));
    EXPECT_EQ(r.mid(8, 4), hex("41480000"));
    EXPECT_EQ(r.mid(48, 4), hex("C2C80000"));
    EXPECT_EQ(r.mid(52, 1), hex("01"));
    EXPECT_EQ(r.mid(53, 3), hex("003C00"));
    EXPECT_EQ(r.mid(56, 2), hex("0100"));
    EXPECT_EQ(r.mid(58, 6), hex("000000100002"));
}

TEST(DataLoggerWithLink, PolledValuesOfTheSimulatedRecorderReachTheFile)
{
    PolledValuesReachTheFile();
}

TEST(DataLoggerWithLink, UnderADecimalCommaLocaleTheTableAndTheFileKeepTheValues)
{
    // Set before the program and the link are created, so that both the formatting and the reading
    // of numbers run under it.
    CommaLocale comma;
    // If the locale cannot be set the test fails with the reason, rather than passing without
    // having tried a decimal comma.
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    PolledValuesReachTheFile();
}

// ---- settings file -----------------------------------------------------------

TEST(SaveSettingsFile, EightLinesAreRead)
{
    TempProgramFolder folder;
    // The lines are taken by position: enable, interval, unit, folder, prefix, daily, then hour
    // and minute of the day change.
    folder.writeText("CFG/SaveData.INI", "Yes\r\n10.5\r\nsec\r\nD:/Log\r\nPlant\r\n1\r\n6\r\n30\r\n");
    ZtProgram program;
    DataLogger logger(program);
    QSignalSpy changed(&logger, &DataLogger::settingsChanged);
    EXPECT_TRUE(logger.LoadSaveSettings());
    // The signal is sent once for the whole load, not once per line.
    EXPECT_EQ(changed.size(), 1);
    const DSaveSettings& s = logger.Settings;
    EXPECT_EQ(s.DSaveEnable, "Yes");
    EXPECT_EQ(s.DSaveInterval, 10); // half to even
    EXPECT_EQ(s.DSaveUnit, "sec");
    EXPECT_EQ(s.DSaveFolder, "D:/Log");
    EXPECT_EQ(s.DSavePrefix, "Plant");
    EXPECT_TRUE(s.DSaveDaily);
    EXPECT_EQ(s.DayChangeHour, 6);
    EXPECT_EQ(s.DayChangeMinute, 30);
    const DSaveLabelTexts labels = logger.Labels();
    EXPECT_EQ(labels.lblDSave_Enable, "Yes");
    EXPECT_EQ(labels.lblDSave_Intv, "10");
    EXPECT_EQ(labels.lblDSave_Unit, "sec");
    EXPECT_EQ(labels.lblDaySave, "Yes");
}

TEST(SaveSettingsFile, LinesAreTakenAsWritten)
{
    struct Case {
        QStringList lines;
        int32_t interval;
        bool daily;
        int32_t hour;
    };
    // Numbers are read leniently: "7h" gives 7, and an empty or wordy line gives 0. The interval
    // is rounded half to even, so 2.5 gives 2, and then raised to at least 1. Daily is true only
    // for the value 1 itself: "1.0" counts, while 1.4 is not rounded down to it.
    const Case cases[] = {
        {{"yes", "0", "min", "x", "p", "1.0", "7h", "0"}, 1, true, 7},   // interval below 1 taken as 1
        {{"No", "-5", "min", "x", "p", "2", "", "0"}, 1, false, 0},
        {{"No", "75", "min", "x", "p", "0", "abc", "0"}, 75, false, 0}, // trusted above 60
        {{"No", "2.5", "min", "x", "p", "1.4", "6.5", "0"}, 2, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        const DSaveSettings s = SaveSettingsFromLines(c.lines);
        EXPECT_EQ(s.DSaveEnable, c.lines[0]);
        EXPECT_EQ(s.DSaveInterval, c.interval);
        EXPECT_EQ(s.DSaveDaily, c.daily);
        EXPECT_EQ(s.DayChangeHour, c.hour);
    }
}

TEST(SaveSettingsFile, AnEmptyFolderLineIsTheProgramFolder)
{
    TempProgramFolder folder;
    // The fourth line is empty but still counts as a line, so the prefix after it stays in its
    // place.
    folder.writeText("CFG/SaveData.INI", "Yes\r\n10\r\nsec\r\n\r\nPlant\r\n0\r\n0\r\n0\r\n");
    DSaveSettings s;
    ASSERT_TRUE(LoadSaveSettings(s));
    EXPECT_EQ(s.DSaveFolder, ProgramFolder());
    EXPECT_EQ(s.DSavePrefix, "Plant");

    // So the logger writes beside the program, not at the file system's root.
    ZtProgram program;
    DataLogger logger(program);
    logger.ApplySettings(s);
    program.Comm.DeviceIds = {3};
    // Absolute paths are compared, so the way the folder is spelled does not matter.
    EXPECT_EQ(QFileInfo(logger.LogFileName(0, kT0)).absolutePath(), QFileInfo(ProgramFolder()).absoluteFilePath());
}

TEST(SaveSettingsFile, SevenLinesOrNoFileGiveAllDefaults)
{
    // One line too few is treated like no file at all: nothing of the seven lines is used, not
    // even the valid ones, so the settings cannot be a mix of read and default values.
    for (const bool present : {true, false}) {
        TempProgramFolder folder;
        if (present)
            folder.writeText("CFG/SaveData.INI", "Yes\r\n10\r\nsec\r\nD:/Log\r\nPlant\r\n0\r\n6\r\n");
        ZtProgram program;
        DataLogger logger(program);
        logger.Settings.DSaveEnable = "Yes"; // whatever was held before
        EXPECT_FALSE(logger.LoadSaveSettings());
        const DSaveSettings& s = logger.Settings;
        EXPECT_EQ(s.DSaveEnable, "No");
        EXPECT_EQ(s.DSaveInterval, 1);
        EXPECT_EQ(s.DSaveUnit, "min");
        EXPECT_EQ(s.DSaveFolder, folder.path());
        EXPECT_EQ(s.DSavePrefix, "ZT640");
        EXPECT_TRUE(s.DSaveDaily);
        EXPECT_EQ(s.DayChangeHour, 0);
        EXPECT_EQ(s.DayChangeMinute, 0);
        // The CFG folder is there after loading even when there was no file to read.
        EXPECT_TRUE(QFileInfo(folder.file("CFG")).isDir());
    }
}

} // namespace
