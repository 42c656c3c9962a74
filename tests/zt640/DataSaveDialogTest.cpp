/*
 * Runs the data save setup dialog and its folder picker against a DataLogger whose program folder
 * is a temporary one. A test prepares CFG/SaveData.INI or the logger's settings first, because the
 * dialog takes its values when it is constructed. It then fills the widgets, calls the click and
 * change handlers directly, and compares what the dialog shows, the bytes of the file and
 * logger.Settings. Message boxes are recorded and the picker's modal run is replaced by a lambda,
 * so no test waits for a user.
 */
#include "link/DataLogger.h"
#include "link/ZtProgram.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmDSave_Folder.h"
#include "zt640/frmZT_Set_DSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStorageInfo>
#include <gtest/gtest.h>

namespace {

// The logger has loaded its settings before a test body runs. A file written by a test is
// therefore unknown to logger.Settings and can reach the widgets only through the dialog's own
// reading.
class DataSaveDialogTest : public ::testing::Test {
protected:
    DataSaveDialogTest()
        : logger(program)
    {
        logger.LoadSaveSettings(); // no file yet: the defaults
    }
    // Raw bytes, so that line ends can be checked too; the tests take an empty result as nothing
    // saved.
    QByteArray ini() const { return folder.readBytes("CFG/SaveData.INI"); }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the program exists before the logger that is constructed from it and outlives it.
    TempProgramFolder folder;
    ZtProgram program;
    DataLogger logger;
};

TEST_F(DataSaveDialogTest, WithoutAFileShowsTheRunningSettingsAndCreatesTheFileOnOk)
{
    frmZT_Set_DSave dlg(logger);
    EXPECT_EQ(dlg.windowTitle(), "Data Save Setup");
    EXPECT_EQ(dlg.cmbSave->currentText(), "No");
    EXPECT_EQ(dlg.txtSaveInterval->text(), "1");
    EXPECT_EQ(dlg.cmbUnit->currentText(), "min");
    EXPECT_EQ(dlg.lblFolder->text(), folder.path());
    EXPECT_EQ(dlg.txtFName->text(), "ZT640");
    EXPECT_TRUE(dlg.chbDSaveF->isChecked());
    EXPECT_EQ(dlg.txtDayHH->text(), "0");
    EXPECT_EQ(dlg.txtDayMM->text(), "0");
    // Opening the dialog already creates the CFG folder, but the file itself appears only on OK.
    EXPECT_TRUE(QFileInfo(folder.file("CFG")).isDir());
    EXPECT_TRUE(ini().isEmpty());

    dlg.btnOK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The file is eight CRLF-ended lines in fixed order: enable, interval, unit, folder, file name
    // prefix, daily flag as 1 or 0, then hour and minute of the day change.
    EXPECT_EQ(ini(), "No\r\n1\r\nmin\r\n" + folder.path().toUtf8() + "\r\nZT640\r\n1\r\n0\r\n0\r\n");
}

TEST_F(DataSaveDialogTest, ShowsTheFileAsWrittenAndTheMatchingExamples)
{
    // Every value differs from the defaults, so a widget left at its default would be noticed. The
    // lower-case "yes" must be shown as it stands.
    folder.writeText("CFG/SaveData.INI", "yes\r\n75\r\nsec\r\n" + folder.path().toUtf8() + "/Log\r\nPlant\r\n0\r\n6\r\n30\r\n");
    frmZT_Set_DSave dlg(logger);
    EXPECT_EQ(dlg.cmbSave->currentText(), "yes");
    EXPECT_EQ(dlg.txtSaveInterval->text(), "75"); // not clamped until edited
    EXPECT_EQ(dlg.cmbUnit->currentText(), "sec");
    EXPECT_EQ(dlg.lblFolder->text(), folder.file("Log"));
    EXPECT_TRUE(QFileInfo(folder.file("Log")).isDir()); // created at load
    EXPECT_EQ(dlg.txtFName->text(), "Plant");
    EXPECT_FALSE(dlg.chbDSaveF->isChecked());
    EXPECT_EQ(dlg.txtDayHH->text(), "6");
    EXPECT_EQ(dlg.txtDayMM->text(), "30");
    EXPECT_EQ(dlg.lblMSG->text(), "-. DEVICE = 1 :  _01.ZTD");
    EXPECT_EQ(dlg.lblMSG2->text(), "-. DEVICE = 99 :  _99.ZTD");

    // click() toggles the box and emits its signals, so the examples have to follow without a
    // handler being called here.
    dlg.chbDSaveF->click();
    EXPECT_EQ(dlg.lblMSG->text(), "-. DEVICE = 1 :  _01_YYYYMMDD.ZTD");
    EXPECT_EQ(dlg.lblMSG2->text(), "-. DEVICE = 99 :  _99_YYYYMMDD.ZTD");
    dlg.chbDSaveF->click();
    EXPECT_EQ(dlg.lblMSG->text(), "-. DEVICE = 1 :  _01.ZTD");
}

TEST_F(DataSaveDialogTest, AnEmptyFolderLineShowsTheProgramFolder)
{
    // Only the fourth line is empty. The prefix after it must still come from the file, so the
    // fallback concerns the folder alone.
    folder.writeText("CFG/SaveData.INI", "Yes\r\n10\r\nsec\r\n\r\nPlant\r\n0\r\n0\r\n0\r\n");
    frmZT_Set_DSave dlg(logger);
    EXPECT_EQ(dlg.lblFolder->text(), folder.path());
    EXPECT_EQ(dlg.txtFName->text(), "Plant");
}

TEST_F(DataSaveDialogTest, SevenLinesShowTheRunningSettings)
{
    DSaveSettings s = logger.Settings;
    s.DSaveEnable = "Yes";
    s.DSaveInterval = 15;
    s.DSaveDaily = false;
    s.DayChangeHour = 6;
    logger.ApplySettings(s);
    // One line short of the eight, so the whole file is passed over. Its values contradict the
    // running ones, for example No against Yes and 1 against 15, which would expose a partly used
    // file.
    folder.writeText("CFG/SaveData.INI", "No\r\n1\r\nmin\r\nx\r\ny\r\n1\r\n0\r\n");
    frmZT_Set_DSave dlg(logger);
    EXPECT_EQ(dlg.cmbSave->currentText(), "Yes");
    EXPECT_EQ(dlg.txtSaveInterval->text(), "15");
    EXPECT_FALSE(dlg.chbDSaveF->isChecked());
    EXPECT_EQ(dlg.lblMSG->text(), "-. DEVICE = 1 :  _01.ZTD");
    EXPECT_EQ(dlg.txtDayHH->text(), "6");
}

TEST_F(DataSaveDialogTest, IntervalIsClampedToOneToSixty)
{
    // Pairs of typed and shown text. Empty text and "abc" hold no number and end at the lower
    // limit, while "12x" begins with a number within 1 to 60 and is left as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "1"}, {"75", "60"}, {"30", "30"}, {"", "1"}, {"abc", "1"},
        {"-5", "1"}, {"60.4", "60"}, {"0.5", "1"}, {"12x", "12x"},
    };
    frmZT_Set_DSave dlg(logger);
    dlg.cmbUnit->setCurrentText("min");
    for (const auto& [typed, shown] : cases) {
        dlg.txtSaveInterval->setText(typed);
        dlg.txtSaveInterval_Change();
        EXPECT_EQ(dlg.txtSaveInterval->text(), shown) << typed;
    }
    EXPECT_EQ(dlg.cmbUnit->currentText(), "min");
}

