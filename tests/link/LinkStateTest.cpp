/*
 * Checks the polling-list helpers of mdlComm and the start values of mdlComm and mdlZT640. The
 * list tests build their state through ListOf, set an index or address by hand, and compare the
 * index that comes back or is left in the object. Indexes count from 0, and -1 means no device was
 * found.
 */
#include "link/mdlComm.h"

#include <gtest/gtest.h>

namespace {

mdlComm ListOf(std::vector<int32_t> ids, std::vector<bool> present = {})
{
    mdlComm c;
    c.DeviceIds = ids;
    // Without flags every device counts as absent; a given vector must have one flag per id, since
    // its length is not checked here.
    c.DevicePresent = present.empty() ? std::vector<bool>(ids.size(), false) : present;
    c.LastDeviceIndex = int32_t(ids.size()) - 1;
    return c;
}

TEST(LinkStateTest, NextScanIndex)
{
    struct Case {
        int listed, pollIndex, expected;
    };
    // Five devices end at index 4, so 3 moves on to 4 and 4 wraps to 0; a single device follows
    // itself.
    const Case cases[] = {{5, 0, 1}, {5, 3, 4}, {5, 4, 0}, {1, 0, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        mdlComm m = ListOf(std::vector<int32_t>(size_t(c.listed), 1));
        m.PollIndex = c.pollIndex;
        EXPECT_EQ(m.NextScanIndex(), c.expected) << c.listed << "/" << c.pollIndex;
    }
}

TEST(LinkStateTest, FindPresentDevice)
{
    const mdlComm onlySecond = ListOf({1, 2, 3, 4, 5}, {false, true, false, false, false});
    const mdlComm none = ListOf({1, 2, 3}, {false, false, false});
    const mdlComm all = ListOf({1, 2, 3}, {true, true, true});
    struct Case {
        const mdlComm* list;
        int start, expected;
    };
    const Case cases[] = {
        {&onlySecond, 3, -1}, // no wrap by itself
        {&onlySecond, 5, 1},  // past the end: from 0
        {&onlySecond, 0, 1},  {&onlySecond, 1, 1}, {&onlySecond, 2, -1},
        {&none, 0, -1},       {&none, 7, -1},
        {&all, 2, 2},         {&all, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list->FindPresentDevice(c.start), c.expected) << "start " << c.start;
}

TEST(LinkStateTest, FindSelectedIndex)
{
    mdlComm m = ListOf({3, 17, 42});
    m.SelectedIndex = 2;
    // Starting from 2 rather than 0 shows that a failed lookup keeps the old index instead of
    // resetting it.
    m.SelectedDevice = 99; // not listed: unchanged
    m.FindSelectedIndex();
    EXPECT_EQ(m.SelectedIndex, 2);
    m.SelectedDevice = 17;
    m.FindSelectedIndex();
    EXPECT_EQ(m.SelectedIndex, 1);
    m.SelectedDevice = 3;
    m.FindSelectedIndex();
    EXPECT_EQ(m.SelectedIndex, 0);
}

TEST(LinkStateTest, StartValues)
{
    const mdlComm m;
    EXPECT_EQ(m.CurrentCommand, CMD_NONE);
    EXPECT_EQ(m.PendingCommand, 0);
    EXPECT_EQ(m.ForcedPollIndex, 0);
    EXPECT_EQ(m.SelectedDevice, 0);
    EXPECT_TRUE(m.TxFrame.isEmpty());
    const mdlZT640 z;
    EXPECT_EQ(z.ChannelCount, 6);
    EXPECT_FALSE(z.ParamReadDone);
}

} // namespace
