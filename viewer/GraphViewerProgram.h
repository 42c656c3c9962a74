#pragma once
#include "viewer/GraphWindowMode.h"

#include <functional>
#include <memory>

class frmZT640_GView;

// Runs a graph viewer program with its window in the given mode: builds the
// window (its start-up runs), shows it and runs the event loop until it is
// closed. A start-up that fails (no database) ends the program at once with
// status 1, without showing the window. shown, when set, receives the window
// once it is shown (tests close it from there).
int RunGraphViewer(std::unique_ptr<GraphWindowMode> mode,
                   const std::function<void(frmZT640_GView&)>& shown = {});
