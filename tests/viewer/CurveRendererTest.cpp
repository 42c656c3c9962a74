#include "viewer/ChartGeometry.h"
#include "viewer/CurveRenderer.h"

#include "tests/viewer/PixelCount.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr double kDay = 40000.0; // 2009-07-06
constexpr QRgb kRed = 0xFFFF0000u;

double At(double seconds)
{
    return kDay + seconds / 86400.0;
}

CurveSpec Spec(double fromSeconds, double toSeconds, int width = 1)
{
    CurveSpec spec;
    spec.start = At(fromSeconds);
    spec.end = At(toSeconds);
    spec.width = width;
    const QRgb colours[] = {kRed, 0xFF00A000u, 0xFF0000FFu, 0xFFFF00FFu, 0xFFFF8000u, 0xFF008080u};
    for (int k = 0; k < kViewerChannels; ++k)
        spec.channels[size_t(k)] = {true, colours[k], 0.0, 100.0};
    return spec;
}

// Pixel of a chart point given in twips.
QRgb PixelAt(const QImage& image, int xTwips, int yTwips)
{
    return image.pixel(Chart::Pixels(xTwips), Chart::Pixels(yTwips));
}

// A value per sample of channel 1, the other channels without values.
SampleStore Store(const std::vector<std::pair<double, double>>& secondsAndValues)
{
    SampleStore s;
    for (auto [sec, v] : secondsAndValues)
        s.Append(At(sec), {v, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE});
    return s;
}

} // namespace

TEST(CurveRenderer, ThreeSamplesLandOnTheLeftEdgeTheMiddleAndTheRightEdge)
{
    // 10:00:00, 10:00:10, 10:00:20 over 10:00:00..10:00:20: x 0, 6600, 13200.
    const SampleStore s = Store({{36000, 50}, {36010, 50}, {36020, 50}});
    QImage image;
    RenderCurves(image, s, Spec(36000, 36020));
    const int y = int(Chart::ValueToY(50, 0, 100)); // 3600
    EXPECT_EQ(y, 3600);
    EXPECT_EQ(PixelAt(image, 0, y), kRed);
    EXPECT_EQ(PixelAt(image, 6600, y), kRed);
    EXPECT_EQ(PixelAt(image, 13200, y), kRed);
    EXPECT_EQ(PixelAt(image, 6600, y - 150), 0u); // one line, one pixel high
    EXPECT_EQ(CountPixels(image, kRed), Chart::Pixels(13200) + 1);
}

TEST(CurveRenderer, MissingValuesBreakTheCurve)
{
    // Channel 1: 5, 6, -, 8, 9 gives two segments; channel 2: 5, -, 7, - none.
    SampleStore s;
    const double ch1[] = {50, 60, NO_VALUE, 80, 90};
    const double ch2[] = {50, NO_VALUE, 70, NO_VALUE, NO_VALUE};
    for (int i = 0; i < 5; ++i)
        s.Append(At(i * 10), {ch1[i], ch2[i], NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE});
    const CurveSpec spec = Spec(0, 40);
    QImage image;
    RenderCurves(image, s, spec);
    EXPECT_EQ(CountPixels(image, 0xFF00A000u), 0);
    // Channel 1 drawn from x 0 to 3300 and from 9900 to 13200, nothing between.
    EXPECT_EQ(PixelAt(image, 0, int(Chart::ValueToY(50, 0, 100))), kRed);
    EXPECT_EQ(PixelAt(image, 3300, int(Chart::ValueToY(60, 0, 100))), kRed);
    for (int x = 3450; x < 9900; x += 150)
        for (int y = 0; y < 7200; y += 15)
            ASSERT_EQ(PixelAt(image, x, y), 0u) << x << "," << y;
    EXPECT_EQ(PixelAt(image, 9900, int(Chart::ValueToY(80, 0, 100))), kRed);
}

