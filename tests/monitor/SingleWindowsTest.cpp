// The trend, bar and text windows offscreen, fed through the main window's
// tables and ticked by hand; the main window opens each through its hook.
#include "common/ChannelPalette.h"
#include "controls/GradientLabel.h"
#include "controls/MyLabel.h"
#include "controls/XProgressBar.h"
#include "link/DeviceList.h"
#include "link/ZtProgram.h"
#include "monitor/frmZT_Mon_Bar.h"
#include "monitor/frmZT_Mon_Multi.h"
#include "monitor/frmZT_Mon_Single.h"
#include "monitor/frmZT_Mon_Text.h"
#include "monitor/RowScalePanel.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A program set with recorders 1 and 2 listed, the second selected and its
// row filled by a poll reply (its model code is there), in an empty program
// folder.
struct Rig {
    // SelectedIndex counts from 0, so 1 means table row 2, the row that Mon writes. The model code
    // makes the recorder count as having answered; without it the windows show no values.
    Rig()
    {
        SetDeviceList(prog->Comm, prog->Tables, {1, 2});
        prog->Comm.SelectedIndex = 1;
        prog->Comm.SelectedDevice = 2;
        Mon(LiveTables::kMonModelCol, "10");
    }
    void Mon(int col, const QString& text) { prog->Tables.sprdMon.SetText(2, col, text); }
    // In this table the row is the setting and the column is the channel, counted from 1.
    void Cache(int row, int channel, const QString& text) { prog->Tables.sprdP_CH.SetText(row, channel, text); }
    // Takes the maximum before the minimum. fp is the number of decimals as text: "1" makes a
    // limit of 100 show as 100.0.
    void Range(int channel, const QString& fp, const QString& max, const QString& min)
    {
        Cache(ChannelRow::FP_LOCATE, channel, fp);
        Cache(ChannelRow::DISP_RANGE_MAX, channel, max);
        Cache(ChannelRow::DISP_RANGE_MIN, channel, min);
    }
    // Channels count from 1 here, while the window's label and panel arrays count from 0: Value(3,
    // ...) shows up in lblCH_Val[2].
    void Value(int channel, const QString& text) { Mon(LiveTables::kMonFirstPvCol + channel - 1, text); }

    // Declared before prog, so the folder is set up before the program object is constructed and
    // outlives it.
    TempProgramFolder folder;
    std::unique_ptr<ZtProgram> prog = std::make_unique<ZtProgram>();
};

// The format is named, so it does not depend on the file's extension. A failed assertion leaves
// this helper but not the calling test, which runs on without the icon.
void WriteIcon(const TempProgramFolder& folder, const QString& name)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QImageWriter writer(folder.file(name), "ico");
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

// The arguments are value, maximum, minimum and panel height (7695). The top is rounded and the
// height is what remains below it: 25 of 100 gives 7695 - 1923.75 = 5771.25, so top 5771 and
// height 1924.
TEST(BarWindow, BarPlacements)
{
    constexpr int H = frmZT_Mon_Bar::kPanelHeight;
    EXPECT_EQ(BarPlacement(25, 100, 0, H), (BarPlace{5771, 1924}));
    EXPECT_EQ(BarPlacement(100, 100, 0, H), (BarPlace{0, H}));
    EXPECT_EQ(BarPlacement(0, 100, 0, H), (BarPlace{H, 0}));
    EXPECT_EQ(BarPlacement(150, 100, 0, H), (BarPlace{-3848, H + 3848})); // -3847.5 to even
    // The top is 7695 + 769.5 = 8464.5, rounded to the even 8464. No height is returned, so the
    // caller keeps the one it has.
    EXPECT_EQ(BarPlacement(-10, 100, 0, H), (BarPlace{8464, std::nullopt})) << "the height stays";
    EXPECT_EQ(BarPlacement(25, 0, 100, H), (BarPlace{1924, 5771})) << "an inverted range";
    // With an empty range, or a result too large to place, there is no placement at all.
    EXPECT_EQ(BarPlacement(5, 0, 0, H), std::nullopt);
    EXPECT_EQ(BarPlacement(1e30f, 1, 0, H), std::nullopt);
}

