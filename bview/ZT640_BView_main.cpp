/*
 * Starts the Qt application, adjusts its palette and hands a backup viewer mode to the graph
 * viewer.
 */
#include "bview/BackupViewerMode.h"
#include "common/Colour.h"
#include "viewer/GraphViewerProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT640_BView"));
    UseReadableDisabledTexts();
    return RunGraphViewer(std::make_unique<BackupViewerMode>());
}
