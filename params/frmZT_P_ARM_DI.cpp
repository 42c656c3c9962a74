/*
 * Edits alarm and digital-input settings straight in two grids, one with a column for each channel
 * and one with a single value column. The channel entry, the hidden alarm label and the input
 * entry hold the selection, and the cell helpers work out row and column from them at each access.
 * Stepping or picking changes the selection first and then repaints that block from the grid. A
 * commit or a choice goes the other way: the text is checked or taken from the button's caption
 * and written into the cell. Construction builds the controls, connects them, and starts a
 * one-shot timer whose handler does the first fill.
 */
#include "params/frmZT_P_ARM_DI.h"

#include "common/Grid.h"
#include "common/NumberFormat.h"
#include "common/ParamKeys.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "params/EditorPageRules.h"
#include "params/PageControls.h"
#include "params/ParamGrid.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each bound stands twice, as a number and as text, so a change to one needs the same change to
// the other.
const EntryLimits kSetValue{-999.99, QStringLiteral("-999.99"), 999.99, QStringLiteral("999.99")};
// Serves the rate entry as well as the two hysteresis entries, so a new limit here changes both.
const EntryLimits kHysteresis{0, QStringLiteral("0.00"), 1999.99, QStringLiteral("1999.99")};
// Shared by the on-time of the alarms and that of the digital inputs.
const EntryLimits kOnTime{0, QStringLiteral("0"), 999999, QStringLiteral("999999")};

// Index of the record-action button a cell shows: "STOP" 0, "START" 1, any
// other text (an empty cell too) 2, "BYPASS".
int RecordActionIndex(const QString& cell)
{
    // The match is exact, upper case and without spaces. The action buttons write these same texts
    // into the cells, so the captions in RecordRow and the texts here must change together.
    if (cell == QLatin1String("STOP"))
        return 0;
    if (cell == QLatin1String("START"))
        return 1;
    return 2;
}

// Buttons of a set added to a layout in the order given (the page shows
// "START" before "STOP", "HIGH" before "LOW").
template <size_t N>
void MakeSet(std::array<ChoiceButton*, N>& buttons, ChoiceSet& set, std::initializer_list<const char*> captions,
             std::initializer_list<int> shownOrder, QHBoxLayout* row, QWidget* parent)
{
    // A caption's position is both the place in the array and the index the button is created
    // with. There must be no more captions than N, and shownOrder may name only indexes that have
    // a caption.
    int i = 0;
    for (const char* c : captions) {
        buttons[size_t(i)] = new ChoiceButton(QString::fromLatin1(c), i, parent);
        buttons[size_t(i)]->setMinimumWidth(64);
        set.Add(buttons[size_t(i)]);
        ++i;
    }
    // Only the place on the page depends on this order. With {1, 0, 2} the button of index 1
    // stands first, yet it still counts as 1 for the handlers.
    for (int k : shownOrder)
        row->addWidget(buttons[size_t(k)]);
}

// Right-aligned for numbers; NumberRow centres its own entry afterwards.
MyText* Entry(QWidget* parent, int width = 80) { return PageEntry(parent, width, Qt::AlignRight); }

// A number chosen by steppers: caption, DN, the number (starting at "1"), UP.
QHBoxLayout* NumberRow(const char* caption, QPushButton*& dn, MyText*& number, QPushButton*& up, QWidget* parent)
{
    // The three pointers are references to the dialog's fields, so this call is what fills them;
    // they can be connected only afterwards.
    auto* row = new QHBoxLayout;
    row->addWidget(PageCaption(caption, parent));
    dn = StepButton("<", parent);
    number = Entry(parent, 48);
    number->setAlignment(Qt::AlignCenter);
    // This text is the page's selected channel or input, not just a display: Channel() and Input()
    // read it back, so it needs a number from the start.
    number->SetText(QStringLiteral("1"));
    up = StepButton(">", parent);
    row->addWidget(dn);
    row->addWidget(number);
    row->addWidget(up);
    row->addStretch(1);
    return row;
}