TEST(BarWindow, RefreshSetsTextsAndBars)
{
    Rig rig;
    for (int ch = 1; ch <= 6; ++ch)
        rig.Range(ch, "0", "100", "0");
    // The bar is computed from the limit as displayed. With 100.0 the value 25 gives top 5771; the
    // raw 99.96 would give 7695 - 1924.52 = 5770.48, so 5770.
    rig.Range(6, "1", "99.96", "0"); // displayed 100.0
    const char* values[] = {"25", "100", "0", "150", "-10", "25"};
    for (int ch = 1; ch <= 6; ++ch)
        rig.Value(ch, values[ch - 1]);
    frmZT_Mon_Bar w(*rig.prog);
    EXPECT_EQ(w.windowTitle(), "Single Monitoring - BAR GRAPH");
    EXPECT_EQ(w.lblCH[0]->text(), "[CH.01]");
    // The dashes are the text before the first tick; the values arrive with the handler call
    // below.
    EXPECT_EQ(w.lblCH_Val[0]->text(), "----.-");
    constexpr int H = frmZT_Mon_Bar::kPanelHeight;
    for (int p = 0; p < 6; ++p) {
        for (int k = 0; k < 9; ++k)
            EXPECT_DOUBLE_EQ(w.picRowScale[p]->TickY(k), H / 10.0 * (k + 1));
    }

    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblCH_Val[0]->text(), "25");
    EXPECT_EQ(w.lblRowScale_Max[0]->text(), "100");
    EXPECT_EQ(w.lblRowScale_Mid[0]->text(), "50");
    EXPECT_EQ(w.lblRowScale_Mid[0]->y(), TwipsToPixels(3762.5));
    EXPECT_EQ(w.lblCH_Unit[0]->text(), "V");
    // Top and height per channel. Channel 5 is below its range and keeps the height it had, which
    // is 0 on this first tick.
    const std::pair<double, double> bars[] = {{5771, 1924}, {0, H}, {H, 0}, {-3848, H + 3848}, {8464, 0}, {5771, 1924}};
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(w.picRowScale[p]->Bar().top, bars[p].first) << p;
        EXPECT_EQ(w.picRowScale[p]->Bar().height, bars[p].second) << p;
        // The COLOR cells are empty in this test, and the bars keep their design colours.
        EXPECT_EQ(w.picRowScale[p]->Bar().fill, kDesignChannelColours[p]);
    }
    // Below the range the bar keeps its height out of sight; the panel shows none of it.
    rig.Value(5, "-10");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.picRowScale[4]->Bar().top, 8464);
    const QImage panel = w.picRowScale[4]->grab().toImage();
    // A bar with top 8464 starts below the 7695 high panel, so the corner at the bottom stays
    // white.
    EXPECT_EQ(panel.pixelColor(panel.width() - 2, panel.height() - 2), QColor(Qt::white));
    const QImage full = w.picRowScale[3]->grab().toImage();
    // This bar starts above the panel at -3848 and runs to its lower edge, so a pixel near the top
    // already has the fill colour.
    EXPECT_EQ(FromQColor(full.pixelColor(full.width() - 2, 2)), kDesignChannelColours[3]) << "above the range: full";
}

// A first tick gives the six bars a height, so the second can show which bars are emptied, which
// are kept and which are not touched.
TEST(BarWindow, BurnOutAndAnEmptyRange)
{
    Rig rig;
    for (int ch = 1; ch <= 6; ++ch) {
        rig.Range(ch, "1", "100", "0");
        rig.Value(ch, "50");
    }
    frmZT_Mon_Bar w(*rig.prog);
    w.tmrDispGraph_Timer();
    // Half of 7695 is 3847.5, rounded to the even top 3848, which leaves a height of 3847.
    EXPECT_EQ(w.picRowScale[2]->Bar().height, 3847);
    // Two bits per channel: 16 is bit 4, the low bit of channel 3's field.
    rig.Mon(LiveTables::kMonBurnOut1to6Col, "16"); // channel 3
    rig.Range(5, "1", "0", "0");            // channel 5: the range shows 0.0 to 0.0
    rig.Value(5, "70");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblCH_Val[2]->text(), "----.-");
    EXPECT_EQ(w.picRowScale[2]->Bar().top, frmZT_Mon_Bar::kPanelHeight);
    EXPECT_EQ(w.picRowScale[2]->Bar().height, 0);
    // An empty range gives no placement, so the bar of the previous tick remains while the value
    // label still moves on to the new reading.
    EXPECT_EQ(w.picRowScale[4]->Bar().height, 3847) << "an empty range keeps the bar";
    EXPECT_EQ(w.lblCH_Val[4]->text(), "70.0");
    EXPECT_EQ(w.picRowScale[1]->Bar().height, 3847) << "the other panels are unaffected";
    // A genuine reading of -1000 shows its text but no bar.
    rig.Value(2, "-1000");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblCH_Val[1]->text(), "-1000.0");
    // Handled unlike other readings below the range: -10 would leave the height at 3847, but -1000
    // empties the bar as a burn-out does.
    EXPECT_EQ(w.picRowScale[1]->Bar().height, 0);
}

