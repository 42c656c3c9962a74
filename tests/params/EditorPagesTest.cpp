// The record/display, display and channel pages: their steppers and clamps,
// which cell each choice writes, and what the repaints show.
#include "common/Grid.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "params/EditorPageRules.h"
#include "params/frmZT_P_Channel.h"
#include "params/frmZT_P_Display.h"
#include "params/frmZT_P_Main.h"
#include "params/ParamGrid.h"
#include "tests/params/PageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFrame>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The editor's two grids, laid out as the editor lays them out.
struct Grids {
    // Laid out for 12 channels whatever the recorder has. In sprdP_CH column 2 holds the row keys,
    // so channel 1 is column 3 and channel 12 is column 14.
    Grids() { SetupParamGrids(sprdP, sprdP_CH, 12); }
    Grid sprdP, sprdP_CH;
};

// The expected captions contain signs outside ASCII, such as ± and Greek letters, so they are
// decoded as UTF-8 explicitly.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// ---------------------------------------------------------------- rules

TEST(EditorPageRules, Steppers)
{
    struct Case {
        const char* what;
        int got, want;
    };
    // Each stepper is a ring, and a value outside it enters at an end: up gives the first entry,
    // down the last. Scroll speed runs from 1 to 120, so up from 500 gives 1 and down from 0 gives
    // 120. The window ring is 1, 2, 3, 4, 6; since 5 is not in it, up from 4 gives 6 and up from 5
    // gives 1. The channel ring ends at the count passed in, and a count of 0 acts like 1.
    const Case cases[] = {
        {"scroll up 1", ScrollSpeedStep(1, true), 2},       {"scroll up 119", ScrollSpeedStep(119, true), 120},
        {"scroll up 120", ScrollSpeedStep(120, true), 1},   {"scroll up 500", ScrollSpeedStep(500, true), 1},
        {"scroll up 0", ScrollSpeedStep(0, true), 1},       {"scroll dn 1", ScrollSpeedStep(1, false), 120},
        {"scroll dn 0", ScrollSpeedStep(0, false), 120},    {"scroll dn 60", ScrollSpeedStep(60, false), 59},
        {"window up 1", WindowNumberStep(1, true), 2},      {"window up 3", WindowNumberStep(3, true), 4},
        {"window up 4", WindowNumberStep(4, true), 6},      {"window up 6", WindowNumberStep(6, true), 1},
        {"window dn 1", WindowNumberStep(1, false), 6},     {"window dn 2", WindowNumberStep(2, false), 1},
        {"window dn 6", WindowNumberStep(6, false), 4},     {"window up 5", WindowNumberStep(5, true), 1},
        {"window dn 5", WindowNumberStep(5, false), 6},     {"window up 0", WindowNumberStep(0, true), 1},
        {"window dn 7", WindowNumberStep(7, false), 6},     {"math up 14", MathTypeStep(14, true), 1},
        {"math dn 1", MathTypeStep(1, false), 14},          {"math up 3", MathTypeStep(3, true), 4},
        {"math dn 0", MathTypeStep(0, false), 14},          {"ch6 up 6", ChannelStep(6, true, 6), 1},
        {"ch6 dn 1", ChannelStep(1, false, 6), 6},          {"ch6 up 3", ChannelStep(3, true, 6), 4},
        {"ch12 up 6", ChannelStep(6, true, 12), 7},         {"ch12 up 12", ChannelStep(12, true, 12), 1},
        {"ch12 dn 1", ChannelStep(1, false, 12), 12},       {"ch1 up 1", ChannelStep(1, true, 1), 1},
        {"ch0 dn 1", ChannelStep(1, false, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditorPageRules, ScrollSpeedClampAndChannelLabel)
{
    // A text in range comes back exactly as typed, even "7x"; one out of range is replaced by the
    // nearer limit. Fractions count, so "0.5" is below 1 and "120.5" is above 120, and a text
    // without a number becomes "1".
    const std::pair<const char*, const char*> clamps[] = {
        {"0", "1"},   {"-5", "1"},    {"0.5", "1"},    {"500", "120"}, {"120.5", "120"},
        {"60", "60"}, {"1", "1"},     {"120", "120"},  {"abc", "1"},   {"", "1"}, {"7x", "7x"},
    };
    for (const auto& [typed, shown] : clamps)
        EXPECT_EQ(ClampScrollSpeed(typed), shown) << typed;

    // The result is always usable as a channel: empty, zero and negative captions give 1, anything
    // above 12 gives 12, and a fraction is dropped, so "4.5" gives 4.
    const std::pair<const char*, int> channels[] = {{"3", 3}, {"0", 1}, {"", 1}, {"-2", 1}, {"13", 12}, {"99", 12}, {"4.5", 4}};
    for (const auto& [caption, ch] : channels)
        EXPECT_EQ(PageChannel(caption), ch) << caption;
}

// ---------------------------------------------------------------- record/display page

TEST(RecordDisplayPage, OnlyOnShowsRecordingOnAndOnlyOnChecksAChannel)
{
    // option is the index of the button expected to be selected: 0 for ON, 1 for OFF.
    struct Case {
        const char* cell;
        int option;
    };
    // An empty cell stores OFF (only "ON" is ON), so the page shows OFF.
    for (const Case c : {Case{"ON", 0}, Case{"OFF", 1}, Case{"", 1}, Case{"on", 1}}) {
        Grids g;
        g.sprdP.SetText(1, 3, c.cell);
        // A channel's display switch is in row 3, column channel + 2, so columns 3, 4 and 8 are
        // channels 1, 2 and 6. The empty cell of channel 2 must show as unchecked.
        g.sprdP_CH.SetText(3, 3, "ON");
        g.sprdP_CH.SetText(3, 4, "");
        g.sprdP_CH.SetText(3, 8, "ON");
        g.sprdP_CH.SetText(3, 9, "ON"); // channel 7: not on this page
        frmZT_P_Main page(g.sprdP, g.sprdP_CH);
        // Calling the timer's slot directly repaints at once, without an event loop or a wait.
        page.tmrRefresh_Timer();
        EXPECT_TRUE(page.obtSD_Save[size_t(c.option)]->Value()) << c.cell;
        EXPECT_FALSE(page.obtSD_Save[size_t(1 - c.option)]->Value()) << c.cell;
        EXPECT_EQ(page.obtSD_Save[size_t(c.option)]->BackColor(), kGreen) << c.cell;
        EXPECT_EQ(page.obtSD_Save[size_t(1 - c.option)]->BackColor(), kButtonFace) << c.cell;
        EXPECT_EQ(page.chbDispCH.size(), 6u);
        const bool checked[] = {true, false, false, false, false, true};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(page.chbDispCH[size_t(i)]->Value(), checked[i]) << i;
            EXPECT_EQ(page.chbDispCH[size_t(i)]->BackColor(), checked[i] ? kGreen : kButtonFace) << i;
        }
        EXPECT_EQ(g.sprdP.Text(1, 3), c.cell); // the repaint writes nothing
    }
}

TEST(RecordDisplayPage, ChoicesWriteTheirWords)
{
    Grids g;
    frmZT_P_Main page(g.sprdP, g.sprdP_CH);
    page.tmrRefresh_Timer();
    // The page's first repaint is done by now, so the colours checked next come from the click
    // itself.
    page.obtSD_Save[0]->click();
    EXPECT_EQ(g.sprdP.Text(1, 3), "ON");
    EXPECT_EQ(page.obtSD_Save[0]->BackColor(), kGreen);
    EXPECT_EQ(page.obtSD_Save[1]->BackColor(), kButtonFace);
    page.obtSD_Save[1]->click();
    EXPECT_EQ(g.sprdP.Text(1, 3), "OFF");

    page.chbDispCH[4]->click(); // checks channel 5
    EXPECT_EQ(g.sprdP_CH.Text(3, 7), "ON");
    EXPECT_EQ(page.chbDispCH[4]->BackColor(), kGreen);
    page.chbDispCH[4]->click();
    // Unchecking stores the word "OFF" rather than emptying the cell.
    EXPECT_EQ(g.sprdP_CH.Text(3, 7), "OFF");
    EXPECT_EQ(page.chbDispCH[4]->BackColor(), kButtonFace);
}

// ---------------------------------------------------------------- display page

TEST(DisplayPage, TheModeChoosesTheOptionAndThePanel)
{
    // The three flags are the panels expected to show. Both trend modes share one panel, and the
    // bar graph has none of the three.
    struct Case {
        const char* mode;
        int option;
        bool trend, textView, history;
    };
    // The words are matched exactly, including case, so "h.trend" falls back to the first option
    // and the trend panel.
    const Case cases[] = {
        {"H.TREND", 0, true, false, false},     {"V.TREND", 1, true, false, false},
        {"TEXT-VIEW", 2, false, true, false},   {"BAR GRAPH", 3, false, false, false},
        {"HISTORY-VIEW", 4, false, false, true},
        // Not one of the five: the page as loaded.
        {"", 0, true, false, false},            {"h.trend", 0, true, false, false},
    };
    for (const Case& c : cases) {
        Grids g;
        g.sprdP.SetText(2, 3, c.mode);
        frmZT_P_Display page(g.sprdP);
        page.tmrRefresh_Timer();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(page.obtDisplayMode[size_t(i)]->Value(), i == c.option) << c.mode << " " << i;
            EXPECT_EQ(page.obtDisplayMode[size_t(i)]->BackColor(), i == c.option ? 0xFF0000u : kButtonFace)
                << c.mode << " " << i;
        }
        // The page itself is never shown here, so isVisible() would be false for each panel.
        // isVisibleTo(&page) tells whether the panel would appear along with its page.
        EXPECT_EQ(page.picTREND->isVisibleTo(&page), c.trend) << c.mode;
        EXPECT_EQ(page.picTView->isVisibleTo(&page), c.textView) << c.mode;
        EXPECT_EQ(page.picHISTVIEW->isVisibleTo(&page), c.history) << c.mode;
        // An unknown word is shown as the default but not corrected in the cell.
        EXPECT_EQ(g.sprdP.Text(2, 3), c.mode);
    }
}

TEST(DisplayPage, PairsShowTheirWordAndWriteIt)
{
    Grids g;
    // Row by row: 3 ruler, 4 text bar, 5 alarm mark, 6 scroll speed, 7 window number, 8 trend
    // direction, 9 source. In the three switch pairs button 0 stands for OFF and button 1 for ON,
    // and an empty cell counts as OFF.
    g.sprdP.SetText(3, 3, "ON");
    g.sprdP.SetText(4, 3, "");
    g.sprdP.SetText(5, 3, "OFF");
    g.sprdP.SetText(6, 3, "45");
    g.sprdP.SetText(7, 3, "5");
    g.sprdP.SetText(8, 3, "VERTICAL");
    g.sprdP.SetText(9, 3, "sd card");
    frmZT_P_Display page(g.sprdP);
    page.tmrRefresh_Timer();
    EXPECT_EQ(page.btnRuler[1]->BackColor(), kGreen);
    EXPECT_EQ(page.btnRuler[0]->BackColor(), kButtonFace);
    EXPECT_EQ(page.btnTextBar[0]->BackColor(), kGreen);
    EXPECT_EQ(page.btnAlarmMark[0]->BackColor(), kGreen);
    EXPECT_EQ(page.btnTrendDir[1]->BackColor(), kGreen);
    EXPECT_EQ(page.btnReadFrom[0]->BackColor(), kGreen); // no word: "MEMORY" shown
    EXPECT_EQ(page.txtScrollSpeed->Text(), "45");
    // A number outside the window ring is still shown as stored; it is replaced when a stepper is
    // used.
    EXPECT_EQ(page.txtTView_Win->Text(), "5");
    EXPECT_EQ(g.sprdP.Text(9, 3), "sd card");

    page.btnTextBar[1]->click();
    page.btnAlarmMark[1]->click();
    page.btnRuler[0]->click();
    page.btnTrendDir[0]->click();
    page.btnReadFrom[1]->click();
    EXPECT_EQ(g.sprdP.Text(3, 3), "OFF");
    EXPECT_EQ(g.sprdP.Text(4, 3), "ON");
    EXPECT_EQ(g.sprdP.Text(5, 3), "ON");
    EXPECT_EQ(g.sprdP.Text(8, 3), "HORIZON");
    EXPECT_EQ(g.sprdP.Text(9, 3), "SD CARD");
    EXPECT_EQ(page.btnReadFrom[1]->BackColor(), kGreen);
    EXPECT_EQ(page.btnReadFrom[0]->BackColor(), kButtonFace);

    page.btnUP_TView_Win->click(); // 5 is no window number: up gives 1
    EXPECT_EQ(g.sprdP.Text(7, 3), "1");
    // Down from 1 wraps to the end of the ring, which is 6.
    page.btnDN_TView_Win->click();
    EXPECT_EQ(page.txtTView_Win->Text(), "6");
    EXPECT_EQ(g.sprdP.Text(7, 3), "6");
    // The number cannot be typed, so it changes through the two steppers and needs no clamp on
    // commit.
    EXPECT_TRUE(page.txtTView_Win->isReadOnly());
}

TEST(DisplayPage, ScrollSpeedStepsAndClampsOnCommit)
{
    Grids g;
    // Starting at the upper limit shows the wrap both ways: up from 120 gives 1, and down from
    // there gives 120 again.
    g.sprdP.SetText(6, 3, "120");
    frmZT_P_Display page(g.sprdP);
    page.tmrRefresh_Timer();
    page.btnUP_ScrollSpeed->click();
    EXPECT_EQ(page.txtScrollSpeed->Text(), "1");
    EXPECT_EQ(g.sprdP.Text(6, 3), "1");
    page.btnDN_ScrollSpeed->click();
    EXPECT_EQ(g.sprdP.Text(6, 3), "120");

    const std::pair<const char*, const char*> typed[] = {{"0", "1"}, {"-3", "1"}, {"500", "120"}, {"60", "60"}};
    for (const auto& [text, stored] : typed) {
        page.txtScrollSpeed->setText(text);
        // Setting the text and emitting the signal by hand stands in for a commit without needing
        // focus or a visible page. The page must then put the clamped text both back into the
        // entry and into the cell, so "500" ends as "120" in the two places.
        emit page.txtScrollSpeed->ValueCommitted(text);
        EXPECT_EQ(page.txtScrollSpeed->Text(), stored) << text;
        EXPECT_EQ(g.sprdP.Text(6, 3), stored) << text;
    }
}

TEST(DisplayPage, AModeChoiceRepaintsOnceAfterFiftyMilliseconds)
{
    Grids g;
    frmZT_P_Display page(g.sprdP);
    // The constructor starts a first repaint. It has to be over before the click, or the active
    // timer seen below could still be that one.
    ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
    page.obtDisplayMode[2]->click();
    // The cell is written at once while the option and panel follow with the repaint, which reads
    // the mode back from this cell.
    EXPECT_EQ(g.sprdP.Text(2, 3), "TEXT-VIEW");
    EXPECT_TRUE(page.tmrRefresh.isActive());
    EXPECT_FALSE(page.obtDisplayMode[2]->Value()); // not yet
    ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
    EXPECT_TRUE(page.obtDisplayMode[2]->Value());
    EXPECT_TRUE(page.picTView->isVisibleTo(&page));
    // Selecting the option during the repaint must not count as a new choice. If it restarted the
    // 50 ms timer, the page would go on repainting and the timer would still be active after 120
    // ms.
    QTest::qWait(120);
    EXPECT_FALSE(page.tmrRefresh.isActive()); // its own selection starts no further repaint
}

TEST(DisplayPage, EnterInTheScrollSpeedOnlyCommitsIt)
{
    Grids g;
    // The second mode is stored, not the first, so that an Enter passed on to the first mode
    // button would be seen as a change to "H.TREND".
    g.sprdP.SetText(2, 3, "V.TREND");
    g.sprdP.SetText(6, 3, "10");
    frmZT_P_Display page(g.sprdP);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
    page.txtScrollSpeed->setFocus();
    CommitText(page.txtScrollSpeed, "500");
    EXPECT_EQ(page.txtScrollSpeed->Text(), "120");
    EXPECT_EQ(g.sprdP.Text(6, 3), "120");
    EXPECT_EQ(g.sprdP.Text(2, 3), "V.TREND"); // no mode button pressed
    EXPECT_TRUE(page.isVisible());
    // Long enough for a repaint started by a wrongly pressed mode button to run, so a late change
    // would be caught as well.
    QTest::qWait(120);
    EXPECT_EQ(g.sprdP.Text(2, 3), "V.TREND");
    EXPECT_TRUE(page.obtDisplayMode[1]->Value());
    EXPECT_TRUE(page.isVisible());
}

// ---------------------------------------------------------------- channel page

namespace {

struct ChannelRig {
    // The page takes its channel from the caption of lblCH_No, so setting that caption before the
    // first repaint chooses the channel under test. The count is passed as a callback that reads
    // the member.
    explicit ChannelRig(int channels = 6, int shown = 1)
        : count(channels)
        , page(g.sprdP_CH, [this] { return count; })
    {
        page.lblCH_No->SetCaption(QString::number(shown));
    }
    void Repaint() { page.tmrRefresh_Timer(); }
    // Rows are parameters and columns are channels, shifted by 2, so channel 1 is read from column
    // 3.
    QString Cell(int row, int ch) const { return g.sprdP_CH.Text(row, ch + 2); }
    void SetCell(int row, int ch, const QString& t) { g.sprdP_CH.SetText(row, ch + 2, t); }

    // The order of the members matters: page refers to the grid and its callback reads count, so
    // both are declared before it, built earlier and destroyed later.
    Grids g;
    int count;
    frmZT_P_Channel page;
};

} // namespace

TEST(ChannelPage, GroupButtonsWriteTheGroupsDefaultType)
{
    struct Case {
        int button;
        const char *code, *unit, *point, *high, *low, *dispLow, *dispHigh, *name;
    };
    // Group 0 is voltage, 1 is RTD and 2 is thermocouple, with default codes 19, 14 and 1. The
    // display limits are five nines with the point moved: 2 decimals give 999.99 and 1 decimal
    // gives 9999.9.
    const Case cases[] = {
        {0, "19", "0", "2", "30.00", "-30.00", "-999.99", "999.99", "\u00B130.00V"},
        {1, "14", "3", "1", "850.0", "-200.0", "-9999.9", "9999.9", "Pt100(DIN)"},
        {2, "1", "3", "1", "1372.0", "-270.0", "-9999.9", "9999.9", "TYPE K"},
    };
    for (const Case& c : cases) {
        // Channel 2 is shown instead of 1, so a write that ignored the selected channel would land
        // in channel 1 and fail the last check.
        ChannelRig rig(6, 2);
        rig.Repaint();
        rig.page.btnINP[c.button]->click();
        EXPECT_EQ(rig.Cell(4, 2), c.code);
        EXPECT_EQ(rig.Cell(7, 2), c.unit);
        EXPECT_EQ(rig.Cell(6, 2), c.point);
        // The type's limits go into two pairs of rows, 17 and 18 for the user range and 21 and 22
        // for the display range, so choosing a type overwrites both ranges.
        EXPECT_EQ(rig.Cell(17, 2), c.high);
        EXPECT_EQ(rig.Cell(21, 2), c.high);
        EXPECT_EQ(rig.Cell(18, 2), c.low);
        EXPECT_EQ(rig.Cell(22, 2), c.low);
        EXPECT_EQ(rig.page.lblDispTT[0]->Caption(), c.dispLow);
        EXPECT_EQ(rig.page.lblDispTT[1]->Caption(), c.dispHigh);
        EXPECT_EQ(rig.page.lblINP->Caption(), u(c.name));
        EXPECT_EQ(rig.page.btnINP[c.button]->BackColor(), kGreen);
        EXPECT_EQ(rig.Cell(4, 1), ""); // other channels untouched
    }
}

TEST(ChannelPage, InputTypeRingsAndTheirDefaults)
{
    struct Case {
        const char* from;
        bool up;
        const char *code, *unit, *point, *low, *high;
    };
    // Stepping stays within the group of the current code. Voltage turns through 17, 18, 19;
    // thermocouples run from 1 to 13 and leave out 9, so up from 8 gives 10; RTD skips 15, so up
    // from 14 gives 16. Each step also writes the new type's unit, decimals and range, for
    // instance unit 1 and 3 decimals for code 18.
    const Case cases[] = {
        {"17", true, "18", "1", "3", "-10.000", "10.000"},
        {"18", true, "19", "0", "2", "-30.00", "30.00"},
        {"19", true, "17", "0", "2", "-100.00", "100.00"},
        {"17", false, "19", "0", "2", "-30.00", "30.00"},
        {"8", true, "10", "3", "1", "-0.0", "1395.0"},
        {"10", false, "8", "3", "1", "-270.0", "1300.0"},
        {"1", false, "13", "3", "1", "-0.0", "2315.0"},
        {"13", true, "1", "3", "1", "-270.0", "1372.0"},
        {"14", true, "16", "3", "1", "-200.0", "660.0"},
        {"16", false, "14", "3", "1", "-200.0", "850.0"},
    };
    for (const Case& c : cases) {
        ChannelRig rig;
        rig.SetCell(4, 1, c.from);
        rig.Repaint();
        (c.up ? rig.page.btnUP_INP : rig.page.btnDN_INP)->click();
        const std::string at = std::string(c.from) + (c.up ? " up" : " dn");
        EXPECT_EQ(rig.Cell(4, 1), c.code) << at;
        EXPECT_EQ(rig.Cell(7, 1), c.unit) << at;
        EXPECT_EQ(rig.Cell(6, 1), c.point) << at;
        EXPECT_EQ(rig.Cell(18, 1), c.low) << at;
        EXPECT_EQ(rig.Cell(22, 1), c.low) << at;
        EXPECT_EQ(rig.Cell(17, 1), c.high) << at;
        EXPECT_EQ(rig.Cell(21, 1), c.high) << at;
        EXPECT_EQ(rig.page.txtURange_L->Text(), c.low) << at;
        EXPECT_EQ(rig.page.lblURange_H->Caption(), c.high) << at;
        // The types used here have unit 0, 1 or 3. The unit name entry opens for unit 5.
        EXPECT_FALSE(rig.page.txtUnitName->isEnabled()) << at;
    }
}

TEST(ChannelPage, CodesWithoutANameOrOutsideTheTable)
{
    // 15 lights RTD but has no name and no range; stepping keeps it and the
    // defaults still write, copying the range labels as they stand.
    ChannelRig rig;
    // Code 16 is painted first to put 660.0 and -200.0 into the range labels. Code 15 has no range
    // of its own and leaves them standing, which is where the values copied further down come
    // from.
    rig.SetCell(4, 1, "16");
    rig.Repaint();
    EXPECT_EQ(rig.page.lblINP_RangeMax->Caption(), "660.0");
    rig.SetCell(4, 1, "15");
    rig.Repaint();
    EXPECT_EQ(rig.page.btnINP[1]->BackColor(), kGreen);
    EXPECT_EQ(rig.page.lblINP->Caption(), ""); // cleared at the repaint
    // There is no step to take from 15, so the code stays, but the click still writes unit 3, one
    // decimal and both ranges.
    rig.page.btnUP_INP->click();
    EXPECT_EQ(rig.Cell(4, 1), "15");
    EXPECT_EQ(rig.Cell(7, 1), "3");
    EXPECT_EQ(rig.Cell(6, 1), "1");
    EXPECT_EQ(rig.Cell(17, 1), "660.0");
    EXPECT_EQ(rig.Cell(18, 1), "-200.0");
    EXPECT_EQ(rig.Cell(21, 1), "660.0");
    EXPECT_EQ(rig.Cell(22, 1), "-200.0");
    rig.page.btnDN_INP->click();
    EXPECT_EQ(rig.Cell(4, 1), "15");

    rig.SetCell(4, 1, "9");
    // A name is put there beforehand, so the empty caption after the repaint shows that it was
    // cleared and not merely never set.
    rig.page.lblINP->SetCaption("TYPE N");
    rig.Repaint();
    EXPECT_EQ(rig.page.btnINP[2]->BackColor(), kGreen);
    EXPECT_EQ(rig.page.lblINP->Caption(), "");

    // Below the table, above it, empty and no number at all: each is replaced by code 1, the first
    // thermocouple.
    for (const char* bad : {"0", "25", "", "ON"}) {
        ChannelRig r;
        r.SetCell(4, 1, bad);
        r.Repaint();
        // This is the one case here where a repaint corrects a cell: the invalid code is replaced
        // in the grid too, not just on the page.
        EXPECT_EQ(r.Cell(4, 1), "1") << bad;
        EXPECT_EQ(r.page.lblINP->Caption(), "TYPE K") << bad;
        EXPECT_EQ(r.page.lblINP_RangeMin->Caption(), "-270.0") << bad;
        EXPECT_EQ(r.page.btnINP[2]->BackColor(), kGreen) << bad;
        EXPECT_EQ(r.Cell(7, 1), "") << bad; // the repaint writes no other cell
    }
}

TEST(ChannelPage, RepaintFillsTheControlsFromTheShownChannel)
{
    ChannelRig rig(6, 3);
    // Pairs of row and text for channel 3, chosen so that most values need formatting when shown.
    // Row 25 holds a text without a number on purpose.
    const std::pair<int, const char*> cells[] = {
        {1, "KILN"},  {2, "bar"},   {4, "18"},     {5, "ON"},    {6, "3"},       {7, "5"},
        {8, "AVG"},   {9, "10"},    {11, "ON"},    {12, "12"},   {13, "2"},      {14, "CONSTANT"},
        {15, "4"},    {16, "2.5"},  {17, "7.5"},   {18, "-7.5"}, {19, "100"},    {20, "-1"},
        {21, "99.5"}, {22, "-99"},  {23, "0.25"},  {24, "1"},    {25, "abc"},
    };
    for (const auto& [row, text] : cells)
        rig.SetCell(row, 3, text);
    rig.SetCell(4, 2, "14"); // the α channel's type
    rig.Repaint();
    const frmZT_P_Channel& p = rig.page;
    EXPECT_EQ(p.txtCH_Name->Text(), "KILN");
    EXPECT_EQ(p.txtUnitName->Text(), "bar");
    EXPECT_TRUE(p.txtUnitName->isEnabled());
    EXPECT_EQ(p.btnINP[0]->BackColor(), kGreen);
    EXPECT_EQ(p.lblINP->Caption(), u("\u00B110.000V"));
    EXPECT_EQ(p.btnSOnOff[1]->BackColor(), kGreen);
    // The scale range opens because row 5 is "ON", just as the read time opens below because the
    // mode in row 8 is not "DIRECT".
    EXPECT_TRUE(p.txtSRange_H->isEnabled());
    EXPECT_EQ(p.btnDP[3]->BackColor(), kGreen);
    EXPECT_EQ(p.btnUnit[5]->BackColor(), kGreen);
    EXPECT_EQ(p.btnReadMode[3]->BackColor(), kGreen);
    EXPECT_TRUE(p.txtReadTime->isEnabled());
    EXPECT_EQ(p.txtReadTime->Text(), "10");
    EXPECT_EQ(p.btnMOnOff[1]->BackColor(), kGreen);
    EXPECT_EQ(p.lblMOnOff[1]->BackColor(), kGreen);
    EXPECT_EQ(p.lblMOnOff[0]->BackColor(), kButtonFace);
    EXPECT_EQ(p.lblMType_Code->Caption(), "12");
    EXPECT_EQ(p.lblMType->Caption(), u("\u03B2\u00B7LOG\u2469()"));
    // Row 13 names channel 2 as the α channel, so the type shown beside it is read from channel
    // 2's column, not from the shown channel.
    EXPECT_EQ(p.lblA_CH->Caption(), "2");
    EXPECT_EQ(p.lblA_CH_Type->Caption(), "Pt100(DIN)");
    EXPECT_EQ(p.btnBType[1]->BackColor(), kGreen);
    // With "CONSTANT" in row 14 the β value comes from row 16, which holds 2.5; the 4 in row 15 is
    // for the channel kind.
    EXPECT_EQ(p.txtBVal->Text(), "2.5");
    // User range with the type's decimals (3 for code 18), the rest with the channel's point.
    EXPECT_EQ(p.txtURange_H->Text(), "7.500");
    EXPECT_EQ(p.lblURange_L->Caption(), "-7.500");
    EXPECT_EQ(p.txtSRange_H->Text(), "100.000");
    EXPECT_EQ(p.lblSRange_L->Caption(), "-1.000");
    EXPECT_EQ(p.txtDRange_H->Text(), "99.500");
    EXPECT_EQ(p.txtDRange_L->Text(), "-99.000");
    EXPECT_EQ(p.txtEOffset->Text(), "0.250");
    // "abc" counts as zero and is shown with the channel's 3 decimals, while the cell keeps the
    // text.
    EXPECT_EQ(p.txtELowPoint->Text(), "0.000");
    EXPECT_EQ(p.lblDispTT[0]->Caption(), "-99.999");
    // The repaint wrote nothing.
    for (const auto& [row, text] : cells)
        EXPECT_EQ(rig.Cell(row, 3), text) << row;
}

TEST(ChannelPage, DecimalPointShowsValuesWithoutWritingThem)
{
    ChannelRig rig;
    // No type is stored, so the repaint takes code 1 with its one decimal. That is why 50 in the
    // user range appears as "50.0" whatever point the channel gets.
    rig.SetCell(19, 1, "100");
    rig.SetCell(17, 1, "50");
    rig.Repaint();
    rig.page.btnDP[3]->click(); // "00.000"
    // The point is stored as the index of its button. The values are formatted anew on the page,
    // 100 becoming "100.000", but their cells keep the text they had.
    EXPECT_EQ(rig.Cell(6, 1), "3");
    EXPECT_EQ(rig.page.txtSRange_H->Text(), "100.000");
    EXPECT_EQ(rig.page.lblSRange_H->Caption(), "100.000");
    EXPECT_EQ(rig.page.lblDispTT[0]->Caption(), "-99.999");
    EXPECT_EQ(rig.page.lblDispTT[1]->Caption(), "99.999");
    EXPECT_EQ(rig.Cell(19, 1), "100");
    EXPECT_EQ(rig.page.txtURange_H->Text(), "50.0"); // the user range keeps the type's decimals

    rig.SetCell(6, 1, "7"); // no such point: no button, no decimals
    rig.Repaint();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rig.page.btnDP[i]->BackColor(), kButtonFace) << i;
    EXPECT_EQ(rig.page.txtSRange_H->Text(), "100");
}

