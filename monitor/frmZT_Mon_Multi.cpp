/*
 * Builds and refreshes a table with one row per recorder, in a small PV form or a full form with
 * inputs, relays and alarms. BuildMultiTable lays out headers and hidden columns once;
 * RefreshMultiTable then copies texts and decodes bit words from the two live tables on each timer
 * tick. Both rely on the same MultiCol numbers and must be given the same kind. The dialog owns
 * the table, its view and the timer, and the kind chosen at construction decides layout, font and
 * column widths.
 */
#include "monitor/frmZT_Mon_Multi.h"

#include "common/Grid.h"
#include "controls/GridView.h"
#include "link/LiveTables.h"
#include "monitor/SelectedRecorderSnapshot.h"
#include "monitor/SingleMonitorWindow.h"
#include "platform/NumberText.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDesignRows = 500;
constexpr int kPvCols = 13;
// The last alarm column: 38 + 12 * 4 - 1 = 85.
constexpr int kFullCols = 85;
// Groups are laid out for 12 channels although kMonitorChannels are shown; the rest are hidden,
// which keeps the column numbers fixed.
constexpr int kGroupWidth = 12;
constexpr int kAlarmsPerChannel = 4;
// These colours hold blue in the high byte and red in the low one, so 0x0000FF is red.
constexpr OleColor kOddRows = 0xC0FFC0u;
constexpr OleColor kEvenRows = 0xFFFFFFu;
constexpr OleColor kCommOk = 0x00FF00u;
constexpr OleColor kCommNotOk = 0x0000FFu;
constexpr OleColor kBitSet = 0x0000FFu;    // an alarm
constexpr OleColor kInputSet = 0x00FF00u;  // an input or relay that is on
constexpr OleColor kBitClear = 0xFFFFFFu;
const QString kBurntOut = QStringLiteral("----.-");

// The window's margins around the table (twips): left 120 and right 105,
// top 600 and bottom 75, as at the design size.
constexpr int kGridLeft = 120;
constexpr int kGridTop = 600;
constexpr int kMarginWidth = 225;
constexpr int kMarginHeight = 675;
constexpr int kClientWidth = 15240;
constexpr int kClientHeight = 10650;

// The grid control's width unit in pixels (about one character).
constexpr double kPixelsPerWidthUnit = 8.0;
constexpr double kDefaultWidthUnits = 8.43;

int32_t Word(const QString& text)
{
    // A cell that yields no word counts as 0: no alarm, no input on, no channel burnt out.
    return CellWord(text).value_or(0);
}

void BuildPvTable(Grid& g)
{
    g.SetOddEvenRowColor(kOddRows, kEvenRows);
    g.SetHeaderText(0, 0, QStringLiteral("Dev."));
    g.SetHeaderText(0, 1, QStringLiteral("COMM"));
    g.SetHeaderText(0, MultiCol::Pv, QStringLiteral("PV"));
    for (int c = 1; c <= kGroupWidth; ++c)
        g.SetHeaderText(1, MultiCol::Pv + c - 1, IntText(c));
    g.AddSpan(0, 0, 2, 1);
    g.AddSpan(0, 1, 2, 1);
    g.AddSpan(0, MultiCol::Pv, 1, kGroupWidth);
    // Hides columns 8 to 13, leaving channels 1 to 6 in columns 2 to 7.
    for (int col = MultiCol::Pv + kMonitorChannels; col < MultiCol::Pv + kGroupWidth; ++col)
        g.SetColHidden(col, true);
}

