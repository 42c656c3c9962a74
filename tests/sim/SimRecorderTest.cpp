/*
 * Drives a single SimRecorder directly by register number, with no bus or framing, and checks its
 * register map, its defaults and the values it works out when read. Tests that depend on exact
 * times pass in a FakeClock, move it by hand and read again, so they need no waiting. Data goes in
 * and out as byte arrays, and the offsets given to PutWord, WordAt, FloatAt and LongAt count
 * bytes, two per register.
 */
#include "common/ModbusRtu.h"
#include "sim/SimRecorder.h"

#include <gtest/gtest.h>

namespace {

// A clock the test moves by hand.
struct FakeClock {
    QDateTime now{QDate(2008, 1, 2), QTime(3, 4, 5)};
    SimRecorder::Clock fn()
    {
        // Captures this and not a copy of now, so the recorder sees later changes to now. The
        // FakeClock must therefore outlive the recorder, which is why the tests declare it first.
        return [this] { return now; };
    }
};

// A register outside the map fails the test here and then reads as 0, so the caller's own
// comparison still runs.
uint16_t Reg(const SimRecorder& r, int reg)
{
    const auto v = r.ReadRegister(reg);
    EXPECT_TRUE(v.has_value()) << reg;
    return v.value_or(0);
}

float PvRead(const SimRecorder& r, int channel)
{
    // Each value is a float in two registers, from 30017 for channel 1 to 30039 for channel 12. A
    // failed read gives -1, which cannot be taken for the 0 of an unused channel.
    const auto b = r.ReadRegisters(30015 + 2 * channel, 2);
    return b ? FloatAt(*b, 0) : -1.0f;
}

} // namespace

TEST(SimRecorder, ModelCodeGivesChannelCount)
{
    // The expected counts fit six channels for each whole ten of the model code: 9 gives 0, and 50
    // would give 30 but is held to 12.
    EXPECT_EQ(SimRecorder(1, 10).ChannelCount(), 6);
    EXPECT_EQ(SimRecorder(1, 20).ChannelCount(), 12);
    EXPECT_EQ(SimRecorder(1, 9).ChannelCount(), 0);
    EXPECT_EQ(SimRecorder(1, 50).ChannelCount(), 12); // the map has twelve blocks
}

TEST(SimRecorder, InputBlockHoldsModelVersionClockAndMemory)
{
    FakeClock clk;
    SimRecorder r(1, 20, clk.fn());
    EXPECT_EQ(Reg(r, 30001), 20);
    EXPECT_EQ(Reg(r, 30002), 0x0A01);
    const int clock[6] = {2008, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Reg(r, 30003 + i), clock[i]);
    EXPECT_EQ(Reg(r, 30009), 1);            // recording
    EXPECT_TRUE(Reg(r, 30015) & 0x8000);    // card present
    // Two 32-bit values in one read: the total at byte 0 and, at byte 4, the value of 30045, which
    // must be smaller.
    const auto total = r.ReadRegisters(30043, 4);
    ASSERT_TRUE(total);
    EXPECT_GT(LongAt(*total, 0), LongAt(*total, 4));

    clk.now = clk.now.addSecs(100);
    // 03:04:05 plus 100 seconds is 03:05:45, so seconds and minutes both change.
    EXPECT_EQ(Reg(r, 30008), 45);
    EXPECT_EQ(Reg(r, 30007), 5);
    const auto later = r.ReadRegisters(30045, 2);
    // Grows by one per second of clock time. It is at byte 0 here because this read starts at
    // 30045, not at 30043.
    EXPECT_EQ(LongAt(*later, 0), LongAt(*total, 4) + 100);
    EXPECT_EQ(Reg(r, 30047), 10);
}

TEST(SimRecorder, PvValuesMoveAndStopBeyondTheChannelCount)
{
    FakeClock clk;
    SimRecorder r(1, 10, clk.fn());
    float before[13];
    for (int c = 1; c <= 12; ++c)
        before[c] = PvRead(r, c);
    clk.now = clk.now.addSecs(7);
    for (int c = 1; c <= 6; ++c) {
        const float now = PvRead(r, c);
        EXPECT_NE(now, before[c]) << c;
        EXPECT_GE(now, 0.0f);
        EXPECT_LE(now, 500.0f); // inside the default display range
        // The clock has moved 7 seconds since the recorder was made, so the register and PvAt must
        // agree for that moment.
        EXPECT_FLOAT_EQ(now, float(r.PvAt(c, 7.0)));
    }
    // Model 10 has six channels. The registers of the other six can still be read and hold 0.
    for (int c = 7; c <= 12; ++c)
        EXPECT_EQ(PvRead(r, c), 0.0f) << c;
}

TEST(SimRecorder, ChannelBlockStartsWithNamesUnitsAndRanges)
{
    SimRecorder r(1, 20);
    const auto b = r.ReadRegisters(ChannelBlockFirst(12), CHANNEL_BLOCK_COUNT);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->left(10), QByteArray("CH12\0\0\0\0\0\0", 10));
    // The literal is split after \xB0 because a hex escape takes in all hex digits that follow,
    // and C is one. The explicit length keeps the trailing zeros.
    EXPECT_EQ(b->mid(10, 6), QByteArray("\xB0" "C\0\0\0\0", 6));
    // B+n counts registers from 1, so it lies at byte 2 * (n - 1): B+10 is at byte 18.
    EXPECT_EQ(WordAt(*b, 2 * 9), 1);    // RANGE_CODE (B+10): TYPE K
    EXPECT_EQ(WordAt(*b, 2 * 15), 11);  // COLOR (B+16): palette index of channel 12
    EXPECT_EQ(FloatAt(*b, 2 * 31), 500.0f); // DISP_RANGE_MAX (B+32)
    EXPECT_EQ(FloatAt(*b, 2 * 41), 400.0f); // ALARM01_SV (B+42)
}

