#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Opening documents and starting programs, the way the help, manual and
// graph-viewer items do it. Nothing goes through a shell command line: a
// program is started directly with its arguments as separate words.

// One thing handed to the desktop: a program to start or a document to open
// with whatever the desktop associates with it.
struct ShellLaunch {
    enum Kind { StartProgram, OpenDocument };
    Kind kind = StartProgram;
    QString program;       // StartProgram: the program file or name
    QStringList arguments; // StartProgram: each one passed as it is
    QString workingFolder; // StartProgram: folder it starts in (may be empty)
    QString document;      // OpenDocument: the file
};

// Carries out a launch: through the handler when one is installed, else for
// real (QProcess::startDetached / QDesktopServices::openUrl). True when the
// program was started or the desktop accepted the document.
bool ShellLaunchNow(const ShellLaunch& launch);

using ShellLaunchHandler = std::function<bool(const ShellLaunch&)>;
// Installs a handler in place of the real launches (tests start nothing);
// an empty handler restores the real ones. Returns the previous handler.
ShellLaunchHandler SetShellLaunchHandler(ShellLaunchHandler handler);

// Opens a file: an executable file is started directly (no arguments, in its
// own folder); any other file is opened by the desktop. When that fails the
// user is offered the Open With dialog, which starts the chosen program with
// the file as its single argument. A file that does not exist is neither
// opened nor offered. True when something was started.
bool ShellOpenDocument(QWidget* parent, const QString& path);
