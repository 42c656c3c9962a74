#pragma once
#include "common/Grid.h"

#include <QDialog>
#include <QString>

class DirListBox;
class DriveListBox;
class FileListBox;
class MdlADO_BView;
class QLabel;
class QPushButton;

// "DB Select": the backup viewer's chooser of a database file. The user
// browses file system, folder and *.MDB file (any case of the extension);
// OK opens the chosen file read-only and keeps it only when its tables are
// those of the archive, Cancel changes nothing. Made anew at each opening,
// it shows the last chosen folder and file.
class frmZT640_BView_DBOpen : public QDialog {
    Q_OBJECT
public:
    // title: the program's title, for the two messages.
    frmZT640_BView_DBOpen(MdlADO_BView& db, QString title, QWidget* parent = nullptr);
    ~frmZT640_BView_DBOpen() override;

    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File1; // pattern "*.MDB"
    QLabel* lblFName;   // the chosen file's name, without folder
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // Not shown: the user tables of the database last opened, one per row.
    Grid sprdTable;

    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void btnOK_Click();
    void btnCancel_Click();

private:
    void Form_Load();
    // Fills sprdTable; false when the tables could not be listed or are not
    // the archive's.
    bool checkTables();

    MdlADO_BView& db_;
    QString title_;
};
