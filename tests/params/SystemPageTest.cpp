// The system page over the editor's grids: its steppers, entries, choice
// buttons and colour swatches, the read-only clock tab, and the tab the
// editor opens it on.
#include "controls/MyLabel.h"
#include "params/ClockPanel.h"
#include "params/frmZT_P_System.h"
#include "params/frmZT_Parameter.h"
#include "tests/params/PageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the page over real grids with a settable clock, so a test sets cells, repaints, clicks
// and reads the cells back. Members are destroyed in reverse order, so the page goes before the
// grids it edits and before the time its clock function reads; keep `page` last.
struct SystemRig {
    explicit SystemRig(int channels = 6)
        : grids(channels)
    {
        // The lambda captures the rig itself, not a time: a later change of pcNow shows at the
        // page's next clock tick. The rig must therefore stay where it was built, as a moved one
        // would leave the page reading the old object.
        page = std::make_unique<frmZT_P_System>(grids.sprdP, grids.sprdP_CH, nullptr, [this] { return pcNow; });
    }
    // Runs the timer's handler directly, so the repaint is finished on return and the test needs
    // no event loop.
    void Repaint() { page->tmrRefresh_Timer(); }
    // Column 3 holds the values of the common grid, one setting per row. Text and SetText take the
    // row first.
    QString Cell(int row) const { return grids.sprdP.Text(row, 3); }
    void SetCell(int row, const QString& t) { grids.sprdP.SetText(row, 3, t); }

    QDateTime pcNow{QDate(2024, 5, 17), QTime(9, 30, 5)};
    PageGrids grids;
    std::unique_ptr<frmZT_P_System> page;
};

} // namespace

// The step functions are called on plain text without a page, which pins their wrap-around and
// their answer to text outside the vocabulary.
TEST(SystemPage, StepCycles)
{
    struct Case {
        const char* from;
        const char* down;
        const char* up;
    };
    // The rates form a ring: down from 9600 gives 57600 and up from 57600 gives 9600. A number
    // outside the ring, such as 1200, stays as it is, while an empty text gives "0" in both
    // directions.
    const Case baud[] = {{"9600", "57600", "19200"}, {"19200", "9600", "38400"}, {"38400", "19200", "57600"},
                         {"57600", "38400", "9600"}, {"1200", "1200", "1200"}, {"", "0", "0"}};
    for (const Case& c : baud) {
        EXPECT_EQ(BaudStep(c.from, false), c.down) << c.from;
        EXPECT_EQ(BaudStep(c.from, true), c.up) << c.from;
    }
    const Case parity[] = {{"NONE", "EVEN", "ODD"}, {"ODD", "NONE", "EVEN"}, {"EVEN", "ODD", "NONE"}};
    for (const Case& c : parity) {
        EXPECT_EQ(ParityStep(c.from, false), c.down) << c.from;
        EXPECT_EQ(ParityStep(c.from, true), c.up) << c.from;
    }
    // Words are matched exactly, including case. For an unknown word the function returns no
    // value, which lets the caller tell "leave it alone" from a step.
    for (const char* odd : {"none", "MARK", ""}) {
        EXPECT_FALSE(ParityStep(odd, true)) << odd;
        EXPECT_FALSE(ParityStep(odd, false)) << odd;
    }
    // There are only two lengths, so one function serves both directions. "7.4" counts as 7 and
    // goes to "8"; text that is neither 7 nor 8 falls back to "7".
    for (auto [from, to] : {std::pair{"7", "8"}, {"8", "7"}, {"9", "7"}, {"", "7"}, {"x", "7"}, {"7.4", "8"}})
        EXPECT_EQ(DataLengthStep(from), to) << from;
    for (auto [from, to] : {std::pair{"1", "2"}, {"2", "1"}, {"3", "1"}, {"", "1"}, {"one", "1"}})
        EXPECT_EQ(StopBitStep(from), to) << from;
    // The range is 0 to 9999 and empty counts as 0. The limits are tested only in the direction of
    // the step: 20000 goes down to 19999 without being clamped, but up it wraps to 0.
    const Case resT[] = {{"0", "9999", "1"}, {"9999", "9998", "0"}, {"", "9999", "1"}, {"20000", "19999", "0"}};
    for (const Case& c : resT) {
        EXPECT_EQ(ResponseTimeStep(c.from, false), c.down) << c.from;
        EXPECT_EQ(ResponseTimeStep(c.from, true), c.up) << c.from;
    }
    // The range is 1 to 900. Empty or non-numeric text counts as 0, so a step down wraps to 900
    // and a step up gives 1.
    const Case period[] = {{"1", "900", "2"}, {"900", "899", "1"}, {"", "900", "1"}, {"abc", "900", "1"}};
    for (const Case& c : period) {
        EXPECT_EQ(RecordPeriodStep(c.from, false), c.down) << c.from;
        EXPECT_EQ(RecordPeriodStep(c.from, true), c.up) << c.from;
    }
}

