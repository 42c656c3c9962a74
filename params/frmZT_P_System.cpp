/*
 * Runs a six-tab settings dialog whose real state is the cells of two grids, one for common values
 * and one per channel. The constructor builds the tabs, connects the controls and then starts two
 * timers: a single delayed repaint that fills the controls from the cells, and a one-second clock
 * tick. From then on each handler works out a new text, writes the cell and updates the control it
 * belongs to. The free step functions turn one cell text into the next and touch neither grid nor
 * controls. Rows, choice indexes and captions are shared between building, repainting and the
 * handlers, so they must be changed together.
 */
#include "params/frmZT_P_System.h"

#include "common/ChannelPalette.h"
#include "common/Grid.h"
#include "common/NumberFormat.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "params/ClockPanel.h"
#include "params/PageControls.h"
#include "params/ParamGrid.h"
#include "params/SettingsPageRules.h"
#include "platform/NumberText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A channel's label in the channel's colour, its name in black or white,
// whichever reads better on that colour.
void PaintChannelLabel(MyLabel* label, OleColor colour)
{
    label->SetBackColor(colour);
    label->SetForeColor(ReadableTextOn(colour));
}

// Rows of sprdP the page edits.
enum Row {
    SAVE_PERIOD_TIME = 10,
    BLACKOUT_RESUME_ONOFF = 11,
    BEEP_ONOFF = 12,
    SCREEN_SAVER_TIME = 13,
    RECORD_WITH_BUFFER = 14,
    BACKGROUND_COLOR = 15,
    DISPLAY_LANGUAGE = 16,
    RESERVE_RUN_ONOFF = 18,
    // This row and SYSTEM_DATE_YEAR each start a run of rows: the repaint adds an offset to them
    // to reach the registers that follow.
    RESERVE_RUN_YEAR = 19,
    SYSTEM_DATE_YEAR = 25,
};

// BaudStep walks this table by position, so the order here is the order of the steps.
const int kBaudRates[] = {9600, 19200, 38400, 57600};
const char* const kParities[] = {"NONE", "ODD", "EVEN"};

// The typed range must match the one in RecordPeriodStep, 1 to 900, or the arrows could reach
// values the entry does not accept.
const EntryLimits kRecordPeriod{1, QStringLiteral("1"), 900, QStringLiteral("900")};
const EntryLimits kMachineAddress{1, QStringLiteral("1"), 255, QStringLiteral("255")};
const EntryLimits kResponseTime{0, QStringLiteral("0"), 9999, QStringLiteral("9999")};
// The low end, 0, is shown as "--"; that is why this field goes through DashEntryText when it is
// loaded and DashCellText when it is stored.
const EntryLimits kScreenSaver{0, QStringLiteral("--"), 120, QStringLiteral("120"), false};

MyText* Entry(QWidget* parent) { return PageEntry(parent, 72, Qt::AlignCenter); }

// A read-only value, as wide as an Entry (72), so that labels and entries line up in the same
// column of a serial page.
MyLabel* ValueLabel(QWidget* parent)
{
    auto* l = new MyLabel(parent);
    l->SetBackColor(kWhite);
    l->setFixedWidth(72);
    return l;
}

// An ON (0) / OFF (1) pair in a layout row.
void OnOffPair(std::array<ChoiceButton*, 2>& pair, ChoiceSet& set, QWidget* parent, QGridLayout* grid, int row)
{
    // The index given to each button must equal its place in the set: OnOff uses the clicked index
    // to look up the caption in the set, and the repaint marks 0 for ON and 1 for OFF.
    pair = {new ChoiceButton(QStringLiteral("ON"), 0, parent), new ChoiceButton(QStringLiteral("OFF"), 1, parent)};
    for (int i = 0; i < 2; ++i) {
        set.Add(pair[size_t(i)]);
        grid->addWidget(pair[size_t(i)], row, 1 + i);
    }
}

} // namespace

