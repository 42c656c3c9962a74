// The alarm and digital-input page over the editor's grids: where it opens,
// what its entries keep, its steppers, panels and pictures, and that its
// repaints only read.
#include "controls/MyLabel.h"
#include "params/frmZT_P_ARM_DI.h"
#include "params/frmZT_Parameter.h"
#include "platform/ProgramFolder.h"
#include "tests/params/PageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The sprdP column that holds the digital-input settings; these do not depend on the channel.
constexpr int kCol3 = 3;
// Each alarm a, counted from 1, takes nine rows from row 26 on, so alarm 2 starts at row 35.
// Offset k is 0 for the set value, 1 hysteresis, 2 rate, 3 type, 5 time unit and 6 the recording
// choice; 4, 7 and 8 belong to txtALM_CCH, txtALM_RYO and txtALM_RYT.
int AlarmRow(int a, int k) { return 26 + 9 * (a - 1) + k; }
// Each input d, counted from 1, takes four rows from row 45 on, so input 5 starts at row 61.
// Offset k is 0 for the level, 1 the recording choice, 2 txtDI_RYO and 3 txtDI_RYT.
int DiRow(int d, int k) { return 45 + 4 * (d - 1) + k; }

// The page over fresh grids with a ChannelCount the test sets, repainted as
// its timer would.
struct ArmDiRig {
    // The grids get at least one channel even when the page is told there are none, so that case
    // can still be checked against a real column.
    explicit ArmDiRig(int channels = 6)
        : grids(std::max(channels, 1))
        , count(channels)
    {
        // The page asks for the count through this lambda, so a test may change rig.count while
        // the page is open. It captures this, so the rig must stay where it was built.
        page = std::make_unique<frmZT_P_ARM_DI>(grids.sprdP, grids.sprdP_CH, [this] { return count; });
        // Runs the first repaint by hand; the tests need not wait for the timer before they read
        // the entries.
        page->tmrRefresh_Timer();
    }
    // Channel 1 lies in column 3, as column 2 holds the key names.
    QString Alarm(int ch, int a, int k) const { return grids.sprdP_CH.Text(AlarmRow(a, k), ch + 2); }
    QString Di(int d, int k) const { return grids.sprdP.Text(DiRow(d, k), kCol3); }
    void SetAlarm(int ch, int a, int k, const QString& t) { grids.sprdP_CH.SetText(AlarmRow(a, k), ch + 2, t); }

    // Declared before the page, so the grids are built first and outlive the page that reads and
    // writes them.
    PageGrids grids;
    int count;
    std::unique_ptr<frmZT_P_ARM_DI> page;
};

// Which panel is shown (-1: none).
int ShownPanel(const frmZT_P_ARM_DI& p)
{
    int shown = -1;
    // isHidden is used because the page itself is usually not shown here, and isVisible would then
    // be false for every panel.
    for (int i = 0; i < 4; ++i)
        if (!p.picALT[size_t(i)]->isHidden()) {
            EXPECT_EQ(shown, -1) << "two panels shown";
            shown = i;
        }
    return shown;
}

} // namespace

TEST(ArmDiPage, OpensOnChannel1Alarm1Input1)
{
    PageGrids grids;
    // Column 3 is channel 1 and column 6 is channel 4; the 44 must not turn up on a page that
    // opens on channel 1.
    grids.sprdP_CH.SetText(AlarmRow(1, 0), 3, "12.5");
    grids.sprdP_CH.SetText(AlarmRow(1, 0), 6, "44");
    grids.sprdP.SetText(DiRow(1, 3), 3, "30");
    frmZT_P_ARM_DI page(grids.sprdP, grids.sprdP_CH, [] { return 6; });
    EXPECT_EQ(page.windowTitle(), "ALARM/DI SETUP");
    EXPECT_TRUE(page.tmrRefresh.isActive());
    EXPECT_EQ(page.txtCH_No->Text(), "1");
    EXPECT_EQ(page.lblALM_No->text(), "1");
    EXPECT_EQ(page.txtDI_No->Text(), "1");
    // The number fields are set at once, but the values are checked only after the refresh timer
    // has fired and stopped.
    ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
    EXPECT_EQ(page.txtALM_SV[0]->Text(), "12.5");
    // The set-value entries are views of one cell, so a repaint gives them the same text.
    EXPECT_EQ(page.txtALM_SV[2]->Text(), "12.5");
    EXPECT_EQ(page.txtDI_RYT->Text(), "30");
    EXPECT_EQ(page.obtALM_No[0]->BackColor(), kGreen);
    EXPECT_TRUE(page.obtALM_No[0]->Value());
    EXPECT_EQ(page.obtALM_No[1]->BackColor(), kButtonFace);

    page.obtALM_No[2]->click();
    EXPECT_EQ(page.lblALM_No->text(), "3");
    EXPECT_EQ(page.obtALM_No[2]->BackColor(), kGreen);
    EXPECT_FALSE(page.obtALM_No[0]->Value());
}

