#pragma once
#include <QDateTime>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// The time base of the USB upload: a monotonic millisecond count for its
// deadlines and waits, and the local date and time that names the file.
// The program runs on the system's clocks; tests on a simulated clock whose
// waits take no real time, so every time budget is met exactly and at once.
class UsbClock {
public:
    virtual ~UsbClock() = default;
    virtual qint64 NowMs() = 0;
    virtual QDateTime LocalNow() = 0;
    // Waits until NowMs() has reached ms. False when Interrupt() ended (or
    // had already ended) the wait.
    virtual bool SleepUntil(qint64 ms) = 0;
    bool SleepFor(qint64 ms) { return SleepUntil(NowMs() + ms); }
    // From any thread: ends the wait in progress and every later one at once,
    // until ClearInterrupt().
    virtual void Interrupt() = 0;
    virtual void ClearInterrupt() = 0;
};

class SystemUsbClock : public UsbClock {
public:
    qint64 NowMs() override;
    QDateTime LocalNow() override;
    bool SleepUntil(qint64 ms) override;
    void Interrupt() override;
    void ClearInterrupt() override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool interrupted_ = false;
};
