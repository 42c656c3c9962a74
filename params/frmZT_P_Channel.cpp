/*
 * Edits the settings of one channel on five tabs, each value living in one row of the channel's
 * grid column. The channel label decides the column, and cell() and setCell() look it up at each
 * access. A one-shot timer repaints the tabs from the grid after opening and after a channel step.
 * Button handlers first commit any text still being typed, then mark the choice, store it and
 * update the controls that depend on it. Choosing an input type goes further and replaces the
 * unit, the decimal point, the user range and the display range with that type's defaults.
 */
#include "params/frmZT_P_Channel.h"

#include "common/Grid.h"
#include "common/NumberFormat.h"
#include "common/ParamKeys.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "params/EditorPageRules.h"
#include "params/InputTypes.h"
#include "params/PageControls.h"
#include "params/ParamGrid.h"
#include "platform/NumberText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Channel rows of the page.
enum Row {
    // These are fixed row numbers of the grid, not a running count; rows 3 and 10 are not used by
    // this page. A wrong number would silently edit another setting.
    kName = 1, kUnitName = 2, kRangeCode = 4, kScaleOnOff = 5, kPoint = 6, kUnitMode = 7, kReadMode = 8,
    kReadTime = 9, kMathOnOff = 11, kMathType = 12, kAlphaChannel = 13, kBetaSelect = 14, kBetaChannel = 15,
    kBetaConstant = 16, kUserMax = 17, kUserMin = 18, kScaleMax = 19, kScaleMin = 20, kDispMax = 21,
    kDispMin = 22, kOffset = 23, kHighPoint = 24, kLowPoint = 25,
};

constexpr int kNameChars = 10; // CH_NAME: five registers of two characters
constexpr int kUnitChars = 6;  // UNIT_NAME: three registers
// Position of DIRECT among the read-method buttons made in buildPage3.
constexpr int kReadDirect = 0;
// Positions of the two buttons made in buildPage4; the captions there must keep this order.
constexpr int kBetaChannelButton = 0, kBetaConstantButton = 1;
// Holds for the scale and math button pairs and for the two math labels on page 5.
constexpr int kOffButton = 0, kOnButton = 1;

// Cells are compared with this text exactly, and the ON buttons store their caption, so both must
// read the same.
const QString kOn = QStringLiteral("ON");

MyLabel* label(const QString& caption, QWidget* parent, int minWidth = 70)
{
    auto* l = new MyLabel(caption, parent);
    l->setMinimumWidth(minWidth);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QLabel* text(const QString& caption, QWidget* parent)
{
    return new QLabel(caption, parent);
}

} // namespace

// The grid is kept by reference and must outlive the page. channelCount has to hold a function: it
// is called without a test, and an empty std::function throws.
frmZT_P_Channel::frmZT_P_Channel(Grid& sprdP_CH, std::function<int()> channelCount, QWidget* parent)
    : QDialog(parent)
    , grid_(sprdP_CH)
    , channelCount_(std::move(channelCount))
{
    setWindowTitle(kCaption);
    tmrRefresh.setInterval(50);
    // Starting the timer again while it waits restarts the wait, so quick channel steps end in one
    // repaint.
    tmrRefresh.setSingleShot(true);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_P_Channel::tmrRefresh_Timer);

    auto* head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("CH.NO"), this));
    // This caption is the page's record of the selected channel; Column() reads it at each cell
    // access.
    lblCH_No = label(QStringLiteral("1"), this, 40);
    head->addWidget(lblCH_No);
    btnUP_CHNO = arrow(Qt::UpArrow, this);
    btnDN_CHNO = arrow(Qt::DownArrow, this);
    head->addWidget(btnUP_CHNO);
    head->addWidget(btnDN_CHNO);
    head->addStretch();
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    head->addWidget(btnClose);
    connect(btnUP_CHNO, &QToolButton::clicked, this, &frmZT_P_Channel::btnUP_CHNO_Click);
    connect(btnDN_CHNO, &QToolButton::clicked, this, &frmZT_P_Channel::btnDN_CHNO_Click);
    // accept() runs through done(), so text still being typed is committed on this way out too.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    SSTab1 = new QTabWidget(this);
    // The title takes the tab count before the new tab is added: with none there yet, the first
    // becomes PAGE 1.
    auto addPage = [this](void (frmZT_P_Channel::*build)(QWidget*)) {
        auto* tab = new QWidget(SSTab1);
        (this->*build)(tab);
        SSTab1->addTab(tab, QStringLiteral("PAGE %1").arg(SSTab1->count() + 1));
    };
    addPage(&frmZT_P_Channel::buildPage1);
    addPage(&frmZT_P_Channel::buildPage2);
    addPage(&frmZT_P_Channel::buildPage3);
    addPage(&frmZT_P_Channel::buildPage4);
    addPage(&frmZT_P_Channel::buildPage5);
    // Has to follow all five build calls, since they create the entries it connects.
    connectEntries();

    auto* top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addWidget(SSTab1, 1);
    resize(640, 340);
    Form_Load();
}

