// The link against simulated recorders on the far end of a real
// pseudo-terminal, opened through the program's own serial port as COM3:
// the bytes on the wire, the paced replies, the time-outs.
#include "common/ModbusRtu.h"
#include "link/LinkEngine.h"
#include "link/LiveTables.h"
#include "platform/NumberText.h"
#include "platform/SerialPort.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {



struct Request {
    int address;
    int function;
    int firstRegister;
    qint64 atMs;
};

// A temporary program folder with simulated recorders linked at ports/COM3
// and the link with the real serial port opening it.
struct PtyRig {
    PtyRig(const std::vector<int>& listed, const std::vector<std::pair<int, int>>& playing, int replyTimeoutMs)
        : pty(bus)
    {
        for (auto [address, model] : playing)
            bus.AddRecorder(address, model);
        QString error;
        opened = pty.Open(folder.path(), 3, &error);
        EXPECT_TRUE(opened) << error.toStdString();
        clock.start();
        QObject::connect(&pty, &SimPty::requestReceived, [this](const QByteArray& b) {
            wire += b;
            // Cut the wire into requests as the recorders do (each followed by its 0x00).
            pending += b;
            while (pending.size() >= 8) {
                const int f = uint8_t(pending[1]);
                const int len = f == FC_WRITE ? (pending.size() >= 7 ? WriteFrameBytes(uint8_t(pending[6])) : 1 << 30)
                                              : READ_FRAME_BYTES;
                if (pending.size() < len + 1)
                    break;
                requests.push_back({uint8_t(pending[0]), f, WordAt(pending, 2), clock.elapsed()});
                EXPECT_EQ(pending[len], '\0') << "every request ends with one 0x00";
                pending.remove(0, len + 1);
            }
        });

        ListRecorders(prog, listed);

        link = std::make_unique<LinkEngine>(prog);
        link->SetReplyTimeout(replyTimeoutMs);
        QObject::connect(link.get(), &LinkEngine::StatusPanelChanged, [this](int panel, const QString& t) {
            if (panel == 4)
                panel4 = t;
        });
        QObject::connect(link.get(), &LinkEngine::SetPortClosedState, [this](bool c) { closedStates.push_back(c); });
        QObject::connect(link.get(), &LinkEngine::PortOpenChanged, [this](bool open) { portStates.push_back(open); });
    }
    ~PtyRig() { link.reset(); }

    void OpenAndSettle(int ms = 8000)
    {
        link->mOnlinePortOpen_Click();
        ASSERT_TRUE(link->IsPortOpen());
        ASSERT_TRUE(WaitFor([&] { return prog.ZT.ParamReadDone && prog.Comm.CurrentCommand == CMD_POLL; }, ms));
    }
    std::vector<Request> Requests(int function, int firstRegister, size_t from = 0) const
    {
        std::vector<Request> out;
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].function == function && requests[i].firstRegister == firstRegister)
                out.push_back(requests[i]);
        return out;
    }
    QString Count(int row, int col) const { return prog.Tables.sprdCommState.Text(row, col); }

    TempProgramFolder folder;
    SimBus bus;
    SimPty pty;
    bool opened = false;
    QElapsedTimer clock;
    QByteArray wire;
    QByteArray pending;
    std::vector<Request> requests;
    ZtProgram prog;
    std::unique_ptr<LinkEngine> link;
    QString panel4 = "(untouched)";
    std::vector<bool> closedStates;
    std::vector<bool> portStates; // PortOpenChanged, in order
};

} // namespace

