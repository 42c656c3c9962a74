#include "viewer/GraphWindowMode.h"

#include "platform/MessageBox.h"
#include "viewer/frmZT640_GView.h"

bool GraphWindowMode::OpenDatabaseAtStart(frmZT640_GView& window)
{
    if (window.Db().OpenDB())
        return true;
    MsgBox(QStringLiteral("DB Connection fail."), MsgBoxStyle::OkOnly, ProgramTitle(), &window);
    return false;
}

void GraphWindowMode::LoadRememberedDevice(frmZT640_GView& /*window*/)
{
    // The kept device arrives with the archive's SelectMC.CFG functions.
}

void GraphWindowMode::RememberDevice(frmZT640_GView& /*window*/)
{
}

void GraphWindowMode::DeviceButton(frmZT640_GView& window)
{
    window.CallerFormName = WindowName();
}

bool GraphWindowMode::RangeRefreshAllowed(frmZT640_GView& /*window*/)
{
    return true;
}

void GraphWindowMode::SideButton(frmZT640_GView& /*window*/)
{
}

void GraphWindowMode::CloseDatabase(frmZT640_GView& window)
{
    window.Db().CloseDB();
}