// The result is the percentage of the range, halves rounded to even: (25 + 50) / 200 is 37.5 %, so
// 38, while 12.5 gives 12 and 13.5 gives 14. An empty range or a result too large gives no value.
TEST(TextWindow, BarValuesOfTheDisplayedValue)
{
    EXPECT_EQ(TextBarValue("25.0", 150, -50), 38);
    EXPECT_EQ(TextBarValue("12.5", 100, 0), 12);
    EXPECT_EQ(TextBarValue("13.5", 100, 0), 14);
    EXPECT_EQ(TextBarValue("150", 100, 0), 150) << "not limited";
    EXPECT_EQ(TextBarValue("-10", 100, 0), -10);
    EXPECT_EQ(TextBarValue("5", 0, 0), std::nullopt);
    EXPECT_EQ(TextBarValue("1E+30", 1, 0), std::nullopt);
}

// Before the first tick the window shows its design texts and colours; the tick then brings in
// range, unit, colour and value together.
TEST(TextWindow, RefreshShowsValuesBarsAndColours)
{
    Rig rig;
    rig.Range(1, "1", "150", "-50");
    rig.Value(1, "25.04");
    rig.Range(2, "1", "100", "0");
    rig.Value(2, "12.5");
    rig.Range(3, "1", "100", "0");
    rig.Value(3, "13.5");
    rig.Cache(ChannelRow::COLOR, 1, "3");
    rig.Cache(ChannelRow::COLOR, 2, "12");
    // Unit mode 3 shows as °C on the first tick.
    rig.Cache(ChannelRow::UNIT_MODE, 1, "3");
    frmZT_Mon_Text w(*rig.prog);
    EXPECT_EQ(w.windowTitle(), "Single Monitoring - TEXT");
    EXPECT_EQ(w.lblPV[0]->Caption(), "0.0");
    EXPECT_EQ(w.lblUnit[0]->Caption(), "V");
    // The 100 is a design text, not the configured 150: this window leaves the range labels to the
    // first tick.
    EXPECT_EQ(w.lblRangeH[0]->text(), "100");
    EXPECT_EQ(w.lblCH_Name[3]->RightColor(), 0x0000FFu) << "design colours until the first tick";

    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblRangeH[0]->text(), "150.0");
    EXPECT_EQ(w.lblRangeL[0]->text(), "-50.0");
    EXPECT_EQ(w.lblPV[0]->Caption(), "25.0");
    EXPECT_EQ(w.lblUnit[0]->Caption(), "°C");
    // The displayed 25.0 in the range -50 to 150 is 37.5 %, rounded to the even 38.
    EXPECT_EQ(w.XProgress1[0]->Value(), 38);
    EXPECT_EQ(w.XProgress1[1]->Value(), 12);
    EXPECT_EQ(w.XProgress1[2]->Value(), 14);
    // COLOR 3, 12 and an empty cell.
    const std::pair<int, OleColor> colours[] = {{0, 0x0000FFu}, {1, 0xFFFFFFu}, {2, 0xFF0000u}};
    for (const auto& [ch, colour] : colours) {
        EXPECT_EQ(w.lblCH_Name[ch]->RightColor(), colour) << ch;
        // The name label runs from white to the channel colour and the unit label the other way
        // round, so the two gradients mirror each other.
        EXPECT_EQ(w.lblCH_Name[ch]->LeftColor(), kWhite);
        EXPECT_EQ(w.lblUnit[ch]->LeftColor(), colour);
        EXPECT_EQ(w.lblUnit[ch]->RightColor(), kWhite);
        EXPECT_EQ(w.XProgress1[ch]->ProgressColor1(), colour);
        EXPECT_EQ(w.XProgress1[ch]->ProgressColor2(), colour);
    }
    EXPECT_EQ(w.lblCH_Name[0]->Caption(), "CH01");

    // Burn-out: dashes and an empty bar; with no decimals the text stays.
    rig.Mon(LiveTables::kMonBurnOut1to6Col, "2");
    rig.Range(4, "0", "100", "0");
    rig.Value(4, "40");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblPV[3]->Caption(), "40");
    // Channel 4's field starts at bit 2 * 3 = 6, so the word marks channels 1 and 4 together.
    rig.Mon(LiveTables::kMonBurnOut1to6Col, QString::number(2 | (1 << 6)));
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblPV[0]->Caption(), "----.-");
    EXPECT_EQ(w.XProgress1[0]->Value(), 0);
    // Channel 4 has no decimals, so its text stays 40 instead of turning to dashes, but its bar is
    // still emptied.
    EXPECT_EQ(w.lblPV[3]->Caption(), "40");
    EXPECT_EQ(w.XProgress1[3]->Value(), 0);
}

