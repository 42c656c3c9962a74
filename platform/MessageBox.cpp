/*
 * Shows message boxes and file dialogs, or passes the call to a replacement handler when one is
 * set. Each kind of dialog has one handler slot for the whole program, empty at first; the Set
 * functions swap it and return the old one, so that a caller can put it back. A handler's answer
 * is returned as it is, and no Qt dialog is then built.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// A static inside the function is built at first use, so a handler can be set even while other
// static objects are being initialized.
MsgBoxHandler& msgHandler()
{
    static MsgBoxHandler h;
    return h;
}
FileDialogHandler& fileHandler()
{
    static FileDialogHandler h;
    return h;
}
// The arrow over any pointer set for the whole program (the hourglass of a
// longer piece of work) while a message shows; nothing when none is set or
// without a window system.
class ArrowWhileShown {
public:
    // The cast yields null for a missing or non-GUI application, and overrideCursor() is then not
    // reached.
    ArrowWhileShown()
        : pushed_(qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::overrideCursor())
    {
        if (pushed_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileShown()
    {
        // Qt stacks override cursors: this pops only the arrow pushed above, and the hourglass
        // shows again.
        if (pushed_)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileShown(const ArrowWhileShown&) = delete;
    ArrowWhileShown& operator=(const ArrowWhileShown&) = delete;

private:
    const bool pushed_;
};
} // namespace

MsgBoxResult MsgBox(const QString& text, MsgBoxStyle style, const QString& title, QWidget* parent)
{
    // The title is settled before the handler is asked, so a handler sees the application name in
    // place of an empty title.
    const MsgBoxCall call{text, style, title.isEmpty() ? QCoreApplication::applicationName() : title};
    // Lives until the function returns, so the pointer is restored on each path, a handler's
    // included.
    const ArrowWhileShown arrow;
    if (msgHandler())
        return msgHandler()(call);

    QMessageBox box(parent);
    box.setWindowTitle(call.title);
    box.setText(text);
    switch (style) {
    case MsgBoxStyle::OkOnly:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Exclamation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgBoxStyle::YesNoPlain:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgBoxStyle::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    case QMessageBox::Cancel:
        return MsgBoxResult::Cancel;
    // Ok lands here, as does closing a box that has Ok as its only button.
    default:
        return MsgBoxResult::Ok;
    }
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    MsgBoxHandler old = std::move(msgHandler());
    // A moved-from function has no defined content, so the slot is always assigned anew. An empty
    // handler brings the Qt dialogs back.
    msgHandler() = std::move(handler);
    return old;
}

QString FileDialog(const FileDialogCall& call, QWidget* parent)
{
    // The handler gets the whole call, but not the parent.
    if (fileHandler())
        return fileHandler()(call);
    switch (call.kind) {
    case FileDialogKind::Open:
        // Each of the Qt dialogs returns an empty string when the user cancels.
        return QFileDialog::getOpenFileName(parent, call.title, call.startPath, call.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(parent, call.title, call.startPath, call.filter, nullptr,
                                            call.confirmOverwrite ? QFileDialog::Options()
                                                                  : QFileDialog::DontConfirmOverwrite);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(parent, call.title, call.startPath);
    }
    return QString();
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler old = std::move(fileHandler());
    fileHandler() = std::move(handler);
    return old;
}
