#pragma once
#include <QString>
#include <optional>

class Grid;
class ReplacingFile;
class WorkControl;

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
// The same lines into an open file (made with room for kRecordLineMax bytes
// a line), without taking the target's place. Records not read yet are read
// first, which changes sprdDAT: on a thread other than the window's, every
// record must be in already (FileViewRecords::ReadAll). work, when given,
// hears how many record rows are out, and its stop ends the writing early.
// False when stopped or when a record cannot be read (reason in *error); a
// failed write shows at the file's Commit.
bool ExportLines(ReplacingFile& out, ExportFormat format, const Grid& sprdHeader, const FileViewRecords& sprdDAT,
                 QString* error = nullptr, WorkControl* work = nullptr);

} // namespace FileView
