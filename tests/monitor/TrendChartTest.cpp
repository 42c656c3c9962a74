// The trend chart without its window: history, picture, Left, time labels
// and markers, tick by tick, probed by pixels.
#include "link/ZtProgram.h"
#include "monitor/SelectedRecorderSnapshot.h"
#include "monitor/TrendChart.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

using namespace Trend;

constexpr std::array<OleColor, 6> kColours = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x00FFFFu, 0xFF00FFu, 0x808000u};

OleColor At(const QImage& image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

int CountColour(const QImage& image, OleColor colour)
{
    const QRgb wanted = ToQColor(colour).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += line[x] == wanted;
    }
    return n;
}

// Pixel row of a value on the scale 0..1000.
int Row(double value)
{
    return PixelY(*ValueY(value, 1000, 0));
}

// Pixel row of channel 1's ramp at a sample (scale 0..2000).
int RampRow(int sample)
{
    return PixelY(*ValueY(sample % 2000, 2000, 0));
}

// A chart over a fresh history: channel 1 ramps with the sample number on the
// scale 0..2000 in the lower part of the picture; channels 2-6 stand still on
// the scale 0..1000 above it, so no two traces share a pixel.
struct ChartRig {
    ChartRig()
        : program(std::make_unique<ZtProgram>())
        , chart(program->Mon)
    {
        chart.Load();
        for (int ch = 0; ch < kMonitorChannels; ++ch) {
            chart.SetColour(ch, kColours[ch]);
            chart.SetScale(ch, {ch == 0 ? 2000.0 : 1000.0, 0});
        }
    }
    // Ticks until TrendCount reaches `count`; channel ch takes value(ch, sample).
    void TickTo(int count)
    {
        while (program->Mon.TrendCount < count) {
            const int sample = program->Mon.TrendCount + 1;
            std::array<double, kMonitorChannels> v{};
            for (int ch = 0; ch < kMonitorChannels; ++ch)
                v[ch] = value(ch, sample);
            chart.Tick(v, QStringLiteral("T%1").arg(sample));
        }
    }
    const QImage& Image() const { return chart.Picture(); }

    std::unique_ptr<ZtProgram> program;
    TrendChart chart;
    std::function<double(int, int)> value = [](int ch, int sample) {
        return ch == 0 ? double(sample % 2000) : 700.0 + 50.0 * ch;
    };
};

TEST(TrendGeometry, ValueToY)
{
    EXPECT_EQ(ValueY(585, 1370, -200), 3608) << "3607.5 rounds half to even";
    EXPECT_EQ(ValueY(-200, 1370, -200), kGraphHeight) << "the minimum lies on the bottom edge";
    EXPECT_EQ(ValueY(1370, 1370, -200), 0);
    EXPECT_EQ(ValueY(1570, 1370, -200), -919) << "not clamped";
    EXPECT_EQ(ValueY(5, 0, 0), std::nullopt) << "an empty range";
    EXPECT_EQ(ValueY(1e30, 1, 0), std::nullopt) << "beyond the integer range";
    EXPECT_EQ(ValueY(-1e30, 1, 0), std::nullopt);
    EXPECT_EQ(PixelY(3608), 240);
    EXPECT_EQ(PixelY(kGraphHeight), kImageHeight - 1);
    EXPECT_EQ(PixelY(0), 0);
}

TEST(TrendGeometry, GridAndLabelPlaces)
{
    EXPECT_EQ(RowLineY(0), 722); // 721.5 to even
    EXPECT_EQ(RowLineY(8), 6494); // 6493.5 to even
    EXPECT_EQ(ColLineX(0), 2100);
    EXPECT_EQ(ColLineX(4), 10500);
    EXPECT_EQ(TimeLabelX(0), 15);
    EXPECT_EQ(TimeLabelX(1), 2115);
    EXPECT_EQ(TimeLabelX(5), 10515);
}

TEST(TrendChart, FirstTick)
{
    ChartRig rig;
    rig.TickTo(1);
    const mdlMonitor& mon = rig.program->Mon;
    EXPECT_EQ(mon.TrendCount, 1);
    EXPECT_EQ(mon.Trend(1, 0), 750.0f) << "slot 0 holds a copy of sample 1";
    EXPECT_EQ(mon.Trend(1, 1), 750.0f);
    EXPECT_EQ(rig.chart.Left(), 0);
    EXPECT_EQ(rig.chart.TimeLabel(0), "T1");
    for (int k = 1; k < kTimeLabels; ++k)
        EXPECT_EQ(rig.chart.TimeLabel(k), "");
    // A flat segment from x = 0 to x = 15 at the value.
    EXPECT_EQ(At(rig.Image(), 0, Row(750)), kColours[1]);
    EXPECT_EQ(At(rig.Image(), 1, Row(750)), kColours[1]);
    EXPECT_EQ(At(rig.Image(), 2, Row(750)), kWhite);
    EXPECT_EQ(rig.chart.MarkerTop(1), *ValueY(750, 1000, 0) - 67.5);
}

