// The two all-recorder tables: their headers, the refresh from the main
// tables and the resize rule.
#include "common/Grid.h"
#include "controls/GridView.h"
#include "link/DeviceList.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"
#include "monitor/frmZT_Mon_Multi.h"
#include "monitor/SelectedRecorderSnapshot.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Collects the hidden columns from 0 to MaxCols inclusive, so a hidden column 0 would turn up as
// well and break the comparisons with Range.
std::set<int> HiddenColumns(const Grid& g)
{
    std::set<int> hidden;
    for (int c = 0; c <= g.MaxCols(); ++c)
        if (g.ColHidden(c))
            hidden.insert(c);
    return hidden;
}

// Both ends are included: Range(8, 13) holds the six columns 8 to 13. A first above last gives an
// empty set.
std::set<int> Range(int first, int last)
{
    std::set<int> s;
    for (int c = first; c <= last; ++c)
        s.insert(c);
    return s;
}

// A program set with recorders 3, 5 and 9 listed.
struct Tables {
    // The order of the list sets the rows: recorders 3, 5 and 9 land on rows 1, 2 and 3, and the
    // tests address them by row. prog is created by its member initializer before this body runs.
    Tables() { SetDeviceList(prog->Comm, prog->Tables, {3, 5, 9}); }
    void Mon(int row, int col, const QString& text) { prog->Tables.sprdMon.SetText(row, col, text); }
    std::unique_ptr<ZtProgram> prog = std::make_unique<ZtProgram>();
};

// The table is checked straight after building, so it still has its 500 starting rows; a refresh
// cuts them to the length of the recorder list.
TEST(MultiTable, PvHeader)
{
    Grid g;
    BuildMultiTable(g, MultiTable::PV);
    // One link column plus twelve channel columns; the device column is column 0 and is not
    // counted.
    EXPECT_EQ(g.MaxCols(), 13);
    EXPECT_EQ(g.MaxRows(), 500);
    EXPECT_EQ(g.ColHeaderRows(), 1);
    EXPECT_EQ(g.HeaderText(0, 0), "Dev.");
    EXPECT_EQ(g.HeaderText(0, 1), "COMM");
    EXPECT_EQ(g.HeaderText(0, 2), "PV");
    EXPECT_EQ(g.HeaderText(1, 2), "1");
    EXPECT_EQ(g.HeaderText(1, 13), "12");
    // Channel n sits in column n + 1, so columns 8 to 13 are channels 7 to 12: built, but hidden.
    EXPECT_EQ(HiddenColumns(g), Range(8, 13));
    EXPECT_EQ(g.OddRowColor(), 0xC0FFC0u);
    EXPECT_EQ(g.EvenRowColor(), 0xFFFFFFu);
    const std::vector<GridHeaderCell> cells = GridHeaderCells(g, 0, 13);
    // Finds the header cell that starts at this row and column and compares its span and text. A
    // position covered by a merged cell that starts elsewhere gives false.
    auto has = [&](int row, int col, int rows, int cols, const QString& text) {
        for (const GridHeaderCell& c : cells)
            if (c.headerRow == row && c.col == col)
                return c.rows == rows && c.cols == cols && c.text == text;
        return false;
    };
    EXPECT_TRUE(has(0, 0, 2, 1, "Dev."));
    EXPECT_TRUE(has(0, 1, 2, 1, "COMM"));
    EXPECT_TRUE(has(0, 2, 1, 12, "PV"));
    EXPECT_TRUE(has(1, 7, 1, 1, "6"));
}

