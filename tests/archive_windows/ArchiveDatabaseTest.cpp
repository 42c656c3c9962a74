/*
 * Runs the archive's database layer against real files in a temporary program folder. The first
 * tests cover installing, opening and closing, and how errors are reported; the later ones share a
 * fixture with an open live database and send devices, files and channels through the connection
 * object, often checking the stored rows with plain SQL. Message boxes are recorded instead of
 * shown, so a test can demand either the exact error texts or that nothing was reported. A
 * recorder has to exist before the call whose boxes it should catch.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/ArchiveValues.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Compared as a list, so the order counts too: devices first, then files, channels and data.
const QStringList kArchiveTables = {"MC_Info", "File_Info", "CH_Info", "CH_Data"};
}

// ---- Files and connection -------------------------------------------------------

TEST(ArchiveDatabase, FreshTemplateListsExactlyTheFourTables)
{
    ArchiveFolder folder;
    ASSERT_TRUE(folder.ok()) << folder.error().toStdString();
    for (const QString& path : {TemplateDatabasePath(), LiveDatabasePath()}) {
        Database db;
        ASSERT_TRUE(db.Open(path, DbOpenMode::ReadOnly)) << db.LastError().Description.toStdString();
        EXPECT_EQ(db.UserTables(), kArchiveTables);
        // In this mode SQLite keeps its rollback journal in a file beside the database and deletes
        // it when a transaction ends.
        EXPECT_EQ(QueryRows(db, "PRAGMA journal_mode"), std::vector<QString>{"delete"});
    }
    // The template the build put into the program folder of the tests.
    const QString built = QCoreApplication::applicationDirPath() + "/DB/ZT640_ORG.MDB";
    // Checked only where the build has put one, so the test also runs without it.
    if (QFileInfo::exists(built)) {
        Database db;
        ASSERT_TRUE(db.Open(built, DbOpenMode::ReadOnly));
        EXPECT_EQ(db.UserTables(), kArchiveTables);
    }
}

TEST(ArchiveDatabase, InstallingNeverReplacesTheLiveDatabase)
{
    ArchiveFolder folder;
    ASSERT_TRUE(folder.ok());
    ReportedADO ado;
    ASSERT_TRUE(ado.OpenDB());
    MsgBoxRecorder boxes;
    ASSERT_TRUE(ado.InsertDevice("Line 1"));
    // The connection is closed before the second install, so the device row must come back from
    // the file on disk.
    ado.CloseDB();

    // Finding a live database already there counts as success, not as an error.
    ASSERT_TRUE(InstallArchiveDatabases(TemplateDatabasePath(), LiveDatabasePath()));
    ASSERT_TRUE(ado.OpenDB());
    std::vector<DeviceRow> devices;
    ASSERT_TRUE(ado.RefreshDeviceList(devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].MC_Name, "Line 1");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(ArchiveDatabase, OpeningNeverCreatesAFile)
{
    TempProgramFolder folder;
    ReportedADO ado;
    EXPECT_FALSE(ado.OpenDB());
    EXPECT_FALSE(QFileInfo::exists(LiveDatabasePath()));
    EXPECT_FALSE(ado.IsOpen());

    // A file that is not a database fails as a missing one does.
    folder.writeText("DB/ZT640.MDB", QByteArray("not a database at all, just some text").repeated(40));
    EXPECT_FALSE(ado.OpenDB());
    EXPECT_FALSE(ado.IsOpen());
    // The error stays readable on the connection object even though no database is open.
    EXPECT_NE(ado.Connection().LastError().Number, 0);
    EXPECT_FALSE(ado.OpenDB(folder.file("DB/ZT640.MDB"), DbOpenMode::ReadOnly));
    // An empty file would be a new database to the engine: it is no archive.
    folder.writeText("DB/Empty.MDB", QByteArray());
    Database db;
    // Opening succeeds here, so only the empty table list tells such a file from an archive.
    ASSERT_TRUE(db.Open(folder.file("DB/Empty.MDB"), DbOpenMode::ReadOnly));
    EXPECT_TRUE(db.UserTables().isEmpty());
}

TEST(ArchiveDatabase, ReadOnlyConnectionWritesNothing)
{
    ArchiveFolder folder;
    ReportedADO ado;
    ASSERT_TRUE(ado.OpenDB(LiveDatabasePath(), DbOpenMode::ReadOnly));
    MsgBoxRecorder boxes;
    EXPECT_FALSE(ado.InsertDevice("X"));
    // One failure gives two boxes: the number with SQLite's own description, then the statement. 8
    // is SQLite's code for a read-only database. The statement appears with its placeholders, so
    // the name "X" is not in the text.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "[8]attempt to write a readonly database");
    EXPECT_EQ(boxes.calls()[1].text, "INSERT INTO MC_Info (MC_Name) VALUES (?)");
}

TEST(ArchiveDatabase, ErrorReportShowsNumberAndDescriptionThenTheStatement)
{
    ArchiveFolder folder;
    ReportedADO ado;
    ASSERT_TRUE(ado.OpenDB());
    // Dropping the table behind the object's back makes its next query fail while the connection
    // itself stays good.
    ASSERT_TRUE(ado.Connection().Exec("DROP TABLE File_Info"));
    MsgBoxRecorder boxes;
    // False here means that the query failed; for a file that is merely not registered the same
    // false comes without a box.
    EXPECT_FALSE(ado.IsFileRegistered("1", "A.DAT"));
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "[1]no such table: File_Info");
    EXPECT_EQ(boxes.calls()[1].text, "SELECT COUNT(*) FROM File_Info WHERE MC_ID = ? AND F_Name = ?");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::OkOnly);
    EXPECT_EQ(boxes.calls()[0].title, QCoreApplication::applicationName());
    // A closed connection reports the same way.
    ado.CloseDB();
    boxes.clear();
    std::vector<DeviceRow> devices;
    EXPECT_FALSE(ado.RefreshDeviceList(devices));
    ASSERT_EQ(boxes.calls().size(), 2u);
    // The blank at the end belongs to the statement and is compared too.
    EXPECT_EQ(boxes.calls()[1].text, "SELECT MC_Name, MC_ID FROM MC_Info ORDER BY MC_Name ");
}

TEST(ArchiveDatabase, StatementsOutliveNoClose)
{
    ArchiveFolder folder;
    Database db;
    ASSERT_TRUE(db.Open(LiveDatabasePath(), DbOpenMode::ReadWrite));
    // Declared after the database, so it is destroyed first; by then it has already been
    // finalized, and its destructor has to cope with that.
    Statement q(db, "SELECT MC_ID FROM MC_Info");
    ASSERT_TRUE(q.IsValid());
    db.Close(); // finalizes q, which then only reports errors
    EXPECT_FALSE(q.IsValid());
    EXPECT_EQ(q.Step(), Statement::Error);
}

// ---- Statements ----------------------------------------------------------------

class ArchiveStatements : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can rely on an
    // open database.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(ado.OpenDB());
    }
    // Returns the new row's id as text, the form the other calls take. The id is that of the
    // connection's last insert, so it must be read before anything else is inserted. EXPECT is
    // used because ASSERT needs a function that returns nothing.
    QString addDevice(const QString& name)
    {
        EXPECT_TRUE(ado.InsertDevice(name));
        return QString::number(ado.Connection().LastInsertId());
    }

    // The order matters: members are destroyed in reverse, so the connection is gone before the
    // folder with its file is removed.
    ArchiveFolder folder;
    ReportedADO ado;
    MsgBoxRecorder boxes;
};

TEST_F(ArchiveStatements, TimesKeepTheirTextThroughTheDatabase)
{
    const QString dev = addDevice("D");
    const QString texts[] = {"2000-01-01 00:00:00", "2010-06-15 12:00:00", "2015-12-31 23:59:59",
                             "2026-07-04 18:45:30"};
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        // The year makes the name unique: "2010-06-15 12:00:00" is stored as F2010.DAT.
        const QString name = "F" + t.left(4) + ".DAT";
        ASSERT_TRUE(ado.InsertFileInfo(name, "576", t, t, dev, "DAT"));
        std::vector<FileListRow> rows;
        ASSERT_TRUE(ado.RefreshFileList(rows));
        // The list also holds the files of earlier rounds, so the row is looked up by name.
        // Without this flag a missing row would pass unnoticed, since the loop would then check
        // nothing.
        bool seen = false;
        for (const FileListRow& r : rows) {
            if (r.F_Name == name) {
                EXPECT_EQ(DayNumberText(r.SDT), t);
                EXPECT_EQ(DayNumberText(r.EDT), t);
                seen = true;
            }
        }
        EXPECT_TRUE(seen);
    }
    // 2000-01-01 and 2010-06-15 12:00 are stored as the day numbers of the calendar.
    EXPECT_EQ(QueryRows(ado.Connection(), "SELECT SDT FROM File_Info ORDER BY SDT LIMIT 2"),
              (std::vector<QString>{"36526.0", "40344.5"}));
    // A stored time a hair below a whole second (as another program may have
    // computed it) reads as that second.
    ASSERT_TRUE(ado.Connection().Exec("UPDATE File_Info SET EDT = 40344.5 - 1e-9 WHERE SDT = 40344.5"));
    std::vector<FileListRow> rows;
    ASSERT_TRUE(ado.RefreshFileList(rows));
    bool seen = false;
    for (const FileListRow& r : rows) {
        // An exact comparison is sound: 40344.5 has an exact binary form, and the update left SDT
        // alone.
        if (r.SDT == 40344.5) {
            // Shows that the small difference really is in the database and is rounded away only
            // when the text is made.
            EXPECT_LT(r.EDT, r.SDT);
            EXPECT_EQ(DayNumberText(r.EDT), "2010-06-15 12:00:00");
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ArchiveStatements, NamesWithQuotesAreStoredAndFound)
{
    const QString dev = addDevice("O'Brien's \"line\"");
    // Both kinds of quotes come back unchanged, and a part of the name is no match.
    EXPECT_TRUE(ado.DeviceNameExists("O'Brien's \"line\""));
    EXPECT_TRUE(ado.DeviceNameExists("o'brien's \"LINE\"")); // names compare without regard to case
    EXPECT_FALSE(ado.DeviceNameExists("O'Brien"));
    ASSERT_TRUE(ado.InsertFileInfo("it's.DAT", "1024", "2010-01-01 00:00:00", "2010-01-02 00:00:00", dev, "DAT"));
    EXPECT_TRUE(ado.IsFileRegistered(dev, "it's.DAT"));
    EXPECT_FALSE(ado.IsFileRegistered(dev, "IT'S.DAT")); // file names keep their case
    EXPECT_EQ(ado.GetRegisteredSize(dev, "it's.DAT"), "1024");
    EXPECT_FALSE(ado.GetFileId(dev, "it's.DAT").isEmpty());
    std::vector<FileListRow> rows;
    ASSERT_TRUE(ado.RefreshFileList(rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MC_Name, "O'Brien's \"line\"");
    EXPECT_EQ(rows[0].F_Name, "it's.DAT");
    EXPECT_EQ(rows[0].MC_ID, dev);

    LogFileHeader h;
    h.Channel[0].ChName = "ch'1";
    // Channel texts are treated differently from device and file names: each apostrophe is stored
    // as a backquote, so "'C" becomes "`C". Element 0 of the array is channel number 1 in the
    // table.
    h.Channel[0].Unit = "'C";
    ASSERT_TRUE(ado.InsertChannelInfo(rows[0].F_ID, h));
    EXPECT_EQ(QueryRows(ado.Connection(), "SELECT CH_Name, VUT FROM CH_Info WHERE CH_NO = 1"),
              std::vector<QString>{"ch`1|`C"});
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ArchiveStatements, LookupsOfWhatIsNotRegisteredAreEmpty)
{
    const QString dev = addDevice("D");
    // Finding nothing is an ordinary answer: an empty text or false, and no message box.
    EXPECT_EQ(ado.GetFileId(dev, "none.DAT"), "");
    EXPECT_EQ(ado.GetRegisteredSize(dev, "none.DAT"), "");
    EXPECT_FALSE(ado.IsFileRegistered(dev, "none.DAT"));
    // An id that is no whole number matches nothing (a damaged settings file).
    ASSERT_TRUE(ado.InsertFileInfo("a.DAT", "600", "2010-01-01 00:00:00", "2010-01-01 00:00:00", dev, "DAT"));
    EXPECT_FALSE(ado.IsFileRegistered("x" + dev, "a.DAT"));
    // The whole text has to be a number; the digits it begins with are not taken as the id.
    EXPECT_FALSE(ado.IsFileRegistered(dev + "; DROP TABLE MC_Info", "a.DAT"));
    // Blanks around the number do no harm.
    EXPECT_TRUE(ado.IsFileRegistered(" " + dev + " ", "a.DAT"));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ArchiveStatements, UpdateWithAnEqualSizeChangesNothing)
{
    const QString dev = addDevice("D");
    ASSERT_TRUE(ado.InsertFileInfo("a.DAT", "1216", "2010-01-01 00:00:00", "2010-01-01 00:10:00", dev, "DAT"));
    // The size decides whether anything is written. With 1216 already stored, the new dates are
    // dropped and the result is false without a box, so a caller cannot take false alone as an
    // error.
    EXPECT_FALSE(ado.UpdateFileInfo(dev, "a.DAT", "1216", "2011-01-01 00:00:00", "2011-01-01 00:10:00"));
    EXPECT_TRUE(boxes.calls().empty());
    std::vector<FileListRow> rows;
    ASSERT_TRUE(ado.RefreshFileList(rows));
    EXPECT_EQ(DayNumberText(rows[0].SDT), "2010-01-01 00:00:00");

    // A different size is enough: 1216 becomes 1280, and the new end time is stored with it.
    EXPECT_TRUE(ado.UpdateFileInfo(dev, "a.DAT", "1280", "2010-01-01 00:00:00", "2010-01-01 00:10:01"));
    ASSERT_TRUE(ado.RefreshFileList(rows));
    EXPECT_EQ(rows[0].F_Size, "1280");
    EXPECT_EQ(DayNumberText(rows[0].EDT), "2010-01-01 00:10:01");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ArchiveStatements, TimeThatIsNoDateIsReportedAndNothingStored)
{
    const QString dev = addDevice("D");
    // The texts must become day numbers before they are stored, and month 0 has none. The failure
    // is reported like one from the engine, under 20, SQLite's code for a type mismatch.
    EXPECT_FALSE(ado.InsertFileInfo("a.DAT", "512", "2000-00-00 00:00:00", "2000-00-00 00:00:00", dev, "DAT"));
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "[20]Not a valid date and time: 2000-00-00 00:00:00");
    EXPECT_EQ(boxes.calls()[1].text,
              "INSERT INTO File_Info (F_Name, F_Size, SDT, EDT, MC_ID, F_Type) VALUES (?, ?, ?, ?, ?, ?)");
    // The count must be 0; a query that failed would give -1.
    EXPECT_EQ(QueryCount(ado.Connection(), "SELECT COUNT(*) FROM File_Info"), 0);
}

TEST_F(ArchiveStatements, DevicesAndTheirFiles)
{
    const QString a = addDevice("beta");
    const QString b = addDevice("Alpha");
    EXPECT_TRUE(ado.DeviceHasNoFiles(a));
    // One file is enough to make the device count as used; the other device is not affected.
    ASSERT_TRUE(ado.InsertFileInfo("a.DAT", "600", "2010-01-01 00:00:00", "2010-01-01 00:00:00", a, "ZTD"));
    EXPECT_FALSE(ado.DeviceHasNoFiles(a));
    EXPECT_TRUE(ado.DeviceHasNoFiles(b));

    std::vector<DeviceRow> devices;
    ASSERT_TRUE(ado.RefreshDeviceList(devices));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].MC_Name, "Alpha"); // by name, without regard to case
    EXPECT_EQ(devices[0].MC_ID, b);
    EXPECT_EQ(devices[1].MC_Name, "beta");

    // Renaming keeps the id, so the files that refer to the device still belong to it.
    EXPECT_TRUE(ado.UpdateDevice(a, "Gamma"));
    EXPECT_TRUE(ado.DeleteDevice(b));
    ASSERT_TRUE(ado.RefreshDeviceList(devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].MC_Name, "Gamma");
    EXPECT_EQ(devices[0].MC_ID, a);
    // An id is never handed out again.
    const QString c = addDevice("Delta");
    // The deleted device had the highest id. Taking the highest one left plus one would hand out
    // that same id again, and old references could then point to the wrong device.
    EXPECT_GT(c.toLongLong(), b.toLongLong());

    // Deleting a registration's rows, children first.
    const QString f = ado.GetFileId(a, "a.DAT");
    // The file's id was looked up beforehand, because once its row in File_Info is gone there is
    // no way to find it by name. Each call removes the rows of one table only, so all three are
    // needed.
    EXPECT_TRUE(ado.DeleteChannelData(f));
    EXPECT_TRUE(ado.DeleteChannelInfo(f));
    EXPECT_TRUE(ado.DeleteFileInfo(f));
    EXPECT_TRUE(ado.DeviceHasNoFiles(a));
    EXPECT_EQ(QueryRows(ado.Connection(), "SELECT F_Type FROM File_Info"), std::vector<QString>{});
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ArchiveStatements, DeviceNamesAreCopiedWithTheirIds)
{
    const QString a = addDevice("Zeta");
    const QString b = addDevice("alpha");
    const QString gone = addDevice("Gone");
    // The device with the highest id goes before the copy, so no row carries that id over.
    ASSERT_TRUE(ado.DeleteDevice(gone));

    // The new database starts as a copy of the template, with the tables but no devices.
    // QFile::copy does not overwrite, so no file may be there yet.
    ASSERT_TRUE(QFile::copy(TemplateDatabasePath(), NewDatabasePath()));
    ReportedADO fresh;
    ASSERT_TRUE(fresh.OpenDB(NewDatabasePath(), DbOpenMode::ReadWrite));
    DbError error;
    // Called on the source, with the target as the argument.
    ASSERT_TRUE(ado.CopyDeviceNames(fresh, &error)) << error.Description.toStdString();
    std::vector<DeviceRow> devices;
    ASSERT_TRUE(fresh.RefreshDeviceList(devices));
    ASSERT_EQ(devices.size(), 2u);
    // By character codes "Z" (90) would come before "a" (97), so this order shows that case is
    // ignored.
    EXPECT_EQ(devices[0].MC_Name, "alpha");
    EXPECT_EQ(devices[0].MC_ID, b);
    EXPECT_EQ(devices[1].MC_Name, "Zeta");
    EXPECT_EQ(devices[1].MC_ID, a);
    // The new database's next device does not take the deleted device's id.
    ASSERT_TRUE(fresh.InsertDevice("New"));
    // Passes only if the copy carries over the highest id ever used as well as the rows.
    EXPECT_GT(fresh.Connection().LastInsertId(), gone.toLongLong());
    EXPECT_TRUE(boxes.calls().empty());
}
