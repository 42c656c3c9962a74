/*
 * Builds a dialog with an ON/OFF choice for card recording and six channel check boxes, and ties
 * both to two grids it holds by reference. A click goes straight into the matching cell and then
 * recolours the control. The other direction runs through a one-shot timer, started at the end of
 * construction, which reads the cells and marks the controls from them. No edit is held back in
 * the dialog, so closing it has nothing left to store.
 */
#include "params/frmZT_P_Main.h"

#include "common/Grid.h"
#include "params/ParamGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRecordRow = 1;  // RECORD_ONOFF
constexpr int kDisplayRow = 3; // DISP_ONOFF
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

} // namespace

frmZT_P_Main::frmZT_P_Main(Grid& sprdP, Grid& sprdP_CH, QWidget* parent)
    : QDialog(parent)
    , sprdP_(sprdP)
    , sprdP_CH_(sprdP_CH)
{
    setWindowTitle(kCaption);
    // The first repaint runs from the event loop, 50 ms after Form_Load, and a later one needs a
    // new start of the timer.
    tmrRefresh.setInterval(50);
    tmrRefresh.setSingleShot(true);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_P_Main::tmrRefresh_Timer);

    auto* record = new QGroupBox(QStringLiteral("RECORD TO SD CARD"), this);
    auto* recordRow = new QHBoxLayout(record);
    // The position is the choice index: 0 is ON and 1 is OFF, as markRecord and the repaint count
    // them.
    const QString captions[] = {kOn, kOff};
    for (int i = 0; i < 2; ++i) {
        obtSD_Save[size_t(i)] = new ChoiceButton(captions[i], i, record);
        obtSD_Save[size_t(i)]->setMinimumSize(80, 28);
        obtSD_SaveSet.Add(obtSD_Save[size_t(i)]);
        connect(obtSD_Save[size_t(i)], &ChoiceButton::Click, this, &frmZT_P_Main::obtSD_Save_Click);
        recordRow->addWidget(obtSD_Save[size_t(i)]);
    }
    // The recorder decides this itself; the choice is kept for the file.
    auto* note = new QLabel(QStringLiteral("ZT640에서만 설정 가능"), record);
    recordRow->addWidget(note);

    auto* display = new QGroupBox(QStringLiteral("DISPLAY CHANNEL"), this);
    auto* displayRow = new QHBoxLayout(display);
    for (int i = 0; i < kChannels; ++i) {
        auto* box = new MyCheck(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), i, display);
        chbDispCH[size_t(i)] = box;
        connect(box, &MyCheck::Click, this, &frmZT_P_Main::chbDispCH_Click);
        displayRow->addWidget(box);
    }

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QVBoxLayout(this);
    top->addWidget(record);
    top->addWidget(display);
    top->addWidget(btnClose, 0, Qt::AlignRight);
    Form_Load();
}

void frmZT_P_Main::Form_Load()
{
    tmrRefresh.start();
}

void frmZT_P_Main::markRecord(int index)
{
    obtSD_SaveSet.Select(index);
    obtSD_SaveSet.MarkChosen(index);
}

void frmZT_P_Main::markChannel(int index, bool on)
{
    MyCheck* box = chbDispCH[size_t(index)];
    box->SetValue(on);
    box->SetBackColor(on ? kGreen : kButtonFace);
}

void frmZT_P_Main::obtSD_Save_Click(int index)
{
    // The caption itself is the cell text, so "ON" here is the same kOn the repaint compares with.
    sprdP_.SetText(kRecordRow, kCommonValueCol, obtSD_Save[size_t(index)]->Caption());
    markRecord(index);
}

void frmZT_P_Main::chbDispCH_Click(int index)
{
    const bool on = chbDispCH[size_t(index)]->Value();
    // Boxes count from 0 and channels from 1: box 0, captioned "01", writes the column of channel
    // 1.
    sprdP_CH_.SetText(kDisplayRow, ChannelCol(index + 1), on ? kOn : kOff);
    markChannel(index, on);
}

void frmZT_P_Main::tmrRefresh_Timer()
{
    tmrRefresh.stop();
    // Only "ON" records: a download or save stores every other text as OFF,
    // so the page shows what the recorder would get.
    markRecord(sprdP_.Text(kRecordRow, kCommonValueCol) == kOn ? 0 : 1);
    // Any text but an exact "ON", an empty cell included, shows the box unchecked; the cell keeps
    // its text.
    for (int i = 0; i < kChannels; ++i)
        markChannel(i, sprdP_CH_.Text(kDisplayRow, ChannelCol(i + 1)) == kOn);
}