// The columns run link state 1, PV 2 to 13, DI 14 to 25, RELAY 26 to 37 and ALARM 38 to 85, the
// last with four columns per channel: 1 + 3 * 12 + 12 * 4 = 85.
TEST(MultiTable, FullHeader)
{
    Grid g;
    BuildMultiTable(g, MultiTable::Full);
    EXPECT_EQ(g.MaxCols(), 85);
    EXPECT_EQ(g.ColHeaderRows(), 2);
    EXPECT_EQ(g.HeaderText(0, 0), "Device");
    EXPECT_FALSE(g.OddRowColor());
    // The second half of each block is hidden. In the alarm block channel 7 starts at 38 + 6 * 4 =
    // 62, which is why that range is 24 columns long.
    std::set<int> hidden = Range(8, 13);
    hidden.merge(Range(20, 25));
    hidden.merge(Range(32, 37));
    hidden.merge(Range(62, 85));
    EXPECT_EQ(HiddenColumns(g), hidden);
    const std::vector<GridHeaderCell> cells = GridHeaderCells(g, 0, 85);
    // The returned pointer refers into cells, so it holds while that vector stays alive and
    // unchanged.
    auto cell = [&](int row, int col) -> const GridHeaderCell* {
        for (const GridHeaderCell& c : cells)
            if (c.headerRow == row && c.col == col)
                return &c;
        return nullptr;
    };
    // The fields are header row, column, row span, column span and text. CH.12 starts at 38 + 11 *
    // 4 = 82, so its fourth alarm is column 85.
    const std::tuple<int, int, int, int, const char*> expected[] = {
        {0, 0, 3, 1, "Device"}, {0, 1, 3, 1, "COMM"},  {0, 2, 1, 12, "PV"},    {1, 2, 2, 1, "1"},
        {0, 14, 1, 12, "DI"},   {1, 19, 2, 1, "6"},    {0, 26, 1, 12, "RELAY"}, {1, 37, 2, 1, "12"},
        {0, 38, 1, 48, "ALARM"}, {1, 38, 1, 4, "CH.01"}, {1, 82, 1, 4, "CH.12"}, {2, 38, 1, 1, "1"},
        {2, 41, 1, 1, "4"},     {2, 85, 1, 1, "4"},
    };
    for (const auto& [row, col, rows, cols, text] : expected) {
        const GridHeaderCell* c = cell(row, col);
        // An assertion, because the lines below dereference the pointer.
        ASSERT_NE(c, nullptr) << row << "," << col;
        EXPECT_EQ(c->rows, rows) << row << "," << col;
        EXPECT_EQ(c->cols, cols) << row << "," << col;
        EXPECT_EQ(c->text, text) << row << "," << col;
    }
}

// Both table kinds are refreshed from the same recorder rows: values, burn-out dashes and empty
// cells come out alike, while the link column differs in text and colour.
TEST(MultiTable, RefreshCopiesValuesAndLinkState)
{
    Tables t;
    t.Mon(1, 1, "OK");
    t.Mon(2, 1, "NG");
    // The trailing blank is deliberate input: the link state is compared as exact text, without
    // trimming.
    t.Mon(3, 1, "OK ");
    t.Mon(1, LiveTables::kMonFirstPvCol, "12.5");
    t.Mon(1, LiveTables::kMonFirstPvCol + 5, "-3");
    // The burn-out word holds two bits per channel, starting at bit 2 * (channel - 1): 1024 + 2048
    // = 3072 sets both bits of channel 6.
    t.Mon(2, LiveTables::kMonBurnOut1to6Col, "3072"); // channel 6: bits 10 and 11
    t.Mon(2, LiveTables::kMonFirstPvCol + 5, "77");
    t.Mon(3, LiveTables::kMonFirstPvCol + 6, "7.7"); // channel 7 is never shown
    for (MultiTable kind : {MultiTable::PV, MultiTable::Full}) {
        Grid g;
        BuildMultiTable(g, kind);
        RefreshMultiTable(g, t.prog->Tables, kind);
        EXPECT_EQ(g.MaxRows(), 3);
        EXPECT_EQ(g.Text(1, 0), "3");
        EXPECT_EQ(g.Text(3, 0), "9");
        EXPECT_EQ(g.Text(1, 2), "12.5");
        EXPECT_EQ(g.Text(1, 7), "-3");
        EXPECT_EQ(g.Text(1, 3), "") << "empty stays empty";
        // The reading 77 is in the table, but the burn-out bits win over it.
        EXPECT_EQ(g.Text(2, 7), "----.-");
        EXPECT_EQ(g.Text(2, 2), "");
        EXPECT_EQ(g.Text(3, 8), "");
        if (kind == MultiTable::PV) {
            EXPECT_EQ(g.Text(1, 1), "O");
            EXPECT_EQ(g.Text(2, 1), "X");
            EXPECT_EQ(g.Text(3, 1), "X");
            EXPECT_FALSE(g.BackColor(1, 1)) << "the PV table's link cell keeps the row colour";
        } else {
            EXPECT_EQ(g.Text(1, 1), "OK");
            EXPECT_EQ(g.BackColor(1, 1), 0x00FF00u);
            EXPECT_EQ(g.Text(2, 1), "NG");
            EXPECT_EQ(g.BackColor(2, 1), 0x0000FFu);
            EXPECT_EQ(g.Text(3, 1), "OK ");
            EXPECT_EQ(g.BackColor(3, 1), 0x0000FFu) << "only the exact text is green";
        }
    }
}