// Recorder 1 has not answered since the port opened (its row holds no model
// code, only the scan's "OK"): selecting it after recorder 2 leaves no value,
// no bar, no trend point and no date of either in the trend, bar and text
// windows, where its empty cells once read as zeros.
TEST(SingleWindows, ARecorderThatHasNotAnsweredShowsNoValuesBarsPointsOrDate)
{
    Rig rig;
    for (int ch = 1; ch <= 6; ++ch) {
        rig.Range(ch, "1", "100", "0");
        rig.Value(ch, "50");
    }
    rig.Mon(LiveTables::kMonClockCol, "2025-03-14 10:20:30");
    MarkStatusOK(rig.prog->Tables, 1);
    // The windows choose the recorder by SelectedIndex, so changing it alone is enough; index 0 is
    // recorder 1 on row 1.
    auto showFirst = [&] { rig.prog->Comm.SelectedIndex = 0; };

    {
        frmZT_Mon_Text w(*rig.prog);
        // The switch comes after the window is built but before its first tick, so design texts
        // left standing would be noticed.
        showFirst();
        w.tmrDispGraph_Timer();
        EXPECT_EQ(w.lblSysDate->text(), "") << "not the design date";
        EXPECT_EQ(w.lblSysTime->text(), "");
        for (int ch = 0; ch < 6; ++ch) {
            EXPECT_EQ(w.lblPV[ch]->Caption(), "") << ch;
            EXPECT_EQ(w.XProgress1[ch]->Value(), 0) << ch;
        }
    }
    {
        frmZT_Mon_Bar w(*rig.prog);
        // The block above left recorder 1 selected in the shared rig, so recorder 2 has to be
        // selected again.
        rig.prog->Comm.SelectedIndex = 1;
        w.tmrDispGraph_Timer(); // recorder 2 first: values and bars
        EXPECT_EQ(w.lblCH_Val[0]->text(), "50.0");
        EXPECT_EQ(w.lblSysDate->text(), "2025-03-14");
        EXPECT_GT(w.picRowScale[0]->Bar().height, 0);
        showFirst();
        w.tmrDispGraph_Timer();
        EXPECT_EQ(w.lblSysDate->text(), "");
        for (int p = 0; p < 6; ++p) {
            EXPECT_EQ(w.lblCH_Val[p]->text(), "") << p;
            // Recorder 2's bars were on screen, so the tick has to clear them actively: top at the
            // panel's lower edge and height 0.
            EXPECT_EQ(w.picRowScale[p]->Bar().top, frmZT_Mon_Bar::kPanelHeight) << p;
            EXPECT_EQ(w.picRowScale[p]->Bar().height, 0) << p;
        }
    }
    {
        frmZT_Mon_Single w(*rig.prog);
        showFirst();
        for (int tick = 0; tick < 3; ++tick)
            w.tmrDispGraph_Timer();
        // The sample count goes on although the recorder has no values, so time passes on the
        // trend and the samples stay blank.
        EXPECT_EQ(rig.prog->Mon.TrendCount, 3);
        EXPECT_EQ(w.lblSysDate->text(), "");
        const QImage picture = w.Chart().Picture();
        // The first sample is drawn from pixel column 0 on, so points from these ticks would
        // colour the leftmost columns.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 4; ++x)
                drawn += picture.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(drawn, 0) << "no trend point";
        for (int ch = 0; ch < 6; ++ch)
            EXPECT_EQ(w.lblCH_Val[ch]->text(), "") << ch;
        // Its first poll reply: from then on its values are drawn.
        rig.prog->Tables.sprdMon.SetText(1, LiveTables::kMonModelCol, "10");
        rig.prog->Tables.sprdMon.SetText(1, LiveTables::kMonFirstPvCol, "50");
        w.tmrDispGraph_Timer();
        w.tmrDispGraph_Timer();
        EXPECT_EQ(w.lblCH_Val[0]->text(), "50.0");
        // Trend takes a channel from 0 and a sample from 1: three blank ticks and two with values
        // make this the fifth sample.
        EXPECT_EQ(rig.prog->Mon.Trend(0, 5), 50.0f);
        const int row = Trend::PixelY(*Trend::ValueY(50, 100, 0));
        // The fifth sample lies four steps from the left edge. The COLOR cell is empty here, and
        // the trace is drawn in palette colour 0.
        EXPECT_EQ(FromQColor(w.Chart().Picture().pixelColor(Trend::PixelX(4 * Trend::kSampleStep) + 1, row)),
                  PaletteColor(0));
    }
}

