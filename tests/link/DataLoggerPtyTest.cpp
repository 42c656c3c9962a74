// The data logger in real time, with the link polling simulated recorders
// over a pseudo-terminal paced at the baud rate: when the records appear
// after the port opens, and again after it has been closed for longer than
// the interval (about half a minute, as the interval is real); and a line
// with late and foreign replies, whose logs must each hold their own
// recorder's values only.
#include "common/ModbusRtu.h"
#include "link/DataLogger.h"
#include "link/LinkEngine.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Logging into one file per recorder (no daily files) every `seconds`, while
// the link's port is open.
void StartLogging(DataLogger& logger, const LinkEngine& link, int seconds)
{
    logger.PortIsOpen = [&link] { return link.IsPortOpen(); };
    DSaveSettings s = DefaultSaveSettings();
    s.DSaveEnable = "Yes";
    s.DSaveInterval = seconds;
    s.DSaveUnit = "sec";
    s.DSaveDaily = false;
    logger.ApplySettings(s);
    logger.Start();
}

} // namespace

TEST(DataLoggerPty, FirstRecordAtTheFirstPollOfEveryOpeningThenEveryInterval)
{
    TempProgramFolder folder;
    SimBus bus;
    bus.AddRecorder(1, 10);
    SimPty pty(bus);
    pty.SetBaud(19200);
    QString why;
    ASSERT_TRUE(pty.Open(folder.path(), 3, &why)) << why.toStdString();

    ZtProgram program;
    ListRecorders(program, {1}); // COM3, 19200,N,8,1
    LinkEngine link(program);    // the program's own serial port
    DataLogger logger(program);
    StartLogging(logger, link, 10);

    // Every reading of the logger's clock (one a tick while the link polls),
    // with whether the recorder's row held a poll's values then; and the save
    // time of each record that reached the file. Which tick wrote is judged
    // from them, not from the wall clock, which a busy machine stretches.
    struct Look {
        QDateTime at;
        bool polled;
    };
    std::vector<Look> looks;
    logger.Now = [&] {
        looks.push_back({QDateTime::currentDateTime(), RowWasPolled(program.Tables, 1)});
        return looks.back().at;
    };
    const auto lookOf = [&](const QDateTime& at) { // looks.size() when none
        return size_t(std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.at == at; }) -
                      looks.begin());
    };
    const QString path = folder.file("ZT640_01.ZTD");
    std::vector<QDateTime> records;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 size = QFileInfo(path).size();
        while (size >= 512 + 64 * qint64(records.size() + 1))
            records.push_back(logger.LastSaveTime);
    });
    watch.start();

    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
        const size_t before = records.size();
        const size_t looksBefore = looks.size();
        link.mOnlinePortOpen_Click();
        ASSERT_TRUE(link.IsPortOpen());
        ASSERT_TRUE(WaitFor([&] { return records.size() >= before + 1; }, 30000));
        // The first record at the first tick that finds the recorder polled.
        const size_t first = lookOf(records[before]);
        ASSERT_LT(first, looks.size());
        ASSERT_GE(first, looksBefore);
        EXPECT_TRUE(looks[first].polled);
        for (size_t i = looksBefore; i < first; ++i)
            EXPECT_FALSE(looks[i].polled) << "tick " << i - looksBefore;

        ASSERT_TRUE(WaitFor([&] { return records.size() >= before + 2; }, 60000));
        const qint64 gap = records[before].msecsTo(records[before + 1]);
        EXPECT_GT(gap, 10000); // more than the interval, and at the first tick after it
        const size_t second = lookOf(records[before + 1]);
        ASSERT_LT(second, looks.size());
        ASSERT_GT(second, first);
        EXPECT_LE(records[before].msecsTo(looks[second - 1].at), 10000);

        link.mOnlinePortOpen_Click();
        ASSERT_FALSE(link.IsPortOpen());
        if (opening == 0) {
            // Closed for longer than the interval: nothing is written meanwhile.
            QTest::qWait(10500);
            EXPECT_EQ(records.size(), before + 2);
        }
    }
    EXPECT_EQ(QFileInfo(path).size(), 512 + 4 * 64);
}

