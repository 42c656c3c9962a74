/*
 * Shows the selected recorder's channels as a scrolling line chart and lets a click in the legend
 * switch a trace. The constructor builds the widgets and ends with Form_Load, which fills units
 * and ranges from the program's tables. After that each timer tick reads one snapshot, writes
 * colours, units and ranges to the widgets, hands values and scales to chart_, and calls showChart
 * to bring the chart's state to the screen. Redraws and toggles likewise change chart_ first and
 * finish with showChart.
 */
#include "monitor/frmZT_Mon_Single.h"

#include "controls/MyLabel.h"
#include "platform/NumberText.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <algorithm>
#include <limits>

using namespace Trend;

namespace {

constexpr int kGraphTop = 1440;
constexpr int kClientHeight = 10080;
constexpr OleColor kGridLine = 0xC0C0C0u;
constexpr OleColor kTimeText = 0x808080u;
constexpr OleColor kScaleBack = 0xC0E0FFu;
// Neighbouring panels are 840 twips apart but 855 wide, so they overlap by 15. The sixth ends at
// 10080 + 5 * 840 + 855 = 15135, the same right edge as the legend row: 120 + 5 * 2520 + 2415 =
// 15135.
constexpr int kScaleLeft = 10080;
constexpr int kScaleStep = 840;
constexpr int kScaleWidth = 855;
constexpr int kMarkerLeft = 120;
constexpr int kMarkerWidth = 735;
constexpr int kLegendTop = 8760;
constexpr int kLegendStep = 2520;
constexpr int kLegendWidth = 2415;
constexpr int kLegendHeight = 1215;
const QString kTraceOff = QStringLiteral("CH.OFF");

// picGraph: the chart's picture with the grid lines over it. The lines and
// the time labels are controls of the picture, not drawing, so they stay
// when the picture is cleared and scroll with it.
class TrendPicture : public QWidget {
public:
    TrendPicture(const TrendChart& chart, QWidget* parent)
        : QWidget(parent)
        , chart_(chart)
    {
        resize(kImageWidth, kImageHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, chart_.Picture());
        p.setPen(ToQColor(kGridLine));
        for (int k = 0; k < kRowLines; ++k) {
            const int y = PixelY(RowLineY(k));
            p.drawLine(0, y, kImageWidth, y);
        }
        for (int k = 0; k < kColLines; ++k) {
            const int x = PixelX(ColLineX(k));
            p.drawLine(x, 0, x, kImageHeight);
        }
    }

private:
    // A reference, so each paint takes the chart's current picture without being handed a new one;
    // the chart must exist whenever this widget paints.
    const TrendChart& chart_;
};

// A range label of a scale panel: it stands over the channel's marker in the
// panel's colour (see showRange), so the marker never covers its text.
QLabel* ScaleLabel(QWidget* parent, int top)
{
    QLabel* label = BoldLabel(parent, TwipsRect(0, top, kScaleWidth - 15, frmZT_Mon_Single::kScaleLabelHeight),
                              QString(), 7.5, Qt::AlignRight);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, ToQColor(kScaleBack));
    label->setPalette(pal);
    // Without this a QLabel paints no background of its own, and the marker would show through
    // behind the text.
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

frmZT_Mon_Single::frmZT_Mon_Single(ZtProgram& program, QWidget* parent)
    : SingleMonitorWindow(program, QStringLiteral("Single Monitoring - LINE"), QStringLiteral("H.TREND VIEW"),
                          kClientHeight, parent)
    , chart_(program.Mon)
{
    setObjectName(QStringLiteral("frmZT_Mon_Single"));
    NowText = [] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); };

    picBGraph = new QWidget(this);
    picBGraph->setGeometry(TwipsRect(120, kGraphTop, kFrameWidth, kGraphHeight));
    // As a child of picBGraph the picture is clipped to that frame, so moving it to the left
    // scrolls it out behind the frame's edge.
    picGraph = new TrendPicture(chart_, picBGraph);
    for (int k = 0; k < kTimeLabels; ++k) {
        auto* label = new QLabel(picGraph);
        label->setGeometry(TwipsRect(TimeLabelX(k), 6960, 855, 255));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ToQColor(kTimeText));
        label->setPalette(pal);
        lblGTime[size_t(k)] = label;
    }

    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        auto* panel = new RowScalePanel(kScaleWidth, kGraphHeight, kScaleBack, this);
        panel->move(TwipsToPixels(kScaleLeft + kScaleStep * ch), TwipsToPixels(kGraphTop));
        RowScalePanel::Shape marker;
        marker.left = kMarkerLeft;
        marker.width = kMarkerWidth;
        marker.height = kMarkerHeight;
        // Puts the marker's middle on the lower edge of the panel, where it stays until the chart
        // gives a position for it.
        marker.top = kGraphHeight - kMarkerHeight / 2.0;
        marker.fill = kDesignChannelColours[size_t(ch)];
        marker.rounded = true;
        panel->SetBar(marker);
        picRowScale[size_t(ch)] = panel;
        lblRowScale_Max[size_t(ch)] = ScaleLabel(panel, 120);
        lblRowScale_Min[size_t(ch)] = ScaleLabel(panel, 6840);
        lblRowScale_Mid[size_t(ch)] = ScaleLabel(panel, 0);

        auto* box = new MyLabel(this);
        box->setGeometry(TwipsRect(120 + kLegendStep * ch, kLegendTop, kLegendWidth, kLegendHeight));
        box->SetBackColor(kDesignChannelColours[size_t(ch)]);
        box->SetForeColor(ReadableTextOn(kDesignChannelColours[size_t(ch)]));
        picCH[size_t(ch)] = box;
        lblCH[size_t(ch)] = BoldLabel(box, TwipsRect(60, 60, 600, 435),
                                        IntText(ch + 1).rightJustified(2, QLatin1Char('0')), 14, Qt::AlignLeft);
        lblCH_Unit[size_t(ch)] = BoldLabel(box, TwipsRect(720, 60, 1575, 435), QString(), 12, Qt::AlignRight);
        lblCH_Val[size_t(ch)] =
            BoldLabel(box, TwipsRect(60, 555, 2295, 600), QStringLiteral("----.-"), 20, Qt::AlignRight);
        // A press goes to the topmost widget under the mouse, so the three labels need the filter
        // as much as the box they lie on.
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(lblCH[size_t(ch)]),
                           static_cast<QWidget*>(lblCH_Unit[size_t(ch)]), static_cast<QWidget*>(lblCH_Val[size_t(ch)])})
            w->installEventFilter(this);
    }

    Form_Load();
}

