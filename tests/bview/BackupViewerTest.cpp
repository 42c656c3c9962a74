/*
 * Drives the backup viewer's window through its button handlers and checks what it shows, which
 * messages it gives and what it leaves on disk. The full path is SelectDB, which opens a database
 * through the chooser, then PickDevice, which takes a row in the picker and runs the range
 * refresh, then btnLoad_Click, which fills the sample store. Each step needs the one before it:
 * the device button asks for a database first, and Load asks for a device. Tests on BackupFiles
 * work on its copied database; the others start in a program folder without one.
 */
#include "tests/bview/BViewTestSupport.h"

#include "archive_windows/SelectMC.h"
#include "viewer/GraphViewerProgram.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(BackupViewerStart, FirstStartHasNoDatabaseAndSaysNothing)
{
    // Declared before the window, so it is destroyed after it and the folder is still there while
    // the window closes.
    TempProgramFolder folder;
    BViewWindow w;
    ASSERT_FALSE(w->StartFailed());
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZT640 - Backup Viewer Ver 1.00"));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmZT640_BView"));
    EXPECT_EQ(w->btnRegFile->objectName(), QStringLiteral("btnSelectDB"));
    EXPECT_EQ(w->btnRegFile->text(), QStringLiteral("&Select DB"));
    EXPECT_FALSE(w.db().DBConnected());
    EXPECT_TRUE(w.db().DBPath.isEmpty());
    EXPECT_FALSE(w->State().Db().IsOpen());
    EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
    EXPECT_TRUE(w->sprdMCGrid->Text(1, 1).isEmpty());
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    // Until a range is known the eleven time labels just carry their own index, 0 to 10; the
    // refresh replaces them with times.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(w->Picture1->XLabel[size_t(i)], QString::number(i));
    EXPECT_EQ(w->sprdCHGrid->Text(0, 0), QStringLiteral("CH"));
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(w->State().ChannelEnabled[size_t(n)] && w->State().ScaleVisible[size_t(n)]);

    w->sprdMC_ButtonClicked(1, 1); // not the button column: nothing
    EXPECT_TRUE(w.Messages().empty());
    // Column 2 holds the device button. Without a database it gives "Select DB." instead of
    // opening the picker; the Load that follows asks for the device, not for the database, which
    // fixes the order of the two messages below.
    w->sprdMC_ButtonClicked(2, 1);
    w->btnLoad_Click();
    ASSERT_EQ(w.Messages(), (std::vector<QString>{QStringLiteral("Select DB."), QStringLiteral("Select DEVICE.")}));
    for (const MsgBoxCall& c : w.boxes.calls())
        EXPECT_EQ(c.title, kBViewTitle);
    EXPECT_EQ(w.pickers, 0);
    // The refresh without a database: silently nothing.
    w->tmrRefreshRange_Timer();
    EXPECT_EQ(w.Messages().size(), 2u);
    // The range cell holds one blank here, not an empty text, so comparing it with an empty string
    // would fail.
    EXPECT_EQ(w.RangeText(1), QStringLiteral(" "));
    w->btnExit_Click();
    // Looked at after btnExit_Click, so a file written while closing would be noticed too.
    EXPECT_FALSE(QFile::exists(folder.file("CFG/SelectMC.CFG")));
    EXPECT_FALSE(QFile::exists(folder.file("DB")));
}

TEST(BackupViewerStart, TheProgramRunsWithoutADatabaseAndCreatesNone)
{
    TempProgramFolder folder;
    // No BViewWindow is used here, so the test has to record the message boxes itself.
    MsgBoxRecorder boxes;
    bool shown = false;
    EXPECT_EQ(RunGraphViewer(std::make_unique<BackupViewerMode>(),
                             [&](frmZT640_GView& w) {
                                 shown = true;
                                 w.close();
                             }),
              0);
    // Shows that the callback was reached; a run that returned 0 without ever making a window
    // would otherwise pass.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_FALSE(QFile::exists(folder.file("DB")));
    EXPECT_FALSE(QFile::exists(folder.file("CFG/SelectMC.CFG")));
}