std::optional<OleColor> SwatchColor(int64_t index)
{
    // The range is checked first, so PaletteColor is only asked for an index inside the palette; a
    // cell may hold any number.
    if (index < 0 || index >= kPaletteSize)
        return std::nullopt;
    // Three swatches have a shade of their own here. Index 6 gives 0xC00000, while index 7 falls
    // through to the palette.
    switch (index) {
    case 6:
        return 0xC00000u;
    case 8:
        return 0xC0C000u;
    case 10:
        return 0xC000C0u;
    default:
        return PaletteColor(index);
    }
}

QString BaudStep(const QString& cell, bool up)
{
    const int64_t n = WholeNumberText(cell);
    // The search is by number, not by text. "4800" is not in the table, so it comes back as "4800"
    // and both arrows leave it there.
    const auto* at = std::find(std::begin(kBaudRates), std::end(kBaudRates), n);
    if (at == std::end(kBaudRates))
        return IntText(n);
    // The step is made on the table position: "57600" is position 3, and one step up wraps to
    // position 0, "9600". The upper bound 3 is the last position, so a longer table needs a new
    // bound too.
    const int i = int(at - std::begin(kBaudRates));
    return IntText(kBaudRates[WrapStep(i, up, 0, 3)]);
}

std::optional<QString> ParityStep(const QString& cell, bool up)
{
    // The text must match exactly, capitals included: "EVEN" upwards gives "NONE", but "even"
    // matches nothing and gives no step.
    for (int i = 0; i < 3; ++i)
        if (cell == QLatin1String(kParities[i]))
            return QString::fromLatin1(kParities[WrapStep(i, up, 0, 2)]);
    return std::nullopt;
}

// With two values both arrows do the same, so no direction is taken: "7" gives "8", and everything
// else gives "7".
QString DataLengthStep(const QString& cell)
{
    return WholeNumberText(cell) == 7 ? QStringLiteral("8") : QStringLiteral("7");
}

// Like the data length, this needs no direction: "1" gives "2", while "2" or an empty cell, read
// as 0, gives "1".
QString StopBitStep(const QString& cell)
{
    return WholeNumberText(cell) == 1 ? QStringLiteral("2") : QStringLiteral("1");
}

// The bounds are those of kResponseTime, so arrows and typing cover the same values: "9999"
// upwards gives "0".
QString ResponseTimeStep(const QString& cell, bool up) { return IntText(WrapStep(WholeNumberText(cell), up, 0, 9999)); }

// The lower bound is 1, so "900" upwards gives "1" and "1" downwards gives "900"; 0 is never
// stepped to.
QString RecordPeriodStep(const QString& cell, bool up) { return IntText(WrapStep(WholeNumberText(cell), up, 1, 900)); }

// ---------------------------------------------------------------- the page