TEST_F(DataSaveDialogTest, OkWritesTheFileAndAppliesAtOnce)
{
    frmZT_Set_DSave dlg(logger);
    QSignalSpy changed(&logger, &DataLogger::settingsChanged);
    dlg.cmbSave->setCurrentText("Yes");
    // The change handler is not called here, so OK itself has to bring 0 up to 1 before saving and
    // applying.
    dlg.txtSaveInterval->setText("0"); // still being typed when OK is pressed
    dlg.cmbUnit->setCurrentText("sec");
    dlg.lblFolder->setText(folder.file("New/Log"));
    dlg.txtFName->setText("Plant");
    dlg.chbDSaveF->setChecked(true);
    dlg.txtDayHH->setText("6");
    dlg.txtDayMM->setText("30");
    dlg.btnOK_Click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(folder.file("New/Log")).isDir());
    const QList<QByteArray> lines = ini().split('\n');
    // Eight lines each ended by CRLF split at the line feed into nine pieces, the last one empty;
    // the others keep their carriage return.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], "Yes\r");
    EXPECT_EQ(lines[1], "1\r");
    EXPECT_EQ(lines[2], "sec\r");
    EXPECT_EQ(lines[3], folder.file("New/Log").toUtf8() + "\r");
    EXPECT_EQ(lines[4], "Plant\r");
    EXPECT_EQ(lines[5], "1\r");
    EXPECT_EQ(lines[6], "6\r");
    EXPECT_EQ(lines[7], "30\r");

    EXPECT_EQ(changed.size(), 1);
    const DSaveSettings& s = logger.Settings;
    EXPECT_TRUE(s.Enabled());
    EXPECT_EQ(s.DSaveInterval, 1);
    EXPECT_EQ(s.DSaveUnit, "sec");
    EXPECT_EQ(s.DSaveFolder, folder.file("New/Log"));
    EXPECT_EQ(s.DSavePrefix, "Plant");
    EXPECT_TRUE(s.DSaveDaily);
    EXPECT_EQ(s.DayChangeHour, 6);
    EXPECT_EQ(s.DayChangeMinute, 30);
    const DSaveLabelTexts labels = logger.Labels();
    EXPECT_EQ(labels.lblDSave_Enable, "Yes");
    EXPECT_EQ(labels.lblDSave_Intv, "1");
    EXPECT_EQ(labels.lblDSave_Unit, "sec");
    EXPECT_EQ(labels.lblDaySave, "Yes");

    // Read back at the next start.
    DataLogger next(program);
    // The second logger never received the applied settings, so 30 and New/Log must come from the
    // file.
    EXPECT_TRUE(next.LoadSaveSettings());
    EXPECT_EQ(next.Settings.DayChangeMinute, 30);
    EXPECT_EQ(next.Settings.DSaveFolder, folder.file("New/Log"));
}