namespace {

// A row of choice buttons of one set, each reporting its index to the handler.
template <typename Handler>
void addChoices(ChoiceSet& set, const QStringList& captions, QWidget* parent, QBoxLayout* row, Handler handler)
{
    // The position in the caption list is the index handed to the handler, and in several sets
    // also the code stored in the cell. Inserting a caption therefore shifts the meaning of those
    // after it.
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new ChoiceButton(captions[i], i, parent);
        b->setMinimumSize(64, 26);
        set.Add(b);
        QObject::connect(b, &ChoiceButton::Click, parent, handler);
        row->addWidget(b);
    }
}

} // namespace

void frmZT_P_Channel::buildPage1(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    g->addWidget(text(QStringLiteral("TYPE"), tab), 0, 0);
    auto* type = new QHBoxLayout;
    lblINP = label(QString(), tab, 110);
    type->addWidget(lblINP);
    // The order VDC 0, RTD 1, T/C 2 is the one InputGroupButton and GroupDefault count in.
    addChoices(btnINP, {QStringLiteral("VDC"), QStringLiteral("RTD"), QStringLiteral("T/C")}, tab, type,
               [this](int i) { btnINP_Click(i); });
    btnUP_INP = arrow(Qt::UpArrow, tab);
    btnDN_INP = arrow(Qt::DownArrow, tab);
    type->addWidget(btnUP_INP);
    type->addWidget(btnDN_INP);
    g->addLayout(type, 0, 1);
    connect(btnUP_INP, &QToolButton::clicked, this, &frmZT_P_Channel::btnUP_INP_Click);
    connect(btnDN_INP, &QToolButton::clicked, this, &frmZT_P_Channel::btnDN_INP_Click);

    g->addWidget(text(QStringLiteral("UNIT"), tab), 1, 0);
    auto* unit = new QHBoxLayout;
    QStringList units;
    // One button for each unit code from 0 to kUserUnit, so a button's index is the code stored in
    // the unit row. The last one stands for the unit named by the user.
    for (int u = 0; u <= kUserUnit; ++u)
        units << UnitCaption(u);
    addChoices(btnUnit, units, tab, unit, [this](int i) { btnUnit_Click(i); });
    txtUnitName = new MyText(tab);
    txtUnitName->SetMaxLength(kUnitChars);
    unit->addWidget(txtUnitName);
    g->addLayout(unit, 1, 1);

    g->addWidget(text(QStringLiteral("CHANNEL NAME"), tab), 2, 0);
    txtCH_Name = new MyText(tab);
    txtCH_Name->SetMaxLength(kNameChars);
    g->addWidget(txtCH_Name, 2, 1);
    g->setRowStretch(3, 1);
}

void frmZT_P_Channel::buildPage2(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    g->addWidget(text(QStringLiteral("USER RANGE"), tab), 0, 0);
    auto* user = new QHBoxLayout;
    txtURange_L = new MyText(tab);
    txtURange_H = new MyText(tab);
    // Starting texts; ShowInputTypeRange puts the limits of the channel's input type in their
    // place.
    lblINP_RangeMin = label(QStringLiteral("-30.00"), tab);
    lblINP_RangeMax = label(QStringLiteral("30.00"), tab);
    lblINP_RangeMin->SetForeColor(kLimitText);
    lblINP_RangeMax->SetForeColor(kLimitText);
    user->addWidget(text(QStringLiteral("L.("), tab));
    user->addWidget(lblINP_RangeMin);
    user->addWidget(text(QStringLiteral(")"), tab));
    user->addWidget(txtURange_L);
    user->addWidget(text(QString::fromUtf8("\u223C"), tab));
    user->addWidget(txtURange_H);
    user->addWidget(text(QStringLiteral("H.("), tab));
    user->addWidget(lblINP_RangeMax);
    user->addWidget(text(QStringLiteral(")"), tab));
    btnMaxRange = new QPushButton(QStringLiteral("MAX"), tab);
    user->addWidget(btnMaxRange);
    connect(btnMaxRange, &QPushButton::clicked, this, &frmZT_P_Channel::btnMaxRange_Click);
    g->addLayout(user, 0, 1);

    g->addWidget(text(QStringLiteral("SCALE RANGE"), tab), 1, 0);
    auto* scale = new QHBoxLayout;
    addChoices(btnSOnOff, {QStringLiteral("OFF"), QStringLiteral("ON")}, tab, scale,
               [this](int i) { btnSOnOff_Click(i); });
    txtSRange_L = new MyText(tab);
    txtSRange_H = new MyText(tab);
    scale->addWidget(text(QStringLiteral("L."), tab));
    scale->addWidget(txtSRange_L);
    scale->addWidget(text(QString::fromUtf8("\u223C"), tab));
    scale->addWidget(text(QStringLiteral("H."), tab));
    scale->addWidget(txtSRange_H);
    g->addLayout(scale, 1, 1);

    g->addWidget(text(QStringLiteral("POINT"), tab), 2, 0);
    auto* point = new QHBoxLayout;
    QStringList points;
    // The index 0-4 is stored as the point and is also the number of decimals passed on for
    // formatting.
    for (int dp = 0; dp <= 4; ++dp)
        points << DecimalPointCaption(dp);
    addChoices(btnDP, points, tab, point, [this](int i) { btnDP_Click(i); });
    g->addLayout(point, 2, 1);
    g->setRowStretch(3, 1);
}