TEST(SingleWindows, StatusStripAndIcons)
{
    Rig rig;
    // Just these two icons are written, so any other icon the window asks for is missing from the
    // folder.
    WriteIcon(rig.folder, kSoundOnIcon);
    WriteIcon(rig.folder, kMemCardIcon);
    rig.Mon(LiveTables::kMonClockCol, "2008-01-02 03:04:05");
    rig.Mon(LiveTables::kMonAlarm1to4Col, "1");
    // 32768 + 1: bit 15 says a memory card is present and bit 0 is input 1.
    rig.Mon(LiveTables::kMonSdDiCol, "32769");
    rig.Mon(LiveTables::kMonSdcTotalCol, "1000");
    rig.Mon(LiveTables::kMonSdcUsedCol, "250");
    rig.Mon(LiveTables::kMonIntMemoryUsedCol, "7");
    frmZT_Mon_Bar w(*rig.prog);
    // The memory and card labels start with different design texts; both are replaced on the first
    // tick.
    EXPECT_EQ(w.lblMEM_Ratio->text(), "---");
    EXPECT_EQ(w.lblSDC_Ratio->text(), "000");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.lblSysDate->text(), "2008-01-02");
    EXPECT_EQ(w.lblSysTime->text(), "03:04:05");
    EXPECT_EQ(w.picAlarm->BackColor(), 0x0000FFu);
    EXPECT_EQ(w.AlarmIconFile(), kSoundOnIcon);
    EXPECT_FALSE(w.imgAlarm->pixmap().isNull());
    EXPECT_EQ(w.MemoryIconFile(), kMemCardIcon);
    EXPECT_FALSE(w.imgSD->pixmap().isNull());
    EXPECT_EQ(w.lblDInput[0]->LeftColor(), 0x0000FFu);
    EXPECT_EQ(w.lblDInput[0]->RightColor(), 0x8080FFu);
    EXPECT_EQ(w.lblDInput[1]->LeftColor(), 0x00FF00u);
    // 250 of 1000 used is 25 %, padded to three digits. The internal memory cell already holds a
    // percentage-like number and is just padded: 7 becomes 007.
    EXPECT_EQ(w.lblSDC_Ratio->text(), "025");
    EXPECT_EQ(w.lblMEM_Ratio->text(), "007");

    // No alarm: the icon file is missing, so the picture is cleared and the
    // background still turns green; no card total keeps the percentage; a
    // date-time text without a blank keeps the time.
    rig.Mon(LiveTables::kMonAlarm1to4Col, "0");
    rig.Mon(LiveTables::kMonSdDiCol, "0");
    rig.Mon(LiveTables::kMonSdcTotalCol, "0");
    rig.Mon(LiveTables::kMonClockCol, "2009-09-09");
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.picAlarm->BackColor(), 0x00FF00u);
    EXPECT_TRUE(w.imgAlarm->pixmap().isNull());
    EXPECT_EQ(w.AlarmIconFile(), "");
    EXPECT_TRUE(w.imgSD->pixmap().isNull());
    // With a total of 0 there is nothing to divide by, so the 025 of the previous tick stays.
    EXPECT_EQ(w.lblSDC_Ratio->text(), "025");
    EXPECT_EQ(w.lblSysDate->text(), "2009-09-09");
    EXPECT_EQ(w.lblSysTime->text(), "03:04:05");
    EXPECT_EQ(w.lblDInput[0]->LeftColor(), 0x00FF00u);
}

