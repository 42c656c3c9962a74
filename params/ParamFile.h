#pragma once
#include <QString>

class Grid;
class ParamRecord;
class QWidget;

// Parameter files (*.CFG): the 3,032-byte ParamRecord image alone, no header.
// The open and save dialogs' filter, in the dialogs' "caption(patterns)" form.
// Files written elsewhere may carry the extension in lower case.
inline constexpr const char* kCfgFileFilter = "ZT640 Config Files(*.CFG *.cfg)";

// Reads at most the first 3,032 bytes of the file; only when it holds that
// many does its image replace the record, and the grids then show it
// (RecordToGrid). A file that cannot be opened or read changes nothing,
// silently; a shorter file, or a path that is not a regular file (a device,
// a FIFO, a folder; refused without waiting), changes nothing and is refused
// with a message box naming the file. Returns whether the file was loaded.
bool LoadCfgFile(const QString& path, ParamRecord& record, Grid& sprdP, Grid& sprdP_CH,
                 QWidget* parent = nullptr);

// Converts the grids into the record (GridToRecord), then writes exactly the
// 3,032-byte image to the file: into a new file beside it that then replaces
// it, so a failed save leaves a former file whole. On failure a message box
// (OK only, the program's title) shows "[" number "]" and the description,
// and the record keeps what the grids gave it. Returns whether it was written.
bool SaveCfgFile(const QString& path, ParamRecord& record, const Grid& sprdP, const Grid& sprdP_CH,
                 QWidget* parent = nullptr);
