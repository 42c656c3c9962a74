#pragma once
#include "archive/DatabaseBackup.h"

#include <QDialog>
#include <QString>
#include <functional>

class DirListBox;
class DriveListBox;
class FileListBox;
class MdlADO;
class QLabel;
class QLineEdit;
class QPushButton;

// "DB Backup": moves the live archive database to a file of the user's
// choice and starts a new one that keeps every device. While the live
// database is larger than DB_SIZE_LIMIT the window refuses to close.
class frmZT640_BackupDB : public QDialog {
    Q_OBJECT
public:
    explicit frmZT640_BackupDB(MdlADO& db, QWidget* parent = nullptr);
    ~frmZT640_BackupDB() override;

    // Ends the program when the live database cannot be opened again.
    std::function<void()> EndProgram;
    // The file operations of the backup (tests put failing ones in).
    BackupFileOps FileOps;

    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File1; // the "*.MDB" files of the target folder
    QLineEdit* txtFName;
    QLabel* lblFullPath;
    QPushButton* btnStart;
    QPushButton* btnClose;

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void btnStart_Click();
    void btnClose_Click();
    // Whether the window may close: not while the live database is larger
    // than DB_SIZE_LIMIT.
    bool Form_Unload();

    // CFG/BackupFolder.CFG: the full path of the last backup target.
    void LoadBackupFolder();
    void SaveBackupFolder();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MdlADO& db_;
};
