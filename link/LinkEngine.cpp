#include "link/LinkEngine.h"

#include "common/ChannelPalette.h"
#include "common/Colour.h"
#include "common/ModbusRtu.h"
#include "link/CommLog.h"
#include "link/CommSettings.h"
#include "link/DecodeReadReply.h"
#include "platform/NumberText.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <exception>

namespace {

// Download steps: 500 + n range, 520 + n name, 540 + n channel (n = 1..6).
bool IsRangeStep(int32_t c) { return c >= CMD_DOWNLOAD_RANGE + 1 && c <= CMD_DOWNLOAD_RANGE + 6; }
bool IsNameStep(int32_t c) { return c >= CMD_DOWNLOAD_NAME + 1 && c <= CMD_DOWNLOAD_NAME + 6; }
bool IsChannelStep(int32_t c) { return c >= CMD_DOWNLOAD_CHANNEL + 1 && c <= CMD_DOWNLOAD_CHANNEL + 6; }
bool IsReadBlock(int32_t c) { return c >= CMD_READ_COMMON && c <= CMD_READ_COMMON + 12; }
bool IsUploadBlock(int32_t c) { return c >= CMD_UPLOAD_COMMON && c <= CMD_UPLOAD_COMMON + 12; }
bool IsDownloadStep(int32_t c)
{
    return IsRangeStep(c) || IsNameStep(c) || IsChannelStep(c) || c == CMD_DOWNLOAD_COMMON1 || c == CMD_DOWNLOAD_COMMON2;
}

// Commands addressed to the selected recorder rather than to PollIndex.
bool IsParameterCommand(int32_t c)
{
    return IsReadBlock(c) || IsUploadBlock(c) || IsDownloadStep(c) || c == CMD_SEND_FRAME;
}

void PutWordTo(QByteArray& data, uint16_t v)
{
    data.append(char(v >> 8));
    data.append(char(v & 0xFF));
}

void PutLongTo(QByteArray& data, uint32_t v)
{
    PutWordTo(data, uint16_t(v >> 16));
    PutWordTo(data, uint16_t(v & 0xFFFF));
}

// Channel keys of the 83-register channel write, in register order, each a
// 16-bit (false) or 32-bit (true) field.
struct FieldRef {
    const char* key;
    bool wide;
};
constexpr FieldRef kChannelWriteFields[] = {
    {"SCALE_ONOFF", false},   {"FP_LOCATE", false},       {"UNIT_MODE", false},
    {"READ_MODE", false},     {"READ_TIME", false},       {"COLOR", false},
    {"MATH_ONOFF", false},    {"MATH_FTYPE", false},      {"MATH_A_CH", false},
    {"MATH_B_SELECT", false}, {"MATH_B_CH", false},       {"MATH_B_CONST", true},
    {"USER_RANGE_MAX", true}, {"USER_RANGE_MIN", true},   {"SCALE_RANGE_MAX", true},
    {"SCALE_RANGE_MIN", true}, {"DISP_RANGE_MAX", true},  {"DISP_RANGE_MIN", true},
    {"OFFSET_ERROR", true},   {"HIGHPOINT_ERROR", true},  {"LOWPOINT_ERROR", true},
};

QByteArray ChannelWriteData(const ParamRecord& rec, int ch)
{
    QByteArray data;
    data.reserve(2 * CHANNEL_WRITE_COUNT);
    for (const FieldRef& f : kChannelWriteFields) {
        const int off = ParamRecord::KeyOffset(QString::fromLatin1(f.key), ch);
        if (QByteArrayView(f.key) == "COLOR") {
            // The record holds the RGB565 word; the recorder wants its palette
            // index, and a word outside the palette goes as index 0.
            PutWordTo(data, uint16_t(PaletteIndexOfRgb565(rec.Word(off)).value_or(0)));
        } else if (f.wide) {
            PutLongTo(data, rec.Long(off));
        } else {
            PutWordTo(data, rec.Word(off));
        }
    }
    for (int a = 1; a <= ParamRecord::kAlarms; ++a) {
        PutLongTo(data, rec.Long(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_SV)));
        PutLongTo(data, rec.Long(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_HYS)));
        PutLongTo(data, rec.Long(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_RATE)));
        PutWordTo(data, rec.Word(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_TYPE)));
        PutWordTo(data, rec.Word(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_CCH)));
        PutWordTo(data, rec.Word(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_TUNIT)));
        PutWordTo(data, rec.Word(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_RCD)));
        PutWordTo(data, rec.Word(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_RYO)));
        PutLongTo(data, rec.Long(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_RYT)));
    }
    return data;
}