frmZT_Mon_Single::~frmZT_Mon_Single() = default;

void frmZT_Mon_Single::Form_Load()
{
    const Grid& cache = prog_.Tables.sprdP_CH;
    chart_.Load(); // all traces on, no sample yet, time labels empty
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const int col = ch + 1;
        // Decimal points 0-4 set the format now; any other setting leaves it
        // to the first tick.
        const QString fp = cache.Text(ChannelRow::FP_LOCATE, col);
        const double n = LeadingNumber(fp);
        // A reference into the shared monitor state, not a copy. The format has to be settled
        // before RangeTextsOf, which takes it for the range texts.
        QString& format = prog_.Mon.ChFormat[size_t(ch)];
        if (n == 0.0 || n == 1.0 || n == 2.0 || n == 3.0 || n == 4.0)
            format = ChFormatOf(fp);
        lblCH_Unit[size_t(ch)]->setText(UnitTextOf(cache, col));
        const RangeTexts range = RangeTextsOf(cache, col, format);
        showRange(ch, range.max, range.min, range.mid);
    }
    showChart();
}

// Sets the three range texts of a channel, then refits their labels. ShowScaleRange has to come
// first, since the widths are measured from the new texts.
void frmZT_Mon_Single::showRange(int ch, const QString& maxText, const QString& minText, const QString& midText)
{
    ShowScaleRange(*picRowScale[size_t(ch)], lblRowScale_Max[size_t(ch)], lblRowScale_Min[size_t(ch)],
                   lblRowScale_Mid[size_t(ch)], maxText, minText, midText);
    // Each label only as wide as its text, at the panel's right edge: a
    // marker at a label's height is hidden only behind the text and still
    // shows left of it.
    const int right = TwipsToPixels(kScaleWidth - 15);
    for (QLabel* l : {lblRowScale_Max[size_t(ch)], lblRowScale_Min[size_t(ch)], lblRowScale_Mid[size_t(ch)]}) {
        // With right at 56 pixels, a text that needs 30 gets a label from 26 to 56. One that needs
        // 70 is held to 56 and starts at 0, so a label never begins left of the panel.
        const int w = std::min(right, std::max(l->minimumSizeHint().width(),
                                               l->fontMetrics().horizontalAdvance(l->text()) + 2));
        l->setGeometry(right - w, l->y(), w, l->height());
    }
}

