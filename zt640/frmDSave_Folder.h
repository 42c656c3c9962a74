#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// "Select Folder": the folder picker of the data-save dialog. Drive1 lists the
// mounted file systems, Dir1 shows the folder tree of the chosen one, and
// lblFolder the folder chosen so far. Accepted only with a folder chosen.
class frmDSave_Folder : public QDialog {
    Q_OBJECT
public:
    // startFolder: the folder shown at opening; empty means the program folder.
    explicit frmDSave_Folder(const QString& startFolder, QWidget* parent = nullptr);

    QComboBox* Drive1;
    QTreeView* Dir1;
    QLabel* lblFolder;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The folder the dialog hands back.
    QString SelectedFolder() const;
    // The folder Dir1 stands on.
    QString Dir1Path() const { return dir1Path_; }
    // Moves Dir1 to a folder, as a click in the tree does.
    void SetDir1Path(const QString& path);

    void Drive1_Change();
    void Dir1_Change();
    void btnOK_Click();
    void btnCancel_Click();

private:
    void selectDriveOf(const QString& path);

    QFileSystemModel* dirModel_;
    QString dir1Path_;
    bool followStart_ = true; // keep the starting folder in view while the tree loads
};
