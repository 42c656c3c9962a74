#include "zt640/frmZT_SetPort.h"

#include "controls/SettingsSave.h"
#include "link/CommSettings.h"
#include "platform/SerialPort.h"
#include "platform/SettingsFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* MakeList(const QStringList& items, const QString& current, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    // A setting that the list does not offer (an edited file) is still shown
    // and kept, so OK never changes what the user did not touch.
    if (c->findText(current) < 0)
        c->addItem(current);
    c->setCurrentIndex(c->findText(current));
    return c;
}

} // namespace

frmZT_SetPort::frmZT_SetPort(mdlComm& comm, QWidget* parent, PortFactory makePort)
    : QDialog(parent)
    , comm_(comm)
    , MSComm1(makePort ? makePort() : std::make_unique<SerialPort>())
{
    setWindowTitle(QStringLiteral("PC Port Setup"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);

    cmbPort = MakeList(CommPortChoices(), comm.CommPort, this);
    cmbBaud = MakeList(CommBaudChoices(), comm.CommBaud, this);
    cmbParity = MakeList(CommParityChoices(), comm.CommParity, this);
    cmbData = MakeList(CommDataChoices(), comm.CommDataBits, this);
    cmbStop = MakeList(CommStopChoices(), comm.CommStopBits, this);
    cmbProtocol = MakeList(CommProtocolChoices(), comm.CommProtocol, this);
    lblMsg = new QLabel(this);
    lblMsg->setWordWrap(true);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnOK->setDefault(true);

    auto* form = new QGridLayout;
    const std::pair<const char*, QComboBox*> rows[] = {
        {"Port", cmbPort}, {"Baudrate", cmbBaud}, {"Parity Bit", cmbParity},
        {"Data Bit", cmbData}, {"Stop Bit", cmbStop}, {"Protocol", cmbProtocol},
    };
    int r = 0;
    for (const auto& [label, list] : rows) {
        form->addWidget(new QLabel(QString::fromLatin1(label), this), r, 0);
        form->addWidget(list, r, 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(lblMsg);
    top->addLayout(buttons);
    // The test's message can be long (the system's reason, the device's
    // name): the dialog takes the size its texts need, the message wrapped
    // above the buttons, and cannot be made smaller.
    lblMsg->setMinimumWidth(lblMsg->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    lblMsg->setTextFormat(Qt::PlainText);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbPort, &QComboBox::activated, this, &frmZT_SetPort::cmbPort_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmZT_SetPort::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmZT_SetPort::btnCancel_Click);

    if (!cmbPort->currentText().isEmpty())
        TestPort(CommPortNumber(cmbPort->currentText()));
}

frmZT_SetPort::~frmZT_SetPort()
{
    if (MSComm1 && MSComm1->IsOpen())
        MSComm1->Close();
}

void frmZT_SetPort::TestPort(int n)
{
    MSComm1->SetCommPort(n);
    if (MSComm1->Open()) {
        MSComm1->Close();
        lblMsg->setText(QString());
        return;
    }
    // Every failure is shown: an old empty message would claim the port works.
    QString why = MSComm1->LastErrorText();
    if (why.isEmpty())
        why = QStringLiteral("COM%1 could not be opened.").arg(n);
    lblMsg->setText(why);
}

void frmZT_SetPort::cmbPort_Click(int index)
{
    // The offered entries are COM1..COM16 in order; an entry kept from the
    // file after them is tested by its own number.
    const int n = index < CommPortChoices().size() ? index + 1 : CommPortNumber(cmbPort->itemText(index));
    TestPort(n);
}

void frmZT_SetPort::btnOK_Click()
{
    const QStringList chosen = {cmbPort->currentText(), cmbBaud->currentText(), cmbParity->currentText(),
                                cmbData->currentText(), cmbStop->currentText(), cmbProtocol->currentText()};
    // Comm.CFG is replaced only once the new one is complete. The choice is
    // applied for this run also when it could not be saved; the message box
    // of the save has said so and the old file is whole.
    SaveSettingsLines(CommConfigPath(), chosen, this);
    SetCommSettings(comm_, chosen);
    ShowCommSettings(comm_, [this](int panel, const QString& text) { emit statusPanelText(panel, text); });
    accept();
}

void frmZT_SetPort::btnCancel_Click()
{
    reject();
}
