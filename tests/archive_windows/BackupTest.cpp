/*
 * Tests the backup, which moves the live database to a target file and puts a fresh one, made from
 * the template with the device names copied in, in its place. A fixture builds a live database
 * with devices and one registered log file. One test follows the backup when it succeeds; a table
 * of cases then breaks it at one step after another and demands that the live database is whole
 * and open again. The remaining tests work the backup window and the copy and move functions
 * underneath. Failures are produced by damaging files or by swapping in file operations that
 * refuse.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/DatabaseBackup.h"
#include "archive/Registration.h"
#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_BackupDB.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The members are public because the functions in the table of failures below are not part of the
// class and still need the folder, the paths and the helper for failing moves.
class Backup : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(db.OpenDB());
        for (const char* name : {"Zeta", "Alpha", "Gone"})
            ASSERT_TRUE(db.InsertDevice(QString::fromLatin1(name)));
        // The ids are 1 for Zeta, 2 for Alpha and 3 for Gone. Deleting the last leaves a used id
        // that no row shows.
        ASSERT_TRUE(db.DeleteDevice("3"));
        const QString log = folder.file("data/LOG.DAT");
        ASSERT_TRUE(WriteLogFile(log, LogFileHeader(),
                                 {SampleRecord(2011, 1, 1, 0, 0, 0, 1), SampleRecord(2011, 1, 1, 0, 0, 1, 2)}));
        ScannedFile s;
        ASSERT_TRUE(ScanFile(log, s));
        // The scan supplies the size and the times as registration wants them. The file goes to
        // device 1, Zeta, and its two records become two rows in CH_Data.
        ASSERT_EQ(RegisterFile(db, {log, "LOG.DAT", s.SizeText, s.StartText, s.EndText, "1", "DAT"}),
                  RegistrationResult::Registered);
        backups = folder.file("backups");
        ASSERT_TRUE(QDir().mkpath(backups));
        // The folder exists but this file does not, as a backup refuses a target that is already
        // there.
        target = backups + "/2024.MDB";
    }
    // The live database is open and holds what it held before the backup.
    void expectLiveWhole()
    {
        ASSERT_TRUE(db.IsOpen());
        // Both are made absolute, so that only the place counts and not the way the path is
        // written.
        EXPECT_EQ(QFileInfo(db.Path()).absoluteFilePath(), QFileInfo(LiveDatabasePath()).absoluteFilePath());
        EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM File_Info"), 1);
        EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 2);
        EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM MC_Info"), 2);
        // Neither the half-made new database nor a target file may stay behind.
        EXPECT_FALSE(QFileInfo::exists(NewDatabasePath()));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // File operations that fail at the n-th move (1: live to target, 2: new
    // to live, 3: putting the live database back).
    static BackupFileOps FailingMoves(std::vector<int> failing)
    {
        BackupFileOps ops;
        // The function object is copied when the operations are returned and assigned. The shared
        // pointer makes all copies count together; a plain captured number would be counted
        // separately in each.
        auto calls = std::make_shared<int>(0);
        ops.Move = [calls, failing](const QString& from, const QString& to, QString* why) {
            ++*calls;
            if (std::find(failing.begin(), failing.end(), *calls) != failing.end()) {
                *why = QStringLiteral("refused by the test");
                return false;
            }
            // Moves that are not listed really happen. With {2, 3} the live file does reach the
            // target, and only then are the next two moves refused.
            return MoveFileWhole(from, to, why);
        };
        return ops;
    }

    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
    QString backups;
    QString target;
};

} // namespace

TEST_F(Backup, RowsMoveAndDevicesKeepTheirNamesAndIds)
{
    const BackupOutcome out = BackupDatabase(db, target);
    ASSERT_EQ(out.Result, BackupOutcome::Done) << out.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(NewDatabasePath()));

    // The backup is the former live database with all its rows.
    ReportedADO old;
    ASSERT_TRUE(old.OpenDB(target, DbOpenMode::ReadOnly));
    EXPECT_EQ(QueryCount(old.Connection(), "SELECT COUNT(*) FROM CH_Data"), 2);
    EXPECT_EQ(QueryCount(old.Connection(), "SELECT COUNT(*) FROM File_Info"), 1);
    // These are the channel rows of the one registered file.
    EXPECT_EQ(QueryCount(old.Connection(), "SELECT COUNT(*) FROM CH_Info"), 6);

    // The new live database is open, knows every device under its id, and nothing else.
    ASSERT_TRUE(db.IsOpen());
    std::vector<DeviceRow> devices;
    ASSERT_TRUE(db.RefreshDeviceList(devices));
    ASSERT_EQ(devices.size(), 2u);
    // The list is sorted by name, so Alpha with id 2 comes before Zeta with id 1.
    EXPECT_EQ(devices[0].MC_Name, "Alpha");
    EXPECT_EQ(devices[0].MC_ID, "2");
    EXPECT_EQ(devices[1].MC_Name, "Zeta");
    EXPECT_EQ(devices[1].MC_ID, "1");
    for (const char* table : {"File_Info", "CH_Info", "CH_Data"})
        EXPECT_EQ(QueryCount(db.Connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0);
    // A device made now does not take the id of one deleted before the backup.
    ASSERT_TRUE(db.InsertDevice("New"));
    // Ids 1 to 3 have been used, 3 by the deleted device, so the next is 4 even in the new file.
    EXPECT_EQ(db.Connection().LastInsertId(), 4);
    EXPECT_TRUE(boxes.calls().empty());
}

// ---- Every step that can fail ---------------------------------------------------

namespace {

// Declared ahead because the two types need each other: a case holds a function taking the
// fixture, and the fixture takes the case as its parameter.
class BackupFailure;
struct FailureCase {
    // Becomes part of the test's name, where googletest allows only letters, digits and
    // underscores.
    const char* name;
    std::function<void(BackupFailure&)> arrange;
    const char* message; // how the outcome's text starts
};

class BackupFailure : public Backup, public ::testing::WithParamInterface<FailureCase> {
public:
    // Holds the real file operations unless a case replaces one of them.
    BackupFileOps ops;
};

// Gives the template other content. The live database was already installed from it in SetUp and
// is not affected; only the copy that the backup makes is.
void ReplaceTemplate(const QByteArray& content)
{
    QFile::remove(TemplateDatabasePath());
    QFile f(TemplateDatabasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Each case spoils one thing and names the start of the message that must result. "DB connection
// fail" stands twice, because both the fresh copy and the database in the live place have to open.
const FailureCase kFailures[] = {
    {"TemplateMissing", [](BackupFailure&) { QFile::remove(TemplateDatabasePath()); }, "The empty database"},
    {"TargetFolderMissing", [](BackupFailure& t) { QDir(t.backups).removeRecursively(); }, "The folder"},
    {"JournalBesideTheLiveFile", [](BackupFailure& t) { t.folder.writeText("DB/ZT640.MDB-journal", ""); },
     "The database"},
    {"TemplateCopyFails",
     [](BackupFailure& t) {
         // The reason given here must reach the user: it is added to the message after the colon.
         t.ops.Copy = [](const QString&, const QString&, QString* why) {
             *why = "disk full";
             return false;
         };
     },
     "The empty database cannot be copied: disk full"},
    {"TemplateIsNoDatabase", [](BackupFailure&) { ReplaceTemplate(QByteArray(4096, 'x')); }, "DB connection fail"},
    {"TemplateWithoutMC_Info",
     [](BackupFailure&) {
         // The replacement is a proper database without the device table. It can be copied and
         // opened, so the backup gets as far as the device names before it fails.
         QFile::remove(TemplateDatabasePath());
         Database other;
         ASSERT_TRUE(other.Create(TemplateDatabasePath()));
         ASSERT_TRUE(other.Exec("CREATE TABLE Other (x)"));
     },
     "The device names cannot be copied"},
    {"LiveCannotMove", [](BackupFailure& t) { t.ops = Backup::FailingMoves({1}); }, "The database cannot be moved"},
    {"NewCannotTakeItsPlace", [](BackupFailure& t) { t.ops = Backup::FailingMoves({2}); },
     "The new database cannot take"},
    {"NewLiveDoesNotOpen",
     [](BackupFailure& t) {
         auto moves = std::make_shared<int>(0);
         t.ops.Move = [moves](const QString& from, const QString& to, QString* why) {
             // The second move, new to live, reports success but leaves 4096 bytes of "y" in the
             // live place, so the fault shows only on opening. MoveFileWhole does not replace a
             // file, so these bytes must be cleared away before the old database can return.
             if (++*moves == 2) { // what arrives in the live place is no database
                 QFile f(to);
                 if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'y')) != 4096)
                     return false;
                 f.close();
                 return QFile::remove(from);
             }
             return MoveFileWhole(from, to, why);
         };
     },
     "DB connection fail"},
};

} // namespace

TEST_P(BackupFailure, LeavesTheLiveDatabaseWhole)
{
    // Runs after SetUp, so the database is already filled and open when the step is spoiled.
    GetParam().arrange(*this);
    const BackupOutcome out = BackupDatabase(db, target, ops);
    EXPECT_EQ(out.Result, BackupOutcome::Failed);
    EXPECT_TRUE(out.Message.startsWith(QString::fromLatin1(GetParam().message))) << out.Message.toStdString();
    expectLiveWhole();
    EXPECT_TRUE(boxes.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(EachStep, BackupFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Backup, WhenTheLiveDatabaseCannotBePutBackTheProgramEnds)
{
    frmZT640_BackupDB w(db);
    int ended = 0;
    // Replaces the real end of the program with a counter, so that the test can go on.
    w.EndProgram = [&] { ++ended; };
    // The first move has taken the live file to the target; the second and third fail. That leaves
    // no database in the live place, the one outcome with nothing to go on with.
    w.FileOps = FailingMoves({2, 3});
    w.Dir1->SetPath(backups);
    w.txtFName->setText("2024");
    w.btnStart_Click();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("DB connection fail"));
    EXPECT_EQ(boxes.calls()[0].title, "ZT640 Graph Viewer");
    // The data is not lost: it is in the target.
    ReportedADO old;
    ASSERT_TRUE(old.OpenDB(target, DbOpenMode::ReadOnly));
    EXPECT_EQ(QueryCount(old.Connection(), "SELECT COUNT(*) FROM CH_Data"), 2);
}

TEST_F(Backup, WindowRemembersTheFolderAndRefusesAnExistingTarget)
{
    {
        frmZT640_BackupDB w(db);
        EXPECT_EQ(w.windowTitle(), "DB Backup");
        EXPECT_EQ(w.Dir1->Path(), QDir::homePath()); // no CFG/BackupFolder.CFG: the defaults
        EXPECT_TRUE(w.lblFullPath->text().isEmpty());
        w.btnStart_Click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "Input Backup Filename.");
        // Without a file name the attempt ends before the folder is remembered.
        EXPECT_FALSE(QFileInfo::exists(folder.file("CFG/BackupFolder.CFG")));

        boxes.clear();
        w.Dir1->SetPath(backups);
        w.txtFName->setText("sub/2024");
        w.btnStart_Click();
        ASSERT_EQ(boxes.calls().size(), 1u); // a folder in the name is refused
        // The two data rows are still in the live database, so nothing was moved.
        EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 2);

        boxes.clear();
        w.txtFName->setText("2024");
        w.btnStart_Click();
        EXPECT_TRUE(boxes.calls().empty());
        // The window adds the extension: "2024" becomes 2024.MDB in the chosen folder.
        EXPECT_EQ(w.lblFullPath->text(), target);
        EXPECT_EQ(folder.readBytes("CFG/BackupFolder.CFG"), (target + "\r\n").toUtf8());
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_EQ(w.File1->count(), 1);
        EXPECT_EQ(w.File1->item(0)->text(), "2024.MDB");
        // The window's connection now reads the new live database, whose data table is empty.
        EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 0);
        EXPECT_EQ(w.result(), 0); // the window stays open

        // The same name again: refused, the folder remembered all the same.
        QFile::remove(folder.file("CFG/BackupFolder.CFG"));
        // The settings file has just been removed, so if it is there afterwards, this refused
        // attempt wrote it.
        w.btnStart_Click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "Using filename.");
        EXPECT_EQ(folder.readBytes("CFG/BackupFolder.CFG"), (target + "\r\n").toUtf8());
    }
    // Opened again, the window shows the last target's folder.
    frmZT640_BackupDB again(db);
    // The full path is read back from the settings file, and the folder and drive lists are set
    // from it.
    EXPECT_EQ(again.lblFullPath->text(), target);
    EXPECT_EQ(again.Dir1->Path(), backups);
    EXPECT_EQ(again.File1->Path(), backups);
    EXPECT_EQ(again.Drive1->Drive(), DriveListBox::RootOf(backups));
}

TEST(BackupWindow, RefusesToCloseAboveTheSizeLimit)
{
    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
    // A sparse file: the size counts, not the space it takes.
    ASSERT_TRUE(QFile::resize(LiveDatabasePath(), DB_SIZE_LIMIT + 1));
    {
        frmZT640_BackupDB w(db);
        w.show();
        // One byte above the limit is enough to keep the window open. The button and reject, which
        // QDialog also calls for the Esc key, must both respect this.
        EXPECT_FALSE(w.Form_Unload());
        w.btnClose_Click();
        EXPECT_TRUE(w.isVisible());
        w.reject();
        EXPECT_TRUE(w.isVisible());
        ASSERT_TRUE(QFile::resize(LiveDatabasePath(), DB_SIZE_LIMIT));
        // Exactly at the limit closing is allowed, and the size is read anew each time, not kept
        // from when the window opened.
        EXPECT_TRUE(w.Form_Unload());
        w.btnClose_Click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(BackupFiles, CopiesAndMovesAreWholeAndNeverReplaceAFile)
{
    TempProgramFolder folder;
    folder.writeText("a/one", "first");
    folder.writeText("b/two", "second");
    QString why;
    EXPECT_FALSE(CopyFileWhole(folder.file("a/one"), folder.file("b/two"), &why));
    EXPECT_EQ(folder.readBytes("b/two"), "second");
    EXPECT_FALSE(MoveFileWhole(folder.file("a/one"), folder.file("b/two"), &why));
    // A refused move must leave its source in place, or the only copy would be lost.
    EXPECT_EQ(folder.readBytes("a/one"), "first");
    EXPECT_TRUE(CopyFileWhole(folder.file("a/one"), folder.file("b/copy"), &why)) << why.toStdString();
    EXPECT_EQ(folder.readBytes("b/copy"), "first");
    EXPECT_TRUE(MoveFileWhole(folder.file("a/one"), folder.file("b/moved"), &why));
    EXPECT_FALSE(QFileInfo::exists(folder.file("a/one")));
    EXPECT_EQ(folder.readBytes("b/moved"), "first");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.file("b")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_FALSE(CopyFileWhole(folder.file("a/none"), folder.file("b/none"), &why));
    // A copy that fails must not leave an empty target, which later calls would take for an
    // existing file.
    EXPECT_FALSE(QFileInfo::exists(folder.file("b/none")));

    // Across file systems the move is a whole copy and then the removal.
    struct stat here {}, shm {};
    // A rename cannot cross file systems, so this part needs two of them. It is skipped where
    // /dev/shm is missing or lies on the same device as the test folder.
    if (::stat(QFile::encodeName(folder.path()).constData(), &here) == 0 && ::stat("/dev/shm", &shm) == 0
        && here.st_dev != shm.st_dev) {
        // Qt replaces the six X with a unique ending and removes the folder at the end of the
        // block.
        QTemporaryDir other(QStringLiteral("/dev/shm/zt640-test-XXXXXX"));
        ASSERT_TRUE(other.isValid());
        EXPECT_TRUE(MoveFileWhole(folder.file("b/moved"), other.path() + "/moved", &why)) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.file("b/moved")));
        QFile f(other.path() + "/moved");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "first");
    }
}
