#pragma once
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <vector>

class QWidget;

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

// What the window shows and keeps from the user while work runs.
struct WorkView {
    QWidget* window = nullptr;
    // Controls that would start other work on the same data: disabled while
    // the work runs, each back as it was afterwards.
    std::vector<QWidget*> disabled;
    // The panel's text, asked for now and then on the window's thread.
    std::function<QString(const WorkControl&)> describe;
};

// Runs work(control) on a thread of its own and returns once it has ended.
// Meanwhile the calling thread takes events: a panel over the window (its
// object name "WorkPanel") shows the text and a bar of how far the work is
// from the first tenth of a second on; its "Cancel" button and Escape in
// the window ask the work to stop; a close of the window asks the same and
// is done once the work has ended. True when the work ran to its end with no
// stop asked for: its result is then whole. An exception of the work comes
// out here, on the calling thread.
bool RunInBackground(const WorkView& view, const std::function<void(WorkControl&)>& work);

// A count as the panels show it: 1,200,000.
QString CountText(qint64 n);
