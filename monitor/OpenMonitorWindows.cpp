#include "link/frmZT_Main.h"

// The main window's items that open the monitoring windows.
void frmZT_Main::ShowMonSingle() {}
void frmZT_Main::ShowMonBar() {}
void frmZT_Main::ShowMonText() {}
void frmZT_Main::ShowMonMulti() {}
void frmZT_Main::ShowMonMultiPV() {}