void BuildFullTable(Grid& g)
{
    g.SetHeaderText(0, 0, QStringLiteral("Device"));
    g.SetHeaderText(0, 1, QStringLiteral("COMM"));
    const std::pair<int, const char*> groups[] = {{MultiCol::Pv, "PV"}, {MultiCol::Di, "DI"}, {MultiCol::Relay, "RELAY"}};
    for (const auto& [first, caption] : groups) {
        g.SetHeaderText(0, first, QString::fromLatin1(caption));
        for (int c = 1; c <= kGroupWidth; ++c)
            g.SetHeaderText(1, first + c - 1, IntText(c));
    }
    g.SetHeaderText(0, MultiCol::Alarm, QStringLiteral("ALARM"));
    for (int ch = 1; ch <= kGroupWidth; ++ch) {
        const int first = MultiCol::Alarm + kAlarmsPerChannel * (ch - 1);
        g.SetHeaderText(1, first, QStringLiteral("CH.") + IntText(ch).rightJustified(2, QLatin1Char('0')));
        for (int a = 1; a <= kAlarmsPerChannel; ++a)
            g.SetHeaderText(2, first + a - 1, IntText(a));
    }

    g.AddSpan(0, 0, 3, 1);
    g.AddSpan(0, 1, 3, 1);
    for (int first : {MultiCol::Pv, MultiCol::Di, MultiCol::Relay}) {
        g.AddSpan(0, first, 1, kGroupWidth);
        // The numbers of these groups have no third header level, so each spans header rows 1 and
        // 2; in the alarm group row 2 holds the alarm numbers.
        for (int col = first; col < first + kGroupWidth; ++col)
            g.AddHeaderSpan(1, col, 2, 1);
    }
    g.AddSpan(0, MultiCol::Alarm, 1, kGroupWidth * kAlarmsPerChannel);
    for (int ch = 1; ch <= kGroupWidth; ++ch)
        g.AddHeaderSpan(1, MultiCol::Alarm + kAlarmsPerChannel * (ch - 1), 1, kAlarmsPerChannel);

    for (int first : {MultiCol::Pv, MultiCol::Di, MultiCol::Relay})
        for (int col = first + kMonitorChannels; col < first + kGroupWidth; ++col)
            g.SetColHidden(col, true);
    // Channel 6 ends at column 61, so 62 to 85 are hidden.
    for (int col = MultiCol::Alarm + kAlarmsPerChannel * kMonitorChannels; col <= kFullCols; ++col)
        g.SetColHidden(col, true);
}

// Back colours of bits first..first+count-1 of a word, from column col on.
void ColourBits(Grid& g, int row, int col, int32_t word, int count, OleColor set)
{
    // Clear bits are painted too, otherwise a cell would keep the colour of an alarm that has
    // gone.
    for (int b = 0; b < count; ++b)
        g.SetBackColor(row, col + b, WordBit(word, b) ? set : kBitClear);
}

} // namespace

void BuildMultiTable(Grid& grid, MultiTable kind)
{
    const bool pv = kind == MultiTable::PV;
    // The size is set first because the builders address columns up to the last one.
    grid.SetMaxCols(pv ? kPvCols : kFullCols);
    grid.SetMaxRows(kDesignRows);
    grid.SetColHeaderRows(pv ? 1 : 2);
    if (pv)
        BuildPvTable(grid);
    else
        BuildFullTable(grid);
}

void RefreshMultiTable(Grid& grid, const LiveTables& tables, MultiTable kind)
{
    const Grid& status = tables.sprdStatus;
    const Grid& mon = tables.sprdMon;
    const int n = mon.MaxRows();
    // Follows the live table's row count, replacing the 500 design rows at the first refresh. Row
    // r is taken to be the same recorder in both source tables.
    grid.SetMaxRows(n);
    for (int r = 1; r <= n; ++r) {
        grid.SetText(r, 0, status.Text(r, LiveTables::kStatusDeviceCol));

        const QString link = mon.Text(r, LiveTables::kMonStateCol);
        const bool ok = link == QLatin1String("OK");
        if (kind == MultiTable::PV) {
            // The PV form sets no back colour here, so the odd and even row colours stay visible.
            grid.SetText(r, MultiCol::Comm, ok ? QStringLiteral("O") : QStringLiteral("X"));
        } else {
            grid.SetText(r, MultiCol::Comm, link);
            grid.SetBackColor(r, MultiCol::Comm, ok ? kCommOk : kCommNotOk);
        }

        const int32_t burnout = Word(mon.Text(r, LiveTables::kMonBurnOut1to6Col));
        for (int ch = 1; ch <= kMonitorChannels; ++ch) {
            // A burnt-out channel shows dashes in place of whatever text the live table holds.
            grid.SetText(r, MultiCol::Pv + ch - 1,
                         ChannelBurntOut(burnout, ch) ? kBurntOut : mon.Text(r, LiveTables::kMonFirstPvCol + ch - 1));
        }
        if (kind == MultiTable::PV)
            continue;

        // Alarm words: four bits per channel, the columns follow the header.
        const std::pair<int, int> alarmWords[] = {{LiveTables::kMonAlarm9to12Col, MultiCol::Alarm + 32},
                                                  {LiveTables::kMonAlarm5to8Col, MultiCol::Alarm + 16},
                                                  {LiveTables::kMonAlarm1to4Col, MultiCol::Alarm}};
        // Each word covers four channels with four bits each. Alarm 2 of channel 6 is bit 5 of the
        // word for channels 5 to 8 and lands in column 38 + 16 + 5 = 59. Bits of channels 7 to 12
        // go to hidden columns.
        for (const auto& [col, base] : alarmWords)
            ColourBits(grid, r, base, Word(mon.Text(r, col)), 16, kBitSet);
        ColourBits(grid, r, MultiCol::Di, Word(mon.Text(r, LiveTables::kMonSdDiCol)), kMonitorChannels, kInputSet);
        ColourBits(grid, r, MultiCol::Relay, Word(mon.Text(r, LiveTables::kMonRelayCol)), kMonitorChannels, kInputSet);
    }
}

