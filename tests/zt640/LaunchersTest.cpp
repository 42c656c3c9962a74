// The main window's launchers: the monitoring windows and the clock window
// open modally through the window's hook.
#include "controls/XButton.h"
#include "link/ZtProgram.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_Main.h"

#include <QAction>
#include <QDialog>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every monitoring item of the main window opens its window through the hook.
TEST(SingleWindows, MainWindowOpensEachModally)
{
    TempProgramFolder folder;
    ZtProgram prog;
    frmZT_Main main(prog);
    std::vector<std::string> shown;
    // The hook takes the place of running the dialog, so the test is not blocked; the meta-object
    // gives the class of the window actually made.
    main.ShowModal = [&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parent(), &main);
    };
    // Online items start disabled, and trigger() on a disabled QAction does nothing, so they are
    // enabled first.
    main.SetPortClosedState(false);
    for (QAction* item : {main.mOnlineSingleLine, main.mOnlineSingleBar, main.mOnlineSingleText, main.mOnlineMulti,
                          main.mOnlineMultiPV})
        item->trigger();
    for (int button : {4, 12, 13, 5, 14})
        main.btnMenu_Click(button);
    const std::vector<std::string> expected = {"frmZT_Mon_Single", "frmZT_Mon_Bar",   "frmZT_Mon_Text",
                                               "frmZT_Mon_Multi",  "frmZT_Mon_MultiPV"};
    ASSERT_EQ(shown.size(), 10u);
    // Items and buttons go through the five windows in the same order, so entry i must match i %
    // 5: shown[7], from button 13, is expected[2], "frmZT_Mon_Text".
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(shown[i], expected[i % 5]) << i;
}

TEST(DateReserve, MainWindowItemOpensItModally)
{
    TempProgramFolder folder;
    ZtProgram prog;
    frmZT_Main main(prog);
    std::vector<std::string> shown;
    main.ShowModal = [&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        d.close();
    };
    main.SetPortOpen(true);
    main.SetPortClosedState(false);
    main.LinkPortToggle = [] {};
    main.btnMenu[15]->click();
    main.mPMeterSysDate->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"frmZT_DateReserve", "frmZT_DateReserve"}));
    EXPECT_EQ(prog.Comm.PendingCommand, CMD_POLL);
    // Emptied so that taking the window down here does not end the program.
    main.EndProgram = [] {};
    main.hide();
}
