#include "link/frmZT_Main.h"
#include "monitor/frmZT_Mon_Bar.h"
#include "monitor/frmZT_Mon_Multi.h"
#include "monitor/frmZT_Mon_Single.h"
#include "monitor/frmZT_Mon_Text.h"

// The main window's items that open the monitoring windows. Each opening
// starts from the window's design; the link keeps polling underneath.
void frmZT_Main::ShowMonSingle()
{
    frmZT_Mon_Single window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonBar()
{
    frmZT_Mon_Bar window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonText()
{
    frmZT_Mon_Text window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonMulti()
{
    frmZT_Mon_Multi window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonMultiPV()
{
    frmZT_Mon_MultiPV window(prog_, this);
    ShowModal(window);
}
