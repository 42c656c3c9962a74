#pragma once
#include <QString>

class Grid;

// PrintPreView.CFG beside the program: the print preview's header, footer
// and margins, one row per calling window (its caption is the row's key).
//
// The file is text, UTF-8, lines ended by CR LF: a heading row with the
// twelve column names, then one line per grid row (1, 2, ...), its twelve
// fields separated by TAB. In a field a backslash, a TAB, a line feed and a
// carriage return are written as \\, \t, \n and \r, so any text a user
// types survives. A file without the heading row is not ours and reads as
// missing.
namespace PrintPreviewSettings {

constexpr int kCols = 12;
enum Col {
    ColScreenName = 1,
    ColType,
    ColMultiColCount,
    ColMultiRowCount,
    ColPercent,
    ColTopMargin,
    ColBottomMargin,
    ColLeftMargin,
    ColRightMargin,
    ColHeader,
    ColFooter,
    ColPaperDirection,
};

QString FilePath();

// The grid SprdConfigFile: 12 columns with their headings in row 0.
void SetupGrid(Grid& grid);

// Loads the file into the grid (rows as in the file). False, and the grid
// untouched, when the file is missing or not ours.
bool Load(Grid& grid, const QString& path);

// Saves the whole grid, whole or not at all. False with the reason when it
// cannot be written.
bool Save(const Grid& grid, const QString& path, QString* error = nullptr);

} // namespace PrintPreviewSettings