// A value committed in an entry: the text the entry then shows and what goes
// into the cell.
TEST(ArmDiPage, EntryClamps)
{
    struct Case {
        // A pointer to the page's member, so that one table can drive different entries. It cannot
        // name an element of an array, so null stands for txtALM_SV and the index then picks the
        // element.
        MyText* frmZT_P_ARM_DI::*entry;
        int index; // into an entry array; -1 for a single entry
        bool alarm;
        int k;
        const char* typed;
        const char* shown;
        const char* stored;
    };
    using P = frmZT_P_ARM_DI;
    // A number beyond a limit becomes the limit in the entry's own notation, such as "0.00"; one
    // within the limits keeps its typed text. In the RYO entries 0 or less shows "--" but stores
    // "0". Text that is no number stays in a set value, but becomes 1 in txtALM_CCH.
    const Case cases[] = {
        {nullptr, 0, true, 0, "-1000", "-999.99", "-999.99"},
        {nullptr, 1, true, 0, "-999.99", "-999.99", "-999.99"},
        {nullptr, 2, true, 0, "999.99", "999.99", "999.99"},
        {nullptr, 0, true, 0, "1000", "999.99", "999.99"},
        {nullptr, 0, true, 0, "abc", "abc", "abc"},
        {&P::txtALM_RATE, -1, true, 2, "-0.5", "0.00", "0.00"},
        {&P::txtALM_RATE, -1, true, 2, "2000", "1999.99", "1999.99"},
        {&P::txtALM_RATE, -1, true, 2, "1999.99", "1999.99", "1999.99"},
        {&P::txtALM_RYO, -1, true, 7, "0", "--", "0"},
        {&P::txtALM_RYO, -1, true, 7, "-3", "--", "0"},
        {&P::txtALM_RYO, -1, true, 7, "7", "6", "6"},
        {&P::txtALM_RYO, -1, true, 7, "--", "--", "0"},
        {&P::txtALM_RYO, -1, true, 7, "2.5", "2.5", "2.5"},
        {&P::txtALM_RYO, -1, true, 7, "6", "6", "6"},
        {&P::txtALM_RYT, -1, true, 8, "1000000", "999999", "999999"},
        {&P::txtALM_RYT, -1, true, 8, "-1", "0", "0"},
        {&P::txtALM_RYT, -1, true, 8, "999999", "999999", "999999"},
        {&P::txtALM_CCH, -1, true, 4, "12", "12", "12"},
        {&P::txtALM_CCH, -1, true, 4, "13", "12", "12"},
        {&P::txtALM_CCH, -1, true, 4, "0", "1", "1"},
        {&P::txtALM_CCH, -1, true, 4, "x", "1", "1"},
        {&P::txtDI_RYO, -1, false, 2, "0", "--", "0"},
        {&P::txtDI_RYO, -1, false, 2, "7", "6", "6"},
        {&P::txtDI_RYT, -1, false, 3, "1000000", "999999", "999999"},
        {&P::txtDI_RYT, -1, false, 3, "-2", "0", "0"},
    };
    for (const Case& c : cases) {
        // Twelve channels, because the upper limit of txtALM_CCH follows the channel count: with
        // the rig's default of 6, the typed 12 would not stay.
        ArmDiRig rig(12);
        MyText* e = c.entry ? rig.page.get()->*c.entry : rig.page->txtALM_SV[size_t(c.index)];
        CommitText(e, c.typed);
        const std::string what = std::string(c.typed) + " k" + std::to_string(c.k);
        EXPECT_EQ(e->Text(), c.shown) << what;
        EXPECT_EQ(c.alarm ? rig.Alarm(1, 1, c.k) : rig.Di(1, c.k), c.stored) << what;
    }
    // The hysteresis entries and their limits.
    for (auto [typed, shown] : {std::pair{"-1", "0.00"}, {"2000", "1999.99"}, {"0", "0"}, {"1999.99", "1999.99"}}) {
        // Both hysteresis entries write the same cell, so each gets a fresh rig and cannot pass on
        // what the other one wrote.
        for (int i : {0, 1}) {
            ArmDiRig rig;
            CommitText(rig.page->txtALM_HYS[size_t(i)], typed);
            EXPECT_EQ(rig.page->txtALM_HYS[size_t(i)]->Text(), shown) << typed;
            EXPECT_EQ(rig.Alarm(1, 1, 1), shown) << typed;
        }
    }
}

