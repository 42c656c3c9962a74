/*
 * Tests the database chooser, both built directly on an MdlADO_BView and opened through the viewer
 * window's btnRegFile_Click. The chooser takes its starting folder and file from DBPath when it is
 * constructed, and OK writes the chosen path back there and tries to connect. In the window tests,
 * onChooser acts on the dialog while it is open, so it has to be set before the button call.
 * Message boxes are recorded rather than read from the screen, and are cleared between steps so
 * that a check sees just the later ones.
 */
#include "tests/bview/BViewTestSupport.h"

#include "archive_windows/FolderLists.h"
#include "platform/ProgramFolder.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Keeps the list's own order, so comparing the result checks sorting as well as filtering.
QStringList Listed(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

} // namespace

TEST_F(BackupFiles, TheChooserOpensAtTheProgramFolderAndListsDatabaseFilesInAnyCase)
{
    MakeFile("backups/a.MDB", "x");
    MakeFile("backups/b.Mdb", "x");
    MakeFile("backups/notes.txt", "x");
    MakeFile("backups/c.mdb.txt", "x");
    ReportedADO ado;
    MdlADO_BView db(ado);
    // DBPath is still empty here, which is why the chooser falls back to the program folder.
    frmZT640_BView_DBOpen chooser(db, kBViewTitle);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("DB Select"));
    EXPECT_EQ(chooser.btnOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(chooser.btnCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(chooser.Drive1->Drive(), DriveListBox::RootOf(ProgramFolder()));
    EXPECT_EQ(chooser.Dir1->Path(), QDir::cleanPath(ProgramFolder()));
    EXPECT_EQ(chooser.File1->Pattern(), QStringLiteral("*.MDB"));
    EXPECT_TRUE(chooser.lblFName->text().isEmpty());

    chooser.Dir1->SetPath(folder.file("backups"));
    EXPECT_EQ(chooser.File1->Path(), chooser.Dir1->Path());
    // The pattern ignores case but must match the end of the name, so c.mdb.txt is out. The order
    // ignores case too: by character code "Boiler" would come before "a.MDB", while here it
    // follows "b.Mdb" because '.' sorts before 'o'.
    EXPECT_EQ(Listed(*chooser.File1), QStringList({"a.MDB", "b.Mdb", "Boiler 2010.mdb"}));
    ASSERT_TRUE(chooser.File1->ClickFile(QStringLiteral("b.Mdb")));
    EXPECT_EQ(chooser.lblFName->text(), QStringLiteral("b.Mdb"));

    // A change of file system goes to its root folder.
    chooser.Drive1->SetDrive(folder.path());
    EXPECT_EQ(chooser.Dir1->Path(), DriveListBox::RootOf(folder.path()));
}

TEST_F(BackupFiles, OkWithoutAFileDoesNothing)
{
    BViewWindow w;
    w.onChooser = [&](frmZT640_BView_DBOpen& c) {
        // No file has been clicked, so OK must return before it connects, reports or closes
        // anything.
        c.btnOK_Click();
        EXPECT_TRUE(c.isVisible());
    };
    w->btnRegFile_Click();
    EXPECT_EQ(w.choosers, 1);
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_FALSE(w.db().DBConnected());
    EXPECT_TRUE(w.db().DBPath.isEmpty());
}

TEST_F(BackupFiles, AGoodChoiceConnectsAndCloses)
{
    BViewWindow w;
    EXPECT_TRUE(w.SelectDB(backup));
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("DB connected.")});
    EXPECT_EQ(w.boxes.calls()[0].title, kBViewTitle);
    EXPECT_TRUE(w.db().DBConnected());
    EXPECT_EQ(w.db().DBPath, backup);
    // The path is held twice, in the module's DBPath and in the open database itself; after a good
    // choice both must agree.
    EXPECT_EQ(w->State().Db().Path(), backup);
    EXPECT_TRUE(w->State().Db().Connection().IsReadOnly());
}

TEST_F(BackupFiles, AGoodThenABadChoiceLeavesNoDatabaseOpen)
{
    // The extension gets the file past the list's filter, so it is the content that makes the
    // connection fail.
    const QString text = MakeFile("backups/notes.MDB", "not a database\r\n");
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(backup));
    w.PickDevice(1);
    ASSERT_EQ(w->State().SelectedMC_ID, QString::number(device));
    w.boxes.clear();

    w.onChooser = [&](frmZT640_BView_DBOpen& c) {
        EXPECT_TRUE(c.File1->ClickFile(QStringLiteral("notes.MDB")));
        c.btnOK_Click();
        EXPECT_TRUE(c.isVisible()); // open for another choice
        // The earlier good connection is already gone while the chooser is still open, and the
        // Cancel that follows does not bring it back.
        EXPECT_FALSE(w.db().DBConnected());
        c.btnCancel_Click();
    };
    w->btnRegFile_Click();
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("DB connection fail.")});
    EXPECT_EQ(w.boxes.calls()[0].title, kBViewTitle);
    EXPECT_FALSE(w.db().DBConnected());
    // DBPath names the last file tried, even a failed one, so it can't be used to tell whether a
    // database is open; DBConnected tells that.
    EXPECT_EQ(w.db().DBPath, folder.file("backups/notes.MDB"));

    // The window keeps its device, but the device cell and the refresh wait
    // for a database.
    EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
    w.boxes.clear();
    w->sprdMC_ButtonClicked(2, 1);
    EXPECT_EQ(w.pickers, 1); // only the first pick
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Select DB.")});
    EXPECT_EQ(w.boxes.calls()[0].title, kBViewTitle);
    // With the cells cleared, the range text is a lone space. Finding it unchanged after the timer
    // call shows that no range was written.
    w->sprdDT_SEGrid->ClearRange(1, 1, 2, 2);
    // Started by hand, so that finding it inactive afterwards proves the handler stops it even
    // without a database.
    w->tmrRefreshRange.start();
    w->tmrRefreshRange_Timer();
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    EXPECT_EQ(w.RangeText(1), QStringLiteral(" "));
    // Still the one "Select DB." from the device cell: the refresh gives up without a message of
    // its own.
    EXPECT_EQ(w.Messages().size(), 1u);
    w->btnExit_Click(); // closing with nothing open
    EXPECT_FALSE(w.db().DBConnected());
}