QSize MultiGridSize(QSize clientTwips)
{
    // The design size of 15240 by 10650 gives a table of 15015 by 9975; a window narrower than 225
    // gives width 0.
    return {std::max(0, clientTwips.width() - kMarginWidth), std::max(0, clientTwips.height() - kMarginHeight)};
}

frmZT_Mon_Multi::frmZT_Mon_Multi(ZtProgram& program, QWidget* parent)
    : frmZT_Mon_Multi(program, MultiTable::Full, parent)
{
}

// The public constructors of both window classes end up here, differing only in kind. The program
// object is held by reference and must outlive the dialog.
frmZT_Mon_Multi::frmZT_Mon_Multi(ZtProgram& program, MultiTable kind, QWidget* parent)
    : QDialog(parent)
    , prog_(program)
    , kind_(kind)
{
    const bool pv = kind == MultiTable::PV;
    setObjectName(pv ? QStringLiteral("frmZT_Mon_MultiPV") : QStringLiteral("frmZT_Mon_Multi"));
    setWindowTitle(pv ? QStringLiteral("Multi Monitoring - PV") : QStringLiteral("Multi Monitoring"));
    setModal(true);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setGeometry(TwipsRect(120, 120, 1695, 375));
    btnClose->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(0xFFC0C0u).name()));
    connect(btnClose, &QPushButton::clicked, this, &frmZT_Mon_Multi::btnClose_Click);

    sprdMon = new Grid(0, 0, this);
    sprdMonView = new GridView(this);
    sprdMonView->setFont(BoldFont(pv ? 18 : 8.25));
    // The row height comes from the view's font metrics, so the font has to be set before this.
    sprdMonView->verticalHeader()->setDefaultSectionSize(sprdMonView->fontMetrics().height() + 6);
    sprdMonView->SetGrid(sprdMon);
    sprdMonView->move(TwipsToPixels(kGridLeft), TwipsToPixels(kGridTop));

    // Must run before the widths are set, as the loop below goes up to the column count it
    // establishes.
    Form_Load();

    auto width = [](double units) { return int(std::lround(units * kPixelsPerWidthUnit)); };
    // View columns are numbered one lower than table columns, because table column 0, the device
    // name, is not among them. In the PV form 10.87 units become 87 pixels.
    sprdMonView->setColumnWidth(MultiCol::Comm - 1, width(pv ? 10.87 : 5.5));
    for (int col = 2; col <= sprdMon->MaxCols(); ++col) {
        double units = pv ? (col <= 7 ? 17.0 : 18.75) : (col <= 13 ? kDefaultWidthUnits : 3.0);
        sprdMonView->setColumnWidth(col - 1, width(units));
    }

    resize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    // Called directly because Qt holds back the resize event of a widget that is not yet visible.
    Form_Resize();

    tmrRefresh.setInterval(kRefreshMs);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_Mon_Multi::tmrRefresh_Timer);
    // The first refresh comes one interval later; until then the table shows its empty design
    // rows.
    tmrRefresh.start();
}

frmZT_Mon_Multi::~frmZT_Mon_Multi() = default;

void frmZT_Mon_Multi::Form_Load()
{
    BuildMultiTable(*sprdMon, kind_);
}

void frmZT_Mon_Multi::tmrRefresh_Timer()
{
    RefreshMultiTable(*sprdMon, prog_.Tables, kind_);
}

void frmZT_Mon_Multi::Form_Resize()
{
    // A minimised window keeps the last table size.
    if (windowState() & Qt::WindowMinimized)
        return;
    // Window pixels become twips for the margins and then pixels again: 1016 wide is 15240 twips,
    // less 225 is 15015, so 1001 pixels.
    const QSize twips = MultiGridSize(QSize(width() * kTwipsPerPixel, height() * kTwipsPerPixel));
    sprdMonView->resize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
}

void frmZT_Mon_Multi::btnClose_Click()
{
    // accept() hides the dialog without ending the timer, which would go on rewriting an unseen
    // table. Within this class only the constructor starts it.
    tmrRefresh.stop();
    accept();
}

void frmZT_Mon_Multi::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Passing the kind up is enough, since the base class makes each PV difference depend on it.
frmZT_Mon_MultiPV::frmZT_Mon_MultiPV(ZtProgram& program, QWidget* parent)
    : frmZT_Mon_Multi(program, MultiTable::PV, parent)
{
}
