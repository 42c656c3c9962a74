// The link's scheduler and reply handling against simulated recorders on an
// in-process line (no pseudo-terminal): short intervals, every frame and every
// progress step checked. The same scenarios over a real pseudo-terminal are in
// LinkEnginePtyTest.cpp.
#include "common/ModbusRtu.h"
#include "common/ParamRecord.h"
#include "link/LinkEngine.h"
#include "link/LiveTables.h"
#include "platform/NumberText.h"
#include "platform/SerialPort.h"
#include "sim/SimBus.h"
#include "sim/SimLoopPort.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }




struct Sent {
    int32_t command;
    int32_t address;
    bool operator==(const Sent&) const = default;
};

// A program set, a bus with recorders, the link between them.
struct Rig {
    explicit Rig(const std::vector<int>& ids, const std::vector<int>& playing = {})
        : port(&bus)
        , link(prog, &port)
    {
        ListRecorders(prog, ids);
        for (int a : playing.empty() ? ids : playing)
            bus.AddRecorder(a);
        link.SetTickInterval(1);
        link.SetReplyTimeout(40);
        QObject::connect(&link, &LinkEngine::RequestSent, [this](int32_t c, int32_t a) { sent.push_back({c, a}); });
        QObject::connect(&link, &LinkEngine::StatusPanelChanged, [this](int panel, const QString& t) {
            if (panel == 4)
                panel4 = t;
        });
        QObject::connect(&link, &LinkEngine::SetPortClosedState, [this](bool closed) { closedStates.push_back(closed); });
        QObject::connect(&link, &LinkEngine::SelectedDeviceChanged, [this](const QString& t) { lblMC_No = t; });
        QObject::connect(&link, &LinkEngine::PortOpenChanged, [this](bool open) { portStates.push_back(open); });
    }
    // Opens the port and waits until the silent read has ended and polling runs.
    void OpenAndSettle()
    {
        link.mOnlinePortOpen_Click();
        ASSERT_TRUE(link.IsPortOpen());
        ASSERT_TRUE(WaitFor([&] { return prog.ZT.ParamReadDone && prog.Comm.CurrentCommand == CMD_POLL; }, 5000));
    }
    std::vector<int32_t> Commands(size_t from = 0) const
    {
        std::vector<int32_t> out;
        for (size_t i = from; i < sent.size(); ++i)
            out.push_back(sent[i].command);
        return out;
    }
    QString Count(int row, int col) const { return prog.Tables.sprdCommState.Text(row, col); }

    ZtProgram prog;
    SimBus bus;
    SimLoopPort port;
    LinkEngine link;
    std::vector<Sent> sent;
    QString panel4 = "(untouched)";
    QString lblMC_No;
    std::vector<bool> closedStates;
    std::vector<bool> portStates; // PortOpenChanged, in order
};

