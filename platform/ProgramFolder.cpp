/*
 * Resolves paths against one process-wide folder: a non-empty override wins, then the running
 * application's directory, and while no QCoreApplication exists the current directory, ".".
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
}

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QStringLiteral(".");
}

void SetProgramFolder(const QString& folder)
{
    overrideFolder() = folder;
}

QString ProgramPath(const QString& relative)
{
    return ProgramFolder() + QLatin1Char('/') + relative;
}
