#include "uploader/UploadEngine.h"

#include "common/LogDataFile.h"
#include "uploader/UploaderStrings.h"

#include <array>
#include <cstring>
#include <new>

QString BuildOutputFileName(const QString& base, const QDateTime& at)
{
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    const QString first = dot < 0 ? base : base.left(dot);
    const QString ext = dot < 0 ? QString() : base.mid(dot + 1);
    const QDate d = at.date();
    const QTime t = at.time();
    return first
        + QString::asprintf("%04d%02d%02d_%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                            t.second())
        + QLatin1Char('.') + ext;
}

QString OutputFileNameFor(const UploadNaming& naming, const QDateTime& at)
{
    const QString ext = LoadUploaderString(IDS_DEFAULT_EXT);
    if (naming.namingMode == 2)
        return BuildOutputFileName(naming.destPrefix + QLatin1Char('.') + ext, at);
    return BuildOutputFileName(LoadUploaderString(IDS_DEFAULT_BASE) + QLatin1Char('.') + ext, at);
}

UploadEngine::UploadEngine(UsbTransport& usb, UsbClock& clock)
    : usb_(usb), clock_(clock)
{
}

void UploadEngine::Abort()
{
    abort_ = true;
    clock_.Interrupt();
    usb_.Cancel();
}

void UploadEngine::ClearAbort()
{
    abort_ = false;
    clock_.ClearInterrupt();
    usb_.ResetCancel();
}

void UploadEngine::SetStatusText(const QString& text)
{
    if (status_ && *status_)
        (*status_)(1, text);
}

int UploadEngine::SendUploadCommand(int which)
{
    std::unique_ptr<UsbPipe> pipe = usb_.OpenBulkPipe(UsbPipeName::PIPE01);
    for (int opens = 1; !pipe && opens < 3; ++opens) {
        if (!clock_.SleepFor(kPipeRetryWaitMs))
            return 0;
        pipe = usb_.OpenBulkPipe(UsbPipeName::PIPE01);
    }
    if (!pipe) {
        SetStatusText(QString::fromLatin1(kCantOpenUsbText));
        return 0;
    }
    std::array<uint8_t, USB_COMMAND_SIZE> command{};
    std::memcpy(command.data(), which == 0 ? "UP_DATHDR" : "UP_DATBIN", 9);
    const UsbIoResult r = pipe->Write(command.data(), USB_COMMAND_SIZE, clock_.NowMs() + kCommandWriteMs);
    return r.Done() && r.bytes == USB_COMMAND_SIZE ? 1 : 0;
}

bool UploadEngine::HeaderReaderThread(qint64 deadlineMs)
{
    m_nUploadResult = UPLOAD_RUNNING;
    std::unique_ptr<UsbPipe> pipe = usb_.OpenBulkPipe(UsbPipeName::PIPE00);
    if (!pipe) {
        m_nUploadResult = UPLOAD_READ_FAIL;
        return true;
    }
    std::array<uint8_t, USB_PACKET_SIZE> packet{};
    int packets = 0;
    for (;;) {
        const UsbIoResult r = pipe->Read(packet.data(), USB_PACKET_SIZE, deadlineMs);
        if (r.status == UsbIoStatus::TimedOut || r.status == UsbIoStatus::Cancelled)
            return false;
        // A short packet is no part of the header the recorder sends.
        if (!r.Done() || r.bytes != USB_PACKET_SIZE) {
            m_nUploadResult = UPLOAD_READ_FAIL;
            return true;
        }
        if (packets == 0 && std::memcmp(packet.data(), USB_HEADER_MARK, 5) != 0)
            continue; // whatever came before the header is dropped
        if (!m_hOutFile.Append(packet.data(), USB_PACKET_SIZE)) {
            m_nUploadResult = UPLOAD_CREATE_FAIL;
            return true;
        }
        if (++packets == USB_HEADER_PACKETS) {
            m_nUploadResult = UPLOAD_STEP_DONE;
            return true;
        }
    }
}

bool UploadEngine::DataBlockReaderThread(qint64 deadlineMs, bool markerOnly)
{
    m_nUploadResult = UPLOAD_RUNNING;
    try {
        block_.resize(USB_BLOCK_SIZE);
    } catch (const std::bad_alloc&) {
        m_nUploadResult = UPLOAD_NO_MEMORY;
        return true;
    }
    UsbIoResult r;
    if (std::unique_ptr<UsbPipe> pipe = usb_.OpenBulkPipe(UsbPipeName::PIPE00))
        r = pipe->Read(block_.data(), USB_BLOCK_SIZE, deadlineMs);
    if (r.status == UsbIoStatus::TimedOut || r.status == UsbIoStatus::Cancelled)
        return false;
    if (!r.Done()) {
        m_nUploadResult = UPLOAD_READ_FAIL;
        return true;
    }
    // Only whole records are looked at; an all-zero record ends the data.
    const auto endsData = [&](int record) {
        return LogRecordView(block_.data() + qsizetype(record) * LOG_RECORD_SIZE).IsAllZero();
    };
    const int received = r.bytes / LOG_RECORD_SIZE;
    if (markerOnly) {
        // After a full buffer only the end marker may come: anything else is
        // more than the buffer holds, and the attempt ends as after a full
        // block.
        const bool ends = received > 0 && endsData(0);
        m_nUploadResult = ends ? UPLOAD_SUCCESS : UPLOAD_STEP_DONE;
        return true;
    }
    int records = 0;
    bool marker = false;
    for (; records < received; ++records) {
        if (endsData(records)) {
            marker = true;
            break;
        }
    }
    if (records > 0 && !m_hOutFile.Append(block_.data(), qsizetype(records) * LOG_RECORD_SIZE)) {
        m_nUploadResult = UPLOAD_CREATE_FAIL;
        return true;
    }
    if (marker)
        m_nUploadResult = m_hOutFile.Size() > LOG_HEADER_SIZE ? UPLOAD_SUCCESS : UPLOAD_NO_DATA;
    else if (r.bytes < USB_BLOCK_SIZE)
        // The rest of a short block never came: the records after it would
        // follow a hole. The attempt fails as after a short header packet.
        m_nUploadResult = UPLOAD_READ_FAIL;
    else
        m_nUploadResult = UPLOAD_STEP_DONE;
    return true;
}

void UploadEngine::TimeOutHandling(bool lastAttempt)
{
    // The step's read has ended by its deadline and its pipe is closed.
    m_hOutFile.Close();
    if (lastAttempt)
        noResponse_ = true;
    UploadFile::Remove(m_strOutputFile);
    SetStatusText(LoadUploaderString(IDS_UPLOAD_FAIL));
}

UploadOutcome UploadEngine::Finish(bool ok)
{
    if (ok && !m_hOutFile.Close(true)) {
        ok = false; // the system could not put it on the disk whole
        m_nUploadResult = UPLOAD_CREATE_FAIL;
    }
    if (!ok) {
        m_hOutFile.Close();
        UploadFile::Remove(m_strOutputFile);
    }
    status_ = nullptr;
    return UploadOutcome{ok, m_nUploadResult, noResponse_, m_strOutputFile};
}

UploadOutcome UploadEngine::RunUpload(const UploadNaming& naming, const StatusFn& status)
{
    status_ = &status;
    noResponse_ = false;

    // Preparation.
    clock_.SleepFor(kStartPauseMs);
    m_strOutputFile = OutputFileNameFor(naming, clock_.LocalNow());
    if (abort_)
        return Finish(false);

    // Header phase.
    bool header = false;
    for (int n = 1; n <= UPLOAD_ATTEMPTS && !header; ++n) {
        SetStatusText(LoadUploaderString(IDS_UPLOAD_HEADER).arg(n));
        if (!m_hOutFile.Create(m_strOutputFile)) {
            m_nUploadResult = UPLOAD_CREATE_FAIL;
            return Finish(false);
        }
        SendUploadCommand(0);
        if (abort_)
            return Finish(false);
        const qint64 start = clock_.NowMs();
        const bool ended = HeaderReaderThread(start + kHeaderFirstWaitMs + kHeaderSecondWaitMs);
        if (abort_)
            return Finish(false);
        if (ended && m_nUploadResult == UPLOAD_CREATE_FAIL)
            return Finish(false);
        if (ended && m_nUploadResult == UPLOAD_STEP_DONE)
            header = true;
        else if (!ended || clock_.NowMs() - start > kHeaderFirstWaitMs)
            TimeOutHandling(n == UPLOAD_ATTEMPTS);
        // A step that failed within the first wait goes straight on to the
        // next attempt, whose new file replaces this one.
    }
    if (!header)
        return Finish(false);

    // Data phase. The recorder sends its records from the first again for
    // every data command, so each attempt writes them after the header anew.
    for (int m = 1; m <= UPLOAD_ATTEMPTS; ++m) {
        if (!m_hOutFile.TruncateTo(LOG_HEADER_SIZE)) {
            m_nUploadResult = UPLOAD_CREATE_FAIL;
            return Finish(false);
        }
        SendUploadCommand(1);
        // A full buffer is 72 blocks: its end marker starts block 73, which is
        // read for the marker alone.
        for (int b = 1; b <= USB_MAX_BLOCKS + 1; ++b) {
            if (abort_)
                return Finish(false);
            SetStatusText(LoadUploaderString(IDS_BLOCK_UPLOADING).arg(b));
            const bool ended = DataBlockReaderThread(clock_.NowMs() + kBlockWaitMs, b > USB_MAX_BLOCKS);
            if (abort_)
                return Finish(false);
            if (!ended) {
                // The file is gone with the time-out; no block is asked for
                // after it, and the recorder is advised to be reset.
                TimeOutHandling(true);
                return Finish(false);
            }
            if (m_nUploadResult == UPLOAD_STEP_DONE)
                continue;
            if (m_nUploadResult == UPLOAD_SUCCESS)
                return Finish(true);
            if (m_nUploadResult == UPLOAD_READ_FAIL || m_nUploadResult == UPLOAD_NO_DATA)
                break;
            return Finish(false); // no memory, or the file could not be written
        }
        SetStatusText(LoadUploaderString(IDS_UPLOAD_RETRY).arg(m));
    }
    return Finish(false);
}
