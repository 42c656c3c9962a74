#include "bview/BackupViewerMode.h"

#include "archive/frmZT640_GRegMC.h"
#include "bview/frmZT640_BView_DBOpen.h"
#include "platform/MessageBox.h"
#include "viewer/frmZT640_GView.h"

bool BackupViewerMode::OpenDatabaseAtStart(frmZT640_GView& window)
{
    // No database until the user chooses one; the program runs without.
    if (!db_)
        db_ = std::make_unique<MdlADO_BView>(window.Db());
    return true;
}

void BackupViewerMode::DeviceButton(frmZT640_GView& window)
{
    if (!db_ || !db_->DBConnected()) {
        MsgBox(QStringLiteral("Select DB."), MsgBoxStyle::OkOnly, ProgramTitle(), &window);
        return;
    }
    GraphWindowMode::DeviceButton(window);
}

DevicePickerMode BackupViewerMode::PickerMode() const
{
    return DevicePickerMode::SelectOnly; // "Device Select": no new, rename or delete
}

bool BackupViewerMode::RangeRefreshAllowed(frmZT640_GView& /*window*/)
{
    return db_ && db_->DBConnected();
}

void BackupViewerMode::SideButton(frmZT640_GView& window)
{
    btnSelectDB_Click(window);
}

void BackupViewerMode::btnSelectDB_Click(frmZT640_GView& window)
{
    if (!db_)
        return;
    frmZT640_BView_DBOpen chooser(*db_, ProgramTitle(), &window);
    window.ShowModal(chooser);
}

void BackupViewerMode::CloseDatabase(frmZT640_GView& /*window*/)
{
    if (db_)
        db_->CloseDB();
}