QByteArray NameWriteData(const ParamRecord& rec, int ch)
{
    QByteArray data = rec.ChannelName(ch).leftJustified(10, '\0', true);
    data += rec.ChannelUnitName(ch).leftJustified(6, '\0', true);
    PutWordTo(data, rec.Word(ParamRecord::KeyOffset(u"DISP_ONOFF", ch)));
    return data;
}

QByteArray Common1WriteData(const ParamRecord& rec)
{
    QByteArray data;
    for (int row = 1; row <= 16; ++row)
        PutWordTo(data, rec.CommonWord(row));
    return data;
}

QByteArray Common2WriteData(const ParamRecord& rec)
{
    QByteArray data;
    for (int row = 31; row <= 44; ++row)
        PutWordTo(data, rec.CommonWord(row));
    for (int k = 1; k <= ParamRecord::kDiCount; ++k) {
        PutWordTo(data, rec.Word(ParamRecord::DiOffset(k, ParamRecord::DI_LEVEL)));
        PutWordTo(data, rec.Word(ParamRecord::DiOffset(k, ParamRecord::DI_RCD)));
        PutWordTo(data, rec.Word(ParamRecord::DiOffset(k, ParamRecord::DI_RYO)));
        PutLongTo(data, rec.Long(ParamRecord::DiOffset(k, ParamRecord::DI_RYT)));
    }
    return data;
}

} // namespace

LinkEngine::LinkEngine(ZtProgram& program, ISerialPort* port, QObject* parent)
    : QObject(parent)
    , prog_(program)
    , comm_(program.Comm)
{
    if (!port) {
        ownPort_ = std::make_unique<SerialPort>();
        port = ownPort_.get();
    }
    MSComm1 = port;

    // The send tick sets the pace of the whole link: it must not drift.
    tmrTX.setSingleShot(true);
    tmrTX.setTimerType(Qt::PreciseTimer);
    tmrTX.setInterval(kTickMs);
    tmrRX_TOVR.setSingleShot(true);
    tmrRX_TOVR.setTimerType(Qt::PreciseTimer);
    tmrRX_TOVR.setInterval(kReplyTimeoutMs);
    tmrBall_Send.setSingleShot(true);
    tmrBall_Send.setInterval(kLampMs);
    tmrBall_Recv.setSingleShot(true);
    tmrBall_Recv.setInterval(kLampMs);

    connect(&tmrTX, &QTimer::timeout, this, &LinkEngine::tmrTX_Timer);
    connect(&tmrRX_TOVR, &QTimer::timeout, this, &LinkEngine::tmrRX_TOVR_Timer);
    connect(&tmrBall_Send, &QTimer::timeout, this, &LinkEngine::tmrBall_Send_Timer);
    connect(&tmrBall_Recv, &QTimer::timeout, this, &LinkEngine::tmrBall_Recv_Timer);
    connect(MSComm1, &ISerialPort::OnComm, this, &LinkEngine::MSComm1_OnComm);
    connect(MSComm1, &ISerialPort::OutputSent, this, &LinkEngine::OnBytesWritten);
    connect(MSComm1, &ISerialPort::PortLost, this, &LinkEngine::OnPortError);
}

LinkEngine::~LinkEngine()
{
    tmrTX.stop();
    tmrRX_TOVR.stop();
    if (MSComm1) {
        disconnect(MSComm1, nullptr, this, nullptr);
        if (MSComm1->IsOpen())
            MSComm1->Close();
    }
}

void LinkEngine::SetTickInterval(int ms) { tmrTX.setInterval(ms); }
void LinkEngine::SetReplyTimeout(int ms) { tmrRX_TOVR.setInterval(ms); }