std::vector<int32_t> Steps(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int32_t> out;
    for (auto [a, b] : ranges)
        for (int c = a; c <= b; ++c)
            out.push_back(c);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Frames

TEST(LinkEngineFrames, ReadFramesOfTheRegisterMap)
{
    ZtProgram prog;
    SimLoopPort port;
    LinkEngine link(prog, &port);
    EXPECT_EQ(link.BuildRequest(CMD_POLL, 1), Hex("0103753100 2F4FD5"));
    EXPECT_EQ(link.BuildRequest(CMD_SCAN, 1), Hex("01037531 00028FC8"));
    EXPECT_EQ(link.BuildRequest(CMD_READ_COMMON, 1), Hex("01039C41004ABA79"));
    EXPECT_EQ(link.BuildRequest(CMD_UPLOAD_COMMON, 1), Hex("01039C41004ABA79"));
    EXPECT_EQ(link.BuildRequest(CMD_READ_COMMON + 1, 1), Hex("01039CA5005DBA40"));
    EXPECT_EQ(link.BuildRequest(CMD_UPLOAD_COMMON + 12, 7).mid(0, 6), Hex("0703A0F1005D")); // 41201
    EXPECT_TRUE(link.BuildRequest(CMD_DOWNLOAD_RANGE + 7, 1).isEmpty());
    EXPECT_TRUE(link.BuildRequest(CMD_READ_COMMON + 13, 1).isEmpty());
    EXPECT_TRUE(link.BuildRequest(12345, 1).isEmpty());

    struct { int32_t command; int threshold; } table[] = {
        {CMD_POLL, 99}, {CMD_SCAN, 9}, {100, 153}, {200, 153}, {101, 191}, {212, 191},
        {501, 8}, {526, 8}, {546, 8}, {553, 8}, {554, 8}, {601, 8}, {0, 0}, {507, 0}, {113, 0},
    };
    for (auto& t : table) {
        EXPECT_EQ(LinkEngine::ReplyLength(t.command), t.threshold) << t.command;
    }
}

TEST(LinkEngineFrames, DownloadFramesCarryTheRecord)
{
    ZtProgram prog;
    SimLoopPort port;
    LinkEngine link(prog, &port);
    ParamRecord& rec = prog.Record;
    rec.SetWord(ParamRecord::KeyOffset(u"RANGE_CODE", 2), 0x0105);
    const int name = ParamRecord::KeyOffset(u"CH_NAME", 1);
    const char* temp = "TEMP";
    for (int i = 0; i < 4; ++i)
        rec.SetWord(name + 2 * i, uint16_t(0x4100 | uint8_t(temp[i]))); // high bytes never go out
    rec.SetWord(ParamRecord::KeyOffset(u"DISP_ONOFF", 1), 1);
    rec.SetWord(ParamRecord::KeyOffset(u"COLOR", 1), 0x1234);
    rec.SetWord(ParamRecord::KeyOffset(u"COLOR", 2), 0x7BE0);
    rec.SetFloat(ParamRecord::KeyOffset(u"MATH_B_CONST", 1), 100.0f);
    rec.SetLong(ParamRecord::AlarmOffset(1, 1, ParamRecord::AL_RYT), 100000);
    rec.SetLong(ParamRecord::AlarmOffset(1, 4, ParamRecord::AL_RYT), 7);
    rec.SetWord(ParamRecord::CommonOffset(1), 1);
    rec.SetWord(ParamRecord::CommonOffset(16), 0x0203);
    rec.SetWord(ParamRecord::CommonOffset(31), 5);
    rec.SetLong(ParamRecord::DiOffset(6, ParamRecord::DI_RYT), 0x01020304);

    const QByteArray range = link.BuildRequest(CMD_DOWNLOAD_RANGE + 2, 1);
    ASSERT_EQ(range.size(), 11);
    EXPECT_EQ(range.left(9), Hex("01109D120001010105")); // 40210 x 1
    EXPECT_TRUE(CheckCrc16(range));

    const QByteArray names = link.BuildRequest(CMD_DOWNLOAD_NAME + 1, 1);
    ASSERT_EQ(names.size(), 27);
    EXPECT_EQ(names.left(7), Hex("01109CA5000909"));
    EXPECT_EQ(names.mid(7, 10), Hex("54454D50000000000000"));
    EXPECT_EQ(names.mid(7 + 16, 2), Hex("0001"));

    const QByteArray ch1 = link.BuildRequest(CMD_DOWNLOAD_CHANNEL + 1, 1);
    ASSERT_EQ(ch1.size(), 175);
    EXPECT_EQ(ch1.left(7), Hex("01109CAF005353"));
    const QByteArray data = ch1.mid(7, 166);
    EXPECT_EQ(data.mid(10, 2), Hex("0000"));     // COLOR 0x1234: none of the palette
    EXPECT_EQ(data.mid(22, 4), Hex("42C80000")); // MATH_B_CONST 100.0
    EXPECT_EQ(data.mid(84, 4), Hex("000186A0")); // ALARM01_RYT 100000
    EXPECT_EQ(data.mid(162, 4), Hex("00000007")); // ALARM04_RYT
    EXPECT_EQ(link.BuildRequest(CMD_DOWNLOAD_CHANNEL + 2, 1).mid(7 + 10, 2), Hex("000B"));

    const QByteArray c1 = link.BuildRequest(CMD_DOWNLOAD_COMMON1, 1);
    ASSERT_EQ(c1.size(), 41);
    EXPECT_EQ(c1.left(9), Hex("01109C41001010 0001"));
    EXPECT_EQ(c1.mid(7 + 30, 2), Hex("0203"));
    const QByteArray c2 = link.BuildRequest(CMD_DOWNLOAD_COMMON2, 1);
    ASSERT_EQ(c2.size(), 97);
    EXPECT_EQ(c2.left(9), Hex("01109C5F002C2C0005"));
    EXPECT_EQ(c2.mid(7 + 84, 4), Hex("01020304")); // DI06_RYT
}

// ---------------------------------------------------------------------------
// The scheduler

TEST(LinkEngineScheduler, PollGoesOutWithItsPadRtsAndThreshold)
{
    Rig rig({1});
    rig.OpenAndSettle();
    rig.port.wire.clear();
    rig.port.rtsLog.clear();
    rig.port.thresholds.clear();
    ASSERT_TRUE(WaitFor([&] { return rig.port.wire.size() >= 9 && !rig.port.rtsLog.empty() && !rig.port.rtsLog.back(); }, 2000));
    EXPECT_EQ(rig.port.wire.left(9), Hex("0103753100 2F4FD5 00"));
    EXPECT_EQ(rig.port.thresholds.front(), 99);
    // RTS up while the frame is handed over, down only once it has left.
    EXPECT_EQ(rig.port.rtsLog.front(), true);
    EXPECT_TRUE(rig.port.rtsWhileWriting.back());
}

// A line whose output queue never reports empty: the port gives up waiting
// and says the output has gone all the same.
class StuckQueuePort : public SimLoopPort {
public:
    using SimLoopPort::SimLoopPort;
    int OutBufferCount() const override { return IsOpen() ? 1 : 0; }
};

// A line that refuses every write (and so never reports output sent).
class RefusingPort : public StuckQueuePort {
public:
    using StuckQueuePort::StuckQueuePort;
    bool Output(const QByteArray&) override { return false; }
};

TEST(LinkEngineScheduler, RtsNeverStaysUp)
{
    enum class Case { QueueNeverEmpties, CloseWhileSending, WriteRefused };
    for (Case c : {Case::QueueNeverEmpties, Case::CloseWhileSending, Case::WriteRefused}) {
        ZtProgram prog;
        SimBus bus; // nobody answers: one request goes out and waits for its reply
        StuckQueuePort stuck(&bus);
        SimLoopPort plain(&bus);
        RefusingPort refusing(&bus);
        SimLoopPort& port = c == Case::QueueNeverEmpties ? stuck : c == Case::WriteRefused ? refusing : plain;
        LinkEngine link(prog, &port);
        ListRecorders(prog, {1});
        link.SetTickInterval(1);
        link.SetReplyTimeout(1000);
        int sent = 0;
        QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t, int32_t) {
            if (++sent == 1 && c == Case::CloseWhileSending)
                link.mOnlinePortOpen_Click(); // before the bytes have left
        });
        link.mOnlinePortOpen_Click();
        ASSERT_TRUE(WaitFor([&] { return sent >= 1; }, 2000)) << int(c);
        QTest::qWait(20);
        EXPECT_EQ(sent, 1) << int(c);
        EXPECT_TRUE(port.rtsLog.front()) << int(c);
        EXPECT_FALSE(port.RTSEnable()) << int(c);
        if (c == Case::CloseWhileSending) {
            // Opened again, the line starts with RTS down.
            link.mOnlinePortOpen_Click();
            EXPECT_FALSE(port.RTSEnable());
            link.mOnlinePortOpen_Click();
        }
    }
}

TEST(LinkEngineScheduler, TickWithThePortClosedLogsAndStaysIdle)
{
    Rig rig({1});
    rig.prog.Comm.PendingCommand = CMD_POLL;
    rig.link.tmrTX_Timer();
    EXPECT_EQ(rig.prog.Tables.sprdComm.MaxRows(), 1);
    EXPECT_EQ(rig.prog.Tables.sprdComm.Text(1, 0), "SEND");
    EXPECT_TRUE(rig.port.wire.isEmpty());
    QTest::qWait(100);
    EXPECT_TRUE(rig.port.wire.isEmpty());
    EXPECT_EQ(rig.prog.Tables.sprdComm.MaxRows(), 1);
}

TEST(LinkEngineScheduler, PreparedFrameGoesOutUnchangedAndUnlogged)
{
    Rig rig({1});
    rig.OpenAndSettle();
    QByteArray frame = Hex("01109CAE0001010005 0000");
    AppendCrc16(frame);
    rig.prog.Comm.TxFrame = frame;
    rig.prog.ZT.ParamReadDone = false;
    const int rows = rig.prog.Tables.sprdComm.MaxRows();
    rig.port.wire.clear();
    rig.prog.Comm.PendingCommand = CMD_SEND_FRAME;
    ASSERT_TRUE(WaitFor([&] { return rig.port.wire.contains(frame + QByteArray(1, '\0')); }, 2000));
    // The frame itself is not logged by the link: the first row after it is its echo.
    Grid& log = rig.prog.Tables.sprdComm;
    bool sawFrameLogged = false;
    for (int r = rows + 1; r <= log.MaxRows(); ++r)
        sawFrameLogged |= log.Text(r, 0) == "SEND" && log.Text(r, 2) == "10";
    EXPECT_FALSE(sawFrameLogged);
    // Then the silent read, with ParamReadDone at its end.
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 3000));
    EXPECT_EQ(rig.bus.Recorder(1)->Holding(40110), 5);
    const auto cmds = rig.Commands();
    const auto it = std::find(cmds.begin(), cmds.end(), CMD_SEND_FRAME);
    ASSERT_NE(it, cmds.end());
    EXPECT_EQ(std::vector<int32_t>(it, std::min(it + 8, cmds.end())),
              (std::vector<int32_t>{601, 100, 101, 102, 103, 104, 105, 106}));
}

