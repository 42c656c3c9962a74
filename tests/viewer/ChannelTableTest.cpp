/*
 * Checks how the viewer keeps its channel table and chart colours in files and how both reach the
 * chart. The first two tests call the load and save functions alone, in a temporary program
 * folder. The others build a small database with one device, open a viewer window on it and change
 * the table, through its handlers, its model or a real cell editor. They then compare the window's
 * state, the axis labels, single curve pixels and the saved file. Rows and columns count from one
 * in the table and its handlers, but from zero in model indexes and channel arrays.
 */
#include "viewer/ChannelTable.h"

#include "controls/GridView.h"
#include "tests/viewer/PixelCount.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(ChannelTableFile, ATableLoadsBackUnchangedAndABrokenFileFails)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    ChannelTable table;
    EXPECT_FALSE(LoadChannelTable(table)); // no file
    // The file separates cells with tabs and rows with line ends, so a tab, a backslash or a line
    // break inside a cell must be escaped to come back unchanged.
    table.SetText(1, ChannelTable::ColName, QStringLiteral("Tab\there\\back"));
    table.SetText(2, ChannelTable::ColUnit, QStringLiteral("line\r\nbreak"));
    table.SetText(3, ChannelTable::ColName, QStringLiteral("온도 ` °C"));
    table.SetText(4, ChannelTable::ColEnable, QStringLiteral("0"));
    table.SetText(5, ChannelTable::ColPValue, QStringLiteral("12.50"));
    ASSERT_TRUE(SaveChannelTable(table));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("CFG/CH_Info.CFG"))));
    ChannelTable back;
    ASSERT_TRUE(LoadChannelTable(back));
    // Compares untouched cells as well, so a value that shifted into a neighbouring cell would
    // show up.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= ChannelTable::kColumns; ++c)
            EXPECT_EQ(back.Text(r, c), table.Text(r, c)) << r << "," << c;

    const char* const broken[] = {
        "",                                   // empty
        "1\t\t\t-30\t30\t1\t\t\r\n",          // one line only
        "not a table at all\r\n",             // one cell
    };
    for (const char* content : broken) {
        folder.writeText(QStringLiteral("CFG/CH_Info.CFG"), content);
        ChannelTable t;
        // The mark shows that a failed load leaves the table as it was: cells may only be replaced
        // once the whole file has proved usable.
        t.SetText(1, ChannelTable::ColName, QStringLiteral("kept"));
        EXPECT_FALSE(LoadChannelTable(t)) << content;
        EXPECT_EQ(t.Text(1, ChannelTable::ColName), QStringLiteral("kept"));
    }
    // Neither a missing nor a broken file may raise a message. The caller learns of it through the
    // return value alone.
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(ChartColorFile, LinesApplyUntilOneCannotBeApplied)
{
    TempProgramFolder folder;
    std::vector<std::pair<int, OleColor>> applied;
    auto apply = [&](int ch, OleColor c) { applied.emplace_back(ch, c); };
    EXPECT_FALSE(LoadChartColorFile(apply)); // no file

    folder.writeText(QStringLiteral("CFG/ChartColor.CFG"), "3,255\r\n1,65280\r\n3,16711680\r\n");
    EXPECT_TRUE(LoadChartColorFile(apply));
    // Lines are passed on in file order and duplicates are not merged. Channel 3 comes twice, so a
    // receiver that stores the colours ends with 16711680.
    EXPECT_EQ(applied, (std::vector<std::pair<int, OleColor>>{{3, 255}, {1, 65280}, {3, 16711680}}));

    struct Case {
        const char* content;
        size_t applied;
    };
    // Lines before the bad one stay applied, as nothing is rolled back. The colour limit is exact:
    // 16777216 is 2 to the power of 24, one more than 24 bits can hold.
    const Case cases[] = {
        {"1,255\r\n7,255\r\n2,255\r\n", 1},  // channel 7 stops the reading
        {"1,255\r\n2 255\r\n", 1},            // no comma
        {"1,16777216\r\n", 0},                // beyond 24 bits
        {"2,-1\r\n", 0},                      // negative
        {"1.6,100\r\n", 1},                   // channel rounded to 2
    };
    for (const Case& c : cases) {
        applied.clear();
        folder.writeText(QStringLiteral("CFG/ChartColor.CFG"), c.content);
        // Success means that every line was applied, which holds here only for a one-line file
        // with one call. "1.6,100" gives 1 call for 1 line, so true; the first case gives 1 call
        // for 3 lines, so false.
        EXPECT_EQ(LoadChartColorFile(apply), c.applied == 1 && QByteArray(c.content).count('\n') == 1) << c.content;
        EXPECT_EQ(applied.size(), c.applied) << c.content;
    }
    // The list still holds the result of the last case, where 1.6 was rounded to 2.
    EXPECT_EQ(applied[0].first, 2);
}

