#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class GradientLabel;
class Grid;
class GridView;
class MdlADO;
class QLabel;
class QLineEdit;
class QPushButton;

// Who opened the device picker and what it gets back.
enum class DevicePickerMode {
    Register,   // "Device Select/Register": list, new, rename, delete, select
    SelectOnly, // "Device Select": list and select, nothing is saved (backup viewer)
};

struct DevicePickerCaller {
    // The opener's window name ("frmZT640_GRegFile", "frmZT640_GView",
    // "frmZT640_BView"), kept for the opener's own use.
    QString CallerFormName;
    DevicePickerMode Mode = DevicePickerMode::Register;
    // Called by Select with the chosen device's MC_ID and its name as the
    // list shows it (the stored name, whatever the entry holds), just before
    // the picker closes; empty = no hand-back.
    std::function<void(const QString& mcId, const QString& mcName)> HandBack;
};

// The device registry and picker over the MC_Info table of a database.
// Modal, made anew for each opening: list refreshed, input empty.
class frmZT640_GRegMC : public QDialog {
    Q_OBJECT
public:
    frmZT640_GRegMC(MdlADO& db, DevicePickerCaller caller, QWidget* parent = nullptr);
    ~frmZT640_GRegMC() override;

    const DevicePickerCaller& Caller() const { return caller_; }

    // Column 1 "Device" (MC_Name), column 2 "MC_ID"; one row per device.
    Grid* sprdList;
    GridView* sprdListView;
    GradientLabel* lblDevice;
    QLineEdit* txtMC_Name;
    QLabel* lblMC_ID;
    QPushButton* btnNew;    // hidden when select-only
    QPushButton* btnSave;   // hidden when select-only
    QPushButton* btnDelete; // hidden when select-only
    QPushButton* btnSelect;
    QPushButton* btnClose;

    void RefreshDeviceList();
    void ClearDeviceInput();

    void sprdList_Click(int col, int row);
    void btnNew_Click();
    void btnSave_Click();
    void btnDelete_Click();
    void btnSelect_Click();
    void btnClose_Click();

private:
    bool editable() const { return caller_.Mode == DevicePickerMode::Register; }

    MdlADO& db_;
    DevicePickerCaller caller_;
    QString listedName_; // the name of the device taken from the list, as listed
};
