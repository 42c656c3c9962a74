#pragma once
#include "viewer/GraphWindowMode.h"

#include <functional>
#include <memory>

class frmZT640_GView;

// The graph viewers make and drop large blocks at every window they open: a
// table's arrays of one entry a row (tens of megabytes at millions of rows),
// the sample store's arrays, a file's records. Blocks from 32 MB up would be
// mapped afresh each time and given back when freed, so every opening paid
// for new pages again; this keeps blocks up to 64 MB in the heap, and up to
// 128 MB freed at its top, for the next opening to take. RunGraphViewer
// calls it first.
void KeepLargeBlocksForReuse();

// Runs a graph viewer program with its window in the given mode: builds the
// window (its start-up runs), shows it and runs the event loop until it is
// closed. A start-up that fails (no database) ends the program at once with
// status 1, without showing the window. shown, when set, receives the window
// once it is shown (tests close it from there).
int RunGraphViewer(std::unique_ptr<GraphWindowMode> mode,
                   const std::function<void(frmZT640_GView&)>& shown = {});