// The pixmap's cache key shows whether a tick kept the picture or made a new one: an equal key
// means the same pixmap data.
TEST(SingleWindows, AnIconIsReadAgainOnlyWhenItsFileChanged)
{
    Rig rig;
    WriteIcon(rig.folder, kSoundOnIcon);
    rig.Mon(LiveTables::kMonAlarm1to4Col, "1");
    frmZT_Mon_Text w(*rig.prog);
    w.tmrDispGraph_Timer();
    ASSERT_FALSE(w.imgAlarm->pixmap().isNull());
    const qint64 first = w.imgAlarm->pixmap().cacheKey();
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.imgAlarm->pixmap().cacheKey(), first) << "the same file is not decoded again";

    // The file rewritten (a new modification time): the picture is read again.
    WriteIcon(rig.folder, kSoundOnIcon);
    // Both writes may fall within the file system's time resolution, so the time is moved back an
    // hour to be certain that it differs. The picture is the same, so the time is what triggers
    // the reading.
    QFile icon(rig.folder.file(kSoundOnIcon));
    ASSERT_TRUE(icon.open(QIODevice::ReadWrite));
    // setFileTime needs an open file; ReadWrite opens it without truncating the icon.
    ASSERT_TRUE(icon.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    icon.close();
    w.tmrDispGraph_Timer();
    EXPECT_FALSE(w.imgAlarm->pixmap().isNull());
    EXPECT_NE(w.imgAlarm->pixmap().cacheKey(), first);
    EXPECT_EQ(w.AlarmIconFile(), kSoundOnIcon);

    // Gone: the picture is cleared; back again: shown again.
    ASSERT_TRUE(QFile::remove(rig.folder.file(kSoundOnIcon)));
    w.tmrDispGraph_Timer();
    EXPECT_TRUE(w.imgAlarm->pixmap().isNull());
    EXPECT_EQ(w.AlarmIconFile(), "");
    WriteIcon(rig.folder, kSoundOnIcon);
    w.tmrDispGraph_Timer();
    EXPECT_FALSE(w.imgAlarm->pixmap().isNull());
    EXPECT_EQ(w.AlarmIconFile(), kSoundOnIcon);
}