TEST(LinkEngineScheduler, EmptyRecorderListKeepsThePortClosed)
{
    Rig rig(std::vector<int>{});
    rig.link.mOnlinePortOpen_Click();
    EXPECT_FALSE(rig.link.IsPortOpen());
    EXPECT_EQ(rig.port.opens, 0);
    QTest::qWait(20);
    EXPECT_TRUE(rig.port.wire.isEmpty());
}

TEST(LinkEngineScheduler, PortThatDoesNotOpenChangesNothing)
{
    Rig rig({1});
    rig.port.canOpen = false;
    rig.link.mOnlinePortOpen_Click();
    EXPECT_FALSE(rig.link.IsPortOpen());
    EXPECT_TRUE(rig.portStates.empty()); // never announced open
    EXPECT_EQ(rig.prog.Comm.PendingCommand, 0);
}

// ---------------------------------------------------------------------------
// Scan, selection, three-failure rule

TEST(LinkEngineScan, SilentRecorderIsMarkedAbsentAndSkipped)
{
    Rig rig({1, 2, 3});
    rig.bus.Faults(2).silent = true;
    rig.OpenAndSettle();
    EXPECT_EQ(rig.panel4, "");
    EXPECT_EQ(rig.prog.Comm.DevicePresent, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(2, 2), "NG");
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 1), "NG");
    EXPECT_EQ(rig.Count(2, 2), "3");
    EXPECT_EQ(rig.closedStates.back(), false);
    // Scan: 1, 2 three times, 3.
    std::vector<Sent> scan;
    for (const Sent& s : rig.sent)
        if (s.command == CMD_SCAN)
            scan.push_back(s);
    ASSERT_EQ(scan.size(), 5u);
    EXPECT_EQ(scan[1].address, 2);
    EXPECT_EQ(scan[3].address, 2);
    EXPECT_EQ(scan[4].address, 3);
    // Polling alternates between the two present recorders.
    const size_t from = rig.sent.size();
    ASSERT_TRUE(WaitFor([&] { return rig.sent.size() >= from + 6; }, 2000));
    for (size_t i = from; i < from + 6; ++i) {
        EXPECT_EQ(rig.sent[i].command, CMD_POLL);
        EXPECT_NE(rig.sent[i].address, 2);
        if (i > from) {
            EXPECT_NE(rig.sent[i].address, rig.sent[i - 1].address);
        }
    }
}

TEST(LinkEngineScan, NobodyAnsweringClosesThePortAgain)
{
    Rig rig({4, 5}, {9});
    rig.link.mOnlinePortOpen_Click();
    ASSERT_TRUE(WaitFor([&] { return !rig.link.IsPortOpen(); }, 3000));
    EXPECT_EQ(rig.sent.size(), 6u);
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_EQ(rig.panel4, "Device [5] ==> COMM.Error");
    EXPECT_EQ(rig.portStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.closedStates, std::vector<bool>{true});
    EXPECT_EQ(rig.prog.Comm.PendingCommand, 0);
    EXPECT_EQ(rig.prog.Comm.ForcedPollIndex, -1);
    QTest::qWait(100);
    EXPECT_EQ(rig.sent.size(), 6u);
}

TEST(LinkEngineScan, ClosingAndReopeningGivesTheFirstRecorderThreeFreshTries)
{
    Rig rig({1}, {9});
    rig.link.SetReplyTimeout(30);
    rig.link.mOnlinePortOpen_Click();
    ASSERT_TRUE(WaitFor([&] { return rig.sent.size() == 2; }, 2000));
    ASSERT_TRUE(WaitFor([&] { return rig.Count(1, 2) == "2"; }, 2000));
    rig.link.mOnlinePortOpen_Click(); // close after two time-outs
    ASSERT_FALSE(rig.link.IsPortOpen());
    rig.sent.clear();
    rig.link.mOnlinePortOpen_Click();
    ASSERT_TRUE(WaitFor([&] { return !rig.link.IsPortOpen(); }, 3000));
    EXPECT_EQ(rig.sent.size(), 3u);
}

TEST(LinkEngineScan, ReopeningForgetsTheValuesOfTheLastSession)
{
    Rig rig({1, 2});
    rig.OpenAndSettle();
    ASSERT_TRUE(WaitFor([&] { return !rig.prog.Tables.sprdMon.Text(2, 2).isEmpty(); }, 2000));
    rig.link.mOnlinePortOpen_Click(); // close
    rig.bus.Faults(2).silent = true;
    rig.link.mOnlinePortOpen_Click(); // open again: recorder 2 no longer answers
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 2), "") << "no old model code to be taken for a fresh poll";
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 13), "");
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 0), "2") << "the address stays";
    ASSERT_TRUE(WaitFor([&] { return !rig.prog.Tables.sprdMon.Text(1, 2).isEmpty(); }, 3000));
    EXPECT_EQ(rig.prog.Tables.sprdMon.Text(2, 2), "");
}

TEST(LinkEngineScan, SelectedRecorderAbsentGivesWayToTheFirstPresent)
{
    Rig rig({1, 2, 3});
    rig.bus.Faults(1).silent = true;
    rig.prog.Comm.SelectedDevice = 1;
    rig.prog.Comm.SelectedIndex = 0;
    rig.OpenAndSettle();
    EXPECT_EQ(rig.prog.Comm.SelectedDevice, 2);
    EXPECT_EQ(rig.prog.Comm.SelectedIndex, 1);
    EXPECT_EQ(rig.lblMC_No, "2");
    for (const Sent& s : rig.sent)
        if (s.command >= 100 && s.command <= 106) {
            EXPECT_EQ(s.address, 2);
        }
}

TEST(LinkEngineScan, ClickDuringTheScanOnlySelects)
{
    Rig rig({1, 2, 3});
    rig.link.SetTickInterval(5);
    rig.link.mOnlinePortOpen_Click();
    ASSERT_TRUE(rig.link.Scanning());
    rig.link.sprdStatus_Click(1, 3);
    EXPECT_EQ(rig.lblMC_No, "3");
    EXPECT_EQ(rig.prog.Comm.SelectedDevice, 3);
    EXPECT_EQ(rig.prog.Comm.SelectedIndex, 2);
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_SCAN);
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 3000));
    EXPECT_EQ(rig.prog.Comm.DevicePresent, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(rig.closedStates.back(), false);
    // The scan went through all three, then the clicked recorder was read.
    EXPECT_EQ(rig.Commands(), (std::vector<int32_t>{99, 99, 99, 100, 101, 102, 103, 104, 105, 106}));
    for (size_t i = 3; i < rig.sent.size(); ++i) {
        EXPECT_EQ(rig.sent[i].address, 3);
    }
}