frmZT_P_System::frmZT_P_System(Grid& sprdP, Grid& sprdP_CH, QWidget* parent, std::function<QDateTime()> now)
    : QDialog(parent)
    , sprdP_(sprdP)
    , sprdP_CH_(sprdP_CH)
    , now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(QStringLiteral("SYSTEM SETUP"));
    // The controls must exist before the connections below, which use the pointers set here.
    buildControls();

    // The repaint fires once per start, while tmrDT keeps repeating and drives the clock.
    tmrRefresh.setSingleShot(true);
    tmrRefresh.setInterval(kRefreshMs);
    tmrDT.setInterval(kClockTickMs);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_P_System::tmrRefresh_Timer);
    connect(&tmrDT, &QTimer::timeout, this, &frmZT_P_System::tmrDT_Timer);
    connect(btnClose, &QPushButton::clicked, this, &frmZT_P_System::btnClose_Click);
    for (ChoiceButton* b : btnPowReturn)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_System::btnPowReturn_Click);
    for (ChoiceButton* b : btnBeep)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_System::btnBeep_Click);
    for (ChoiceButton* b : btnBufferAfter)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_System::btnBufferAfter_Click);
    for (ChoiceButton* b : obtBK_Color)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_System::obtBK_Color_Click);
    for (ChoiceButton* b : obtLanguage)
        connect(b, &ChoiceButton::Click, this, &frmZT_P_System::obtLanguage_Click);
    // The button's signal carries only the swatch index, so the lambda adds the channel. Channels
    // count from 1 here and the arrays from 0. c is captured by value because the loop variable is
    // gone when the click comes.
    for (int c = 1; c <= kColourChannels; ++c)
        for (ChoiceButton* b : obtCH_Color[size_t(c - 1)])
            connect(b, &ChoiceButton::Click, this, [this, c](int i) { obtCH_Color_Click(c, i); });
    connect(btnDN_SI, &QPushButton::clicked, this, &frmZT_P_System::btnDN_SI_Click);
    connect(btnUP_SI, &QPushButton::clicked, this, &frmZT_P_System::btnUP_SI_Click);
    connect(txtSaveInterval, &MyText::ValueCommitted, this, &frmZT_P_System::txtSaveInterval_ValueCommitted);
    connect(txtScrSaver_T, &MyText::ValueCommitted, this, &frmZT_P_System::txtScrSaver_T_ValueCommitted);
    // One handler serves both ports: the port, the item and the direction are bound into each
    // connection by value.
    for (Port p : {RS232, RS485}) {
        SerialControls& s = serial[p];
        for (int i = 0; i < kSerialItems; ++i) {
            const auto item = SerialItem(i);
            connect(s.btnDN[size_t(i)], &QPushButton::clicked, this, [this, p, item] { btnSerialStep_Click(p, item, false); });
            connect(s.btnUP[size_t(i)], &QPushButton::clicked, this, [this, p, item] { btnSerialStep_Click(p, item, true); });
        }
        connect(s.txtID, &MyText::ValueCommitted, this, [this, p] { txtID_ValueCommitted(p); });
        connect(s.txtResT, &MyText::ValueCommitted, this, [this, p] { txtResT_ValueCommitted(p); });
    }
    // Enter presses no button: an entry keeps the key (it commits), and on
    // the other controls (a check box, the tabs, a focused button) it must
    // not press the page's default button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Comes last, because it shows the clock at once and so needs the finished page 3.
    Form_Load();
}

// Creates the tabs in the order that SetTab and Tab number them: PAGE 1 is 0 and PAGE 6 is 5. The
// page builders also fill the control members, so each of them has to run before the connections
// are made.
void frmZT_P_System::buildControls()
{
    auto* v = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->addTab(buildPage1(), QStringLiteral("PAGE 1"));
    SSTab1->addTab(buildPage2(), QStringLiteral("PAGE 2"));

    // Created without a parent; addTab hands the page to the tab widget, which then owns it.
    auto* page3 = new QWidget;
    auto* p3 = new QVBoxLayout(page3);
    clock = new ClockPanel(false, page3);
    clock->SetEditable(false);
    // A second pointer to the label inside the clock panel, not a label of its own.
    lblDateTime = clock->lblDateTime;
    p3->addWidget(clock);
    p3->addWidget(PageCaption("GO TO [DateTime Reserve Setup] MENU.", page3));
    p3->addStretch(1);
    SSTab1->addTab(page3, QStringLiteral("PAGE 3"));

    SSTab1->addTab(buildSerialPage(RS232), QStringLiteral("PAGE 4"));
    SSTab1->addTab(buildSerialPage(RS485), QStringLiteral("PAGE 5"));
    SSTab1->addTab(buildPage6(), QStringLiteral("PAGE 6"));
    v->addWidget(SSTab1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    bottom->addWidget(btnClose);
    v->addLayout(bottom);
}

QWidget* frmZT_P_System::buildPage1()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(PageCaption("RECORD PERIOD", page), 0, 0);
    btnDN_SI = StepButton("<", page);
    txtSaveInterval = Entry(page);
    btnUP_SI = StepButton(">", page);
    auto* si = new QHBoxLayout;
    si->addWidget(btnDN_SI);
    si->addWidget(txtSaveInterval);
    si->addWidget(btnUP_SI);
    si->addStretch(1);
    // Spans columns 1 and 2, which the ON and OFF buttons of the rows below use one each.
    g->addLayout(si, 0, 1, 1, 2);
    g->addWidget(PageCaption("BLACKOUT RESUME", page), 1, 0);
    OnOffPair(btnPowReturn, PowReturnSet, page, g, 1);
    g->addWidget(PageCaption("BEEP SOUND", page), 2, 0);
    OnOffPair(btnBeep, BeepSet, page, g, 2);
    g->addWidget(PageCaption("SCREEN SAVER", page), 3, 0);
    txtScrSaver_T = Entry(page);
    g->addWidget(txtScrSaver_T, 3, 1);
    g->addWidget(PageCaption("MINUTES", page), 3, 2);
    g->addWidget(PageCaption("REC. WITH BUFFER", page), 4, 0);
    OnOffPair(btnBufferAfter, BufferAfterSet, page, g, 4);
    // The empty row after the last one takes up the spare height and keeps the settings together
    // at the top.
    g->setRowStretch(5, 1);
    return page;
}

