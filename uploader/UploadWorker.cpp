#include "uploader/UploadWorker.h"

UploadWorker::UploadWorker(UploadEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine)
{
}

UploadWorker::~UploadWorker()
{
    Abort();
}

bool UploadWorker::Start(const UploadNaming& naming)
{
    if (thread_.joinable())
        return false;
    // Cleared here, before the thread runs, so an Abort() that follows at
    // once is never lost.
    engine_.ClearAbort();
    const unsigned run = ++run_;
    thread_ = std::thread([this, naming, run] {
        const UploadEngine::StatusFn status = [this, run](int panel, const QString& text) {
            QMetaObject::invokeMethod(
                this,
                [this, run, panel, text] {
                    if (run == run_)
                        emit StatusText(panel, text);
                },
                Qt::QueuedConnection);
        };
        const UploadOutcome outcome = engine_.RunUpload(naming, status);
        // The last thing the thread does. What is posted to a worker that is
        // gone by then is dropped with it; what an aborted run posted is
        // ignored.
        QMetaObject::invokeMethod(
            this,
            [this, run, outcome] {
                if (run != run_)
                    return;
                Join();
                emit Finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void UploadWorker::Abort()
{
    if (!thread_.joinable())
        return;
    ++run_; // what the stopped run still posts is ignored
    engine_.Abort();
    Join();
}

void UploadWorker::Join()
{
    if (thread_.joinable())
        thread_.join();
}