TEST_F(BackupFiles, AFileWithAForeignTableIsClosedAgain)
{
    // The archive's schema is complete here, so the extra Notes table alone is the reason for the
    // refusal.
    const QString five = MakeDatabase("backups/five.MDB", ArchiveSchemaSql() + "; CREATE TABLE Notes (x)");
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(backup));
    w.boxes.clear();
    QStringList listed;
    w.onChooser = [&](frmZT640_BView_DBOpen& c) {
        // A failing ASSERT leaves only the lambda, not the test, and would skip the Cancel below.
        ASSERT_TRUE(c.File1->ClickFile(QStringLiteral("five.MDB")));
        c.btnOK_Click();
        EXPECT_TRUE(c.isVisible());
        // The table names are listed even though the file is refused, so the user can see what it
        // held. Rows count from 1.
        for (int r = 1; r <= c.sprdTable.MaxRows(); ++r)
            listed << c.sprdTable.Text(r, 1);
        c.btnCancel_Click();
    };
    w->btnRegFile_Click();
    EXPECT_EQ(listed, QStringList({"MC_Info", "File_Info", "CH_Info", "CH_Data", "Notes"}));
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("DB connection fail.")});
    EXPECT_FALSE(w.db().DBConnected());
    EXPECT_FALSE(w->State().Db().IsOpen());
}

TEST_F(BackupFiles, CancelKeepsTheOpenDatabaseAndReopeningShowsTheLastFolderAndFile)
{
    MakeFile("backups/other.MDB", "x");
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(backup));
    w.boxes.clear();
    w.onChooser = [&](frmZT640_BView_DBOpen& c) {
        EXPECT_EQ(c.Drive1->Drive(), DriveListBox::RootOf(backup));
        EXPECT_EQ(c.Dir1->Path(), QDir::cleanPath(folder.file("backups")));
        EXPECT_EQ(c.File1->Path(), c.Dir1->Path());
        EXPECT_EQ(c.lblFName->text(), QStringLiteral("Boiler 2010.mdb"));
        EXPECT_EQ(c.File1->FileName(), QStringLiteral("Boiler 2010.mdb"));
        // Another file clicked, then Cancel: nothing changes.
        ASSERT_TRUE(c.File1->ClickFile(QStringLiteral("other.MDB")));
        c.btnCancel_Click();
        EXPECT_FALSE(c.isVisible());
    };
    w->btnRegFile_Click();
    // One chooser came from SelectDB, the second from the button.
    EXPECT_EQ(w.choosers, 2);
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_TRUE(w.db().DBConnected());
    EXPECT_EQ(w.db().DBPath, backup);
    EXPECT_EQ(w->State().Db().Path(), backup);
}

TEST_F(BackupFiles, AStoredFolderThatIsGoneIsLeftOutSilently)
{
    ReportedADO ado;
    MdlADO_BView db(ado);
    db.DBPath = folder.file("gone/old.MDB");
    // Must exist before the chooser does, because a message from the constructor is what this test
    // rules out.
    MsgBoxRecorder boxes;
    frmZT640_BView_DBOpen chooser(db, kBViewTitle);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(chooser.Drive1->Drive(), DriveListBox::RootOf(folder.path()));
    EXPECT_EQ(chooser.Dir1->Path(), DriveListBox::RootOf(folder.path())); // the file system's root
    // The file name is dropped together with its missing folder; otherwise OK would join old.MDB
    // to the root folder.
    EXPECT_TRUE(chooser.lblFName->text().isEmpty());
    chooser.btnOK_Click(); // nothing chosen: nothing happens
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(db.DBPath, folder.file("gone/old.MDB"));
}

// The root is the one folder whose path ends in a separator, so both splitting DBPath and joining
// it again need care: a plain join would give "//zt640-not-there.MDB".
TEST(BViewChooser, AFileInTheRootFolderIsShownThereAgain)
{
    TempProgramFolder folder;
    ReportedADO ado;
    MdlADO_BView db(ado);
    db.DBPath = QStringLiteral("/zt640-not-there.MDB");
    frmZT640_BView_DBOpen chooser(db, kBViewTitle);
    EXPECT_EQ(chooser.Drive1->Drive(), QStringLiteral("/"));
    EXPECT_EQ(chooser.Dir1->Path(), QStringLiteral("/"));
    // The name is shown although no such file exists: it is enough that its folder does.
    EXPECT_EQ(chooser.lblFName->text(), QStringLiteral("zt640-not-there.MDB"));
    // OK joins the root and the name with one separator.
    MsgBoxRecorder boxes;
    chooser.btnOK_Click();
    EXPECT_EQ(db.DBPath, QStringLiteral("/zt640-not-there.MDB"));
    EXPECT_EQ(boxes.calls().size(), 1u); // the file is not there: "DB connection fail."
    // SQLite can create a missing file on opening; a failed choice must not leave one behind.
    EXPECT_FALSE(QFile::exists(db.DBPath));
}
