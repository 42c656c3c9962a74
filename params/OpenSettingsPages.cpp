#include "params/frmZT_P_ARM_DI.h"
#include "params/frmZT_P_System.h"
#include "params/frmZT_Parameter.h"

// The system page and the alarm and digital-input page, opened by the
// editor's page dispatch over the editor's own grids.
void ShowSystemPage(frmZT_Parameter& editor, int tab)
{
    frmZT_P_System page(editor.sprdP, editor.sprdP_CH, &editor);
    page.SetTab(tab);
    editor.ShowModal(page);
}

void ShowArmDiPage(frmZT_Parameter& editor)
{
    frmZT_P_ARM_DI page(editor.sprdP, editor.sprdP_CH, [&editor] { return editor.ChannelCount(); }, &editor);
    editor.ShowModal(page);
}