namespace {

struct Table : ::testing::Test {
    ViewerFolder folder;
    qint64 device = 0;
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built folder.
        ASSERT_TRUE(folder.ok());
        device = folder.AddDevice(QStringLiteral("Boiler"));
        const qint64 file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                                           QStringLiteral("2010-06-15 10:01:00"));
        folder.AddChannels(file, {{1, "A", 1, 100, 0, "C"}, {2, "B", 1, 100, 0, "C"}, {3, "C", 1, 100, 0, "C"}});
        // Seven samples ten seconds apart span the file's minute exactly, as six gaps make 60
        // seconds. Each value is ten times its index.
        folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 7, 10,
                         [](int, int k) { return QString::number(10 * k); });
    }
};

} // namespace

TEST_F(Table, TheKeptTableReplacesTheDatabaseRowsAndItsEnableBoxesDecide)
{
    {
        // The inner block saves the table before the window below is created, as the window has to
        // find the file.
        ChannelTable kept;
        kept.SetText(2, ChannelTable::ColEnable, QStringLiteral("0"));
        kept.SetText(1, ChannelTable::ColMax, QStringLiteral("50"));
        kept.SetText(1, ChannelTable::ColPValue, QStringLiteral("7.0"));
        MsgBoxRecorder boxes;
        ASSERT_TRUE(SaveChannelTable(kept));
    }
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    EXPECT_EQ(w->sprdCHGrid->Text(1, ChannelTable::ColMax), QStringLiteral("50"));
    // The kept table replaces the rows as a whole: the name was left empty in it, so the
    // database's "A" must not fill the gap.
    EXPECT_EQ(w->sprdCHGrid->Text(1, ChannelTable::ColName), QString()); // not from the database
    EXPECT_EQ(w->sprdCHGrid->Text(1, ChannelTable::ColPValue), QStringLiteral("7.0"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[10], QStringLiteral("50.0"));
    // Table row 2 is index 1 here, so this is the channel switched off above.
    EXPECT_FALSE(w->State().ChannelEnabled[1]);
    EXPECT_FALSE(w->Picture1->Channel[1].NumberShown);
    EXPECT_TRUE(w->State().ChannelEnabled[2]);
    EXPECT_EQ(w->Picture1->Channel[2].NumberLeft, 1320 + 480);
    w->btnLoad_Click();
    // Counts pixels of the exact curve colour. DesignColour counts from one, so this is the same
    // channel as index 1 above.
    EXPECT_EQ(CountPixels(w->Picture1->Curves, ToQColor(ChannelTable::DesignColour(2)).rgb()), 0);
    EXPECT_GT(CountPixels(w->Picture1->Curves, ToQColor(ChannelTable::DesignColour(3)).rgb()), 0);
}

TEST_F(Table, TypingMaxRelabelsAndRedrawsTypingDPOnlyRelabelsAndLeavingUntouchedSavesNothing)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->btnLoad_Click();
    const QString path = folder.file(QStringLiteral("CFG/CH_Info.CFG"));
    // Leaving a cell saves only after an edit was marked, and no EditChange came before this call.
    w->sprdCH_LeaveCell(ChannelTable::ColMin, 1, ChannelTable::ColMax, 1);
    EXPECT_FALSE(QFile::exists(path));

    const QRgb c2 = ToQColor(ChannelTable::DesignColour(2)).rgb();
    // The same value is looked up on two scales: 20 is a fifth of the way from 0 to 100, but half
    // of the way from 0 to 40. The curve must therefore leave this pixel once the maximum is 40.
    const int y20 = Chart::Pixels(Chart::ValueToY(20, 0, 100));
    EXPECT_EQ(w->Picture1->Curves.pixel(400, y20), c2);
    w->sprdCHGrid->setData(w->sprdCHGrid->index(1, ChannelTable::ColMax - 1), QStringLiteral("40"), Qt::EditRole);
    // EditChange only marks the table as edited. LeaveCell then relabels, redraws and saves, and
    // clears the mark.
    w->sprdCH_EditChange(ChannelTable::ColMax, 2);
    EXPECT_TRUE(w->State().ChannelTableEdited);
    w->sprdCH_LeaveCell(ChannelTable::ColMax, 2, ChannelTable::ColDP, 2);
    EXPECT_FALSE(w->State().ChannelTableEdited);
    EXPECT_EQ(w->Picture1->Channel[1].YLabel[10], QStringLiteral("40.0"));
    EXPECT_EQ(w->Picture1->Curves.pixel(400, Chart::Pixels(Chart::ValueToY(20, 0, 40))), c2);
    EXPECT_NE(w->Picture1->Curves.pixel(400, y20), c2);
    ASSERT_TRUE(QFile::exists(path));
    ChannelTable saved;
    ASSERT_TRUE(LoadChannelTable(saved));
    EXPECT_EQ(saved.Text(2, ChannelTable::ColMax), QStringLiteral("40"));

    // QImage shares its pixels until one side is changed, so this copy keeps the old picture even
    // if the curves are drawn again.
    const QImage before = w->Picture1->Curves;
    w->sprdCHGrid->setData(w->sprdCHGrid->index(1, ChannelTable::ColDP - 1), QStringLiteral("3"), Qt::EditRole);
    w->sprdCH_EditChange(ChannelTable::ColDP, 2);
    w->sprdCH_LeaveCell(ChannelTable::ColDP, 2, ChannelTable::ColDP, 3);
    EXPECT_EQ(w->Picture1->Channel[1].YLabel[10], QStringLiteral("40.000"));
    EXPECT_EQ(w->Picture1->Curves, before);
    // Typing elsewhere (the name column) marks nothing.
    w->sprdCH_EditChange(ChannelTable::ColName, 2);
    EXPECT_FALSE(w->State().ChannelTableEdited);
}

