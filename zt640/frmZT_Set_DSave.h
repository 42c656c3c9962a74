#pragma once
#include <QDialog>
#include <functional>

class DataLogger;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmDSave_Folder;

// "Data Save Setup": edits CFG/SaveData.INI and, on OK, puts the settings into
// effect in the logger at once (the logger announces them to the main window).
class frmZT_Set_DSave : public QDialog {
    Q_OBJECT
public:
    explicit frmZT_Set_DSave(DataLogger& logger, QWidget* parent = nullptr);

    QComboBox* cmbSave;
    QLineEdit* txtSaveInterval;
    QComboBox* cmbUnit;
    QLabel* lblFolder;
    QLineEdit* txtFName;
    QCheckBox* chbDSaveF;
    QLineEdit* txtDayHH;
    QLineEdit* txtDayMM;
    QLabel* lblMSG;
    QLabel* lblMSG2;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Shows the folder picker modally; tests answer it in place of a person.
    std::function<int(frmDSave_Folder&)> ExecFolderPicker;

    void txtSaveInterval_Change();
    void chbDSaveF_Click();
    void lblFolder_Click();
    void btnOK_Click();
    void btnCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    DataLogger& logger_;
};