TEST(SystemPage, StepButtonsWriteTheirRowAndDisplay)
{
    SystemRig rig;
    // The two ports use parallel blocks of rows, seven apart: baud rate is row 33 for RS232 and 40
    // for RS485, parity 34 and 41, response time 37 and 44. Rows not set here stay empty, which
    // some steps below rely on.
    rig.SetCell(33, "57600");
    rig.SetCell(41, "ODD");
    rig.SetCell(34, "MARK");
    rig.SetCell(43, "2");
    rig.SetCell(10, "900");
    rig.Repaint();
    frmZT_P_System& p = *rig.page;
    auto& rs232 = p.serial[frmZT_P_System::RS232];
    auto& rs485 = p.serial[frmZT_P_System::RS485];

    rs232.btnUP[frmZT_P_System::Baud]->click();
    EXPECT_EQ(rig.Cell(33), "9600");
    EXPECT_EQ(rs232.lblBaud->Caption(), "9600");
    rs485.btnDN[frmZT_P_System::Parity]->click();
    EXPECT_EQ(rig.Cell(41), "NONE");
    EXPECT_EQ(rs485.lblParity->Caption(), "NONE");
    // MARK has no successor, so the click must leave both the cell and the label alone instead of
    // blanking them.
    rs232.btnUP[frmZT_P_System::Parity]->click();
    EXPECT_EQ(rig.Cell(34), "MARK");
    EXPECT_EQ(rs232.lblParity->Caption(), "MARK");
    rs485.btnUP[frmZT_P_System::Stop]->click();
    EXPECT_EQ(rig.Cell(43), "1");
    EXPECT_EQ(rs485.lblStop->Caption(), "1");
    // Row 42 was never filled, so the step starts from empty text and arrives at the fallback of
    // 7.
    rs485.btnDN[frmZT_P_System::Data]->click();
    EXPECT_EQ(rig.Cell(42), "7");
    rs232.btnDN[frmZT_P_System::ResT]->click();
    EXPECT_EQ(rig.Cell(37), "9999");
    EXPECT_EQ(rs232.txtResT->Text(), "9999");
    rs485.btnUP[frmZT_P_System::ResT]->click();
    EXPECT_EQ(rig.Cell(44), "1");
    // Up from the upper limit of 900 wraps to 1, and the next click down wraps back to 900.
    p.btnUP_SI->click();
    EXPECT_EQ(rig.Cell(10), "1");
    EXPECT_EQ(p.txtSaveInterval->Text(), "1");
    p.btnDN_SI->click();
    EXPECT_EQ(rig.Cell(10), "900");
}