// "RECORD" with its three actions, shown START, STOP, BYPASS.
QHBoxLayout* RecordRow(std::array<ChoiceButton*, 3>& buttons, ChoiceSet& set, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(PageCaption("RECORD", parent));
    // Index 0 is STOP, 1 START and 2 BYPASS, the numbering RecordActionIndex returns. The captions
    // are also the texts stored in the cells.
    MakeSet(buttons, set, {"STOP", "START", "BYPASS"}, {1, 0, 2}, row, parent);
    row->addStretch(1);
    return row;
}

// "OUTPUT": the relay number and its on-time in seconds.
QHBoxLayout* OutputRow(MyText*& relay, MyText*& onTime, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    relay = Entry(parent, 48);
    onTime = Entry(parent);
    row->addWidget(PageCaption("OUTPUT", parent));
    row->addWidget(PageCaption("RELAY NO.", parent));
    row->addWidget(relay);
    row->addWidget(PageCaption("ON-TIME", parent));
    row->addWidget(onTime);
    row->addWidget(PageCaption("sec", parent));
    row->addStretch(1);
    return row;
}

} // namespace

// The result is an index into picALT. Type 12, for example, passes every test and gives -1, which
// equals no index in the loop of RefreshAlarmBlock, so all four panels are hidden and the row
// beneath is seen.
int AlarmTypePanel(int64_t type)
{
    if (type == 3 || type == 4)
        return 0;
    if (type == 5 || type == 6)
        return 1;
    // Rising and falling rates share one panel; Label21 tells them apart.
    if (type >= 7 && type <= 10)
        return 2;
    if (type == 15)
        return 3;
    return -1;
}

// The grids are kept by reference and must outlive the page. The controls have to be built before
// anything is connected, because many of the pointers have no value until buildControls sets them.
frmZT_P_ARM_DI::frmZT_P_ARM_DI(Grid& sprdP, Grid& sprdP_CH, std::function<int()> channelCount, QWidget* parent)
    : QDialog(parent)
    , sprdP_(sprdP)
    , sprdP_CH_(sprdP_CH)
    , channelCount_(std::move(channelCount))
{
    setWindowTitle(QStringLiteral("ALARM/DI SETUP"));
    buildControls();

    // One start gives one repaint; the timer does not go on polling the grid.
    tmrRefresh.setSingleShot(true);
    tmrRefresh.setInterval(kRefreshMs);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_P_ARM_DI::tmrRefresh_Timer);

    connect(btnDN_CH, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnDN_CH_Click);
    connect(btnUP_CH, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnUP_CH_Click);
    connect(btnDN_ALT, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnDN_ALT_Click);
    connect(btnUP_ALT, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnUP_ALT_Click);
    connect(btnDN_DI, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnDN_DI_Click);
    connect(btnUP_DI, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnUP_DI_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmZT_P_ARM_DI::btnClose_Click);
    for (ChoiceButton* b : obtALM_No)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_ARM_DI::obtALM_No_Click);
    for (ChoiceButton* b : obtTUNIT)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_ARM_DI::obtTUNIT_Click);
    for (ChoiceButton* b : btnALM_RCD)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_ARM_DI::btnALM_RCD_Click);
    for (ChoiceButton* b : btnDI_Level)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_ARM_DI::btnDI_Level_Click);
    for (ChoiceButton* b : btnDI_RCD)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_ARM_DI::btnDI_RCD_Click);
    // Three entries stand for the same set-value cell. The captured index tells the handler which
    // of them was edited, so that it reads the new text and not an older one.
    for (int i = 0; i < int(txtALM_SV.size()); ++i)
        connect(txtALM_SV[size_t(i)], &MyText::ValueCommitted, this, [this, i] { txtALM_SV_ValueCommitted(i); });
    for (int i = 0; i < int(txtALM_HYS.size()); ++i)
        connect(txtALM_HYS[size_t(i)], &MyText::ValueCommitted, this, [this, i] { txtALM_HYS_ValueCommitted(i); });
    connect(txtALM_RATE, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtALM_RATE_ValueCommitted);
    connect(txtALM_CCH, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtALM_CCH_ValueCommitted);
    connect(txtALM_RYO, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtALM_RYO_ValueCommitted);
    connect(txtALM_RYT, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtALM_RYT_ValueCommitted);
    connect(txtDI_RYO, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtDI_RYO_ValueCommitted);
    connect(txtDI_RYT, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtDI_RYT_ValueCommitted);
    connect(txtCH_No, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtCH_No_ValueCommitted);
    connect(txtDI_No, &MyText::ValueCommitted, this, &frmZT_P_ARM_DI::txtDI_No_ValueCommitted);
    // Enter presses no button: an entry keeps the key (it commits), and on
    // the other controls (a check box, the tabs, a focused button) it must
    // not press the page's default button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Comes last because it starts the timer. The shot arrives through the event loop, after the
    // constructor has returned.
    Form_Load();
}