// The order within a tick matters: the ranges have to be on the labels before the second loop,
// because SetScale gets its numbers from the label texts. The chart is ticked last, when every
// channel has its value and scale.
void frmZT_Mon_Single::tmrDispGraph_Timer()
{
    const SelectedRecorderSnapshot s = ReadSelectedRecorderSnapshot(prog_);

    // Channel colours: the legend box, the marker and the trace.
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const OleColor colour = s.ch[size_t(ch)].colour;
        picCH[size_t(ch)]->SetBackColor(colour);
        picCH[size_t(ch)]->SetForeColor(ReadableTextOn(colour));
        picRowScale[size_t(ch)]->SetBarFill(colour);
        chart_.SetColour(ch, colour);
    }

    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const ChannelSnapshot& c = s.ch[size_t(ch)];
        lblCH_Unit[size_t(ch)]->setText(prog_.Mon.ChTraceOn[size_t(ch)] ? c.unit : kTraceOff);
        showRange(ch, c.rangeMax, c.rangeMin, c.rangeMid);
    }
    ShowStatus(s);

    std::array<double, kMonitorChannels> values{};
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const ChannelSnapshot& c = s.ch[size_t(ch)];
        ShowValueText(lblCH_Val[size_t(ch)], c);
        // A snapshot without a stored value leaves the previous one in place, so after 25.0 the
        // next tick passes 25.0 to the chart again. Before the first stored value it is 0.
        if (c.valueStore)
            lastValue_[size_t(ch)] = *c.valueStore;
        // A recorder that has not answered yet has nothing to draw.
        values[size_t(ch)] = s.polled ? lastValue_[size_t(ch)] : std::numeric_limits<double>::quiet_NaN();
        // The scale is the displayed, rounded range.
        chart_.SetScale(ch, {LeadingNumber(lblRowScale_Max[size_t(ch)]->text()),
                             LeadingNumber(lblRowScale_Min[size_t(ch)]->text())});
    }
    chart_.Tick(values, NowText());
    showChart();
}

void frmZT_Mon_Single::RedrawTrend(int Mode)
{
    chart_.RedrawTrend(Mode);
    showChart();
}

void frmZT_Mon_Single::ToggleTrace(int Index)
{
    if (Index < 0 || Index >= kMonitorChannels)
        return;
    chart_.ToggleTrace(Index);
    // The flag is read after the toggle so that the caption shows the new state. The unit comes
    // from the table, so the legend need not wait for the next tick.
    lblCH_Unit[size_t(Index)]->setText(prog_.Mon.ChTraceOn[size_t(Index)]
                                           ? UnitTextOf(prog_.Tables.sprdP_CH, Index + 1)
                                           : kTraceOff);
    showChart();
}

// Brings picture position, time labels and markers in line with chart_. It has to follow every
// change to the chart, and the closing update() is needed because moving the widget does not ask
// for its changed contents to be painted.
void frmZT_Mon_Single::showChart()
{
    picGraph->move(TwipsToPixels(chart_.Left()), 0);
    for (int k = 0; k < kTimeLabels; ++k)
        lblGTime[size_t(k)]->setText(chart_.TimeLabel(k));
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        // A channel without a marker position keeps its marker where it was.
        if (const std::optional<double> top = chart_.MarkerTop(ch))
            picRowScale[size_t(ch)]->SetBarTop(*top);
    }
    picGraph->update();
}

bool frmZT_Mon_Single::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press is taken. Returning true ends it here; passed on from a label, it could
    // reach the box below, whose own filter call would toggle the trace again and undo the first
    // toggle.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int ch = 0; ch < kMonitorChannels; ++ch) {
            if (watched == picCH[size_t(ch)]) {
                picCH_Click(ch);
                return true;
            }
            if (watched == lblCH[size_t(ch)]) {
                lblCH_Click(ch);
                return true;
            }
            if (watched == lblCH_Unit[size_t(ch)]) {
                lblCH_Unit_Click(ch);
                return true;
            }
            if (watched == lblCH_Val[size_t(ch)]) {
                lblCH_Val_Click(ch);
                return true;
            }
        }
    }
    return SingleMonitorWindow::eventFilter(watched, event);
}
