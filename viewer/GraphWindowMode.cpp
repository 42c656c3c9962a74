#include "viewer/GraphWindowMode.h"

#include "archive/SelectMC.h"
#include "archive/frmZT640_GRegFile.h"
#include "archive/frmZT640_GRegMC.h"
#include "platform/MessageBox.h"
#include "viewer/frmZT640_GView.h"

bool GraphWindowMode::OpenDatabaseAtStart(frmZT640_GView& window)
{
    if (window.Db().OpenDB())
        return true;
    MsgBox(QStringLiteral("DB Connection fail."), MsgBoxStyle::OkOnly, ProgramTitle(), &window);
    return false;
}

void GraphWindowMode::LoadRememberedDevice(frmZT640_GView& window)
{
    const std::optional<SelectedDevice> kept = LoadSelectMC();
    if (!kept)
        return;
    window.sprdMCGrid->SetText(1, 1, kept->MC_Name);
    window.sprdMCGrid->SetText(1, 3, kept->MC_ID);
}

void GraphWindowMode::RememberDevice(frmZT640_GView& window)
{
    SaveSelectMC(SelectedDevice{window.sprdMCGrid->Text(1, 1), window.sprdMCGrid->Text(1, 3)}, &window);
}

DevicePickerMode GraphWindowMode::PickerMode() const
{
    return DevicePickerMode::Register;
}

void GraphWindowMode::DeviceButton(frmZT640_GView& window)
{
    window.CallerFormName = WindowName();
    DevicePickerCaller caller;
    caller.CallerFormName = window.CallerFormName;
    caller.Mode = PickerMode();
    caller.HandBack = [&window](const QString& mcId, const QString& mcName) { window.DeviceChosen(mcName, mcId); };
    frmZT640_GRegMC picker(window.Db(), caller, &window);
    window.ShowModal(picker);
}

bool GraphWindowMode::RangeRefreshAllowed(frmZT640_GView& /*window*/)
{
    return true;
}

void GraphWindowMode::SideButton(frmZT640_GView& window)
{
    frmZT640_GRegFile registration(window.Db(), &window);
    registration.ShowModal = window.ShowModal;
    window.ShowModal(registration);
}

void GraphWindowMode::CloseDatabase(frmZT640_GView& window)
{
    window.Db().CloseDB();
}
