#include "viewer/GraphViewerProgram.h"

#include "viewer/frmZT640_GView.h"

#include <QApplication>

int RunGraphViewer(std::unique_ptr<GraphWindowMode> mode, const std::function<void(frmZT640_GView&)>& shown)
{
    frmZT640_GView window(std::move(mode));
    if (window.StartFailed())
        return 1;
    window.show();
    if (shown)
        shown(window);
    if (!window.isVisible())
        return 0;
    return QApplication::exec();
}