void frmZT_P_Channel::buildPage3(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    g->addWidget(text(QStringLiteral("INPUT ADJUST"), tab), 0, 0);
    // Pairs each caption with the field that receives its entry, so the loop both creates the
    // control and sets the pointer.
    const std::pair<const char*, MyText**> adjust[] = {
        {"OFFSET", &txtEOffset}, {"HIGH POINT", &txtEHighPoint}, {"LOW POINT", &txtELowPoint}};
    // Row 0 holds the title. The three entries take rows 1 to 3, which leaves row 4 for the read
    // method and row 5 for the stretch.
    int row = 1;
    for (const auto& [caption, entry] : adjust) {
        g->addWidget(text(QString::fromLatin1(caption), tab), row, 0);
        *entry = new MyText(tab);
        g->addWidget(*entry, row++, 1);
    }
    g->addWidget(text(QStringLiteral("READ METHOD"), tab), row, 0);
    auto* read = new QHBoxLayout;
    // The captions are the texts kept in the cell, and the repaint finds the button by them.
    addChoices(btnReadMode, {QStringLiteral("DIRECT"), QStringLiteral("MAX"), QStringLiteral("MIN"), QStringLiteral("AVG")},
               tab, read, [this](int i) { btnReadMode_Click(i); });
    txtReadTime = new MyText(tab);
    read->addWidget(txtReadTime);
    read->addWidget(text(QStringLiteral("s"), tab));
    g->addLayout(read, row, 1);
    g->setRowStretch(row + 1, 1);
}

void frmZT_P_Channel::buildPage4(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    g->addWidget(text(QStringLiteral("MATH. FUNCTION"), tab), 0, 0);
    auto* onOff = new QHBoxLayout;
    addChoices(btnMOnOff, {QStringLiteral("OFF"), QStringLiteral("ON")}, tab, onOff,
               [this](int i) { btnMOnOff_Click(i); });
    onOff->addStretch();
    g->addLayout(onOff, 0, 1);

    g->addWidget(text(QStringLiteral("MATH. TYPE"), tab), 1, 0);
    auto* type = new QHBoxLayout;
    lblMType_Code = label(QString(), tab, 40);
    lblMType = label(QString(), tab, 140);
    // Starts in the colour for math switched off; the repaint corrects it through
    // EnableMathControls.
    lblMType->SetBackColor(kMathOffLabel);
    btnUP_MType = arrow(Qt::UpArrow, tab);
    btnDN_MType = arrow(Qt::DownArrow, tab);
    type->addWidget(lblMType_Code);
    type->addWidget(lblMType);
    type->addWidget(btnUP_MType);
    type->addWidget(btnDN_MType);
    type->addStretch();
    g->addLayout(type, 1, 1);
    connect(btnUP_MType, &QToolButton::clicked, this, &frmZT_P_Channel::btnUP_MType_Click);
    connect(btnDN_MType, &QToolButton::clicked, this, &frmZT_P_Channel::btnDN_MType_Click);

    g->addWidget(text(QString::fromUtf8("\u03B1"), tab), 2, 0);
    auto* alpha = new QHBoxLayout;
    alpha->addWidget(text(QStringLiteral(" : CH"), tab));
    lblA_CH = label(QString(), tab, 40);
    lblA_CH_Type = label(QString(), tab, 110);
    btnUpA_CH = arrow(Qt::UpArrow, tab);
    btnDnA_CH = arrow(Qt::DownArrow, tab);
    alpha->addWidget(lblA_CH);
    alpha->addWidget(btnUpA_CH);
    alpha->addWidget(btnDnA_CH);
    alpha->addWidget(lblA_CH_Type);
    alpha->addStretch();
    g->addLayout(alpha, 2, 1);
    connect(btnUpA_CH, &QToolButton::clicked, this, &frmZT_P_Channel::btnUpA_CH_Click);
    connect(btnDnA_CH, &QToolButton::clicked, this, &frmZT_P_Channel::btnDnA_CH_Click);

    g->addWidget(text(QString::fromUtf8("\u03B2"), tab), 3, 0);
    auto* beta = new QHBoxLayout;
    beta->addWidget(text(QStringLiteral("TYPE"), tab));
    addChoices(btnBType, {QStringLiteral("CHANNEL"), QStringLiteral("CONSTANT")}, tab, beta,
               [this](int i) { btnBType_Click(i); });
    beta->addWidget(text(QStringLiteral(" :"), tab));
    // One entry serves two rows, the β channel and the β constant; the chosen type button decides
    // which.
    txtBVal = new MyText(tab);
    beta->addWidget(txtBVal);
    g->addLayout(beta, 3, 1);
    g->setRowStretch(4, 1);
}