TEST_F(Table, AChosenColourIsKeptAndTakesTheCurveAtTheNextRedraw)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->btnLoad_Click();
    int asked = 0;
    // An empty result stands for a cancelled choice, after which no colour file may be written.
    // The start value must be the channel's present colour.
    w->ChooseColour = [&](OleColor start) -> std::optional<OleColor> {
        ++asked;
        EXPECT_EQ(start, ChannelTable::DesignColour(1));
        return std::nullopt;
    };
    w->sprdCH_Click(ChannelTable::ColColor, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CFG/ChartColor.CFG"))));
    w->sprdCH_Click(ChannelTable::ColName, 1); // other columns ask nothing
    EXPECT_EQ(asked, 1);

    const OleColor teal = OleRgb(0, 128, 128);
    w->ChooseColour = [&](OleColor) -> std::optional<OleColor> { return teal; };
    w->sprdCH_Click(ChannelTable::ColColor, 1);
    EXPECT_EQ(w->sprdCHGrid->Colour(1), teal);
    // Splitting at the line feed leaves the carriage return at the end of the first line, so the
    // expected bytes include it.
    EXPECT_EQ(folder.readBytes(QStringLiteral("CFG/ChartColor.CFG")).split('\n').first(),
              QByteArray("1,") + QByteArray::number(teal) + "\r");
    // The label keeps its colour; the curve changes at the next redraw.
    EXPECT_EQ(w->Picture1->Channel[0].Colour, ChannelTable::DesignColour(1));
    EXPECT_EQ(CountPixels(w->Picture1->Curves, ToQColor(teal).rgb()), 0);
    w->DrawCurves();
    EXPECT_GT(CountPixels(w->Picture1->Curves, ToQColor(teal).rgb()), 0);

    // The next start takes the colour everywhere.
    ViewerWindow again;
    // Nothing was chosen in this second window, so the colour can only come from the file read as
    // it starts.
    EXPECT_EQ(again->sprdCHGrid->Colour(1), teal);
    EXPECT_EQ(again->Picture1->Channel[0].Colour, teal);
    EXPECT_EQ(again->Picture1->OuterColour[0], teal);
}

