/*
 * Keeps a trend picture current: each tick stores one value per channel in the history of the
 * monitor object, normally draws just the newest segment into a lasting image, and past sample 560
 * moves that image left. Sample count, history and trace switches live in the monitor object,
 * which must outlive the chart; image, offset, labels and markers live here. Setting the count to
 * 0 makes the next Tick start a cycle, and RedrawTrend rebuilds the picture from history alone.
 */
#include "monitor/TrendChart.h"

#include "monitor/SelectedRecorderSnapshot.h"
#include "platform/NumberText.h"

#include <QLine>
#include <algorithm>
#include <cmath>

using namespace Trend;

// Subtracting from height turns the scale over, as y grows downwards: 25 on a scale of 0 to 100
// gives 7215 - 0.25 * 7215 = 5411.25, so 5411. Values outside the range are not held back and land
// above 0 or below height.
std::optional<int> Trend::ValueY(double value, double max, double min, int height)
{
    if (max == min)
        return std::nullopt;
    return RoundedInt32(height - (value - min) / (max - min) * height);
}

int Trend::PixelX(int x)
{
    return int(std::floor(double(x) / kTwipsPerPixel));
}

int Trend::PixelY(int y)
{
    // Scaling by 480 / 7215 puts the bottom edge on row 480, the last one; 7215 / 15 would be 481,
    // outside the image.
    return int(std::lround(double(y) * (kImageHeight - 1) / kGraphHeight));
}

int Trend::RowLineY(int k)
{
    return int(RoundHalfEven(double(kGraphHeight) / 10.0 * (k + 1)));
}

int Trend::ColLineX(int k)
{
    return (k + 1) * kColumnWidth;
}

int Trend::TimeLabelX(int k)
{
    return kColumnWidth * k + kSampleStep;
}

namespace {

// Cuts a line to the rectangle [x0, x1] x [y0, y1] (Liang-Barsky); false when
// nothing of it lies inside. Keeps the painter away from coordinates far
// beyond the picture, where a value far outside its range would put them.
bool ClipLine(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        // t is where the line meets this edge. With p negative the line enters there and t0 rises;
        // with p positive it leaves and t1 falls.
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the start point, which the next lines overwrite.
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

} // namespace

TrendChart::TrendChart(mdlMonitor& monitor)
    : mon_(monitor)
    , image_(kImageWidth, kImageHeight, QImage::Format_RGB32)
{
    for (int ch = 0; ch < kMonitorChannels; ++ch)
        colour_[size_t(ch)] = kDesignChannelColours[size_t(ch)];
    clearPicture();
}

void TrendChart::Load()
{
    for (int ch = 0; ch < kMonitorChannels; ++ch)
        mon_.ChTraceOn[size_t(ch)] = true;
    mon_.TrendCount = 0;
    for (QString& t : lblGTime)
        t.clear();
    left_ = 0;
    clearPicture();
}

void TrendChart::SetColour(int ch, OleColor colour)
{
    colour_[size_t(ch)] = colour;
}

void TrendChart::SetScale(int ch, Scale scale)
{
    scale_[size_t(ch)] = scale;
}

void TrendChart::clearPicture()
{
    image_.fill(Qt::white);
}

void TrendChart::drawSegment(QPainter& p, int ch, int x1, double v1, int x2, double v2) const
{
    if (!mon_.ChTraceOn[size_t(ch)])
        return;
    const Scale& s = scale_[size_t(ch)];
    const std::optional<int> y1 = ValueY(v1, s.max, s.min);
    const std::optional<int> y2 = ValueY(v2, s.max, s.min);
    if (!y1 || !y2)
        return; // an empty range or a value beyond it: this channel skips the segment
    double ax = PixelX(x1), ay = PixelY(*y1), bx = PixelX(x2), by = PixelY(*y2);
    const bool inside = std::min(ay, by) >= 0 && std::max(ay, by) < kImageHeight;
    if (!inside) {
        // The rectangle reaches one pixel beyond the picture on each side, so a cut end does not
        // show as a dot on the border.
        if (!ClipLine(ax, ay, bx, by, -1.0, -1.0, kImageWidth, kImageHeight))
            return;
    }
    p.setPen(QPen(ToQColor(colour_[size_t(ch)]), 1));
    p.drawLine(QLine(int(std::lround(ax)), int(std::lround(ay)), int(std::lround(bx)), int(std::lround(by))));
}

void TrendChart::drawHistory(QPainter& p, int first, int count, int x) const
{
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        for (int i = 1; i <= count; ++i)
            drawSegment(p, ch, x + kSampleStep * (i - 1), mon_.Trend(ch, first + i - 1), x + kSampleStep * i,
                        mon_.Trend(ch, first + i));
    }
}