QWidget* frmZT_P_System::buildPage2()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(PageCaption("SCREEN COLOR", page), 0, 0);
    // Index 0 is black and 1 is white, the order that the click handler and the repaint rely on.
    const OleColor screen[2] = {kBlack, kWhite};
    for (int i = 0; i < 2; ++i) {
        obtBK_Color[size_t(i)] = new ChoiceButton(QString(), i, page);
        obtBK_Color[size_t(i)]->SetBackColor(screen[i]);
        obtBK_Color[size_t(i)]->setFixedSize(28, 24);
        BkColorSet.Add(obtBK_Color[size_t(i)]);
        g->addWidget(obtBK_Color[size_t(i)], 0, 1 + i);
    }
    lblBColor = new MyLabel(page);
    lblBColor->SetBackColor(kBlack);
    lblBColor->setFixedSize(56, 24);
    // The preview starts in column 4, clear of the two buttons in columns 1 and 2.
    g->addWidget(lblBColor, 0, 4, 1, 2);

    g->addWidget(PageCaption("CHANNEL COLOR", page), 1, 0);
    for (int c = 0; c < kColourChannels; ++c) {
        lblCH_Color[size_t(c)] = new MyLabel(QStringLiteral("CH%1").arg(ZeroPadded(c + 1, 2)), page);
        lblCH_Color[size_t(c)]->setFixedHeight(24);
        g->addWidget(lblCH_Color[size_t(c)], 2 + c, 0);
        for (int i = 0; i < kSwatches; ++i) {
            auto* b = new ChoiceButton(QString(), i, page);
            // The optional is read without a test, which holds only while kSwatches is no larger
            // than the palette size that SwatchColor checks.
            b->SetBackColor(*SwatchColor(i));
            b->setFixedSize(28, 24);
            obtCH_Color[size_t(c)][size_t(i)] = b;
            ChColorSets[size_t(c)].Add(b);
            g->addWidget(b, 2 + c, 1 + i);
        }
    }
    g->setRowStretch(2 + kColourChannels, 1);
    return page;
}

