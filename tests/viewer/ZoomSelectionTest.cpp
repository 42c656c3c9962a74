#include "viewer/ZoomSelection.h"

#include "archive/ArchiveValues.h"
#include "viewer/ChartGeometry.h"

#include <gtest/gtest.h>

namespace {

using Release = ZoomSelection::Release;

double Day(const char* text)
{
    return DayNumberOfText(QLatin1String(text)).value_or(-1.0);
}

QString Time(double day)
{
    return DayNumberText(day);
}

// The chart shows 10:00:00..10:10:00; channel 2 runs 100 down to 0, channel
// 3 from -50 to 50, the others 0..100.
ZoomHistory::Level Shown(const char* start = "2010-06-15 10:00:00", const char* end = "2010-06-15 10:10:00")
{
    ZoomHistory::Level level;
    level.start = Day(start);
    level.end = Day(end);
    for (size_t k = 0; k < size_t(kViewerChannels); ++k) {
        level.low[k] = 0;
        level.high[k] = 100;
    }
    level.low[1] = 100;
    level.high[1] = 0;
    level.low[2] = -50;
    level.high[2] = 50;
    return level;
}

// A history at level 0 holding what the chart shows.
ZoomHistory Loaded(const ZoomHistory::Level& shown)
{
    ZoomHistory history;
    history.Reset(shown);
    return history;
}

} // namespace