int32_t LinkEngine::DownloadChannels() const
{
    return std::clamp<int32_t>(prog_.ZT.ChannelCount, 0, ParamRecord::kChannels);
}

int LinkEngine::ReplyLength(int32_t c)
{
    if (c == CMD_POLL)
        return POLL_REPLY_BYTES;
    if (c == CMD_SCAN)
        return SCAN_REPLY_BYTES;
    if (c == CMD_READ_COMMON || c == CMD_UPLOAD_COMMON)
        return COMMON_REPLY_BYTES;
    if (IsReadBlock(c) || IsUploadBlock(c))
        return CHANNEL_REPLY_BYTES;
    if (IsDownloadStep(c) || c == CMD_SEND_FRAME)
        return WRITE_REPLY_BYTES;
    return 0;
}

QByteArray LinkEngine::BuildRequest(int32_t c, int32_t addr) const
{
    const ParamRecord& rec = prog_.Record;
    if (c == CMD_POLL)
        return BuildReadFrame(addr, INPUT_BLOCK_FIRST, INPUT_BLOCK_COUNT);
    if (c == CMD_SCAN)
        return BuildReadFrame(addr, INPUT_BLOCK_FIRST, PROBE_COUNT);
    if (c == CMD_READ_COMMON || c == CMD_UPLOAD_COMMON)
        return BuildReadFrame(addr, COMMON_BLOCK_FIRST, COMMON_BLOCK_COUNT);
    if (IsReadBlock(c) || IsUploadBlock(c))
        return BuildReadFrame(addr, ChannelBlockFirst(c % 100), CHANNEL_BLOCK_COUNT);
    if (IsRangeStep(c)) {
        const int n = c - CMD_DOWNLOAD_RANGE;
        QByteArray data;
        PutWordTo(data, rec.Word(ParamRecord::KeyOffset(u"RANGE_CODE", n)));
        return BuildWriteFrame(addr, ChannelBlockBase(n) + RANGE_WRITE_OFFSET, data);
    }
    if (IsNameStep(c)) {
        const int n = c - CMD_DOWNLOAD_NAME;
        return BuildWriteFrame(addr, ChannelBlockBase(n) + NAME_WRITE_OFFSET, NameWriteData(rec, n));
    }
    if (IsChannelStep(c)) {
        const int n = c - CMD_DOWNLOAD_CHANNEL;
        return BuildWriteFrame(addr, ChannelBlockBase(n) + CHANNEL_WRITE_OFFSET, ChannelWriteData(rec, n));
    }
    if (c == CMD_DOWNLOAD_COMMON1)
        return BuildWriteFrame(addr, COMMON1_WRITE_FIRST, Common1WriteData(rec));
    if (c == CMD_DOWNLOAD_COMMON2)
        return BuildWriteFrame(addr, COMMON2_WRITE_FIRST, Common2WriteData(rec));
    if (c == CMD_SEND_FRAME)
        return comm_.TxFrame;
    return {};
}

// ---------------------------------------------------------------------------
// The scheduler

