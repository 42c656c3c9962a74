#pragma once
#include <QPoint>
#include <QRect>
#include <QRectF>

// The chart's fixed layout, in twips (1/1440 inch, 15 to a pixel on the
// screen the layout was made for). The plot picGraph is 13215 x 7215 twips;
// its grid spans x 0..13200 (the time axis) and y 0..7200, the scales run
// from y 6600 (Low) up to y 600 (High). Nothing moves at run time.
namespace Chart {

constexpr int kTwipsPerPixel = 15;

// The plot inside the chart panel Picture1.
constexpr int kPlotLeft = 1200;
constexpr int kPlotTop = 360;
constexpr int kPlotWidth = 13215;
constexpr int kPlotHeight = 7215;
// The chart panel inside the window.
constexpr int kPanelLeft = 0;
constexpr int kPanelTop = 2280;
constexpr int kPanelWidth = 15255;
constexpr int kPanelHeight = 8415;

constexpr int kAxisWidth = 13200; // x of YLine(9), the end of the time axis
constexpr int kGridStep = 600;    // XLine(i) at 600 (i + 1)
constexpr int kColumnWidth = 1320; // YLine(i) at 1320 (i + 1)
constexpr int kTop = 600;          // y of XLine(0): every scale's High
constexpr int kBottom = 6600;      // y of XLine(10): every scale's Low
constexpr int kGridHeight = 7200;

// Value labels, time labels and the cursor's time box.
constexpr int kValueLabelWidth = 975;
constexpr int kValueLabelHeight = 255;
constexpr int kTimeLabelWidth = 1215;
constexpr int kTimeLabelHeight = 495;
constexpr int kChannelLabelWidth = 735;
constexpr int kChannelLabelHeight = 255;
constexpr int kTickLength = 120;
constexpr int kTicks = 48;
constexpr int kMarkerSize = 135;
constexpr int kCursorBoxTop = 6720;

// The nearest whole number, a half going to the even one (what nearbyint
// gives in the default rounding mode), without a library call: the chart
// rounds every point it draws.
inline double RoundEven(double x)
{
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    if (x > -2251799813685248.0 && x < 2251799813685248.0) // |x| < 2^51
        return (x + kShift) - kShift;
    return x >= 4503599627370496.0 || x <= -4503599627370496.0 || x != x ? x : __builtin_nearbyint(x);
}

// Twips to pixels: the nearest pixel (a half going to the even one).
int Pixels(double twips);
QRect PixelRect(int left, int top, int width, int height);

// Plot size in pixels: 881 x 481.
int PlotPixelWidth();
int PlotPixelHeight();

// x -> time over the shown window S..E (day numbers), the inverse of the
// curve renderer's x = (t - S) / (E - S) * 13200 (a whole twip), unclamped.
// Neither is usable when the window is empty or reversed.
bool TimeWindowUsable(double S, double E);
double XToTime(double x, double S, double E);

// Value <-> y for a scale Low..High (Low at y 6600, High at y 600), a whole
// twip, unclamped. Unusable when Low equals High.
bool ScaleUsable(double low, double high);
inline double ValueToY(double v, double low, double high)
{
    return RoundEven(kBottom - double(kBottom - kTop) * (v - low) / (high - low));
}
double YToValue(double y, double low, double high);

// y of tick m (0..47) of a scale: every multiple of 120 from 120 to 7080
// that is not on a grid line.
int TickY(int m);

} // namespace Chart
