#pragma once
#include "monitor/RowScalePanel.h"
#include "monitor/SingleMonitorWindow.h"

#include <array>
#include <optional>

class QLabel;

// Where a channel's bar stands in its panel of height H (twips): top =
// H - (value - min) / (max - min) * H rounded half to even, height H - top.
// None when max equals min or the top lies outside the 32-bit range (the bar
// keeps its place); no height when it would be negative, a value below the
// range (the bar keeps its height, out of sight below the panel).
struct BarPlace {
    int top;
    std::optional<int> height;
    bool operator==(const BarPlace&) const = default;
};
std::optional<BarPlace> BarPlacement(float value, float max, float min, int H);

// "Single Monitoring - BAR GRAPH": channels 1-6 of the selected recorder as
// six vertical bars in their scale panels, with the range at the top, middle
// and bottom, the value and unit underneath, and the status strip above.
// The bars have fixed colours.
class frmZT_Mon_Bar : public SingleMonitorWindow {
    Q_OBJECT
public:
    explicit frmZT_Mon_Bar(ZtProgram& program, QWidget* parent = nullptr);
    ~frmZT_Mon_Bar() override;

    static constexpr int kPanelHeight = 7695;
    static constexpr int kRangeLabelHeight = 255;

    std::array<QLabel*, kMonitorChannels> lblCH{};
    std::array<RowScalePanel*, kMonitorChannels> picRowScale{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Max{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Mid{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Min{};
    std::array<QLabel*, kMonitorChannels> lblCH_Val{};
    std::array<QLabel*, kMonitorChannels> lblCH_Unit{};

    void tmrDispGraph_Timer() override;
};