void LinkEngine::tmrTX_Timer()
{
    tmrTX.stop();
    try {
        if (comm_.ForcedPollIndex > -1) {
            comm_.PollIndex = comm_.ForcedPollIndex;
            comm_.ForcedPollIndex = -1;
        }
        const bool taken = comm_.PendingCommand > 0;
        if (taken) {
            comm_.CurrentCommand = comm_.PendingCommand;
            comm_.PendingCommand = 0;
            // Another command has taken the scan's place: the scan is over
            // without its end, as it always was.
            if (comm_.CurrentCommand != CMD_SCAN)
                scanning_ = false;
        }

        // A download never writes channels the recorder does not have (or
        // the record does not hold): steps beyond DownloadChannels go on with
        // the next block, so with no channel at all only the two common
        // blocks are sent.
        const int32_t n = DownloadChannels();
        int32_t c = comm_.CurrentCommand;
        if (IsRangeStep(c) && c - CMD_DOWNLOAD_RANGE > n)
            c = CMD_DOWNLOAD_NAME + 1;
        if (IsNameStep(c) && c - CMD_DOWNLOAD_NAME > n)
            c = CMD_DOWNLOAD_CHANNEL + 1;
        if (IsChannelStep(c) && c - CMD_DOWNLOAD_CHANNEL > n)
            c = CMD_DOWNLOAD_COMMON1;
        comm_.CurrentCommand = c;
        if (IsDownloadStep(c)) {
            downloading_ = true;
            downloadStep_ = c;
        } else if (downloading_) {
            EndDownload(DownloadEnd::Replaced);
        }
        // A read back lasts as long as the blocks of its read: any other
        // command ends it.
        if (!IsReadBlock(c))
            readBack_ = false;

        int32_t address = 0;
        if (IsParameterCommand(c)) {
            // Counted on the selected recorder's row.
            comm_.PollIndex = comm_.SelectedIndex;
            address = comm_.SelectedDevice;
            // Only a listed recorder is ever addressed (address 0 would reach
            // every recorder on the line).
            if (!comm_.IsListed(comm_.PollIndex) || comm_.DeviceIds[size_t(comm_.PollIndex)] != address) {
                ClosePortState();
                return;
            }
        } else if (ReplyLength(c) > 0) {
            if (!comm_.IsListed(comm_.PollIndex)) {
                ClosePortState();
                return;
            }
            address = comm_.DeviceIds[size_t(comm_.PollIndex)];
        }

        // A request counts its failures from its own first try: another
        // command, another recorder or a command just taken from the mailbox
        // starts at zero, so the failed polls of a silent recorder never cut
        // short the tries of a write, an upload or a poll of another.
        if (taken || c != lastRequestCommand_ || comm_.PollIndex != lastRequestIndex_)
            FailureStreak = 0;
        lastRequestCommand_ = c;
        lastRequestIndex_ = comm_.PollIndex;

        DiscardStrayBytes();
        emit SendLampChanged(true);
        tmrBall_Send.start();

        RequestFrame = BuildRequest(c, address);
        const int threshold = ReplyLength(c);
        if (threshold == 0)
            return; // nothing to send for this code: the link rests until the port is opened anew
        if (c != CMD_SEND_FRAME)
            ShowCommData(QStringLiteral("SEND"), RequestFrame, prog_.Tables.sprdComm);
        MSComm1->SetRThreshold(threshold);
        if (!MSComm1->IsOpen()) {
            // A port that has gone from under an open link: show it closed
            // rather than rest with "Port Close" on the menu.
            if (IsPortOpen())
                ClosePortState();
            return;
        }

        tmrRX_TOVR.start();
        MSComm1->ClearInput();
        awaitingReply_ = true;
        requestIndex_ = comm_.PollIndex;
        // RTS frames the transmission for line drivers that need it; it drops
        // again once the bytes have left (OutputSent).
        MSComm1->SetRTSEnable(true);
        rtsRaised_ = true;
        // The recorders expect one 0x00 after every request. A write the port
        // refused sends nothing, so there is nothing to hold RTS up for.
        const bool queued = MSComm1->Output(RequestFrame + QByteArray(1, '\0'));
        if (!queued || MSComm1->OutBufferCount() == 0)
            DropRts();
        emit RequestSent(c, address);
    } catch (const std::exception&) {
        Recover();
    }
}

// OutputSent: the port has sent everything, or has given up waiting for a
// queue that does not empty; either way RTS must not stay up.
void LinkEngine::OnBytesWritten() { DropRts(); }

void LinkEngine::DropRts()
{
    if (rtsRaised_) {
        rtsRaised_ = false;
        MSComm1->SetRTSEnable(false);
    }
}

void LinkEngine::ArmTx() { tmrTX.start(); }

// ---------------------------------------------------------------------------
// Replies and time-outs

