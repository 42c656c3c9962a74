#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class DirListBox;
class DriveListBox;
class FileListBox;
class GradientLabel;
class Grid;
class GridView;
class MdlADO;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "File Registration": browse for .DAT / .ZTD log data files, see a chosen
// file's size and first and last record time, choose its device, register
// it (or register it again after it grew), list and delete registrations,
// preview a file and back the database up. Modal, made anew for each
// opening; it works on the database connection its opener passes in.
class frmZT640_GRegFile : public QDialog {
    Q_OBJECT
public:
    explicit frmZT640_GRegFile(MdlADO& db, QWidget* parent = nullptr);
    ~frmZT640_GRegFile() override;

    // Shows a modal window (picker, file view, backup); tests answer here.
    std::function<void(QDialog&)> ShowModal;
    // A registration (new, or again after the file grew) that leaves the
    // live database larger than this opens the backup window.
    qint64 DbSizeLimit;

    // "File Selection Area"
    QRadioButton* optFType[2]; // 0 "*.DAT", 1 "*.ZTD"
    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File1;
    // "File Infomation"
    QLabel* lblFName;
    QLineEdit* txtFSize;
    QLabel* lblDateS;
    QLabel* lblDateE;
    GradientLabel* lblMC_Name;
    QLabel* lblMC_ID;
    QPushButton* lblFND; // "..."
    QPushButton* btnFileView;
    QPushButton* btnSave;
    // "Registered File List": Device, Filename, File Size, Start Date/Time,
    // End Date/Time, MC_ID (hidden), F_ID (hidden)
    Grid* sprdList;
    GridView* sprdListView;
    QLabel* lblDB_MC;
    QLabel* lblDB_FName;
    QLabel* lblDB_SDT;
    QLabel* lblDB_F_ID;
    QPushButton* btnDelete;
    QPushButton* btnDB_Backup;
    QPushButton* btnClose;

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void optFType_Click();
    void File1_Click();
    void lblFND_Click();
    void btnSave_Click();
    void sprdList_Click(int col, int row);
    void btnDelete_Click();
    void btnFileView_Click();
    void btnDB_Backup_Click();
    void btnClose_Click();

    void RefreshFileList();
    void ClearFileInfo();
    // CFG/Last.FLD: the folder the file list showed last.
    static QString LoadLastFolder();
    static void SaveLastFolder(const QString& folder);

private:
    void showBackupWindow();

    MdlADO& db_;
};
