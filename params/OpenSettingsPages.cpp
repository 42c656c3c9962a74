#include "params/frmZT_Parameter.h"

// The system page and the alarm and digital-input page, opened by the
// editor's page dispatch.
void ShowSystemPage(frmZT_Parameter& editor, int tab)
{
    (void)editor;
    (void)tab;
}

void ShowArmDiPage(frmZT_Parameter& editor)
{
    (void)editor;
}
