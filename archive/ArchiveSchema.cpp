#include "archive/ArchiveSchema.h"

#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ArchiveSchemaSql()
{
    return QStringLiteral(
        "CREATE TABLE MC_Info ("
        " MC_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
        " MC_Name TEXT NOT NULL COLLATE NOCASE);\n"
        "CREATE UNIQUE INDEX MC_Info_Name ON MC_Info (MC_Name);\n"
        "CREATE TABLE File_Info ("
        " F_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
        " F_Name TEXT NOT NULL,"
        " F_Size TEXT NOT NULL,"
        " SDT REAL NOT NULL,"
        " EDT REAL NOT NULL,"
        " MC_ID INTEGER NOT NULL,"
        " F_Type TEXT NOT NULL);\n"
        // Registration looks files up by device and name; the viewer takes a
        // device's files by start time.
        "CREATE INDEX File_Info_Device_Name ON File_Info (MC_ID, F_Name);\n"
        "CREATE INDEX File_Info_Device_Start ON File_Info (MC_ID, SDT);\n"
        "CREATE TABLE CH_Info ("
        " F_ID INTEGER NOT NULL,"
        " CH_NO INTEGER NOT NULL,"
        " CH_Name TEXT,"
        " DPos INTEGER,"
        " VRH REAL,"
        " VRL REAL,"
        " VUT TEXT,"
        " INP INTEGER);\n"
        "CREATE INDEX CH_Info_File ON CH_Info (F_ID, CH_NO);\n"
        "CREATE TABLE CH_Data ("
        " F_ID INTEGER NOT NULL,"
        " PDT REAL NOT NULL,"
        " VD01 TEXT, VD02 TEXT, VD03 TEXT, VD04 TEXT, VD05 TEXT, VD06 TEXT,"
        " DI TEXT, BOUT TEXT, RELAY TEXT, ALM TEXT,"
        " PRIMARY KEY (F_ID, PDT)) WITHOUT ROWID;\n");
}

bool CreateArchiveDatabase(const QString& path, QString* error)
{
    Database db;
    if (!db.Create(path)) {
        if (error)
            *error = db.LastError().Description;
        return false;
    }
    const bool ok = db.Begin() && db.Exec(ArchiveSchemaSql()) && db.Commit();
    if (!ok && error)
        *error = db.LastError().Description;
    db.Close();
    if (!ok)
        QFile::remove(path); // a half-made file must not pass for a template
    return ok;
}

bool InstallArchiveDatabases(const QString& templatePath, const QString& livePath, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(templatePath);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    const QString temp = templatePath + QStringLiteral(".new");
    QFile::remove(temp);
    QString why;
    if (!CreateArchiveDatabase(temp, &why))
        return fail(QStringLiteral("cannot make %1: %2").arg(temp, why));
    QFile::remove(templatePath);
    if (!QFile::rename(temp, templatePath)) {
        QFile::remove(temp);
        return fail(QStringLiteral("cannot write %1").arg(templatePath));
    }
    if (QFileInfo::exists(livePath))
        return true; // the live database holds the user's archive: never replaced
    if (!QDir().mkpath(QFileInfo(livePath).absolutePath()) || !QFile::copy(templatePath, livePath))
        return fail(QStringLiteral("cannot copy %1 to %2").arg(templatePath, livePath));
    return true;
}

bool IsArchiveTableList(const QStringList& tables)
{
    static const QStringList kArchiveTables = {QStringLiteral("CH_DATA"), QStringLiteral("CH_INFO"),
                                               QStringLiteral("FILE_INFO"), QStringLiteral("MC_INFO")};
    QStringList found;
    for (const QString& name : tables) {
        // Upper case of the ASCII letters only, as the engine compares table
        // names: a name that passes is one the archive's statements reach.
        const QString upper = QString::fromLatin1(name.toLatin1().toUpper());
        if (!kArchiveTables.contains(upper) || found.contains(upper))
            return false;
        found << upper;
    }
    return found.size() == kArchiveTables.size();
}

bool HoldsArchiveTables(Database& db, QStringList* tables)
{
    bool listed = false;
    const QStringList names = db.IsOpen() ? db.UserTables(&listed) : QStringList();
    if (tables)
        *tables = names;
    if (!listed || !IsArchiveTableList(names))
        return false;
    // Every user table is one of the four by now: none may be a virtual one.
    Statement virtuals(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                                          "AND sql LIKE 'CREATE VIRTUAL%'"));
    return virtuals.IsValid() && virtuals.Step() == Statement::Row && virtuals.ColumnInt(0) == 0;
}

bool HoldsArchiveSampleKey(Database& db)
{
    // The key columns of every index of CH_Data, each with its declared
    // type: the archive's table gives exactly two rows, those of its key.
    // The index names go back to the engine as values, never into the text.
    Statement q(db, QStringLiteral("SELECT x.seqno, x.name, x.\"desc\", x.coll, l.\"unique\", l.partial, c.type "
                                   "FROM pragma_index_list('CH_Data', 'main') l "
                                   "JOIN pragma_index_xinfo(l.name, 'main') x "
                                   "LEFT JOIN pragma_table_info('CH_Data', 'main') c ON c.cid = x.cid "
                                   "WHERE x.key ORDER BY l.name, x.seqno"));
    static const char* const kKey[][2] = {{"F_ID", "INTEGER"}, {"PDT", "REAL"}};
    auto same = [](const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    int rows = 0;
    Statement::StepResult r = q.IsValid() ? q.Step() : Statement::Error;
    for (; r == Statement::Row; r = q.Step()) {
        if (rows >= 2)
            return false; // another index, or a longer one
        const bool keyColumn = q.ColumnInt(0) == rows && same(q.ColumnText(1), kKey[rows][0]) && q.ColumnInt(2) == 0
            && same(q.ColumnText(3), "BINARY") && q.ColumnInt(4) == 1 && q.ColumnInt(5) == 0
            && same(q.ColumnText(6), kKey[rows][1]);
        if (!keyColumn)
            return false;
        ++rows;
    }
    return r == Statement::Done && rows == 2;
}