TEST(SystemPage, EntryClamps)
{
    using P = frmZT_P_System;
    struct Case {
        // A function rather than a pointer, because each case builds its own page and the entry
        // does not exist yet when the table is made.
        std::function<MyText*(P&)> entry;
        int row;
        const char* typed;
        // Shown and stored text are separate because the screen saver entry shows "--" for off
        // while its cell holds "0".
        const char* shown;
        const char* stored;
    };
    const auto si = [](P& p) { return p.txtSaveInterval; };
    const auto id232 = [](P& p) { return p.serial[P::RS232].txtID; };
    const auto id485 = [](P& p) { return p.serial[P::RS485].txtID; };
    const auto res232 = [](P& p) { return p.serial[P::RS232].txtResT; };
    const auto res485 = [](P& p) { return p.serial[P::RS485].txtResT; };
    const auto saver = [](P& p) { return p.txtScrSaver_T; };
    // Limits are 1 to 900 for the save interval, 1 to 255 for the IDs, 0 to 9999 for the response
    // times and 0 to 120 for the screen saver. Text within the limits is kept as typed, fractions
    // included. Non-numeric text becomes 1 in the save interval but stays in the response time,
    // where 0 is allowed.
    const Case cases[] = {
        {si, 10, "0", "1", "1"},           {si, 10, "1000", "900", "900"},     {si, 10, "x", "1", "1"},
        {si, 10, "900", "900", "900"},     {id232, 31, "0", "1", "1"},         {id232, 31, "300", "255", "255"},
        {id232, 31, "12.5", "12.5", "12.5"}, {id485, 38, "255", "255", "255"}, {id485, 38, "256", "255", "255"},
        {res232, 37, "-1", "0", "0"},      {res232, 37, "10000", "9999", "9999"}, {res232, 37, "abc", "abc", "abc"},
        {res485, 44, "9999", "9999", "9999"}, {res485, 44, "12345", "9999", "9999"},
        {saver, 13, "0", "--", "0"},       {saver, 13, "-5", "--", "0"},       {saver, 13, "200", "120", "120"},
        {saver, 13, "60", "60", "60"},     {saver, 13, "120", "120", "120"},   {saver, 13, "0.5", "0.5", "0.5"},
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps an earlier clamp from influencing the next one.
        SystemRig rig;
        MyText* e = c.entry(*rig.page);
        CommitText(e, c.typed);
        EXPECT_EQ(e->Text(), c.shown) << c.row << " " << c.typed;
        EXPECT_EQ(rig.Cell(c.row), c.stored) << c.row << " " << c.typed;
    }
}

TEST(SystemPage, SwatchOfColour6OnChannel2)
{
    SystemRig rig;
    rig.Repaint();
    rig.page->resize(700, 400);
    rig.page->SetTab(1);
    // The first index is the channel counted from 0, the second the colour. Channel index 1 is
    // channel 2, which sits in grid column 4 because channel columns start at 3.
    rig.page->obtCH_Color[1][6]->click();
    EXPECT_EQ(rig.grids.sprdP_CH.Text(10, 4), "6");
    EXPECT_EQ(rig.grids.sprdP_CH.BackColor(10, 4), std::optional<OleColor>(0xC00000u));
    EXPECT_EQ(rig.page->lblCH_Color[1]->BackColor(), 0xC00000u);
    EXPECT_TRUE(rig.page->obtCH_Color[1][6]->Value());
    EXPECT_EQ(rig.page->ChColorSets[1].Selected(), 6);
    // Channel 1 and its cell are untouched.
    EXPECT_EQ(rig.grids.sprdP_CH.Text(10, 3), "");
    // A cell without a colour returns no value, which differs from a cell painted white.
    EXPECT_FALSE(rig.grids.sprdP_CH.BackColor(10, 3).has_value());
    const QImage label = rig.page->lblCH_Color[1]->grab().toImage();
    // OleColor keeps blue in the high byte, so 0xC00000 must appear on screen as red 0, green 0,
    // blue 0xC0. Swapped channels would show red here.
    EXPECT_EQ(label.pixelColor(2, 2), QColor(0, 0, 0xC0));

    // The swatches that differ from the palette, and the rest that do not.
    EXPECT_EQ(SwatchColor(8), std::optional<OleColor>(0xC0C000u));
    EXPECT_EQ(SwatchColor(10), std::optional<OleColor>(0xC000C0u));
    EXPECT_EQ(SwatchColor(5), std::optional<OleColor>(0x80C0FFu));
    EXPECT_EQ(SwatchColor(0), std::optional<OleColor>(0xFF0000u));
    // Index 12 lies past the last swatch and yields no colour, so callers must check before using
    // the result.
    EXPECT_FALSE(SwatchColor(12));
}

