/*
 * Lists the devices in the database, lets them be added, renamed and deleted where editable()
 * allows it, and hands a chosen one back to the opener. A row click fills the name entry, lblMC_ID
 * and listedName_, and these carry the choice from one button to the next: an empty id means a
 * device not yet stored, a filled one an existing device. Saving and deleting first query the
 * database, then write, then reload the list and clear the entry. The connection belongs to the
 * opener and must outlive the window.
 */
#include "archive_windows/frmZT640_GRegMC.h"

#include "archive/MdlADO.h"
#include "common/Grid.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "controls/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmZT640_GRegMC::frmZT640_GRegMC(MdlADO& db, DevicePickerCaller caller, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , caller_(std::move(caller))
{
    // Shapes the captions and the visible buttons only. The handlers that change data ask
    // editable() again themselves.
    const bool full = editable();
    setWindowTitle(full ? QStringLiteral("Device Select/Register") : QStringLiteral("Device Select"));
    setModal(true);

    sprdList = new Grid(0, 2, this);
    sprdList->SetText(0, 1, QStringLiteral("Device"));
    sprdList->SetText(0, 2, QStringLiteral("MC_ID"));
    sprdListView = new GridView(sprdList, this);
    sprdListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprdListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    sprdListView->horizontalHeader()->setStretchLastSection(true);
    sprdListView->setColumnWidth(0, 220);

    lblDevice = new GradientLabel(QStringLiteral("Device"), this);
    txtMC_Name = new QLineEdit(this);
    lblMC_ID = new QLabel(this);
    lblMC_ID->setTextFormat(Qt::PlainText);
    lblMC_ID->setFrameShape(QFrame::StyledPanel);
    lblMC_ID->setMinimumWidth(60);
    btnNew = new QPushButton(QStringLiteral("&New"), this);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    // With &Save visible, Alt+S is taken, so Select moves to Alt+T. In the plain selection mode
    // Save is hidden and Select gets Alt+S.
    btnSelect = new QPushButton(full ? QStringLiteral("Selec&T") : QStringLiteral("&Select"), this);
    btnClose = new QPushButton(full ? QStringLiteral("&Close") : QStringLiteral("&Cancel"), this);
    // The buttons are hidden rather than left out, so the layout loop and the connections below
    // work the same in both modes.
    btnNew->setVisible(full);
    btnSave->setVisible(full);
    btnDelete->setVisible(full);

    auto* listFrame = new QGroupBox(QStringLiteral("Registered Device List"), this);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(sprdListView);

    auto* inputFrame = new QGroupBox(full ? QStringLiteral("Input/Select") : QStringLiteral("Select"), this);
    auto* inputLayout = new QVBoxLayout(inputFrame);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblDevice);
    nameRow->addWidget(txtMC_Name, 1);
    nameRow->addWidget(lblMC_ID);
    inputLayout->addLayout(nameRow);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNew, btnSave, btnDelete, btnSelect, btnClose})
        buttons->addWidget(b);
    inputLayout->addLayout(buttons);

    auto* top = new QVBoxLayout(this);
    top->addWidget(listFrame, 1);
    top->addWidget(inputFrame);
    resize(420, 440);

    connect(sprdListView, &GridView::Click, this, &frmZT640_GRegMC::sprdList_Click);
    connect(btnNew, &QPushButton::clicked, this, &frmZT640_GRegMC::btnNew_Click);
    connect(btnSave, &QPushButton::clicked, this, &frmZT640_GRegMC::btnSave_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmZT640_GRegMC::btnDelete_Click);
    connect(btnSelect, &QPushButton::clicked, this, &frmZT640_GRegMC::btnSelect_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmZT640_GRegMC::btnClose_Click);

    RefreshDeviceList();
}

frmZT640_GRegMC::~frmZT640_GRegMC() = default;