TEST(TrendChart, ValueOnItsPixelRow)
{
    ChartRig rig;
    rig.chart.SetScale(3, {1370, -200});
    rig.value = [](int ch, int) { return ch == 3 ? 585.0 : 900.0; };
    rig.TickTo(3);
    for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(At(rig.Image(), x, 240), kColours[3]) << x;
    EXPECT_EQ(At(rig.Image(), 1, 239), kWhite);
    EXPECT_EQ(At(rig.Image(), 1, 241), kWhite);
}

TEST(TrendChart, TimeLabelsWhileFilling)
{
    ChartRig rig;
    rig.TickTo(139);
    EXPECT_EQ(rig.chart.TimeLabel(1), "");
    rig.TickTo(140);
    EXPECT_EQ(rig.chart.TimeLabel(1), "T140");
    rig.TickTo(560);
    EXPECT_EQ(rig.chart.TimeLabel(0), "T1");
    EXPECT_EQ(rig.chart.TimeLabel(2), "T280");
    EXPECT_EQ(rig.chart.TimeLabel(3), "T420");
    EXPECT_EQ(rig.chart.TimeLabel(4), "T560");
    EXPECT_EQ(rig.chart.TimeLabel(5), "");
    EXPECT_EQ(rig.chart.Left(), 0);
    // Sample 560 reaches x = 8400 (pixel 560).
    EXPECT_EQ(At(rig.Image(), 560, RampRow(560)), kColours[0]);
}

TEST(TrendChart, ScrollingAfterTheFourthColumn)
{
    ChartRig rig;
    rig.TickTo(561);
    EXPECT_EQ(rig.chart.Left(), -15);
    EXPECT_EQ(At(rig.Image(), 560, RampRow(560)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 561, RampRow(561)), kColours[0]) << "sample 561 at x = 8415";
    rig.TickTo(699);
    EXPECT_EQ(rig.chart.Left(), -2085);
    EXPECT_EQ(At(rig.Image(), 698, RampRow(698)), kColours[0]) << "from x = 10470";
    EXPECT_EQ(At(rig.Image(), 699, RampRow(699)), kColours[0]) << "to x = 10485";
    EXPECT_EQ(At(rig.Image(), 0, RampRow(1)), kColours[0]) << "nothing redrawn yet";
}

TEST(TrendChart, ShiftRedrawAtSample700)
{
    ChartRig rig;
    rig.TickTo(699);
    const std::optional<double> marker = rig.chart.MarkerTop(0);
    rig.TickTo(700);
    EXPECT_EQ(rig.chart.Left(), -15) << "back to 0, then one step";
    EXPECT_EQ(rig.chart.MarkerTop(0), marker) << "the marker stays at a shift";
    // Samples 140..700 from x = 0 to 8400; nothing of the older ones.
    EXPECT_EQ(At(rig.Image(), 0, RampRow(140)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 280, RampRow(420)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 560, RampRow(700)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 0, RampRow(1)), kWhite);
    EXPECT_EQ(At(rig.Image(), 699, RampRow(699)), kWhite) << "the picture was cleared";
    EXPECT_EQ(At(rig.Image(), 561, RampRow(700)), kWhite) << "no incremental segment";
    // The labels moved one to the left; label 4 has the newest time.
    EXPECT_EQ(rig.chart.TimeLabel(0), "T140");
    EXPECT_EQ(rig.chart.TimeLabel(3), "T560");
    EXPECT_EQ(rig.chart.TimeLabel(4), "T700");
    EXPECT_EQ(rig.chart.TimeLabel(5), "");
    // The next sample is drawn right of x = 8400 and the picture moves on.
    rig.TickTo(701);
    EXPECT_EQ(rig.chart.Left(), -30);
    EXPECT_EQ(At(rig.Image(), 561, RampRow(701)), kColours[0]);
    EXPECT_EQ(rig.chart.MarkerTop(0), *ValueY(701, 2000, 0) - 67.5);
}

TEST(TrendChart, ANewCycleAfterSample86400)
{
    ChartRig rig;
    rig.TickTo(3);
    // Far into the cycle, as twelve hours of ticks would leave it.
    rig.program->Mon.TrendCount = kCycle - 2;
    rig.TickTo(kCycle);
    EXPECT_EQ(rig.program->Mon.TrendCount, kCycle);
    EXPECT_EQ(rig.program->Mon.Trend(0, kCycle), float(kCycle % 1000)) << "sample 86400 is stored";
    EXPECT_LT(rig.chart.Left(), 0);
    std::array<double, kMonitorChannels> v{};
    v.fill(500);
    rig.chart.Tick(v, "NEW");
    EXPECT_EQ(rig.program->Mon.TrendCount, 1);
    EXPECT_EQ(rig.chart.Left(), 0);
    EXPECT_EQ(rig.chart.TimeLabel(0), "NEW");
    for (int k = 1; k < kTimeLabels; ++k)
        EXPECT_EQ(rig.chart.TimeLabel(k), "") << k;
    // Only the new sample is on the cleared picture.
    EXPECT_EQ(CountColour(rig.Image(), kColours[0]), 2);
    EXPECT_EQ(At(rig.Image(), 0, RampRow(500)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 0, Row(500)), kColours[5]) << "channel 6 is drawn last";
}