void frmZT_P_ARM_DI::buildControls()
{
    auto* page = new QVBoxLayout(this);

    QHBoxLayout* chRow = NumberRow("CH.NO.", btnDN_CH, txtCH_No, btnUP_CH, this);
    page->addLayout(chRow);

    // ---- the alarm frame
    auto* alarm = new QGroupBox(this);
    auto* a = new QVBoxLayout(alarm);
    auto* noRow = new QHBoxLayout;
    noRow->addWidget(PageCaption("ALARM", alarm));
    for (int i = 0; i < kAlarms; ++i) {
        // The caption carries the alarm number from 1, the index counts from 0. obtALM_No_Click
        // reads the number back from the caption.
        obtALM_No[size_t(i)] = new ChoiceButton(ZeroPadded(i + 1, 2), i, alarm);
        AlarmNoSet.Add(obtALM_No[size_t(i)]);
        noRow->addWidget(obtALM_No[size_t(i)]);
    }
    // Starts at "1" so that Alarm() has a number before any option is clicked.
    lblALM_No = new QLabel(QStringLiteral("1"), alarm);
    lblALM_No->hide(); // holds the alarm number; the options show it
    noRow->addStretch(1);
    a->addLayout(noRow);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(PageCaption("TYPE", alarm));
    btnDN_ALT = StepButton("<", alarm);
    // The caption is working state as well: StepType counts on from it.
    lblALM_Type = new MyLabel(alarm);
    lblALM_Type->SetBackColor(kWhite);
    lblALM_Type->setMinimumWidth(48);
    btnUP_ALT = StepButton(">", alarm);
    typeRow->addWidget(btnDN_ALT);
    typeRow->addWidget(lblALM_Type);
    typeRow->addWidget(btnUP_ALT);
    typeRow->addStretch(1);
    a->addLayout(typeRow);

    // The set-value row and the four panels share one place; a shown panel
    // covers the row.
    auto* valueArea = new QWidget(alarm);
    auto* stack = new QGridLayout(valueArea);
    stack->setContentsMargins(0, 0, 0, 0);
    // Makes one full-width row and hands it out through the reference. All rows go into the same
    // grid place, so they overlap rather than stand below one another.
    auto makeRow = [&](QWidget*& w) {
        w = new QWidget(valueArea);
        // Without a filled background the set-value row would show through the panel lying on it.
        w->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(w, 0, 0);
        return row;
    };
    // Created first, because sibling widgets created later lie above it.
    QHBoxLayout* r = makeRow(fraSetValue);
    txtALM_SV[0] = Entry(fraSetValue);
    txtALM_HYS[0] = Entry(fraSetValue);
    r->addWidget(PageCaption("SET VALUE", fraSetValue));
    r->addWidget(txtALM_SV[0]);
    r->addWidget(PageCaption("HIST.", fraSetValue));
    r->addWidget(txtALM_HYS[0]);
    r->addStretch(1);

    // For types 3 and 4. Its entries use the same two cells as the row beneath; only the second
    // caption differs, RANGE in place of HIST.
    r = makeRow(picALT[0]);
    txtALM_SV[1] = Entry(picALT[0]);
    txtALM_HYS[1] = Entry(picALT[0]);
    r->addWidget(PageCaption("SET VALUE", picALT[0]));
    r->addWidget(txtALM_SV[1]);
    r->addWidget(PageCaption("RANGE", picALT[0]));
    r->addWidget(txtALM_HYS[1]);
    r->addStretch(1);

    // For types 5 and 6: the set-value cell serves as the error value, and a second channel number
    // joins it.
    r = makeRow(picALT[1]);
    txtALM_SV[2] = Entry(picALT[1]);
    txtALM_CCH = Entry(picALT[1], 48);
    r->addWidget(PageCaption("ERROR VALUE", picALT[1]));
    r->addWidget(txtALM_SV[2]);
    r->addWidget(PageCaption("WITH CH.", picALT[1]));
    r->addWidget(txtALM_CCH);
    r->addStretch(1);

    r = makeRow(picALT[2]);
    // Kept in a field because its text changes with the alarm type.
    Label21 = PageCaption("UP RATE", picALT[2]);
    txtALM_RATE = Entry(picALT[2]);
    r->addWidget(Label21);
    r->addWidget(txtALM_RATE);
    r->addWidget(PageCaption("/", picALT[2]));
    // These captions are stored in the cell and searched for again at the repaint, so a changed
    // caption would no longer match cells already filled.
    MakeSet(obtTUNIT, TunitSet, {"HOUR", "MIN.", "SEC."}, {0, 1, 2}, r, picALT[2]);
    r->addStretch(1);

    // Has no entries of its own. It covers the set-value row, so type 15 offers no value to edit.
    r = makeRow(picALT[3]);
    r->addWidget(PageCaption("USER-RANGE BURNOUT or OPEN", picALT[3]));
    r->addStretch(1);
    a->addWidget(valueArea);

    picALM_Type = new QLabel(alarm);
    // The fixed size keeps the page from moving when a picture comes or goes.
    picALM_Type->setFixedSize(240, 120);
    picALM_Type->setFrameShape(QFrame::Box);
    picALM_Type->setAlignment(Qt::AlignCenter);
    a->addWidget(picALM_Type);

    a->addWidget(PageCaption("ALARM ACTION", alarm));
    a->addLayout(RecordRow(btnALM_RCD, AlarmRcdSet, alarm));
    a->addLayout(OutputRow(txtALM_RYO, txtALM_RYT, alarm));
    page->addWidget(alarm);

    // ---- the digital inputs
    QHBoxLayout* diRow = NumberRow("D/I NO", btnDN_DI, txtDI_No, btnUP_DI, this);
    page->addLayout(diRow);

    auto* di = new QGroupBox(this);
    auto* d = new QVBoxLayout(di);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(PageCaption("D/I LEVEL", di));
    // LOW is index 0 and HIGH index 1 although HIGH stands first on the page; RefreshDiBlock
    // relies on this numbering.
    MakeSet(btnDI_Level, DiLevelSet, {"LOW", "HIGH"}, {1, 0}, levelRow, di);
    levelRow->addStretch(1);
    d->addLayout(levelRow);
    d->addLayout(RecordRow(btnDI_RCD, DiRcdSet, di));
    d->addLayout(OutputRow(txtDI_RYO, txtDI_RYT, di));
    page->addWidget(di);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    bottom->addWidget(btnClose);
    page->addLayout(bottom);
}