TEST(LinkEngineScan, ClickOnHeaderOrOutsideTheListDoesNothing)
{
    Rig rig({1, 2});
    for (int row : {0, 3, -1}) {
        rig.link.sprdStatus_Click(1, row);
        EXPECT_EQ(rig.prog.Comm.PendingCommand, 0) << row;
        EXPECT_EQ(rig.prog.Comm.SelectedDevice, 0) << row;
        EXPECT_EQ(rig.prog.Comm.ForcedPollIndex, 0) << row;
    }
}

TEST(LinkEngineFailures, BadCrcThenGoodReplyIsCountedBothWays)
{
    Rig rig({1});
    rig.OpenAndSettle();
    const QString okBefore = rig.Count(1, 1);
    rig.bus.Faults(1).badCrc = SimFaults::Crc::BadOnce;
    ASSERT_TRUE(WaitFor([&] { return rig.Count(1, 3) == "1"; }, 2000));
    EXPECT_EQ(rig.link.FailureStreak, 1);
    Grid& log = rig.prog.Tables.sprdComm;
    const int red = log.MaxRows();
    ASSERT_TRUE(WaitFor([&] { return rig.link.FailureStreak == 0 && log.MaxRows() >= red + 2; }, 2000));
    EXPECT_EQ(log.Text(red, 0), "RECV");
    EXPECT_EQ(log.BackColor(red, 1), std::optional<OleColor>(0xFFu));
    EXPECT_EQ(log.BackColor(red, log.MaxCols()), std::optional<OleColor>(0xFFu));
    EXPECT_EQ(log.BackColor(red + 2, 1), std::optional<OleColor>(0xC0FFC0u));
    EXPECT_GT(WholeNumberText(rig.Count(1, 1)), WholeNumberText(okBefore));
}

// Replies of full length and good CRC that do not answer the request out:
// each is a failed exchange as a bad CRC is (counted as a CRC error, a red
// log row, the three-failure rule) and nothing of it is decoded.
TEST(LinkEngineFailures, RepliesThatDoNotAnswerTheRequestFailAndDecodeNothing)
{
    using Rewrite = std::function<QByteArray(const QByteArray&)>;
    auto pollsOnly = [](std::function<void(QByteArray&)> change) -> Rewrite {
        return [change](const QByteArray& reply) {
            QByteArray r = reply;
            if (uint8_t(r[1]) == FC_READ && r.size() == POLL_REPLY_BYTES - 2)
                change(r);
            return r;
        };
    };
    const struct {
        const char* what;
        Rewrite rewrite;
    } cases[] = {
        {"reply of address 7", pollsOnly([](QByteArray& r) { r[0] = 7; })},
        {"byte count 0", pollsOnly([](QByteArray& r) { r[2] = 0; })},
        {"byte count of another block", pollsOnly([](QByteArray& r) { r[2] = char(2 * PROBE_COUNT); })},
        {"exception padded to the length", pollsOnly([](QByteArray& r) {
             r = Hex("0183020000").leftJustified(r.size(), '\0');
         })},
        {"another function", pollsOnly([](QByteArray& r) { r[1] = 4; })},
    };
    for (const auto& c : cases) {
        Rig rig({1});
        rig.OpenAndSettle();
        SimRecorder& rec = *rig.bus.Recorder(1);
        const QString okBefore = rig.Count(1, 1);
        int good = 0, bad = 0;
        QObject::connect(&rig.link, &LinkEngine::ExchangeEnded, [&](int32_t, bool g) { ++(g ? good : bad); });
        rig.bus.Faults(1).rewrite = c.rewrite;
        rec.PinInput(30017, 0x4148); // PV01 = 12.5: must not reach the table
        rec.PinInput(30018, 0);
        ASSERT_TRUE(WaitFor([&] { return rig.Count(1, 3) == "3"; }, 3000)) << c.what;
        EXPECT_EQ(good, 0) << c.what;
        EXPECT_EQ(bad, 3) << c.what;
        EXPECT_EQ(rig.Count(1, 1), okBefore) << c.what;
        EXPECT_NE(rig.prog.Tables.sprdMon.Text(1, 13), "12.5") << c.what;
        const Grid& log = rig.prog.Tables.sprdComm;
        EXPECT_EQ(log.Text(log.MaxRows(), 0), "RECV") << c.what;
        EXPECT_EQ(log.BackColor(log.MaxRows(), 1), std::optional<OleColor>(0xFFu)) << c.what;
        EXPECT_EQ(rig.link.FailureStreak, 0) << c.what; // the third failure moved the link on
        EXPECT_TRUE(rig.link.IsPortOpen()) << c.what;
        // The same recorder answering properly again is decoded at once.
        rig.bus.Faults(1).rewrite = nullptr;
        EXPECT_TRUE(WaitFor([&] { return rig.prog.Tables.sprdMon.Text(1, 13) == "12.5"; }, 2000)) << c.what;
    }
}

TEST(LinkEngineFailures, AnEchoOfAnotherWriteDoesNotEndTheWrite)
{
    for (int field : {2, 4}) { // the register, the register count
        Rig rig({1});
        rig.OpenAndSettle();
        rig.bus.Faults(1).rewrite = [field](const QByteArray& reply) {
            QByteArray r = reply;
            if (uint8_t(r[1]) == FC_WRITE)
                r[field + 1] = char(r[field + 1] + 1);
            return r;
        };
        QByteArray frame = Hex("01109CAE0001010005 0000");
        AppendCrc16(frame);
        rig.prog.Comm.TxFrame = frame;
        rig.prog.ZT.ParamReadDone = false;
        rig.prog.Comm.PendingCommand = CMD_SEND_FRAME;
        ASSERT_TRUE(WaitFor([&] { return rig.Count(1, 3) == "3"; }, 3000)) << field;
        // Three wrong echoes: the write is given up, and no silent read followed.
        ASSERT_TRUE(WaitFor([&] { return rig.prog.Comm.CurrentCommand == CMD_POLL; }, 3000)) << field;
        EXPECT_TRUE(rig.prog.ZT.SendFrameFailed) << field;
        EXPECT_FALSE(rig.prog.ZT.ParamReadDone) << field;
        const auto cmds = rig.Commands();
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), CMD_READ_COMMON), 1) << field; // the one after the scan
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), CMD_SEND_FRAME), 3) << field;
        // Posted again to a recorder that echoes properly, it is made.
        rig.bus.Faults(1).rewrite = nullptr;
        rig.prog.ZT.SendFrameFailed = false;
        rig.prog.Comm.PendingCommand = CMD_SEND_FRAME;
        EXPECT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 3000)) << field;
        EXPECT_FALSE(rig.prog.ZT.SendFrameFailed) << field;
    }
}

