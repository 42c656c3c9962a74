#pragma once
#include "archive/FileViewExport.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class ReplacingFile;
class WorkControl;

namespace FileView {

// The Export button of a table window (the file view, the sample table),
// in two steps.
//
// The save dialog with the .XLS and .TXT filters: the name chosen and its
// format, a name typed without an extension taking the chosen filter's;
// nothing when the dialog is cancelled, the name has another ending (which a
// message says), or an existing file of the final name is not to be replaced
// ("Overwrite?", title "Confirm", answered No).
struct ExportTarget {
    QString Path;
    ExportFormat Format;
};
std::optional<ExportTarget> AskExportTarget(QWidget* parent, const QString& startPath);
// The writing: lines(out, format, error, work) fills a new file beside the
// target on a thread of its own while the window `parent` paints and shows
// how many rows are out, with `disabled` kept from the user
// (RunInBackground); the new file takes the target's place once every line
// is out. A failure is reported with its reason; Escape, Cancel or a close
// of the window stop the writing and leave a former file as it was, without
// a message. lines reads only what stays unchanged while the window waits.
using ExportLinesWriter = std::function<bool(ReplacingFile& out, ExportFormat format, QString* error, WorkControl& work)>;
void WriteExport(QWidget* parent, const ExportTarget& target, std::size_t lineMax, const ExportLinesWriter& lines,
                 const std::vector<QWidget*>& disabled);
// Both steps.
void ExportThroughDialog(QWidget* parent, const QString& startPath, std::size_t lineMax,
                         const ExportLinesWriter& lines, const std::vector<QWidget*>& disabled);
inline const QString kExportDialogFilter = QStringLiteral("EXCEL File(*.XLS);;TEXT File(*.TXT)");

} // namespace FileView