void TrendChart::placeMarker(int ch)
{
    const Scale& s = scale_[size_t(ch)];
    if (const std::optional<int> y = ValueY(CurPV[size_t(ch)], s.max, s.min))
        markerTop_[size_t(ch)] = *y - kMarkerHeight / 2.0;
}

void TrendChart::Tick(const std::array<double, kMonitorChannels>& values, const QString& nowText)
{
    int& c = mon_.TrendCount;
    // A count beyond the cycle (or one no tick could have left) starts a new one.
    if (c < 0 || c >= kCycle) {
        c = 1;
        left_ = 0;
        clearPicture();
    } else {
        ++c;
    }

    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        CurPV[size_t(ch)] = values[size_t(ch)];
        if (c == 1) {
            // Sample 1 has no predecessor, so it also becomes sample 0 and the previous value,
            // giving a flat first segment.
            PrevPV[size_t(ch)] = CurPV[size_t(ch)];
            mon_.Trend(ch, 0) = float(CurPV[size_t(ch)]);
            lblGTime[0] = nowText;
            for (int k = 1; k < kTimeLabels; ++k)
                lblGTime[size_t(k)].clear();
        }
        mon_.Trend(ch, c) = float(CurPV[size_t(ch)]);
    }

    const bool columnChange = c > ScrollThreshold && c % kColumnSamples == 0;
    if (columnChange) {
        PrevPV = CurPV;
        // The redraw reads the newest sample from the history, so the loop above must have stored
        // it.
        RedrawTrend(0);
        for (int k = 1; k < kTimeLabels; ++k)
            lblGTime[size_t(k - 1)] = lblGTime[size_t(k)];
        lblGTime[ScrollThreshold / kColumnSamples] = nowText;
    } else {
        // Beyond 560 the position repeats every 140 samples: c = 600 gives (39 + 420) * 15 + 2100
        // = 8985.
        const int x1 = c <= ScrollThreshold
                           ? (c - 1) * kSampleStep
                           : ((c - 1) % kColumnSamples + ScrollThreshold - kColumnSamples) * kSampleStep + kColumnWidth;
        // Opened only in this branch, because RedrawTrend opens its own painter and an image takes
        // one at a time.
        QPainter p(&image_);
        for (int ch = 0; ch < kMonitorChannels; ++ch) {
            placeMarker(ch);
            drawSegment(p, ch, x1, PrevPV[size_t(ch)], x1 + kSampleStep, CurPV[size_t(ch)]);
            PrevPV[size_t(ch)] = CurPV[size_t(ch)];
        }
        if (c <= ScrollThreshold && c % kColumnSamples == 0)
            lblGTime[size_t(c / kColumnSamples)] = nowText;
    }
    if (c > ScrollThreshold)
        left_ -= kSampleStep;
}

void TrendChart::RedrawTrend(int Mode)
{
    const int c = mon_.TrendCount;
    clearPicture();
    if (c < 1 || c > kCycle)
        return;
    QPainter p(&image_);
    if (Mode == 1) {
        if (c <= ScrollThreshold) {
            drawHistory(p, 0, c, 0);
        } else {
            const int F = (ScrollThreshold / kColumnSamples) * kColumnSamples;
            // For c = 1000, B is (7 - 4) * 140 = 420: samples 420 to 980 fill x = 0 to 8400, and
            // the last 20 segments follow from there.
            const int B = (c / kColumnSamples - ScrollThreshold / kColumnSamples) * kColumnSamples;
            drawHistory(p, B, F, 0);
            drawHistory(p, kColumnSamples * (c / kColumnSamples), c % kColumnSamples, kSampleStep * F);
        }
        return;
    }
    left_ = 0;
    if (c >= ScrollThreshold)
        drawHistory(p, c - ScrollThreshold, ScrollThreshold, 0);
}

void TrendChart::ToggleTrace(int ch)
{
    mon_.ChTraceOn[size_t(ch)] = !mon_.ChTraceOn[size_t(ch)];
    // Values are recorded while a trace is off, so switching it on brings back its whole visible
    // line.
    RedrawTrend(1);
}
