#include "link/frmZT_Main.h"

// The main window's DateTime/Reserve Setup item and button.
void frmZT_Main::ShowDateReserve() {}