void frmZT_P_Channel::buildPage5(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    // Adds one line with a low and a high label and sets the two fields through the references.
    // The values are only shown here; their entries are on page 2.
    auto summary = [&](int row, const char* caption, MyLabel*& low, MyLabel*& high) {
        g->addWidget(text(QString::fromLatin1(caption), tab), row, 0);
        low = label(QString(), tab);
        high = label(QString(), tab);
        g->addWidget(low, row, 1);
        g->addWidget(text(QString::fromUtf8("\u223C"), tab), row, 2);
        g->addWidget(high, row, 3);
    };
    summary(0, "USER RANGE", lblURange_L, lblURange_H);
    summary(1, "SCALE RANGE", lblSRange_L, lblSRange_H);
    g->addWidget(text(QStringLiteral("MATH.FUNCTION"), tab), 2, 0);
    lblMOnOff[0] = label(QStringLiteral("OFF"), tab);
    lblMOnOff[1] = label(QStringLiteral("ON"), tab);
    g->addWidget(lblMOnOff[0], 2, 1);
    g->addWidget(lblMOnOff[1], 2, 3);

    g->addWidget(text(QStringLiteral("DISP. RANGE"), tab), 3, 0);
    txtDRange_L = new MyText(tab);
    txtDRange_H = new MyText(tab);
    g->addWidget(txtDRange_L, 3, 1);
    g->addWidget(text(QString::fromUtf8("\u223C"), tab), 3, 2);
    g->addWidget(txtDRange_H, 3, 3);
    auto* limits = new QHBoxLayout;
    // Starting texts; ApplyDecimalPoint sets the limits that go with the channel's point.
    lblDispTT[0] = label(QStringLiteral("-9999.9"), tab);
    lblDispTT[1] = label(QStringLiteral("9999.9"), tab);
    for (MyLabel* l : lblDispTT)
        l->SetForeColor(kLimitText);
    limits->addWidget(text(QStringLiteral("L.("), tab));
    limits->addWidget(lblDispTT[0]);
    limits->addWidget(text(QStringLiteral(")"), tab));
    limits->addWidget(text(QStringLiteral("H.("), tab));
    limits->addWidget(lblDispTT[1]);
    limits->addWidget(text(QStringLiteral(")"), tab));
    limits->addStretch();
    g->addLayout(limits, 4, 1, 1, 3);
    g->setRowStretch(5, 1);
}

void frmZT_P_Channel::connectEntries()
{
    using Handler = void (frmZT_P_Channel::*)(const QString&);
    // An entry must be listed here for its commits to reach the grid. The same list feeds
    // entries_, so one left out would also be passed over by commitPendingEdit.
    const std::pair<MyText*, Handler> entries[] = {
        {txtCH_Name, &frmZT_P_Channel::txtCH_Name_ValueCommitted},
        {txtUnitName, &frmZT_P_Channel::txtUnitName_ValueCommitted},
        {txtReadTime, &frmZT_P_Channel::txtReadTime_ValueCommitted},
        {txtBVal, &frmZT_P_Channel::txtBVal_ValueCommitted},
        {txtURange_H, &frmZT_P_Channel::txtURange_H_ValueCommitted},
        {txtURange_L, &frmZT_P_Channel::txtURange_L_ValueCommitted},
        {txtSRange_H, &frmZT_P_Channel::txtSRange_H_ValueCommitted},
        {txtSRange_L, &frmZT_P_Channel::txtSRange_L_ValueCommitted},
        {txtDRange_H, &frmZT_P_Channel::txtDRange_H_ValueCommitted},
        {txtDRange_L, &frmZT_P_Channel::txtDRange_L_ValueCommitted},
        {txtEOffset, &frmZT_P_Channel::txtEOffset_ValueCommitted},
        {txtEHighPoint, &frmZT_P_Channel::txtEHighPoint_ValueCommitted},
        {txtELowPoint, &frmZT_P_Channel::txtELowPoint_ValueCommitted},
    };
    for (const auto& [entry, handler] : entries) {
        connect(entry, &MyText::ValueCommitted, this, handler);
        entries_.push_back(entry);
    }
}