TEST_F(DataSaveDialogTest, OkIsRefusedWithAMessageAndNothingSaved)
{
    // A regular file cannot have a subfolder, which makes creating blocker/Log fail.
    folder.writeText("blocker", "a file where a folder should be");
    struct Case {
        QString folder;
        QString prefix;
        QString message;
    };
    // Each case has just one thing wrong, so the message tells which check refused it.
    const Case cases[] = {
        {"", "Plant", "Select Folder."},
        {folder.file("Log"), "", "Input Filename."},
        {folder.file("blocker/Log"), "Plant", "Cannot create folder " + QDir::toNativeSeparators(folder.file("blocker/Log")) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Made anew for each case, so the count of one below covers this case alone.
        MsgBoxRecorder boxes;
        frmZT_Set_DSave dlg(logger);
        // The dialog must be shown first, or isVisible() could not tell that a refused OK left it
        // open.
        dlg.show();
        dlg.lblFolder->setText(c.folder);
        dlg.txtFName->setText(c.prefix);
        dlg.cmbSave->setCurrentText("Yes");
        dlg.btnOK_Click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(ini().isEmpty());
        EXPECT_EQ(logger.Settings.DSaveEnable, "No");
    }
}

TEST_F(DataSaveDialogTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheSettingsStillHold)
{
    QDir().mkpath(folder.file("CFG/SaveData.INI")); // a folder stands in the file's place
    MsgBoxRecorder boxes;
    frmZT_Set_DSave dlg(logger);
    dlg.cmbSave->setCurrentText("Yes");
    dlg.txtSaveInterval->setText("5");
    dlg.cmbUnit->setCurrentText("sec");
    dlg.btnOK_Click();

    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("SaveData.INI"));
    // The failed write is reported, yet the dialog closes as accepted and the logger runs with the
    // new settings.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(logger.Settings.Enabled());
    EXPECT_EQ(logger.Settings.DSaveInterval, 5);
    EXPECT_EQ(logger.Settings.DSaveUnit, "sec");
    EXPECT_EQ(logger.Labels().lblDSave_Enable, "Yes");
}

