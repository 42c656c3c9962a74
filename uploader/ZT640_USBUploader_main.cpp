#include "uploader/CUploaderApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT640_USBUploader"));
    CUploaderApp theApp;
    return theApp.InitInstance();
}