TEST(LinkEnginePty, PollFrameOnTheWireWithItsPadAndThreshold)
{
    PtyRig rig({1}, {{1, 10}}, 300);
    ASSERT_TRUE(rig.opened);
    rig.OpenAndSettle();
    // The scan probe and the first common read went out as the recorders expect them.
    EXPECT_EQ(rig.wire.left(9), QByteArray::fromHex("010375310002 8FC8 00"));
    const qsizetype n = rig.wire.size();
    ASSERT_TRUE(WaitFor([&] { return rig.wire.size() >= n + 9; }, 2000));
    EXPECT_EQ(rig.wire.mid(n, 9), QByteArray::fromHex("0103753100 2F4FD5 00"));
    EXPECT_EQ(rig.link->Port().RThreshold(), 99);
    ASSERT_TRUE(WaitFor([&] { return rig.prog.Tables.sprdMon.Text(1, 2) == "10"; }, 2000));
    EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(1, 2), "OK");
}

// At the real reply time-out: the silent recorder is probed three times about
// 1.05 s apart (the time-out and the 50 ms tick).
TEST(LinkEnginePty, SecondOfThreeSilentAtTheRealTimeout)
{
    PtyRig rig({1, 2, 3}, {{1, 10}, {2, 10}, {3, 10}}, LinkEngine::kReplyTimeoutMs);
    ASSERT_TRUE(rig.opened);
    rig.bus.Faults(2).silent = true;
    // When the link sent each probe to recorder 2: its own clock, as the
    // far end may read a request late on a loaded machine.
    std::vector<qint64> sentTo2;
    QObject::connect(rig.link.get(), &LinkEngine::RequestSent, [&](int32_t, int32_t address) {
        if (address == 2)
            sentTo2.push_back(rig.clock.elapsed());
    });
    rig.link->mOnlinePortOpen_Click();
    ASSERT_TRUE(WaitFor([&] { return rig.Requests(FC_READ, 30001).size() >= 2 && rig.panel4.startsWith("Device"); }, 6000));
    EXPECT_EQ(rig.panel4, "Device [2] ==> COMM.Error");
    EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(2, 2), "NG");
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 1), "NG");
    EXPECT_EQ(rig.Count(2, 2), "3");

    std::vector<Request> probes2;
    for (const Request& r : rig.requests)
        if (r.address == 2)
            probes2.push_back(r);
    ASSERT_EQ(probes2.size(), 3u);
    ASSERT_EQ(sentTo2.size(), 3u);
    for (size_t i = 1; i < sentTo2.size(); ++i) {
        const qint64 gap = sentTo2[i] - sentTo2[i - 1];
        // 1000 ms time-out + 50 ms tick: the probe follows the first
        // time-out, not a second one; the upper bound leaves a busy machine
        // room to run the timers late.
        EXPECT_GE(gap, 1040) << i;
        EXPECT_LT(gap, 2000) << i;
    }

    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 5000));
    EXPECT_EQ(rig.prog.Comm.DevicePresent, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rig.panel4, "");
    EXPECT_EQ(rig.closedStates.back(), false);
    // Polling alternates between the first and the third.
    const size_t from = rig.requests.size();
    ASSERT_TRUE(WaitFor([&] { return rig.Requests(FC_READ, 30001, from).size() >= 6; }, 3000));
    const auto polls = rig.Requests(FC_READ, 30001, from);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NE(polls[i].address, 2);
        if (i > 0) {
            EXPECT_NE(polls[i].address, polls[i - 1].address);
        }
    }
}

TEST(LinkEnginePty, NobodyAnsweringClosesThePort)
{
    PtyRig rig({1, 2}, {{7, 10}}, 150);
    ASSERT_TRUE(rig.opened);
    rig.link->mOnlinePortOpen_Click();
    ASSERT_TRUE(rig.link->IsPortOpen());
    ASSERT_TRUE(WaitFor([&] { return !rig.link->IsPortOpen(); }, 4000));
    EXPECT_EQ(rig.portStates, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rig.link->Port().IsOpen());
    EXPECT_EQ(rig.requests.size(), 6u);
    EXPECT_EQ(rig.panel4, "Device [2] ==> COMM.Error");
    EXPECT_EQ(rig.closedStates, std::vector<bool>{true});
    QTest::qWait(300);
    EXPECT_EQ(rig.requests.size(), 6u);
}