// Builds the same layout for either port and stores the controls in serial[port]. The columns are
// caption, down button, value and up button; the address and the protocol leave the button columns
// empty.
QWidget* frmZT_P_System::buildSerialPage(Port port)
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    SerialControls& s = serial[port];
    g->addWidget(PageCaption(port == RS232 ? "SERIAL RS232 SETTING" : "SERIAL RS422/485 SETTING", page), 0, 0, 1, 4);
    g->addWidget(PageCaption("MACHINE ADDRESS", page), 1, 0);
    s.txtID = Entry(page);
    g->addWidget(s.txtID, 1, 2);
    g->addWidget(PageCaption("PROTOCOL", page), 2, 0);
    g->addWidget(PageCaption("Modbus-RTU", page), 2, 2);
    // Captions in the order of SerialItem, because the loop index is used as the item for the
    // buttons and their connections.
    const char* const names[kSerialItems] = {"BAUDRATE", "PARITY BIT", "D. LENGTH", "STOP BIT", "RESP.TIME (ms)"};
    // The addresses of the label members let the loop fill them by index. There are four: the
    // fifth item, the response time, is an entry that can also be typed into.
    MyLabel** labels[4] = {&s.lblBaud, &s.lblParity, &s.lblData, &s.lblStop};
    for (int i = 0; i < kSerialItems; ++i) {
        // Rows 0 to 2 hold the title, the address and the protocol, so the items take rows 3 to 7
        // and the stretch goes to row 8.
        const int row = 3 + i;
        g->addWidget(PageCaption(names[i], page), row, 0);
        s.btnDN[size_t(i)] = StepButton("<", page);
        s.btnUP[size_t(i)] = StepButton(">", page);
        g->addWidget(s.btnDN[size_t(i)], row, 1);
        if (i < 4) {
            *labels[i] = ValueLabel(page);
            g->addWidget(*labels[i], row, 2);
        } else {
            s.txtResT = Entry(page);
            g->addWidget(s.txtResT, row, 2);
        }
        g->addWidget(s.btnUP[size_t(i)], row, 3);
    }
    g->setColumnStretch(4, 1);
    g->setRowStretch(3 + kSerialItems, 1);
    return page;
}

QWidget* frmZT_P_System::buildPage6()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(PageCaption("LANGUAGE", page), 0, 0);
    // These captions are also the cell texts: OnOff writes them, and the repaint looks for
    // "ENGLISH". Changing one for display would change the stored value.
    obtLanguage = {new ChoiceButton(QStringLiteral("KOREAN"), 0, page),
                   new ChoiceButton(QStringLiteral("ENGLISH"), 1, page)};
    for (int i = 0; i < 2; ++i) {
        obtLanguage[size_t(i)]->setMinimumWidth(80);
        LanguageSet.Add(obtLanguage[size_t(i)]);
        g->addWidget(obtLanguage[size_t(i)], 0, 1 + i);
    }
    g->setColumnStretch(3, 1);
    g->setRowStretch(1, 1);
    return page;
}

// A number outside the tabs goes to the nearest one: -1 shows PAGE 1 and 9 shows PAGE 6.
void frmZT_P_System::SetTab(int tab) { SSTab1->setCurrentIndex(std::clamp(tab, 0, kTabs - 1)); }
int frmZT_P_System::Tab() const { return SSTab1->currentIndex(); }

// Cell and SetCell fix the value column of the common grid. The channel colours are in the other
// grid and are read and written directly.
QString frmZT_P_System::Cell(int row) const { return sprdP_.Text(row, kCommonValueCol); }
void frmZT_P_System::SetCell(int row, const QString& text) { sprdP_.SetText(row, kCommonValueCol, text); }

// ---------------------------------------------------------------- loading and repaint

void frmZT_P_System::Form_Load()
{
    // The cells are not read here: the repaint comes from the event loop kRefreshMs later.
    tmrRefresh.start();
    tmrDT.start();
    // The PC clock shows from the opening on, not only after the first second.
    tmrDT_Timer();
}

// Asks now_ again on each tick instead of counting seconds, so a late tick still shows the right
// time.
void frmZT_P_System::tmrDT_Timer() { clock->ShowPcClock(ClockText(now_())); }