TEST(SystemPage, RepaintFromTheGrid)
{
    SystemRig rig;
    // Rows 19 to 24 hold the reserved start and 25 to 30 the system time, each from year to
    // second. Their values are deliberately unpadded, to test the formatting on the page.
    const std::pair<int, const char*> cells[] = {
        {10, "5"},     {11, "OFF"},   {12, "ON"},     {13, "0"},  {14, "ON"},   {15, "WHITE"}, {16, "ENGLISH"},
        {18, "ON"},    {19, "2025"},  {20, "1"},      {21, "2"},  {22, "3"},    {23, "4"},     {24, "5"},
        {25, "7"},     {26, "12"},    {27, "31"},     {28, "23"}, {29, "59"},   {30, "0"},
        {31, "3"},     {33, "38400"}, {34, "EVEN"},   {35, "7"},  {36, "2"},    {37, "15"},
        {38, "4"},     {40, "9600"},  {41, "NONE"},   {42, "8"},  {43, "1"},    {44, "20"},
    };
    for (auto [row, text] : cells)
        rig.SetCell(row, text);
    Grid& ch = rig.grids.sprdP_CH;
    ch.SetText(10, 3, "3");
    ch.SetText(10, 4, "");
    ch.SetText(10, 5, "12");  // no swatch: an upload copies the recorder's text as it came
    ch.SetText(10, 6, "-1");
    ch.SetText(10, 7, "10.4");
    // Taken after the cells are filled and before the repaint, so any write-back by the repaint
    // shows as a difference.
    const GridSnapshot before(rig.grids.sprdP), beforeCh(ch);
    rig.Repaint();
    frmZT_P_System& p = *rig.page;

    EXPECT_EQ(p.txtSaveInterval->Text(), "5");
    // In the ON/OFF pairs index 0 is ON and index 1 is OFF; the chosen button is green and the
    // other has the plain button face.
    EXPECT_EQ(p.btnPowReturn[1]->BackColor(), kGreen);
    EXPECT_EQ(p.btnPowReturn[0]->BackColor(), kButtonFace);
    EXPECT_EQ(p.btnBeep[0]->BackColor(), kGreen);
    EXPECT_EQ(p.btnBufferAfter[0]->BackColor(), kGreen);
    EXPECT_EQ(p.txtScrSaver_T->Text(), "--");
    EXPECT_EQ(p.BkColorSet.Selected(), 1);
    EXPECT_EQ(p.lblBColor->BackColor(), kWhite);
    EXPECT_EQ(p.LanguageSet.Selected(), 1);
    EXPECT_EQ(p.obtLanguage[1]->BackColor(), kGreen);
    EXPECT_EQ(p.obtLanguage[0]->BackColor(), kButtonFace);

    EXPECT_EQ(p.clock->btnRSV[0]->BackColor(), kGreen);
    // The year is padded to four digits and the other fields to two: "7" shows as "0007" and "1"
    // as "01". Only the display is padded; the cells keep their text.
    const char* rsv[] = {"2025", "01", "02", "03", "04", "05"};
    const char* sys[] = {"0007", "12", "31", "23", "59", "00"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.clock->txtRSV[size_t(i)]->Text(), rsv[i]);
        EXPECT_EQ(p.clock->txtSYS[size_t(i)]->Text(), sys[i]);
    }
    const auto& rs232 = p.serial[frmZT_P_System::RS232];
    const auto& rs485 = p.serial[frmZT_P_System::RS485];
    EXPECT_EQ(rs232.txtID->Text(), "3");
    EXPECT_EQ(rs232.lblBaud->Caption(), "38400");
    EXPECT_EQ(rs232.lblParity->Caption(), "EVEN");
    EXPECT_EQ(rs232.lblData->Caption(), "7");
    EXPECT_EQ(rs232.lblStop->Caption(), "2");
    EXPECT_EQ(rs232.txtResT->Text(), "15");
    EXPECT_EQ(rs485.txtID->Text(), "4");
    EXPECT_EQ(rs485.lblBaud->Caption(), "9600");
    EXPECT_EQ(rs485.txtResT->Text(), "20");

    EXPECT_EQ(p.ChColorSets[0].Selected(), 3);
    EXPECT_EQ(p.lblCH_Color[0]->BackColor(), 0x0000FFu);
    EXPECT_EQ(p.ChColorSets[1].Selected(), 0); // empty: index 0
    EXPECT_EQ(p.lblCH_Color[1]->BackColor(), 0xFF0000u);
    // Channels 3 and 4 hold 12 and -1, which have no swatch: nothing is selected and the label
    // goes neutral, not to the colour of index 0.
    for (int c : {2, 3}) {
        EXPECT_EQ(p.ChColorSets[size_t(c)].Selected(), -1) << c;
        EXPECT_EQ(p.lblCH_Color[size_t(c)]->BackColor(), kButtonFace) << c;
    }
    // "10.4" is read as a number and rounded to swatch 10.
    EXPECT_EQ(p.ChColorSets[4].Selected(), 10);

    // The repaint wrote nothing.
    EXPECT_TRUE(before == GridSnapshot(rig.grids.sprdP));
    EXPECT_TRUE(beforeCh == GridSnapshot(ch));

    // OFF of the reserved start, and a screen saver that is on.
    rig.SetCell(18, "OFF");
    rig.SetCell(13, "15");
    rig.SetCell(15, "BLACK");
    rig.Repaint();
    EXPECT_EQ(p.clock->btnRSV[1]->BackColor(), kGreen);
    EXPECT_EQ(p.txtScrSaver_T->Text(), "15");
    EXPECT_EQ(p.lblBColor->BackColor(), kBlack);
}