TEST(ArmDiPage, ChannelAndInputNumberEntries)
{
    ArmDiRig rig;
    // Marks channel 6. The list below ends on "6", so seeing 66 afterwards proves that the commit
    // also loaded that channel's values.
    rig.SetAlarm(6, 1, 0, "66");
    for (auto [typed, shown] : {std::pair{"9", "6"}, {"0", "1"}, {"x", "1"}, {"6", "6"}}) {
        CommitText(rig.page->txtCH_No, typed);
        EXPECT_EQ(rig.page->txtCH_No->Text(), shown) << typed;
    }
    EXPECT_EQ(rig.page->txtALM_SV[0]->Text(), "66");
    // The last number typed is 7, which is held at 6, so the page ends on this input and must show
    // its 600.
    rig.grids.sprdP.SetText(DiRow(6, 3), 3, "600");
    for (auto [typed, shown] : {std::pair{"0", "1"}, {"7", "6"}}) {
        CommitText(rig.page->txtDI_No, typed);
        EXPECT_EQ(rig.page->txtDI_No->Text(), shown) << typed;
    }
    EXPECT_EQ(rig.page->txtDI_RYT->Text(), "600");
}

// Channel and input numbers run from 1 to their count and wrap at both ends: down from 1 gives 6
// and up from 6 gives 1. The alarm type runs from 0 to 15 in the same way.
TEST(ArmDiPage, SteppersWrapAround)
{
    ArmDiRig rig;
    frmZT_P_ARM_DI& p = *rig.page;
    p.btnDN_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "6");
    p.btnUP_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "1");
    p.btnUP_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "2");
    p.btnDN_DI->click();
    EXPECT_EQ(p.txtDI_No->Text(), "6");
    p.btnUP_DI->click();
    EXPECT_EQ(p.txtDI_No->Text(), "1");

    // The alarm type of channel 2, alarm 1: from an empty cell up writes 1.
    p.btnUP_ALT->click();
    EXPECT_EQ(rig.Alarm(2, 1, 3), "1");
    EXPECT_EQ(p.lblALM_Type->Caption(), "1");
    rig.SetAlarm(2, 1, 3, "0");
    // The cell was changed behind the page's back, so the block is repainted before the stepper is
    // clicked.
    p.RefreshAlarmBlock();
    p.btnDN_ALT->click();
    EXPECT_EQ(rig.Alarm(2, 1, 3), "15");
    p.btnUP_ALT->click();
    EXPECT_EQ(rig.Alarm(2, 1, 3), "0");
    // A stored type beyond 15 is not corrected on reading. Down takes one off, giving 19, while up
    // goes past the end and wraps to 0.
    rig.SetAlarm(2, 1, 3, "20");
    p.RefreshAlarmBlock();
    p.btnDN_ALT->click();
    EXPECT_EQ(rig.Alarm(2, 1, 3), "19");
    rig.SetAlarm(2, 1, 3, "20");
    p.RefreshAlarmBlock();
    p.btnUP_ALT->click();
    EXPECT_EQ(rig.Alarm(2, 1, 3), "0");
    // The type cell of channel 1 was never touched.
    EXPECT_EQ(rig.Alarm(1, 1, 3), "");

    // ChannelCount follows the polling while the page is open.
    rig.count = 12;
    p.txtCH_No->SetText("6");
    // With the old count of 6 this click would wrap to 1; reaching 7 shows that the count is asked
    // for again at the click.
    p.btnUP_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "7");
}