void frmZT_P_System::tmrRefresh_Timer()
{
    tmrRefresh.stop();
    txtSaveInterval->SetText(Cell(SAVE_PERIOD_TIME));
    // Only an exact "OFF" marks OFF; an empty or unknown text shows as ON. The cell keeps its text
    // until a button is pressed.
    const auto onOff = [this](const ChoiceSet& set, int row) { set.MarkChosen(Cell(row) == QLatin1String("OFF") ? 1 : 0); };
    onOff(PowReturnSet, BLACKOUT_RESUME_ONOFF);
    onOff(BeepSet, BEEP_ONOFF);
    onOff(BufferAfterSet, RECORD_WITH_BUFFER);
    txtScrSaver_T->SetText(DashEntryText(Cell(SCREEN_SAVER_TIME)));

    // Two-way choices again: whatever is not "WHITE" shows as black, and below, whatever is not
    // "ENGLISH" shows as KOREAN.
    const bool white = Cell(BACKGROUND_COLOR) == QLatin1String("WHITE");
    BkColorSet.Select(white ? 1 : 0);
    lblBColor->SetBackColor(white ? kWhite : kBlack);
    const int language = Cell(DISPLAY_LANGUAGE) == QLatin1String("ENGLISH") ? 1 : 0;
    LanguageSet.Select(language);
    LanguageSet.MarkChosen(language);

    clock->ShowReserve(Cell(RESERVE_RUN_ONOFF) != QLatin1String("OFF"));
    // The panel asks for registers by offset and the lambda turns that into a row: offset 0 is row
    // 19 for the reserved start, and row 25 for the system date below.
    ClockPanel::ShowRegisters(clock->txtRSV, [this](int i) { return Cell(RESERVE_RUN_YEAR + i); });
    ClockPanel::ShowRegisters(clock->txtSYS, [this](int i) { return Cell(SYSTEM_DATE_YEAR + i); });

    for (Port p : {RS232, RS485}) {
        SerialControls& s = serial[p];
        s.txtID->SetText(Cell(SerialFirstRow(p)));
        s.lblBaud->SetCaption(Cell(SerialRow(p, Baud)));
        s.lblParity->SetCaption(Cell(SerialRow(p, Parity)));
        s.lblData->SetCaption(Cell(SerialRow(p, Data)));
        s.lblStop->SetCaption(Cell(SerialRow(p, Stop)));
        s.txtResT->SetText(Cell(SerialRow(p, ResT)));
    }

    for (int c = 1; c <= kColourChannels; ++c) {
        // An empty cell reads as 0 and so selects the first swatch. The value stays 64 bits wide
        // until SwatchColor has checked it, so a huge number cannot be cut down to a valid index.
        const int64_t i = WholeNumberText(sprdP_CH_.Text(kColourRow, ChannelCol(c)));
        const std::optional<OleColor> colour = SwatchColor(i);
        // An index the recorder sent that is no swatch (an upload copies the
        // text as it came) selects none and leaves the label as it is.
        ChColorSets[size_t(c - 1)].Select(colour ? int(i) : -1);
        if (colour)
            PaintChannelLabel(lblCH_Color[size_t(c - 1)], *colour);
    }
}

// The dialog result is Rejected, but nothing is undone: the edits are already in the grids.
void frmZT_P_System::btnClose_Click() { reject(); }

// ---------------------------------------------------------------- choices

void frmZT_P_System::OnOff(const ChoiceSet& set, int row, int index)
{
    // The cell is written with the button's own caption, so a set used here needs captions that
    // are valid cell texts.
    SetCell(row, set[index]->Caption());
    set.MarkChosen(index);
}

void frmZT_P_System::btnPowReturn_Click(int index) { OnOff(PowReturnSet, BLACKOUT_RESUME_ONOFF, index); }
void frmZT_P_System::btnBeep_Click(int index) { OnOff(BeepSet, BEEP_ONOFF, index); }
void frmZT_P_System::btnBufferAfter_Click(int index) { OnOff(BufferAfterSet, RECORD_WITH_BUFFER, index); }

