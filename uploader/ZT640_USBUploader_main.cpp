/*
 * Creates the Qt application first, then runs the uploader and exits with InitInstance's result.
 */
#include "common/Colour.h"
#include "uploader/CUploaderApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT640_USBUploader"));
    UseReadableDisabledTexts();
    CUploaderApp theApp;
    return theApp.InitInstance();
}
