/*
 * Shows the selected recorder's channels as vertical bars, each in its own scale panel with range,
 * value and unit captions. The constructor builds the widgets with empty bars; each timer call
 * then reads one snapshot, updates captions and status, and finally places the bars. The order
 * matters because the bars take their range from the caption texts, not from the snapshot.
 */
#include "monitor/frmZT_Mon_Bar.h"

#include "monitor/TrendChart.h"
#include "platform/NumberText.h"

#include <QLabel>

namespace {

constexpr int kClientHeight = 10095;
constexpr int kPanelTop = 1680;
constexpr int kPanelStep = 2520;
constexpr int kPanelWidth = 2415;

QLabel* Label(QWidget* parent, const QRect& twips, const QString& caption, Qt::Alignment align)
{
    return BoldLabel(parent, twips, caption, 12, align);
}

} // namespace

// With H = 7695 and a range of 0 to 100, a value of 25 gives top 5771 and height 1924. A value of
// -10 gives top 8464, below the panel, and no height.
std::optional<BarPlace> BarPlacement(float value, float max, float min, int H)
{
    const std::optional<int> top = Trend::ValueY(value, max, min, H);
    if (!top)
        return std::nullopt;
    BarPlace place{*top, std::nullopt};
    if (int64_t(H) - place.top >= 0)
        place.height = H - place.top;
    return place;
}

frmZT_Mon_Bar::frmZT_Mon_Bar(ZtProgram& program, QWidget* parent)
    : SingleMonitorWindow(program, QStringLiteral("Single Monitoring - BAR GRAPH"), QStringLiteral("BAR GRAPH"),
                          kClientHeight, parent)
{
    setObjectName(QStringLiteral("frmZT_Mon_Bar"));
    for (int p = 0; p < kMonitorChannels; ++p) {
        // Panels are 2415 wide at a step of 2520, which leaves a gap of 105 twips between
        // neighbours.
        const int left = 120 + kPanelStep * p;
        const QString number = IntText(p + 1).rightJustified(2, QLatin1Char('0'));
        lblCH[size_t(p)] =
            Label(this, TwipsRect(left, 1440, kPanelWidth, 255), QStringLiteral("[CH.%1]").arg(number), Qt::AlignHCenter);

        auto* panel = new RowScalePanel(kPanelWidth, kPanelHeight, kWhite, this);
        panel->move(TwipsToPixels(left), TwipsToPixels(kPanelTop));
        RowScalePanel::Shape bar;
        bar.width = kPanelWidth;
        bar.top = kPanelHeight; // empty until the first refresh
        bar.fill = kDesignChannelColours[size_t(p)];
        panel->SetBar(bar);
        picRowScale[size_t(p)] = panel;
        // The range captions are children of the panel, so their positions count from its corner,
        // while the value and unit captions below are placed in the window.
        lblRowScale_Max[size_t(p)] = Label(panel, TwipsRect(240, 120, 975, kRangeLabelHeight), QString(), Qt::AlignRight);
        lblRowScale_Mid[size_t(p)] = Label(panel, TwipsRect(360, 0, 975, kRangeLabelHeight), QString(), Qt::AlignRight);
        lblRowScale_Min[size_t(p)] = Label(panel, TwipsRect(240, 7320, 975, kRangeLabelHeight), QString(), Qt::AlignRight);

        lblCH_Val[size_t(p)] = Label(this, TwipsRect(left, 9480, kPanelWidth, 255), QStringLiteral("----.-"), Qt::AlignRight);
        lblCH_Unit[size_t(p)] = Label(this, TwipsRect(left, 9720, kPanelWidth, 255), QString(), Qt::AlignRight);
    }
}

frmZT_Mon_Bar::~frmZT_Mon_Bar() = default;

void frmZT_Mon_Bar::tmrDispGraph_Timer()
{
    const SelectedRecorderSnapshot s = ReadSelectedRecorderSnapshot(prog_);
    for (int p = 0; p < kMonitorChannels; ++p) {
        const ChannelSnapshot& c = s.ch[size_t(p)];
        lblCH_Unit[size_t(p)]->setText(c.unit);
        ShowScaleRange(*picRowScale[size_t(p)], lblRowScale_Max[size_t(p)], lblRowScale_Min[size_t(p)],
                       lblRowScale_Mid[size_t(p)], c.rangeMax, c.rangeMin, c.rangeMid);
    }
    ShowStatus(s);
    for (int p = 0; p < kMonitorChannels; ++p)
        ShowValueText(lblCH_Val[size_t(p)], s.ch[size_t(p)]);

    // Bars from the value store and the displayed, rounded range.
    for (int p = 0; p < kMonitorChannels; ++p) {
        // The burnout test compares both sides as float, so a marker value that has lost double
        // precision on the way still matches.
        const std::optional<double> value = s.ch[size_t(p)].valueStore;
        RowScalePanel* panel = picRowScale[size_t(p)];
        const int H = panel->HeightTwips();
        // A burnt-out channel, and every channel of a recorder that has not
        // answered yet, shows an empty bar.
        if ((value && float(*value) == float(PV_BURNOUT)) || !s.polled) {
            panel->SetBarTop(H);
            panel->SetBarHeight(0);
            continue;
        }
        // Comes after the polled test, so a recorder that has not answered gets an empty bar even
        // without a value; here the bar stays where it was.
        if (!value)
            continue;
        const float v = float(*value);
        const std::optional<BarPlace> place =
            BarPlacement(v, float(LeadingNumber(lblRowScale_Max[size_t(p)]->text())),
                         float(LeadingNumber(lblRowScale_Min[size_t(p)]->text())), H);
        if (!place)
            continue;
        // The top moves even when there is no height, which takes the bar of a value below the
        // range out of sight.
        panel->SetBarTop(place->top);
        if (place->height)
            panel->SetBarHeight(*place->height);
    }
}