TEST(ChannelPage, MaxWritesTheUserRangeOnly)
{
    ChannelRig rig;
    rig.SetCell(4, 1, "2");
    // The display range is given values unlike the type's limits, so that a write to it would
    // show. Choosing a type replaces rows 21 and 22, whereas this button must leave them alone.
    rig.SetCell(21, 1, "800");
    rig.SetCell(22, 1, "0");
    rig.Repaint();
    rig.page.btnMaxRange->click();
    EXPECT_EQ(rig.Cell(17, 1), "1200.0");
    EXPECT_EQ(rig.Cell(18, 1), "-210.0");
    EXPECT_EQ(rig.Cell(21, 1), "800");
    EXPECT_EQ(rig.Cell(22, 1), "0");
}

TEST(ChannelPage, ChoiceButtonsWriteTheirRows)
{
    ChannelRig rig(6, 4);
    rig.Repaint();
    // Unit 5 is the one with a free name, so its button opens the name entry and a choice of
    // another unit closes it again.
    rig.page.btnUnit[5]->click();
    EXPECT_EQ(rig.Cell(7, 4), "5");
    EXPECT_TRUE(rig.page.txtUnitName->isEnabled());
    rig.page.btnUnit[1]->click();
    EXPECT_EQ(rig.Cell(7, 4), "1");
    EXPECT_FALSE(rig.page.txtUnitName->isEnabled());
    rig.page.btnSOnOff[1]->click();
    EXPECT_EQ(rig.Cell(5, 4), "ON");
    EXPECT_TRUE(rig.page.txtSRange_L->isEnabled());
    rig.page.btnSOnOff[0]->click();
    EXPECT_EQ(rig.Cell(5, 4), "OFF");
    EXPECT_FALSE(rig.page.txtSRange_L->isEnabled());
    // The read time belongs to the modes that gather several readings, so "MIN" opens its entry
    // and "DIRECT" closes it.
    rig.page.btnReadMode[2]->click();
    EXPECT_EQ(rig.Cell(8, 4), "MIN");
    EXPECT_TRUE(rig.page.txtReadTime->isEnabled());
    rig.page.btnReadMode[0]->click();
    EXPECT_EQ(rig.Cell(8, 4), "DIRECT");
    EXPECT_FALSE(rig.page.txtReadTime->isEnabled());
    EXPECT_EQ(rig.page.btnReadMode[0]->BackColor(), kGreen);
    EXPECT_EQ(rig.page.btnReadMode[2]->BackColor(), kButtonFace);
}