TEST(SystemPage, ChoiceButtonsWriteTheVocabulary)
{
    SystemRig rig;
    rig.Repaint();
    frmZT_P_System& p = *rig.page;
    p.btnPowReturn[1]->click();
    p.btnBeep[0]->click();
    p.btnBufferAfter[1]->click();
    EXPECT_EQ(rig.Cell(11), "OFF");
    EXPECT_EQ(rig.Cell(12), "ON");
    EXPECT_EQ(rig.Cell(14), "OFF");
    // A click must also clear the partner button, or both states would look chosen.
    EXPECT_EQ(p.btnBufferAfter[1]->BackColor(), kGreen);
    EXPECT_EQ(p.btnBufferAfter[0]->BackColor(), kButtonFace);
    p.obtBK_Color[1]->click();
    EXPECT_EQ(rig.Cell(15), "WHITE");
    EXPECT_EQ(p.lblBColor->BackColor(), kWhite);
    p.obtBK_Color[0]->click();
    EXPECT_EQ(rig.Cell(15), "BLACK");
    EXPECT_EQ(p.lblBColor->BackColor(), kBlack);
    p.obtLanguage[1]->click();
    EXPECT_EQ(rig.Cell(16), "ENGLISH");
    EXPECT_EQ(p.obtLanguage[1]->BackColor(), kGreen);
    p.obtLanguage[0]->click();
    EXPECT_EQ(rig.Cell(16), "KOREAN");
    EXPECT_EQ(p.LanguageSet.Selected(), 0);
}

TEST(SystemPage, ClockTabIsShownOnly)
{
    SystemRig rig;
    rig.Repaint();
    frmZT_P_System& p = *rig.page;
    EXPECT_EQ(p.SSTab1->tabText(2), "PAGE 3");
    EXPECT_EQ(p.lblDateTime->text(), "2024-05-17 09:30:05");
    for (MyText* e : p.clock->txtSYS)
        EXPECT_FALSE(e->isEnabled());
    for (MyText* e : p.clock->txtRSV)
        EXPECT_FALSE(e->isEnabled());
    for (ChoiceButton* b : p.clock->btnRSV)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(p.clock->btnSYS_DTSet->isEnabled());
    // Only the injected time moves; calling the timer handler makes the page read it again, so the
    // test does not depend on the real clock.
    rig.pcNow = rig.pcNow.addSecs(1);
    p.tmrDT_Timer();
    EXPECT_EQ(p.lblDateTime->text(), "2024-05-17 09:30:06");
    EXPECT_EQ(p.windowTitle(), "SYSTEM SETUP");
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(p.SSTab1->tabText(t), QStringLiteral("PAGE %1").arg(t + 1));
}