// A write the windows post (the prepared frame, the download steps) to a
// recorder that has gone silent: three tries, as for the silent read, then
// the link polls every present recorder again and tells who posted it.
TEST(LinkEngineFailures, WritesToASilentRecorderAreGivenUpAndPollingResumes)
{
    struct Case {
        const char* what;
        int32_t post;
        // The recorder falls silent once this command has gone out (and has
        // been answered); 0: before anything is posted.
        int32_t silentAfter;
        int32_t failedStep;
    } cases[] = {
        {"prepared write", CMD_SEND_FRAME, 0, CMD_SEND_FRAME},
        {"download, first step", CMD_DOWNLOAD_RANGE + 1, 0, CMD_DOWNLOAD_RANGE + 1},
        {"download, silent from the names on", CMD_DOWNLOAD_RANGE + 1, CMD_DOWNLOAD_RANGE + 6, CMD_DOWNLOAD_NAME + 1},
    };
    for (const Case& c : cases) {
        Rig rig({1, 2});
        rig.OpenAndSettle();
        ASSERT_EQ(rig.prog.Comm.SelectedDevice, 1);
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        rig.prog.ZT.ChannelCount = 6;
        rig.bus.Faults(1).silent = c.silentAfter == 0;
        QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t cmd, int32_t) {
            if (cmd == c.silentAfter)
                rig.bus.Faults(1).silent = true;
        });
        QByteArray frame = Hex("01109C52000101 0001 0000");
        AppendCrc16(frame);
        rig.prog.Comm.TxFrame = frame;
        rig.prog.ZT.ParamReadDone = false;
        const size_t from = rig.sent.size();
        rig.prog.Comm.PendingCommand = c.post;
        // Given up: polling runs again, the other recorder answering.
        const int64_t okOf2 = WholeNumberText(rig.Count(2, 1));
        ASSERT_TRUE(WaitFor([&] { return WholeNumberText(rig.Count(2, 1)) >= okOf2 + 3; }, 3000)) << c.what;
        EXPECT_EQ(rig.prog.Comm.CurrentCommand, CMD_POLL) << c.what;
        const auto cmds = rig.Commands(from);
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), c.failedStep), 3) << c.what;
        for (size_t i = 0; i < cmds.size(); ++i) {
            if (cmds[i] != c.failedStep)
                continue;
            // Only the three tries of the failed step went out, one after another.
            EXPECT_EQ(cmds[i + 1], c.failedStep) << c.what;
            EXPECT_EQ(cmds[i + 2], c.failedStep) << c.what;
            EXPECT_EQ(cmds[i + 3], CMD_POLL) << c.what;
            EXPECT_EQ(rig.sent[from + i + 3].address, 2) << c.what; // the next present recorder
            break;
        }
        const bool download = c.post != CMD_SEND_FRAME;
        EXPECT_EQ(rig.prog.ZT.SendFrameFailed, !download) << c.what;
        EXPECT_FALSE(rig.prog.ZT.ParamReadDone) << c.what;
        if (download) {
            EXPECT_EQ(editor.ends, (std::vector<ProgressLog::End>{{DownloadEnd::NoAnswer, c.failedStep}})) << c.what;
        } else {
            EXPECT_TRUE(editor.ends.empty()) << c.what;
        }
        // The silent recorder is still polled (and fails), the other one too.
        const size_t later = rig.sent.size();
        ASSERT_TRUE(WaitFor([&] { return rig.sent.size() >= later + 6; }, 3000)) << c.what;
        std::set<int32_t> polled;
        for (size_t i = later; i < rig.sent.size(); ++i)
            polled.insert(rig.sent[i].address);
        EXPECT_EQ(polled, (std::set<int32_t>{1, 2})) << c.what;
        rig.link.UnregisterParamProgress(&editor);
    }
}

// The download ends for the editor also when another command takes its
// place or the port closes under it, with the step it had reached; a
// prepared write cut off by the closing port is marked as not made.
TEST(LinkEngineFailures, ADownloadOrWriteCutOffIsReportedWithItsStep)
{
    for (bool closePort : {false, true}) {
        Rig rig({1});
        rig.OpenAndSettle();
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        rig.prog.ZT.ChannelCount = 6;
        QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t cmd, int32_t) {
            if (cmd != CMD_DOWNLOAD_CHANNEL + 2)
                return;
            if (closePort)
                rig.link.mOnlinePortOpen_Click();
            else
                rig.prog.Comm.PendingCommand = CMD_POLL; // as the editor's closing posts it
        });
        rig.prog.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
        ASSERT_TRUE(WaitFor([&] { return !editor.ends.empty(); }, 3000)) << closePort;
        EXPECT_EQ(editor.ends, (std::vector<ProgressLog::End>{{closePort ? DownloadEnd::PortClosed : DownloadEnd::Replaced,
                                                               CMD_DOWNLOAD_CHANNEL + 2}}));
        QTest::qWait(30);
        EXPECT_EQ(editor.ends.size(), 1u);
        rig.link.UnregisterParamProgress(&editor);
    }

    // A download posted but not yet taken, and a prepared write, when the port closes.
    for (int32_t posted : {int32_t(CMD_DOWNLOAD_RANGE + 1), int32_t(CMD_SEND_FRAME)}) {
        Rig rig({1});
        rig.OpenAndSettle();
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        rig.prog.Comm.PendingCommand = posted;
        rig.link.mOnlinePortOpen_Click();
        ASSERT_FALSE(rig.link.IsPortOpen());
        if (posted == CMD_SEND_FRAME) {
            EXPECT_TRUE(rig.prog.ZT.SendFrameFailed);
            EXPECT_TRUE(editor.ends.empty());
        } else {
            EXPECT_FALSE(rig.prog.ZT.SendFrameFailed);
            EXPECT_EQ(editor.ends, (std::vector<ProgressLog::End>{{DownloadEnd::PortClosed, posted}}));
        }
        rig.link.UnregisterParamProgress(&editor);
    }
}

TEST(LinkEngineFailures, ExceptionAndShortRepliesEndAsTimeOuts)
{
    for (int mode = 0; mode < 2; ++mode) {
        Rig rig({1, 2});
        rig.OpenAndSettle();
        if (mode == 0)
            rig.bus.Faults(2).exceptionCode = 2;
        else
            rig.bus.Faults(2).shortBy = 3;
        ASSERT_TRUE(WaitFor([&] { return rig.Count(2, 2) == "3"; }, 3000)) << mode;
        EXPECT_EQ(rig.Count(2, 3), "") << mode;
        EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(2, 2), "NG");
        // Polling goes on with the other recorder.
        const size_t from = rig.sent.size();
        ASSERT_TRUE(WaitFor([&] { return rig.sent.size() >= from + 2; }, 2000));
        EXPECT_TRUE(rig.sent[from].address == 1 || rig.sent[from + 1].address == 1);
    }
}