// Types 3 and 4 share panel 0, 5 and 6 panel 1, 7 to 10 panel 2, and 15 has panel 3; the others,
// an empty or negative cell included, show none. On panel 2 the label tells rising from falling: 7
// and 9 are UP, 8 and 10 are DOWN.
TEST(ArmDiPage, TypePanels)
{
    struct Case {
        const char* type;
        int panel;
        const char* rateLabel;
    } cases[] = {
        {"0", -1, nullptr}, {"2", -1, nullptr}, {"3", 0, nullptr}, {"4", 0, nullptr}, {"5", 1, nullptr},
        {"6", 1, nullptr}, {"7", 2, "UP RATE"}, {"8", 2, "DOWN RATE"}, {"9", 2, "UP RATE"},
        {"10", 2, "DOWN RATE"}, {"11", -1, nullptr}, {"14", -1, nullptr}, {"15", 3, nullptr},
        {"20", -1, nullptr}, {"", -1, nullptr}, {"-3", -1, nullptr},
    };
    for (const Case& c : cases) {
        ArmDiRig rig;
        rig.SetAlarm(1, 1, 3, c.type);
        rig.page->RefreshAlarmBlock();
        EXPECT_EQ(ShownPanel(*rig.page), c.panel) << c.type;
        EXPECT_EQ(rig.page->lblALM_Type->Caption(), c.type);
        // The rate label is compared only for the types on panel 2; for the others the table holds
        // no expected text.
        if (c.rateLabel) {
            EXPECT_EQ(rig.page->Label21->text(), c.rateLabel) << c.type;
        }
    }
}

TEST(ArmDiPage, SetValueUnderAPanelShowsItsOldTextUntilTheNextRepaint)
{
    ArmDiRig rig;
    rig.SetAlarm(1, 1, 3, "3");
    rig.SetAlarm(1, 1, 0, "10");
    rig.page->RefreshAlarmBlock();
    // The commit writes the shared cell but does not repaint the sibling entries, so entry 0 keeps
    // 10 until RefreshAlarmBlock reads the cell again.
    CommitText(rig.page->txtALM_SV[1], "20");
    EXPECT_EQ(rig.Alarm(1, 1, 0), "20");
    EXPECT_EQ(rig.page->txtALM_SV[0]->Text(), "10");
    rig.page->RefreshAlarmBlock();
    EXPECT_EQ(rig.page->txtALM_SV[0]->Text(), "20");
}

TEST(ArmDiPage, TypePictureFromTheImageFolder)
{
    // Must come before the rig, whose constructor already repaints and looks for the picture of
    // type 0.
    TempProgramFolder folder;
    QDir().mkpath(folder.file("Image"));
    for (const char* name : {"Image/ARM00.BMP", "Image/ARM03.BMP"}) {
        QImage img(16, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(folder.file(name), "BMP"));
    }
    ArmDiRig rig;
    // An empty type cell is type 0.
    EXPECT_TRUE(rig.page->HasTypePicture());
    // The file name carries the type in two digits, so type 3 finds ARM03.BMP, and so does 3.4.
    // Types 4 and 20 have no file here, and the picture of the type before must go away.
    for (auto [type, shown] : {std::pair{"3", true}, {"4", false}, {"20", false}, {"3.4", true}}) {
        rig.SetAlarm(1, 1, 3, type);
        rig.page->RefreshAlarmBlock();
        EXPECT_EQ(rig.page->HasTypePicture(), shown) << type;
    }
}

