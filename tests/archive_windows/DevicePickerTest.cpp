/*
 * Drives the device picker window against a database and checks what it lists, stores, deletes and
 * hands back, then the small file that keeps the chosen device. The fixture inserts three devices
 * and supplies a callback that records the chosen id and name, while message boxes are recorded
 * instead of shown. Most steps call the button handlers directly and read the result from the
 * window, the recorder or the database. sprdList_Click takes the column first and the row second,
 * and row 0 is the heading.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive_windows/frmZT640_GRegMC.h"
#include "archive_windows/SelectMC.h"
#include "common/Grid.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "tests/archive_windows/ReportedADO.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Counts the callbacks as well as keeping their last arguments, so a callback that did not come
// can be told from one that brought empty texts.
struct HandBack {
    int calls = 0;
    QString id;
    QString name;
};

class DevicePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(db.OpenDB());
        for (const char* name : {"Line 2", "boiler", "Line 1"})
            ASSERT_TRUE(db.InsertDevice(QString::fromUtf8(name)));
    }
    DevicePickerCaller caller(DevicePickerMode mode = DevicePickerMode::Register)
    {
        // The lambda holds the fixture's this pointer, so a picker must not outlive the fixture;
        // the pickers here are locals of the test bodies and go first.
        return DevicePickerCaller{QStringLiteral("frmZT640_GRegFile"), mode, [this](const QString& id, const QString& name) {
                                      ++back.calls;
                                      back.id = id;
                                      back.name = name;
                                  }};
    }
    // The row of a listed device, 0 when it is not listed.
    static int rowOf(const frmZT640_GRegMC& picker, const QString& name)
    {
        // Rows count from 1 to MaxRows inclusive. A name that is not listed gives 0, and passing
        // that on to sprdList_Click is a click on the heading, which takes no device.
        for (int r = 1; r <= picker.sprdList->MaxRows(); ++r) {
            if (picker.sprdList->Text(r, 1) == name)
                return r;
        }
        return 0;
    }
    static QStringList listed(const frmZT640_GRegMC& picker)
    {
        QStringList names;
        for (int r = 1; r <= picker.sprdList->MaxRows(); ++r)
            names << picker.sprdList->Text(r, 1);
        return names;
    }
    QStringList texts() const { return BoxTexts(boxes); }

    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
    HandBack back;
};

} // namespace

TEST_F(DevicePicker, OpensWithTheDevicesByNameAndAnEmptyInput)
{
    frmZT640_GRegMC picker(db, caller());
    EXPECT_EQ(picker.windowTitle(), "Device Select/Register");
    EXPECT_EQ(listed(picker), (QStringList{"boiler", "Line 1", "Line 2"}));
    EXPECT_EQ(picker.sprdList->Text(0, 1), "Device");
    EXPECT_EQ(picker.sprdList->Text(0, 2), "MC_ID");
    EXPECT_EQ(picker.sprdList->Text(1, 2), "2");
    EXPECT_TRUE(picker.txtMC_Name->text().isEmpty());
    EXPECT_TRUE(picker.lblMC_ID->text().isEmpty());
    EXPECT_EQ(picker.lblDevice->Caption(), "Device");
    EXPECT_EQ(picker.btnSelect->text(), "Selec&T");
    EXPECT_FALSE(picker.btnSave->isHidden());

    // A row click takes the device into the input; the heading does nothing.
    emit picker.sprdListView->Click(1, 2);
    EXPECT_EQ(picker.txtMC_Name->text(), "Line 1");
    EXPECT_EQ(picker.lblMC_ID->text(), "3");
    picker.sprdList_Click(1, 0);
    EXPECT_EQ(picker.txtMC_Name->text(), "Line 1");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DevicePicker, SaveInsertsRenamesAndRefusesTakenNames)
{
    frmZT640_GRegMC picker(db, caller());
    picker.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Input Device."});

    boxes.clear();
    picker.txtMC_Name->setText("LINE 1"); // names compare without regard to case
    picker.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Using Device."});

    // Saving a taken device under its own name is refused as well.
    boxes.clear();
    picker.sprdList_Click(1, rowOf(picker, "boiler"));
    picker.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{"Using Device."});
    // The refusal leaves the taken id in place, which the rename below relies on: it types a new
    // name without clicking the row again.
    EXPECT_EQ(picker.lblMC_ID->text(), "2");

    // A new name while a device is taken renames that device.
    boxes.clear();
    picker.txtMC_Name->setText("Boiler's house");
    picker.btnSave_Click();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(listed(picker), (QStringList{"Boiler's house", "Line 1", "Line 2"}));
    // The id is still 2, so the row was updated and not deleted and inserted anew.
    EXPECT_EQ(picker.sprdList->Text(rowOf(picker, "Boiler's house"), 2), "2");
    EXPECT_TRUE(picker.txtMC_Name->text().isEmpty());
    EXPECT_TRUE(picker.lblMC_ID->text().isEmpty());

    // New first makes the save an insert.
    picker.sprdList_Click(1, rowOf(picker, "Line 2"));
    picker.btnNew_Click();
    EXPECT_TRUE(picker.lblMC_ID->text().isEmpty());
    picker.txtMC_Name->setText("Line 3");
    picker.btnSave_Click();
    EXPECT_EQ(listed(picker), (QStringList{"Boiler's house", "Line 1", "Line 2", "Line 3"}));
    // Three inserts used ids 1 to 3 and the rename used none, so the new device gets 4.
    EXPECT_EQ(picker.sprdList->Text(rowOf(picker, "Line 3"), 2), "4");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DevicePicker, DeleteAsksAndKeepsDevicesWithFiles)
{
    ASSERT_TRUE(db.InsertFileInfo("a.DAT", "576", "2010-01-01 00:00:00", "2010-01-01 00:00:00", "1", "DAT"));
    frmZT640_GRegMC picker(db, caller());
    picker.btnDelete_Click();
    EXPECT_EQ(texts(), QStringList{"Select Device."});

    boxes.clear();
    picker.sprdList_Click(1, rowOf(picker, "Line 2")); // id 1, one file
    picker.btnDelete_Click();
    EXPECT_EQ(texts(), QStringList{"Using Data."});

    boxes.clear();
    boxes.setAnswer(MsgBoxResult::No);
    picker.sprdList_Click(1, rowOf(picker, "boiler"));
    picker.btnDelete_Click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Device [boiler] delete?.");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::YesNoPlain);
    EXPECT_EQ(listed(picker).size(), 3);
    // Answering No keeps the device taken, so the next delete works on boiler without another row
    // click.
    EXPECT_EQ(picker.lblMC_ID->text(), "2");

    boxes.setAnswer(MsgBoxResult::Yes);
    picker.btnDelete_Click();
    EXPECT_EQ(listed(picker), (QStringList{"Line 1", "Line 2"}));
    EXPECT_TRUE(picker.lblMC_ID->text().isEmpty());
}

TEST_F(DevicePicker, SelectHandsBackTheIdAndTheStoredName)
{
    frmZT640_GRegMC picker(db, caller());
    picker.btnSelect_Click();
    EXPECT_EQ(texts(), QStringList{"Select Device."});
    EXPECT_EQ(back.calls, 0);
    EXPECT_NE(picker.result(), QDialog::Accepted);

    picker.sprdList_Click(1, rowOf(picker, "Line 2"));
    picker.txtMC_Name->setText("Line 2 (edited)"); // not saved: no device has that name
    picker.btnSelect_Click();
    EXPECT_EQ(back.calls, 1);
    EXPECT_EQ(back.id, "1");
    // The name comes from the stored device, not from the edited input, so the caller is not given
    // a name that the database does not hold.
    EXPECT_EQ(back.name, "Line 2");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    std::vector<DeviceRow> devices;
    ASSERT_TRUE(db.RefreshDeviceList(devices));
    EXPECT_EQ(devices[2].MC_Name, "Line 2");
}

TEST_F(DevicePicker, CloseHandsNothingBack)
{
    frmZT640_GRegMC picker(db, caller());
    picker.sprdList_Click(1, 1);
    picker.btnClose_Click();
    EXPECT_EQ(back.calls, 0);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
}

TEST_F(DevicePicker, SelectOnlyPickerSavesNothing)
{
    frmZT640_GRegMC picker(db, caller(DevicePickerMode::SelectOnly));
    EXPECT_EQ(picker.windowTitle(), "Device Select");
    EXPECT_TRUE(picker.btnNew->isHidden());
    EXPECT_TRUE(picker.btnSave->isHidden());
    EXPECT_TRUE(picker.btnDelete->isHidden());
    EXPECT_EQ(picker.btnSelect->text(), "&Select");
    EXPECT_EQ(picker.btnClose->text(), "&Cancel");
    const QList<QGroupBox*> frames = picker.findChildren<QGroupBox*>();
    QStringList titles;
    for (const QGroupBox* f : frames)
        titles << f->title();
    EXPECT_TRUE(titles.contains("Select"));
    EXPECT_TRUE(titles.contains("Registered Device List"));

    picker.sprdList_Click(1, rowOf(picker, "boiler"));
    picker.txtMC_Name->setText("renamed");
    // The hidden buttons' handlers are called directly: in this mode they must return without a
    // change and without a message, even with a device taken and a new name typed.
    picker.btnSave_Click();
    picker.btnDelete_Click();
    EXPECT_TRUE(boxes.calls().empty());
    picker.btnSelect_Click();
    EXPECT_EQ(back.id, "2");
    std::vector<DeviceRow> devices;
    ASSERT_TRUE(db.RefreshDeviceList(devices));
    EXPECT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].MC_Name, "boiler");
}

TEST_F(DevicePicker, DatabaseFailureShowsTheReportAndChangesNothing)
{
    frmZT640_GRegMC picker(db, caller());
    // Without this table the check for files of a device fails, while the devices themselves can
    // still be listed.
    ASSERT_TRUE(db.Connection().Exec("DROP TABLE File_Info"));
    picker.sprdList_Click(1, rowOf(picker, "boiler"));
    picker.btnDelete_Click();
    ASSERT_EQ(boxes.calls().size(), 2u); // the lookup's report, no question
    EXPECT_EQ(boxes.calls()[0].text, "[1]no such table: File_Info");
    EXPECT_EQ(listed(picker).size(), 3);
    EXPECT_EQ(picker.txtMC_Name->text(), "boiler");
}

// ---- CFG/SelectMC.CFG ---------------------------------------------------------

TEST(SelectMCFile, GraphWindowHandBackKeepsTheChoice)
{
    // The load and save calls take no path, so the folder must exist before the first of them; the
    // file then appears under its CFG folder.
    ArchiveFolder folder;
    EXPECT_FALSE(LoadSelectMC().has_value()); // first run: no file
    // The hand-back of the graph window saves row 1 of its device grid, also
    // when the CFG folder does not exist yet.
    ASSERT_FALSE(QFileInfo::exists(folder.file("CFG")));
    ASSERT_TRUE(SaveSelectMC({"Kiln 'A'", "12"}));
    EXPECT_EQ(folder.readBytes("CFG/SelectMC.CFG"), QByteArray("Kiln 'A'\t\t12\r\n"));
    EXPECT_EQ(LoadSelectMC(), (SelectedDevice{"Kiln 'A'", "12"}));
    // An existing file is replaced; a name with a tab keeps it.
    ASSERT_TRUE(SaveSelectMC({"a\tb", "3"}));
    // Name and id are separated by two tabs, so the single tab inside the name does not split it:
    // a, tab, b, two tabs, 3 reads back as the same pair.
    EXPECT_EQ(LoadSelectMC(), (SelectedDevice{"a\tb", "3"}));
}

TEST(SelectMCFile, DamagedFilesGiveWhatTheyHold)
{
    ArchiveFolder folder;
    folder.writeText("CFG/SelectMC.CFG", "");
    // An empty file counts as no choice, whereas a line without the double tab counts as a name
    // with an empty id.
    EXPECT_FALSE(LoadSelectMC().has_value());
    folder.writeText("CFG/SelectMC.CFG", "just a name\n");
    EXPECT_EQ(LoadSelectMC(), (SelectedDevice{"just a name", ""}));
    folder.writeText("CFG/SelectMC.CFG", "n\t\t7\n");
    EXPECT_EQ(LoadSelectMC(), (SelectedDevice{"n", "7"}));
}