// Three recorders on a line where replies come late and a recorder answers
// reads meant for another one, for several seconds of logging: every record
// of every log, and every row of the live table after every exchange, holds
// that recorder's own values.
TEST(DataLoggerPty, LateAndForeignRepliesNeverPutOneRecordersValuesIntoAnothersLog)
{
    TempProgramFolder folder;
    SimBus bus;
    // PV01 of recorder k reads k00, PV02 k01.
    const uint32_t pv01[] = {0x42C80000, 0x43480000, 0x43960000}; // 100, 200, 300
    const uint32_t pv02[] = {0x42CA0000, 0x43490000, 0x43968000}; // 101, 201, 301
    for (int k = 1; k <= 3; ++k) {
        SimRecorder& r = bus.AddRecorder(k, 10);
        r.PinInput(30017, uint16_t(pv01[k - 1] >> 16));
        r.PinInput(30018, uint16_t(pv01[k - 1]));
        r.PinInput(30019, uint16_t(pv02[k - 1] >> 16));
        r.PinInput(30020, uint16_t(pv02[k - 1]));
    }
    // Recorder 3: every third reply leaves past the time-out, the retry, and
    // the retry's reply, just before the next request would leave. Recorder 2:
    // every fourth read meant for another recorder draws its own reply too,
    // arriving once that exchange and the next one are over.
    bus.Faults(3).lateMs = 225;
    bus.Faults(3).lateEvery = 3;
    bus.Faults(2).foreignEvery = 4;
    bus.Faults(2).foreignDelayMs = 85;
    SimPty pty(bus);
    pty.SetBaud(115200); // a reply takes under 9 ms, so it fits between two exchanges
    QString why;
    ASSERT_TRUE(pty.Open(folder.path(), 3, &why)) << why.toStdString();

    ZtProgram program;
    ListRecorders(program, {1, 2, 3});
    program.Comm.CommBaud = "115200";
    LinkEngine link(program);
    link.SetReplyTimeout(150);
    DataLogger logger(program);
    StartLogging(logger, link, 1);

    const QString own[] = {"100", "200", "300"};
    const QString own2[] = {"101", "201", "301"};
    int foreignRows = 0;
    int exchanges = 0;
    QObject::connect(&link, &LinkEngine::ExchangeEnded, [&](int32_t, bool) {
        ++exchanges;
        for (int row = 1; row <= 3; ++row) {
            const QString pv = program.Tables.sprdMon.Text(row, LiveTables::kMonFirstPvCol);
            const QString pv2 = program.Tables.sprdMon.Text(row, LiveTables::kMonFirstPvCol + 1);
            if ((!pv.isEmpty() && pv != own[row - 1]) || (!pv2.isEmpty() && pv2 != own2[row - 1]))
                ++foreignRows;
        }
    });
    const Grid& log = program.Tables.sprdComm;
    // Received rows right after another: what came with no request out.
    const auto strayRows = [&] {
        int n = 0;
        for (int r = 2; r <= log.MaxRows(); ++r)
            n += log.Text(r, 0) == "RECV" && log.Text(r - 1, 0) == "RECV";
        return n;
    };
    const auto recordsOf = [&](int k) {
        return (QFileInfo(folder.file(QStringLiteral("ZT640_0%1.ZTD").arg(k))).size() - 512) / 64;
    };
    // Logs until every log holds three records, after more than thirty
    // exchanges on a line that did misbehave: a few seconds alone, longer
    // on a busy machine.
    link.mOnlinePortOpen_Click();
    ASSERT_TRUE(link.IsPortOpen());
    const bool logged = WaitFor([&] {
        return exchanges > 30 && recordsOf(1) >= 3 && recordsOf(2) >= 3 && recordsOf(3) >= 3 && strayRows() > 0;
    }, 60000);
    const int stray = strayRows();
    link.mOnlinePortOpen_Click();

    EXPECT_TRUE(logged);
    EXPECT_GT(exchanges, 30);
    EXPECT_GT(stray, 0); // the line did misbehave
    EXPECT_EQ(foreignRows, 0);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        QFile f(folder.file(QStringLiteral("ZT640_0%1.ZTD").arg(k)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const qsizetype records = (bytes.size() - 512) / 64;
        EXPECT_GE(records, 3);
        for (qsizetype i = 0; i < records; ++i) {
            const QByteArray rec = bytes.mid(512 + 64 * i, 64);
            EXPECT_EQ(LongAt(rec, 4), pv01[k - 1]) << "record " << i;
            EXPECT_EQ(LongAt(rec, 8), pv02[k - 1]) << "record " << i;
        }
    }
}