// ---------------------------------------------------------------- state

int frmZT_P_ARM_DI::ChannelCount() const { return std::max(1, channelCount_ ? channelCount_() : 1); }

int frmZT_P_ARM_DI::Channel() const
{
    return PageChannel(txtCH_No->Text());
}

int frmZT_P_ARM_DI::Alarm() const
{
    // The clamp keeps the row inside the four alarm blocks whatever the label holds. The highest
    // row is 26 + 9 * 3 + 8 = 61.
    return int(std::clamp<int64_t>(WholeNumberText(lblALM_No->text()), 1, kAlarms));
}

int frmZT_P_ARM_DI::Input() const
{
    // Limits the number to the six inputs, so the highest row reached is 45 + 4 * 5 + 3 = 68.
    return int(std::clamp<int64_t>(WholeNumberText(txtDI_No->Text()), 1, kInputs));
}

// False after RefreshAlarmBlock has cleared the label, and also when the file exists but could not
// be loaded as a picture.
bool frmZT_P_ARM_DI::HasTypePicture() const { return !picALM_Type->pixmap().isNull(); }

QString frmZT_P_ARM_DI::AlarmCell(int item) const
{
    // The type (item 3) of alarm 2 is in row 26 + 9 * 1 + 3 = 38, in the column of the channel
    // shown.
    return sprdP_CH_.Text(kAlarmFirstRow + kAlarmRows * (Alarm() - 1) + item, ChannelCol(Channel()));
}