TEST(LinkEnginePty, BadCrcThenGoodReply)
{
    PtyRig rig({1}, {{1, 10}}, 300);
    ASSERT_TRUE(rig.opened);
    rig.OpenAndSettle();
    const int64_t okBefore = WholeNumberText(rig.Count(1, 1));
    rig.bus.Faults(1).badCrc = SimFaults::Crc::BadOnce;
    ASSERT_TRUE(WaitFor([&] { return rig.Count(1, 3) == "1"; }, 2000));
    Grid& log = rig.prog.Tables.sprdComm;
    const int red = log.MaxRows();
    EXPECT_EQ(rig.link->FailureStreak, 1);
    ASSERT_TRUE(WaitFor([&] { return WholeNumberText(rig.Count(1, 1)) >= okBefore + 2; }, 2000));
    EXPECT_EQ(rig.link->FailureStreak, 0);
    EXPECT_EQ(rig.Count(1, 3), "1");
    EXPECT_EQ(rig.Count(1, 2), "");
    EXPECT_EQ(log.Text(red, 0), "RECV");
    for (int col : {1, 50, 99, log.MaxCols()})
        EXPECT_EQ(log.BackColor(red, col), std::optional<OleColor>(0xFFu)) << col;
    // The same request went out again after the bad reply.
    EXPECT_EQ(log.Text(red + 1, 0), "SEND");
    EXPECT_EQ(log.Text(red + 1, 3), "75");
}

TEST(LinkEnginePty, RowClickDuringPollingReadsThatRecorderThenPollsFromIt)
{
    PtyRig rig({1, 2, 3}, {{1, 10}, {2, 10}, {3, 10}}, 300);
    ASSERT_TRUE(rig.opened);
    rig.OpenAndSettle();
    ASSERT_TRUE(WaitFor([&] { return rig.Requests(FC_READ, 30001).size() >= 2; }, 2000));
    QString label;
    QObject::connect(rig.link.get(), &LinkEngine::SelectedDeviceChanged, [&](const QString& t) { label = t; });
    rig.prog.ZT.ParamReadDone = false;
    rig.link->sprdStatus_Click(1, 3);
    EXPECT_EQ(label, "3");
    const size_t clickedAt = rig.requests.size();
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 5000));
    // At most the poll that was on its way when the row was clicked comes first.
    size_t from = clickedAt;
    while (from < rig.requests.size() && rig.requests[from].firstRegister != 40001)
        ++from;
    EXPECT_LE(from, clickedAt + 1);
    ASSERT_TRUE(WaitFor([&] { return rig.requests.size() >= from + 9; }, 2000));
    const std::vector<int> expectFirst = {40001, 40101, 40201, 40301, 40401, 40501, 40601, 30001};
    for (size_t i = 0; i < expectFirst.size(); ++i) {
        EXPECT_EQ(rig.requests[from + i].firstRegister, expectFirst[i]) << i;
        EXPECT_EQ(rig.requests[from + i].address, 3) << i;
    }
    // Then polling goes on round the list from there.
    EXPECT_EQ(rig.requests[from + 8].address, 1);
}