// Has the entries hand over text typed but not yet committed. It must run while the old channel
// and the old choices still stand, because the commit handlers use them to find the cell.
void frmZT_P_Channel::commitPendingEdit()
{
    for (MyText* entry : entries_)
        entry->CommitPending();
}

void frmZT_P_Channel::done(int result)
{
    // Before the dialog ends, so the last typed value is in the grid when the caller goes on. The
    // Close button and Escape both come through here.
    commitPendingEdit();
    QDialog::done(result);
}

// ---------------------------------------------------------------- cells

int frmZT_P_Channel::Column() const
{
    // Worked out anew each time, so a change of the channel label redirects all later reads and
    // writes at once.
    return ChannelCol(PageChannel(lblCH_No->Caption()));
}

QString frmZT_P_Channel::cell(int row) const
{
    return grid_.Text(row, Column());
}

void frmZT_P_Channel::setCell(int row, const QString& text)
{
    grid_.SetText(row, Column(), text);
}

int frmZT_P_Channel::cellCode(int row) const
{
    return CodeOfCell(cell(row));
}

QString frmZT_P_Channel::channelTypeName(int a) const
{
    // A channel below 1 or above the current count has no type to show. With 12 channels, for
    // example, 13 gives an empty text.
    if (a < 1 || a > channelCount_())
        return QString();
    // Reads the column of the channel asked for, not that of the channel on the page.
    return InputTypeName(CodeOfCell(grid_.Text(kRangeCode, ChannelCol(a))));
}

bool frmZT_P_Channel::mathOn() const
{
    // The cell decides, not the marked button; any text but "ON" counts as off.
    return cell(kMathOnOff) == kOn;
}

// ---------------------------------------------------------------- repaint

void frmZT_P_Channel::Form_Load()
{
    tmrRefresh.start();
}

// Fills the controls from the selected channel's cells, replacing texts that were not committed.
// Callers that change the channel commit pending text first.
void frmZT_P_Channel::tmrRefresh_Timer()
{
    tmrRefresh.stop();

    txtCH_Name->SetText(cell(kName));
    txtUnitName->SetText(cell(kUnitName));

    // Input type. A code the recorder does not know becomes "TYPE K".
    int code = cellCode(kRangeCode);
    if (code < 1 || code > 19) {
        code = 1;
        // The correction goes into the grid as well, so merely showing a channel whose code is 0
        // or 20 changes its cell to 1.
        setCell(kRangeCode, IntText(code));
    }
    btnINP.MarkChosen(InputGroupButton(code));
    ShowInputTypeName(code); // codes 9 and 15 have no name
    // The user range is formatted with the decimals of the input type; the channel's own point
    // applies to the scale, display and adjustment values.
    const int rangeDp = RangeDecimalPoint(code);
    // Has to follow ShowInputTypeName, because for a code without a range it blanks the name just
    // set.
    ShowInputTypeRange(code);

    const bool scale = cell(kScaleOnOff) == kOn;
    btnSOnOff.MarkChosen(scale ? kOnButton : kOffButton);
    txtSRange_L->SetEnabled(scale);
    txtSRange_H->SetEnabled(scale);

    int dp = cellCode(kPoint);
    btnDP.MarkChosen(dp); // none of the five for a point outside 0-4
    // The replacement by 0 is for formatting alone. It comes after the marking, and the cell keeps
    // its value.
    if (dp < 0 || dp > 4)
        dp = 0;

    const int unit = cellCode(kUnitMode);
    if (unit >= 0 && unit <= kUserUnit) {
        btnUnit.MarkChosen(unit);
        txtUnitName->SetEnabled(unit == kUserUnit);
    } else {
        // An unknown unit code marks no button and leaves the cell unchanged.
        btnUnit.MarkChosen(-1);
    }

    const int method = btnReadMode.IndexOfCaption(cell(kReadMode));
    if (method >= 0) { // any other text changes nothing
        btnReadMode.MarkChosen(method);
        txtReadTime->SetEnabled(method != kReadDirect);
    }
    txtReadTime->SetText(cell(kReadTime));

    const bool math = mathOn();
    btnMOnOff.MarkChosen(math ? kOnButton : kOffButton);
    // The green label shows the state: ON green and OFF in the button colour, or the reverse.
    lblMOnOff[kOnButton]->SetBackColor(math ? kGreen : kButtonFace);
    lblMOnOff[kOffButton]->SetBackColor(math ? kButtonFace : kGreen);
    EnableMathControls(math);

    const int type = cellCode(kMathType);
    lblMType_Code->SetCaption(IntText(type));
    lblMType->SetCaption(MathTypeName(type));
    const int alpha = cellCode(kAlphaChannel);
    lblA_CH->SetCaption(IntText(alpha));
    lblA_CH_Type->SetCaption(channelTypeName(alpha));

    // Any text other than "CONSTANT" is taken as CHANNEL, and the entry shows the row that belongs
    // to the result.
    const bool constant = cell(kBetaSelect) == QLatin1StringView("CONSTANT");
    btnBType.MarkChosen(constant ? kBetaConstantButton : kBetaChannelButton);
    txtBVal->SetText(cell(constant ? kBetaConstant : kBetaChannel));

    auto number = [this](int row, int decimals) { return FormatDecimal(LeadingNumber(cell(row)), decimals); };
    // Formatted once and given to both the entry on page 2 and the label on page 5, so the two
    // agree.
    const QString userHigh = number(kUserMax, rangeDp), userLow = number(kUserMin, rangeDp);
    txtURange_H->SetText(userHigh);
    lblURange_H->SetCaption(userHigh);
    txtURange_L->SetText(userLow);
    lblURange_L->SetCaption(userLow);
    // The scale, display and adjustment values show with the channel's point.
    ApplyDecimalPoint(dp);
}