TEST(ChannelPage, MathControlsFollowTheSwitch)
{
    ChannelRig rig;
    // With the switch off, the stored type 14 stays in its cell while the controls are disabled
    // and their labels turn grey.
    rig.SetCell(11, 1, "OFF");
    rig.SetCell(12, 1, "14");
    rig.SetCell(13, 1, "1");
    rig.Repaint();
    EXPECT_FALSE(rig.page.btnUP_MType->isEnabled());
    EXPECT_FALSE(rig.page.txtBVal->isEnabled());
    EXPECT_FALSE(rig.page.btnBType[0]->isEnabled());
    EXPECT_EQ(rig.page.lblMType->BackColor(), 0xC0C0C0u);
    EXPECT_EQ(rig.page.lblA_CH_Type->BackColor(), 0xC0C0C0u);
    // A disabled button ignores clicks, so the slot is called directly to show that it checks the
    // switch itself.
    rig.page.btnUP_MType_Click(); // off: nothing
    EXPECT_EQ(rig.Cell(12, 1), "14");

    rig.page.btnMOnOff[1]->click();
    EXPECT_EQ(rig.Cell(11, 1), "ON");
    EXPECT_TRUE(rig.page.btnUP_MType->isEnabled());
    EXPECT_EQ(rig.page.lblMType->BackColor(), kButtonFace);
    // Up from 14, the end of the math types, wraps to 1; the down step after it goes back to 14.
    rig.page.btnUP_MType->click();
    EXPECT_EQ(rig.Cell(12, 1), "1");
    EXPECT_EQ(rig.page.lblMType->Caption(), u("\u03B1+\u03B2"));
    rig.page.btnDN_MType->click();
    EXPECT_EQ(rig.Cell(12, 1), "14");
    EXPECT_EQ(rig.page.lblMType_Code->Caption(), "14");

    // The α channel steps within the recorder's six channels, so down from 1 gives 6. Its type
    // label must follow and show the type stored for channel 6.
    rig.SetCell(4, 6, "5");
    rig.page.btnDnA_CH->click(); // 1 -> 6
    EXPECT_EQ(rig.Cell(13, 1), "6");
    EXPECT_EQ(rig.page.lblA_CH_Type->Caption(), "TYPE R");
    rig.page.btnUpA_CH->click();
    EXPECT_EQ(rig.Cell(13, 1), "1");
}

