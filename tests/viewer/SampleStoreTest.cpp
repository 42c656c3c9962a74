/*
 * Checks the viewer's sample store and its zoom history. Samples go in through Append, which fills
 * a time array and six value arrays side by side, and the searches give indexes into them. Zoom
 * levels are pushed on a base level and popped off again.
 */
#include "viewer/SampleStore.h"

#include <gtest/gtest.h>

namespace {

double Sec(int s)
{
    return 40000.0 + s / 86400.0;
}

SampleStore Store(std::initializer_list<int> seconds)
{
    SampleStore s;
    double v = 0;
    // Channel 1 carries the sample's index, so a test can tell two samples of the same second
    // apart.
    for (int sec : seconds)
        s.Append(Sec(sec), {v++, 0, 0, 0, 0, NO_VALUE});
    return s;
}

} // namespace

TEST(SampleStore, AppendKeepsTheArraysParallel)
{
    SampleStore s = Store({0, 10, 10, 20});
    ASSERT_EQ(s.SampleCount(), 4);
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        EXPECT_EQ(s.SampleValue(ch).size(), 4u);
    EXPECT_EQ(s.SampleValue1[2], 2.0);
    EXPECT_EQ(s.SampleValue6[3], NO_VALUE);
    s.Clear();
    EXPECT_EQ(s.SampleCount(), 0);
    EXPECT_TRUE(s.SampleValue3.empty());
}

TEST(SampleStore, HoldsAtMost64BytesPerSampleOnceShrunk)
{
    SampleStore s;
    for (int i = 0; i < 100000; ++i)
        s.Append(Sec(i), {1, 2, 3, 4, 5, 6});
    s.Shrink();
    EXPECT_LE(double(s.BytesHeld()) / s.SampleCount(), 64.0);
}

TEST(SampleStore, TrimKeepsRoomForTheNextLoadWithin64BytesASample)
{
    SampleStore s;
    for (int i = 0; i < 70000; ++i)
        s.Append(Sec(i), {1, 2, 3, 4, 5, 6});
    s.Trim();
    EXPECT_LE(double(s.BytesHeld()) / s.SampleCount(), 64.0);
    const size_t room = s.SampleTime.capacity();
    s.Clear();
    // The room held is for at least 70000 samples. 65000 samples may hold 4,160,000 bytes, which
    // is 59.4 for each of 70000 places, so keeping it can still meet the limit.
    for (int i = 0; i < 65000; ++i)
        s.Append(Sec(i), {1, 2, 3, 4, 5, 6});
    s.Trim();
    EXPECT_EQ(s.SampleTime.capacity(), room); // close enough: kept
    EXPECT_LE(double(s.BytesHeld()) / s.SampleCount(), 64.0);
    s.Clear();
    // 1000 samples may hold 64,000 bytes, less than one byte for each of the old places, so Trim
    // has to give room back.
    for (int i = 0; i < 1000; ++i)
        s.Append(Sec(i), {1, 2, 3, 4, 5, 6});
    s.Trim();
    EXPECT_LE(double(s.BytesHeld()) / s.SampleCount(), 64.0);
}

TEST(SampleStore, BinarySearchesFindSamplesAroundATime)
{
    const SampleStore s = Store({0, 10, 10, 20});
    struct Case {
        double t;
        int lastAtOrBefore, firstAtOrAfter, firstOfSecond;
    };
    const Case cases[] = {
        {Sec(-1), -1, 0, -1},
        {Sec(0), 0, 0, 0},
        {Sec(5), 0, 1, -1},
        {Sec(10), 2, 1, 1}, // duplicates: the last at or before, the first of the second
        {Sec(20), 3, 3, 3},
        {Sec(25), 3, 4, -1},
    };
    // A search that finds nothing gives -1 going back but the sample count going forward: at
    // second 25 that is 4.
    for (const Case& c : cases) {
        EXPECT_EQ(s.LastAtOrBefore(c.t), c.lastAtOrBefore) << c.t;
        EXPECT_EQ(s.FirstAtOrAfter(c.t), c.firstAtOrAfter) << c.t;
        EXPECT_EQ(s.FirstOfSecond(c.t), c.firstOfSecond) << c.t;
    }
    const SampleStore empty;
    EXPECT_EQ(empty.LastAtOrBefore(Sec(0)), -1);
    EXPECT_EQ(empty.FirstOfSecond(Sec(0)), -1);
}

TEST(ZoomHistory, PushPopAndResetKeepFourteenParallelArrays)
{
    ZoomHistory z;
    ZoomHistory::Level l0;
    l0.start = 1;
    l0.end = 2;
    l0.low.fill(-30);
    l0.high.fill(30);
    z.Reset(l0);
    EXPECT_EQ(z.ZoomLevel, 0);
    // The base level can't be popped, and false says there was nothing to go back to.
    EXPECT_FALSE(z.Pop());
    EXPECT_FALSE(z.PopAll());

    // Levels 1 to 3 start at 1.1, 1.2 and 1.3, so two pops must bring back 1.1 and a low of -1.
    for (int i = 1; i <= 3; ++i) {
        ZoomHistory::Level l = l0;
        l.start = 1 + i * 0.1;
        l.low[2] = -i;
        z.Push(l);
    }
    EXPECT_EQ(z.ZoomLevel, 3);
    EXPECT_EQ(z.ZoomStart.size(), 4u);
    EXPECT_EQ(z.ZoomHigh[5].size(), 4u);
    EXPECT_TRUE(z.Pop());
    EXPECT_TRUE(z.Pop());
    EXPECT_EQ(z.ZoomLevel, 1);
    EXPECT_DOUBLE_EQ(z.Current().start, 1.1);
    EXPECT_EQ(z.Current().low[2], -1);
    EXPECT_TRUE(z.PopAll());
    EXPECT_EQ(z.ZoomLevel, 0);
    EXPECT_EQ(z.ZoomLow[2].size(), 1u);
    EXPECT_EQ(z.Current().start, 1);
    EXPECT_EQ(z.Current().high[0], 30);
}
