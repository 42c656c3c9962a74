#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// Every message box and every file or folder dialog of the programs goes
// through these functions. Tests install a handler that answers at once, so
// no test ever waits for a person.

enum class MsgBoxStyle {
    OkOnly,        // OK
    Information,   // OK with the information icon
    Exclamation,   // OK with the warning icon
    Critical,      // OK with the error icon
    YesNo,         // Yes / No with the question icon
    OkCancel,      // OK / Cancel with the question icon
    YesNoPlain,    // Yes / No without an icon
};

enum class MsgBoxResult { Ok, Cancel, Yes, No };

struct MsgBoxCall {
    QString text;
    MsgBoxStyle style;
    QString title;
};

// While a pointer is set for the whole program (QApplication's override
// cursor, such as the hourglass), the arrow is put over it for as long as the
// message shows, handler or box.
MsgBoxResult MsgBox(const QString& text, MsgBoxStyle style = MsgBoxStyle::OkOnly,
                    const QString& title = QString(), QWidget* parent = nullptr);

// The box MsgBox shows for a call (its title already filled in), built but
// not yet shown.
std::unique_ptr<QMessageBox> MakeMsgBox(const MsgBoxCall& call, QWidget* parent = nullptr);

using MsgBoxHandler = std::function<MsgBoxResult(const MsgBoxCall&)>;
// Installs a handler in place of the real message box; an empty handler
// restores the real one. Returns the handler that was installed before.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);

// File and folder dialogs. An empty result means the user cancelled.
enum class FileDialogKind { Open, Save, Folder };

struct FileDialogCall {
    FileDialogKind kind;
    QString title;
    QString startPath; // folder or proposed file
    QString filter;    // "Parameter files (*.CFG);;All files (*)"
    // Save: the dialog itself asks before an existing file is chosen. A
    // caller that asks through MsgBox instead (so tests answer it) turns it off.
    bool confirmOverwrite = true;
    // Save: where given, the filter entry shown first (the first one when
    // empty), and on return the entry the user chose, which tells the format
    // of a name typed without an extension.
    QString* selectedFilter = nullptr;
};

QString FileDialog(const FileDialogCall& call, QWidget* parent = nullptr);
// A file name as chosen in a Save dialog, with the extension added when the
// name was typed without one ("plot" becomes "plot.BMP"); an empty name
// (cancelled) stays empty.
QString WithDefaultExtension(const QString& path, const QString& extension);
// Whether a file may be written at the path: yes when there is none, else
// what the user answers to "<name> already exists. Do you want to replace
// it?" (for a name the Save dialog could not ask about, as one that got its
// extension after the dialog).
bool MayReplaceFile(const QString& path, const QString& title = QString(), QWidget* parent = nullptr);

using FileDialogHandler = std::function<QString(const FileDialogCall&)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
