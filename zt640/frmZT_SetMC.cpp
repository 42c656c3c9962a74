#include "zt640/frmZT_SetMC.h"

#include "common/Grid.h"
#include "controls/GridView.h"
#include "controls/MessageBox.h"
#include "controls/SettingsSave.h"
#include "link/DeviceList.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The list grid, editable in place from its view.
class DeviceListGrid : public Grid {
public:
    using Grid::Grid;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return Grid::flags(index) | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        SetText(index.row() + 1, index.column() + 1, value.toString());
        return true;
    }
};

// "Use" cells: a drop-down of the two marks.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(parent);
        c->addItems({kDeviceUsed, kDeviceUnused});
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        // A mark of a hand-edited file ("o", empty...) is offered as it is:
        // merely passing through the cell must not turn an unused address
        // into a used one.
        const QString mark = index.data(Qt::EditRole).toString();
        if (c->findText(mark) < 0)
            c->addItem(mark);
        c->setCurrentIndex(c->findText(mark));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

// One line of the file: a tab or a line break inside a description would
// shift the marks of the following addresses, so they become blanks.
QString DescriptionForFile(QString text)
{
    for (QChar& ch : text) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    }
    return text;
}

} // namespace

frmZT_SetMC::frmZT_SetMC(mdlComm& comm, LiveTables& tables, QWidget* parent)
    : QDialog(parent)
    , comm_(comm)
    , tables_(tables)
{
    setWindowTitle(QStringLiteral("Using Device Setup"));
    setModal(true);

    sprdList = new DeviceListGrid(kMaxDeviceAddress, 2, this);
    sprdList->SetText(0, 0, QStringLiteral("Device"));
    sprdList->SetText(0, 1, QStringLiteral("Use"));
    sprdList->SetText(0, 2, QStringLiteral("Description"));
    sprdList->SetOddEvenRowColor(0xC0FFC0u, 0xFFFFFFu);
    for (int r = 1; r <= kMaxDeviceAddress; ++r) {
        sprdList->SetText(r, 1, kDeviceUnused);
        sprdList->SetForeColor(r, 1, 0x000000u);
        sprdList->SetForeColor(r, 2, 0x000000u);
    }

    sprdListView = new GridView(this);
    sprdListView->SetGrid(sprdList);
    sprdListView->setItemDelegateForColumn(0, new MarkDelegate(sprdListView));
    sprdListView->horizontalHeader()->setStretchLastSection(true);
    sprdListView->setEditTriggers(QAbstractItemView::AllEditTriggers);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(sprdListView);
    top->addLayout(buttons);
    resize(420, 480);

    connect(btnOK, &QPushButton::clicked, this, &frmZT_SetMC::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmZT_SetMC::btnCancel_Click);

    LoadList();
}

frmZT_SetMC::~frmZT_SetMC() = default;

void frmZT_SetMC::LoadList()
{
    QDir().mkpath(ProgramPath(QStringLiteral("CFG")));
    const std::optional<QStringList> lines = ReadSettingsLines(DeviceListPath());
    if (!lines)
        return; // every row stays "X"
    const int count = std::min<int>(int(lines->size()), kMaxDeviceAddress);
    for (int r = 1; r <= count; ++r) {
        const QString& line = (*lines)[r - 1];
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            // A line without a TAB ends the reading; its mark still counts.
            sprdList->SetText(r, 1, line);
            break;
        }
        sprdList->SetText(r, 1, line.left(tab));
        sprdList->SetText(r, 2, line.mid(tab + 1).section(QLatin1Char('\t'), 0, 0));
    }
}

void frmZT_SetMC::btnOK_Click()
{
    if (!AnyDeviceMarked(*sprdList)) {
        MsgBox(QStringLiteral("Check."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    QStringList lines;
    for (int r = 1; r <= kMaxDeviceAddress; ++r)
        lines << sprdList->Text(r, 1) + QLatin1Char('\t') + DescriptionForFile(sprdList->Text(r, 2));
    // A failed save has been reported and the old file is whole; the new list
    // still applies to this run.
    SaveSettingsLines(DeviceListPath(), lines, this);
    ApplyDeviceList(comm_, tables_, *sprdList);
    emit selectedDeviceChanged(KeepSelectedDevice(comm_));
    accept();
}

void frmZT_SetMC::btnCancel_Click()
{
    reject();
}
