#pragma once
#include <QApplication>
#include <QCursor>
#include <QThread>

// The hourglass pointer while an object of this lives (nested ones are
// counted); nothing without a window system, and nothing on a thread other
// than the windows' (work done in the background shows its own pointer). A
// message box shown meanwhile puts the arrow over it (MsgBox).
class Hourglass {
public:
    Hourglass()
        : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                 && QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Hourglass()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
    }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    const bool shown_;
};
