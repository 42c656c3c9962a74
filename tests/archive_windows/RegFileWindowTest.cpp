/*
 * Drives the file registration window as a user would, by calling its click handlers, and checks
 * the labels, the lists, the message boxes and the database tables that result. The fixture first
 * builds a folder with good, short and foreign files, opens the database and adds one device; each
 * test then builds its own window on them. Dialogs never block: a lambda put in ShowModal plays
 * the user, and it stays in place until the test puts another there. Message boxes gather in one
 * recorder, so a test clears it between steps whose messages it compares.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_BackupDB.h"
#include "archive_windows/frmZT640_FileView.h"
#include "archive_windows/frmZT640_GRegFile.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "common/Grid.h"
#include "controls/GradientLabel.h"
#include "tests/archive_windows/ReportedADO.h"
#include "tests/support/AllocationLimit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Collects the item texts in row order, so a comparison checks the sorting of the list as well as
// its content; an empty list gives an empty result.
QStringList Listed(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

// Gives each test a fresh folder, database and message recorder. The members are built in the
// order declared and destroyed in reverse, so the folder is there before the database and outlives
// it.
class RegFileWindow : public ::testing::Test {
protected:
    // The files differ in the case of their extension, in type and in validity, so that one folder
    // serves the pattern, reading and registration tests. Last.FLD must be written before a window
    // is built, because the window takes its first folder from it. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(db.OpenDB());
        ASSERT_TRUE(db.InsertDevice("Kiln"));
        data = folder.file("data");
        LogFileHeader h;
        ASSERT_TRUE(WriteLogFile(data + "/a.dat", h, {SampleRecord(2012, 3, 4, 5, 6, 7, 1.5f), SampleRecord(2012, 3, 4, 5, 6, 8, 2.5f)}));
        ASSERT_TRUE(WriteLogFile(data + "/B.DAT", h, {SampleRecord(2013, 1, 1, 0, 0, 0, 1)}));
        ASSERT_TRUE(WriteLogFile(data + "/c.ztd", h, {SampleRecord(2014, 1, 1, 0, 0, 0, 1)}));
        // A log file here is 512 bytes plus 64 for each record (576 with one, 640 with two), so
        // 100 bytes end inside the header.
        folder.writeText("data/short.DAT", QByteArray(100, 'x'));
        folder.writeText("data/notes.txt", "x");
        folder.writeText("CFG/Last.FLD", data.toUtf8() + "\r\n");
    }
    // Opens the picker through the window and selects the device of row 1.
    void chooseDevice(frmZT640_GRegFile& w)
    {
        // The handler stays installed after this method returns. A test that expects another
        // dialog later must set its own ShowModal, or the cast below fails. A failed ASSERT leaves
        // only the lambda, not the test.
        w.ShowModal = [](QDialog& d) {
            auto* picker = dynamic_cast<frmZT640_GRegMC*>(&d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->Caller().CallerFormName, "frmZT640_GRegFile");
            picker->sprdList_Click(1, 1);
            picker->btnSelect_Click();
        };
        w.lblFND_Click();
    }
    QStringList texts() const { return BoxTexts(boxes); }

    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
    QString data;
};

} // namespace

TEST_F(RegFileWindow, OpensOnTheRememberedFolderAndMatchesThePatternInAnyCase)
{
    frmZT640_GRegFile w(db);
    EXPECT_EQ(w.windowTitle(), "File Registration");
    EXPECT_TRUE(w.optFType[0]->isChecked());
    EXPECT_EQ(w.Dir1->Path(), data);
    EXPECT_EQ(w.File1->Path(), data);
    // The order ignores case too: by character code B.DAT would come before a.dat. The .ztd and
    // .txt files don't match the pattern.
    EXPECT_EQ(Listed(*w.File1), (QStringList{"a.dat", "B.DAT", "short.DAT"}));
    EXPECT_EQ(w.Drive1->Drive(), DriveListBox::RootOf(data));
    EXPECT_TRUE(w.sprdList->ColHidden(6));
    EXPECT_TRUE(w.sprdList->ColHidden(7));
    EXPECT_EQ(w.sprdList->Text(0, 4), "Start Date/Time");
    EXPECT_TRUE(w.lblMC_Name->Caption().isEmpty());

    w.File1->ClickFile("a.dat");
    EXPECT_EQ(w.lblFName->text(), "a.dat");
    // Two records: 512 + 2 * 64 = 640.
    EXPECT_EQ(w.txtFSize->text(), "640");
    EXPECT_EQ(w.lblDateS->text(), "2012-03-04 05:06:07");
    EXPECT_EQ(w.lblDateE->text(), "2012-03-04 05:06:08");

    // The other file type empties the file information.
    w.optFType[1]->setChecked(true);
    w.optFType_Click();
    EXPECT_EQ(Listed(*w.File1), QStringList{"c.ztd"});
    EXPECT_TRUE(w.txtFSize->text().isEmpty());
    EXPECT_TRUE(w.lblFName->text().isEmpty());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(RegFileWindow, TheFirstTimeItOpensOnTheProgramFolderWhereZT640Logs)
{
    // SetUp has written this file, so it must go before the window is built to get the state of a
    // first start.
    QFile::remove(folder.file("CFG/Last.FLD"));
    folder.writeText("ZT640_01_20250314.ZTD", QByteArray());
    frmZT640_GRegFile w(db);
    EXPECT_EQ(w.Dir1->Path(), folder.path());
    EXPECT_EQ(w.File1->Path(), folder.path());
    w.optFType[1]->setChecked(true);
    w.optFType_Click();
    EXPECT_EQ(Listed(*w.File1), QStringList{"ZT640_01_20250314.ZTD"});
}

TEST_F(RegFileWindow, FolderChangesAreRememberedAndAMissingFolderFallsBackOnTheProgramFolder)
{
    {
        frmZT640_GRegFile w(db);
        ASSERT_TRUE(QDir().mkpath(data + "/sub"));
        w.File1->ClickFile("a.dat");
        ASSERT_TRUE(w.Dir1->SetPath(data + "/sub"));
        EXPECT_TRUE(w.File1->count() == 0);
        EXPECT_TRUE(w.txtFSize->text().isEmpty());
        // The new folder is on disk at once, while the window is still open, and the line ends in
        // CR LF as in the file SetUp writes.
        EXPECT_EQ(folder.readBytes("CFG/Last.FLD"), (data + "/sub\r\n").toUtf8());
    }
    // The first window is gone by now and Last.FLD still names this folder, so the next window
    // starts from a path that no longer exists.
    QDir(data + "/sub").removeRecursively();
    frmZT640_GRegFile w(db);
    EXPECT_EQ(w.Dir1->Path(), folder.path());
    // Without the CFG folder the first folder change creates it.
    QDir(folder.file("CFG")).removeRecursively();
    ASSERT_TRUE(w.Dir1->SetPath(data));
    EXPECT_EQ(folder.readBytes("CFG/Last.FLD"), (data + "\r\n").toUtf8());
}

TEST_F(RegFileWindow, UnreadableFileSaysFileFailAndLeavesNothingOfTheFileBefore)
{
    frmZT640_GRegFile w(db);
    w.File1->ClickFile("a.dat");
    w.File1->ClickFile("short.DAT");
    EXPECT_EQ(texts(), QStringList{"File fail."});
    // The name of the failed file is shown, but size and dates are empty. The save below must
    // therefore be refused although lblFName has a text.
    EXPECT_EQ(w.lblFName->text(), "short.DAT");
    EXPECT_TRUE(w.txtFSize->text().isEmpty());
    EXPECT_TRUE(w.lblDateS->text().isEmpty());
    boxes.clear();
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Select File."});
}

TEST_F(RegFileWindow, RegisterNeedsAFileAndADevice)
{
    frmZT640_GRegFile w(db);
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Select File."});
    boxes.clear();
    w.File1->ClickFile("a.dat");
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Select Deive."});
    // Both refusals come before anything is written.
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM File_Info"), 0);
}

TEST_F(RegFileWindow, RegisterListDeleteThroughTheWindow)
{
    frmZT640_GRegFile w(db);
    // 1 GiB, far above the size of the test database, so that the registration doesn't open the
    // backup window.
    w.DbSizeLimit = 1 << 30;
    chooseDevice(w);
    EXPECT_EQ(w.lblMC_Name->Caption(), "Kiln");
    EXPECT_EQ(w.lblMC_ID->text(), "1");
    w.File1->ClickFile("a.dat");
    int shown = 0;
    // Replaces the handler chooseDevice left behind; the count shows whether the registration
    // opens any dialog.
    w.ShowModal = [&](QDialog&) { ++shown; };
    w.btnSave_Click();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(w.sprdList->MaxRows(), 1);
    EXPECT_EQ(w.sprdList->Text(1, 1), "Kiln");
    EXPECT_EQ(w.sprdList->Text(1, 2), "a.dat");
    EXPECT_EQ(w.sprdList->Text(1, 3), "640");
    EXPECT_EQ(w.sprdList->Text(1, 4), "2012-03-04 05:06:07");
    EXPECT_EQ(w.sprdList->Text(1, 5), "2012-03-04 05:06:08");
    EXPECT_EQ(w.sprdList->Text(1, 7), "1");
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 2);

    // The same file again with the same size: nothing happens, nothing shows.
    w.btnSave_Click();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(w.sprdList->MaxRows(), 1);

    // Delete asks first; the labels keep their text afterwards.
    w.btnDelete_Click(); // nothing clicked in the list: nothing happens
    EXPECT_TRUE(boxes.calls().empty());
    // The click takes the column first and then the row, while Text takes the row first: this is
    // column 2 of row 1, the only row.
    w.sprdList_Click(2, 1);
    EXPECT_EQ(w.lblDB_MC->text(), "Kiln");
    EXPECT_EQ(w.lblDB_FName->text(), "a.dat");
    EXPECT_EQ(w.lblDB_SDT->text(), "2012-03-04 05:06:07");
    EXPECT_EQ(w.lblDB_F_ID->text(), "1");
    // With No the row must stay; the same click answered with Yes then removes it along with its
    // CH_Data records.
    boxes.setAnswer(MsgBoxResult::No);
    w.btnDelete_Click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Device:Kiln , Filename:a.dat ==> Delete?");
    EXPECT_EQ(boxes.calls()[0].title, "Confirm");
    EXPECT_EQ(w.sprdList->MaxRows(), 1);
    boxes.setAnswer(MsgBoxResult::Yes);
    w.btnDelete_Click();
    EXPECT_EQ(w.sprdList->MaxRows(), 0);
    EXPECT_EQ(w.lblDB_F_ID->text(), "1");
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 0);
}

TEST_F(RegFileWindow, ARegistrationOverTheLimitOpensTheBackupAlsoWhenRegisteredAgain)
{
    frmZT640_GRegFile w(db);
    chooseDevice(w);
    // One byte below the present file size, so the limit is passed whatever the registration adds.
    // It is set after the device is chosen and holds for both registrations.
    w.DbSizeLimit = QFileInfo(LiveDatabasePath()).size() - 1; // the database is larger already
    QStringList opened;
    // Only backup windows are noted. Nothing is done in them, so the database stays over the limit
    // for the second registration.
    w.ShowModal = [&](QDialog& d) {
        if (dynamic_cast<frmZT640_BackupDB*>(&d))
            opened << "backup";
    };
    w.File1->ClickFile("a.dat");
    w.btnSave_Click();
    EXPECT_EQ(opened, QStringList{"backup"});

    // Registering a grown file again looks at the size too.
    ASSERT_TRUE(AppendLogRecords(data + "/a.dat", {SampleRecord(2012, 3, 4, 5, 6, 9, 3)}));
    // The file now has 512 + 3 * 64 = 704 bytes against the 640 registered, so it isn't passed
    // over as the same file with the same size.
    w.File1->ClickFile("a.dat");
    w.btnSave_Click();
    EXPECT_EQ(opened, (QStringList{"backup", "backup"}));
    // Three and not five: the two records stored before aren't stored a second time.
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 3);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(RegFileWindow, PreviewAndBackupButtonsOpenTheirWindows)
{
    frmZT640_GRegFile w(db);
    w.File1->ClickFile("B.DAT");
    QStringList opened;
    w.ShowModal = [&](QDialog& d) {
        opened << d.windowTitle();
        if (auto* view = dynamic_cast<frmZT640_FileView*>(&d)) {
            // The view shows the chosen file with the size it had when chosen.
            view->tmrRefresh_Timer();
            EXPECT_EQ(view->lblFName->Caption(), data + "/B.DAT");
            EXPECT_EQ(view->lblSize->text(), "576");
            EXPECT_EQ(view->Records().MaxRows(), 1);
        }
    };
    w.btnFileView_Click();
    w.btnDB_Backup_Click();
    EXPECT_EQ(opened, (QStringList{"File View", "DB Backup"}));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(RegFileWindow, DriveAndFolderListsMoveTheFileList)
{
    frmZT640_GRegFile w(db);
    ASSERT_TRUE(QDir().mkpath(data + "/sub"));
    // The subfolder was made after the window had filled its list, so the list must be read again
    // to show it.
    w.Dir1->Refresh();
    // The folder chain down to the shown folder, then its subfolders.
    QListWidgetItem* last = w.Dir1->item(w.Dir1->count() - 1);
    EXPECT_EQ(last->data(Qt::UserRole).toString(), data + "/sub");
    EXPECT_EQ(w.Dir1->currentItem()->data(Qt::UserRole).toString(), data);
    // Sends the signal a double click or the Enter key would cause.
    emit w.Dir1->itemActivated(last);
    EXPECT_EQ(w.Dir1->Path(), data + "/sub");
    EXPECT_EQ(w.File1->Path(), data + "/sub");

    w.Dir1->SetPath(data);
    w.File1->ClickFile("a.dat");
    w.Drive1->SetDrive(data); // the drive chosen again: the folder list goes to its root
    EXPECT_EQ(w.Dir1->Path(), DriveListBox::RootOf(data));
    EXPECT_EQ(w.File1->Path(), w.Dir1->Path());
    EXPECT_TRUE(w.txtFSize->text().isEmpty());
    // A path that doesn't exist is refused with false, and the folder shown before stays.
    EXPECT_FALSE(w.Dir1->SetPath(data + "/none"));
    EXPECT_EQ(w.Dir1->Path(), DriveListBox::RootOf(data));
}

TEST_F(RegFileWindow, ShowsTheChosenDeviceOnItsGradient)
{
    frmZT640_GRegFile w(db);
    chooseDevice(w);
    // The window must be shown and its events handled before the grab, so that the label has its
    // final size.
    w.show();
    QApplication::processEvents();
    const QImage shot = w.lblMC_Name->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The gradient starts dark blue at the left and ends light at the right.
    const QColor left = shot.pixelColor(2, shot.height() - 3);
    const QColor right = shot.pixelColor(shot.width() - 3, shot.height() - 3);
    // The colours are compared with each other and not with fixed values, so small differences in
    // drawing don't matter.
    EXPECT_GT(left.blue(), left.red() + 60);
    EXPECT_GT(right.red(), left.red() + 100);
    // The file list shows its rows.
    ASSERT_TRUE(w.File1->ClickFile("a.dat"));
    EXPECT_EQ(w.File1->FileName(), "a.dat");
}

TEST_F(RegFileWindow, ADeviceDeletedInThePickerAfterItWasChosenIsChosenAgain)
{
    frmZT640_GRegFile w(db);
    w.DbSizeLimit = 1 << 30;
    chooseDevice(w);
    ASSERT_EQ(w.lblMC_Name->Caption(), "Kiln");
    // The picker opened again: the shown device is deleted there, the
    // picker closed without a choice.
    boxes.setAnswer(MsgBoxResult::Yes);
    // Here the picker is cast by reference, so any other dialog would throw instead of giving a
    // null pointer.
    w.ShowModal = [](QDialog& d) {
        auto& picker = dynamic_cast<frmZT640_GRegMC&>(d);
        picker.sprdList_Click(1, 1);
        picker.btnDelete_Click();
        picker.btnClose_Click();
    };
    w.lblFND_Click();
    ASSERT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM MC_Info"), 0);
    // Drops what the picker's delete has shown, so that the list compared below holds only the
    // message of the save.
    boxes.clear();
    w.File1->ClickFile("a.dat");
    // The window still holds the ID of the deleted device. The save has to notice that it is gone,
    // empty both labels and store nothing in the three tables.
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Select Deive."});
    EXPECT_TRUE(w.lblMC_Name->Caption().isEmpty());
    EXPECT_TRUE(w.lblMC_ID->text().isEmpty());
    for (const char* table : {"File_Info", "CH_Info", "CH_Data"})
        EXPECT_EQ(QueryCount(db.Connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
}

TEST_F(RegFileWindow, RecordsOfARepeatedTimeAreCountedAndAFileWithoutTimesIsRefused)
{
    // The clock steps back two seconds: two records not stored.
    LogFileHeader h;
    std::vector<LogRecord> records;
    // Seven records, with seconds 2 and 3 each occurring twice: five are stored and two are
    // counted in the message.
    for (int sec : {0, 1, 2, 3, 2, 3, 4})
        records.push_back(SampleRecord(2020, 10, 25, 2, 30, sec, float(sec)));
    ASSERT_TRUE(WriteLogFile(data + "/back.dat", h, records));
    LogRecord empty;
    // The outer records have time stamp 0 and the middle one has month 0, so none of the three has
    // a valid date.
    ASSERT_TRUE(WriteLogFile(data + "/zero.dat", h, {empty, SampleRecord(2020, 0, 1, 0, 0, 0, 1), empty}));
    frmZT640_GRegFile w(db);
    w.DbSizeLimit = 1 << 30;
    chooseDevice(w);

    w.File1->ClickFile("back.dat");
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"2 record(s) not stored: their Date/Time is already stored for this file."});
    EXPECT_EQ(w.sprdList->MaxRows(), 1);
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 5);

    boxes.clear();
    w.File1->ClickFile("zero.dat");
    EXPECT_TRUE(boxes.calls().empty()); // the file reads well
    EXPECT_TRUE(w.lblDateS->text().isEmpty());
    EXPECT_TRUE(w.lblDateE->text().isEmpty());
    w.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"No record with a valid Date/Time: the file is not registered."});
    EXPECT_EQ(w.sprdList->MaxRows(), 1);
}

TEST_F(RegFileWindow, ARegistrationStoppedByEscapeOrCancelStoresNothingAndOneToItsEndStoresEveryRecord)
{
    // Records enough that the registration is still reading when the stop
    // comes, at the first turn of the window's events.
    std::vector<LogRecord> records;
    // One record for each second, so that no time repeats and none is left out: i = 3661 gives
    // 01:01:01.
    for (int i = 0; i < 30000; ++i)
        records.push_back(SampleRecord(2015, 1, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60, float(i) / 4));
    ASSERT_TRUE(WriteLogFile(data + "/LONG.DAT", LogFileHeader(), records));
    frmZT640_GRegFile w(db);
    w.DbSizeLimit = 1 << 30;
    chooseDevice(w);
    w.File1->ClickFile("a.dat");
    w.btnSave_Click(); // a registration there before
    // Puts the counts of File_Info, CH_Info and CH_Data and the file names into one string, so a
    // single comparison shows any change. One file with two records gives 1/6/2/a.dat.
    const QString tables = "SELECT (SELECT COUNT(*) FROM File_Info) || '/' || (SELECT COUNT(*) FROM CH_Info) || '/' || "
                           "(SELECT COUNT(*) FROM CH_Data) || '/' || (SELECT group_concat(F_Name) FROM (SELECT F_Name FROM File_Info ORDER BY F_ID))";
    const std::vector<QString> before = QueryRows(db.Connection(), tables);
    ASSERT_EQ(before, std::vector<QString>{"1/6/2/a.dat"});
    w.File1->ClickFile("LONG.DAT");
    for (StopWorkOnceStarted::How how : {StopWorkOnceStarted::Escape, StopWorkOnceStarted::Cancel}) {
        SCOPED_TRACE(int(how));
        // Must exist before the click, because btnSave_Click returns only when the registration
        // has ended or stopped.
        StopWorkOnceStarted stop(&w, how);
        w.btnSave_Click();
        // Makes sure the stop really came during the work; otherwise the checks below would say
        // nothing about it.
        ASSERT_TRUE(stop.pressed());
        EXPECT_EQ(QueryRows(db.Connection(), tables), before);
        EXPECT_EQ(w.sprdList->MaxRows(), 1);
        EXPECT_TRUE(boxes.calls().empty());
        EXPECT_TRUE(w.btnSave->isEnabled());
        EXPECT_EQ(w.lblFName->text(), "LONG.DAT");
    }
    // LONG.DAT is still chosen after the two stops. Without a stop its 30000 records join the 2 of
    // a.dat, and CH_Info goes from 6 to 12.
    w.btnSave_Click();
    EXPECT_EQ(QueryRows(db.Connection(), tables), std::vector<QString>{"2/12/30002/a.dat,LONG.DAT"});
    EXPECT_EQ(w.sprdList->MaxRows(), 2);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(RegFileWindow, ARegistrationWithoutMemoryForItsRecordsSaysSoAndStoresNothing)
{
    std::vector<LogRecord> records;
    for (int i = 0; i < 10000; ++i)
        records.push_back(SampleRecord(2016, 2, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60, float(i) / 8));
    ASSERT_TRUE(WriteLogFile(data + "/LONG.DAT", LogFileHeader(), records));
    frmZT640_GRegFile w(db);
    w.DbSizeLimit = 1 << 30;
    chooseDevice(w);
    w.File1->ClickFile("a.dat");
    w.btnSave_Click();
    ASSERT_TRUE(AppendLogRecords(data + "/a.dat", {SampleRecord(2012, 3, 4, 5, 6, 9, 3.5f)}));
    // Size and end time are included because a.dat is already registered: a half-done update of
    // its row would change them without changing any count.
    const QString tables = "SELECT (SELECT COUNT(*) FROM CH_Info) || '/' || (SELECT COUNT(*) FROM CH_Data) || '/' || "
                           "(SELECT group_concat(F_Name || ':' || F_Size || ':' || EDT) FROM "
                           "(SELECT * FROM File_Info ORDER BY F_ID))";
    const std::vector<QString> before = QueryRows(db.Connection(), tables);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(before[0].startsWith("6/2/a.dat:640:")) << before[0].toStdString();

    // A new file, and one registered before that grew: the block of records
    // the registration reads into (256 KiB) cannot be had.
    for (const char* name : {"LONG.DAT", "a.dat"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        w.File1->ClickFile(name);
        {
            // 128 KiB is half the block needed, so that request is refused while smaller ones
            // pass. The inner braces end the limit before the queries and checks below.
            AllocationLimit limit(128 << 10);
            w.btnSave_Click();
            EXPECT_GT(limit.refused(), 0u);
        }
        EXPECT_EQ(texts(), QStringList{"Not enough memory to register the file.\nNothing is stored."});
        // For a.dat this means the old entry stays whole: 640 bytes and two records, although the
        // file on disk has grown to 704.
        EXPECT_EQ(QueryRows(db.Connection(), tables), before);
        EXPECT_EQ(w.sprdList->MaxRows(), 1);
        EXPECT_TRUE(w.btnSave->isEnabled());
    }

    // With the memory there, both register.
    boxes.clear();
    // The loop ended with a.dat chosen, so this click stores its third record. With the 10000 of
    // LONG.DAT that makes 10003.
    w.btnSave_Click();
    w.File1->ClickFile("LONG.DAT");
    w.btnSave_Click();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(QueryCount(db.Connection(), "SELECT COUNT(*) FROM CH_Data"), 10003);
    EXPECT_EQ(w.sprdList->MaxRows(), 2);
}