TEST(ArmDiPage, RepaintsOnlyReadTheGrid)
{
    ArmDiRig rig;
    frmZT_P_ARM_DI& p = *rig.page;
    rig.SetAlarm(1, 2, 5, "MIN.");
    rig.SetAlarm(1, 2, 6, "START");
    rig.SetAlarm(1, 2, 7, "0");
    rig.SetAlarm(1, 2, 3, "7");
    // Taken after the setup writes and before the first click, so a default that a repaint wrote
    // back would show up as a difference.
    const GridSnapshot before(rig.grids.sprdP_CH);

    p.obtALM_No[1]->click();
    // The cell text is matched to a button: "MIN." is time unit 1 and "START" is recording button
    // 1.
    EXPECT_EQ(p.TunitSet.Selected(), 1);
    EXPECT_EQ(p.obtTUNIT[1]->BackColor(), kGreen);
    EXPECT_EQ(p.btnALM_RCD[1]->BackColor(), kGreen);
    EXPECT_EQ(p.btnALM_RCD[2]->BackColor(), kButtonFace);
    EXPECT_EQ(p.txtALM_RYO->Text(), "--");

    // Alarm 1: empty cells show HOUR, BYPASS and LOW and stay empty.
    p.obtALM_No[0]->click();
    EXPECT_EQ(p.TunitSet.Selected(), 0);
    EXPECT_EQ(p.obtTUNIT[0]->BackColor(), kGreen);
    EXPECT_EQ(p.btnALM_RCD[2]->BackColor(), kGreen);
    EXPECT_EQ(p.btnDI_Level[0]->BackColor(), kGreen);
    EXPECT_EQ(p.btnDI_Level[1]->BackColor(), kButtonFace);
    EXPECT_EQ(p.btnDI_RCD[2]->BackColor(), kGreen);
    EXPECT_TRUE(before == GridSnapshot(rig.grids.sprdP_CH));
    // The input settings live in sprdP, which the snapshot above does not cover, so the level cell
    // is checked on its own.
    EXPECT_EQ(rig.Di(1, 0), "");
}

// A click writes the button's caption into the cell of the channel, alarm or input now selected,
// here channel 2, alarm 4 and then input 5, and moves the green mark within its group.
TEST(ArmDiPage, ChoiceButtonsWriteTheirCaptions)
{
    ArmDiRig rig;
    frmZT_P_ARM_DI& p = *rig.page;
    p.btnUP_CH->click(); // channel 2
    p.obtALM_No[3]->click();
    p.obtTUNIT[2]->click();
    p.btnALM_RCD[1]->click();
    EXPECT_EQ(rig.Alarm(2, 4, 5), "SEC.");
    EXPECT_EQ(rig.Alarm(2, 4, 6), "START");
    EXPECT_EQ(p.obtTUNIT[2]->BackColor(), kGreen);
    EXPECT_EQ(p.obtTUNIT[0]->BackColor(), kButtonFace);
    EXPECT_TRUE(p.obtTUNIT[2]->Value());
    EXPECT_EQ(p.btnALM_RCD[1]->BackColor(), kGreen);

    p.btnUP_DI->click();
    p.btnUP_DI->click();
    p.btnUP_DI->click();
    p.btnUP_DI->click(); // input 5
    p.btnDI_Level[1]->click();
    p.btnDI_RCD[2]->click();
    EXPECT_EQ(rig.Di(5, 0), "HIGH");
    EXPECT_EQ(rig.Di(5, 1), "BYPASS");
    EXPECT_EQ(p.btnDI_Level[1]->BackColor(), kGreen);
    EXPECT_EQ(p.btnDI_Level[0]->BackColor(), kButtonFace);
    p.btnDI_Level[0]->click();
    EXPECT_EQ(rig.Di(5, 0), "LOW");
}

