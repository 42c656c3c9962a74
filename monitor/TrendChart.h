#pragma once
#include "common/Colour.h"
#include "link/ZtProgram.h"
#include "monitor/SelectedRecorderSnapshot.h"
#include "monitor/SingleMonitorWindow.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <optional>

// The trend window's chart without the window: the program-wide history, the
// picture picGraph as a persistent image, its Left inside the visible frame,
// the time labels and the scale markers. Positions are twips (15 to a
// pixel), x to the right and y downwards from the picture's top left corner.
//
// Samples 1..560 are drawn from the left edge; from 561 on each tick draws
// its segment right of x = 8400 and moves the picture 15 twips to the left;
// at every multiple of 140 the newest 560 samples are drawn again from x = 0
// (the shift redraw). The tick after sample 86400 clears the picture and
// starts a new cycle.
namespace Trend {
constexpr int kGraphWidth = 12600;  // picGraph, 840 samples
constexpr int kGraphHeight = 7215;
constexpr int kFrameWidth = 9975;   // picBGraph, the visible part
constexpr int kSampleStep = 15;     // twips between two samples
constexpr int kColumnSamples = 140; // samples per grid column
constexpr int kColumnWidth = kColumnSamples * kSampleStep; // 2100
constexpr int ScrollThreshold = 560; // samples drawn before the picture scrolls
constexpr int kCycle = 86400;       // samples in one cycle (12 hours at 500 ms)
constexpr int kTimeLabels = 6;      // lblGTime(0..5)
constexpr int kRowLines = 9;        // LineRow(0..8)
constexpr int kColLines = 5;        // LineCol(0..4)
constexpr int kMarkerHeight = 135;  // shpRowScale_Bar
// The picture in pixels; its 481 rows cover y = 0 .. 7215 both included, so
// a value at either end of its range stays visible.
constexpr int kImageWidth = kGraphWidth / kTwipsPerPixel;
constexpr int kImageHeight = kGraphHeight / kTwipsPerPixel;

// y of a value on a scale from min (bottom edge) to max (top edge):
// H - (v - min) / (max - min) * H rounded half to even. None when max equals
// min or the result lies outside the 32-bit range.
std::optional<int> ValueY(double value, double max, double min, int height = kGraphHeight);
// Pixel of a twip position of the picture.
int PixelX(int x);
int PixelY(int y);
// Grid lines and time labels, which scroll with the picture.
int RowLineY(int k);  // LineRow(k) = H / 10 * (k + 1), rounded
int ColLineX(int k);  // LineCol(k) = (k + 1) * 2100
int TimeLabelX(int k); // lblGTime(k) = 2100 * k + 15
} // namespace Trend

class TrendChart {
public:
    struct Scale {
        double max = 0.0, min = 0.0;
    };

    explicit TrendChart(mdlMonitor& monitor);

    // The window's load: all six traces on, no sample yet, empty time labels,
    // the picture at Left 0.
    void Load();
    // The colour of a channel's marker and trace.
    void SetColour(int ch, OleColor colour);
    // The displayed range of a channel, as read from its scale captions.
    void SetScale(int ch, Scale scale);
    // One sample per channel (PV_BURNOUT for a burnt-out one, NaN for no
    // value at all, which draws nothing and leaves the marker); nowText is
    // the PC time for the labels that take one.
    void Tick(const std::array<double, kMonitorChannels>& values, const QString& nowText);
    // Mode 1 redraws what is visible in place; any other mode puts the
    // picture back at Left 0 and draws the newest 560 samples from x = 0.
    void RedrawTrend(int Mode);
    // Switches a trace off or on and redraws in place.
    void ToggleTrace(int ch);

    const QImage& Picture() const { return image_; }
    int Left() const { return left_; } // picGraph's Left in twips, 0 or below
    QString TimeLabel(int k) const { return lblGTime[size_t(k)]; }
    // Top of the channel's marker in twips; none before its first placement.
    std::optional<double> MarkerTop(int ch) const { return markerTop_[size_t(ch)]; }

private:
    void clearPicture();
    void drawSegment(QPainter& p, int ch, int x1, double v1, int x2, double v2) const;
    // Segments of samples first-1..first+count-1 of every channel, from x.
    void drawHistory(QPainter& p, int first, int count, int x) const;
    void placeMarker(int ch);

    mdlMonitor& mon_;
    QImage image_;
    int left_ = 0;
    std::array<double, kMonitorChannels> CurPV{};
    std::array<double, kMonitorChannels> PrevPV{};
    std::array<Scale, kMonitorChannels> scale_{};
    std::array<OleColor, kMonitorChannels> colour_{};
    std::array<std::optional<double>, kMonitorChannels> markerTop_{};
    std::array<QString, Trend::kTimeLabels> lblGTime;
};