TEST(LinkEngineFailures, SilentReadThatFailsResumesPolling)
{
    Rig rig({1, 2});
    rig.link.SetTickInterval(5);
    QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t c, int32_t a) {
        if (c == CMD_SCAN && a == 2)
            rig.bus.Faults(1).silent = true; // answers the scan, then falls silent
    });
    rig.link.mOnlinePortOpen_Click();
    ASSERT_TRUE(WaitFor([&] {
        const auto c = rig.Commands();
        return std::count(c.begin(), c.end(), CMD_POLL) >= 4;
    }, 3000));
    EXPECT_FALSE(rig.prog.ZT.ParamReadDone);
    const auto cmds = rig.Commands();
    EXPECT_EQ(std::vector<int32_t>(cmds.begin(), cmds.begin() + 5), (std::vector<int32_t>{99, 99, 100, 100, 100}));
    EXPECT_EQ(cmds[5], CMD_POLL);
    EXPECT_EQ(rig.sent[5].address, 2);
    EXPECT_EQ(rig.prog.Comm.CurrentCommand, CMD_POLL);
    EXPECT_TRUE(rig.link.IsPortOpen());
}

// An upload whose recorder does not answer: three tries of the block, as for
// the writes, then the link polls every present recorder again and tells the
// editor. The editor's repaint is not armed and the parameter record is not
// touched.
TEST(LinkEngineFailures, AnUploadTheRecorderDoesNotAnswerIsGivenUpAndPollingResumes)
{
    struct Case {
        const char* what;
        int32_t silentAfter; // the recorder falls silent once this has gone out; 0: before the upload
        int32_t failedBlock;
    } cases[] = {
        {"silent from the start", 0, CMD_UPLOAD_COMMON},
        {"silent after the common block", CMD_UPLOAD_COMMON, CMD_UPLOAD_COMMON + 1},
    };
    for (const Case& c : cases) {
        Rig rig({1, 2});
        rig.OpenAndSettle();
        ASSERT_EQ(rig.prog.Comm.SelectedDevice, 1);
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        rig.prog.Record.SetWord(ParamRecord::CommonOffset(6), 77);
        const QByteArray record = rig.prog.Record.Image();
        rig.bus.Faults(1).silent = c.silentAfter == 0;
        QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t cmd, int32_t) {
            if (cmd == c.silentAfter)
                rig.bus.Faults(1).silent = true;
        });
        const size_t from = rig.sent.size();
        rig.prog.Comm.PendingCommand = CMD_UPLOAD_COMMON;
        ASSERT_TRUE(WaitFor([&] { return editor.uploadsGivenUp == 1; }, 3000)) << c.what;
        EXPECT_EQ(rig.prog.Comm.CurrentCommand, CMD_POLL) << c.what;
        EXPECT_EQ(editor.refreshes, 0) << c.what;
        EXPECT_EQ(rig.prog.Record.Image(), record) << c.what;
        const size_t givenUp = rig.sent.size();
        ASSERT_TRUE(WaitFor([&] { return rig.sent.size() > givenUp; }, 3000)) << c.what;
        const auto cmds = rig.Commands(from);
        ASSERT_EQ(std::count(cmds.begin(), cmds.end(), c.failedBlock), 3) << c.what;
        const size_t first = size_t(std::find(cmds.begin(), cmds.end(), c.failedBlock) - cmds.begin());
        ASSERT_GT(cmds.size(), first + 3) << c.what;
        EXPECT_EQ(cmds[first + 1], c.failedBlock) << c.what;
        EXPECT_EQ(cmds[first + 2], c.failedBlock) << c.what;
        EXPECT_EQ(cmds[first + 3], CMD_POLL) << c.what;
        EXPECT_EQ(rig.sent[from + first + 3].address, 2) << c.what; // the next present recorder
        // Both recorders are polled again, and the upload is over for good.
        const size_t later = rig.sent.size();
        ASSERT_TRUE(WaitFor([&] { return rig.sent.size() >= later + 6; }, 3000)) << c.what;
        std::set<int32_t> polled;
        for (size_t i = later; i < rig.sent.size(); ++i) {
            EXPECT_EQ(rig.sent[i].command, CMD_POLL) << c.what;
            polled.insert(rig.sent[i].address);
        }
        EXPECT_EQ(polled, (std::set<int32_t>{1, 2})) << c.what;
        EXPECT_EQ(editor.uploadsGivenUp, 1) << c.what;
        rig.link.UnregisterParamProgress(&editor);
    }
}

// Each request counts its failures from its own first try. With recorder 2
// fallen silent, a command posted right after its second failed poll goes to
// recorder 1 with three tries of its own: one garbled reply does not end it.
TEST(LinkEngineFailures, ACommandTakingOverFromAnotherRecordersFailuresStartsAtZero)
{
    const struct Case {
        const char* what;
        int32_t post;
    } cases[] = {
        {"download", CMD_DOWNLOAD_RANGE + 1},
        {"prepared write", CMD_SEND_FRAME},
        {"upload", CMD_UPLOAD_COMMON},
    };
    for (const Case& c : cases) {
        Rig rig({1, 2});
        rig.OpenAndSettle();
        ASSERT_EQ(rig.prog.Comm.SelectedDevice, 1);
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        QByteArray frame = Hex("01109C52000101 0001 0000");
        AppendCrc16(frame);
        rig.prog.Comm.TxFrame = frame;
        rig.prog.ZT.ParamReadDone = false;
        // The writes: the first echo comes garbled, whatever polls come before.
        if (c.post != CMD_UPLOAD_COMMON)
            rig.bus.Faults(1).badCrc = SimFaults::Crc::BadOnceOnEcho;
        rig.bus.Faults(2).silent = true;
        size_t from = 0;
        QObject::connect(&rig.link, &LinkEngine::ExchangeEnded, [&](int32_t cmd, bool good) {
            if (from || good || cmd != CMD_POLL || rig.link.FailureStreak != 2)
                return;
            // Recorder 2 has failed twice: the next tick takes this over.
            from = rig.sent.size();
            if (c.post == CMD_UPLOAD_COMMON)
                rig.bus.Faults(1).badCrc = SimFaults::Crc::BadOnce; // the first block's reply
            rig.prog.Comm.PendingCommand = c.post;
        });
        const QString crcErrors = rig.Count(1, 3);
        if (c.post == CMD_DOWNLOAD_RANGE + 1) {
            ASSERT_TRUE(WaitFor([&] { return !editor.ends.empty(); }, 5000)) << c.what;
            EXPECT_EQ(editor.ends, (std::vector<ProgressLog::End>{{DownloadEnd::Complete, CMD_DOWNLOAD_COMMON2}}))
                << c.what;
        } else if (c.post == CMD_SEND_FRAME) {
            ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone || rig.prog.ZT.SendFrameFailed; }, 5000))
                << c.what;
            EXPECT_TRUE(rig.prog.ZT.ParamReadDone) << c.what;
            EXPECT_FALSE(rig.prog.ZT.SendFrameFailed) << c.what;
            EXPECT_EQ(rig.bus.Recorder(1)->Holding(40018), 1) << c.what;
        } else {
            ASSERT_TRUE(WaitFor([&] { return editor.refreshes > 0 || editor.uploadsGivenUp > 0; }, 5000)) << c.what;
            EXPECT_EQ(editor.refreshes, 1) << c.what;
            EXPECT_EQ(editor.uploadsGivenUp, 0) << c.what;
        }
        // The garbled reply was a failure, and the request went out again.
        EXPECT_EQ(WholeNumberText(rig.Count(1, 3)), WholeNumberText(crcErrors) + 1) << c.what;
        const auto cmds = rig.Commands(from);
        ASSERT_GE(cmds.size(), 2u) << c.what;
        EXPECT_EQ(cmds[0], c.post) << c.what;
        EXPECT_EQ(cmds[1], c.post) << c.what;
        rig.link.UnregisterParamProgress(&editor);
    }
}

