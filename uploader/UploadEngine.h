#pragma once
#include "platform/UsbClock.h"
#include "platform/UsbTransport.h"
#include "uploader/UploadFile.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// What a reading step reported last (m_nUploadResult).
enum UploadResult : int {
    UPLOAD_RUNNING = -1,    // a step is running, or was given up before it ended
    UPLOAD_STEP_DONE = 0,   // the header is in the file, or a whole block of records (or, after a full
                            // buffer, more records than it holds)
    UPLOAD_NO_MEMORY = 1,   // no memory for the block buffer
    UPLOAD_CREATE_FAIL = 2, // the output file could not be created or written
    UPLOAD_SUCCESS = 3,     // the end marker came after at least one record
    UPLOAD_READ_FAIL = 4,   // PIPE00 did not open, a read from it failed, or a packet or block came
                            // short (without the end marker)
    UPLOAD_NO_DATA = 5,     // the end marker came before any record
    UPLOAD_CRC_FAIL = 6,    // kept for its message; nothing reports it
};

// Wire units.
constexpr int USB_COMMAND_SIZE = 16;
constexpr int USB_PACKET_SIZE = 64;
constexpr int USB_BLOCK_SIZE = 38400; // 600 records
constexpr int USB_MAX_BLOCKS = 72;    // the recorder's buffer: 43,200 records
constexpr int USB_HEADER_PACKETS = 8; // 8 x 64 = the 512-byte file header
inline constexpr char USB_HEADER_MARK[] = "ZT640"; // the first header packet begins so

// The upload's time budgets (milliseconds).
constexpr int UPLOAD_ATTEMPTS = 3;
constexpr qint64 kStartPauseMs = 100;
constexpr qint64 kHeaderFirstWaitMs = 1000;  // a header step that ends within this is no time-out
constexpr qint64 kHeaderSecondWaitMs = 1500; // the header may still come within this much more
constexpr qint64 kBlockWaitMs = 1000;
constexpr qint64 kPipeRetryWaitMs = 500;     // between opens of PIPE01
constexpr qint64 kCommandWriteMs = 1000;     // a command not taken within this is dropped

// Where the uploaded file goes: naming mode 1 the default folder and name,
// mode 2 the folder and name prefix chosen with the destination dialog.
struct UploadNaming {
    int namingMode = 1;
    QString destPrefix; // mode 2: folder + "/" + title
};

// base up to its last ".", the date and time as yyyymmdd_hhmmss, ".", and
// what followed the last "." (nothing when the base has none).
QString BuildOutputFileName(const QString& base, const QDateTime& at);
QString OutputFileNameFor(const UploadNaming& naming, const QDateTime& at);

struct UploadOutcome {
    bool ok = false;
    int result = UPLOAD_RUNNING; // m_nUploadResult as the upload left it
    bool noResponse = false;     // a step went unanswered: the no-response advice comes before the result
    QString file;
};

// One upload from the recorder into a new log data file: the header phase and
// the data phase with their attempts, blocks and time budgets. Runs wherever
// it is called (the program calls it on the upload's worker thread) and
// writes the file itself, so nothing is written once it has given up on a
// read. Every failure deletes the file; a success has closed it whole.
class UploadEngine {
public:
    using StatusFn = std::function<void(int panel, const QString& text)>;

    UploadEngine(UsbTransport& usb, UsbClock& clock);

    UploadOutcome RunUpload(const UploadNaming& naming, const StatusFn& status);
    // Sends "UP_DATHDR" (which 0) or "UP_DATBIN" on PIPE01, opened afresh.
    // 1 when all 16 bytes went out, 0 otherwise.
    int SendUploadCommand(int which);

    // From any thread: the running upload stops at once (a transfer in
    // progress is cancelled, a wait ends) and deletes its file. Holds until
    // ClearAbort().
    void Abort();
    void ClearAbort();

    // The last step's report. Read it only when no upload runs.
    int m_nUploadResult = UPLOAD_STEP_DONE;

private:
    // The reading steps. True when the step ended (its report in
    // m_nUploadResult); false when it was still waiting at its deadline.
    bool HeaderReaderThread(qint64 deadlineMs);
    // markerOnly: the block after a full buffer, which may hold only the end
    // marker; nothing of it is written.
    bool DataBlockReaderThread(qint64 deadlineMs, bool markerOnly = false);
    void TimeOutHandling(bool lastAttempt);
    UploadOutcome Finish(bool ok);
    void SetStatusText(const QString& text);

    UsbTransport& usb_;
    UsbClock& clock_;
    const StatusFn* status_ = nullptr;
    UploadFile m_hOutFile;
    QString m_strOutputFile;
    std::vector<uint8_t> block_;
    bool noResponse_ = false;
    std::atomic<bool> abort_{false};
};