// ---------------------------------------------------------------- procedures

void frmZT_P_Channel::ShowInputTypeName(int code)
{
    lblINP->SetCaption(InputTypeName(code));
}

void frmZT_P_Channel::ShowInputTypeRange(int code)
{
    // The result may be empty, for a code that has no range.
    if (const auto range = InputTypeRange(code)) {
        lblINP_RangeMin->SetCaption(range->first);
        lblINP_RangeMax->SetCaption(range->second);
    } else {
        // No range: the name goes, the limits stay as they stand.
        lblINP->SetCaption(QString());
    }
}

// Overwrites the unit, point, user range and display range of the channel. The scale and
// adjustment cells keep their values and are only shown with the new point. lblINP must already
// name the new type, because its caption may be copied to the α channel's label below.
void frmZT_P_Channel::ApplyInputTypeDefaults(int code)
{
    // Turned off whatever unit the defaults bring; btnUnit_Click turns it on again for the user's
    // unit.
    txtUnitName->SetEnabled(false);
    const InputTypeDefault d = InputTypeDefaults(code);
    btnUnit.MarkChosen(d.unit);
    setCell(kUnitMode, IntText(d.unit));
    btnDP.MarkChosen(d.decimalPoint);
    setCell(kPoint, IntText(d.decimalPoint));
    // Must come before the two captions are read, because the labels are the source of the new
    // range.
    ShowInputTypeRange(code);

    const QString low = lblINP_RangeMin->Caption();
    const QString high = lblINP_RangeMax->Caption();
    txtURange_L->SetText(low);
    lblURange_L->SetCaption(low);
    txtURange_H->SetText(high);
    lblURange_H->SetCaption(high);
    // The range texts go into the cells exactly as the labels show them.
    setCell(kUserMax, high);
    // The display range starts out equal to the user range and can be narrowed or moved afterwards
    // on page 5.
    setCell(kDispMax, high);
    setCell(kUserMin, low);
    setCell(kDispMin, low);

    // A channel may take itself as α. On channel 3 with α 3, the type beside α has just changed
    // too and would otherwise show the old name until the next repaint.
    if (lblA_CH->Caption() == lblCH_No->Caption())
        lblA_CH_Type->SetCaption(lblINP->Caption());
    // Last, since it shows the display range from the cells written above; called earlier it would
    // show the old values.
    ApplyDecimalPoint(d.decimalPoint);
}

void frmZT_P_Channel::ApplyDecimalPoint(int dp)
{
    const auto [low, high] = DisplayRangeLimits(dp);
    lblDispTT[0]->SetCaption(low);
    lblDispTT[1]->SetCaption(high);
    // Formats what is shown and leaves the cell alone, so a change of the point does not rewrite
    // the stored values.
    auto show = [&](int row) { return FormatDecimal(LeadingNumber(cell(row)), dp); };
    lblSRange_H->SetCaption(show(kScaleMax));
    txtSRange_H->SetText(show(kScaleMax));
    lblSRange_L->SetCaption(show(kScaleMin));
    txtSRange_L->SetText(show(kScaleMin));
    txtDRange_H->SetText(show(kDispMax));
    txtDRange_L->SetText(show(kDispMin));
    txtEOffset->SetText(show(kOffset));
    txtEHighPoint->SetText(show(kHighPoint));
    txtELowPoint->SetText(show(kLowPoint));
}

