// The data logger in real time, with the link polling a simulated recorder
// over a pseudo-terminal paced at 19200 baud: when the records appear after
// the port opens, and again after it has been closed for longer than the
// interval. Takes about half a minute, as the interval is real.
#include "link/DataLogger.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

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
    logger.PortIsOpen = [&link] { return link.IsPortOpen(); };
    DSaveSettings s = DefaultSaveSettings();
    s.DSaveEnable = "Yes";
    s.DSaveInterval = 10;
    s.DSaveUnit = "sec";
    s.DSaveDaily = false;
    logger.ApplySettings(s);
    logger.Start();

    // Times on the logger's own clock: when the first poll went out, and the
    // save time of each record that reached the file.
    QDateTime firstPoll;
    QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t c, int32_t) {
        if (c == CMD_POLL && !firstPoll.isValid())
            firstPoll = QDateTime::currentDateTime();
    });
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
        firstPoll = QDateTime();
        link.mOnlinePortOpen_Click();
        ASSERT_TRUE(link.IsPortOpen());
        ASSERT_TRUE(WaitFor([&] { return records.size() >= before + 1; }, 6000));
        ASSERT_TRUE(firstPoll.isValid());
        EXPECT_LT(firstPoll.msecsTo(records[before]), 1000);

        ASSERT_TRUE(WaitFor([&] { return records.size() >= before + 2; }, 12000));
        const qint64 gap = records[before].msecsTo(records[before + 1]);
        EXPECT_GT(gap, 10000); // more than the interval, and at the first tick after it
        EXPECT_LT(gap, 11000);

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
