#include "common/Colour.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"
#include "zt640/frmZT_Main.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT640"));
    UseReadableDisabledTexts();
    // The quit question decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    auto program = std::make_unique<ZtProgram>();
    frmZT_Main window(*program);
    window.AdoptLink(std::make_unique<LinkEngine>(*program));
    window.show();
    return app.exec();
}
