#include "viewer/PrintPreviewSettings.h"

#include "platform/Grid.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QStringList>

namespace PrintPreviewSettings {

namespace {

const char* const kHeadings[kCols] = {"SCREEN_NAME", "Type",        "Multi Col Count", "Multi Row Count",
                                      "Percent",     "Top Margin",  "Bottom Margin",   "Left Margin",
                                      "Right Margin", "Header",     "Footer",          "Paper Direction"};

QString HeadingLine()
{
    QStringList h;
    for (const char* name : kHeadings)
        h << QLatin1String(name);
    return h.join(QLatin1Char('\t'));
}

} // namespace

QString FilePath()
{
    return ProgramPath(QStringLiteral("PrintPreView.CFG"));
}

void SetupGrid(Grid& grid)
{
    grid.SetMaxCols(kCols);
    for (int c = 1; c <= kCols; ++c)
        grid.SetText(0, c, QLatin1String(kHeadings[c - 1]));
}

QString EscapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString UnescapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u't': out += QLatin1Char('\t'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        default: // not one of ours: kept as it stands
            out += QLatin1Char('\\');
            out += next;
        }
    }
    return out;
}

bool Load(Grid& grid, const QString& path)
{
    const std::optional<QStringList> lines = ReadSettingsLines(path);
    if (!lines || lines->isEmpty() || lines->first() != HeadingLine())
        return false;
    grid.SetMaxRows(0);
    SetupGrid(grid);
    grid.SetMaxRows(int(lines->size() - 1));
    for (int row = 1; row < lines->size(); ++row) {
        const QStringList fields = (*lines)[row].split(QLatin1Char('\t'));
        for (int c = 1; c <= kCols && c <= fields.size(); ++c)
            grid.SetText(row, c, UnescapeField(fields[c - 1]));
    }
    return true;
}

bool Save(const Grid& grid, const QString& path, QString* error)
{
    QByteArray content = HeadingLine().toUtf8() + "\r\n";
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        QStringList fields;
        for (int c = 1; c <= kCols; ++c)
            fields << EscapeField(grid.Text(row, c));
        content += fields.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    return WriteFileAtomically(path, content, error);
}

} // namespace PrintPreviewSettings
