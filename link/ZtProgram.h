#pragma once
#include "link/LiveTables.h"
#include "link/mdlComm.h"
#include "params/ParamRecord.h"

// The program-wide set of ZT640: the link variables, the main module's values
// and the live data tables. The main window receives it by reference; each
// test creates a fresh one.
struct ZtProgram {
    mdlComm Comm;
    mdlZT640 ZT;
    LiveTables Tables;
    ParamRecord Record; // the parameter set the editor fills and a download sends
};
