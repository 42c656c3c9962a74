#pragma once
#include "monitor/SingleMonitorWindow.h"

#include <array>
#include <optional>

class GradientLabel;
class QLabel;
class XProgressBar;

// The bar value of a text panel: where the shown value lies in the displayed
// range, in percent, rounded half to even and not limited to 0..100. None
// when hi equals lo or the result lies outside the 32-bit range.
std::optional<int> TextBarValue(const QString& shownValue, float hi, float lo);

// "Single Monitoring - TEXT": channels 1-6 of the selected recorder as large
// numbers, each panel with a title band (channel and unit on the channel's
// colour), its range and a bar that places the value within it.
class frmZT_Mon_Text : public SingleMonitorWindow {
    Q_OBJECT
public:
    explicit frmZT_Mon_Text(ZtProgram& program, QWidget* parent = nullptr);
    ~frmZT_Mon_Text() override;

    std::array<GradientLabel*, kMonitorChannels> lblPV{};
    std::array<GradientLabel*, kMonitorChannels> lblCH_Name{};
    std::array<GradientLabel*, kMonitorChannels> lblUnit{};
    std::array<QLabel*, kMonitorChannels> lblRangeL{};
    std::array<QLabel*, kMonitorChannels> lblRangeH{};
    std::array<XProgressBar*, kMonitorChannels> XProgress1{};

    void tmrDispGraph_Timer() override;

private:
    void SetChannelColour(int ch, OleColor colour);
};