void frmZT_P_Channel::EnableMathControls(bool on)
{
    // The list names its type because the buttons and the entry are of different classes, and a
    // plain braced list could not settle on one.
    for (QWidget* w : std::initializer_list<QWidget*>{btnDN_MType, btnUP_MType, btnDnA_CH, btnUpA_CH, btnBType[0],
                                                      btnBType[1], txtBVal})
        w->setEnabled(on);
    // These labels take no input; the colour alone tells whether math is on.
    for (MyLabel* l : {lblMType, lblA_CH, lblA_CH_Type})
        l->SetBackColor(on ? kButtonFace : kMathOffLabel);
}

// ---------------------------------------------------------------- buttons

void frmZT_P_Channel::stepChannel(bool up)
{
    // First of all, because the commit writes through Column(). After the label has changed, the
    // typed text would land in the new channel.
    commitPendingEdit();
    lblCH_No->SetCaption(IntText(ChannelStep(CodeOfCell(lblCH_No->Caption()), up, channelCount_())));
    tmrRefresh.start(); // the same tab, the new channel
}

void frmZT_P_Channel::btnUP_CHNO_Click() { stepChannel(true); }
void frmZT_P_Channel::btnDN_CHNO_Click() { stepChannel(false); }

void frmZT_P_Channel::btnINP_Click(int index)
{
    commitPendingEdit();
    btnINP.MarkChosen(index);
    // Code 1 is used when the group has no default of its own.
    const int code = GroupDefault(index).value_or(1);
    // Set before the defaults are applied, which may copy this caption to the α label or blank it.
    lblINP->SetCaption(InputTypeName(code));
    setCell(kRangeCode, IntText(code));
    ApplyInputTypeDefaults(code);
}

void frmZT_P_Channel::stepInputType(bool up)
{
    commitPendingEdit();
    const int code = cellCode(kRangeCode);
    // With no further type in that direction the cell keeps its code, but the defaults of that
    // code are still applied again below.
    if (const auto next = up ? NextInputType(code) : PreviousInputType(code))
        setCell(kRangeCode, IntText(*next));
    const int now = cellCode(kRangeCode);
    ShowInputTypeName(now);
    ApplyInputTypeDefaults(now);
}

void frmZT_P_Channel::btnUP_INP_Click() { stepInputType(true); }
void frmZT_P_Channel::btnDN_INP_Click() { stepInputType(false); }

void frmZT_P_Channel::btnDP_Click(int index)
{
    // Committed before the reformatting, which takes its texts from the cells and would replace
    // what was typed.
    commitPendingEdit();
    btnDP.MarkChosen(index);
    setCell(kPoint, IntText(index));
    ApplyDecimalPoint(index);
}

void frmZT_P_Channel::btnUnit_Click(int index)
{
    commitPendingEdit();
    btnUnit.MarkChosen(index);
    setCell(kUnitMode, IntText(index));
    // The name can be edited only while the user's own unit is chosen.
    txtUnitName->SetEnabled(index == kUserUnit);
}

void frmZT_P_Channel::btnSOnOff_Click(int index)
{
    commitPendingEdit();
    btnSOnOff.MarkChosen(index);
    // Stores "OFF" or "ON" from the button, the text the repaint compares with kOn.
    setCell(kScaleOnOff, btnSOnOff[index]->Caption());
    txtSRange_H->SetEnabled(index == kOnButton);
    txtSRange_L->SetEnabled(index == kOnButton);
}

void frmZT_P_Channel::btnReadMode_Click(int index)
{
    commitPendingEdit();
    btnReadMode.MarkChosen(index);
    // Stored as text, not as an index, and found again by IndexOfCaption at the next repaint.
    setCell(kReadMode, btnReadMode[index]->Caption());
    txtReadTime->SetEnabled(index != kReadDirect); // a direct read has no read time
}

void frmZT_P_Channel::btnMOnOff_Click(int index)
{
    commitPendingEdit();
    btnMOnOff.MarkChosen(index);
    // The cell has to say "ON" before the type and α steps work, since they ask mathOn().
    setCell(kMathOnOff, btnMOnOff[index]->Caption());
    EnableMathControls(index == kOnButton);
}