TEST(ZoomSelection, ADragBandsTheBlockAndItsReleaseAddsTheZoomedLevel)
{
    const float H = Chart::kPlotHeight;
    const float W = Chart::kPlotWidth;
    struct Case {
        const char* what;
        int mode;
        float x0, y0, x1, y1;
        QRectF band; // after the move
        const char *start, *end;
        double low1, high1, low2, high2, low3, high3;
    };
    const Case cases[] = {
        // A quarter to a half of the width: 10:02:30..10:05:00, the scales kept.
        {"X", 1, 3300, 5000, 6600, 100, {3300, 0, 3300, H}, "2010-06-15 10:02:30", "2010-06-15 10:05:00", 0, 100, 100,
         0, -50, 50},
        // y 1800..4200 of 600..6600: 40..80 of 0..100, every channel alike.
        {"Y", 2, 9000, 1800, 100, 4200, {0, 1800, W, 2400}, "2010-06-15 10:00:00", "2010-06-15 10:10:00", 40, 80, 60,
         20, -10, 30},
        // Both in one level; the scale that runs downwards stays so.
        {"X + Y", 3, 3300, 1800, 6600, 4200, {3300, 1800, 3300, 2400}, "2010-06-15 10:02:30", "2010-06-15 10:05:00", 40,
         80, 60, 20, -10, 30},
        // Past the plot's right edge the band's time goes on past the shown end.
        {"X beyond the right edge", 1, 6600, 100, 14520, 100, {6600, 0, 7920, H}, "2010-06-15 10:05:00",
         "2010-06-15 10:11:00", 0, 100, 100, 0, -50, 50},
        // Below the plot's bottom the scales go on below Low.
        {"Y below the plot", 2, 0, 600, 0, 7200, {0, 600, W, 6600}, "2010-06-15 10:00:00", "2010-06-15 10:10:00", -10,
         100, 110, 0, -60, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomHistory::Level shown = Shown();
        ZoomHistory history = Loaded(shown);
        ZoomSelection s;
        ASSERT_TRUE(s.MouseDown(c.mode, c.x0, c.y0));
        EXPECT_TRUE(s.BlockSelecting);
        EXPECT_TRUE(s.BandShown);
        EXPECT_EQ(s.Band, QRectF(c.band.topLeft(), QSizeF(0, 0)));
        ASSERT_TRUE(s.MouseMove(c.mode, c.x1, c.y1));
        EXPECT_EQ(s.Band, c.band);
        EXPECT_EQ(s.MouseUp(c.mode, c.x1, c.y1, shown, history), Release::Zoomed);
        EXPECT_FALSE(s.BandShown);
        EXPECT_FALSE(s.BlockSelecting);
        EXPECT_EQ(s.Band, c.band);
        ASSERT_EQ(history.ZoomLevel, 1);
        const ZoomHistory::Level z = history.Current();
        EXPECT_EQ(Time(z.start), QLatin1String(c.start));
        EXPECT_EQ(Time(z.end), QLatin1String(c.end));
        EXPECT_DOUBLE_EQ(z.low[0], c.low1);
        EXPECT_DOUBLE_EQ(z.high[0], c.high1);
        EXPECT_DOUBLE_EQ(z.low[1], c.low2);
        EXPECT_DOUBLE_EQ(z.high[1], c.high2);
        EXPECT_DOUBLE_EQ(z.low[2], c.low3);
        EXPECT_DOUBLE_EQ(z.high[2], c.high3);
        for (size_t k = 3; k < size_t(kViewerChannels); ++k) {
            EXPECT_DOUBLE_EQ(z.low[k], c.low1);
            EXPECT_DOUBLE_EQ(z.high[k], c.high1);
        }
        // The level below is what was shown.
        EXPECT_EQ(history.At(0).start, shown.start);
        EXPECT_EQ(history.At(0).high, shown.high);
    }
}

TEST(ZoomSelection, ReleasesThatMakeNoBlockAreCancelledAndAddNoLevel)
{
    struct Case {
        const char* what;
        int mode;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"a click in X", 1, 3000, 3000, 3000, 3000},
        {"a click in Y", 2, 3000, 3000, 3000, 3000},
        {"X left of the press", 1, 3000, 3000, 2000, 5000},
        {"Y above the press", 2, 3000, 3000, 5000, 2000},
        {"X + Y right of but above", 3, 3000, 3000, 5000, 2000},
        {"X + Y left of but below", 3, 3000, 3000, 2000, 5000},
        // 10 twips of a 10 minute window are less than a second.
        {"X shorter than a second", 1, 1000, 3000, 1010, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomHistory::Level shown = Shown();
        ZoomHistory history = Loaded(shown);
        ZoomSelection s;
        s.MouseDown(c.mode, c.x0, c.y0);
        s.MouseMove(c.mode, c.x1, c.y1);
        EXPECT_EQ(s.MouseUp(c.mode, c.x1, c.y1, shown, history), Release::Cancelled);
        EXPECT_EQ(history.ZoomLevel, 0);
        EXPECT_EQ(history.ZoomStart.size(), 1u);
        EXPECT_FALSE(s.BandShown);
        EXPECT_FALSE(s.BlockSelecting);
        // A band is never drawn inside out.
        EXPECT_GE(s.Band.width(), 0.0);
        EXPECT_GE(s.Band.height(), 0.0);
    }
}

TEST(ZoomSelection, ModeNoneNeverBandsAndAReleaseWithoutABandIsCancelled)
{
    const ZoomHistory::Level shown = Shown();
    ZoomHistory history = Loaded(shown);
    ZoomSelection s;
    // None: a press, a drag and a release change nothing.
    EXPECT_FALSE(s.MouseDown(0, 1000, 1000));
    EXPECT_FALSE(s.MouseMove(0, 5000, 5000));
    EXPECT_EQ(s.MouseUp(0, 5000, 5000, shown, history), Release::Ignored);
    EXPECT_FALSE(s.BandShown);
    EXPECT_FALSE(s.BlockSelecting);
    EXPECT_EQ(history.ZoomLevel, 0);

    // A move with no press behind it sizes nothing.
    EXPECT_FALSE(s.MouseMove(1, 5000, 5000));
    EXPECT_EQ(s.Band, QRectF());
    // A release in X with no band shown (the press was in None) is cancelled.
    s.MouseDown(0, 1000, 1000);
    EXPECT_EQ(s.MouseUp(1, 5000, 5000, shown, history), Release::Cancelled);
    EXPECT_EQ(history.ZoomLevel, 0);

    // The mode turned to None while a band is dragged: the drag ends there,
    // and the band stays drawn as it was.
    ASSERT_TRUE(s.MouseDown(1, 1000, 1000));
    EXPECT_TRUE(s.MouseMove(1, 2000, 2000));
    EXPECT_FALSE(s.MouseMove(0, 3000, 3000));
    EXPECT_FALSE(s.BlockSelecting);
    EXPECT_FALSE(s.MouseMove(1, 4000, 4000));
    EXPECT_EQ(s.Band.width(), 1000.0);
    EXPECT_EQ(s.MouseUp(0, 4000, 4000, shown, history), Release::Ignored);
    EXPECT_TRUE(s.BandShown);
    EXPECT_EQ(history.ZoomLevel, 0);
    // Back in X, a release still finds that band and zooms to where it is
    // let go.
    EXPECT_EQ(s.MouseUp(1, 4000, 4000, shown, history), Release::Zoomed);
    EXPECT_EQ(history.ZoomLevel, 1);
}

TEST(ZoomSelection, ZoomsStackAndOutAndResetGoBackThroughThem)
{
    // A whole day: a quarter to a half of the width is 06:00..12:00.
    const ZoomHistory::Level day = Shown("2010-06-15 00:00:00", "2010-06-16 00:00:00");
    ZoomHistory history = Loaded(day);
    ZoomSelection s;
    s.MouseDown(1, 3300, 100);
    ASSERT_EQ(s.MouseUp(1, 6600, 7000, day, history), Release::Zoomed);
    EXPECT_EQ(Time(history.Current().start), QStringLiteral("2010-06-15 06:00:00"));
    EXPECT_EQ(Time(history.Current().end), QStringLiteral("2010-06-15 12:00:00"));

    // Each zoom works on what the level before shows.
    s.MouseDown(3, 3300, 600);
    ASSERT_EQ(s.MouseUp(3, 6600, 3600, history.Current(), history), Release::Zoomed);
    EXPECT_EQ(Time(history.Current().start), QStringLiteral("2010-06-15 07:30:00"));
    EXPECT_EQ(Time(history.Current().end), QStringLiteral("2010-06-15 09:00:00"));
    EXPECT_DOUBLE_EQ(history.Current().low[0], 50.0);
    EXPECT_DOUBLE_EQ(history.Current().high[0], 100.0);
    s.MouseDown(2, 0, 600);
    ASSERT_EQ(s.MouseUp(2, 0, 3600, history.Current(), history), Release::Zoomed);
    EXPECT_DOUBLE_EQ(history.Current().low[0], 75.0);
    ASSERT_EQ(history.ZoomLevel, 3);

    // Out drops the top level, Reset every one but the loaded one; neither
    // does anything at level 0.
    ASSERT_TRUE(history.Pop());
    EXPECT_EQ(history.ZoomLevel, 2);
    EXPECT_DOUBLE_EQ(history.Current().low[0], 50.0);
    EXPECT_EQ(Time(history.Current().start), QStringLiteral("2010-06-15 07:30:00"));
    ASSERT_TRUE(history.PopAll());
    EXPECT_EQ(history.ZoomLevel, 0);
    EXPECT_EQ(history.ZoomStart.size(), 1u);
    EXPECT_EQ(history.Current().start, day.start);
    EXPECT_EQ(history.Current().end, day.end);
    EXPECT_EQ(history.Current().low, day.low);
    EXPECT_FALSE(history.Pop());
    EXPECT_FALSE(history.PopAll());
}

TEST(ZoomSelection, AFlatOrEmptyShownLevelZoomsWithoutDividingByZero)
{
    // A flat scale stays flat; a chart that shows no time window (its texts
    // read as nothing) zooms from day 0.
    ZoomHistory::Level flat = Shown();
    flat.low[0] = flat.high[0] = 5;
    ZoomHistory history = Loaded(flat);
    ZoomSelection s;
    s.MouseDown(2, 0, 1800);
    ASSERT_EQ(s.MouseUp(2, 0, 4200, flat, history), Release::Zoomed);
    EXPECT_EQ(history.Current().low[0], 5.0);
    EXPECT_EQ(history.Current().high[0], 5.0);

    const ZoomHistory::Level none{};
    ZoomHistory empty = Loaded(none);
    s.MouseDown(1, 3300, 0);
    EXPECT_EQ(s.MouseUp(1, 6600, 0, none, empty), Release::Cancelled);
    EXPECT_EQ(empty.ZoomLevel, 0);
}
