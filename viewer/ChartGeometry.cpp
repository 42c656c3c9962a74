/*
 * Turns the layout's twips into whole pixels and maps plot positions back to times and scale
 * values, with a usability test for each mapping.
 */
#include "viewer/ChartGeometry.h"

#include <cmath>

namespace Chart {

int Pixels(double twips)
{
    return int(RoundEven(twips / kTwipsPerPixel));
}

QRect PixelRect(int left, int top, int width, int height)
{
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

int PlotPixelWidth()
{
    return Pixels(kPlotWidth);
}

int PlotPixelHeight()
{
    return Pixels(kPlotHeight);
}

bool TimeWindowUsable(double S, double E)
{
    return std::isfinite(S) && std::isfinite(E) && E > S;
}

double XToTime(double x, double S, double E)
{
    return S + (E - S) / kAxisWidth * x;
}

bool ScaleUsable(double low, double high)
{
    return std::isfinite(low) && std::isfinite(high) && low != high;
}

double YToValue(double y, double low, double high)
{
    return low + (high - low) * (kBottom - y) / double(kBottom - kTop);
}

int TickY(int m)
{
    // The quotient m / 4 skips the grid lines: m = 3 gives 6720 and m = 4 gives 6480, passing over
    // 6600.
    return 7080 - 120 * (m + m / 4);
}

} // namespace Chart