void frmZT_P_Channel::btnBType_Click(int index)
{
    // Must precede the marking: txtBVal_ValueCommitted picks its row by the marked button, so a
    // constant still being typed would otherwise go into the channel row.
    commitPendingEdit();
    btnBType.MarkChosen(index);
    setCell(kBetaSelect, btnBType[index]->Caption());
    // Each β type keeps its value in a row of its own, so switching there and back brings the
    // earlier value up again.
    txtBVal->SetText(cell(index == kBetaConstantButton ? kBetaConstant : kBetaChannel));
}

void frmZT_P_Channel::btnMaxRange_Click()
{
    // Any typed range limit is committed first, so the full range set below is what stays in the
    // cells.
    commitPendingEdit();
    txtURange_L->SetText(lblINP_RangeMin->Caption());
    txtURange_H->SetText(lblINP_RangeMax->Caption());
    // Only the user range is set; unlike a change of input type, this leaves the display range as
    // it is.
    setCell(kUserMax, txtURange_H->Text());
    setCell(kUserMin, txtURange_L->Text());
}

void frmZT_P_Channel::stepMathType(bool up)
{
    commitPendingEdit();
    // The pending text has been saved by now even when math is off; just the step is skipped.
    if (!mathOn())
        return;
    // Steps from the code in the cell, not from the label, and both labels are then set from the
    // stored result.
    const QString t = IntText(MathTypeStep(cellCode(kMathType), up));
    setCell(kMathType, t);
    lblMType_Code->SetCaption(t);
    lblMType->SetCaption(MathTypeName(CodeOfCell(t)));
}

void frmZT_P_Channel::btnUP_MType_Click() { stepMathType(true); }
void frmZT_P_Channel::btnDN_MType_Click() { stepMathType(false); }

void frmZT_P_Channel::stepAlphaChannel(bool up)
{
    commitPendingEdit();
    if (!mathOn())
        return;
    // The current channel count is asked for each step, as it is when the page itself changes
    // channel.
    const int a = ChannelStep(cellCode(kAlphaChannel), up, channelCount_());
    setCell(kAlphaChannel, IntText(a));
    lblA_CH->SetCaption(IntText(a));
    // Shows the input type of the newly chosen α channel, read from that channel's column.
    lblA_CH_Type->SetCaption(channelTypeName(a));
}

void frmZT_P_Channel::btnUpA_CH_Click() { stepAlphaChannel(true); }
void frmZT_P_Channel::btnDnA_CH_Click() { stepAlphaChannel(false); }

// ---------------------------------------------------------------- value entries

void frmZT_P_Channel::txtCH_Name_ValueCommitted(const QString& text) { setCell(kName, text); }
void frmZT_P_Channel::txtUnitName_ValueCommitted(const QString& text) { setCell(kUnitName, text); }
void frmZT_P_Channel::txtReadTime_ValueCommitted(const QString& text) { setCell(kReadTime, text); }

void frmZT_P_Channel::txtBVal_ValueCommitted(const QString& text)
{
    // The row follows the β type chosen at the moment of the commit.
    const bool channel = btnBType[kBetaChannelButton]->BackColor() == ChoiceSet::kChosen;
    // The type is told by the button's colour, because that is how the set marks its choice.
    // Recolouring this button by other means would send the value to the wrong row.
    setCell(channel ? kBetaChannel : kBetaConstant, text);
}

// The label on page 5 is separate from this entry and takes its text from the cell at the next
// repaint.
void frmZT_P_Channel::txtURange_H_ValueCommitted(const QString& text) { setCell(kUserMax, text); }
void frmZT_P_Channel::txtURange_L_ValueCommitted(const QString& text) { setCell(kUserMin, text); }
void frmZT_P_Channel::txtSRange_H_ValueCommitted(const QString& text) { setCell(kScaleMax, text); }
void frmZT_P_Channel::txtSRange_L_ValueCommitted(const QString& text) { setCell(kScaleMin, text); }
// Changes the display range alone. Choosing another input type later overwrites it with that
// type's range.
void frmZT_P_Channel::txtDRange_H_ValueCommitted(const QString& text) { setCell(kDispMax, text); }
void frmZT_P_Channel::txtDRange_L_ValueCommitted(const QString& text) { setCell(kDispMin, text); }
// The adjustment rows are not touched by the type defaults, so a value stored here outlasts a
// change of input type.
void frmZT_P_Channel::txtEOffset_ValueCommitted(const QString& text) { setCell(kOffset, text); }
void frmZT_P_Channel::txtEHighPoint_ValueCommitted(const QString& text) { setCell(kHighPoint, text); }
void frmZT_P_Channel::txtELowPoint_ValueCommitted(const QString& text) { setCell(kLowPoint, text); }
