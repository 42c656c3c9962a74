/*
 * Runs the archive's SQL on devices, registered files and channels over the one SQLite connection
 * an MdlADO holds. The methods turn id texts into bound values and go through Run to the private
 * run, which prepares, binds and steps the statement and hands its rows to a lambda that fills the
 * caller's variables. Failures go to the ReportTo callbacks, except in RunSilent and
 * CopyDeviceNames, which leave them to the caller. The connection must be opened first, and work
 * that needs several statements to succeed together needs Begin and Commit around it, as
 * RegisterFile does.
 */
#include "archive/MdlADO.h"

#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <sqlite3.h>

QString LiveDatabasePath() { return ProgramPath(QStringLiteral("DB/ZT640.MDB")); }
QString TemplateDatabasePath() { return ProgramPath(QStringLiteral("DB/ZT640_ORG.MDB")); }
QString NewDatabasePath() { return ProgramPath(QStringLiteral("DB/ZT640_New.MDB")); }

// Text such as " 12 " gives 12, while "12a" or empty text gives NULL. The lookups return empty
// text when they find nothing, so an id that was not found ends up as a condition no row meets.
DbValue IdValue(const QString& text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::monostate{};
    return int64_t(id);
}

QString FieldText(const Statement& row, int column)
{
    return row.ColumnText(column).trimmed();
}

QString HeaderTextForArchive(const QString& text)
{
    // QString::replace changes the string it is called on, so it works on a copy and the caller's
    // text stays as it was.
    QString t = text;
    return t.replace(QLatin1Char('\''), QLatin1Char('`'));
}