TEST_F(BackupFiles, AKeptGraphViewerDeviceIsNeitherReadNorChanged)
{
    ASSERT_TRUE(SaveSelectMC(SelectedDevice{QStringLiteral("Boiler"), QString::number(device)}));
    // The bytes are kept rather than the parsed device, so that a file rewritten in another form
    // counts as changed.
    const QByteArray kept = folder.readBytes("CFG/SelectMC.CFG");
    {
        BViewWindow w;
        EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
        EXPECT_TRUE(w->sprdMCGrid->Text(1, 1).isEmpty());
        EXPECT_FALSE(w->tmrRefreshRange.isActive());
        ASSERT_TRUE(w.SelectDB(backup));
        w.PickDevice(1);
        EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
    }
    EXPECT_EQ(folder.readBytes("CFG/SelectMC.CFG"), kept);
}

TEST_F(BackupFiles, ASessionReadsTheBackupAndLeavesItAndTheFolderUnchanged)
{
    // Takes the hash, the size and the sorted folder listing, so a side file left next to the
    // backup fails the test as surely as a changed byte.
    const FileState before = StateOf(backup);
    {
        BViewWindow w;
        ASSERT_TRUE(w.SelectDB(backup));
        // Nothing on the window changes until a device is picked.
        EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
        EXPECT_FALSE(w->tmrRefreshRange.isActive());
        EXPECT_EQ(w->Picture1->XLabel[10], QStringLiteral("10"));
        EXPECT_TRUE(w.RangeText(1).trimmed().isEmpty());

        // Set directly instead of through PickDevice, to look at the picker between the steps. It
        // runs inside ShowModal after dialog.show(), which is why the isVisible checks mean
        // something here.
        w.onPicker = [&](frmZT640_GRegMC& p) {
            EXPECT_EQ(p.windowTitle(), QStringLiteral("Device Select"));
            EXPECT_EQ(p.Caller().CallerFormName, QStringLiteral("frmZT640_BView"));
            EXPECT_FALSE(p.btnNew->isVisible());
            EXPECT_FALSE(p.btnSave->isVisible());
            EXPECT_FALSE(p.btnDelete->isVisible());
            EXPECT_EQ(p.btnSelect->text(), QStringLiteral("&Select"));
            EXPECT_EQ(p.btnClose->text(), QStringLiteral("&Cancel"));
            // An ASSERT inside a lambda leaves only the lambda; the checks after the button click
            // would still run.
            ASSERT_EQ(p.sprdList->MaxRows(), 1);
            EXPECT_EQ(p.sprdList->Text(1, 1), QStringLiteral("Boiler"));
            // Must leave the picker open. The one message it causes, "Select Device.", is checked
            // after the picker has closed.
            p.btnSelect_Click(); // no row taken yet
            EXPECT_TRUE(p.isVisible());
            p.sprdList_Click(1, 1);
            EXPECT_EQ(p.txtMC_Name->text(), QStringLiteral("Boiler"));
            EXPECT_EQ(p.lblMC_ID->text(), QString::number(device));
            p.btnSelect_Click();
            EXPECT_FALSE(p.isVisible());
        };
        w.boxes.clear();
        w->sprdMC_ButtonClicked(2, 1);
        EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Select Device.")});
        EXPECT_EQ(w->State().CallerFormName, QStringLiteral("frmZT640_BView"));
        EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 3), QString::number(device));
        EXPECT_TRUE(w->tmrRefreshRange.isActive());
        // Waits for the timer to fire by itself, where PickDevice calls its handler. The end
        // follows from 61 samples 10 s apart: 60 steps of 10 s are 10 minutes, so 10:00:00 becomes
        // 10:10:00.
        EXPECT_TRUE(WaitFor([&] { return w->State().RangeEndText == QStringLiteral("2010-06-15 10:10:00"); }, 2000));
        EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
        EXPECT_EQ(w->sprdCHGrid->Text(2, ChannelTable::ColName), QStringLiteral("Press"));
        EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));

        w.boxes.clear();
        w->btnLoad_Click();
        EXPECT_TRUE(w.Messages().empty());
        // Both ends of the range are loaded: 600 s / 10 s + 1 = 61.
        EXPECT_EQ(w->State().Store.SampleCount(), 61);
        EXPECT_TRUE(w->State().SamplesLoaded);
        EXPECT_TRUE(w->btnDataView->isEnabled());
        // The read-out cursor asks the database too.
        w->chbViewPoint->setChecked(true);
        w->PlotMouseDown(7000, 2000);
        EXPECT_TRUE(w->Picture1->CursorShown);
        EXPECT_TRUE(w.Messages().empty());
        // What the viewer writes of its own goes beside the program, never
        // into the database or its folder.
        w->sprdCH_ButtonClicked(ChannelTable::ColEnable, 1);
        w->btnExit_Click();
        EXPECT_FALSE(w.db().DBConnected());
    }
    // Compared after the inner scope has destroyed the window, so its closing is covered as well.
    EXPECT_EQ(StateOf(backup), before);
    EXPECT_FALSE(QFile::exists(folder.file("CFG/SelectMC.CFG")));
}