TEST(SimRecorder, CommonBlockDefaultsAndLiveClock)
{
    FakeClock clk;
    SimRecorder r(7, 10, clk.fn());
    EXPECT_EQ(Reg(r, 40031), 7); // RS232 address is the recorder's own
    EXPECT_EQ(Reg(r, 40038), 7);
    EXPECT_EQ(Reg(r, 40033), 1); // 19200
    // The same clock as in 30003 to 30008, shown again in holding registers from the year in 40025
    // to the seconds in 40030.
    EXPECT_EQ(Reg(r, 40025), 2008);
    EXPECT_EQ(Reg(r, 40030), 5);
}

TEST(SimRecorder, MapEdges)
{
    // Channel blocks start 100 registers apart and hold 93, so block 12 runs from 41201 to 41293,
    // and 41301 would begin a thirteenth.
    struct Case {
        int reg;
        bool inMap;
    } cases[] = {
        {30000, false}, {30001, true}, {30047, true}, {30048, false},
        {40000, false}, {40001, true}, {40074, true}, {40075, false},
        {40100, false}, {40101, true}, {40193, true}, {40194, false},
        {41201, true}, {41293, true}, {41294, false}, {41301, false},
    };
    SimRecorder r(1, 20);
    for (const Case& c : cases)
        EXPECT_EQ(r.ReadRegister(c.reg).has_value(), c.inMap) << c.reg;
    EXPECT_FALSE(r.ReadRegisters(40070, 6)); // runs past the common block
}

TEST(SimRecorder, WritesGoToHoldingRegistersOnly)
{
    SimRecorder r(1);
    QByteArray two;
    PutWord(two, 0, 0x1234);
    PutWord(two, 2, 0xFFFF);
    EXPECT_TRUE(r.WriteRegisters(40109, two));
    EXPECT_EQ(Reg(r, 40109), 0x1234);
    EXPECT_EQ(Reg(r, 40110), 0xFFFF);
    EXPECT_FALSE(r.WriteRegisters(30001, two));
    EXPECT_FALSE(r.WriteRegisters(40074, two)); // 40075 is no register
    EXPECT_EQ(Reg(r, 40074), 0);               // and nothing was stored
}

TEST(SimRecorder, ClockWriteSetsTheRecorderClock)
{
    FakeClock clk;
    SimRecorder r(1, 10, clk.fn());
    QByteArray six;
    const int date[6] = {2011, 12, 31, 23, 59, 50};
    for (int i = 0; i < 6; ++i)
        PutWord(six, 2 * i, uint16_t(date[i]));
    ASSERT_TRUE(r.WriteRegisters(40025, six));
    clk.now = clk.now.addSecs(15); // the clock runs on across the new year
    // 23:59:50 on 31 December plus 15 seconds: all six fields roll over, and the input and holding
    // copies must agree.
    const int expect[6] = {2012, 1, 1, 0, 0, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Reg(r, 30003 + i), expect[i]) << i;
        EXPECT_EQ(Reg(r, 40025 + i), expect[i]) << i;
    }

    // An impossible date is taken (the write succeeds) but the clock runs on.
    QByteArray month;
    PutWord(month, 0, 13);
    EXPECT_TRUE(r.WriteRegisters(40026, month));
    EXPECT_EQ(Reg(r, 30004), 1);
}

TEST(SimRecorder, AlarmsAndRelaysFollowTheSetValues)
{
    FakeClock clk;
    SimRecorder r(1, 20, clk.fn());
    // Alarm 1 of channel 2 trips at or above 0: it is always on.
    QByteArray sv;
    // The set value is a float and fills two registers, B+42 and B+43.
    PutFloat(sv, 0, 0.0f);
    ASSERT_TRUE(r.WriteRegisters(ChannelBlockBase(2) + 42, sv));
    // Alarm 1 of channel 10 likewise, driving relay 10.
    ASSERT_TRUE(r.WriteRegisters(ChannelBlockBase(10) + 42, sv));
    // Four channels share a status register with four bits each, lowest channel first. Channels 2
    // and 10 are both second in their group, so alarm 1 is bit 4 for each, in different registers.
    EXPECT_TRUE(Reg(r, 30014) & (1u << 4));         // ALARM_STATUS(1-4): channel 2, alarm 1
    EXPECT_TRUE(Reg(r, 30012) & (1u << 4));         // ALARM_STATUS(9-12): channel 10, alarm 1
    // Relay n is bit n - 1 of 30016.
    EXPECT_TRUE(Reg(r, 30016) & (1u << 1));         // relay 2
    EXPECT_TRUE(Reg(r, 30016) & (1u << 9));         // relay 10
}

// A pin overrides what the recorder works out for an input register, which WriteRegisters cannot
// change. Releasing it brings the worked-out value back, here 0.
TEST(SimRecorder, PinnedInputsStayUntilReleased)
{
    SimRecorder r(1);
    r.PinInput(30011, 0x0003); // burn-out of channel 1
    EXPECT_EQ(Reg(r, 30011), 3);
    r.ReleaseInput(30011);
    EXPECT_EQ(Reg(r, 30011), 0);
}