TEST(LinkEnginePty, DownloadProgressByChannelCount)
{
    struct Case {
        int model;        // what the recorder reports
        int channelCount; // what the download runs with
        std::vector<int> progress;
        int steps;
    } cases[] = {
        {10, 6, {0, 0, 0, 1, 1, 1, 2, 4, 5, 7, 8, 10, 23, 37, 50, 63, 77, 90, 93, 100}, 20},
        {10, 3, {0, 1, 1, 4, 6, 9, 33, 58, 82, 87, 100}, 11},
        {20, 12, {0, 0, 0, 1, 1, 1, 2, 4, 5, 7, 8, 10, 23, 37, 50, 63, 77, 90, 93, 100}, 20},
    };
    for (const Case& c : cases) {
        PtyRig rig({1}, {{1, c.model}}, 300);
        ASSERT_TRUE(rig.opened);
        rig.OpenAndSettle();
        ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ChannelCount == c.model / 10 * 6; }, 2000));
        QObject::connect(rig.link.get(), &LinkEngine::ExchangeEnded, [&](int32_t cmd, bool) {
            if (cmd == CMD_POLL)
                rig.prog.ZT.ChannelCount = c.channelCount; // no recorder reports three channels
        });
        rig.prog.ZT.ChannelCount = c.channelCount;
        ProgressLog editor;
        rig.link->RegisterParamProgress(&editor);
        rig.prog.Record.SetWord(ParamRecord::KeyOffset(u"RANGE_CODE", 1), 21);
        const size_t from = rig.requests.size() + 1;
        rig.prog.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
        ASSERT_TRUE(WaitFor([&] { return editor.values.size() == size_t(c.steps); }, 8000)) << c.channelCount;
        EXPECT_EQ(editor.values, c.progress) << c.channelCount;
        std::vector<QString> percent;
        for (int v : c.progress)
            percent.push_back(QString::number(v) + "%");
        EXPECT_EQ(editor.texts, percent);
        EXPECT_EQ(editor.messages.back(), "Parameter download complete.(PC==>ZT640)");
        EXPECT_EQ(editor.messages.front(), "Parameter downloading...(PC==>ZT640)");
        const int n = std::min(c.channelCount, 6);
        EXPECT_EQ(editor.messages[size_t(n)], "Parameter downloading(PC==>ZT640)");
        EXPECT_EQ(editor.messages[size_t(3 * n)], "Parameter Downloading(PC==>ZT640)");
        // Every write reached the recorder: n range, n name, n channel, two common blocks.
        size_t writes = 0;
        int highestChannel = 0;
        for (size_t i = from - 1; i < rig.requests.size(); ++i) {
            if (rig.requests[i].function == FC_WRITE) {
                ++writes;
                if (rig.requests[i].firstRegister > 40100)
                    highestChannel = std::max(highestChannel, (rig.requests[i].firstRegister - 40000) / 100);
            }
        }
        EXPECT_EQ(writes, size_t(3 * n + 2));
        EXPECT_EQ(highestChannel, n);
        EXPECT_EQ(rig.bus.Recorder(1)->Holding(40110), 21);
        rig.link->UnregisterParamProgress(&editor);
    }
}

TEST(LinkEnginePty, PreparedFrameThenSilentReadAndParamReadDone)
{
    PtyRig rig({1, 2}, {{1, 10}, {2, 10}}, 300);
    ASSERT_TRUE(rig.opened);
    rig.OpenAndSettle();
    ASSERT_EQ(rig.prog.Comm.SelectedDevice, 1);
    // What the clock window prepares: write 1 to 40018 of the selected recorder.
    QByteArray frame = QByteArray::fromHex("01109C52000101 0001 0000");
    AppendCrc16(frame);
    rig.prog.Comm.TxFrame = frame;
    rig.prog.ZT.ParamReadDone = false;
    rig.prog.Comm.PendingCommand = CMD_SEND_FRAME;
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 5000));
    const qsizetype at = rig.wire.indexOf(frame + QByteArray(1, '\0'));
    ASSERT_GE(at, 0);
    EXPECT_EQ(rig.bus.Recorder(1)->Holding(40018), 1);
    // After the echo: the seven reads of the selected recorder.
    size_t i = 0;
    while (i < rig.requests.size() && rig.requests[i].function != FC_WRITE)
        ++i;
    ASSERT_LT(i + 7, rig.requests.size());
    const std::vector<int> reads = {40001, 40101, 40201, 40301, 40401, 40501, 40601};
    for (size_t k = 0; k < reads.size(); ++k) {
        EXPECT_EQ(rig.requests[i + 1 + k].firstRegister, reads[k]) << k;
        EXPECT_EQ(rig.requests[i + 1 + k].address, 1) << k;
    }
    EXPECT_EQ(rig.prog.Tables.sprdP_Common.Text(18, 1), "1");
}
