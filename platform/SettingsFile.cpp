/*
 * Turns settings files into lists of lines and back, and encodes single fields so that tabs and
 * line ends inside them cannot break a line apart. Reading strips the line endings but leaves
 * escapes for the caller to undo field by field; writing joins the lines and hands the bytes to
 * the atomic writer, which takes other content as well.
 */
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QStringList> ReadSettingsLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece that is no line; an empty file
    // likewise gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the ending of the last line
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

QString EscapeSettingsField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Doubled so that a backslash followed by the letter t in the text comes back as those two
        // characters, not as a TAB.
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString UnescapeSettingsField(const QString& text, bool* ok)
{
    bool whole = true;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            whole &= text[i] != QLatin1Char('\\');
            out += text[i];
            continue;
        }
        // The index moves past both characters of the pair, so the second backslash of an escaped
        // one cannot start another escape.
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u't': out += QLatin1Char('\t'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        default: // not one of ours: kept as it stands
            whole = false;
            out += QLatin1Char('\\');
            out += next;
        }
    }
    if (ok)
        *ok = whole;
    return out;
}

bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* errorText)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (errorText)
            *errorText = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile f(path);
    // Unbuffered, so a write the disk refuses (full, over quota) fails here
    // and is never mistaken for a whole file at commit.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    // A short count is a failure too; the former file stays because nothing is committed.
    if (f.write(content) != content.size()) {
        if (errorText)
            *errorText = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    return true;
}

bool WriteSettingsLines(const QString& path, const QStringList& lines, QString* errorText)
{
    QByteArray content;
    // Lines are written unescaped: an LF inside one would read back as two lines, so such fields
    // need EscapeSettingsField beforehand.
    for (const QString& l : lines) {
        content += l.toUtf8();
        content += "\r\n";
    }
    return WriteFileAtomically(path, content, errorText);
}