void LinkEngine::MSComm1_OnComm(int event)
{
    if (event != comEvReceive)
        return;
    // An event that outlives the port (a last read after closing) has
    // nobody to answer.
    if (!IsPortOpen())
        return;
    try {
        emit RecvLampChanged(true);
        tmrBall_Recv.start();
        // Nothing waits for these bytes: a late reply, a second copy of one
        // already handled, another master's exchange. Whatever they say, they
        // answer no request that is out.
        if (!awaitingReply_) {
            DiscardStrayBytes();
            return;
        }
        tmrRX_TOVR.stop();
        awaitingReply_ = false;

        const QByteArray buffer = MSComm1->Input();
        Grid& log = prog_.Tables.sprdComm;
        ShowCommData(QStringLiteral("RECV"), buffer, log);

        // A reply must also answer the request that is out: on a shared line
        // a late reply of another recorder, an exception reply or an echo of
        // another write must never pass for this recorder's data. Such a
        // reply fails the exchange exactly as a bad CRC does.
        if (!CheckCrc16(buffer) || !ReplyAnswersRequest(RequestFrame, buffer)) {
            CountUp(requestIndex_, LiveTables::kCountCrcErrorCol);
            const int row = log.MaxRows();
            for (int col = 1; col <= log.MaxCols(); ++col)
                log.SetBackColor(row, col, kRed);
            const int32_t c = comm_.CurrentCommand;
            RecordFailure();
            emit ExchangeEnded(c, false);
            if (IsPortOpen()) {
                MSComm1->ClearInput();
                ArmTx();
            }
            return;
        }

        CountUp(requestIndex_, LiveTables::kCountOkCol);
        FailureStreak = 0;
        const int32_t c = comm_.CurrentCommand;
        if (uint8_t(buffer.at(1)) == FC_READ)
            HandleReadReply(buffer);
        else
            HandleWriteEcho();
        emit ExchangeEnded(c, true);
        if (IsPortOpen()) {
            MSComm1->ClearInput();
            ArmTx();
        }
    } catch (const std::exception&) {
        Recover();
    }
}

void LinkEngine::HandleReadReply(const QByteArray& buffer)
{
    DecodeReadReply(prog_.Tables, prog_.ZT, requestIndex_, comm_.SelectedIndex, comm_.CurrentCommand, buffer);
    MarkStatusOK(prog_.Tables, requestIndex_ + 1);

    const int32_t c = comm_.CurrentCommand;
    if (c == CMD_POLL) {
        comm_.PollIndex = NextPollIndex();
    } else if (c == CMD_SCAN) {
        if (comm_.SelectedDevice == 0)
            Select(comm_.PollIndex);
        ScanMoveOn(true);
    } else if (c >= CMD_READ_COMMON && c <= CMD_READ_COMMON + 5) {
        comm_.CurrentCommand = c + 1;
    } else if (c == CMD_READ_COMMON + 6) {
        readBack_ = false;
        prog_.ZT.ParamReadDone = true;
        comm_.CurrentCommand = CMD_POLL;
    } else if (c >= CMD_UPLOAD_COMMON && c <= CMD_UPLOAD_COMMON + 5) {
        ShowUploadProgress(c);
        comm_.CurrentCommand = c + 1;
    } else if (c == CMD_UPLOAD_COMMON + 6) {
        ShowProgress(100);
        ShowMessage(QStringLiteral("Parameter upload complete.(ZT640==>PC)"));
        if (paramProgress_)
            paramProgress_->EnableRefresh();
        comm_.CurrentCommand = CMD_POLL;
    }
}