TEST_F(BackupFiles, LoadAfterTheDatabaseWasClosedReportsTheQueryError)
{
    const QString text = MakeFile("backups/bad.MDB", "text");
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(backup));
    w.PickDevice(1);
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 61);
    // A refused file also costs the earlier connection: SelectDB gives up with Cancel, and the
    // backup opened before is no longer open.
    ASSERT_FALSE(w.SelectDB(text));
    // Drops the chooser's messages about the refused file, so calls[0] below is the first one from
    // Load.
    w.boxes.clear();
    w->btnLoad_Click();
    const std::vector<MsgBoxCall>& calls = w.boxes.calls();
    // Has to stop the test when it fails, since the next lines index calls[0] and calls[1].
    ASSERT_GE(calls.size(), 2u);
    EXPECT_TRUE(calls[0].text.startsWith(QLatin1Char('['))) << calls[0].text.toStdString();
    EXPECT_EQ(calls[1].text, QString::fromLatin1(ViewerSql::FirstTime));
    EXPECT_EQ(w->State().Store.SampleCount(), 61); // the last load stays
    EXPECT_FALSE(w.db().DBConnected());
}

TEST_F(BackupFiles, ADatabaseWithoutDevicesGivesAnEmptyPicker)
{
    // The schema alone: all the archive's tables and no rows, so the chooser accepts it while the
    // device list stays empty.
    const QString empty = MakeDatabase("backups/empty.MDB", ArchiveSchemaSql());
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(empty));
    // Starts at -1 to tell a picker that never opened from one that listed 0 rows.
    int rows = -1;
    w.onPicker = [&](frmZT640_GRegMC& p) {
        rows = p.sprdList->MaxRows();
        p.btnClose_Click();
    };
    w->sprdMC_ButtonClicked(2, 1);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
}

TEST_F(BackupFiles, AnotherDatabaseKeepsTheDeviceUntilAnotherIsPicked)
{
    BViewWindow w;
    ASSERT_TRUE(w.SelectDB(backup));
    w.PickDevice(1);
    // The backup was copied from this file, so the same MC_ID exists in both and Load finds its 61
    // samples again.
    ASSERT_TRUE(w.SelectDB(live));
    EXPECT_EQ(w->State().Db().Path(), live);
    EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
    EXPECT_EQ(w->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
    // Choosing a database starts no range refresh; picking a device does.
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    // Load asks the new database for the same MC_ID.
    w.boxes.clear();
    w->btnLoad_Click();
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_EQ(w->State().Store.SampleCount(), 61);
}

TEST_F(BackupFiles, HelpOpensTheBackupViewersOwnHelpFile)
{
    // The other viewer's help is put there first, so falling back to it would show up as a launch.
    folder.writeText("Help/ZT640_GView_ENG.chm", "graph viewer help");
    ShellLaunchRecorder shell;
    BViewWindow w;
    w->btnHelp_Click(); // not there yet: the file is named, nothing starts
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_TRUE(w.Messages()[0].contains("ZT640_BView_ENG.chm"));
    EXPECT_TRUE(shell.launches().empty());
    folder.writeText("Help/ZT640_BView_ENG.chm", "backup viewer help");
    w->btnHelp_Click();
    ASSERT_EQ(shell.launches().size(), 1u);
    EXPECT_EQ(shell.launches()[0].document, QFileInfo(folder.file("Help/ZT640_BView_ENG.chm")).absoluteFilePath());
}