// Replaces the whole list. Grid row r shows devices[r - 1], with name and id on the same row, so a
// click always picks up a matching pair.
void frmZT640_GRegMC::RefreshDeviceList()
{
    std::vector<DeviceRow> devices;
    db_.RefreshDeviceList(devices); // a failure has been reported; the rows read so far show
    sprdList->SetMaxRows(0);
    sprdList->SetMaxRows(int(devices.size()));
    for (int r = 1; r <= int(devices.size()); ++r) {
        sprdList->SetText(r, 1, devices[size_t(r - 1)].MC_Name);
        sprdList->SetText(r, 2, devices[size_t(r - 1)].MC_ID);
    }
}

// The three go together. An empty id makes the next Save insert a device and makes Delete and
// Select refuse, so an id left behind would turn a new name into a renaming.
void frmZT640_GRegMC::ClearDeviceInput()
{
    txtMC_Name->clear();
    lblMC_ID->clear();
    listedName_.clear();
}

void frmZT640_GRegMC::sprdList_Click(int /*col*/, int row)
{
    // Keeps the present entry when the heading, row 0, or the space below the last device is
    // clicked.
    if (row < 1 || row > sprdList->MaxRows())
        return;
    txtMC_Name->setText(sprdList->Text(row, 1));
    lblMC_ID->setText(sprdList->Text(row, 2));
    // The entry can be edited after the click, so the listed name is kept apart. Click "Pump A",
    // type "Pump B" without saving, and Select still hands back "Pump A".
    listedName_ = sprdList->Text(row, 1);
}

// Only empties the entry; nothing reaches the database until Save.
void frmZT640_GRegMC::btnNew_Click()
{
    if (editable())
        ClearDeviceInput();
}

void frmZT640_GRegMC::btnSave_Click()
{
    // The button is hidden when editing is off, and this check covers a direct call as well.
    if (!editable())
        return;
    const QString name = txtMC_Name->text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Input Device."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // Tells a failed query from a plain no. Without it, a failed look-up could pass for a free
    // name and go on to the write.
    bool ok = false;
    const bool exists = db_.DeviceNameExists(name, &ok);
    if (!ok)
        return; // reported
    // The look-up goes by name alone, so saving a listed device with its name unchanged ends here
    // too.
    if (exists) {
        MsgBox(QStringLiteral("Using Device."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // The id decides: after New it is empty and the name is inserted; after a row click it is
    // filled and that device is renamed.
    const bool saved = lblMC_ID->text().isEmpty() ? db_.InsertDevice(name) : db_.UpdateDevice(lblMC_ID->text(), name);
    // After a failed write the entry stays as typed, ready for another try.
    if (saved) {
        RefreshDeviceList();
        ClearDeviceInput();
    }
}

void frmZT640_GRegMC::btnDelete_Click()
{
    if (!editable())
        return;
    const QString id = lblMC_ID->text();
    if (id.isEmpty()) {
        MsgBox(QStringLiteral("Select Device."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    bool ok = false;
    const bool noFiles = db_.DeviceHasNoFiles(id, &ok);
    if (!ok)
        return; // reported
    // Registered files refer to their device by MC_ID, so a device that still has files is kept.
    if (!noFiles) {
        MsgBox(QStringLiteral("Using Data."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // Asked last, so the user confirms only a deletion that has passed the checks above.
    if (MsgBox(QStringLiteral("Device [") + txtMC_Name->text() + QStringLiteral("] delete?."),
               MsgBoxStyle::YesNoPlain, QString(), this)
        != MsgBoxResult::Yes)
        return;
    if (db_.DeleteDevice(id)) {
        RefreshDeviceList();
        ClearDeviceInput();
    }
}

void frmZT640_GRegMC::btnSelect_Click()
{
    // A typed name is not enough: the id comes only from a clicked row, so a new device must be
    // saved and then clicked before it can be selected.
    if (lblMC_ID->text().isEmpty()) {
        MsgBox(QStringLiteral("Select Device."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // The name as the registry holds it: a name typed into the entry and not
    // saved belongs to no device.
    if (caller_.HandBack)
        caller_.HandBack(lblMC_ID->text(), listedName_);
    // Closes after the hand-back, so the opener already holds the device when its modal call
    // returns.
    accept();
}

void frmZT640_GRegMC::btnClose_Click()
{
    // HandBack is not called on this way out, so the opener keeps the device it had.
    reject();
}