// 1, 2 and 3 are the nonzero values of channel 1's two-bit field. Channel 2's field, bits 2 and 3,
// stays zero, so its reading must come through.
TEST(MultiTable, BurnOutFieldsGiveDashesWhateverTheValue)
{
    for (const char* word : {"1", "2", "3"}) {
        Tables t;
        t.Mon(1, LiveTables::kMonBurnOut1to6Col, word);
        t.Mon(1, LiveTables::kMonFirstPvCol, "12.345");
        t.Mon(1, LiveTables::kMonFirstPvCol + 1, "5");
        Grid g;
        BuildMultiTable(g, MultiTable::PV);
        RefreshMultiTable(g, t.prog->Tables, MultiTable::PV);
        EXPECT_EQ(g.Text(1, 2), "----.-") << word;
        EXPECT_EQ(g.Text(1, 3), "5") << word;
    }
}

// An alarm word packs four channels of four bits, so the column is 38 + 4 * (channel - 1) + (alarm
// - 1). For example 32768 is bit 15, channel 4 alarm 4: 38 + 12 + 3 = 53.
TEST(MultiTable, AlarmWordsColourOnlyTheirCell)
{
    struct Case {
        int monCol;
        const char* word;
        int column;
    };
    const Case cases[] = {
        {LiveTables::kMonAlarm1to4Col, "1", 38},     // channel 1, alarm 1
        {LiveTables::kMonAlarm1to4Col, "16", 42},    // channel 2, alarm 1
        {LiveTables::kMonAlarm1to4Col, "32768", 53}, // channel 4, alarm 4
        {LiveTables::kMonAlarm5to8Col, "1", 54},     // channel 5, alarm 1
        {LiveTables::kMonAlarm9to12Col, "2", 71},    // channel 9, alarm 2 (a hidden column)
    };
    for (const Case& c : cases) {
        Tables t;
        t.Mon(2, c.monCol, c.word);
        Grid g;
        BuildMultiTable(g, MultiTable::Full);
        RefreshMultiTable(g, t.prog->Tables, MultiTable::Full);
        // The whole alarm block is scanned, hidden columns included, and row 1 as well, so a bit
        // painted in a wrong column or row fails here.
        for (int col = MultiCol::Alarm; col <= 85; ++col) {
            EXPECT_EQ(g.BackColor(2, col), col == c.column ? 0x0000FFu : 0xFFFFFFu) << c.word << " column " << col;
            EXPECT_EQ(g.BackColor(1, col), 0xFFFFFFu);
            EXPECT_EQ(g.Text(2, col), "");
        }
    }
}

// Inputs and relays take one bit each, from bit 0 up: 33 = 32 + 1 is inputs 6 and 1. Bit 15 of the
// input word is the card flag and must not colour an input.
TEST(MultiTable, InputsAndRelays)
{
    Tables t;
    t.Mon(1, LiveTables::kMonSdDiCol, "32768"); // card present, no input
    t.Mon(2, LiveTables::kMonSdDiCol, "33"); // inputs 1 and 6
    t.Mon(2, LiveTables::kMonRelayCol, "2");   // relay 2
    t.Mon(3, LiveTables::kMonRelayCol, "64");  // relay 7 is not shown
    Grid g;
    BuildMultiTable(g, MultiTable::Full);
    RefreshMultiTable(g, t.prog->Tables, MultiTable::Full);
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(g.BackColor(1, MultiCol::Di + b), 0xFFFFFFu);
        EXPECT_EQ(g.BackColor(2, MultiCol::Di + b), b == 0 || b == 5 ? 0x00FF00u : 0xFFFFFFu) << b;
        EXPECT_EQ(g.BackColor(2, MultiCol::Relay + b), b == 1 ? 0x00FF00u : 0xFFFFFFu) << b;
        EXPECT_EQ(g.BackColor(3, MultiCol::Relay + b), 0xFFFFFFu);
    }
    // A relay that is off in a shown column is painted white, whereas relay 7's hidden column gets
    // no colour at all.
    EXPECT_FALSE(g.BackColor(3, MultiCol::Relay + 6));
}

