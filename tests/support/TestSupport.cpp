/*
 * Puts process-wide hooks under a test's control for the life of an object: the program folder,
 * the handlers for message boxes, file dialogs, launches and Open With, and the file size limit.
 * Constructors install and destructors undo, so objects of one kind must be destroyed in the
 * reverse order of their making. The handlers copy each call into their object and return its
 * current answer. WaitFor and StopWorkOnceStarted make progress only while events are processed.
 */
#include "tests/support/TestSupport.h"

#include "platform/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
{
    SetProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder()
{
    SetProgramFolder(QString());
}

void TempProgramFolder::writeText(const QString& relative, const QByteArray& content) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray TempProgramFolder::readBytes(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

MsgBoxRecorder::MsgBoxRecorder(MsgBoxResult answer)
    : answer_(answer)
{
    // The lambda holds this and reads answer_ at each call, so setAnswer counts from the next box
    // on, and the object must stay alive while its handler is installed.
    previous_ = SetMsgBoxHandler([this](const MsgBoxCall& c) {
        calls_.push_back(c);
        return answer_;
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxHandler(previous_);
}

FileDialogAnswer::FileDialogAnswer(QString answer)
    : answer_(std::move(answer))
{
    previous_ = SetFileDialogHandler([this](const FileDialogCall& c) {
        if (c.selectedFilter && !filter_.isEmpty())
            *c.selectedFilter = filter_;
        calls_.push_back(c);
        // The pointer leads to a variable of the dialog's caller. The stored copy drops it, or
        // calls() would hand out a dangling pointer.
        calls_.back().selectedFilter = nullptr;
        return answer_;
    });
}

FileDialogAnswer::~FileDialogAnswer()
{
    SetFileDialogHandler(previous_);
}

ShellLaunchRecorder::ShellLaunchRecorder()
{
    previousLaunch_ = SetShellLaunchHandler([this](const ShellLaunch& l) {
        launches_.push_back(l);
        return l.kind == ShellLaunch::OpenDocument ? openResult : startResult;
    });
    previousOpenWith_ = SetOpenWithHandler([this](const QString& file) {
        asked_.push_back(file);
        return openWithAnswer;
    });
}

ShellLaunchRecorder::~ShellLaunchRecorder()
{
    SetShellLaunchHandler(std::move(previousLaunch_));
    SetOpenWithHandler(std::move(previousOpenWith_));
}

StopWorkOnceStarted::StopWorkOnceStarted(QWidget* window, How how, std::function<void()> meanwhile)
    : timer_(new QTimer)
{
    // A zero-interval timer fires on each pass of the event loop, so the search for WorkPanel
    // repeats until the work has put it up.
    QObject::connect(timer_, &QTimer::timeout, [this, window, how, meanwhile] {
        auto* panel = window->findChild<QWidget*>(QStringLiteral("WorkPanel"));
        if (!panel)
            return;
        // Stopped before meanwhile runs: should that callback process events, a live timer would
        // fire again and press twice.
        timer_->stop();
        if (meanwhile)
            meanwhile();
        pressed_ = true;
        if (how == Escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            panel->findChild<QPushButton*>(QStringLiteral("WorkCancel"))->click();
    });
    timer_->start(0);
}

StopWorkOnceStarted::~StopWorkOnceStarted()
{
    delete timer_;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(std::max(ms, kLeastWaitMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    struct rlimit lim;
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0)
        return;
    savedCur_ = lim.rlim_cur;
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN); // fail the write instead of ending the process
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    lim.rlim_cur = rlim_t(bytes);
    active_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit lim;
    if (active_ && ::getrlimit(RLIMIT_FSIZE, &lim) == 0) {
        lim.rlim_cur = rlim_t(savedCur_);
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::signal(SIGXFSZ, savedHandler_);
}