// A prepared write the recorder echoes but whose read back it does not
// answer, or that the port closing cuts off: the write is marked as made but
// not read back (not as not made), and polling resumes.
TEST(LinkEngineFailures, AReadBackThatFailsIsReportedAsSuch)
{
    for (bool closePort : {false, true}) {
        Rig rig({1, 2});
        rig.OpenAndSettle();
        QByteArray frame = Hex("01109C52000101 0001 0000");
        AppendCrc16(frame);
        rig.prog.Comm.TxFrame = frame;
        rig.prog.ZT.ParamReadDone = false;
        QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t cmd, int32_t) {
            if (cmd == CMD_SEND_FRAME)
                rig.bus.Faults(1).silent = true; // echoes the write, then falls silent
            else if (cmd == CMD_READ_COMMON && closePort)
                rig.link.mOnlinePortOpen_Click();
        });
        const size_t from = rig.sent.size();
        rig.prog.Comm.PendingCommand = CMD_SEND_FRAME;
        ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ReadBackFailed; }, 3000)) << closePort;
        EXPECT_FALSE(rig.prog.ZT.SendFrameFailed) << closePort;
        EXPECT_FALSE(rig.prog.ZT.ParamReadDone) << closePort;
        EXPECT_EQ(rig.bus.Recorder(1)->Holding(40018), 1) << closePort;
        const auto cmds = rig.Commands(from);
        if (closePort) {
            EXPECT_FALSE(rig.link.IsPortOpen());
            EXPECT_EQ(cmds, (std::vector<int32_t>{CMD_SEND_FRAME, CMD_READ_COMMON}));
            continue;
        }
        EXPECT_EQ(std::vector<int32_t>(cmds.begin(), cmds.begin() + std::min<size_t>(cmds.size(), 4)),
                  (std::vector<int32_t>{CMD_SEND_FRAME, CMD_READ_COMMON, CMD_READ_COMMON, CMD_READ_COMMON}));
        EXPECT_EQ(rig.prog.Comm.CurrentCommand, CMD_POLL);
        const int64_t okOf2 = WholeNumberText(rig.Count(2, 1));
        EXPECT_TRUE(WaitFor([&] { return WholeNumberText(rig.Count(2, 1)) > okOf2; }, 3000));
    }
}

TEST(LinkEngineFailures, LostDeviceClosesThePort)
{
    Rig rig({1});
    rig.OpenAndSettle();
    rig.port.Lose();
    EXPECT_FALSE(rig.link.IsPortOpen());
    EXPECT_EQ(rig.closedStates.back(), true);
    EXPECT_EQ(rig.panel4, "device removed");
    const size_t n = rig.sent.size();
    QTest::qWait(100);
    EXPECT_EQ(rig.sent.size(), n);
}

// Replies that come after their exchange has ended, late or delivered a
// second time: each shows in the log as received and is dropped there. It
// counts as neither a good nor a failed exchange, fills no row (least of all
// the next recorder's) and moves no index, so the polling keeps its order.
TEST(LinkEngineStrayReplies, AReplyAfterItsExchangeChangesNoRowAndKeepsThePollOrder)
{
    struct Case {
        const char* what;
        SimFaults faults; // of recorder 3
    } cases[] = {
        // The copy comes 10 ms after the reply, the next request 30 ms after it.
        {"every reply twice", {.twiceAfterMs = 10}},
        // Late past the time-out and the answered retry, before the next tick.
        {"every third reply late", {.lateMs = 85, .lateEvery = 3}},
    };
    for (const Case& c : cases) {
        Rig rig({1, 2, 3});
        rig.link.SetTickInterval(30);
        rig.link.SetReplyTimeout(40);
        // PV01 of recorder k reads k00.0, so a row shows whose values it holds.
        const uint16_t pv01[] = {0x42C8, 0x4348, 0x4396}; // 100, 200, 300
        for (int k = 1; k <= 3; ++k) {
            rig.bus.Recorder(k)->PinInput(30017, pv01[k - 1]);
            rig.bus.Recorder(k)->PinInput(30018, 0);
        }
        rig.OpenAndSettle();
        rig.bus.Faults(3) = c.faults;

        std::vector<int32_t> polled; // addresses of the polls, a retry counted once
        int foreignRows = 0;
        int countsBeyondRequests = 0;
        size_t requests = rig.sent.size();
        QObject::connect(&rig.link, &LinkEngine::RequestSent, [&](int32_t cmd, int32_t a) {
            ++requests;
            if (cmd == CMD_POLL && (polled.empty() || polled.back() != a))
                polled.push_back(a);
        });
        QObject::connect(&rig.link, &LinkEngine::ExchangeEnded, [&](int32_t, bool) {
            int64_t counted = 0;
            for (int row = 1; row <= 3; ++row) {
                const QString pv = rig.prog.Tables.sprdMon.Text(row, LiveTables::kMonFirstPvCol);
                if (!pv.isEmpty() && pv != QString::number(100 * row))
                    ++foreignRows;
                for (int col = 1; col <= 3; ++col)
                    counted += WholeNumberText(rig.Count(row, col));
            }
            // Every exchange ends once: never more ends than requests.
            if (counted > int64_t(requests))
                ++countsBeyondRequests;
        });
        ASSERT_TRUE(WaitFor([&] { return polled.size() >= 30; }, 8000)) << c.what;
        EXPECT_EQ(foreignRows, 0) << c.what;
        EXPECT_EQ(countsBeyondRequests, 0) << c.what;
        for (size_t i = 1; i < polled.size(); ++i)
            EXPECT_EQ(polled[i], polled[i - 1] % 3 + 1) << c.what << " poll " << i;
        // The dropped copies are in the log: a received row right after another.
        const Grid& log = rig.prog.Tables.sprdComm;
        bool twoReceived = false;
        for (int r = 2; r <= log.MaxRows() && !twoReceived; ++r)
            twoReceived = log.Text(r, 0) == "RECV" && log.Text(r - 1, 0) == "RECV";
        EXPECT_TRUE(twoReceived) << c.what;
    }
}

// A line that fails once when the link reads a reply, or with the device
// gone at the same moment.
class FailingReadPort : public SimLoopPort {
public:
    using SimLoopPort::SimLoopPort;
    QByteArray Input() override
    {
        if (failNext) {
            failNext = false;
            if (closeToo)
                Close();
            throw std::runtime_error("read failed");
        }
        return SimLoopPort::Input();
    }
    bool failNext = false;
    bool closeToo = false;
};

