#pragma once
#include "uploader/UploadEngine.h"

#include <QObject>

#include <thread>

// Runs one upload on the upload's own thread so the window stays alive
// meanwhile, and brings its progress texts and its outcome back to the
// window's thread. The thread is never killed: Abort() makes the upload's
// transfer and waits end at once, and the thread is joined.
class UploadWorker : public QObject {
    Q_OBJECT
public:
    explicit UploadWorker(UploadEngine& engine, QObject* parent = nullptr);
    ~UploadWorker() override; // aborts a running upload and joins its thread

    // Starts the upload unless one runs. False when one runs.
    bool Start(const UploadNaming& naming);
    bool IsRunning() const { return thread_.joinable(); }
    // Stops a running upload and waits for its thread; its outcome is not
    // delivered.
    void Abort();

signals:
    // On the window's thread, in the order the upload made them.
    void StatusText(int panel, const QString& text);
    // On the window's thread, after the thread has ended.
    void Finished(const UploadOutcome& outcome);

private:
    void Join();

    UploadEngine& engine_;
    std::thread thread_;
    unsigned run_ = 0; // the run whose texts and outcome count (window's thread only)
};
