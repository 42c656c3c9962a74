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
        : shown_(Shows())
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

    // Whether the hourglass is shown on this thread at all.
    static bool Shows()
    {
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    // The same for a spell that is told of in two calls (on, then off) rather
    // than held as an object; spells nest as objects do.
    static void Spell(bool on)
    {
        if (!Shows())
            return;
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    const bool shown_;
};
