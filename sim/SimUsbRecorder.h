#pragma once
#include "platform/UsbTransport.h"
#include "sim/SimUsbClock.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The recorder's USB side as the upload sees it: commands of 16 bytes come
// in on its OUT endpoint; "UP_DATHDR" is answered with its 512-byte file
// header as eight 64-byte packets, "UP_DATBIN" with its buffered records in
// blocks of 600 (38,400 bytes), from the first record again at every command,
// the block after the last record starting with an all-zero record.
//
// Time is the simulated clock's: a read that finds nothing to deliver moves
// the clock to its time-out; one whose answer comes later than its time-out
// delivers nothing and leaves the answer pending.

// One read of the IN endpoint, as a fault rule sees it.
struct SimUsbRead {
    bool data = false; // after "UP_DATBIN" (otherwise after "UP_DATHDR")
    int command = 0;   // how many commands of that kind have come (1: the first)
    int index = 0;     // reads since that command (1: the first)
};

// What goes wrong with one read.
struct SimUsbFault {
    qint64 delayMs = 0; // the answer comes this much later
    bool fail = false;  // the read fails (after the delay)
    int bytes = -1;     // only so many bytes arrive (-1: the whole packet or block)
};

class SimUsbRecorder {
public:
    explicit SimUsbRecorder(SimUsbClock& clock);

    // ---- What it holds and how it behaves (set before an upload) ----------
    void SetHeader(const QByteArray& header) { header_ = header; }
    const QByteArray& Header() const { return header_; }
    void SetRecordCount(qint64 count);
    // Record i as the recorder holds it: a real sample, never all zero.
    static QByteArray RecordBytes(qint64 index);
    // The header and every record: what a complete upload writes.
    QByteArray ExpectedFile() const;
    // The header the recorder holds unless told otherwise.
    static QByteArray DefaultHeader();

    int strayPackets = 0;       // 64-byte packets sent before the header
    bool answersHeader = true;  // false: "UP_DATHDR" goes unanswered
    qint64 packetMs = 0;        // how long each header packet takes
    qint64 blockMs = 0;         // how long each data block takes
    std::function<SimUsbFault(const SimUsbRead&)> fault;
    // Reads wait in real time until their transfer is cancelled, as a
    // recorder that hangs would keep a real read waiting.
    bool holdReadsUntilCancelled = false;

    // ---- USB side (the simulated bus calls these) ---------------------------
    UsbIoResult In(uint8_t* data, int size, int timeoutMs, const std::atomic<bool>& cancelled);
    UsbIoResult Out(const uint8_t* data, int size);
    void WakeUp(); // a transfer was cancelled

    // ---- What it has seen ---------------------------------------------------
    QStringList Commands() const;          // their names
    QList<QByteArray> RawCommands() const; // as they came
    int Reads(bool data) const;       // IN reads after header / data commands
    static QByteArray StrayPacket(int n);

private:
    enum class Mode { Idle, Header, Data };
    // The packet or block the next read would get; empty when none.
    QByteArray pending() const;

    SimUsbClock& clock_;
    QByteArray header_;
    QByteArray records_; // every buffered record, back to back

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Mode mode_ = Mode::Idle;
    qint64 cursor_ = 0; // packets or blocks delivered since the command
    int headerCommands_ = 0;
    int dataCommands_ = 0;
    int readsSinceCommand_ = 0;
    int headerReads_ = 0;
    int dataReads_ = 0;
    QList<QByteArray> commands_;
};
