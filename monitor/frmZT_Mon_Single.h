#pragma once
#include "monitor/RowScalePanel.h"
#include "monitor/SingleMonitorWindow.h"
#include "monitor/TrendChart.h"

#include <QString>
#include <array>
#include <functional>

class MyLabel;
class QLabel;

// "Single Monitoring - LINE": channels 1-6 of the selected recorder as a
// line chart that grows by one sample per channel every 500 ms and, once it
// has filled its first four grid columns, scrolls to the left. Beside it a
// scale panel per channel with its range and a marker at the current value;
// below it a legend box per channel, whose click switches the trace off or on.
//
// The chart (history, picture, time labels, markers) is TrendChart; the
// window shows it: picGraph paints the chart's picture at the chart's Left
// inside the frame picBGraph, with the grid lines and time labels over it.
class frmZT_Mon_Single : public SingleMonitorWindow {
    Q_OBJECT
public:
    explicit frmZT_Mon_Single(ZtProgram& program, QWidget* parent = nullptr);
    ~frmZT_Mon_Single() override;

    static constexpr int kScaleLabelHeight = 255;

    QWidget* picBGraph = nullptr;
    QWidget* picGraph = nullptr;
    std::array<QLabel*, Trend::kTimeLabels> lblGTime{};
    std::array<RowScalePanel*, kMonitorChannels> picRowScale{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Max{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Min{};
    std::array<QLabel*, kMonitorChannels> lblRowScale_Mid{};
    std::array<MyLabel*, kMonitorChannels> picCH{};
    std::array<QLabel*, kMonitorChannels> lblCH{};
    std::array<QLabel*, kMonitorChannels> lblCH_Unit{};
    std::array<QLabel*, kMonitorChannels> lblCH_Val{};

    // The PC time for the time labels ("HH:MM:SS"); tests set their own.
    std::function<QString()> NowText;

    void Form_Load();
    void tmrDispGraph_Timer() override;
    void RedrawTrend(int Mode);
    void ToggleTrace(int Index);
    void lblCH_Click(int Index) { ToggleTrace(Index); }
    void lblCH_Unit_Click(int Index) { ToggleTrace(Index); }
    void lblCH_Val_Click(int Index) { ToggleTrace(Index); }
    void picCH_Click(int Index) { ToggleTrace(Index); }

    TrendChart& Chart() { return chart_; }
    // picGraph's Left in twips.
    int GraphLeft() const { return chart_.Left(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRange(int ch, const QString& maxText, const QString& minText, const QString& midText);
    void showChart();

    TrendChart chart_;
    std::array<double, kMonitorChannels> lastValue_{};
};
