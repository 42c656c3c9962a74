#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <optional>

// The drive, folder and file lists with which the archive's windows browse
// the disk (Drive1, Dir1, File1). On this system the "drives" are the roots
// of the mounted file systems, and a file pattern ("*.DAT") matches without
// regard to case. Lists are read when they are shown, synchronously: a
// folder is a few hundred entries at most.

// The folder the lists start in, where a desktop system would start at its
// first drive ("C:"): the user's home folder.
QString DefaultBrowseFolder();

// Drive1: the mounted file systems' roots. Change() follows a choice made by
// the user or by SetDrive.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The root of the chosen file system ("/", "/media/usb").
    QString Drive() const { return currentText(); }
    // Chooses the file system that holds the path (its root is added when
    // the list did not have it); Change() follows unless notify is false.
    void SetDrive(const QString& pathOnDrive, bool notify = true);
    // The root of the file system that holds the path.
    static QString RootOf(const QString& path);

signals:
    void Change();
};

// Dir1: the chosen folder with the folders above it, then its subfolders.
// Activating an entry (double click, Enter) moves to it. Change() follows
// every move.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    QString Path() const { return path_; }
    // False, and nothing changes, when the folder does not exist.
    bool SetPath(const QString& folder);
    // Re-reads the subfolders.
    void Refresh();

signals:
    void Change();

private:
    QString path_;
};

// File1: the files of a folder whose names match the pattern, by name.
// Click() follows a click on a file.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    QString Path() const { return path_; }
    void SetPath(const QString& folder);
    QString Pattern() const { return pattern_; }
    void SetPattern(const QString& pattern);
    // The chosen file's name (empty when none is chosen).
    QString FileName() const;
    // Chooses a listed file by name, as a click does (Click() follows).
    bool ClickFile(const QString& name);
    void Refresh();

signals:
    void Click();

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

// The folder and the file name joined with one "/".
QString JoinPath(const QString& folder, const QString& name);

// One-line settings files that remember a folder or path (CFG/Last.FLD,
// CFG/BackupFolder.CFG): the first line, or nothing when the file is missing
// or empty; written whole, silently (remembering is a convenience).
std::optional<QString> LoadRememberedPath(const QString& file);
void SaveRememberedPath(const QString& file, const QString& path);