void LinkEngine::HandleWriteEcho()
{
    const int32_t c = comm_.CurrentCommand;
    const int32_t n = DownloadChannels();
    static const QString kDownloading = QStringLiteral("Parameter downloading...(PC==>ZT640)");
    if (IsRangeStep(c)) {
        const int32_t k = c - CMD_DOWNLOAD_RANGE;
        ShowDownloadProgress(k, kDownloading);
        comm_.CurrentCommand = k + 1 <= n ? c + 1 : CMD_DOWNLOAD_NAME + 1;
    } else if (IsNameStep(c)) {
        const int32_t k = c - CMD_DOWNLOAD_NAME;
        ShowDownloadProgress(9 * k + n, QStringLiteral("Parameter downloading(PC==>ZT640)"));
        comm_.CurrentCommand = k + 1 <= n ? c + 1 : CMD_DOWNLOAD_CHANNEL + 1;
    } else if (IsChannelStep(c)) {
        const int32_t k = c - CMD_DOWNLOAD_CHANNEL;
        ShowDownloadProgress(83 * k + 10 * n, kDownloading);
        comm_.CurrentCommand = k + 1 <= n ? c + 1 : CMD_DOWNLOAD_COMMON1;
    } else if (c == CMD_DOWNLOAD_COMMON1) {
        ShowDownloadProgress(93 * n + 16, QStringLiteral("Parameter Downloading(PC==>ZT640)"));
        comm_.CurrentCommand = CMD_DOWNLOAD_COMMON2;
    } else if (c == CMD_DOWNLOAD_COMMON2) {
        ShowDownloadProgress(93 * n + 60, QStringLiteral("Parameter Downloading(PC==>ZT640)"));
        ShowMessage(QStringLiteral("Parameter download complete.(PC==>ZT640)"));
        comm_.CurrentCommand = CMD_POLL;
        EndDownload(DownloadEnd::Complete);
    } else if (c == CMD_SEND_FRAME) {
        // The clock window waits for the re-read of what it has just written.
        comm_.CurrentCommand = CMD_READ_COMMON;
        readBack_ = true;
    }
}

void LinkEngine::tmrRX_TOVR_Timer()
{
    tmrRX_TOVR.stop();
    if (!IsPortOpen())
        return;
    try {
        awaitingReply_ = false;
        MarkStatusNG(prog_.Tables, requestIndex_ + 1);
        CountUp(requestIndex_, LiveTables::kCountTimeOverCol);
        const int32_t c = comm_.CurrentCommand;
        RecordFailure();
        emit ExchangeEnded(c, false);
        if (IsPortOpen())
            ArmTx();
    } catch (const std::exception&) {
        Recover();
    }
}

// The scan has its verdict on the current recorder: mark it present or
// absent, then ask the next listed recorder or, after the last, end the scan.
void LinkEngine::ScanMoveOn(bool answered)
{
    if (comm_.IsListed(comm_.PollIndex) && size_t(comm_.PollIndex) < comm_.DevicePresent.size())
        comm_.DevicePresent[size_t(comm_.PollIndex)] = answered;
    const int32_t next = comm_.NextScanIndex();
    comm_.ForcedPollIndex = next;
    if (next != 0) {
        comm_.PollIndex = next;
        comm_.PendingCommand = CMD_SCAN;
    } else {
        EndScan(answered);
    }
}

void LinkEngine::RecordFailure()
{
    ++FailureStreak;
    if (FailureStreak < 3)
        return; // the next tick sends the same request to the same recorder again
    FailureStreak = 0;

    if (comm_.CurrentCommand == CMD_SCAN) {
        const int32_t address = comm_.IsListed(comm_.PollIndex) ? comm_.DeviceIds[size_t(comm_.PollIndex)] : 0;
        emit StatusPanelChanged(kPanelLinkMessage, QStringLiteral("Device [%1] ==> COMM.Error").arg(address));
        ScanMoveOn(false);
        return;
    }

    comm_.ForcedPollIndex = comm_.FindPresentDevice(comm_.PollIndex + 1);
    if (comm_.ForcedPollIndex == -1)
        comm_.PollIndex = comm_.FindPresentDevice(0);
    // The silent read is the link's own work: a recorder that does not
    // answer it must not stop the polling of the others. Nor may an upload
    // or a write that a window posted: repeating it for as long as the
    // window stays open would leave every other recorder unpolled and
    // unlogged, and the window waiting without a word.
    const int32_t c = comm_.CurrentCommand;
    if (IsReadBlock(c)) {
        comm_.CurrentCommand = CMD_POLL;
        GiveUpReadBack();
    } else if (IsUploadBlock(c)) {
        comm_.CurrentCommand = CMD_POLL;
        if (paramProgress_)
            paramProgress_->UploadGivenUp();
    } else if (IsDownloadStep(c) || c == CMD_SEND_FRAME) {
        comm_.CurrentCommand = CMD_POLL;
        GiveUpWrite();
    }
}