namespace {
// The join drops a file whose MC_ID has no row in MC_Info. RefreshFileList reads these columns by
// position, so their order here and the numbers there must change together.
const QString kRefreshFileList = QStringLiteral(
    "SELECT B.MC_Name, A.F_Name, A.F_Size, A.SDT, A.EDT, B.MC_ID, A.F_ID FROM File_Info A, MC_Info B "
    "WHERE A.MC_ID = B.MC_ID ORDER BY B.MC_Name, A.SDT ");
const QString kInsertFileInfo = QStringLiteral(
    "INSERT INTO File_Info (F_Name, F_Size, SDT, EDT, MC_ID, F_Type) VALUES (?, ?, ?, ?, ?, ?)");
const QString kUpdateFileInfo = QStringLiteral("UPDATE File_Info SET F_Size = ?, SDT = ?, EDT = ? WHERE F_ID = ?");
const QString kDeleteFileInfo = QStringLiteral("DELETE FROM File_Info WHERE F_ID = ?");
const QString kCountFiles = QStringLiteral("SELECT COUNT(*) FROM File_Info WHERE MC_ID = ? AND F_Name = ?");
const QString kRegisteredSize = QStringLiteral("SELECT F_Size FROM File_Info WHERE MC_ID = ? AND F_Name = ?");
const QString kFileId = QStringLiteral("SELECT F_ID FROM File_Info WHERE MC_ID = ? AND F_Name = ?");
const QString kInsertChannelInfo = QStringLiteral(
    "INSERT INTO CH_Info (F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
const QString kDeleteChannelInfo = QStringLiteral("DELETE FROM CH_Info WHERE F_ID = ?");
const QString kDeleteChannelData = QStringLiteral("DELETE FROM CH_Data WHERE F_ID = ?");
const QString kRefreshDeviceList = QStringLiteral("SELECT MC_Name, MC_ID FROM MC_Info ORDER BY MC_Name ");
const QString kInsertDevice = QStringLiteral("INSERT INTO MC_Info (MC_Name) VALUES (?)");
const QString kUpdateDevice = QStringLiteral("UPDATE MC_Info SET MC_Name = ? WHERE MC_ID = ?");
const QString kDeleteDevice = QStringLiteral("DELETE FROM MC_Info WHERE MC_ID = ?");
const QString kCountDeviceName = QStringLiteral("SELECT COUNT(*) FROM MC_Info WHERE MC_Name = ?");
const QString kCountDeviceFiles = QStringLiteral("SELECT COUNT(*) FROM File_Info WHERE MC_ID = ?");
const QString kCountDevice = QStringLiteral("SELECT COUNT(*) FROM MC_Info WHERE MC_ID = ?");
const QString kCopyDevice = QStringLiteral("INSERT INTO MC_Info (MC_ID, MC_Name) VALUES (?, ?)");
// SQLite keeps sqlite_sequence for AUTOINCREMENT tables: one row per table, with the highest id it
// has used, which outlives the deletion of that row.
const QString kDeviceCounter = QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'MC_Info'");
// sqlite_sequence has no unique key on name, so the NOT EXISTS test is what prevents a second row
// for MC_Info.
const QString kAddDeviceCounter = QStringLiteral(
    "INSERT INTO sqlite_sequence (name, seq) SELECT 'MC_Info', 0 "
    "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'MC_Info')");
// max() lets the counter only rise: with 7 in the target and 9 bound it becomes 9, with 7 and 0 it
// stays 7.
const QString kRaiseDeviceCounter = QStringLiteral(
    "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'MC_Info'");
} // namespace

// ImportFile binds these by number: 1 the file, 2 the time, 3 to 8 the channel values, 9 to 12 the
// flag texts. A record whose F_ID and PDT are already there still steps to Done but changes no
// row, and ImportFile tells the two cases apart by sqlite3_changes.
const QString MdlADO::SqlInsertRecord = QStringLiteral(
    "INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06, DI, BOUT, RELAY, ALM) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (F_ID, PDT) DO NOTHING");

// ---- Connection ------------------------------------------------------------------

bool MdlADO::OpenDB()
{
    // The tables are checked before opening writes anything (a WAL file would
    // be switched to the rollback journal): a file that is no archive is left
    // as it was.
    return db_.Open(LiveDatabasePath(), DbOpenMode::ReadWrite, Database::kBusyTimeoutMs,
                    [](Database& db) { return HoldsArchiveTables(db); });
}

// No table check is passed here, unlike in the overload above, so the caller must know what kind
// of file it opens.
bool MdlADO::OpenDB(const QString& path, DbOpenMode mode)
{
    return db_.Open(path, mode);
}

void MdlADO::CloseDB()
{
    db_.Close();
}

void MdlADO::ReportError(const DbError& error) const
{
    // SQLite's extended result codes keep the primary code in their low byte, so the mask catches
    // every variant of an interrupt.
    if ((error.Number & 0xFF) == SQLITE_INTERRUPT)
        return;
    if (ReportTo.failure)
        ReportTo.failure(error);
}

bool MdlADO::Run(const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow)
{
    return run(true, sql, values, onRow);
}

bool MdlADO::RunSilent(const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow)
{
    return run(false, sql, values, onRow);
}

// Success means the statement was prepared, every value was bound and stepping reached Done; a
// statement that yields no rows or changes none succeeds as well. Rows are handed on as they are
// read, so a failure halfway leaves the handler's earlier results in place.
bool MdlADO::run(bool report, const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow)
{
    bool ok = false;
    {
        const ArchiveBusy busy(*this); // over the work only: it ends before a report
        Statement q(db_, sql);
        ok = q.IsValid();
        // SQLite numbers its parameters from 1, so the first value in the list belongs to the
        // first question mark.
        int index = 1;
        for (const DbValue& v : values) {
            if (!ok)
                break;
            ok = q.Bind(index++, v);
        }
        // A failed prepare or bind starts as Error, which skips the row loop and takes the same
        // way out as a failing step.
        Statement::StepResult r = ok ? q.Step() : Statement::Error;
        while (r == Statement::Row) {
            if (onRow)
                onRow(q);
            // The next step replaces the current row, so a handler must copy what it needs and not
            // keep the reference.
            r = q.Step();
        }
        ok = r == Statement::Done;
    }
    if (!ok && report)
        ReportLastError();
    return ok;
}

bool MdlADO::Begin()
{
    if (db_.Begin())
        return true;
    ReportLastError();
    return false;
}

bool MdlADO::Commit()
{
    if (db_.Commit())
        return true;
    // The error is taken before the rollback, which runs on the same connection and could replace
    // it.
    const DbError e = db_.LastError();
    db_.Rollback();
    ReportError(e);
    return false;
}

// Returns whether the statement ran, not whether anything was counted. On failure the result is 0
// unless a row had already been read, so callers test the return value before the number.
bool MdlADO::count(const QString& sql, std::initializer_list<DbValue> values, double& result, bool* ok)
{
    result = 0.0;
    bool first = true;
    const bool done = Run(sql, values, [&](const Statement& row) {
        if (first)
            result = LeadingNumber(FieldText(row, 0));
        first = false;
    });
    if (ok)
        *ok = done;
    return done;
}

// On failure day keeps its old value. The statement text only goes into the report; it is not run
// here.
bool MdlADO::timeValue(const QString& text, const QString& sql, double& day)
{
    const std::optional<double> d = DayNumberOfText(text);
    if (d) {
        day = *d;
        return true;
    }
    ReportError(DbError{SQLITE_MISMATCH, QStringLiteral("Not a valid date and time: ") + text, sql});
    return false;
}

// ---- File_Info ---------------------------------------------------------------------

bool MdlADO::RefreshFileList(std::vector<FileListRow>& rows)
{
    rows.clear();
    return Run(kRefreshFileList, {}, [&](const Statement& q) {
        FileListRow r;
        r.MC_Name = FieldText(q, 0);
        r.F_Name = FieldText(q, 1);
        r.F_Size = FieldText(q, 2);
        r.SDT = q.ColumnDouble(3);
        r.EDT = q.ColumnDouble(4);
        r.MC_ID = FieldText(q, 5);
        r.F_ID = FieldText(q, 6);
        rows.push_back(std::move(r));
    });
}

bool MdlADO::InsertFileInfo(const QString& name, const QString& sizeText, const QString& startText,
                            const QString& endText, const QString& mcId, const QString& fileType)
{
    double sdt = 0.0, edt = 0.0;
    // Both times are converted before anything is written, and the first bad one ends the check,
    // so one call reports at most one of them.
    if (!timeValue(startText, kInsertFileInfo, sdt) || !timeValue(endText, kInsertFileInfo, edt))
        return false;
    return Run(kInsertFileInfo, {name, sizeText, sdt, edt, IdValue(mcId), fileType});
}

// Meant for a name already registered under this device; RegisterFile checks that first. Equal
// sizes and a real failure both give false, so RegisterFile also compares the sizes itself
// beforehand to tell Unchanged from Failed.
bool MdlADO::UpdateFileInfo(const QString& mcId, const QString& name, const QString& sizeText,
                            const QString& startText, const QString& endText)
{
    const QString fId = GetFileId(mcId, name);
    if (GetRegisteredSize(mcId, name) == sizeText)
        return false;
    double sdt = 0.0, edt = 0.0;
    if (!timeValue(startText, kUpdateFileInfo, sdt) || !timeValue(endText, kUpdateFileInfo, edt))
        return false;
    return Run(kUpdateFileInfo, {sizeText, sdt, edt, IdValue(fId)});
}

bool MdlADO::DeleteFileInfo(const QString& fId)
{
    return Run(kDeleteFileInfo, {IdValue(fId)});
}

bool MdlADO::IsFileRegistered(const QString& mcId, const QString& name, bool* ok)
{
    double n = 0.0;
    // A failed count gives false through the first operand, whatever n holds; ok is the only way
    // to see the difference.
    return count(kCountFiles, {IdValue(mcId), name}, n, ok) && n > 0;
}

QString MdlADO::GetRegisteredSize(const QString& mcId, const QString& name)
{
    QString size;
    // Empty text stands both for no such row and for a failed statement. Should several rows
    // match, the last one read wins.
    if (!Run(kRegisteredSize, {IdValue(mcId), name}, [&](const Statement& q) { size = FieldText(q, 0); }))
        return QString();
    return size;
}

QString MdlADO::GetFileId(const QString& mcId, const QString& name)
{
    QString id;
    if (!Run(kFileId, {IdValue(mcId), name}, [&](const Statement& q) { id = FieldText(q, 0); }))
        return QString();
    return id;
}

// ---- CH_Info / CH_Data ---------------------------------------------------------

bool MdlADO::InsertChannelInfo(const QString& fId, const LogFileHeader& header)
{
    for (int c = 1; c <= 6; ++c) {
        // Channels are stored as 1 to 6 but the header array counts from 0, so CH_NO 1 comes from
        // element 0.
        const LogChannelBlock& ch = header.Channel[size_t(c - 1)];
        if (!Run(kInsertChannelInfo, {IdValue(fId), int64_t(c), HeaderTextForArchive(ch.ChName),
                                      int64_t(ch.DecimalPoint), double(ch.HighLimit), double(ch.LowLimit),
                                      HeaderTextForArchive(ch.Unit), int64_t(ch.InputType)}))
            return false;
    }
    return true;
}

bool MdlADO::DeleteChannelInfo(const QString& fId)
{
    return Run(kDeleteChannelInfo, {IdValue(fId)});
}

// Removes the stored records only. DeleteRegistration calls this, then DeleteChannelInfo, then
// DeleteFileInfo, in one transaction, so a failure leaves the registration whole.
bool MdlADO::DeleteChannelData(const QString& fId)
{
    return Run(kDeleteChannelData, {IdValue(fId)});
}

// ---- MC_Info ------------------------------------------------------------------------

bool MdlADO::RefreshDeviceList(std::vector<DeviceRow>& rows)
{
    rows.clear();
    return Run(kRefreshDeviceList, {}, [&](const Statement& q) {
        rows.push_back(DeviceRow{FieldText(q, 0), FieldText(q, 1)});
    });
}

bool MdlADO::InsertDevice(const QString& name)
{
    return Run(kInsertDevice, {name});
}

bool MdlADO::UpdateDevice(const QString& mcId, const QString& name)
{
    return Run(kUpdateDevice, {name, IdValue(mcId)});
}

// Nothing here looks at File_Info, so DeviceHasNoFiles is the check to make first: files left
// without their device would drop out of RefreshFileList's join.
bool MdlADO::DeleteDevice(const QString& mcId)
{
    return Run(kDeleteDevice, {IdValue(mcId)});
}

bool MdlADO::DeviceNameExists(const QString& name, bool* ok)
{
    double n = 0.0;
    return count(kCountDeviceName, {name}, n, ok) && n > 0;
}

bool MdlADO::DeviceHasNoFiles(const QString& mcId, bool* ok)
{
    double n = 0.0;
    // The count must have succeeded as well, so a failed statement is not mistaken for a device
    // without files.
    return count(kCountDeviceFiles, {IdValue(mcId)}, n, ok) && n <= 0;
}

bool MdlADO::DeviceExists(const QString& mcId, bool* ok)
{
    double n = 0.0;
    return count(kCountDevice, {IdValue(mcId)}, n, ok) && n > 0;
}

// Reads all devices and the counter into memory first, then writes them to the target in one
// transaction. It uses the target's Database directly, because MdlADO's own Begin and Commit would
// report a failure.
bool MdlADO::CopyDeviceNames(MdlADO& target, DbError* error)
{
    auto fail = [&](const DbError& e) {
        if (error)
            *error = e;
        return false;
    };
    std::vector<std::pair<int64_t, QString>> devices;
    int64_t counter = 0;
    if (!RunSilent(kRefreshDeviceList, {}, [&](const Statement& q) {
            // The name is read untrimmed, unlike in RefreshDeviceList, so the copy keeps blanks at
            // its ends.
            devices.emplace_back(q.ColumnInt(1), q.ColumnText(0));
        }))
        return fail(db_.LastError());
    // Without a counter row the value stays 0, which cannot lower the target's counter.
    if (!RunSilent(kDeviceCounter, {}, [&](const Statement& q) { counter = q.ColumnInt(0); }))
        return fail(db_.LastError());

    Database& to = target.Connection();
    if (!to.Begin())
        return fail(to.LastError());
    bool ok = true;
    {
        Statement insert(to, kCopyDevice);
        ok = insert.IsValid();
        for (const auto& [id, name] : devices) {
            if (!ok)
                break;
            ok = insert.BindInt(1, id) && insert.BindText(2, name) && insert.Step() == Statement::Done;
            // A stepped statement must be reset before new values can be bound for the next
            // device.
            insert.Reset();
        }
    }
    if (ok) {
        // The counter goes on where this database's stopped: the id of a
        // deleted device is not handed out again.
        Statement raise(to, kRaiseDeviceCounter);
        // The row is added first if it is missing, since the update that follows can only raise a
        // counter that exists.
        ok = to.Exec(kAddDeviceCounter) && raise.IsValid() && raise.BindInt(1, counter)
            && raise.Step() == Statement::Done;
    }
    if (ok && to.Commit())
        return true;
    // Read before the rollback, as in Commit, so the caller gets the failure that stopped the
    // copy.
    const DbError e = to.LastError();
    to.Rollback();
    return fail(e);
}
