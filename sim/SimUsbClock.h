#pragma once
#include "platform/UsbClock.h"

#include <atomic>

// A clock whose time moves only when someone waits on it: a wait jumps to its
// end at once, and the simulated recorder moves it to the moment its data
// arrives. Time budgets are met to the millisecond and take no real time.
class SimUsbClock : public UsbClock {
public:
    // The local date and time at millisecond 0 (default 2024-03-05 14:07:09).
    explicit SimUsbClock(QDateTime start = {});

    qint64 NowMs() override { return now_.load(); }
    QDateTime LocalNow() override;
    bool SleepUntil(qint64 ms) override;
    void Interrupt() override { interrupted_ = true; }
    void ClearInterrupt() override { interrupted_ = false; }

    // Moves the time on to ms (never back).
    void AdvanceTo(qint64 ms);

private:
    std::atomic<qint64> now_{0};
    std::atomic<bool> interrupted_{false};
    QDateTime start_;
};