void LinkEngine::GiveUpReadBack()
{
    if (!readBack_)
        return;
    readBack_ = false;
    // The clock window learns that its write was made but not read back,
    // unless it has posted another write meanwhile (whose own read back
    // then shows what the recorder holds).
    if (comm_.PendingCommand != CMD_SEND_FRAME)
        prog_.ZT.ReadBackFailed = true;
}

void LinkEngine::GiveUpWrite()
{
    if (downloading_) {
        EndDownload(DownloadEnd::NoAnswer);
        return;
    }
    // A prepared write: the clock window learns that it was not made,
    // unless it has posted another one meanwhile (whose re-read then shows
    // what the recorder holds).
    if (comm_.PendingCommand != CMD_SEND_FRAME)
        prog_.ZT.SendFrameFailed = true;
}

void LinkEngine::EndDownload(DownloadEnd how)
{
    if (!downloading_)
        return;
    downloading_ = false;
    if (paramProgress_)
        paramProgress_->DownloadEnded(how, downloadStep_);
}

void LinkEngine::DiscardStrayBytes()
{
    const QByteArray stray = MSComm1->Input();
    if (!stray.isEmpty())
        ShowCommData(QStringLiteral("RECV"), stray, prog_.Tables.sprdComm);
    MSComm1->ClearInput();
}

void LinkEngine::EndScan(bool onGoodReply)
{
    const bool anyPresent = std::any_of(comm_.DevicePresent.begin(), comm_.DevicePresent.end(),
                                        [](bool b) { return b; });
    if (!anyPresent) {
        ClosePortState();
        return;
    }
    scanning_ = false;
    emit StatusPanelChanged(kPanelLinkMessage, QString());
    emit SetPortClosedState(false);

    // The silent read and the single-recorder windows need a recorder that
    // answers: when the selected one did not, the first present one takes
    // its place.
    const bool selectedPresent = comm_.IsListed(comm_.SelectedIndex)
        && comm_.DeviceIds[size_t(comm_.SelectedIndex)] == comm_.SelectedDevice
        && size_t(comm_.SelectedIndex) < comm_.DevicePresent.size()
        && comm_.DevicePresent[size_t(comm_.SelectedIndex)];
    if (!selectedPresent)
        Select(comm_.FindPresentDevice(0));

    if (onGoodReply)
        comm_.CurrentCommand = CMD_READ_COMMON;
    else
        comm_.PendingCommand = CMD_READ_COMMON;
}

int32_t LinkEngine::NextPollIndex() const
{
    const int32_t k = comm_.FindPresentDevice(comm_.PollIndex + 1);
    return k != -1 ? k : comm_.FindPresentDevice(0);
}

// ---------------------------------------------------------------------------
// Port, selection, lamps

void LinkEngine::mOnlinePortOpen_Click()
{
    if (IsPortOpen()) {
        ClosePortState();
        return;
    }
    // Nothing could be scanned: the port stays closed.
    if (comm_.LastDeviceIndex < 0 || comm_.DeviceIds.empty())
        return;

    MSComm1->SetCommPort(CommPortNumber(comm_.CommPort));
    MSComm1->SetSettings(comm_.CommBaud + "," + comm_.CommParity + "," + comm_.CommDataBits + ","
                         + comm_.CommStopBits);
    if (!MSComm1->IsOpen())
        MSComm1->Open();
    if (!MSComm1->IsOpen())
        return;

    portOpen_ = true;
    emit PortOpenChanged(true);
    prog_.Tables.sprdComm.SetMaxRows(0);
    // Values decoded in an earlier session are not current: the monitor rows
    // are emptied so nothing (the data logger above all) takes them for a
    // fresh poll before each recorder has answered one.
    Grid& mon = prog_.Tables.sprdMon;
    mon.ClearRange(2, 1, mon.MaxCols(), mon.MaxRows());
    comm_.PendingCommand = CMD_SCAN;
    comm_.ForcedPollIndex = 0;
    prog_.Mon.TrendCount = 0; // the trend window starts its history again
    FailureStreak = 0;
    scanning_ = true;
    ArmTx();
}