TEST(ChannelPage, AlphaChannelTypeFollowsAChangedTypeOnlyForItself)
{
    // Channel 2 uses itself as the α channel, so changing its own input type has to update the α
    // label as well.
    ChannelRig rig(6, 2);
    rig.SetCell(11, 2, "ON");
    rig.SetCell(13, 2, "2");
    rig.Repaint();
    rig.page.btnINP[1]->click();
    EXPECT_EQ(rig.page.lblA_CH_Type->Caption(), "Pt100(DIN)");

    // Now α is channel 5, whose type is T. Another type for channel 2 must leave the label alone.
    rig.SetCell(13, 2, "5");
    rig.SetCell(4, 5, "4");
    rig.Repaint();
    EXPECT_EQ(rig.page.lblA_CH_Type->Caption(), "TYPE T");
    rig.page.btnINP[0]->click();
    EXPECT_EQ(rig.page.lblA_CH_Type->Caption(), "TYPE T");

    // The grid has a column for channel 9, but the recorder has six channels, so the limit comes
    // from the count and no type is shown.
    rig.SetCell(13, 2, "9"); // no channel of a six-channel recorder
    rig.Repaint();
    EXPECT_EQ(rig.page.lblA_CH_Type->Caption(), "");
}

TEST(ChannelPage, ChannelSteppingRepaintsTheNewChannelOnTheSameTab)
{
    // Both ends of a six-channel recorder, then 6 to 7 and 1 to 12 on a twelve-channel one, which
    // shows that the wrap depends on the count and not on a fixed 6.
    for (const auto& [count, from, up, to] : {std::tuple{6, 6, true, 1}, std::tuple{6, 1, false, 6},
                                              std::tuple{12, 6, true, 7}, std::tuple{12, 1, false, 12}}) {
        ChannelRig rig(count, from);
        rig.SetCell(1, to, QStringLiteral("NAME%1").arg(to));
        rig.Repaint();
        // Stepping must keep the tab the user is working on. The fourth one is chosen because a
        // reset to the first would then be noticed.
        rig.page.SSTab1->setCurrentIndex(3);
        (up ? rig.page.btnUP_CHNO : rig.page.btnDN_CHNO)->click();
        EXPECT_EQ(rig.page.lblCH_No->Caption(), QString::number(to));
        // The number changes at once; the entries still show the old channel until this timer has
        // fired.
        EXPECT_TRUE(rig.page.tmrRefresh.isActive());
        ASSERT_TRUE(WaitFor([&] { return !rig.page.tmrRefresh.isActive(); }, 1000));
        EXPECT_EQ(rig.page.txtCH_Name->Text(), QStringLiteral("NAME%1").arg(to));
        EXPECT_EQ(rig.page.SSTab1->currentIndex(), 3);
    }
}

