#pragma once
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

// What the upload needs of USB: is the recorder plugged in, open one of its
// two bulk pipes, move bytes through a pipe within a deadline, and cancel a
// transfer from another thread. Every question and every open looks the
// recorder up afresh; nothing is kept from one call to the next.

enum class UsbIoStatus {
    Done,      // the transfer completed (a short packet completes it too)
    TimedOut,  // the deadline passed first
    Cancelled, // Cancel() ended it
    Failed,    // the device refused it or is gone
};

struct UsbIoResult {
    UsbIoStatus status = UsbIoStatus::Failed;
    int bytes = 0; // bytes actually moved, also when it ended otherwise
    bool Done() const { return status == UsbIoStatus::Done; }
};

// The recorder's two pipes, named as its driver names them.
enum class UsbPipeName {
    PIPE00, // bulk IN, recorder to PC: header packets and data blocks
    PIPE01, // bulk OUT, PC to recorder: commands
};

// One open pipe. Destroying it closes it: nothing stays open between uses.
class UsbPipe {
public:
    virtual ~UsbPipe() = default;
    // One transfer of at most size bytes; deadlines are on the transport's
    // clock. Reading an OUT pipe or writing an IN pipe fails.
    virtual UsbIoResult Read(uint8_t* data, int size, qint64 deadlineMs) = 0;
    virtual UsbIoResult Write(const uint8_t* data, int size, qint64 deadlineMs) = 0;
};

class UsbTransport {
public:
    virtual ~UsbTransport() = default;
    // True when a recorder is plugged in and opens (its interface can be
    // claimed); it is closed again at once. No wait.
    virtual bool IsDevicePresent() = 0;
    // Opens one pipe of the first recorder that opens; nullptr when none is
    // there (after a 10 ms wait).
    virtual std::unique_ptr<UsbPipe> OpenBulkPipe(UsbPipeName pipe) = 0;
    // From any thread: the transfer in progress ends as Cancelled, and so does
    // every later one until ResetCancel().
    virtual void Cancel() = 0;
    virtual void ResetCancel() = 0;
};

inline QString UsbPipeText(UsbPipeName pipe)
{
    return pipe == UsbPipeName::PIPE00 ? QStringLiteral("PIPE00") : QStringLiteral("PIPE01");
}
