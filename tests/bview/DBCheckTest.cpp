/*
 * Tests how a chosen file is recognised as an archive database: first the rule on bare lists of
 * table names, then the same check over real files, and last what the opened connection allows.
 * MdlADO_BView works on the ADO object it is given, so the tests can look at the connection, or
 * try to write, through that object. The order of calls is DBPath, OpenDB, CheckDBTables, CloseDB;
 * without a path OpenDB fails, and without an open database the check fails.
 */
#include "tests/bview/BViewTestSupport.h"

#include "archive/DatabaseBackup.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ArchiveTableList, AcceptsTheFourArchiveNamesInAnyCaseAndNothingElse)
{
    struct Case {
        QStringList tables;
        bool archive;
    };
    // A list passes when it holds exactly the four names, in any order. The entry with MC_Info
    // twice has four names but lacks CH_Data, so counting alone would not do. Unicode upper-casing
    // turns U+0131 into a plain I, so a comparison through it would wrongly accept that name.
    const Case cases[] = {
        {{}, false},
        // Some of the four are not enough: the statements would fail on the
        // others later.
        {{"MC_Info"}, false},
        {{"mc_info"}, false},
        {{"MC_Info", "File_Info", "CH_Info"}, false},
        {{"CH_DATA", "ch_info", "File_Info", "MC_Info"}, true},
        {{"MC_Info", "File_Info", "CH_Info", "CH_Data", "Notes"}, false},
        {{"MC_Info", "File_Info", "CH_Info", "MC_Info"}, false},
        {{"Notes", "MC_Info"}, false},
        {{"MC_Info2"}, false},
        {{"MC_Inf"}, false},
        // Only ASCII letters change case, as the engine compares names: a
        // dotless i makes another table.
        {{"CH_Data", "CH_Info", "File_Info", QString::fromUtf8("MC_\u0131nfo")}, false},
        {{"CH_Data", "CH_Info", "File_Info", QString::fromUtf8("mc_\u0130nfo")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsArchiveTableList(c.tables), c.archive) << c.tables.join(',').toStdString();
}

namespace {

// Opens the file read-only as the chooser's OK does: open, then the check.
bool Passes(const QString& path)
{
    // Declared before db, which is built on it, so that it is destroyed after it.
    ReportedADO ado;
    MdlADO_BView db(ado);
    db.DBPath = path;
    if (!db.OpenDB())
        return false;
    // The result is kept so the database is closed whether the check passes or not. A file that
    // cannot be opened and one with the wrong tables both end as false.
    const bool ok = db.CheckDBTables();
    db.CloseDB();
    return ok;
}

} // namespace

TEST_F(BackupFiles, TheCheckOverRealFiles)
{
    // A backup as "DB Backup" of the graph viewer makes it: the live file
    // moved aside, a new live database started from the template.
    const QString madeByBackup = folder.file("backups/2010 backup.MDB");
    {
        // Scoped, so this connection is gone before the files are opened again below. From here on
        // live names the newly started database, while backup is still the copy made in SetUp.
        ReportedADO ado;
        ASSERT_TRUE(ado.OpenDB());
        ASSERT_EQ(BackupDatabase(ado, madeByBackup).Result, BackupOutcome::Done);
        ado.CloseDB();
    }
    const QString archiveTables = ArchiveSchemaSql();
    struct Case {
        const char* what;
        QString path;
        bool passes;
    };
    // The files are made while this table is being filled, and MakeDatabase reports any statement
    // that fails. Extra views and the engine's own tables do not count, but a view or virtual
    // table cannot stand in for CH_Data. In the first such case the real table is renamed to Rows,
    // which leaves four tables of which one has the wrong name.
    const Case cases[] = {
        {"a live database", backup, true},
        {"a backup made by DB Backup", madeByBackup, true},
        {"the new live database after it", live, true},
        {"only mc_info", MakeDatabase("t/only.MDB", "CREATE TABLE mc_info (MC_ID INTEGER PRIMARY KEY, MC_Name TEXT)"),
         false},
        {"the four tables in other case",
         MakeDatabase("t/case.MDB", "CREATE TABLE mc_info (a); CREATE TABLE FILE_INFO (b); CREATE TABLE ch_Info (c);"
                                    "CREATE TABLE Ch_Data (d)"),
         true},
        {"the engine's own key and statistics tables beside the archive's",
         MakeDatabase("t/stat.MDB", archiveTables + "; INSERT INTO MC_Info (MC_Name) VALUES ('a'); ANALYZE;"), true},
        {"a view beside the archive's tables",
         MakeDatabase("t/view.MDB", archiveTables + "; CREATE VIEW Names AS SELECT MC_Name FROM MC_Info"), true},
        {"CH_Data a view",
         MakeDatabase("t/chview.MDB", QString(archiveTables).replace("CREATE TABLE CH_Data", "CREATE TABLE Rows")
                                          + "; CREATE VIEW CH_Data AS SELECT * FROM Rows"),
         false},
        {"CH_Data a virtual table",
         MakeDatabase("t/virtual.MDB", "CREATE TABLE MC_Info (MC_ID, MC_Name); CREATE TABLE File_Info (F_ID);"
                                       "CREATE TABLE CH_Info (F_ID); CREATE VIRTUAL TABLE CH_Data USING dbstat"),
         false},
        {"the three other tables and CH_Data a view of them",
         MakeDatabase("t/three.MDB", "CREATE TABLE MC_Info (MC_ID, MC_Name); CREATE TABLE File_Info (F_ID);"
                                     "CREATE TABLE CH_Info (F_ID); CREATE VIEW CH_Data AS SELECT * FROM CH_Info"),
         false},
        {"the four tables and one more", MakeDatabase("t/five.MDB", archiveTables + "; CREATE TABLE Notes (x)"), false},
        {"a database without tables", MakeDatabase("t/none.MDB", "CREATE TABLE x (a); DROP TABLE x"), false},
        {"a 0-byte file", MakeFile("t/zero.MDB", QByteArray()), false},
        {"a text file", MakeFile("t/text.MDB", "Standard Jet DB\r\nnot really\r\n"), false},
        {"a log data file", MakeFile("t/log.MDB", QByteArray(512, 'Z') + QByteArray(64, '\0')), false},
        {"a missing file", folder.file("t/missing.MDB"), false},
        {"a folder", folder.file("t"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passes(c.path), c.passes) << c.what;
    // Checked after the loop, when Passes has already tried to open this path.
    EXPECT_FALSE(QFile::exists(folder.file("t/missing.MDB"))); // never created
}

TEST_F(BackupFiles, TheChosenDatabaseIsOpenedForReadingOnly)
{
    const FileState before = StateOf(backup);
    ReportedADO ado;
    MdlADO_BView db(ado);
    EXPECT_FALSE(db.DBConnected());
    EXPECT_FALSE(db.OpenDB()); // no path chosen yet
    db.DBPath = backup;
    ASSERT_TRUE(db.OpenDB());
    EXPECT_TRUE(db.DBConnected());
    // Read through ado although db opened it: both use the same connection.
    EXPECT_TRUE(ado.Connection().IsReadOnly());
    // The tables come in this order, not sorted by name, and without the engine's own.
    EXPECT_EQ(db.ListDBTables(), QStringList({"MC_Info", "File_Info", "CH_Info", "CH_Data"}));
    // Nothing the archive's statements could do changes the file.
    MsgBoxRecorder boxes;
    // Goes through the archive's ordinary statements, not through the viewer's class, so it is the
    // connection itself that must refuse the write.
    EXPECT_FALSE(ado.InsertDevice(QStringLiteral("Other")));
    EXPECT_FALSE(ado.DeleteDevice(QString::number(device)));
    EXPECT_FALSE(boxes.calls().empty()); // reported as any failing statement
    db.CloseDB();
    EXPECT_FALSE(db.DBConnected());
    db.CloseDB(); // nothing open: nothing happens
    // Compared after closing, so anything written or left beside the file at that point counts
    // too.
    EXPECT_EQ(StateOf(backup), before);
}

TEST_F(BackupFiles, TheCheckHandsBackTheTablesItListed)
{
    ReportedADO ado;
    MdlADO_BView db(ado);
    // Filled beforehand to show that the check empties the list even when no database is open.
    QStringList tables{"left over"};
    EXPECT_FALSE(db.CheckDBTables(&tables)); // nothing open: nothing listed
    EXPECT_TRUE(tables.isEmpty());

    db.DBPath = backup;
    ASSERT_TRUE(db.OpenDB());
    EXPECT_TRUE(db.CheckDBTables(&tables));
    EXPECT_EQ(tables, QStringList({"MC_Info", "File_Info", "CH_Info", "CH_Data"}));
    EXPECT_TRUE(db.CheckDBTables()); // without the list
    db.CloseDB();

    db.DBPath = MakeDatabase("t/five.MDB", ArchiveSchemaSql() + "; CREATE TABLE Notes (x)");
    ASSERT_TRUE(db.OpenDB());
    EXPECT_FALSE(db.CheckDBTables(&tables));
    // A refused database still hands back its names: the four of the archive and Notes, 4 + 1 = 5.
    EXPECT_EQ(tables, db.ListDBTables());
    EXPECT_EQ(tables.size(), 5);
    db.CloseDB();
}
