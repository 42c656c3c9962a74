// The registration window shows its list of registered files whole at its
// opening size, and the names it and the file view paint (the device, the
// file's path) are read by screen readers.
#include "tests/archive/ArchiveTestSupport.h"

#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_FileView.h"
#include "archive_windows/frmZT640_GRegFile.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "tests/archive_windows/ReportedADO.h"
#include "tests/support/LayoutCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Sets up one device and three daily log files, with the first and last second of the day as their
// records. The helpers work the registration window through the handlers its controls call, so the
// tests follow the same path as a user.
class ArchiveReadability : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(db.OpenDB());
        ASSERT_TRUE(db.InsertDevice("Boiler room 1"));
        // Log files as ZT640 names them, in the program folder where it logs.
        for (int day = 14; day <= 16; ++day)
            ASSERT_TRUE(WriteLogFile(folder.file(QStringLiteral("ZT640_01_202503%1.ZTD").arg(day)), LogFileHeader(),
                                     {SampleRecord(2025, 3, day, 0, 0, 0, 1.5f),
                                      SampleRecord(2025, 3, day, 23, 59, 59, 2.5f)}));
    }
    // The device of the picker's first row, chosen through the window.
    static void ChooseDevice(frmZT640_GRegFile& w)
    {
        // The window opens its picker through this hook. The replacement works the dialog at once
        // instead of waiting for a user, so it must be set before the click that opens the picker.
        w.ShowModal = [](QDialog& d) {
            auto* picker = dynamic_cast<frmZT640_GRegMC*>(&d);
            ASSERT_NE(picker, nullptr);
            // The row has to be chosen first, as the button takes over the chosen row.
            picker->sprdList_Click(1, 1);
            picker->btnSelect_Click();
        };
        w.lblFND_Click();
    }
    static void Register(frmZT640_GRegFile& w, const QString& name)
    {
        // Saving needs both a device and a file, so both are chosen anew for each registration.
        ChooseDevice(w);
        w.File1->ClickFile(name);
        w.btnSave_Click();
    }

    ArchiveFolder folder;
    ReportedADO db;
    MsgBoxRecorder boxes;
};

} // namespace

TEST_F(ArchiveReadability, TheRegisteredFilesShowWholeAtTheOpeningSize)
{
    {
        // This window lives only inside the block. The one opened afterwards has to fill its list
        // from the database, not from anything left on the screen.
        frmZT640_GRegFile w(db);
        w.optFType[1]->setChecked(true);
        // setChecked sends no clicked signal, so the handler is called by hand.
        w.optFType_Click();
        for (int day = 14; day <= 16; ++day)
            Register(w, QStringLiteral("ZT640_01_202503%1.ZTD").arg(day));
        ASSERT_EQ(w.sprdList->MaxRows(), 3);
        EXPECT_TRUE(boxes.calls().empty());
    }
    // Opened again, as the user opens it.
    frmZT640_GRegFile w(db);
    w.show();
    // Lets Qt handle the pending show and layout events, so that the checks below measure final
    // sizes.
    QApplication::processEvents();
    ASSERT_EQ(w.sprdList->MaxRows(), 3);
    EXPECT_EQ(w.sprdList->Text(1, 1), QStringLiteral("Boiler room 1"));
    // The helper returns a list of problems; empty means that all is well, and otherwise the texts
    // are printed with the failure.
    EXPECT_TRUE(TableProblems(w.sprdListView, true).isEmpty()) << TableProblems(w.sprdListView, true).join('\n').toStdString();
    EXPECT_TRUE(LayoutProblems(&w).isEmpty()) << LayoutProblems(&w).join('\n').toStdString();
    EXPECT_TRUE(TitleProblems(&w).isEmpty()) << TitleProblems(&w).join('\n').toStdString();
}

TEST_F(ArchiveReadability, ScreenReadersReadTheDeviceAndTheFilesPath)
{
    frmZT640_GRegFile reg(db);
    ChooseDevice(reg);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reg.lblMC_Name)->text(QAccessible::Name),
              QStringLiteral("Boiler room 1"));

    const QString name = QStringLiteral("ZT640_01_20250314.ZTD");
    // The view gets the folder, the file name and the size as text, here the file's real size.
    frmZT640_FileView view(FileViewSource{folder.path(), name, QString::number(QFileInfo(folder.file(name)).size())});
    // Calls the timer's handler directly, so the test need not wait for it to fire.
    view.tmrRefresh_Timer();
    QAccessibleInterface* path = QAccessible::queryAccessibleInterface(view.lblFName);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->role(), QAccessible::StaticText);
    // The name must be the full path, not only the file name the view was given.
    EXPECT_EQ(path->text(QAccessible::Name), folder.file(name));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.GradientLabel1)->text(QAccessible::Name),
              QStringLiteral("Filename"));
}
