#pragma once
#include <QApplication>
#include <QCursor>

// The hourglass pointer while an object of this lives (nested ones are
// counted); nothing without a window system.
class Hourglass {
public:
    Hourglass()
        : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Hourglass() { Restore(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // Back to the arrow before the end of the scope (before a message box).
    void Restore()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_;
};