TEST(CurveRenderer, AValueAboveTheScaleIsCutAtTheTopEdge)
{
    // 150 on 0..100 lies at y -2400, above the plot.
    const SampleStore s = Store({{0, 50}, {10, 150}});
    QImage image;
    RenderCurves(image, s, Spec(0, 10));
    // The segment climbs from (0, 3600) and leaves the plot at its top edge:
    // y 0 reached at x = 13200 * 3600 / 6000 = 7920.
    EXPECT_EQ(PixelAt(image, 0, 3600), kRed);
    EXPECT_EQ(image.pixel(Chart::Pixels(7920), 0), kRed);
    for (int x = Chart::Pixels(7920) + 2; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
}

TEST(CurveRenderer, WidthThreeDrawsThreePixelsAcross)
{
    const SampleStore s = Store({{0, 50}, {10, 50}});
    QImage image;
    RenderCurves(image, s, Spec(0, 10, 3));
    const int x = 400;
    const int y = Chart::Pixels(3600);
    EXPECT_EQ(image.pixel(x, y - 1), kRed);
    EXPECT_EQ(image.pixel(x, y), kRed);
    EXPECT_EQ(image.pixel(x, y + 1), kRed);
    EXPECT_EQ(image.pixel(x, y - 2), 0u);
    EXPECT_EQ(image.pixel(x, y + 2), 0u);
}

TEST(CurveRenderer, DeepZoomOnSamplesDaysAwayDrawsTheClippedSegment)
{
    // Two samples ten days apart, a window of two seconds in the middle:
    // their twips lie far beyond 32 bits, the segment still crosses the plot.
    const double tenDays = 10 * 86400.0;
    const SampleStore s = Store({{0, 0}, {tenDays, 100}});
    const double mid = tenDays / 2;
    QImage image;
    RenderCurves(image, s, Spec(mid - 1, mid + 1));
    // The line is nearly flat at the value 50 across the whole window.
    const int y = Chart::Pixels(3600);
    for (int x : {0, 440, 880})
        EXPECT_EQ(image.pixel(x, y), kRed) << x;
    EXPECT_EQ(CountPixels(image, kRed), image.width());
    QImage reference;
    RenderCurvesEverySegment(reference, s, Spec(mid - 1, mid + 1));
    EXPECT_EQ(image, reference);
}

TEST(CurveRenderer, EmptyWindowOrFlatScaleDrawsNothing)
{
    const SampleStore s = Store({{0, 10}, {10, 20}});
    QImage image;
    RenderCurves(image, s, Spec(5, 5));
    EXPECT_EQ(CountPixels(image, kRed), 0);
    CurveSpec flat = Spec(0, 10);
    flat.channels[0].low = flat.channels[0].high = 40;
    RenderCurves(image, s, flat);
    EXPECT_EQ(CountPixels(image, kRed), 0);
    RenderCurves(image, Store({{0, 10}}), Spec(0, 10));
    EXPECT_EQ(CountPixels(image, kRed), 0);
}

// The column-wise drawing gives every pixel of the segment-by-segment one:
// noise several samples a column, gaps, duplicate times, steep and flat runs, zooms that cut
// the data, inverted and exceeded scales, every line width.
TEST(CurveRenderer, ColumnSpansGiveTheSamePixelsAsEverySegment)
{
    std::mt19937 rng(640);
    std::uniform_real_distribution<double> noise(-40.0, 140.0);
    std::uniform_int_distribution<int> step(0, 3);
    std::bernoulli_distribution gap(0.03);
    SampleStore s;
    double sec = 0;
    for (int i = 0; i < 4000; ++i) {
        sec += step(rng); // some samples share a time
        std::array<double, kViewerChannels> v;
        for (int k = 0; k < kViewerChannels; ++k)
            v[size_t(k)] = gap(rng) ? NO_VALUE : (k == 3 ? 50 + (i % 7) : noise(rng));
        s.Append(At(sec), v);
    }
    struct View {
        double from, to;
        double low, high;
    };
    const View views[] = {
        {0, sec, 0, 100},                 // everything, several samples a column
        {sec * 0.4, sec * 0.41, 0, 100},  // a zoom to 1 %
        {sec * 0.5, sec * 0.5 + 30, 20, 80}, // a few samples, segments crossing the edges
        {-sec, sec * 2, 100, 0},          // inverted scale, data in the middle third
        {sec * 0.3, sec * 0.33, 60, 61},  // most values beyond the scale
    };
    for (const View& view : views) {
        for (int width = 1; width <= 3; ++width) {
            CurveSpec spec = Spec(view.from, view.to, width);
            for (auto& c : spec.channels) {
                c.low = view.low;
                c.high = view.high;
            }
            QImage fast, reference;
            RenderCurves(fast, s, spec);
            RenderCurvesEverySegment(reference, s, spec);
            ASSERT_EQ(fast, reference) << view.from << ".." << view.to << " width " << width;
            // One channel alone as well: the spans are per channel.
            for (int k = 1; k < kViewerChannels; ++k)
                spec.channels[size_t(k)].enabled = false;
            RenderCurves(fast, s, spec);
            RenderCurvesEverySegment(reference, s, spec);
            ASSERT_EQ(fast, reference) << "channel 1 alone, width " << width;
        }
    }
}

TEST(CurveRenderer, ASteepStepToTheNextColumnSplitsItsRowsAtTheMiddle)
{
    // One second a pixel over 880 s; 0..100 on 400 pixels (4 pixels a unit).
    // Down from row 240 to row 245 between columns 0 and 1: rows 240..242
    // stay in column 0; the rows from 243 go to column 1.
    for (const bool down : {true, false}) {
        const double v1 = down ? 50 - 1.25 : 50 + 1.25;
        const SampleStore s = Store({{0, 50}, {1, v1}});
        QImage image;
        RenderCurves(image, s, Spec(0, 880));
        const int y0 = 240;
        const int sign = down ? 1 : -1;
        for (int t = 0; t <= 5; ++t) {
            const int y = y0 + sign * t;
            // Down: the rows with 2t < 5 stay in column 0. Up: the line is
            // taken from its upper end, in column 1, whose rows are those
            // with 2(5 - t) < 5.
            const bool first = down ? 2 * t < 5 : 2 * (5 - t) >= 5;
            EXPECT_EQ(image.pixel(0, y) == kRed, first) << down << " row " << y;
            EXPECT_EQ(image.pixel(1, y) == kRed, !first) << down << " row " << y;
        }
    }
}
