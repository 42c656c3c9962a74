/*
 * Lets the graph window run on a database the user picks while it is running. The wrapper made at
 * start borrows the state's connection, the side button hands it to the chooser, and the device
 * button and range refresh ask it whether that connection is open before they go on.
 */
#include "bview/BackupViewerMode.h"

#include "archive_windows/frmZT640_GRegMC.h"
#include "bview/frmZT640_BView_DBOpen.h"
#include "controls/MessageBox.h"
#include "viewer/GraphViewerState.h"

bool BackupViewerMode::OpenDatabaseAtStart(GraphViewerState& state, QWidget* /*parent*/)
{
    // No database until the user chooses one; the program runs without.
    if (!db_)
        db_ = std::make_unique<MdlADO_BView>(state.Db());
    return true;
}

void BackupViewerMode::DeviceButton(GraphViewerState& state, const GraphWindowHooks& window)
{
    if (!db_ || !db_->DBConnected()) {
        MsgBox(QStringLiteral("Select DB."), MsgBoxStyle::OkOnly, ProgramTitle(), window.parent);
        return;
    }
    GraphWindowMode::DeviceButton(state, window);
}

DevicePickerMode BackupViewerMode::PickerMode() const
{
    return DevicePickerMode::SelectOnly; // "Device Select": no new, rename or delete
}

bool BackupViewerMode::RangeRefreshAllowed(GraphViewerState& /*state*/)
{
    return db_ && db_->DBConnected();
}

void BackupViewerMode::SideButton(GraphViewerState& /*state*/, const GraphWindowHooks& window)
{
    btnSelectDB_Click(window);
}

void BackupViewerMode::btnSelectDB_Click(const GraphWindowHooks& window)
{
    if (!db_)
        return;
    frmZT640_BView_DBOpen chooser(*db_, ProgramTitle(), window.parent);
    window.ShowModal(chooser);
}

void BackupViewerMode::CloseDatabase(GraphViewerState& /*state*/)
{
    // Closes the connection but keeps the wrapper, so DBPath survives and the chooser can show the
    // last choice again.
    if (db_)
        db_->CloseDB();
}