TEST(SystemPage, OpeningAndClosingWithEmptyCellsChangesNothing)
{
    for (int channels : {6, 12}) {
        PageGrids grids(channels);
        // Column 9 lies beyond the channels in the six-channel pass, so that pass also checks that
        // a hidden channel's colour survives.
        grids.sprdP_CH.SetText(10, 9, "5"); // channel 7 of a twelve-channel recorder
        const GridSnapshot common(grids.sprdP), chans(grids.sprdP_CH);
        {
            // The page lives in an inner scope so that its destruction, too, happens before the
            // grids are compared.
            frmZT_P_System page(grids.sprdP, grids.sprdP_CH);
            ASSERT_TRUE(WaitFor([&] { return !page.tmrRefresh.isActive(); }, 1000));
            for (int t = 0; t < 6; ++t)
                page.SetTab(t);
            page.btnClose_Click();
        }
        EXPECT_TRUE(common == GridSnapshot(grids.sprdP)) << channels;
        EXPECT_TRUE(chans == GridSnapshot(grids.sprdP_CH)) << channels;
    }
}

TEST(SystemPage, EditorOpensItOnTheTabOfTheRow)
{
    TempProgramFolder folder;
    ZtProgram prog;
    frmZT_Parameter editor(prog);
    std::vector<int> tabs;
    // Replaces the modal display, so the click returns without a user. A failed assertion leaves
    // only this lambda; the tab is then missing from the list and the final comparison fails as
    // well.
    editor.ShowModal = [&](QDialog& d) {
        auto* page = qobject_cast<frmZT_P_System*>(&d);
        ASSERT_NE(page, nullptr);
        tabs.push_back(page->Tab());
        page->btnClose_Click();
    };
    // Tabs do not simply follow row order: rows 15 and 16 open tabs 1 and 5, while row 17 goes
    // back to tab 0.
    const std::pair<int, int> rows[] = {{10, 0}, {14, 0}, {17, 0}, {15, 1}, {16, 5},
                                        {18, 2}, {30, 2}, {31, 3}, {37, 3}, {38, 4}, {44, 4}};
    std::vector<int> expected;
    for (auto [row, tab] : rows) {
        editor.sprdP_Click(3, row);
        expected.push_back(tab);
    }
    // The colour row of any channel opens PAGE 2.
    editor.sprdP_CH_Click(7, 10);
    expected.push_back(1);
    EXPECT_EQ(tabs, expected);

    // The page edits the editor's own grids.
    editor.ShowModal = [&](QDialog& d) {
        auto* page = qobject_cast<frmZT_P_System*>(&d);
        ASSERT_NE(page, nullptr);
        page->obtCH_Color[0][11]->click();
        page->btnClose_Click();
    };
    // The click handler takes column then row, whereas Text takes row then column. Both lines mean
    // channel 1's colour cell.
    editor.sprdP_CH_Click(3, 10);
    EXPECT_EQ(editor.sprdP_CH.Text(10, 3), "11");
}

TEST(SystemPage, EnterOnTheTabsPressesNoButton)
{
    SystemRig rig;
    rig.Repaint();
    rig.page->show();
    // Keyboard focus and key events need a window that is really on screen, so the test stops here
    // if it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.page.get()));
    const GridSnapshot common(rig.grids.sprdP), channels(rig.grids.sprdP_CH);
    QWidget* tabs = rig.page->SSTab1->tabBar();
    tabs->setFocus();
    // A QDialog turns an unhandled Return into a click on its default button. With focus on the
    // tab bar, that could step a setting or close the page.
    QTest::keyClick(tabs, Qt::Key_Return);
    // The keypad's Enter has its own key code and must be covered separately.
    QTest::keyClick(tabs, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(GridSnapshot(rig.grids.sprdP), common);
    EXPECT_EQ(GridSnapshot(rig.grids.sprdP_CH), channels);
    EXPECT_TRUE(rig.page->isVisible());
}
