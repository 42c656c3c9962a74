#pragma once
#include <QString>
#include <functional>

class MdlADO;

// The backup of the live archive database: the live file is moved to a
// target of the user's choice and a new live database, made from the
// template, keeps every device (name and MC_ID) and nothing else.
//
// Whatever fails, the live database is never lost: everything that can be
// checked is checked before the live database is closed, and a step that
// fails after it puts the live database back and opens it again. The
// temporary DB/ZT640_New.MDB never outlives a backup.

// Copies a file whole: through a temporary file in the target's folder,
// flushed to the disk and then renamed, so the target is complete or absent.
// Refuses an existing target.
bool CopyFileWhole(const QString& from, const QString& to, QString* why = nullptr);
// Moves a file: a rename, or across file systems a whole copy followed by
// the removal of the original. Refuses an existing target; on failure the
// original is where it was.
bool MoveFileWhole(const QString& from, const QString& to, QString* why = nullptr);

// The file operations of a backup (tests put failing ones in).
struct BackupFileOps {
    std::function<bool(const QString& from, const QString& to, QString* why)> Copy = CopyFileWhole;
    std::function<bool(const QString& from, const QString& to, QString* why)> Move = MoveFileWhole;
};

struct BackupOutcome {
    enum Result {
        Done,    // the live data is in the target, the new live database is open
        Failed,  // nothing was backed up; the live database is open as before
        Lost,    // the live database could not be opened again: end the program
    };
    Result Result = Failed;
    QString Message; // what failed (empty when done)
};

// Backs the live database of db up to target (a full path). db must have the
// live database open; on Done and Failed it has it open again.
BackupOutcome BackupDatabase(MdlADO& db, const QString& target, const BackupFileOps& ops = BackupFileOps());
