/*
 * Turns a path into a launch and carries it out. ShellOpenDocument checks that the file exists,
 * fills a ShellLaunch and passes it to ShellLaunchNow; if that fails, the Open With dialog
 * supplies a program for a second launch. Both launches look at the same handler slot, so an
 * installed handler receives either one.
 */
#include "controls/ShellOpen.h"

#include "controls/MessageBox.h"
#include "controls/OpenWithDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
ShellLaunchHandler& handler()
{
    // Built at first use, so a handler can be installed even during the static initialisation of
    // another file.
    static ShellLaunchHandler h;
    return h;
}
} // namespace

bool ShellLaunchNow(const ShellLaunch& launch)
{
    if (handler())
        return handler()(launch);
    if (launch.kind == ShellLaunch::OpenDocument)
        return QDesktopServices::openUrl(QUrl::fromLocalFile(launch.document));
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    if (!launch.workingFolder.isEmpty())
        process.setWorkingDirectory(launch.workingFolder);
    return process.startDetached();
}

ShellLaunchHandler SetShellLaunchHandler(ShellLaunchHandler h)
{
    // Moved out before the slot is overwritten, so the caller gets the previous handler and can
    // put it back later.
    ShellLaunchHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

bool ShellOpenDocument(QWidget* parent, const QString& path)
{
    const QFileInfo file(path);
    // Nothing there: no program could open it, so none is offered; the user
    // is told which file is missing instead of seeing nothing happen.
    if (path.isEmpty() || !file.exists()) {
        MsgBox(QStringLiteral("Cannot find \"%1\".").arg(path), MsgBoxStyle::Exclamation, QString(), parent);
        return false;
    }

    ShellLaunch launch;
    // isFile is needed as well: on Unix a folder usually carries the execute permission too and
    // would otherwise be started as a program.
    if (file.isFile() && file.isExecutable()) {
        launch.kind = ShellLaunch::StartProgram;
        launch.program = file.absoluteFilePath();
        launch.workingFolder = file.absolutePath();
    } else {
        launch.kind = ShellLaunch::OpenDocument;
        launch.document = file.absoluteFilePath();
    }
    if (ShellLaunchNow(launch))
        return true;

    const QString program = OpenWithDialog::Ask(parent, file.absoluteFilePath());
    if (program.isEmpty())
        return false;
    ShellLaunch openWith;
    openWith.kind = ShellLaunch::StartProgram;
    openWith.program = program;
    openWith.arguments = QStringList{file.absoluteFilePath()};
    return ShellLaunchNow(openWith);
}
