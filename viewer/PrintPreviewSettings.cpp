/*
 * Moves the print preview's settings between a grid and a tab-separated text file. One table of
 * headings labels the grid, is written as the file's first line and is what Load checks before it
 * accepts a file.
 */
#include "viewer/PrintPreviewSettings.h"

#include "common/Grid.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QStringList>

namespace PrintPreviewSettings {

namespace {

// In the order of Col but counted from 0, so column c has kHeadings[c - 1]. Changing a heading
// makes Load turn down files saved with the old one.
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
        // A short line fills only its first columns, and fields past the twelfth are ignored.
        // Unescaping comes after the split, so a tab inside a field is not taken for a separator.
        for (int c = 1; c <= kCols && c <= fields.size(); ++c)
            grid.SetText(row, c, UnescapeSettingsField(fields[c - 1]));
    }
    return true;
}

bool Save(const Grid& grid, const QString& path, QString* error)
{
    QByteArray content = HeadingLine().toUtf8() + "\r\n";
    for (int row = 1; row <= grid.MaxRows(); ++row) {
        QStringList fields;
        for (int c = 1; c <= kCols; ++c)
            fields << EscapeSettingsField(grid.Text(row, c));
        content += fields.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    return WriteFileAtomically(path, content, error);
}

} // namespace PrintPreviewSettings
