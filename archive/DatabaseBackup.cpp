/*
 * Copies and moves database files without overwriting an existing target, and uses both operations
 * to swap the live archive for a new one. The backup first fills a new database beside the open
 * live one, then closes the live one, moves it to the target and moves the new file into its
 * place. The order matters: until the close, a failure only has to delete the new file, while
 * after it each failure path has to bring the old file back and reopen it. Results travel as a
 * bool with a reason text in the helpers and as a BackupOutcome from the backup.
 */
#include "archive/DatabaseBackup.h"

#include "archive/MdlADO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Returns false in every case, so a caller can set the reason and leave in one statement; a null
// why drops the text.
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Reads errno, so it has to run before another system call can overwrite the value.
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

bool CopyFileWhole(const QString& from, const QString& to, QString* why)
{
    if (QFileInfo::exists(to))
        return Fail(why, QStringLiteral("%1 exists already").arg(to));
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(why, QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    // Placed in the target's own folder so that the link or rename below stays within one file
    // system.
    QTemporaryFile out(QFileInfo(to).absolutePath() + QStringLiteral("/.zt640-copy-XXXXXX"));
    if (!out.open())
        return Fail(why, QStringLiteral("cannot write in %1: %2").arg(QFileInfo(to).absolutePath(), out.errorString()));
    QByteArray block;
    for (;;) {
        // An empty block means either the end of the file or a read error; only in.error() tells
        // the two apart.
        block = in.read(1 << 20);
        if (block.isEmpty()) {
            if (in.error() != QFile::NoError)
                return Fail(why, QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
            break;
        }
        // The flush hands Qt's buffer to the system block by block, so a full disk shows up here
        // and the fsync below covers all the data.
        if (out.write(block) != block.size() || !out.flush())
            return Fail(why, QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
    }
    if (::fsync(out.handle()) != 0)
        return Fail(why, QStringLiteral("cannot write %1: %2").arg(to, SystemReason()));
    // A link never replaces a file that appeared meanwhile; the temporary
    // name then goes with `out`. File systems without links (a memory
    // stick's) take a rename.
    const QByteArray tempName = QFile::encodeName(out.fileName());
    if (::link(tempName.constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return Fail(why, QStringLiteral("%1 exists already").arg(to));
    // rename would silently replace an existing file, hence the second look at the target just
    // before it.
    if (QFileInfo::exists(to) || ::rename(tempName.constData(), QFile::encodeName(to).constData()) != 0)
        return Fail(why, QStringLiteral("cannot create %1: %2").arg(to, SystemReason()));
    // The temporary name is gone after the rename, so `out` has nothing left to remove.
    out.setAutoRemove(false);
    return true;
}

bool MoveFileWhole(const QString& from, const QString& to, QString* why)
{
    if (QFileInfo::exists(to))
        return Fail(why, QStringLiteral("%1 exists already").arg(to));
    if (!QFileInfo(from).isFile())
        return Fail(why, QStringLiteral("%1 is missing").arg(from));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // EXDEV is the one error that a copy can get round; the others end the move here.
    if (errno != EXDEV)
        return Fail(why, QStringLiteral("cannot move %1 to %2: %3").arg(from, to, SystemReason()));
    // Another file system: a whole copy, then the original goes.
    if (!CopyFileWhole(from, to, why))
        return false;
    if (!QFile::remove(from)) {
        // With the original still in place the copy is withdrawn, so a failed move does not leave
        // the data under two names.
        QFile::remove(to);
        return Fail(why, QStringLiteral("cannot remove %1 after copying it to %2").arg(from, to));
    }
    return true;
}

BackupOutcome BackupDatabase(MdlADO& db, const QString& target, const BackupFileOps& ops)
{
    const QString live = LiveDatabasePath();
    const QString templ = TemplateDatabasePath();
    const QString fresh = NewDatabasePath();
    auto refused = [](const QString& why) { return BackupOutcome{BackupOutcome::Failed, why}; };

    // ---- Everything that can be checked while the live database is open.
    if (!QFileInfo(templ).isFile())
        return refused(QStringLiteral("The empty database %1 is missing.").arg(templ));
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return refused(QStringLiteral("The folder %1 does not exist.").arg(folder));
    {
        // Creating a real file tests write access directly; the probe is deleted at the end of
        // this block.
        QTemporaryFile probe(folder + QStringLiteral("/.zt640-probe-XXXXXX"));
        if (!probe.open())
            return refused(QStringLiteral("The folder %1 cannot be written: %2").arg(folder, probe.errorString()));
    }
    if (QFileInfo::exists(target))
        return refused(QStringLiteral("%1 exists already.").arg(target));
    // SQLite keeps uncommitted or not yet merged changes in these side files, and moving the main
    // file alone would separate it from them.
    for (const char* suffix : {"-journal", "-wal"}) {
        if (QFileInfo::exists(live + QLatin1String(suffix)))
            return refused(QStringLiteral("The database %1 has an unfinished change (%2 lies beside it).")
                               .arg(live, QFileInfo(live + QLatin1String(suffix)).fileName()));
    }
    if (!db.IsOpen() || QFileInfo(db.Path()).absoluteFilePath() != QFileInfo(live).absoluteFilePath())
        return refused(QStringLiteral("The database %1 is not open.").arg(live));

    // ---- The new database, filled while the live one is still open.
    QString why;
    QFile::remove(fresh); // the remains of an earlier attempt
    if (!ops.Copy(templ, fresh, &why)) {
        QFile::remove(fresh);
        return refused(QStringLiteral("The empty database cannot be copied: %1").arg(why));
    }
    {
        // The block ends the second connection before the fresh file is moved.
        MdlADO next;
        if (!next.OpenDB(fresh, DbOpenMode::ReadWrite)) {
            const QString e = next.Connection().LastError().Description;
            QFile::remove(fresh);
            return refused(QStringLiteral("DB connection fail: %1").arg(e));
        }
        DbError error;
        if (!db.CopyDeviceNames(next, &error)) {
            next.CloseDB();
            QFile::remove(fresh);
            return refused(QStringLiteral("The device names cannot be copied: [%1]%2").arg(error.Number).arg(error.Description));
        }
        next.CloseDB();
    }

    // ---- From here the live database is closed; every failure puts it back.
    db.CloseDB();
    // For use only when the old file is at the live path: it drops the fresh file and reports
    // Failed if the database opens again, Lost if not.
    auto reopen = [&](const QString& what) {
        QFile::remove(fresh);
        if (db.OpenDB())
            return BackupOutcome{BackupOutcome::Failed, what};
        return BackupOutcome{BackupOutcome::Lost, what};
    };
    if (!ops.Move(live, target, &why))
        return reopen(QStringLiteral("The database cannot be moved to %1: %2").arg(target, why));
    // The user's data is now only at target. If this move fails, target goes back to live and the
    // result is Failed; if that fails too, it is Lost and the data stays at target.
    if (!ops.Move(fresh, live, &why)) {
        QString back;
        if (!ops.Move(target, live, &back))
            return BackupOutcome{BackupOutcome::Lost,
                                 QStringLiteral("The new database cannot take the place of the old one (%1), and the "
                                                "old one cannot be put back from %2 (%3).")
                                     .arg(why, target, back)};
        return reopen(QStringLiteral("The new database cannot take the place of the old one: %1").arg(why));
    }
    if (db.OpenDB())
        return BackupOutcome{BackupOutcome::Done, QString()};
    // The new live database does not open: the old one goes back in its place.
    const QString failed = db.Connection().LastError().Description;
    QString back;
    // Move refuses an existing target, so the new file must be deleted first. If the deletion
    // fails, the move is not tried and the old data stays at target.
    if (!QFile::remove(live) || !ops.Move(target, live, &back))
        return BackupOutcome{BackupOutcome::Lost,
                             QStringLiteral("DB connection fail: %1; the former database is %2").arg(failed, target)};
    return reopen(QStringLiteral("DB connection fail: %1").arg(failed));
}
