// The parameter editor window: page dispatch, the repaint from ParamCache,
// Upload/Download, New, the file buttons and closing.
#include "link/DeviceList.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"
#include "params/frmZT_Parameter.h"
#include "platform/Grid.h"

#include <gtest/gtest.h>

namespace {

using P = ParamPage;

} // namespace

TEST(ParamEditorDispatch, CommonRowsOpenTheirPages)
{
    struct Case {
        int col, row;
        ParamPageChoice want;
    };
    const Case cases[] = {
        {3, 1, {P::Main, 0, 0}},     {3, 2, {P::Display, 0, 0}},  {3, 9, {P::Display, 0, 0}},
        {3, 10, {P::System, 0, 0}},  {3, 14, {P::System, 0, 0}},  {3, 15, {P::System, 1, 0}},
        {3, 16, {P::System, 5, 0}},  {3, 17, {P::System, 0, 0}},  {3, 18, {P::System, 2, 0}},
        {3, 30, {P::System, 2, 0}},  {3, 31, {P::System, 3, 0}},  {3, 37, {P::System, 3, 0}},
        {3, 38, {P::System, 4, 0}},  {3, 44, {P::System, 4, 0}},  {3, 45, {P::ArmDi, 0, 0}},
        {3, 68, {P::ArmDi, 0, 0}},
        // The description column, the heading rows, the corner and rows past the grid open nothing.
        {1, 10, {}}, {2, 10, {}}, {3, 0, {}}, {0, 0, {}}, {0, 5, {}}, {3, 69, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonPageFor(c.col, c.row), c.want) << c.col << "," << c.row;
}

TEST(ParamEditorDispatch, ChannelRowsOpenTheirPages)
{
    struct Case {
        int col, row;
        ParamPageChoice want;
    };
    const Case cases[] = {
        // The heading of a channel column: the channel page, first tab, that channel.
        {7, 0, {P::Channel, 0, 5}},
        {3, 1, {P::Channel, 0, 1}},  {4, 2, {P::Channel, 0, 2}},  {5, 4, {P::Channel, 0, 3}},
        {5, 7, {P::Channel, 0, 3}},  {5, 5, {P::Channel, 1, 3}},  {5, 6, {P::Channel, 1, 3}},
        {5, 17, {P::Channel, 1, 3}}, {5, 20, {P::Channel, 1, 3}}, {5, 8, {P::Channel, 2, 3}},
        {5, 9, {P::Channel, 2, 3}},  {5, 23, {P::Channel, 2, 3}}, {5, 25, {P::Channel, 2, 3}},
        {5, 11, {P::Channel, 3, 3}}, {5, 16, {P::Channel, 3, 3}}, {5, 21, {P::Channel, 4, 3}},
        {14, 22, {P::Channel, 4, 12}},
        // Display switch, colour and alarm cells: other pages, no channel handed over.
        {7, 3, {P::Main, 0, 0}},     {7, 10, {P::System, 1, 0}},  {7, 26, {P::ArmDi, 0, 0}},
        {7, 61, {P::ArmDi, 0, 0}},
        // Description and key columns, past the grid, the corner.
        {1, 5, {}}, {2, 5, {}}, {0, 0, {}}, {1, 0, {}}, {15, 5, {}}, {5, 62, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelPageFor(c.col, c.row), c.want) << c.col << "," << c.row;
}

TEST(ParamEditorWindow, ClosingPostsThePoll)
{
    ZtProgram prog;
    frmZT_Parameter editor(prog);
    prog.Comm.PendingCommand = CMD_UPLOAD_COMMON + 3;
    editor.btnClose_Click();
    EXPECT_EQ(prog.Comm.PendingCommand, CMD_POLL);
    // Once only: a later request is not replaced when the window goes.
    prog.Comm.PendingCommand = CMD_SCAN;
    editor.close();
    EXPECT_EQ(prog.Comm.PendingCommand, CMD_SCAN);
}
