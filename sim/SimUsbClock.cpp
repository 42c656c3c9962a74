/*
 * Turns waits into forward jumps of one atomic millisecond counter, from which the local time is
 * derived.
 */
#include "sim/SimUsbClock.h"

SimUsbClock::SimUsbClock(QDateTime start)
    : start_(start.isValid() ? start : QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))
{
}

QDateTime SimUsbClock::LocalNow()
{
    return start_.addMSecs(now_.load());
}

bool SimUsbClock::SleepUntil(qint64 ms)
{
    if (interrupted_)
        return false;
    AdvanceTo(ms);
    return true;
}

void SimUsbClock::AdvanceTo(qint64 ms)
{
    qint64 now = now_.load();
    // A failed exchange reloads now, so a later time set by another thread is kept.
    while (ms > now && !now_.compare_exchange_weak(now, ms)) {
    }
}
