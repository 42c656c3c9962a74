/*
 * Shows message boxes and file dialogs, or hands the same call to an installed handler. A message
 * goes from MsgBox to the handler if there is one, else to the box that MakeMsgBox builds, and the
 * button pressed is mapped back to a MsgBoxResult. FileDialog follows the same pattern with a
 * handler of its own. The two handlers are the only state kept between calls, and they serve the
 * whole program.
 */
#include "controls/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// Made at the first call, so a handler can be installed at any time, even while other static
// objects are being built. Empty means the real box is shown.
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
    // The cast comes first: without a QApplication the test stops there and the pointer is never
    // asked for.
    ArrowWhileShown()
        : pushed_(qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::overrideCursor())
    {
        if (pushed_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Override cursors form a stack, so taking off the arrow brings back the pointer that was set
    // before it.
    ~ArrowWhileShown()
    {
        if (pushed_)
            QApplication::restoreOverrideCursor();
    }
    // A copy would take a second pointer off the stack for a single one put on.
    ArrowWhileShown(const ArrowWhileShown&) = delete;
    ArrowWhileShown& operator=(const ArrowWhileShown&) = delete;

private:
    const bool pushed_;
};
} // namespace

MsgBoxResult MsgBox(const QString& text, MsgBoxStyle style, const QString& title, QWidget* parent)
{
    const MsgBoxCall call{text, style, title.isEmpty() ? QCoreApplication::applicationName() : title};
    // Stands before the handler test so that both ways of answering run under the arrow; it goes
    // when the function returns.
    const ArrowWhileShown arrow;
    if (msgHandler())
        return msgHandler()(call);

    const std::unique_ptr<QMessageBox> box = MakeMsgBox(call, parent);
    // MakeMsgBox offers no buttons but Ok, Cancel, Yes and No, so Ok is what is left for the
    // default.
    switch (box->exec()) {
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    case QMessageBox::Cancel:
        return MsgBoxResult::Cancel;
    default:
        return MsgBoxResult::Ok;
    }
}

std::unique_ptr<QMessageBox> MakeMsgBox(const MsgBoxCall& call, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(call.title);
    box->setText(call.text);
    // A new style needs its case here, as there is no default to give it buttons.
    switch (call.style) {
    case MsgBoxStyle::OkOnly:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Information:
        box->setIcon(QMessageBox::Information);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Exclamation:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::Critical:
        box->setIcon(QMessageBox::Critical);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::YesNo:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgBoxStyle::YesNoPlain:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgBoxStyle::OkCancel:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // A short message makes a narrow box, and the window manager then cuts
    // its title: the box is kept as wide as the title needs in a title bar, a
    // bold face a little larger than the box's beside the bar's icon and
    // buttons. (The box sizes itself from its layout when it shows.)
    QFont title = box->font();
    title.setBold(true);
    // A font sized in pixels reports a point size of -1, and 12 points are then taken; a 10 point
    // font also gives 12.
    title.setPointSizeF(title.pointSizeF() > 0 ? title.pointSizeF() * 1.2 : 12);
    const int titleWidth = QFontMetrics(title).horizontalAdvance(call.title) + 160;
    // The spacer has no height and sits in a new row below the others, across all columns, so it
    // only widens the box. The layout owns it from here.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    // The old handler is taken out before the new one goes in, so a caller can put it back later
    // by passing it here again.
    MsgBoxHandler old = std::move(msgHandler());
    msgHandler() = std::move(handler);
    return old;
}

QString FileDialog(const FileDialogCall& call, QWidget* parent)
{
    // The handler gets the whole call, including the selectedFilter pointer, but not the parent.
    if (fileHandler())
        return fileHandler()(call);
    switch (call.kind) {
    case FileDialogKind::Open:
        return QFileDialog::getOpenFileName(parent, call.title, call.startPath, call.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(parent, call.title, call.startPath, call.filter, call.selectedFilter,
                                            call.confirmOverwrite ? QFileDialog::Options()
                                                                  : QFileDialog::DontConfirmOverwrite);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(parent, call.title, call.startPath);
    }
    // Reached only by a kind outside the enum; the empty result then reads as cancelled.
    return QString();
}

QString WithDefaultExtension(const QString& path, const QString& extension)
{
    // The suffix is what follows the last dot of the file name, so "run.2" counts as having one
    // and stays unchanged. The extension is passed without its dot.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

bool MayReplaceFile(const QString& path, const QString& title, QWidget* parent)
{
    // The question is asked only when the file exists; any answer but Yes counts as no.
    return !QFileInfo::exists(path)
           || MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                     MsgBoxStyle::YesNo, title, parent)
                  == MsgBoxResult::Yes;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler old = std::move(fileHandler());
    fileHandler() = std::move(handler);
    return old;
}
