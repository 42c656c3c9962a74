#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// A settings file a window saves (WriteSettingsLines: whole or not at all).
// On failure a message box over parent names the file and the reason, and
// false is returned.
bool SaveSettingsLines(const QString& path, const QStringList& lines, QWidget* parent = nullptr);