TEST(MultiTable, ARefreshOfTheSameWordsRepaintsNothing)
{
    Tables t;
    t.Mon(2, LiveTables::kMonSdDiCol, "33");
    t.Mon(2, LiveTables::kMonAlarm1to4Col, "16");
    Grid g;
    BuildMultiTable(g, MultiTable::Full);
    RefreshMultiTable(g, t.prog->Tables, MultiTable::Full);
    // The spy is attached after the first refresh, so the initial painting is not counted.
    QSignalSpy cells(&g, &Grid::dataChanged);
    RefreshMultiTable(g, t.prog->Tables, MultiTable::Full);
    EXPECT_EQ(cells.count(), 0);

    t.Mon(2, LiveTables::kMonSdDiCol, "1"); // input 6 goes off: that one cell
    RefreshMultiTable(g, t.prog->Tables, MultiTable::Full);
    // The spy still stood at 0, so the count is this refresh alone. It is asserted because the
    // next line reads the first signal.
    ASSERT_EQ(cells.count(), 1);
    const QModelIndex i = cells.at(0).at(0).toModelIndex();
    // The model index counts from 0 and the grid from 1, hence the + 1.
    EXPECT_EQ(i.row() + 1, 2);
    EXPECT_EQ(i.column() + 1, MultiCol::Di + 5);
    EXPECT_EQ(g.BackColor(2, MultiCol::Di + 5), 0xFFFFFFu);
}

TEST(MultiTable, AnEmptyDeviceListLeavesNoRows)
{
    // The window follows later changes to the program's tables, so prog must outlive it; declared
    // first, it is destroyed last.
    auto prog = std::make_unique<ZtProgram>();
    frmZT_Mon_MultiPV w(*prog);
    EXPECT_EQ(w.windowTitle(), "Multi Monitoring - PV");
    EXPECT_EQ(w.sprdMon->MaxRows(), 500);
    EXPECT_EQ(w.tmrRefresh.interval(), 500);
    EXPECT_TRUE(w.tmrRefresh.isActive());
    // The handler is called directly, so the test does not wait for the 500 ms timer.
    w.tmrRefresh_Timer();
    EXPECT_EQ(w.sprdMon->MaxRows(), 0);
    // The list grows: the next tick follows it.
    SetDeviceList(prog->Comm, prog->Tables, {1});
    w.tmrRefresh_Timer();
    EXPECT_EQ(w.sprdMon->MaxRows(), 1);
    EXPECT_EQ(w.sprdMon->Text(1, 1), "X");
}

TEST(MultiTable, GridFollowsTheWindowSize)
{
    // The margins are 225 by 675 twips, 15 by 45 pixels at 15 twips per pixel: a 600 by 400 window
    // leaves 585 by 355. A negative remainder becomes 0.
    EXPECT_EQ(MultiGridSize(QSize(15240, 10650)), QSize(15015, 9975)) << "the design size";
    EXPECT_EQ(MultiGridSize(QSize(200, 600)), QSize(0, 0));

    auto prog = std::make_unique<ZtProgram>();
    frmZT_Mon_Multi w(*prog);
    EXPECT_EQ(w.windowTitle(), "Multi Monitoring");
    w.show();
    EXPECT_EQ(w.sprdMonView->geometry(), QRect(8, 40, 1001, 665));
    w.resize(10, 20); // smaller than its margins
    EXPECT_EQ(w.sprdMonView->size(), QSize(0, 0));
    w.resize(600, 400);
    EXPECT_EQ(w.sprdMonView->size(), QSize(585, 355));
    EXPECT_EQ(w.sprdMonView->pos(), QPoint(8, 40));
    w.showMinimized();
    // Called by hand so that the rule for a minimised window is exercised whether or not the
    // platform sends a resize event.
    w.Form_Resize();
    EXPECT_EQ(w.sprdMonView->size(), QSize(585, 355)) << "minimised: nothing changes";
    w.showNormal();
    w.resize(700, 500);
    EXPECT_EQ(w.sprdMonView->size(), QSize(685, 455));
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.tmrRefresh.isActive());
}

} // namespace