TEST_F(Table, UntickingAChannelRemovesItsCurveAndSavesTheTable)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->btnLoad_Click();
    const QRgb c3 = ToQColor(ChannelTable::DesignColour(3)).rgb();
    // Proves that the curve was there before, as the zero count below would otherwise say nothing.
    ASSERT_GT(CountPixels(w->Picture1->Curves, c3), 0);
    // The tick box is set through the check state role and works at once: the curve goes and the
    // file is written without a LeaveCell.
    w->sprdCHGrid->setData(w->sprdCHGrid->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(w->State().ChannelEnabled[2]);
    EXPECT_EQ(CountPixels(w->Picture1->Curves, c3), 0);
    EXPECT_FALSE(w->Picture1->Channel[2].ScaleShown);
    ChannelTable saved;
    ASSERT_TRUE(LoadChannelTable(saved));
    EXPECT_EQ(saved.Text(3, ChannelTable::ColEnable), QStringLiteral("0"));
    // Ticking it again shows a scale a label click had hidden.
    w->lblCH_No_Click(0);
    EXPECT_FALSE(w->Picture1->Channel[0].ScaleShown);
    // The box belongs to channel 3, yet the scale that comes back is that of channel 1. A tick
    // refreshes the scales of other channels too.
    w->sprdCHGrid->setData(w->sprdCHGrid->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_GT(CountPixels(w->Picture1->Curves, c3), 0);
    EXPECT_TRUE(w->Picture1->Channel[0].ScaleShown);
}

TEST_F(Table, TypingIntoTheTableThroughItsEditorRelabelsWhenTheCellIsLeft)
{
    ViewerWindow w;
    w->show();
    GridView* view = w->sprdCH;
    const QModelIndex max2 = w->sprdCHGrid->index(1, ChannelTable::ColMax - 1);
    view->setCurrentIndex(max2);
    // Opens the real cell editor, which becomes a child of the view and is found there by its
    // type. No handler is called directly in this test, so it covers the connections between them
    // as well.
    view->edit(max2);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selecting the old text first makes the typed 40 replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("40"));
    // The mark is set by the typing itself, before the editor has written anything to the model.
    EXPECT_TRUE(w->State().ChannelTableEdited);
    QTest::keyClick(editor, Qt::Key_Return); // the editor commits and closes at the next turn
    EXPECT_TRUE(WaitFor([&] { return !w->State().ChannelTableEdited; }, 2000));
    EXPECT_EQ(w->sprdCHGrid->Text(2, ChannelTable::ColMax), QStringLiteral("40"));
    EXPECT_EQ(w->Picture1->Channel[1].YLabel[10], QStringLiteral("40.0"));
    ChannelTable saved;
    ASSERT_TRUE(LoadChannelTable(saved));
    EXPECT_EQ(saved.Text(2, ChannelTable::ColMax), QStringLiteral("40"));
}