TEST(TrendChart, ToggleRemovesOnlyThatTrace)
{
    for (int samples : {300, 640, 780}) {
        ChartRig rig;
        rig.TickTo(samples);
        const int left = rig.chart.Left();
        std::array<int, kMonitorChannels> before{};
        for (int ch = 0; ch < kMonitorChannels; ++ch) {
            before[ch] = CountColour(rig.Image(), kColours[ch]);
            ASSERT_GT(before[ch], 0);
        }
        rig.chart.ToggleTrace(2);
        EXPECT_FALSE(rig.program->Mon.ChTraceOn[2]);
        EXPECT_EQ(rig.chart.Left(), left) << "the picture does not jump";
        for (int ch = 0; ch < kMonitorChannels; ++ch)
            EXPECT_EQ(CountColour(rig.Image(), kColours[ch]), ch == 2 ? 0 : before[ch]) << samples << " ch " << ch;
        // Still recorded while off: switching it on brings the whole trace back.
        rig.TickTo(samples + 5);
        rig.chart.ToggleTrace(2);
        const QImage withTrace = rig.Image();
        rig.chart.RedrawTrend(1);
        EXPECT_EQ(rig.Image(), withTrace);
        EXPECT_GT(CountColour(rig.Image(), kColours[2]), before[2]);
    }
}

TEST(TrendChart, InPlaceRedrawMatchesTheTicks)
{
    for (int samples : {1, 560, 561, 699, 700, 845}) {
        ChartRig rig;
        rig.TickTo(samples);
        const QImage drawn = rig.Image();
        rig.chart.RedrawTrend(1);
        EXPECT_EQ(rig.Image(), drawn) << samples;
    }
}

TEST(TrendChart, AChannelThatCannotBeScaledIsSkipped)
{
    ChartRig rig;
    rig.chart.SetScale(1, {0, 0});                      // before the parameters are read
    rig.chart.SetScale(2, {1, 0});                      // a huge value against a narrow range
    rig.value = [](int ch, int) { return ch == 2 ? 1e30 : 500.0; };
    rig.TickTo(600);
    rig.chart.ToggleTrace(4);
    rig.TickTo(700);
    EXPECT_EQ(CountColour(rig.Image(), kColours[1]), 0);
    EXPECT_EQ(CountColour(rig.Image(), kColours[2]), 0);
    EXPECT_FALSE(rig.chart.MarkerTop(1));
    EXPECT_FALSE(rig.chart.MarkerTop(2));
    EXPECT_EQ(At(rig.Image(), 10, Row(500)), kColours[5]);
    EXPECT_GT(CountColour(rig.Image(), kColours[0]), 500);
}

TEST(TrendChart, ValuesOffTheRangeRunOffTheEdge)
{
    ChartRig rig;
    rig.chart.SetScale(0, {1000, 0});
    // Channel 1 above its maximum, channel 2 burnt out (-1000), channel 3 on its minimum.
    rig.value = [](int ch, int sample) {
        if (ch == 0)
            return sample == 1 ? 500.0 : 1500.0;
        return ch == 1 ? PV_BURNOUT : ch == 2 ? 0.0 : 700.0;
    };
    rig.TickTo(2);
    EXPECT_EQ(At(rig.Image(), 0, Row(500)), kColours[0]);
    EXPECT_EQ(At(rig.Image(), 1, 0), kColours[0]) << "the segment leaves through the top edge";
    EXPECT_EQ(CountColour(rig.Image(), kColours[1]), 0) << "a burn-out lies below the picture";
    EXPECT_EQ(At(rig.Image(), 1, kImageHeight - 1), kColours[2]) << "the minimum stays visible";
}

TEST(TrendChart, LoadStartsAfreshAndOpeningThePortResetsTheCount)
{
    ChartRig rig;
    rig.TickTo(10);
    rig.program->Mon.ChTraceOn[4] = false;
    rig.chart.Load();
    EXPECT_EQ(rig.program->Mon.TrendCount, 0);
    EXPECT_TRUE(rig.program->Mon.ChTraceOn[4]);
    for (int k = 0; k < kTimeLabels; ++k)
        EXPECT_EQ(rig.chart.TimeLabel(k), "");
    EXPECT_EQ(CountColour(rig.Image(), kWhite), kImageWidth * kImageHeight);
    // A count that no tick leaves starts a new cycle instead of reading outside the history.
    rig.program->Mon.TrendCount = -5;
    rig.TickTo(1);
    EXPECT_EQ(rig.program->Mon.TrendCount, 1);
}

} // namespace
