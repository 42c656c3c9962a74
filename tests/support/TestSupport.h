#pragma once
#include "controls/MessageBox.h"
#include "controls/OpenWithDialog.h"
#include "controls/ShellOpen.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QString>
#include <functional>

class QWidget;
#include <vector>

// A file's bytes; "<missing>" when it cannot be read, so a comparison with
// the expected bytes fails and shows why.
QByteArray ReadFile(const QString& path);

// A temporary program folder for one test: SetProgramFolder points at it for
// the test's lifetime and is restored afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + "/" + relative; }
    // Writes a text file (folders created); lines joined by the given ending.
    void writeText(const QString& relative, const QByteArray& content) const;
    QByteArray readBytes(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// Answers every message box with a fixed result and records the calls.
class MsgBoxRecorder {
public:
    explicit MsgBoxRecorder(MsgBoxResult answer = MsgBoxResult::Ok);
    ~MsgBoxRecorder();
    void setAnswer(MsgBoxResult answer) { answer_ = answer; }
    const std::vector<MsgBoxCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    MsgBoxResult answer_;
    std::vector<MsgBoxCall> calls_;
    MsgBoxHandler previous_;
};

// Answers every file dialog with a fixed path (empty: cancelled).
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(QString answer);
    ~FileDialogAnswer();
    void setAnswer(const QString& answer) { answer_ = answer; }
    // The filter entry the user picks in a dialog that reports it; empty:
    // the one the dialog showed first is left chosen.
    void setFilter(const QString& filter) { filter_ = filter; }
    // The calls as made; their selectedFilter is gone with the call (null).
    const std::vector<FileDialogCall>& calls() const { return calls_; }

private:
    QString answer_;
    QString filter_;
    std::vector<FileDialogCall> calls_;
    FileDialogHandler previous_;
};

// Records every program start and document opening instead of doing it, and
// answers the Open With dialog. startResult/openResult: what the desktop
// "reports" for each kind; openWithAnswer: the program chosen (empty: Cancel).
class ShellLaunchRecorder {
public:
    ShellLaunchRecorder();
    ~ShellLaunchRecorder();
    bool startResult = true;
    bool openResult = true;
    QString openWithAnswer;
    const std::vector<ShellLaunch>& launches() const { return launches_; }
    const std::vector<QString>& openWithAsked() const { return asked_; }

private:
    std::vector<ShellLaunch> launches_;
    std::vector<QString> asked_;
    ShellLaunchHandler previousLaunch_;
    OpenWithHandler previousOpenWith_;
};

// Stops the next background work of a window (RunInBackground) as soon as
// it has started, once: by Escape in the window, or by its panel's Cancel
// button. meanwhile, when given, runs first, while the work goes on.
class StopWorkOnceStarted {
public:
    enum How { Escape, Cancel };
    StopWorkOnceStarted(QWidget* window, How how, std::function<void()> meanwhile = {});
    ~StopWorkOnceStarted();
    bool pressed() const { return pressed_; }

private:
    QTimer* timer_;
    bool pressed_ = false;
};

// Runs the event loop until done() holds, for ms milliseconds but never less
// than kLeastWaitMs; returns whether done() held. What takes a few hundred
// milliseconds alone can take many seconds on a busy machine or under the
// sanitizers, and a wait ends as soon as done() holds: only a test that fails
// waits that long.
constexpr int kLeastWaitMs = 30000;
bool WaitFor(const std::function<bool()>& done, int ms);

// While it lives, no file of this process may grow beyond the given size: a
// write past it fails as on a full disk (EFBIG), whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    bool active() const { return active_; }

private:
    bool active_ = false;
    unsigned long long savedCur_ = 0;
    void (*savedHandler_)(int) = nullptr;
};
