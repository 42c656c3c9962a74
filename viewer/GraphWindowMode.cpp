/*
 * Default behaviour of the graph viewer's window, as small steps that work on the shared
 * GraphViewerState. They open and close its database, load and save the chosen device, and open
 * the two dialogs on that same database. Each dialog is a local object shown through the window's
 * ShowModal hook.
 */
#include "viewer/GraphWindowMode.h"

#include "archive_windows/frmZT640_GRegFile.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "archive_windows/SelectMC.h"
#include "controls/MessageBox.h"
#include "viewer/GraphViewerState.h"

bool GraphWindowMode::OpenDatabaseAtStart(GraphViewerState& state, QWidget* parent)
{
    if (state.Db().OpenDB())
        return true;
    MsgBox(QStringLiteral("DB Connection fail."), MsgBoxStyle::OkOnly, ProgramTitle(), parent);
    return false;
}

void GraphWindowMode::LoadRememberedDevice(GraphViewerState& state)
{
    const std::optional<SelectedDevice> kept = LoadSelectMC();
    // Without a kept choice the state's device stays as it was.
    if (!kept)
        return;
    state.SelectedMC_Name = kept->MC_Name;
    state.SelectedMC_ID = kept->MC_ID;
}

void GraphWindowMode::RememberDevice(const GraphViewerState& state, QWidget* parent)
{
    SaveSelectMC(SelectedDevice{state.SelectedMC_Name, state.SelectedMC_ID}, parent);
}

DevicePickerMode GraphWindowMode::PickerMode() const
{
    return DevicePickerMode::Register;
}

void GraphWindowMode::DeviceButton(GraphViewerState& state, const GraphWindowHooks& window)
{
    state.CallerFormName = WindowName();
    DevicePickerCaller caller;
    caller.CallerFormName = state.CallerFormName;
    caller.Mode = PickerMode();
    // The picker reports the id first and the name second, while DeviceChosen takes the name
    // first, so the two are swapped here. The hook is captured by copy.
    caller.HandBack = [chosen = window.DeviceChosen](const QString& mcId, const QString& mcName) {
        chosen(mcName, mcId);
    };
    frmZT640_GRegMC picker(state.Db(), caller, window.parent);
    window.ShowModal(picker);
}

bool GraphWindowMode::RangeRefreshAllowed(GraphViewerState& /*state*/)
{
    return true;
}

void GraphWindowMode::SideButton(GraphViewerState& state, const GraphWindowHooks& window)
{
    frmZT640_GRegFile registration(state.Db(), window.parent);
    registration.ShowModal = window.ShowModal;
    window.ShowModal(registration);
}

void GraphWindowMode::CloseDatabase(GraphViewerState& state)
{
    state.Db().CloseDB();
}