// Closing through the button must also stop the refresh timer and end the dialog with Accepted.
TEST(SingleWindows, CloseButtonEndsTheWindowAndItsTimer)
{
    Rig rig;
    frmZT_Mon_Text w(*rig.prog);
    EXPECT_TRUE(w.tmrDispGraph.isActive());
    EXPECT_EQ(w.tmrDispGraph.interval(), 500);
    w.show();
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.tmrDispGraph.isActive());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Follows the window from load through its first tick, the legend clicks and the scrolling. The
// count and the format are preset so that what the load resets can be told from what it leaves
// alone.
TEST(TrendWindow, LoadTickAndLegendClicks)
{
    Rig rig;
    rig.prog->Mon.TrendCount = 77;
    rig.prog->Mon.ChFormat[2] = "0.0000000";
    for (int ch = 1; ch <= 6; ++ch) {
        rig.Range(ch, "1", "1370", "-200");
        rig.Cache(ChannelRow::UNIT_MODE, ch, "3");
        rig.Cache(ChannelRow::COLOR, ch, QString::number(ch - 1));
        // The extra 0.04 separates the displayed value from the stored one: channel 1 shows 100.0,
        // while the trend keeps 100.04.
        rig.Value(ch, QString::number(100 * ch + 0.04));
    }
    rig.Cache(ChannelRow::FP_LOCATE, 3, "7"); // a setting the load leaves to the first tick
    frmZT_Mon_Single w(*rig.prog);
    // A fixed clock, set before the first tick, so that the time label can be compared exactly.
    w.NowText = [] { return QStringLiteral("12:34:56"); };
    EXPECT_EQ(w.windowTitle(), "Single Monitoring - LINE");
    EXPECT_EQ(w.lblTitle->text(), "H.TREND VIEW");
    EXPECT_EQ(rig.prog->Mon.TrendCount, 0);
    EXPECT_EQ(rig.prog->Mon.ChFormat[0], "0.0");
    EXPECT_EQ(rig.prog->Mon.ChFormat[2], "0.0000000") << "left as it was";
    EXPECT_EQ(w.lblRowScale_Max[0]->text(), "1370.0");
    EXPECT_EQ(w.lblRowScale_Min[0]->text(), "-200.0");
    // The middle of the scale is (1370 - 200) / 2 = 585.
    EXPECT_EQ(w.lblRowScale_Mid[0]->text(), "585.0");
    EXPECT_EQ(w.lblCH_Unit[0]->text(), "°C");
    EXPECT_EQ(w.lblCH_Val[0]->text(), "----.-");
    EXPECT_EQ(w.lblCH[1]->text(), "02");
    EXPECT_EQ(w.picCH[3]->BackColor(), 0x0000FFu) << "design colour until the first tick";
    EXPECT_EQ(w.lblGTime[1]->x(), TwipsToPixels(2115));

    w.tmrDispGraph_Timer();
    EXPECT_EQ(rig.prog->Mon.TrendCount, 1);
    EXPECT_EQ(rig.prog->Mon.ChFormat[2], "0.0000000");
    EXPECT_EQ(w.lblCH_Val[0]->text(), "100.0");
    // The sample is stored as a float and unrounded, so it is compared with a float literal.
    EXPECT_EQ(rig.prog->Mon.Trend(0, 1), 100.04f);
    EXPECT_EQ(w.lblGTime[0]->text(), "12:34:56");
    EXPECT_EQ(w.picCH[3]->BackColor(), PaletteColor(3));
    EXPECT_EQ(w.picRowScale[3]->Bar().fill, PaletteColor(3));
    const int row = Trend::PixelY(*Trend::ValueY(400.04, 1370, -200));
    // The first sample is drawn at pixel column 0, at the height of the unrounded 400.04.
    EXPECT_EQ(FromQColor(w.Chart().Picture().pixelColor(0, row)), PaletteColor(3));
    // The marker's top lies 67.5 twips above the position of its value.
    EXPECT_DOUBLE_EQ(*w.Chart().MarkerTop(3), *Trend::ValueY(400.04, 1370, -200) - 67.5);

    // A click on channel 3's unit switches its trace off, a click on its box on again.
    w.show();
    QTest::mouseClick(w.lblCH_Unit[2], Qt::LeftButton);
    EXPECT_FALSE(rig.prog->Mon.ChTraceOn[2]);
    EXPECT_EQ(w.lblCH_Unit[2]->text(), "CH.OFF");
    w.tmrDispGraph_Timer();
    // With the trace off, a tick must not write the unit back over CH.OFF.
    EXPECT_EQ(w.lblCH_Unit[2]->text(), "CH.OFF");
    EXPECT_EQ(w.lblCH_Val[2]->text(), "300.0400000") << "the value label keeps moving";
    QTest::mouseClick(w.picCH[2], Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(rig.prog->Mon.ChTraceOn[2]);
    EXPECT_EQ(w.lblCH_Unit[2]->text(), "°C");
    // The click handlers of the value and the number label are called directly. Their index counts
    // from 0, so 5 is channel 6, and both toggle the same trace switch.
    w.lblCH_Val_Click(5);
    EXPECT_EQ(w.lblCH_Unit[5]->text(), "CH.OFF");
    w.lblCH_Click(5);
    EXPECT_EQ(w.lblCH_Unit[5]->text(), "°C");

    // The picture moves inside its frame as the chart's Left does.
    rig.prog->Mon.TrendCount = 600;
    w.tmrDispGraph_Timer();
    EXPECT_EQ(w.GraphLeft(), -15);
    EXPECT_EQ(w.picGraph->x(), -1);
    const QImage frame = w.picBGraph->grab().toImage();
    EXPECT_EQ(frame.width(), TwipsToPixels(Trend::kFrameWidth));
}

// Texts written and read back by the windows keep the point under a
// decimal-comma locale: the scales, the marker, the bar and the text bar.
TEST(SingleWindows, UnderADecimalCommaLocale)
{
    // Created before the windows, so that their texts are written and parsed under the comma
    // locale. The assertion stops the test where no such locale could be set, since it would then
    // prove nothing.
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    Rig rig;
    rig.Range(1, "1", "1370", "-200");
    rig.Value(1, "585");
    rig.Range(2, "2", "150.5", "-50");
    rig.Value(2, "25.04");
    frmZT_Mon_Single trend(*rig.prog);
    trend.tmrDispGraph_Timer();
    EXPECT_EQ(trend.lblRowScale_Max[0]->text(), "1370.0");
    EXPECT_EQ(trend.lblRowScale_Mid[0]->text(), "585.0");
    EXPECT_EQ(trend.lblCH_Val[0]->text(), "585.0");
    // 585 is the middle of -200 to 1370, which lies at 3608 on the chart; the marker's top is 67.5
    // above that.
    EXPECT_DOUBLE_EQ(*trend.Chart().MarkerTop(0), 3608 - 67.5);
    frmZT_Mon_Bar bar(*rig.prog);
    bar.tmrDispGraph_Timer();
    // Two decimals are set for channel 2, so 150.5 is written as 150.50, with a point.
    EXPECT_EQ(bar.lblRowScale_Max[1]->text(), "150.50");
    EXPECT_EQ(bar.picRowScale[1]->Bar().top, 4815); // 7695 - 75.04 / 200.5 * 7695
    frmZT_Mon_Text text(*rig.prog);
    text.tmrDispGraph_Timer();
    EXPECT_EQ(text.lblPV[1]->Caption(), "25.04");
    EXPECT_EQ(text.XProgress1[1]->Value(), 37); // 75.04 / 200.5 = 37.4 %
}

} // namespace