TEST(ChannelPage, ValueEntriesCommitTheirTextIntoTheirRow)
{
    ChannelRig rig(6, 3);
    rig.SetCell(11, 3, "ON"); // the β controls work while the math function is on
    rig.SetCell(14, 3, "CHANNEL");
    rig.Repaint();
    frmZT_P_Channel& p = rig.page;
    // Each entry with the row it writes. The β entry is last and goes to row 15 because row 14
    // says "CHANNEL".
    const std::pair<MyText*, int> entries[] = {
        {p.txtCH_Name, 1},     {p.txtUnitName, 2},   {p.txtReadTime, 9},   {p.txtURange_H, 17},
        {p.txtURange_L, 18},   {p.txtSRange_H, 19},  {p.txtSRange_L, 20},  {p.txtDRange_H, 21},
        {p.txtDRange_L, 22},   {p.txtEOffset, 23},   {p.txtEHighPoint, 24}, {p.txtELowPoint, 25},
        {p.txtBVal, 15},
    };
    int n = 0;
    for (const auto& [entry, row] : entries) {
        // The running number makes each text different, so a commit into a wrong row cannot pass.
        // The display-range high is the eighth entry and gets "1x8 ", the offset is the tenth and
        // gets "1x10 ".
        const QString typed = QStringLiteral("1x%1 ").arg(++n); // stored as typed: no check, no trim
        emit entry->ValueCommitted(typed);
        EXPECT_EQ(rig.Cell(row, 3), typed) << row;
    }
    EXPECT_EQ(rig.g.sprdP_CH.Text(21, 5), "1x8 "); // channel 3 display-range high: row 21, column 5

    // β: the row follows the type chosen at the commit; the other row stays.
    p.btnBType[1]->click();
    EXPECT_EQ(rig.Cell(14, 3), "CONSTANT");
    // Row 16 is still empty, so changing the kind must clear the entry instead of leaving the
    // channel's text to be stored as a constant.
    EXPECT_EQ(p.txtBVal->Text(), "");
    emit p.txtBVal->ValueCommitted("3.25");
    EXPECT_EQ(rig.Cell(16, 3), "3.25");
    EXPECT_EQ(rig.Cell(15, 3), "1x13 ");
    // Going back shows the text kept in row 15, and the next commit changes that row while the
    // constant stays in row 16.
    p.btnBType[0]->click();
    EXPECT_EQ(p.txtBVal->Text(), "1x13 ");
    emit p.txtBVal->ValueCommitted("4");
    EXPECT_EQ(rig.Cell(15, 3), "4");
    EXPECT_EQ(rig.Cell(16, 3), "3.25");

    emit p.txtDRange_H->ValueCommitted(""); // an empty text empties the cell
    EXPECT_EQ(rig.Cell(21, 3), "");

    // After stepping the channel a commit lands in the new channel's column.
    p.btnUP_CHNO->click();
    // The target column comes from the channel label at the moment of the commit, so no repaint
    // has to happen in between.
    emit p.txtEOffset->ValueCommitted("0.5");
    EXPECT_EQ(rig.Cell(23, 4), "0.5");
    // The tenth text still stands in channel 3, so nothing went to the channel that was left.
    EXPECT_EQ(rig.Cell(23, 3), "1x10 ");
}