void frmZT_P_ARM_DI::SetAlarmCell(int item, const QString& text)
{
    // Must use the same row and column as AlarmCell, or a written value would not be the one read
    // back.
    sprdP_CH_.SetText(kAlarmFirstRow + kAlarmRows * (Alarm() - 1) + item, ChannelCol(Channel()), text);
}

QString frmZT_P_ARM_DI::DiCell(int item) const
{
    // The relay (item 2) of input 3 is in row 45 + 4 * 2 + 2 = 55. The inputs belong to no
    // channel, so the column is fixed.
    return sprdP_.Text(kDiFirstRow + kDiRows * (Input() - 1) + item, kCommonValueCol);
}

void frmZT_P_ARM_DI::SetDiCell(int item, const QString& text)
{
    sprdP_.SetText(kDiFirstRow + kDiRows * (Input() - 1) + item, kCommonValueCol, text);
}

// ---------------------------------------------------------------- repaints

void frmZT_P_ARM_DI::Form_Load()
{
    // The panels lie over the set-value row; the layout keeps them there.
    for (QWidget* p : picALT)
        p->hide();
    // The cells are read when the timer fires, not here; until then the set-value row shows.
    tmrRefresh.start();
}

void frmZT_P_ARM_DI::tmrRefresh_Timer()
{
    // Has an effect when the handler is called directly: it cancels a shot still waiting, which
    // would only repeat the work.
    tmrRefresh.stop();
    RefreshAlarmBlock();
    RefreshDiBlock();
}