TEST_F(DataSaveDialogTest, CancelChangesNothing)
{
    frmZT_Set_DSave dlg(logger);
    QSignalSpy changed(&logger, &DataLogger::settingsChanged);
    dlg.cmbSave->setCurrentText("Yes");
    dlg.btnCancel_Click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(ini().isEmpty());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(logger.Settings.DSaveEnable, "No");
}

TEST_F(DataSaveDialogTest, FolderPickerStartsAtTheProgramFolderAndFillsTheDialog)
{
    QDir().mkpath(folder.file("Data/Day"));
    frmZT_Set_DSave dlg(logger);
    dlg.lblFolder->setText("");
    QString shownAtOpening;
    QString driveShown;
    // Stands in for the modal run and must be set before the click. The result it returns decides
    // whether the dialog takes over the picker's folder.
    dlg.ExecFolderPicker = [&](frmDSave_Folder& picker) {
        EXPECT_EQ(picker.windowTitle(), "Select Folder");
        shownAtOpening = picker.lblFolder->text();
        driveShown = picker.Drive1->currentText();
        EXPECT_EQ(picker.Dir1Path(), QDir::cleanPath(folder.path()));
        picker.SetDir1Path(folder.file("Data/Day")); // a click in the tree
        EXPECT_EQ(picker.lblFolder->text(), folder.file("Data/Day"));
        picker.btnOK_Click();
        return picker.result();
    };
    dlg.lblFolder_Click();
    // Checked after the click, so these also prove that the lambda ran.
    EXPECT_EQ(shownAtOpening, folder.path());
    EXPECT_EQ(driveShown, QStorageInfo(folder.path()).rootPath());
    EXPECT_EQ(dlg.lblFolder->text(), folder.file("Data/Day"));
}

TEST_F(DataSaveDialogTest, FolderPickerCancelOrEmptyChoiceKeepsTheFolder)
{
    frmZT_Set_DSave dlg(logger);
    dlg.lblFolder->setText(folder.file("Keep"));
    dlg.ExecFolderPicker = [&](frmDSave_Folder& picker) {
        EXPECT_EQ(picker.lblFolder->text(), folder.file("Keep"));
        picker.show();
        picker.lblFolder->setText("");
        picker.btnOK_Click(); // nothing chosen: stays open
        EXPECT_TRUE(picker.isVisible());
        // Cancel ends the picker with an empty label, which must not overwrite the folder in the
        // dialog.
        picker.btnCancel_Click();
        return picker.result();
    };
    dlg.lblFolder_Click();
    EXPECT_EQ(dlg.lblFolder->text(), folder.file("Keep"));
}

TEST_F(DataSaveDialogTest, ChoosingADriveMovesTheTreeToItsRoot)
{
    // Starts below the root, so the tree has to move to pass.
    frmDSave_Folder picker(folder.path());
    ASSERT_GT(picker.Drive1->count(), 0);
    const int i = picker.Drive1->findText(QDir::rootPath());
    ASSERT_GE(i, 0) << "the root file system is listed";
    picker.Drive1->setCurrentIndex(i);
    picker.Drive1_Change(); // also when the root was already the chosen drive
    EXPECT_EQ(picker.Dir1Path(), QDir::rootPath());
    EXPECT_EQ(picker.lblFolder->text(), QDir::rootPath());
}

} // namespace
