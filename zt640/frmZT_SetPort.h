#pragma once
#include "link/mdlComm.h"

#include <QDialog>
#include <functional>
#include <memory>

class ISerialPort;
class QComboBox;
class QLabel;
class QPushButton;

// "PC Port Setup": chooses the link's port settings and tests whether the
// chosen port can be opened. OK saves them to Comm.CFG and applies them to
// the link variables; they take effect the next time the port is opened.
class frmZT_SetPort : public QDialog {
    Q_OBJECT
public:
    // Makes the dialog's own test port; the real serial port when empty.
    using PortFactory = std::function<std::unique_ptr<ISerialPort>()>;

    explicit frmZT_SetPort(mdlComm& comm, QWidget* parent = nullptr, PortFactory makePort = {});
    ~frmZT_SetPort() override;

    QComboBox* cmbPort;
    QComboBox* cmbBaud;
    QComboBox* cmbParity;
    QComboBox* cmbData;
    QComboBox* cmbStop;
    QComboBox* cmbProtocol;
    QLabel* lblMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Opens and closes port n on the test port; lblMsg tells why it failed,
    // and is empty when the port could be opened.
    void TestPort(int n);

    void cmbPort_Click(int index);
    void btnOK_Click();
    void btnCancel_Click();

signals:
    // A status bar panel of the main window is to show text.
    void statusPanelText(int panel, const QString& text);

private:
    mdlComm& comm_;
    std::unique_ptr<ISerialPort> MSComm1;
};
