/*
 * Couples the settings writer to a message box, so a failed write has already been reported to the
 * user when the caller gets false.
 */
#include "controls/SettingsSave.h"

#include "controls/MessageBox.h"
#include "platform/SettingsFile.h"

#include <QDir>

bool SaveSettingsLines(const QString& path, const QStringList& lines, QWidget* parent)
{
    QString why;
    if (WriteSettingsLines(path, lines, &why))
        return true;
    MsgBox(QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), why),
           MsgBoxStyle::Critical, QStringLiteral("Save"), parent);
    return false;
}
