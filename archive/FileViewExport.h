#pragma once
#include <QString>
#include <functional>
#include <optional>

class Grid;
class QWidget;

namespace FileView {

class FileViewRecords;

// The export of a file view as text for a spreadsheet: .TXT comma-separated,
// .XLS tab-separated. Lines end in CR LF; texts are written byte for byte
// (Latin-1), as the header's texts were read.
enum class ExportFormat { Comma, Tab };

// The format a chosen file name asks for, by its last three characters in
// upper case ("TXT", "XLS"); none for any other ending.
std::optional<ExportFormat> ExportFormatOf(const QString& name);

// Writes the title, model and version lines, the channel table of the header
// grid, the record heading and one line per record row. The file is written
// under a temporary name beside `path` and takes its place only when every
// line was written: a failure (reason in *error) leaves a former file whole
// and no partial file behind.
bool ExportText(const QString& path, ExportFormat format, const Grid& sprdHeader, const FileViewRecords& sprdDAT,
                QString* error = nullptr);

// The Export button of a table window (the file view, the sample table):
// the save dialog with the .XLS and .TXT filters; a cancelled dialog or a
// name of another ending writes nothing; an existing file is replaced only
// after "Overwrite?" (title "Confirm") is answered Yes; then `write` runs
// under the hourglass, and a failure is reported with its reason.
using ExportWriter = std::function<bool(const QString& path, ExportFormat format, QString* error)>;
void ExportThroughDialog(QWidget* parent, const QString& startPath, const ExportWriter& write);
inline const QString kExportDialogFilter = QStringLiteral("EXCEL File(*.XLS);;TEXT File(*.TXT)");

} // namespace FileView
