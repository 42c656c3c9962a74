/*
 * Plays the recorder's end of an upload: Out takes a command and selects what is sent, and each In
 * delivers the next piece of it. The mode and a cursor counted from the last understood command
 * decide that piece, which pending cuts out of the stored header or records. In applies the fault
 * rule and moves the simulated clock, so time-outs pass without real waiting. One mutex covers
 * commands and reads, while the settings and contents are changed without it and so belong before
 * the upload.
 */
#include "sim/SimUsbRecorder.h"

#include "common/LogDataFile.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kPacket = 64;
constexpr int kRecordsPerBlock = 600;
constexpr int kBlock = kRecordsPerBlock * LOG_RECORD_SIZE;

// A command is its name, zero-filled to 16 bytes.
QByteArray CommandName(const QByteArray& command)
{
    const qsizetype end = command.indexOf('\0');
    return end < 0 ? command : command.left(end);
}
} // namespace

SimUsbRecorder::SimUsbRecorder(SimUsbClock& clock)
    : clock_(clock), header_(DefaultHeader())
{
}

QByteArray SimUsbRecorder::DefaultHeader()
{
    LogFileHeader h;
    h.Model = 10;
    h.Version = {1, 10};
    for (int c = 0; c < LOG_CHANNELS; ++c) {
        LogChannelBlock& b = h.Channel[c];
        b.InputType = uint8_t(c + 1);
        b.Unit = QStringLiteral("degC");
        b.HighLimit = 100.0f * float(c + 1);
        b.LowLimit = -10.0f;
        b.ChName = QStringLiteral("CH%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        b.DecimalPoint = 1;
    }
    return EncodeLogHeader(h);
}

QByteArray SimUsbRecorder::RecordBytes(qint64 index)
{
    // Records are one second apart. Record 1003 is stamped 00:16:43, its third PV is 20 + 3 x 0.25
    // = 20.75, and its DI bits are 1003 & 0x3F = 43.
    static const QDateTime first(QDate(2024, 3, 1), QTime(0, 0, 0));
    LogRecord r;
    r.TimeStamp = PackDateTime(first.addSecs(index));
    for (int c = 0; c < LOG_CHANNELS; ++c)
        r.PV[c] = float(c * 10) + float(index % 1000) * 0.25f;
    r.DiBits = uint8_t(index & 0x3F);
    r.RelayBits = uint16_t(index & 0x0FFF);
    return EncodeLogRecord(r);
}

void SimUsbRecorder::SetRecordCount(qint64 count)
{
    records_.clear();
    records_.reserve(count * LOG_RECORD_SIZE);
    for (qint64 i = 0; i < count; ++i)
        records_ += RecordBytes(i);
}

QByteArray SimUsbRecorder::ExpectedFile() const
{
    return header_ + records_;
}

QByteArray SimUsbRecorder::StrayPacket(int n)
{
    // Starts almost like the header, so only the whole five bytes tell.
    QByteArray p("ZT64-stray packet ");
    p += QByteArray::number(n);
    p.resize(kPacket, '\x55');
    return p;
}

// The caller holds the mutex. The cursor is only read here; In moves it.
QByteArray SimUsbRecorder::pending() const
{
    if (mode_ == Mode::Header) {
        if (!answersHeader)
            return QByteArray();
        if (cursor_ < strayPackets)
            return StrayPacket(int(cursor_));
        // With two stray packets, cursor 3 is header packet 1, bytes 64 to 127.
        const qint64 packet = cursor_ - strayPackets;
        if (packet * kPacket >= header_.size())
            return QByteArray();
        return header_.mid(packet * kPacket, kPacket);
    }
    if (mode_ == Mode::Data) {
        // With 700 records, block 0 holds 600, block 1 the last 100 and then zeros, and block 2 is
        // empty. With exactly 600, block 1 starts at the end of the data and is all zeros, which
        // is why the test is > and not >=.
        const qint64 first = cursor_ * kBlock;
        if (first > records_.size())
            return QByteArray(); // the block with the end marker has gone out
        QByteArray block = records_.mid(first, kBlock);
        block.resize(kBlock, '\0'); // the end marker and what follows it
        return block;
    }
    return QByteArray();
}

UsbIoResult SimUsbRecorder::In(uint8_t* data, int size, int timeoutMs, const std::atomic<bool>& cancelled)
{
    std::unique_lock lock(mutex_);
    if (holdReadsUntilCancelled) {
        // A held read is not counted, does not consult the fault rule and leaves the simulated
        // clock alone.
        wake_.wait(lock, [&] { return cancelled.load(); });
        return {UsbIoStatus::Cancelled, 0};
    }
    if (cancelled)
        return {UsbIoStatus::Cancelled, 0};
    const bool data_phase = mode_ == Mode::Data;
    ++(data_phase ? dataReads_ : headerReads_);
    const SimUsbRead read{data_phase, data_phase ? dataCommands_ : headerCommands_, ++readsSinceCommand_};
    // The rule runs with the mutex held, so it must not call methods that lock it, such as Reads
    // or Commands.
    const SimUsbFault f = fault ? fault(read) : SimUsbFault{};

    const qint64 start = clock_.NowMs();
    const qint64 deadline = start + timeoutMs;
    const QByteArray chunk = pending();
    // A failing read goes on even with nothing pending, so a rule can fail any read.
    if (chunk.isEmpty() && !f.fail) {
        clock_.AdvanceTo(deadline);
        return {UsbIoStatus::TimedOut, 0};
    }
    const qint64 arrives = start + (data_phase ? blockMs : packetMs) + f.delayMs;
    // With a time-out of 1000 and a delay of 1500, the clock moves on by 1000 and the cursor
    // stays. The next read asks the rule again and can get the same piece.
    if (arrives > deadline) {
        clock_.AdvanceTo(deadline);
        return {UsbIoStatus::TimedOut, 0};
    }
    clock_.AdvanceTo(arrives);
    // Moved before the failure and length checks, so a failed or shortened read loses the rest of
    // its packet or block.
    ++cursor_;
    if (f.fail)
        return {UsbIoStatus::Failed, 0};
    int n = std::min<int>(size, int(chunk.size()));
    if (f.bytes >= 0)
        n = std::min(n, f.bytes);
    std::memcpy(data, chunk.constData(), size_t(n));
    return {UsbIoStatus::Done, n};
}

UsbIoResult SimUsbRecorder::Out(const uint8_t* data, int size)
{
    std::lock_guard lock(mutex_);
    const QByteArray bytes(reinterpret_cast<const char*>(data), size);
    const QByteArray name = CommandName(bytes);
    commands_ << bytes;
    if (size == 16 && name == "UP_DATHDR") {
        mode_ = Mode::Header;
        ++headerCommands_;
    } else if (size == 16 && name == "UP_DATBIN") {
        mode_ = Mode::Data;
        ++dataCommands_;
    } else {
        return {UsbIoStatus::Done, size}; // taken, not understood
    }
    // A repeated command starts from the first piece again; one that is not understood leaves a
    // running answer where it was.
    cursor_ = 0;
    readsSinceCommand_ = 0;
    return {UsbIoStatus::Done, size};
}

// Taking the mutex once after the flag was set closes the gap between a reader's test of the flag
// and its sleep. Without it the notification could fall into that gap and be lost.
void SimUsbRecorder::WakeUp()
{
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
}

QStringList SimUsbRecorder::Commands() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const QByteArray& c : commands_)
        names << QString::fromLatin1(CommandName(c));
    return names;
}

QList<QByteArray> SimUsbRecorder::RawCommands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

int SimUsbRecorder::Reads(bool data) const
{
    std::lock_guard lock(mutex_);
    return data ? dataReads_ : headerReads_;
}
