// The monitoring windows over a polled recorder: the simulated recorder on a
// pseudo-terminal, the main window and its link as the program joins them,
// and each window opened from its menu item while polling goes on.
#include "common/ChannelPalette.h"
#include "common/Grid.h"
#include "controls/GradientLabel.h"
#include "link/LinkEngine.h"
#include "monitor/frmZT_Mon_Bar.h"
#include "monitor/frmZT_Mon_Multi.h"
#include "monitor/frmZT_Mon_Single.h"
#include "monitor/frmZT_Mon_Text.h"
#include "platform/NumberText.h"
#include "tests/support/TestSupport.h"
#include "tests/zt640/PtyLinkRig.h"
#include "zt640/frmZT_Main.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Recorder 2 is listed but silent: the scan waits out its three time-outs
// at the program's own reply time-out, which a loaded machine never mistakes
// for a late reply of the others.
struct PtyRig : PtyLinkRig {
    PtyRig()
        : PtyLinkRig("O\tA\r\nO\tB\r\nO\tC\r\n", {1, 3})
    {
        EXPECT_TRUE(opened) << error.toStdString();
    }

    // The port is open, the parameters are read and both recorders polled.
    void OpenAndPoll()
    {
        window->mOnlinePortOpen_Click();
        ASSERT_TRUE(WaitFor([&] { return prog->ZT.ParamReadDone; }, 15000));
        ASSERT_TRUE(WaitFor([&] { return Mon(1, 2) == "10" && Mon(3, 2) == "10"; }, 5000));
    }
    QString Mon(int row, int col) const { return prog->Tables.sprdMon.Text(row, col); }
    // The selected recorder's value of a channel as its window shows it.
    QString Shown(int channel) const
    {
        return FormatWithChFormat(LeadingNumber(Mon(1, LiveTables::kMonFirstPvCol + channel - 1)), "0.0");
    }
};

TEST(MonitorPty, WindowsFollowThePolledRecorder)
{
    PtyRig rig;
    ASSERT_TRUE(rig.opened);
    rig.prog->Mon.TrendCount = 1234;
    rig.OpenAndPoll();
    EXPECT_EQ(rig.prog->Mon.TrendCount, 0) << "opening the port restarts the trend history";
    EXPECT_EQ(rig.prog->Comm.SelectedDevice, 1);

    std::vector<QString> opened;
    rig.window->ShowModal = [&](QDialog& d) {
        opened.push_back(d.objectName());
        d.show();
        if (auto* trend = qobject_cast<frmZT_Mon_Single*>(&d)) {
            // Its own timer ticks while the link polls on.
            const int polls = rig.prog->Tables.sprdCommState.Text(1, 1).toInt();
            ASSERT_TRUE(WaitFor([&] { return rig.prog->Mon.TrendCount >= 3; }, 5000));
            EXPECT_GT(rig.prog->Tables.sprdCommState.Text(1, 1).toInt(), polls);
            trend->tmrDispGraph_Timer();
            const int c = rig.prog->Mon.TrendCount;
            for (int ch = 1; ch <= 6; ++ch) {
                EXPECT_EQ(trend->lblCH_Val[ch - 1]->text(), rig.Shown(ch)) << ch;
                EXPECT_EQ(rig.prog->Mon.Trend(ch - 1, c),
                          float(LeadingNumber(rig.Mon(1, LiveTables::kMonFirstPvCol + ch - 1))));
                EXPECT_EQ(trend->lblCH_Unit[ch - 1]->text(), "°C");
                EXPECT_EQ(trend->lblRowScale_Max[ch - 1]->text(), "500.0");
                EXPECT_EQ(trend->lblRowScale_Min[ch - 1]->text(), "0.0");
                EXPECT_EQ(trend->lblRowScale_Mid[ch - 1]->text(), "250.0");
            }
            // The newest segment of channel 2 lies at its value's pixel row.
            const double v = LeadingNumber(rig.Mon(1, LiveTables::kMonFirstPvCol + 1));
            const int x = Trend::PixelX(c * Trend::kSampleStep);
            const int y = Trend::PixelY(*Trend::ValueY(v, 500, 0));
            EXPECT_EQ(FromQColor(trend->Chart().Picture().pixelColor(x, y)), PaletteColor(1));
            EXPECT_FALSE(trend->lblSysDate->text().isEmpty());
            EXPECT_EQ(trend->lblSysTime->text().size(), 8);
        } else if (auto* bar = qobject_cast<frmZT_Mon_Bar*>(&d)) {
            ASSERT_TRUE(WaitFor([&] { return bar->lblCH_Val[0]->text() != "----.-"; }, 3000));
            bar->tmrDispGraph_Timer();
            for (int ch = 1; ch <= 6; ++ch) {
                const double v = LeadingNumber(rig.Mon(1, LiveTables::kMonFirstPvCol + ch - 1));
                EXPECT_EQ(bar->lblCH_Val[ch - 1]->text(), rig.Shown(ch)) << ch;
                const std::optional<BarPlace> place =
                    BarPlacement(float(v), 500.0f, 0.0f, frmZT_Mon_Bar::kPanelHeight);
                ASSERT_TRUE(place);
                EXPECT_EQ(bar->picRowScale[ch - 1]->Bar().top, place->top) << ch;
            }
            EXPECT_EQ(bar->lblSDC_Ratio->text().size(), 3);
        } else if (auto* text = qobject_cast<frmZT_Mon_Text*>(&d)) {
            ASSERT_TRUE(WaitFor([&] { return text->lblRangeH[0]->text() == "500.0"; }, 3000));
            text->tmrDispGraph_Timer();
            for (int ch = 1; ch <= 6; ++ch) {
                EXPECT_EQ(text->lblPV[ch - 1]->Caption(), rig.Shown(ch)) << ch;
                EXPECT_EQ(text->lblUnit[ch - 1]->LeftColor(), PaletteColor(ch - 1));
            }
        } else if (auto* table = qobject_cast<frmZT_Mon_Multi*>(&d)) {
            ASSERT_TRUE(WaitFor([&] { return table->sprdMon->MaxRows() == 3; }, 3000));
            table->tmrRefresh_Timer();
            EXPECT_EQ(table->sprdMon->Text(1, 0), "1");
            EXPECT_EQ(table->sprdMon->Text(1, 1), "O");
            EXPECT_EQ(table->sprdMon->Text(3, 0), "3");
            EXPECT_EQ(table->sprdMon->Text(2, 1), "X") << "recorder 2 does not answer";
            for (int ch = 1; ch <= 6; ++ch) {
                EXPECT_EQ(table->sprdMon->Text(1, ch + 1), rig.Mon(1, LiveTables::kMonFirstPvCol + ch - 1));
                EXPECT_FALSE(table->sprdMon->Text(3, ch + 1).isEmpty());
            }
        }
        d.close();
    };
    rig.window->mOnlineSingleLine->trigger();
    rig.window->mOnlineSingleBar->trigger();
    rig.window->mOnlineSingleText->trigger();
    rig.window->mOnlineMultiPV->trigger();
    const std::vector<QString> expected = {"frmZT_Mon_Single", "frmZT_Mon_Bar", "frmZT_Mon_Text", "frmZT_Mon_MultiPV"};
    EXPECT_EQ(opened, expected);
}

} // namespace
