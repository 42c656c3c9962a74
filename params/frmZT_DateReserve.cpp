#include "params/frmZT_DateReserve.h"

#include "common/ModbusRtu.h"
#include "common/NumberFormat.h"
#include "controls/MessageBox.h"
#include "controls/MyText.h"
#include "link/CommLog.h"
#include "params/ClockPanel.h"
#include "params/PageControls.h"
#include "params/SettingsPageRules.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

enum Field { Year, Month, Day, Hour, Minute, Second };

// Limits of the entries but the day, whose upper limit is its month's length.
// A register holds 16 bits, so no year beyond 65535 can be sent.
EntryLimits FieldLimits(int field)
{
    switch (field) {
    case Year:
        return {1, QStringLiteral("0001"), 65535, QStringLiteral("65535"), true, true};
    case Month:
        return {1, QStringLiteral("01"), 12, QStringLiteral("12"), true, true};
    case Hour:
        return {0, QStringLiteral("00"), 23, QStringLiteral("23"), true, true};
    default: // minute, second
        return {0, QStringLiteral("00"), 59, QStringLiteral("59"), true, true};
    }
}

} // namespace

QByteArray RegisterWriteFrame(int32_t address, int firstRegister, const std::vector<int64_t>& values)
{
    QByteArray data;
    for (int64_t v : values)
        PutWord(data, int(data.size()), uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF)));
    return BuildWriteFrame(address, firstRegister, data);
}

frmZT_DateReserve::frmZT_DateReserve(ZtProgram& program, QWidget* parent, std::function<QDateTime()> now)
    : QDialog(parent)
    , prog_(program)
    , now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(QStringLiteral("System DateTime/Reserve Setup"));
    auto* v = new QVBoxLayout(this);
    panel = new ClockPanel(true, this);
    v->addWidget(panel);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    bottom->addWidget(btnClose);
    v->addLayout(bottom);

    lblDateTime = panel->lblDateTime;
    chbSameDT = panel->chbSameDT;
    btnSYS_DTSet = panel->btnSYS_DTSet;
    btnRSV = panel->btnRSV;
    txtSYS_Year = panel->txtSYS[Year];
    txtSYS_Month = panel->txtSYS[Month];
    txtSYS_Day = panel->txtSYS[Day];
    txtSYS_Hour = panel->txtSYS[Hour];
    txtSYS_Minute = panel->txtSYS[Minute];
    txtSYS_Second = panel->txtSYS[Second];
    txtRSV_Year = panel->txtRSV[Year];
    txtRSV_Month = panel->txtRSV[Month];
    txtRSV_Day = panel->txtRSV[Day];
    txtRSV_Hour = panel->txtRSV[Hour];
    txtRSV_Minute = panel->txtRSV[Minute];
    txtRSV_Second = panel->txtRSV[Second];

    tmrDT.setInterval(kClockTickMs);
    tmrRefresh.setSingleShot(true);
    tmrRefresh.setInterval(kRefreshMs);
    tmrPRefesh.setInterval(kRefreshMs);
    connect(&tmrDT, &QTimer::timeout, this, &frmZT_DateReserve::tmrDT_Timer);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_DateReserve::tmrRefresh_Timer);
    connect(&tmrPRefesh, &QTimer::timeout, this, &frmZT_DateReserve::tmrPRefesh_Timer);
    connect(btnClose, &QPushButton::clicked, this, &frmZT_DateReserve::btnClose_Click);
    connect(btnSYS_DTSet, &QPushButton::clicked, this, &frmZT_DateReserve::btnSYS_DTSet_Click);
    for (ChoiceButton* b : btnRSV)
        connect(b, &ChoiceButton::Click, this, &frmZT_DateReserve::btnRSV_Click);
    for (int i = 0; i < ClockPanel::kFields; ++i) {
        connect(panel->txtRSV[size_t(i)], &MyText::ValueCommitted, this, [this, i] { txtRSV_ValueCommitted(i); });
        connect(panel->txtSYS[size_t(i)], &MyText::ValueCommitted, this, [this, i] { txtSYS_ValueCommitted(i); });
    }

    // Enter presses no button: an entry keeps the key (it commits), and on
    // the other controls (a check box, the tabs, a focused button) it must
    // not press the page's default button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    Form_Load();
}

frmZT_DateReserve::~frmZT_DateReserve()
{
    Form_Unload();
}

void frmZT_DateReserve::Form_Load()
{
    tmrRefresh.start();
    tmrDT.start();
    // The PC clock shows from the opening on, not only after the first second.
    tmrDT_Timer();
}

void frmZT_DateReserve::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    tmrDT.stop();
    tmrRefresh.stop();
    tmrPRefesh.stop();
    prog_.Comm.PendingCommand = CMD_POLL;
}

void frmZT_DateReserve::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmZT_DateReserve::btnClose_Click() { reject(); }

