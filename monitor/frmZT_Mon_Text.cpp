/*
 * Shows the selected recorder's channels as large numbers, each with a bar for its place in the
 * range. The constructor lays out six panels with starting texts and design colours; each timer
 * tick then replaces these from one snapshot. Units and ranges are written first, because the bar
 * is worked out from the range texts on the labels, and TextBarValue turns shown value and limits
 * into a percentage.
 */
#include "monitor/frmZT_Mon_Text.h"

#include "controls/GradientLabel.h"
#include "controls/XProgressBar.h"
#include "platform/NumberText.h"

#include <QLabel>

namespace {

constexpr int kClientHeight = 10080;
constexpr int kPanelWidth = 7455;
constexpr int kPanelHeight = 2775;
constexpr int kPanelLeft[2] = {120, 7680};
constexpr int kPanelTop[3] = {1440, 4320, 7200};

QLabel* RangeLabel(QWidget* parent, int left, const QString& caption, Qt::Alignment align)
{
    return BoldLabel(parent, TwipsRect(left, 2400, 1080, 360), caption, 12, align);
}

GradientLabel* Band(QWidget* parent, int left, const QString& caption, Qt::Alignment align)
{
    auto* band = new GradientLabel(caption, parent);
    band->setGeometry(TwipsRect(left, 0, 3735, 375));
    band->setFont(BoldFont(12));
    band->SetForeColor(kBlack);
    band->SetAlignment(align | Qt::AlignVCenter);
    return band;
}

} // namespace

std::optional<int> TextBarValue(const QString& shownValue, float hi, float lo)
{
    // An empty range would divide by zero, so there is no bar value for it.
    if (hi == lo)
        return std::nullopt;
    // The value is narrowed to float like the limits, so that equal texts give equal numbers; the
    // division is then done in double. For example, "30.0" in a range of -20 to 80 gives 50 / 100
    // * 100 = 50, and "130.0" gives 150.
    const double value = float(LeadingNumber(shownValue));
    return RoundedInt32((value - lo) / (double(hi) - lo) * 100.0);
}

frmZT_Mon_Text::frmZT_Mon_Text(ZtProgram& program, QWidget* parent)
    : SingleMonitorWindow(program, QStringLiteral("Single Monitoring - TEXT"), QStringLiteral("TEXT VIEW"),
                          kClientHeight, parent)
{
    setObjectName(QStringLiteral("frmZT_Mon_Text"));
    lblSysDate->setText(QStringLiteral("2007-07-24"));
    lblSysTime->setText(QStringLiteral("16:20:07"));

    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        auto* panel = new GradientLabel(QStringLiteral("0.0"), this);
        // Channels fill the grid row by row, two to a row: ch 3 gets column 3 % 2 = 1 and row 3 /
        // 2 = 1, so left 7680 and top 4320.
        panel->setGeometry(TwipsRect(kPanelLeft[ch % 2], kPanelTop[ch / 2], kPanelWidth, kPanelHeight));
        panel->setFont(BoldFont(72));
        panel->SetAlignment(Qt::AlignCenter);
        panel->SetLeftColor(kWhite);
        panel->SetRightColor(kWhite);
        panel->SetForeColor(kBlack);
        lblPV[size_t(ch)] = panel;

        const QString number = IntText(ch + 1).rightJustified(2, QLatin1Char('0'));
        lblCH_Name[size_t(ch)] = Band(panel, 0, QStringLiteral("CH") + number, Qt::AlignLeft);
        lblCH_Name[size_t(ch)]->SetLeftColor(kWhite);
        lblUnit[size_t(ch)] = Band(panel, 3720, QStringLiteral("V"), Qt::AlignRight);
        lblUnit[size_t(ch)]->SetRightColor(kWhite);

        lblRangeL[size_t(ch)] = RangeLabel(panel, 15, QStringLiteral("0"), Qt::AlignLeft);
        auto* bar = new XProgressBar(panel);
        bar->setGeometry(TwipsRect(1080, 2385, 5295, 375));
        XProgress1[size_t(ch)] = bar;
        lblRangeH[size_t(ch)] = RangeLabel(panel, 6360, QStringLiteral("100"), Qt::AlignRight);
        SetChannelColour(ch, kDesignChannelColours[size_t(ch)]);
    }
}

frmZT_Mon_Text::~frmZT_Mon_Text() = default;

// The channel colour goes on the inner ends of the two title bands, whose outer ends stay white,
// so the colour meets in the middle of the title.
void frmZT_Mon_Text::SetChannelColour(int ch, OleColor colour)
{
    lblCH_Name[size_t(ch)]->SetRightColor(colour);
    lblUnit[size_t(ch)]->SetLeftColor(colour);
    XProgress1[size_t(ch)]->SetProgressColor1(colour);
    XProgress1[size_t(ch)]->SetProgressColor2(colour);
}

void frmZT_Mon_Text::tmrDispGraph_Timer()
{
    const SelectedRecorderSnapshot s = ReadSelectedRecorderSnapshot(prog_);
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const ChannelSnapshot& c = s.ch[size_t(ch)];
        lblUnit[size_t(ch)]->SetCaption(c.unit);
        lblRangeH[size_t(ch)]->setText(c.rangeMax);
        lblRangeL[size_t(ch)]->setText(c.rangeMin);
    }
    ShowStatus(s);

    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const ChannelSnapshot& c = s.ch[size_t(ch)];
        // The range as displayed, so rounded to the channel's decimals.
        const float hi = float(LeadingNumber(lblRangeH[size_t(ch)]->text()));
        const float lo = float(LeadingNumber(lblRangeL[size_t(ch)]->text()));
        if (!s.polled) {
            // A recorder that has not answered yet: no value, no bar.
            lblPV[size_t(ch)]->SetCaption(*c.valueText);
            XProgress1[size_t(ch)]->SetValue(0);
        } else if (c.burnout && *c.burnout) {
            // With burnout set, the text is replaced only if the snapshot brings one, and the bar
            // is emptied. With burnout known to be false, text and bar follow the value. With no
            // burnout state at all, both stay as the last tick left them.
            if (c.valueText)
                lblPV[size_t(ch)]->SetCaption(*c.valueText);
            XProgress1[size_t(ch)]->SetValue(0);
        } else if (c.burnout) {
            lblPV[size_t(ch)]->SetCaption(*c.valueText);
            // Without a result, as when both limits are equal, the bar keeps its former value.
            if (const std::optional<int> value = TextBarValue(lblPV[size_t(ch)]->Caption(), hi, lo))
                XProgress1[size_t(ch)]->SetValue(*value);
        }
        SetChannelColour(ch, c.colour);
    }
}
