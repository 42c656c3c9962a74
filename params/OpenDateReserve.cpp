#include "link/frmZT_Main.h"
#include "params/frmZT_DateReserve.h"

// The main window's DateTime/Reserve Setup item and button.
void frmZT_Main::ShowDateReserve()
{
    frmZT_DateReserve dialog(prog_, this);
    ShowModal(dialog);
}