// Fills the alarm frame from the cells of the selected channel and alarm. Callers must set the
// selection before the call, and an edit not yet in its cell is replaced by the cell's text.
void frmZT_P_ARM_DI::RefreshAlarmBlock()
{
    const int a = Alarm();
    AlarmNoSet.Select(a - 1);
    AlarmNoSet.MarkChosen(a - 1);

    // All three entries get the text, so whichever row or panel the type brings up already holds
    // it.
    const QString sv = AlarmCell(SV);
    for (MyText* e : txtALM_SV)
        e->SetText(sv);
    const QString hys = AlarmCell(HYS);
    for (MyText* e : txtALM_HYS)
        e->SetText(hys);
    txtALM_RATE->SetText(AlarmCell(RATE));

    lblALM_Type->SetCaption(AlarmCell(TYPE));
    const int64_t t = WholeNumberText(lblALM_Type->Caption());
    // Type 12 looks for Image/ARM12.BMP under the program folder.
    const QString picture = ProgramPath(QStringLiteral("Image/ARM") + ZeroPadded(t, 2) + QStringLiteral(".BMP"));
    // A type outside 0-15 or an absent file clears the label; otherwise the picture of the type
    // shown before would remain.
    if (t >= 0 && t < kTypes && QFile::exists(picture))
        picALM_Type->setPixmap(QPixmap(picture));
    else
        picALM_Type->clear();

    const int panel = AlarmTypePanel(t);
    for (int i = 0; i < int(picALT.size()); ++i)
        picALT[size_t(i)]->setVisible(i == panel);
    // Counted from 7, the even types 7 and 9 rise and the odd ones 8 and 10 fall. For other types
    // the text can stay, since its panel is hidden.
    if (t >= 7 && t <= 10)
        Label21->setText((t - 7) % 2 == 0 ? QStringLiteral("UP RATE") : QStringLiteral("DOWN RATE"));

    txtALM_CCH->SetText(AlarmCell(CCH));
    // A text that matches no unit is shown as HOUR, index 0, while the cell keeps what it holds.
    const int unit = std::max(0, TunitSet.IndexOfCaption(AlarmCell(TUNIT)));
    TunitSet.Select(unit);
    TunitSet.MarkChosen(unit);
    AlarmRcdSet.MarkChosen(RecordActionIndex(AlarmCell(RCD)));
    // The relay is written differently in the cell and in the entry. DashEntryText converts it
    // here and DashCellText on the commit, so the two belong together.
    txtALM_RYO->SetText(DashEntryText(AlarmCell(RYO)));
    txtALM_RYT->SetText(AlarmCell(RYT));
}

void frmZT_P_ARM_DI::RefreshDiBlock()
{
    // Anything but the exact text "HIGH" shows as LOW; the cell itself is not changed.
    DiLevelSet.MarkChosen(DiCell(LEVEL) == QLatin1String("HIGH") ? 1 : 0);
    DiRcdSet.MarkChosen(RecordActionIndex(DiCell(DI_RCD)));
    txtDI_RYO->SetText(DashEntryText(DiCell(DI_RYO)));
    txtDI_RYT->SetText(DiCell(DI_RYT));
}

// ---------------------------------------------------------------- steppers

void frmZT_P_ARM_DI::StepChannel(bool up)
{
    // The count is asked at each step, so the range follows the link. The number must be in the
    // entry before the repaint, because AlarmCell takes its column from there.
    txtCH_No->SetText(IntText(WrapStep(WholeNumberText(txtCH_No->Text()), up, 1, ChannelCount())));
    RefreshAlarmBlock();
}

void frmZT_P_ARM_DI::StepType(bool up)
{
    const QString t = IntText(WrapStep(WholeNumberText(lblALM_Type->Caption()), up, 0, kTypes - 1));
    lblALM_Type->SetCaption(t);
    // Stored before the repaint, which reads the type back from the cell; in the other order the
    // step would be undone on the page.
    SetAlarmCell(TYPE, t);
    RefreshAlarmBlock();
}

void frmZT_P_ARM_DI::StepInput(bool up)
{
    // The alarm settings do not depend on the input number, so just the input block is repainted.
    txtDI_No->SetText(IntText(WrapStep(WholeNumberText(txtDI_No->Text()), up, 1, kInputs)));
    RefreshDiBlock();
}

void frmZT_P_ARM_DI::btnUP_CH_Click() { StepChannel(true); }
void frmZT_P_ARM_DI::btnDN_CH_Click() { StepChannel(false); }
void frmZT_P_ARM_DI::btnUP_ALT_Click() { StepType(true); }
void frmZT_P_ARM_DI::btnDN_ALT_Click() { StepType(false); }
void frmZT_P_ARM_DI::btnUP_DI_Click() { StepInput(true); }
void frmZT_P_ARM_DI::btnDN_DI_Click() { StepInput(false); }

// ---------------------------------------------------------------- choices

