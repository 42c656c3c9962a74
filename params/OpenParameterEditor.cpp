#include "link/frmZT_Main.h"

// The main window's Parameter Setup item and button.
void frmZT_Main::ShowParameter() {}