TEST(LinkEngineFailures, FaultInTheReplyHandlingReArmsOrCloses)
{
    for (bool portGone : {false, true}) {
        ZtProgram prog;
        SimBus bus;
        bus.AddRecorder(1);
        FailingReadPort port(&bus);
        LinkEngine link(prog, &port);
        ListRecorders(prog, {1});
        link.SetTickInterval(1);
        link.SetReplyTimeout(40);
        int sent = 0;
        QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t, int32_t) { ++sent; });
        link.mOnlinePortOpen_Click();
        ASSERT_TRUE(WaitFor([&] { return prog.ZT.ParamReadDone; }, 3000));
        port.closeToo = portGone;
        port.failNext = true;
        ASSERT_TRUE(WaitFor([&] { return !port.failNext; }, 2000));
        const int at = sent;
        if (portGone) {
            ASSERT_TRUE(WaitFor([&] { return !link.IsPortOpen(); }, 2000));
            QTest::qWait(50);
            EXPECT_EQ(sent, at);
        } else {
            // Re-armed: polling goes on.
            EXPECT_TRUE(WaitFor([&] { return sent >= at + 3; }, 2000));
            EXPECT_TRUE(link.IsPortOpen());
        }
    }
}

// ---------------------------------------------------------------------------
// Upload and download progress

TEST(LinkEngineProgress, UploadShowsItsSteps)
{
    Rig rig({1});
    rig.OpenAndSettle();
    ProgressLog editor;
    rig.link.RegisterParamProgress(&editor);
    rig.prog.Comm.PendingCommand = CMD_UPLOAD_COMMON;
    ASSERT_TRUE(WaitFor([&] { return editor.refreshes == 1; }, 3000));
    EXPECT_EQ(editor.values, (std::vector<int>{6, 22, 37, 53, 69, 84, 100}));
    EXPECT_EQ(editor.texts.front(), "6%");
    EXPECT_EQ(editor.texts.back(), "100%");
    EXPECT_EQ(editor.messages.front(), "Parameter uploading...(ZT640==>PC)");
    EXPECT_EQ(editor.messages.back(), "Parameter upload complete.(ZT640==>PC)");
    EXPECT_EQ(rig.prog.Comm.CurrentCommand, CMD_POLL);
    rig.link.UnregisterParamProgress(&editor);
}

struct DownloadCase {
    int channelCount;
    std::vector<int32_t> steps;
    std::vector<int> progress;
};

TEST(LinkEngineProgress, DownloadStepsAndProgressByChannelCount)
{
    const DownloadCase cases[] = {
        {6, Steps({{501, 506}, {521, 526}, {541, 546}, {553, 554}}),
         {0, 0, 0, 1, 1, 1, 2, 4, 5, 7, 8, 10, 23, 37, 50, 63, 77, 90, 93, 100}},
        {3, Steps({{501, 503}, {521, 523}, {541, 543}, {553, 554}}),
         {0, 1, 1, 4, 6, 9, 33, 58, 82, 87, 100}},
        {12, Steps({{501, 506}, {521, 526}, {541, 546}, {553, 554}}),
         {0, 0, 0, 1, 1, 1, 2, 4, 5, 7, 8, 10, 23, 37, 50, 63, 77, 90, 93, 100}},
        {0, Steps({{553, 554}}), {27, 100}},
    };
    for (const DownloadCase& dc : cases) {
        Rig rig({1});
        rig.OpenAndSettle();
        ProgressLog editor;
        rig.link.RegisterParamProgress(&editor);
        // Poll replies of the selected recorder set ChannelCount from its model
        // code; hold it at the count under test until the download starts.
        rig.prog.ZT.ChannelCount = dc.channelCount;
        QObject::connect(&rig.link, &LinkEngine::ExchangeEnded, [&](int32_t c, bool) {
            if (c == CMD_POLL)
                rig.prog.ZT.ChannelCount = dc.channelCount;
        });
        rig.prog.Record.SetWord(ParamRecord::KeyOffset(u"RANGE_CODE", 1), 17);
        const size_t from = rig.sent.size();
        rig.prog.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
        ASSERT_TRUE(WaitFor([&] { return !editor.messages.empty()
                                         && editor.messages.back() == "Parameter download complete.(PC==>ZT640)"; }, 5000))
            << dc.channelCount;
        auto cmds = rig.Commands(from);
        cmds.erase(std::remove(cmds.begin(), cmds.end(), CMD_POLL), cmds.end());
        EXPECT_EQ(cmds, dc.steps) << dc.channelCount;
        EXPECT_EQ(editor.values, dc.progress) << dc.channelCount;
        EXPECT_EQ(editor.texts.back(), "100%");
        EXPECT_EQ(editor.messages.front(), dc.channelCount ? "Parameter downloading...(PC==>ZT640)"
                                                           : "Parameter Downloading(PC==>ZT640)");
        if (dc.channelCount > 0) {
            EXPECT_EQ(rig.bus.Recorder(1)->Holding(40110), 17);
        }
        ASSERT_TRUE(WaitFor([&] { return rig.prog.Comm.CurrentCommand == CMD_POLL; }, 1000));
        // The editor hears of the end once, at the last echo.
        EXPECT_EQ(editor.ends, (std::vector<ProgressLog::End>{{DownloadEnd::Complete, CMD_DOWNLOAD_COMMON2}}));
        rig.link.UnregisterParamProgress(&editor);
    }
}

TEST(LinkEngineProgress, NameStepsSayDownloadingWithoutDots)
{
    Rig rig({1});
    rig.OpenAndSettle();
    ProgressLog editor;
    rig.link.RegisterParamProgress(&editor);
    rig.prog.ZT.ChannelCount = 6;
    rig.prog.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
    ASSERT_TRUE(WaitFor([&] { return editor.messages.size() == 21; }, 5000));
    const std::vector<QString> expect = {
        "Parameter downloading...(PC==>ZT640)", "Parameter downloading(PC==>ZT640)",
        "Parameter downloading...(PC==>ZT640)", "Parameter Downloading(PC==>ZT640)",
        "Parameter Downloading(PC==>ZT640)", "Parameter download complete.(PC==>ZT640)"};
    const std::vector<size_t> at = {0, 6, 12, 18, 19, 20};
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(editor.messages[at[i]], expect[i]) << at[i];
    }
}

TEST(LinkEngineProgress, WithoutAnEditorTheDownloadRunsTheSame)
{
    Rig rig({1});
    rig.OpenAndSettle();
    rig.prog.ZT.ChannelCount = 6;
    const size_t from = rig.sent.size();
    rig.prog.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
    ASSERT_TRUE(WaitFor([&] { return rig.sent.size() > from + 21; }, 5000));
    EXPECT_EQ(rig.sent[from + 19].command, CMD_DOWNLOAD_COMMON2);
    EXPECT_EQ(rig.sent[from + 20].command, CMD_POLL);
}
