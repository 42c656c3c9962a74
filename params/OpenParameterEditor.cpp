#include "link/frmZT_Main.h"
#include "params/frmZT_Parameter.h"

// The main window's Parameter Setup item and button.
void frmZT_Main::ShowParameter()
{
    frmZT_Parameter dialog(prog_, Link(), this);
    dialog.ShowModal = ShowModal;
    ShowModal(dialog);
}