void LinkEngine::ClosePortState()
{
    tmrTX.stop();
    tmrRX_TOVR.stop();
    awaitingReply_ = false;
    scanning_ = false;
    // A write taken on or waiting in the mailbox will not be made now.
    if (IsDownloadStep(comm_.PendingCommand) && !downloading_) {
        downloading_ = true;
        downloadStep_ = comm_.PendingCommand;
    }
    if (downloading_)
        EndDownload(DownloadEnd::PortClosed);
    else if (comm_.CurrentCommand == CMD_SEND_FRAME || comm_.PendingCommand == CMD_SEND_FRAME)
        prog_.ZT.SendFrameFailed = true;
    else
        GiveUpReadBack(); // a write made but not yet read back
    // The port keeps its RTS setting while closed and applies it at the next
    // opening: a frame cut off by the close must not leave it up.
    DropRts();
    if (MSComm1->IsOpen())
        MSComm1->Close();
    portOpen_ = false;
    emit PortOpenChanged(false);
    comm_.ForcedPollIndex = -1;
    comm_.PendingCommand = 0;
    emit SetPortClosedState(true);
}

void LinkEngine::OnPortError(const QString& text)
{
    // The device went away under an open port: end as a closed port so that
    // the user can open it again.
    if (!IsPortOpen())
        return;
    emit StatusPanelChanged(kPanelLinkMessage, text);
    ClosePortState();
}

void LinkEngine::Recover()
{
    if (!IsPortOpen())
        return;
    if (MSComm1->IsOpen()) {
        tmrRX_TOVR.stop();
        awaitingReply_ = false;
        ArmTx();
    } else {
        ClosePortState();
    }
}

void LinkEngine::sprdStatus_Click(int /*col*/, int row)
{
    if (row < 1 || !comm_.IsListed(row - 1))
        return;
    Select(row - 1);
    // During the presence scan the choice waits for the scan's end, whose
    // silent read reads it; a read now would cut the scan short.
    if (scanning_)
        return;
    comm_.PendingCommand = CMD_READ_COMMON;
    comm_.ForcedPollIndex = row - 1;
}

void LinkEngine::Select(int32_t index)
{
    if (!comm_.IsListed(index))
        return;
    comm_.SelectedIndex = index;
    comm_.SelectedDevice = comm_.DeviceIds[size_t(index)];
    comm_.FindSelectedIndex();
    emit SelectedDeviceChanged(QString::number(comm_.SelectedDevice));
}

void LinkEngine::tmrBall_Send_Timer()
{
    tmrBall_Send.stop();
    emit SendLampChanged(false);
}

void LinkEngine::tmrBall_Recv_Timer()
{
    tmrBall_Recv.stop();
    emit RecvLampChanged(false);
}

// ---------------------------------------------------------------------------
// Counters and progress

void LinkEngine::CountUp(int32_t index, int column)
{
    Grid& g = prog_.Tables.sprdCommState;
    const int row = index + 1;
    g.SetText(row, column, IntText(WholeNumberText(g.Text(row, column)) + 1));
}

void LinkEngine::ShowUploadProgress(int32_t c)
{
    const int32_t n = c - CMD_UPLOAD_COMMON;
    const int32_t done = n == 0 ? 74 : 193 * n + 74;
    ShowProgress(int(RoundHalfEven(done * 100.0 / 1232.0)));
    ShowMessage(QStringLiteral("Parameter uploading...(ZT640==>PC)"));
}

void LinkEngine::ShowDownloadProgress(int32_t done, const QString& message)
{
    const int32_t total = 93 * DownloadChannels() + 60;
    ShowProgress(int(RoundHalfEven(done * 100.0 / total)));
    ShowMessage(message);
}

void LinkEngine::ShowProgress(int value)
{
    if (paramProgress_)
        paramProgress_->SetProgress(value, QString::number(value) + "%");
}

void LinkEngine::ShowMessage(const QString& text)
{
    if (paramProgress_)
        paramProgress_->SetMessage(text);
}
