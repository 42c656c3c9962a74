#pragma once
#include "link/LiveTables.h"
#include "link/mdlComm.h"

#include <QDialog>

class Grid;
class QPushButton;
class GridView;

// "Using Device Setup": edits the recorder list (CFG/SetEnv.INI). OK saves
// the list, rebuilds the recorder tables at once and keeps the selection
// valid; it is used only while the port is closed.
class frmZT_SetMC : public QDialog {
    Q_OBJECT
public:
    frmZT_SetMC(mdlComm& comm, LiveTables& tables, QWidget* parent = nullptr);
    ~frmZT_SetMC() override;

    // Row r is address r: column 1 "Use" ("O" or "X"), column 2 "Description".
    Grid* sprdList;
    GridView* sprdListView; // shows the corner "Device" and the row numbers
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOK_Click();
    void btnCancel_Click();

signals:
    // The selected recorder after OK, for the main window's lblMC_No.
    void selectedDeviceChanged(int address);

private:
    void LoadList();

    mdlComm& comm_;
    LiveTables& tables_;
};
