/*
 * Starts the graph window, runs the event loop and turns the outcome into the program's exit
 * status.
 */
#include "viewer/GraphViewerProgram.h"

#include "viewer/frmZT640_GView.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void KeepLargeBlocksForReuse()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

int RunGraphViewer(std::unique_ptr<GraphWindowMode> mode, const std::function<void(frmZT640_GView&)>& shown)
{
    KeepLargeBlocksForReuse();
    frmZT640_GView window(std::move(mode));
    if (window.StartFailed())
        return 1;
    window.show();
    if (shown)
        shown(window);
    // If shown has already closed the window, no later close would end the event loop.
    if (!window.isVisible())
        return 0;
    return QApplication::exec();
}