void frmZT_DateReserve::tmrDT_Timer()
{
    const QString t = ClockText(now_());
    if (!panel->ShowPcClock(t))
        return;
    if (chbSameDT->isChecked()) {
        // "YYYY-MM-DD HH:MM:SS": the fields at 0, 5, 8, 11, 14 and 17.
        static constexpr int kAt[ClockPanel::kFields] = {0, 5, 8, 11, 14, 17};
        for (int i = 0; i < ClockPanel::kFields; ++i)
            panel->txtSYS[size_t(i)]->SetText(t.mid(kAt[i], i == Year ? 4 : 2));
    }
}

void frmZT_DateReserve::btnRSV_Click(int index)
{
    SendWrite(index == 0 ? WriteKind::ReserveOn : WriteKind::ReserveOff, kReserveOnOffRegister, {(index + 1) & 1});
}

void frmZT_DateReserve::btnSYS_DTSet_Click()
{
    std::vector<int64_t> values;
    for (MyText* e : panel->txtSYS)
        values.push_back(WholeNumberText(e->Text()));
    SendWrite(WriteKind::Clock, kClockFirstRegister, values);
}

void frmZT_DateReserve::ClampEntry(const std::array<MyText*, 6>& row, int field)
{
    MyText* e = row[size_t(field)];
    if (field != Day) {
        Check(e, FieldLimits(field));
        return;
    }
    if (WholeNumberText(e->Text()) < 1)
        e->SetText(QStringLiteral("01"));
    const int days = DaysInMonth(WholeNumberText(row[Year]->Text()), WholeNumberText(row[Month]->Text()));
    if (WholeNumberText(e->Text()) > days)
        e->SetText(ZeroPadded(days, 2));
}

void frmZT_DateReserve::txtRSV_ValueCommitted(int field)
{
    ClampEntry(panel->txtRSV, field);
    SendWrite(WriteKind::ReserveTime, kReserveFirstRegister + field,
              {WholeNumberText(panel->txtRSV[size_t(field)]->Text())});
}

void frmZT_DateReserve::txtSYS_ValueCommitted(int field)
{
    ClampEntry(panel->txtSYS, field);
}

void frmZT_DateReserve::SendWrite(WriteKind kind, int firstRegister, const std::vector<int64_t>& values)
{
    mdlComm& comm = prog_.Comm;
    lastWrite_ = kind;
    lastAddress_ = comm.SelectedDevice;
    prog_.ZT.SendFrameFailed = false;
    prog_.ZT.ReadBackFailed = false;
    comm.TxFrame = RegisterWriteFrame(comm.SelectedDevice, firstRegister, values);
    ShowCommData(QStringLiteral("SEND"), comm.TxFrame, prog_.Tables.sprdComm);
    // The refill must wait for the read that follows this write: a read that
    // ended before it says nothing about what was just written.
    prog_.ZT.ParamReadDone = false;
    comm.PendingCommand = CMD_SEND_FRAME;
    tmrPRefesh.start();
}

void frmZT_DateReserve::tmrPRefesh_Timer()
{
    if (prog_.ZT.SendFrameFailed) {
        // The link gave the write up: no re-read follows, and the entries
        // keep what was typed so that it can be sent again.
        tmrPRefesh.stop();
        prog_.ZT.SendFrameFailed = false;
        QString what;
        switch (lastWrite_) {
        case WriteKind::Clock:
            what = QStringLiteral("The date and time were not set.");
            break;
        case WriteKind::ReserveOn:
            what = QStringLiteral("The reserved start was not switched on.");
            break;
        case WriteKind::ReserveOff:
            what = QStringLiteral("The reserved start was not switched off.");
            break;
        case WriteKind::ReserveTime:
            what = QStringLiteral("The reserved start time was not changed.");
            break;
        }
        MsgBox(QStringLiteral("Device [%1] did not answer.\n").arg(lastAddress_) + what, MsgBoxStyle::Exclamation,
               QString(), this);
        return;
    }
    if (prog_.ZT.ReadBackFailed) {
        // The recorder took the write but its read back was given up: no
        // refill follows, and the entries keep what was typed.
        tmrPRefesh.stop();
        prog_.ZT.ReadBackFailed = false;
        MsgBox(QStringLiteral("Device [%1] did not answer.\nThe values were written but could not be read back.")
                   .arg(lastAddress_),
               MsgBoxStyle::Exclamation, QString(), this);
        return;
    }
    if (!prog_.ZT.ParamReadDone)
        return;
    tmrPRefesh.stop();
    tmrRefresh.start();
}

void frmZT_DateReserve::tmrRefresh_Timer()
{
    tmrRefresh.stop();
    const Grid& cache = prog_.Tables.sprdP_Common;
    panel->ShowReserve(LeadingNumber(cache.Text(kReserveOnOffRow, 1)) > 0);
    ClockPanel::ShowRegisters(panel->txtRSV, [&](int i) { return cache.Text(kReserveFirstRow + i, 1); });
    ClockPanel::ShowRegisters(panel->txtSYS, [&](int i) { return cache.Text(kClockFirstRow + i, 1); });
    prog_.ZT.ParamReadDone = false;
}
