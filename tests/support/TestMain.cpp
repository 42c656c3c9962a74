#include "common/Colour.h"
#include "controls/MessageBox.h"
#include "controls/OpenWithDialog.h"
#include "controls/ShellOpen.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so
// windows and timers work without a display. A message box or file dialog
// that no test expected fails the test instead of waiting for a person.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The programs' own palette, so what tests see is what users see.
    UseReadableDisabledTexts();
    ::testing::InitGoogleTest(&argc, argv);
    SetMsgBoxHandler([](const MsgBoxCall& c) {
        ADD_FAILURE() << "unexpected message box: " << c.text.toStdString();
        return MsgBoxResult::Cancel;
    });
    SetFileDialogHandler([](const FileDialogCall& c) {
        ADD_FAILURE() << "unexpected file dialog: " << c.title.toStdString();
        return QString();
    });
    // Likewise no test starts a program or opens a document for real.
    SetShellLaunchHandler([](const ShellLaunch& l) {
        ADD_FAILURE() << "unexpected launch: " << (l.program + l.document).toStdString();
        return false;
    });
    SetOpenWithHandler([](const QString& file) {
        ADD_FAILURE() << "unexpected Open With dialog: " << file.toStdString();
        return QString();
    });
    return RUN_ALL_TESTS();
}