void frmZT_P_ARM_DI::obtALM_No_Click(int index)
{
    // Passing through a number turns the padded caption into plain text. The label has to change
    // before the repaint, which looks up its rows through Alarm().
    lblALM_No->setText(IntText(WholeNumberText(obtALM_No[size_t(index)]->Caption())));
    RefreshAlarmBlock();
}

void frmZT_P_ARM_DI::obtTUNIT_Click(int index)
{
    // No repaint follows, as no other control on the page depends on the time unit.
    SetAlarmCell(TUNIT, obtTUNIT[size_t(index)]->Caption());
    TunitSet.Select(index);
    TunitSet.MarkChosen(index);
}

void frmZT_P_ARM_DI::btnALM_RCD_Click(int index)
{
    // The caption is stored as it stands and is the text RecordActionIndex recognises later.
    SetAlarmCell(RCD, btnALM_RCD[size_t(index)]->Caption());
    AlarmRcdSet.MarkChosen(index);
}

void frmZT_P_ARM_DI::btnDI_Level_Click(int index)
{
    SetDiCell(LEVEL, btnDI_Level[size_t(index)]->Caption());
    DiLevelSet.MarkChosen(index);
}

void frmZT_P_ARM_DI::btnDI_RCD_Click(int index)
{
    SetDiCell(DI_RCD, btnDI_RCD[size_t(index)]->Caption());
    DiRcdSet.MarkChosen(index);
}

// ---------------------------------------------------------------- value entries

void frmZT_P_ARM_DI::txtALM_SV_ValueCommitted(int index)
{
    // The other two set-value entries keep their earlier text for now. Changing the type repaints
    // the block, which brings them in line before another panel is seen.
    SetAlarmCell(SV, Check(txtALM_SV[size_t(index)], kSetValue));
}

void frmZT_P_ARM_DI::txtALM_HYS_ValueCommitted(int index)
{
    SetAlarmCell(HYS, Check(txtALM_HYS[size_t(index)], kHysteresis));
}

void frmZT_P_ARM_DI::txtALM_RATE_ValueCommitted() { SetAlarmCell(RATE, Check(txtALM_RATE, kHysteresis)); }

void frmZT_P_ARM_DI::txtALM_CCH_ValueCommitted()
{
    // Asked once, so the number and the text of the upper bound agree even if the link's count
    // changes in between.
    const int n = ChannelCount();
    SetAlarmCell(CCH, Check(txtALM_CCH, {1, QStringLiteral("1"), double(n), IntText(n)}));
}

void frmZT_P_ARM_DI::txtALM_RYO_ValueCommitted()
{
    // The limits apply to what was typed; the conversion to the cell's form comes after them.
    SetAlarmCell(RYO, DashCellText(Check(txtALM_RYO, RelayLimits())));
}

void frmZT_P_ARM_DI::txtALM_RYT_ValueCommitted() { SetAlarmCell(RYT, Check(txtALM_RYT, kOnTime)); }

void frmZT_P_ARM_DI::txtDI_RYO_ValueCommitted()
{
    SetDiCell(DI_RYO, DashCellText(Check(txtDI_RYO, RelayLimits())));
}

void frmZT_P_ARM_DI::txtDI_RYT_ValueCommitted() { SetDiCell(DI_RYT, Check(txtDI_RYT, kOnTime)); }

void frmZT_P_ARM_DI::txtCH_No_ValueCommitted()
{
    const int n = ChannelCount();
    // The result is not stored, because the channel number selects a column and has no cell of its
    // own. The check must come before the repaint that uses the number.
    Check(txtCH_No, {1, QStringLiteral("1"), double(n), IntText(n)});
    RefreshAlarmBlock();
}

void frmZT_P_ARM_DI::txtDI_No_ValueCommitted()
{
    Check(txtDI_No, {1, QStringLiteral("1"), double(kInputs), IntText(kInputs)});
    RefreshDiBlock();
}

// Closing as rejected undoes nothing: the edits are already in the grids.
void frmZT_P_ARM_DI::btnClose_Click() { reject(); }
