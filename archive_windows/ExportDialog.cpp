#include "archive_windows/ExportDialog.h"

#include "controls/BackgroundWork.h"
#include "controls/MessageBox.h"
#include "platform/ReplacingFile.h"

#include <QFileInfo>

namespace FileView {

namespace {

// The extension a filter entry lists ("TEXT File(*.TXT)" gives "TXT"); the
// first entry's for anything else, as the dialog shows that one first.
QString FilterExtension(const QString& filter)
{
    const qsizetype at = filter.lastIndexOf(QLatin1String("(*."));
    if (at >= 0 && filter.endsWith(QLatin1Char(')'))) {
        const QString extension = filter.mid(at + 3, filter.size() - at - 4);
        if (ExportFormatOf(extension))
            return extension;
    }
    return QStringLiteral("XLS");
}

// The dialog adds no extension: a name typed without one, or ending in its
// dot, takes that of the filter chosen. A name whose ending names a format,
// or that has another extension, stays as typed.
QString WithFilterExtension(const QString& name, const QString& filter)
{
    if (ExportFormatOf(name))
        return name;
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot < file.size() - 1)
        return name;
    return name + (dot < 0 ? QStringLiteral(".") : QString()) + FilterExtension(filter);
}

} // namespace

std::optional<ExportTarget> AskExportTarget(QWidget* parent, const QString& startPath)
{
    QString filter = kExportDialogFilter.section(QStringLiteral(";;"), 0, 0);
    FileDialogCall call{FileDialogKind::Save, QStringLiteral("Save As"), startPath, kExportDialogFilter};
    call.confirmOverwrite = false; // asked below, in the window's own words
    call.selectedFilter = &filter;
    const QString typed = FileDialog(call, parent);
    if (typed.isEmpty())
        return std::nullopt;
    const QString name = WithFilterExtension(typed, filter);
    const std::optional<ExportFormat> format = ExportFormatOf(name);
    if (!format) {
        MsgBox(QStringLiteral("Nothing was written: the file name must end in .TXT or .XLS."),
               MsgBoxStyle::Exclamation, QString(), parent);
        return std::nullopt;
    }
    // A former file is replaced only by a complete new one: nothing is
    // deleted before the export is written.
    if (QFileInfo::exists(name)
        && MsgBox(QStringLiteral("Overwrite?"), MsgBoxStyle::YesNo, QStringLiteral("Confirm"), parent)
               != MsgBoxResult::Yes)
        return std::nullopt;
    return ExportTarget{name, *format};
}

void WriteExport(QWidget* parent, const ExportTarget& target, std::size_t lineMax, const ExportLinesWriter& lines,
                 const std::vector<QWidget*>& disabled)
{
    QString error;
    bool ok = false;
    {
        // The new file is made and takes the target's place on the window's
        // thread: once the writing is stopped nothing replaces the target.
        ReplacingFile out(target.Path, lineMax);
        if (out.Open(&error)) {
            WorkView view;
            view.window = parent;
            view.disabled = disabled;
            view.describe = [](const WorkControl& c) {
                return QStringLiteral("Exporting %1 of %2 rows").arg(CountText(c.Done()), CountText(c.Total()));
            };
            bool written = false;
            if (!RunInBackground(view, [&](WorkControl& work) {
                    // Whatever the writing throws (no buffer for the text
                    // above all) fails the export as a full disk does: the
                    // target stays.
                    const QString thrown = ThrownReason([&] { written = lines(out, target.Format, &error, work); },
                                                        QStringLiteral("Not enough memory for the export."));
                    if (!thrown.isEmpty())
                        error = thrown;
                }))
                return; // stopped: the new file goes with `out`
            ok = written && out.Commit(&error);
            if (!written && out.Failed())
                out.Commit(&error); // renames nothing: tells why the writing failed
        }
    }
    if (!ok)
        MsgBox(QStringLiteral("Export failed.\n") + error, MsgBoxStyle::Exclamation, QString(), parent);
}

void ExportThroughDialog(QWidget* parent, const QString& startPath, std::size_t lineMax,
                         const ExportLinesWriter& lines, const std::vector<QWidget*>& disabled)
{
    if (const std::optional<ExportTarget> target = AskExportTarget(parent, startPath))
        WriteExport(parent, *target, lineMax, lines, disabled);
}

} // namespace FileView