// A value typed and not yet committed (no Enter, the entry not left) goes
// into the channel and row it was typed for before a button changes what the
// entries show or where they write: the stepper and the arrows take no
// focus, so nothing else would commit it. Closing keeps it too.
TEST(ChannelPage, AValueStillBeingTypedIsCommittedBeforeAButtonActs)
{
    struct Case {
        const char* what;
        // A pointer to member, because each case builds a page of its own and the entry has to be
        // picked from that page.
        MyText* frmZT_P_Channel::*entry;
        int row;
        std::function<void(frmZT_P_Channel&)> press;
        int otherRow; // a row of the first channel the press must leave alone; 0: none
    };
    const Case cases[] = {
        {"channel UP", &frmZT_P_Channel::txtDRange_H, 21,
         [](frmZT_P_Channel& p) { QTest::mouseClick(p.btnUP_CHNO, Qt::LeftButton); }, 0},
        {"channel DN", &frmZT_P_Channel::txtEOffset, 23,
         [](frmZT_P_Channel& p) { QTest::mouseClick(p.btnDN_CHNO, Qt::LeftButton); }, 0},
        {"β type", &frmZT_P_Channel::txtBVal, 15, [](frmZT_P_Channel& p) { p.btnBType[1]->click(); }, 16},
        {"decimal point", &frmZT_P_Channel::txtSRange_H, 19, [](frmZT_P_Channel& p) { p.btnDP[3]->click(); }, 0},
        {"input type", &frmZT_P_Channel::txtCH_Name, 1,
         [](frmZT_P_Channel& p) { QTest::mouseClick(p.btnUP_INP, Qt::LeftButton); }, 0},
        {"closing", &frmZT_P_Channel::txtReadTime, 9, [](frmZT_P_Channel& p) { p.reject(); }, 0},
    };
    for (const Case& c : cases) {
        ChannelRig rig(6, 1);
        // Each channel gets a different text, 10 for channel 1 up to 60 for channel 6, so a value
        // stored under the wrong channel is noticed. The switches in rows 5, 8 and 11 open the
        // entries that would otherwise be disabled.
        for (int ch = 1; ch <= 6; ++ch) {
            rig.SetCell(c.row, ch, QStringLiteral("%1").arg(ch * 10));
            rig.SetCell(11, ch, "ON"); // the β entry works while the math function is on
            rig.SetCell(14, ch, "CHANNEL");
            rig.SetCell(5, ch, "ON");
            rig.SetCell(8, ch, "MAX");
        }
        if (c.otherRow)
            rig.SetCell(c.otherRow, 1, "kept");
        rig.page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.page));
        // The first repaint would overwrite what is typed next, so it has to be finished before
        // the keys are sent.
        ASSERT_TRUE(WaitFor([&] { return !rig.page.tmrRefresh.isActive(); }, 1000));
        MyText* entry = rig.page.*c.entry;
        entry->setFocus();
        // Selecting the old text lets the typed keys replace it. No Enter follows, so the value is
        // still uncommitted when the press comes.
        entry->selectAll();
        QTest::keyClicks(entry, "77.5");
        c.press(rig.page);
        // The value belongs to channel 1 even if the press has already moved the page to another
        // one, so the commit has to come before the channel changes.
        EXPECT_EQ(rig.Cell(c.row, 1), "77.5") << c.what;
        for (int ch = 2; ch <= 6; ++ch)
            EXPECT_EQ(rig.Cell(c.row, ch), QStringLiteral("%1").arg(ch * 10)) << c.what << " channel " << ch;
        if (c.otherRow) {
            EXPECT_EQ(rig.Cell(c.otherRow, 1), "kept") << c.what;
        }
        // Committed once: leaving the entry later writes nothing again.
        rig.SetCell(c.row, 1, "later");
        // Losing the focus normally commits an entry. If the value were still marked as pending,
        // this would overwrite "later" with 77.5.
        entry->clearFocus();
        EXPECT_EQ(rig.Cell(c.row, 1), "later") << c.what;
    }
}

