#pragma once
#include <QtGlobal>
#include <atomic>

// Long work of a window (a load, an export, a registration) on a thread of
// its own, while the window goes on taking events as a modal window's owner
// does: it paints, shows how far the work is and can stop it.
//
// The work shares nothing with the window's thread but what it was given
// and this control: it opens its own database connection and files, and
// hands its result back when it has ended. Every member may be used from
// either thread.
class WorkControl {
public:
    // The work: how far it is (done of total; a total of 0 shows no bar).
    void Report(qint64 done, qint64 total)
    {
        total_.store(total, std::memory_order_relaxed);
        done_.store(done, std::memory_order_relaxed);
    }
    // The work looks at this now and then and ends early when it holds.
    bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // The window: asks the work to stop.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }
    qint64 Done() const { return done_.load(std::memory_order_relaxed); }
    qint64 Total() const { return total_.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
    std::atomic<bool> stop_{false};
};
