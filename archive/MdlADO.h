#pragma once
#include "common/LogDataFile.h"
#include "platform/Database.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

// The archive database of the graph viewer programs: its files, its one
// connection and every statement the archive issues.
//
// A program (or a window that works on another database file, such as the
// backup) owns an MdlADO and passes it to the windows that use it; there is
// no hidden program-wide connection. Every value a statement carries is a
// bound parameter, never part of the statement's text.

// A live database larger than this is backed up before work goes on.
constexpr qint64 DB_SIZE_LIMIT = 600000000;

QString LiveDatabasePath();     // <program folder>/DB/ZT640.MDB
QString TemplateDatabasePath(); // <program folder>/DB/ZT640_ORG.MDB, the empty archive
QString NewDatabasePath();      // <program folder>/DB/ZT640_New.MDB, only during a backup

// The value bound for an identifier read back from a grid, a label or a
// settings file: the whole number it holds, or NULL (which matches no row)
// for any other text.
DbValue IdValue(const QString& text);

// A column read as text with the blanks at both ends removed; NULL gives
// empty text.
QString FieldText(const Statement& row, int column);

// The texts of a channel name or unit as the archive stores them: every "'"
// becomes a backquote.
QString HeaderTextForArchive(const QString& text);

struct FileListRow {
    QString MC_Name;
    QString F_Name;
    QString F_Size;
    double SDT = 0.0;
    double EDT = 0.0;
    QString MC_ID;
    QString F_ID;
};

struct DeviceRow {
    QString MC_Name;
    QString MC_ID;
};

class MdlADO {
public:
    MdlADO() = default;
    MdlADO(const MdlADO&) = delete;
    MdlADO& operator=(const MdlADO&) = delete;

    // Opens the live database for reading and writing. False, with nothing
    // shown, when it is missing, no database or no archive (HoldsArchiveTables):
    // such a file is closed again as it was; the caller decides.
    bool OpenDB();
    // Opens another database file (a backup to view, read-only; the new
    // database of a backup in progress).
    bool OpenDB(const QString& path, DbOpenMode mode);
    void CloseDB();
    bool IsOpen() const { return db_.IsOpen(); }
    QString Path() const { return db_.Path(); }
    Database& Connection() { return db_; }

    // Where the connection's failures and busy spells go: the caller that
    // owns the connection supplies them, the archive itself shows nothing. A
    // window shows each failure in its boxes and the hourglass while a
    // statement runs; work on a thread of its own keeps the failures for its
    // window to show after. Unset, a failure is only the false returned.
    struct Reports {
        std::function<void(const DbError&)> failure;
        // True as a busy spell (a statement, a registration) starts, false
        // as it ends; spells may nest.
        std::function<void(bool running)> busy;
    };
    Reports ReportTo;

    // The error report: the failure handed to ReportTo.failure. A statement
    // stopped on purpose (the connection's progress handler asked for it, the
    // window is closing) is no failure to report: nothing is handed on.
    void ReportError(const DbError& error) const;
    void ReportLastError() const { ReportError(db_.LastError()); }

    // One statement with its values, its result rows handed to onRow. A busy
    // spell while it runs; on failure the error report (unless silent), once
    // the spell has ended, and false.
    using RowHandler = std::function<void(const Statement&)>;
    bool Run(const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow = {});
    bool RunSilent(const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow = {});

    // A transaction around several statements. Begin and Commit report a
    // failure; a commit that fails rolls back.
    bool Begin();
    bool Commit();
    void Rollback() { db_.Rollback(); }

    // ---- File_Info ----
    // The registrations by device name, then start time. On a failure the
    // rows read so far are kept and false is returned.
    bool RefreshFileList(std::vector<FileListRow>& rows);
    // The times are texts "YYYY-MM-DD HH:MM:SS"; one that is not a real date
    // and time is reported like a failing statement.
    bool InsertFileInfo(const QString& name, const QString& sizeText, const QString& startText,
                        const QString& endText, const QString& mcId, const QString& fileType);
    // True only when the row was updated: false, silently, when the stored
    // size text equals sizeText.
    bool UpdateFileInfo(const QString& mcId, const QString& name, const QString& sizeText,
                        const QString& startText, const QString& endText);
    bool DeleteFileInfo(const QString& fId);
    // The lookups answer false also when they fail (after the report);
    // *ok tells the two apart.
    bool IsFileRegistered(const QString& mcId, const QString& name, bool* ok = nullptr);
    QString GetRegisteredSize(const QString& mcId, const QString& name);
    QString GetFileId(const QString& mcId, const QString& name);

    // ---- CH_Info / CH_Data ----
    // Channels 1 to 6 of the header; stops at the first failing row.
    bool InsertChannelInfo(const QString& fId, const LogFileHeader& header);
    bool DeleteChannelInfo(const QString& fId);
    bool DeleteChannelData(const QString& fId);

    // ---- MC_Info ----
    bool RefreshDeviceList(std::vector<DeviceRow>& rows);
    bool InsertDevice(const QString& name);
    bool UpdateDevice(const QString& mcId, const QString& name);
    bool DeleteDevice(const QString& mcId);
    bool DeviceNameExists(const QString& name, bool* ok = nullptr);
    bool DeviceHasNoFiles(const QString& mcId, bool* ok = nullptr);
    // Whether a device of that MC_ID is registered.
    bool DeviceExists(const QString& mcId, bool* ok = nullptr);

    // Every device of this database, in name order, into the (empty) MC_Info
    // of target, each with its own MC_ID, in one transaction of target's;
    // target's id counter goes on from this database's, so an id is never
    // given to another device. Shows nothing: false with the failure in
    // *error.
    bool CopyDeviceNames(MdlADO& target, DbError* error = nullptr);

    // Statement texts, for the reports and the tests.
    static const QString SqlInsertRecord;

private:
    bool run(bool report, const QString& sql, std::initializer_list<DbValue> values, const RowHandler& onRow);
    // A count from the first row's first column, read as its leading number.
    bool count(const QString& sql, std::initializer_list<DbValue> values, double& result, bool* ok);
    bool timeValue(const QString& text, const QString& sql, double& day);

    Database db_;
};

// A busy spell of the connection (MdlADO::Reports::busy) over a scope.
class ArchiveBusy {
public:
    explicit ArchiveBusy(const MdlADO& db)
        : busy_(db.ReportTo.busy ? &db.ReportTo.busy : nullptr)
    {
        if (busy_)
            (*busy_)(true);
    }
    ~ArchiveBusy()
    {
        if (busy_)
            (*busy_)(false);
    }
    ArchiveBusy(const ArchiveBusy&) = delete;
    ArchiveBusy& operator=(const ArchiveBusy&) = delete;

private:
    const std::function<void(bool)>* busy_;
};