TEST(ChannelPage, EnterInAnEntryOnlyCommitsIt)
{
    ChannelRig rig(6, 2);
    rig.page.show();
    // Focus and key handling need the page on screen, and the first repaint has to be over or it
    // could replace the typed name.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.page));
    ASSERT_TRUE(WaitFor([&] { return !rig.page.tmrRefresh.isActive(); }, 1000));
    rig.page.txtCH_Name->setFocus();
    CommitText(rig.page.txtCH_Name, "OVEN");
    EXPECT_EQ(rig.Cell(1, 2), "OVEN");
    EXPECT_TRUE(rig.page.isVisible()); // Close not pressed
    EXPECT_EQ(rig.page.result(), QDialog::Rejected);

    // The value is already committed, so a second Enter must neither change the cell nor reach a
    // button of the dialog.
    QTest::keyClick(rig.page.txtCH_Name, Qt::Key_Enter); // the keypad's Enter as well
    EXPECT_EQ(rig.Cell(1, 2), "OVEN");
    EXPECT_TRUE(rig.page.isVisible());
}

TEST(ChannelPage, NameEntriesHoldTheRecordersFieldWidths)
{
    ChannelRig rig;
    rig.Repaint();
    // The limits are held by the entries themselves: 10 characters for the channel name and 6 for
    // the unit name.
    EXPECT_EQ(rig.page.txtCH_Name->maxLength(), 10);
    EXPECT_EQ(rig.page.txtUnitName->maxLength(), 6);
}

TEST(ChannelPage, ALabelOutsideTheGridAddressesAChannelColumn)
{
    // The editor clips channels to 1-12; a caption beyond never reaches the
    // key column or past the grid.
    for (const auto& [caption, col] : {std::pair{"0", 3}, std::pair{"-1", 3}, std::pair{"20", 14}}) {
        ChannelRig rig;
        // No repaint is run here, so the commit has to bring the caption into range by itself: "0"
        // and "-1" count as channel 1, column 3, and "20" as channel 12, column 14.
        rig.page.lblCH_No->SetCaption(caption);
        emit rig.page.txtCH_Name->ValueCommitted("X");
        EXPECT_EQ(rig.g.sprdP_CH.Text(1, col), "X") << caption;
        // Without the lower limit "0" would address column 2 and overwrite the row's key.
        EXPECT_EQ(rig.g.sprdP_CH.Text(1, 2), "CH_NAME") << caption;
    }
}
