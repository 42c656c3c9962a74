/*
 * Keeps the upload's time on the steady clock, so a changed system date moves no deadline; an
 * interrupt is a flag under a mutex that stays set until cleared.
 */
#include "platform/UsbClock.h"

#include <chrono>

namespace {
using Steady = std::chrono::steady_clock;
}

qint64 SystemUsbClock::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}

QDateTime SystemUsbClock::LocalNow()
{
    return QDateTime::currentDateTime();
}

bool SystemUsbClock::SleepUntil(qint64 ms)
{
    const Steady::time_point until{std::chrono::milliseconds(ms)};
    std::unique_lock lock(mutex_);
    // The flag is tested before waiting, so an earlier interrupt returns at once.
    wake_.wait_until(lock, until, [&] { return interrupted_; });
    return !interrupted_;
}

void SystemUsbClock::Interrupt()
{
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    wake_.notify_all();
}

void SystemUsbClock::ClearInterrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}