// The trend window's markers never cover its scale labels, and the values
// the text window paints are read by screen readers.
TEST(TrendWindowReadability, MarkersPassBehindTheScaleLabelsAndStillShow)
{
    // Every channel -200.0 .. 1370.0 in colours 0-5 of the palette, its
    // marker at one of its labels: the top, near the middle, the bottom, on
    // the middle, just below the top, just above the bottom.
    Rig rig;
    const char* values[] = {"1370", "600", "-200", "585", "1355", "-185"};
    for (int ch = 1; ch <= 6; ++ch) {
        rig.Range(ch, "1", "1370", "-200");
        rig.Cache(ChannelRow::COLOR, ch, QString::number(ch - 1));
        rig.Value(ch, QString::fromLatin1(values[ch - 1]));
    }
    frmZT_Mon_Single w(*rig.prog);
    w.tmrDispGraph_Timer();
    w.show();
    // Lets pending layout and paint events run before the panels are grabbed.
    QApplication::processEvents();

    for (int ch = 0; ch < 6; ++ch) {
        RowScalePanel* panel = w.picRowScale[size_t(ch)];
        const QImage shot = panel->grab().toImage();
        const QRgb marker = ToQColor(PaletteColor(ch)).rgb();
        // Guards the pixel counts below: if the panel used another fill colour, no marker pixel
        // would be found over a label and that check would pass for the wrong reason.
        ASSERT_EQ(ToQColor(panel->Bar().fill).rgb(), marker);
        std::vector<QLabel*> labels{w.lblRowScale_Max[size_t(ch)], w.lblRowScale_Mid[size_t(ch)],
                                    w.lblRowScale_Min[size_t(ch)]};
        for (QLabel* l : labels) {
            ASSERT_FALSE(l->text().isEmpty());
            // The text whole inside the panel, its label clear of the others.
            EXPECT_TRUE(panel->rect().contains(l->geometry())) << ch << " " << l->text().toStdString();
            // A label narrower than its minimum size hint would cut its text.
            EXPECT_GE(l->width(), l->minimumSizeHint().width()) << ch << " " << l->text().toStdString();
            for (QLabel* other : labels) {
                if (other != l) {
                    EXPECT_FALSE(l->geometry().intersects(other->geometry())) << ch;
                }
            }
            // No pixel of the marker inside the label: its text reads whole.
            int covered = 0;
            // Label geometry is in the parent's coordinates, so using it on the grabbed picture
            // relies on the labels being direct children of the panel and on a device pixel ratio
            // of 1.
            for (int y = l->y(); y < l->y() + l->height(); ++y)
                for (int x = l->x(); x < l->x() + l->width(); ++x)
                    covered += shot.pixel(x, y) == marker ? 1 : 0;
            EXPECT_EQ(covered, 0) << "channel " << ch + 1 << " label " << l->text().toStdString();
        }
        // The marker still shows beside the label it passes.
        int shown = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shown += shot.pixel(x, y) == marker ? 1 : 0;
        // The counterpart of the check above: a marker that is not drawn at all would cover no
        // label either, so at least 20 of its pixels must be visible.
        EXPECT_GE(shown, 20) << "channel " << ch + 1;
    }
    EXPECT_TRUE(ContrastProblems(w.picRowScale[0]).isEmpty()) << ContrastProblems(w.picRowScale[0]).join('\n').toStdString();
}

// The accessible name has to be the text as painted: 585.04 with one decimal is read as 585.0.
TEST(TextWindowReadability, ScreenReadersReadTheBigValues)
{
    Rig rig;
    rig.Range(1, "1", "1370", "-200");
    rig.Range(2, "1", "1370", "-200");
    rig.Value(1, "585.04");
    rig.Value(2, "-12.5");
    frmZT_Mon_Text w(*rig.prog);
    w.tmrDispGraph_Timer();
    w.show();
    for (int ch : {0, 1}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.lblPV[size_t(ch)]);
        // A widget without an accessible interface gives null, and the lines below dereference it.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::StaticText);
        EXPECT_EQ(a->text(QAccessible::Name), w.lblPV[size_t(ch)]->Caption());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.lblPV[0])->text(QAccessible::Name), QStringLiteral("585.0"));
    rig.Value(1, "586");
    w.tmrDispGraph_Timer();
    // Queried again after the tick: the name must follow the new value and not stay at the first
    // one.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.lblPV[0])->text(QAccessible::Name), QStringLiteral("586.0"));
}
