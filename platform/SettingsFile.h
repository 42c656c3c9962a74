#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Settings text files: one value per line (or tab-separated lines).
// Reading accepts CR LF or LF endings; a final line without an ending counts.
// Returns nothing when the file cannot be opened.
std::optional<QStringList> ReadSettingsLines(const QString& path);

// A field of a tab-separated settings line: a backslash, TAB, LF and CR
// inside it are written as \\, \t, \n and \r, so any text survives.
QString EscapeSettingsField(const QString& text);
// The field's text again. A backslash at the end or before any other
// character is kept as it stands, and *ok (when given) is set false for it;
// otherwise *ok is set true.
QString UnescapeSettingsField(const QString& text, bool* ok = nullptr);

// Writes the file whole, every line ended by CR LF, UTF-8. The new content is
// written to a temporary file that then replaces the old one, so a failed save
// leaves the former file whole. Missing folders are created. On failure
// false is returned and errorText receives the reason; nothing is shown
// (a window saves through SaveSettingsLines, which says so in a box).
bool WriteSettingsLines(const QString& path, const QStringList& lines, QString* errorText = nullptr);

// The same for binary content (parameter files, ...): all or nothing.
// errorText receives the reason on failure; no message box is shown.
bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* errorText = nullptr);
