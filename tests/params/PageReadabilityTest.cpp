// Every settings page reads at its opening size, tab by tab: no text cut,
// none drawn as empty boxes (the record page's Korean note), and every text,
// greyed ones on the chosen green included, keeps its contrast.
#include "common/Grid.h"
#include "controls/ChoiceButton.h"
#include "params/frmZT_P_ARM_DI.h"
#include "params/frmZT_P_Channel.h"
#include "params/frmZT_P_Display.h"
#include "params/frmZT_P_Main.h"
#include "params/frmZT_P_System.h"
#include "params/ParamGrid.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Grids {
    Grids() { SetupParamGrids(sprdP, sprdP_CH, 6); }
    Grid sprdP, sprdP_CH;
};

void ExpectReadable(QWidget& page, const std::string& what)
{
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(&page).isEmpty()) << what << ":\n" << LayoutProblems(&page).join('\n').toStdString();
    EXPECT_TRUE(TitleProblems(&page).isEmpty()) << what << ":\n" << TitleProblems(&page).join('\n').toStdString();
    EXPECT_TRUE(ContrastProblems(&page).isEmpty()) << what << ":\n" << ContrastProblems(&page).join('\n').toStdString();
}

} // namespace

TEST(PageReadability, RecordAndDisplayPages)
{
    Grids g;
    {
        frmZT_P_Main page(g.sprdP, g.sprdP_CH);
        page.show();
        page.tmrRefresh_Timer();
        ExpectReadable(page, "record page");
    }
    {
        frmZT_P_Display page(g.sprdP);
        page.show();
        page.tmrRefresh_Timer();
        ExpectReadable(page, "display page");
    }
}

TEST(PageReadability, ChannelPageEveryTab)
{
    // Math off, as a new channel is: the math controls are disabled and the
    // chosen β type is green.
    Grids g;
    frmZT_P_Channel page(g.sprdP_CH, [] { return 6; });
    page.show();
    for (int t = 0; t < page.SSTab1->count(); ++t) {
        page.SSTab1->setCurrentIndex(t);
        page.tmrRefresh_Timer();
        ExpectReadable(page, "channel page tab " + std::to_string(t + 1));
    }
    EXPECT_FALSE(page.btnBType[0]->isEnabled());
    EXPECT_EQ(page.btnBType[0]->BackColor(), kGreen);
}

TEST(PageReadability, SystemPageEveryTab)
{
    // Offline, as the editor opens it: the clock tab's entries and its
    // chosen green button are disabled.
    Grids g;
    frmZT_P_System page(g.sprdP, g.sprdP_CH);
    page.show();
    for (int t = 0; t < 6; ++t) {
        page.SetTab(t);
        ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
        ExpectReadable(page, "system page tab " + std::to_string(t + 1));
    }
}

TEST(PageReadability, AlarmAndInputPage)
{
    Grids g;
    frmZT_P_ARM_DI page(g.sprdP, g.sprdP_CH, [] { return 6; });
    page.show();
    page.tmrRefresh_Timer();
    ExpectReadable(page, "alarm and digital-input page");
}