TEST(ArmDiPage, NoChannelCountsAsOneChannel)
{
    ArmDiRig rig(0);
    frmZT_P_ARM_DI& p = *rig.page;
    const GridSnapshot keysBefore(rig.grids.sprdP_CH);
    p.btnUP_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "1");
    p.btnDN_CH->click();
    EXPECT_EQ(p.txtCH_No->Text(), "1");
    CommitText(p.txtCH_No, "0");
    EXPECT_EQ(p.txtCH_No->Text(), "1");
    CommitText(p.txtALM_CCH, "3");
    // With no channel reported the limit is 1, just as for the channel number, so the typed 3 is
    // cut to 1.
    EXPECT_EQ(p.txtALM_CCH->Text(), "1");
    CommitText(p.txtALM_SV[0], "5");
    // Written into channel 1's column, never into the key column.
    EXPECT_EQ(rig.Alarm(1, 1, 0), "5");
    // A channel number of 0 would give column 0 + 2 = 2 and overwrite this key.
    EXPECT_EQ(rig.grids.sprdP_CH.Text(AlarmRow(1, 0), 2), "ALARM01_SV");
}

TEST(ArmDiPage, OpeningAndClosingWithEmptyCellsChangesNothing)
{
    PageGrids grids;
    // Both grids are captured before the page exists, so writes made while it opens are caught
    // too.
    const GridSnapshot common(grids.sprdP), channels(grids.sprdP_CH);
    {
        frmZT_P_ARM_DI page(grids.sprdP, grids.sprdP_CH, [] { return 6; });
        ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
        // Six rounds pass through each channel and each input and come back to 1. The defaults
        // shown for empty cells, such as HOUR or LOW, must not be stored on the way.
        for (int c = 0; c < 6; ++c) {
            for (ChoiceButton* a : page.obtALM_No)
                a->click();
            page.btnUP_CH->click();
            page.btnUP_DI->click();
        }
        page.btnClose_Click();
    }
    EXPECT_TRUE(common == GridSnapshot(grids.sprdP));
    EXPECT_TRUE(channels == GridSnapshot(grids.sprdP_CH));
}

TEST(ArmDiPage, EditorOpensItOnAlarmAndInputRows)
{
    TempProgramFolder folder;
    ZtProgram prog;
    frmZT_Parameter editor(prog);
    std::vector<std::string> shown;
    // Stands in for the modal display, so the editor's click handlers run through without waiting
    // for a user. It must be set before the clicks below.
    editor.ShowModal = [&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        auto* page = qobject_cast<frmZT_P_ARM_DI*>(&d);
        ASSERT_NE(page, nullptr);
        page->tmrRefresh_Timer();
        // Clicked on channel 4 or input 5: the page starts at 1.
        EXPECT_EQ(page->txtCH_No->Text(), "1");
        EXPECT_EQ(page->txtDI_No->Text(), "1");
        page->btnDI_Level[1]->click();
        page->btnClose_Click();
    };
    // The click handlers take the column first and then the row, the reverse of the grid's Text
    // and SetText. Column 6 is channel 4.
    editor.sprdP_CH_Click(6, AlarmRow(1, 0));
    editor.sprdP_Click(3, DiRow(5, 0));
    // One entry for each click: both the alarm rows and the input rows lead to this page.
    EXPECT_EQ(shown, (std::vector<std::string>{"frmZT_P_ARM_DI", "frmZT_P_ARM_DI"}));
    // The level went to input 1, where the page opened, although input 5 was clicked.
    EXPECT_EQ(editor.sprdP.Text(DiRow(1, 0), 3), "HIGH");
}

TEST(ArmDiPage, EnterOnAFocusedButtonPressesNoButton)
{
    ArmDiRig rig;
    rig.page->show();
    // Key presses need a real focused widget, so this test, unlike the others on this page, shows
    // the window and waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.page.get()));
    const QString channel = rig.page->txtCH_No->Text();
    const GridSnapshot common(rig.grids.sprdP), channels(rig.grids.sprdP_CH);
    rig.page->btnUP_CH->setFocus();
    // The main Enter key and the one on the keypad have different key codes in Qt, so both are
    // tried.
    QTest::keyClick(rig.page->btnUP_CH, Qt::Key_Return);
    QTest::keyClick(rig.page->btnUP_CH, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rig.page->txtCH_No->Text(), channel);
    EXPECT_EQ(GridSnapshot(rig.grids.sprdP), common);
    EXPECT_EQ(GridSnapshot(rig.grids.sprdP_CH), channels);
    // Enter must not close the dialog either, as it would if the key reached a close button.
    EXPECT_TRUE(rig.page->isVisible());
}
