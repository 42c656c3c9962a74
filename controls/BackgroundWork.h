#pragma once
#include "platform/WorkControl.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class QWidget;

// What the window shows and keeps from the user while work runs (the work
// itself sees only its WorkControl).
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
// out here, on the calling thread; a window's handler, from which it would
// reach the event loop and end the program, catches inside the work
// whatever the work may throw (std::bad_alloc above all) and says why.
bool RunInBackground(const WorkView& view, const std::function<void(WorkControl&)>& work);

// Runs part, catching whatever it throws, and gives the reason as a window
// says it: noMemory for std::bad_alloc, the text of any other
// std::exception, "Unknown error." for anything else; empty when nothing was
// thrown. Long work calls it inside its work, so that nothing it throws
// reaches the event loop.
QString ThrownReason(const std::function<void()>& part, const QString& noMemory);

// A count as the panels show it: 1,200,000.
QString CountText(qint64 n);