void frmZT_P_System::obtBK_Color_Click(int index)
{
    // The colour buttons have no caption, so the words are spelled out here and OnOff cannot be
    // used.
    SetCell(BACKGROUND_COLOR, index == 0 ? QStringLiteral("BLACK") : QStringLiteral("WHITE"));
    BkColorSet.Select(index);
    lblBColor->SetBackColor(obtBK_Color[size_t(index)]->BackColor());
}

void frmZT_P_System::obtLanguage_Click(int index)
{
    OnOff(LanguageSet, DISPLAY_LANGUAGE, index);
    LanguageSet.Select(index);
}

// The cell stores the swatch index, not the colour, and gets the colour as its background. Swatch
// 6 on channel 2 writes "6" into that channel's column and paints the cell and the CH02 label in
// 0xC00000.
void frmZT_P_System::obtCH_Color_Click(int channel, int index)
{
    const OleColor colour = SwatchColor(index).value_or(kWhite);
    sprdP_CH_.SetText(kColourRow, ChannelCol(channel), IntText(index));
    sprdP_CH_.SetBackColor(kColourRow, ChannelCol(channel), colour);
    PaintChannelLabel(lblCH_Color[size_t(channel - 1)], colour);
    ChColorSets[size_t(channel - 1)].Select(index);
}

// ---------------------------------------------------------------- steps

void frmZT_P_System::btnDN_SI_Click()
{
    // The step starts from the cell, not from the text in the entry; the entry is then filled from
    // the cell again.
    SetCell(SAVE_PERIOD_TIME, RecordPeriodStep(Cell(SAVE_PERIOD_TIME), false));
    txtSaveInterval->SetText(Cell(SAVE_PERIOD_TIME));
}

void frmZT_P_System::btnUP_SI_Click()
{
    SetCell(SAVE_PERIOD_TIME, RecordPeriodStep(Cell(SAVE_PERIOD_TIME), true));
    txtSaveInterval->SetText(Cell(SAVE_PERIOD_TIME));
}

void frmZT_P_System::btnSerialStep_Click(Port port, SerialItem item, bool up)
{
    SerialControls& s = serial[port];
    // The items start two rows after the address: RS232 parity is 31 + 2 + 1 = row 34, and
    // RS422/485 parity is row 41.
    const int row = SerialRow(port, item);
    const QString cell = Cell(row);
    switch (item) {
    case Baud:
        SetCell(row, BaudStep(cell, up));
        s.lblBaud->SetCaption(Cell(row));
        break;
    case Parity:
        // With an unknown parity text there is no next value, so both the cell and the label stay
        // as they are.
        if (const auto next = ParityStep(cell, up)) {
            SetCell(row, *next);
            s.lblParity->SetCaption(*next);
        }
        break;
    case Data:
        SetCell(row, DataLengthStep(cell));
        s.lblData->SetCaption(Cell(row));
        break;
    case Stop:
        SetCell(row, StopBitStep(cell));
        s.lblStop->SetCaption(Cell(row));
        break;
    case ResT:
        SetCell(row, ResponseTimeStep(cell, up));
        s.txtResT->SetText(Cell(row));
        break;
    }
}

// ---------------------------------------------------------------- value entries

void frmZT_P_System::txtSaveInterval_ValueCommitted()
{
    // The cell gets what Check returns for these limits, not the raw text of the entry.
    SetCell(SAVE_PERIOD_TIME, Check(txtSaveInterval, kRecordPeriod));
}

void frmZT_P_System::txtScrSaver_T_ValueCommitted()
{
    SetCell(SCREEN_SAVER_TIME, DashCellText(Check(txtScrSaver_T, kScreenSaver)));
}

void frmZT_P_System::txtID_ValueCommitted(Port port)
{
    SetCell(SerialFirstRow(port), Check(serial[port].txtID, kMachineAddress));
}

void frmZT_P_System::txtResT_ValueCommitted(Port port)
{
    // The response time is the last row of its block: 37 for RS232, right before the other port's
    // address at 38, and 44 for RS422/485.
    SetCell(SerialRow(port, ResT), Check(serial[port].txtResT, kResponseTime));
}
