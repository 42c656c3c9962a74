/*
 * Drives a real viewer window over a small sample database and checks what the chart then holds:
 * painted pixels, label texts and positions, zoom levels and accessible children. The fixture
 * makes one device with one file of six channels; a test adds its samples with Add, calls Load,
 * and reads the result from the window's Picture1 or State(). Positions are given in twips and
 * turned into pixels at 15 twips a pixel. Curves is the picture of the curves alone, measured from
 * the plot's corner, while RenderImage gives the whole panel, so positions there need the plot's
 * offset added.
 */
#include "viewer/ChartGeometry.h"
#include "viewer/CurveRenderer.h"

#include "tests/viewer/PixelCount.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// The result carries full alpha, as QImage::pixel returns it for a painted point, so the two
// compare directly.
QRgb Rgb(OleColor c)
{
    return ToQColor(c).rgb();
}

// A device whose samples are given as (time, six value cells).
struct Chart_ : ::testing::Test {
    // The folder is a member, so each test starts with a database of its own and the ids below
    // belong to that database alone.
    ViewerFolder folder;
    qint64 device = 0;
    qint64 file = 0;
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with
        // device and file still 0.
        ASSERT_TRUE(folder.ok());
        device = folder.AddDevice(QStringLiteral("Boiler"));
        file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 00:00:00"),
                              QStringLiteral("2010-06-16 00:00:00"));
        // Every channel 0..100 with one decimal place.
        std::vector<ViewerFolder::Channel> ch;
        // The cells after the name are the decimal places, the upper end and then the lower end of
        // the scale: 100 comes before 0.
        for (int n = 1; n <= 6; ++n)
            ch.push_back({n, QStringLiteral("CH%1").arg(n), 1, 100, 0, "C"});
        folder.AddChannels(file, ch);
    }
    // v may hold fewer than six cells; the channels after the last given one then have no value in
    // this sample.
    void Add(const QString& time, const ViewerFolder::Values& v) { folder.AddSample(file, Day(time), v); }
    // Chooses the device and loads the range. The file starts at its first
    // sample, as a registered file does.
    void Load(ViewerWindow& w, const QString& start, const QString& end)
    {
        // There is no WHERE, so each row of File_Info gets the earliest sample of the whole table;
        // that fits only while a test has a single file. It matters when samples lie before the
        // start given in SetUp, as with 2010-06-05 against 2010-06-15.
        folder.db().Exec(QStringLiteral("UPDATE File_Info SET SDT = (SELECT MIN(PDT) FROM CH_Data)"));
        // The order counts: Choose fills the range rows from the device's files, so the range
        // wanted by the test has to be set after it and before the load.
        w.Choose(QStringLiteral("Boiler"), device);
        w.SetRange(start, end);
        w->btnLoad_Click();
    }
    // Takes a point relative to the plot, not to the panel. A point without a curve is not the
    // curve's colour here even where the panel has a grid line, since Curves holds no grid.
    QRgb Curve(ViewerWindow& w, int xTwips, int yTwips)
    {
        return w->Picture1->Curves.pixel(Chart::Pixels(xTwips), Chart::Pixels(yTwips));
    }
};

// QString::number keeps six significant digits, which is enough for the whole numbers used here.
QString N(double v)
{
    return QString::number(v);
}

} // namespace

TEST_F(Chart_, ThreeSamplesLandAtTheLeftEdgeTheMiddleAndTheRightEdge)
{
    // Time maps linearly to 0..13200 twips: 10 s of 20 s gives x 6600. On the 0..100 scale a value
    // v lies at y 6600 - 60 * v, so 50 gives 3600.
    Add("2010-06-15 10:00:00", {N(50)});
    Add("2010-06-15 10:00:10", {N(50)});
    Add("2010-06-15 10:00:20", {N(50)});
    ViewerWindow w;
    Load(w, "2010-06-15 10:00:00", "2010-06-15 10:00:20");
    ASSERT_EQ(w->State().Store.SampleCount(), 3);
    const QRgb red = Rgb(ChannelTable::DesignColour(1));
    EXPECT_EQ(Curve(w, 0, 3600), red);
    EXPECT_EQ(Curve(w, 6600, 3600), red);
    EXPECT_EQ(Curve(w, 13200, 3600), red);
    // The panel shows the curve over the plot's white and grey grid.
    const QImage panel = w->Picture1->RenderImage();
    // The three points share the pixel column 440 + 7 = 447. At y 3600 the curve covers the
    // background, y 3300 is the value 55 with nothing drawn on it, and y 600 is the value 100,
    // where a grid line runs.
    const QPoint plot(Chart::Pixels(Chart::kPlotLeft), Chart::Pixels(Chart::kPlotTop));
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(6600) + 7, Chart::Pixels(3600))), red);
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(6600) + 7, Chart::Pixels(3300))), qRgb(255, 255, 255));
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(6600) + 7, Chart::Pixels(600))), qRgb(192, 192, 192));
}

TEST_F(Chart_, AMissingValueBreaksTheCurveAndAValueAboveTheScaleIsCutAtTheTop)
{
    // Channel 1: 50, 60, -, 80, 90; channel 2: 50, -, 70, -, -; channel 3: 50, 150 (above 0..100).
    Add("2010-06-15 10:00:00", {N(50), N(50), N(50)});
    // An empty text and std::nullopt both have to count as a missing value. Were the empty text
    // read as 0, channel 2 would get segments and the count of its pixels below would not be 0.
    Add("2010-06-15 10:00:10", {N(60), QString(), N(150)});
    Add("2010-06-15 10:00:20", {std::nullopt, N(70)});
    Add("2010-06-15 10:00:30", {N(80), QString()});
    Add("2010-06-15 10:00:40", {N(90)});
    ViewerWindow w;
    Load(w, "2010-06-15 10:00:00", "2010-06-15 10:00:40");
    const QImage& img = w->Picture1->Curves;
    const QRgb c1 = Rgb(ChannelTable::DesignColour(1));
    const QRgb c2 = Rgb(ChannelTable::DesignColour(2));
    const QRgb c3 = Rgb(ChannelTable::DesignColour(3));
    // Channel 2 has no two neighbouring samples with values, so it has no segment, and a lone
    // value paints nothing.
    EXPECT_EQ(CountPixels(img, c2), 0);
    EXPECT_EQ(Curve(w, 3300, Chart::ValueToY(60, 0, 100)), c1);
    EXPECT_EQ(Curve(w, 9900, Chart::ValueToY(80, 0, 100)), c1);
    // Walks the straight line that would join 60 at x 3300 to 80 at x 9900 if the gap were
    // bridged: x 6600, for example, gives the value 70. The walk starts 150 twips late to stay off
    // the end of the drawn segment.
    for (int x = 3450; x < 9900; x += 150)
        EXPECT_NE(Curve(w, x, Chart::ValueToY(60 + 20.0 * (x - 3300) / 6600, 0, 100)), c1) << x;
    // Channel 3 climbs from (0, 3600) towards y -2400 and leaves at the top
    // edge at x 3300 * 3600 / 6000 = 1980.
    EXPECT_EQ(img.pixel(Chart::Pixels(1980), 0), c3);
    // Two pixels are left for rounding: 1980 twips are pixel 132, so the top row is checked from
    // 134 on.
    for (int x = Chart::Pixels(1980) + 2; x < img.width(); ++x)
        ASSERT_NE(img.pixel(x, 0), c3) << x;
}

TEST_F(Chart_, WidthThreeHoldsThroughAZoom)
{
    Add("2010-06-15 10:00:00", {N(50)});
    Add("2010-06-15 10:10:00", {N(50)});
    ViewerWindow w;
    Load(w, "2010-06-15 10:00:00", "2010-06-15 10:10:00");
    // The list counts from 0, so index 2 is the width of three pixels. The handler is called by
    // hand after the index is set, as it reads the new choice.
    w->cmbThick->setCurrentIndex(2);
    w->cmbThick_Click();
    const int y = Chart::Pixels(3600);
    const QRgb red = Rgb(ChannelTable::DesignColour(1));
    // Reads five pixels down column 400, centred on the curve's row 240; a width of three colours
    // the middle three and leaves the outer two. The picture is fetched anew on each call because
    // the zoom redraws it.
    auto across = [&] {
        const QImage& img = w->Picture1->Curves;
        return std::vector<bool>{img.pixel(400, y - 2) == red, img.pixel(400, y - 1) == red, img.pixel(400, y) == red,
                                 img.pixel(400, y + 1) == red, img.pixel(400, y + 2) == red};
    };
    EXPECT_EQ(across(), (std::vector<bool>{false, true, true, true, false}));
    w->optSelectBlock[1]->setChecked(true);
    w->optSelectBlock_Click(1);
    // With this choice only the band's x counts: 3300..9900 is the middle half, 10:02:30 to
    // 10:07:30. The y of 1000 and 2000 leaves the scale alone, which is why the curve is still
    // looked for at y 3600.
    w->PlotMouseDown(3300, 1000);
    w->PlotMouseMove(9900, 2000);
    w->PlotMouseUp(9900, 2000);
    ASSERT_EQ(w->State().Zoom.ZoomLevel, 1);
    EXPECT_EQ(across(), (std::vector<bool>{false, true, true, true, false}));
}

TEST_F(Chart_, OnlyChannelsOneAndFourEnabledCloseUpTheScaleColumns)
{
    Add("2010-06-15 10:00:00", {N(10), N(20), N(30), N(40), N(50), N(60)});
    Add("2010-06-15 10:00:10", {N(10), N(20), N(30), N(40), N(50), N(60)});
    ViewerWindow w;
    Load(w, "2010-06-15 10:00:00", "2010-06-15 10:00:10");
    // Unticks the boxes through the grid's model, as a click would. Model rows count from 0 while
    // Text() counts from 1, hence row - 1.
    for (int row : {2, 3, 5, 6}) {
        w->sprdCHGrid->setData(w->sprdCHGrid->index(row - 1, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
    EXPECT_EQ(w->sprdCHGrid->Text(3, ChannelTable::ColEnable), QStringLiteral("0"));
    const auto& ch = w->Picture1->Channel;
    // Channel is indexed from 0, so ch[3] is channel 4. It takes the second column, 1320 twips
    // right of the first: 480 + 1320 = 1800 for its number and -1080 + 1320 = 240 for its scale.
    EXPECT_TRUE(ch[0].NumberShown);
    EXPECT_EQ(ch[0].NumberLeft, 480);
    EXPECT_EQ(ch[0].ScaleLeft, -1080);
    EXPECT_TRUE(ch[3].NumberShown);
    EXPECT_EQ(ch[3].NumberLeft, 1800);
    EXPECT_EQ(ch[3].ScaleLeft, 240);
    EXPECT_EQ(ch[3].TickLeft, 1320);
    for (int n : {1, 2, 4, 5}) {
        EXPECT_FALSE(ch[size_t(n)].NumberShown) << n;
        EXPECT_FALSE(ch[size_t(n)].ScaleShown) << n;
        EXPECT_FALSE(ch[size_t(n)].MarkerShown) << n;
    }
    EXPECT_EQ(w->Picture1->OuterLabel[10], QStringLiteral("100.0"));

    // Pixels: channel 4's curve and its ticks in the second column; nothing
    // of channel 2 or of a third column.
    const QImage panel = w->Picture1->RenderImage();
    const QPoint plot(Chart::Pixels(Chart::kPlotLeft), Chart::Pixels(Chart::kPlotTop));
    const QRgb grey = qRgb(192, 192, 192);
    // x 1400 lies just right of channel 4's TickLeft of 1320. One column further, 2 * 1320 = 2640,
    // a third scale would have its ticks, so x 2700 has to be blank.
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(1400), Chart::Pixels(Chart::TickY(0)))), grey);
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(2700), Chart::Pixels(Chart::TickY(0)))), qRgb(255, 255, 255));
    const QRgb c4 = Rgb(ChannelTable::DesignColour(4));
    // Channel 4's value 40 lies at y 4200; channel 2's value 20 would lie at y 5400 if it were
    // still drawn.
    EXPECT_EQ(panel.pixel(plot + QPoint(Chart::Pixels(5000), Chart::Pixels(Chart::ValueToY(40, 0, 100)))), c4);
    EXPECT_NE(panel.pixel(plot + QPoint(Chart::Pixels(5000), Chart::Pixels(Chart::ValueToY(20, 0, 100)))),
              Rgb(ChannelTable::DesignColour(2)));
    // The table file keeps the unticked boxes.
    ChannelTable saved;
    // Reads the stored table into a fresh object, so the result comes from the file and not from
    // the window's grid.
    ASSERT_TRUE(LoadChannelTable(saved));
    EXPECT_EQ(saved.Text(3, ChannelTable::ColEnable), QStringLiteral("0"));
    EXPECT_EQ(saved.Text(4, ChannelTable::ColEnable), QStringLiteral("1"));
}

TEST_F(Chart_, IntervalTimeLabelsOverTenMinutesAndThreeDays)
{
    Add("2010-06-15 10:00:00", {N(1)});
    Add("2010-06-15 10:10:00", {N(1)});
    ViewerWindow w;
    Load(w, "2010-06-15 10:00:00", "2010-06-15 10:10:00");
    // Index 2 shows the first label as a full time and the others as the time passed since it;
    // index 1, used further down, shows the time of day.
    w->cmbXLabelType->setCurrentIndex(2);
    w->cmbXLabelType_Click();
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[1], QStringLiteral("+0:01:00"));
    EXPECT_EQ(w->Picture1->XLabel[10], QStringLiteral("+0:10:00"));
    // Sets the range texts directly, so the labels can be tried on three days without samples for
    // them. A tenth of 72 hours is 7.2 hours, or 7:12:00, and the hours run on past 24 instead of
    // turning into days.
    w->State().RangeStartText = QStringLiteral("2010-06-15 00:00:00");
    w->State().RangeEndText = QStringLiteral("2010-06-18 00:00:00");
    w->UpdateTimeAxisLabels();
    EXPECT_EQ(w->Picture1->XLabel[1], QStringLiteral("+7:12:00"));
    EXPECT_EQ(w->Picture1->XLabel[5], QStringLiteral("+36:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[10], QStringLiteral("+72:00:00"));
    w->cmbXLabelType->setCurrentIndex(1);
    w->cmbXLabelType_Click();
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 00:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[1], QStringLiteral("07:12:00"));
    // Three whole days after midnight is midnight again, and the time of day alone does not show
    // the difference.
    EXPECT_EQ(w->Picture1->XLabel[10], QStringLiteral("00:00:00"));
}

TEST_F(Chart_, ScaleLabelsFollowMinMaxAndDecimalPlaces)
{
    ViewerWindow w;
    struct Case {
        const char *min, *max, *dp;
        const char *bottom, *middle, *top;
    };
    // The decimal places round half to even: 2.5 gives 2 and 3.5 gives 4. Empty or negative text
    // gives 0, and 99 is held at 15. With Min 100 and Max 0 the bottom label still shows Min, so
    // the scale runs downwards.
    const Case cases[] = {
        {"-30", "30", "1", "-30.0", "0.0", "30.0"}, {"0", "10", "2.5", "0.00", "5.00", "10.00"},
        {"0", "1", "3.5", "0.0000", "0.5000", "1.0000"}, {"100", "0", "0", "100", "50", "0"},
        {"0", "100", "-1", "0", "50", "100"},       {"0", "100", "", "0", "50", "100"},
        {"0", "1", "99", "0.000000000000000", "0.500000000000000", "1.000000000000000"},
    };
    for (const Case& c : cases) {
        w->sprdCHGrid->SetText(2, ChannelTable::ColMin, QLatin1String(c.min));
        w->sprdCHGrid->SetText(2, ChannelTable::ColMax, QLatin1String(c.max));
        w->sprdCHGrid->SetText(2, ChannelTable::ColDP, QLatin1String(c.dp));
        // Row 2 of the table is channel 2, whose labels sit at index 1 of Channel. Label 0 is the
        // bottom, 5 the middle and 10 the top.
        w->UpdateChannelAxisLabels(2);
        const auto& labels = w->Picture1->Channel[1].YLabel;
        EXPECT_EQ(labels[0], QLatin1String(c.bottom)) << c.dp;
        EXPECT_EQ(labels[5], QLatin1String(c.middle)) << c.dp;
        EXPECT_EQ(labels[10], QLatin1String(c.top)) << c.dp;
    }
}

TEST_F(Chart_, ClickingAChannelNumberTogglesItsScaleOnly)
{
    ViewerWindow w;
    // The handler's index counts from 0, so 1 is channel 2. Only ScaleVisible flips;
    // ChannelEnabled stays, so the curve and the number that brings the scale back remain.
    w->lblCH_No_Click(1);
    EXPECT_FALSE(w->State().ScaleVisible[1]);
    EXPECT_FALSE(w->Picture1->Channel[1].ScaleShown);
    EXPECT_TRUE(w->Picture1->Channel[1].NumberShown);
    EXPECT_TRUE(w->State().ChannelEnabled[1]);
    w->lblCH_No_Click(1);
    EXPECT_TRUE(w->Picture1->Channel[1].ScaleShown);
    // A real click on lblCH_No(2) in the strip above the plot.
    w->show();
    const QRect box = Chart::PixelRect(w->Picture1->Channel[2].NumberLeft, 0, Chart::kChannelLabelWidth,
                                       Chart::kChannelLabelHeight);
    // Sends the click through the widget, so finding the channel from the mouse position is tested
    // too, which the direct handler calls above leave out.
    QTest::mouseClick(w->Picture1, Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(w->State().ScaleVisible[2]);
}

TEST_F(Chart_, DeepZoomOnSamplesDaysApartDrawsTheClippedSegment)
{
    Add("2010-06-05 00:00:00", {N(0)});
    Add("2010-06-15 00:00:00", {N(100)});
    ViewerWindow w;
    Load(w, "2010-06-05 00:00:00", "2010-06-15 00:00:00");
    w->optSelectBlock[1]->setChecked(true);
    w->optSelectBlock_Click(1);
    // Two narrow bands around the middle: ten days, then about 16 minutes,
    // then about a second.
    for (int i = 0; i < 2; ++i) {
        // The band is 15 of 13200 twips, 1/880 of the window. Ten days become 982 s, and 982 s
        // become 1.12 s.
        w->PlotMouseDown(6600, 100);
        w->PlotMouseUp(6615, 100);
    }
    ASSERT_EQ(w->State().Zoom.ZoomLevel, 2);
    const ZoomHistory::Level l = w->State().Zoom.Current();
    // Level times are in days, so the factor 86400 turns the length into seconds.
    EXPECT_LT((l.end - l.start) * 86400, 2.0);
    const QImage& img = w->Picture1->Curves;
    const QRgb red = Rgb(ChannelTable::DesignColour(1));
    // The segment crosses the whole window at about the value 50.
    int columns = 0;
    // Counts a column once however many of its pixels are red. The second window begins half a
    // first band after the middle, at the value 50.06 or y 3597, so a strip of rows is searched
    // rather than row 3600 alone.
    for (int x = 0; x < img.width(); ++x)
        for (int y = Chart::Pixels(3500); y <= Chart::Pixels(3700); ++y)
            if (img.pixel(x, y) == red) {
                ++columns;
                break;
            }
    EXPECT_EQ(columns, img.width());
    // A third band of 15 twips would make a window shorter than a second:
    // refused like a cancelled band.
    w->PlotMouseDown(6600, 100);
    w->PlotMouseUp(6615, 100);
    EXPECT_EQ(w->State().Zoom.ZoomLevel, 2);
    EXPECT_FALSE(w->Picture1->BandShown);
}

// What the chart paints is what accessibility reads: every label as a child
// named by its text, in the panel, and the read-out time once the cursor is
// placed.
TEST_F(Chart_, ScreenReadersReadTheChartsPaintedTexts)
{
    // 61 samples a minute apart, both ends included, fill the hour from 10:00 to 11:00.
    folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 61, 60, [](int i, int) { return N(i); });
    ViewerWindow w;
    Load(w, QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 11:00:00"));
    w->show();
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(w->Picture1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    // Checks the links between chart and child in both directions while collecting, then files
    // each text under its description. A repeated description would overwrite the earlier text, so
    // the lookups rely on descriptions being unique.
    auto children = [&] {
        std::map<QString, QString> byDescription;
        const QRect panel = chart->rect();
        for (int i = 0; i < chart->childCount(); ++i) {
            QAccessibleInterface* c = chart->child(i);
            EXPECT_EQ(c->role(), QAccessible::StaticText);
            EXPECT_EQ(c->parent(), chart);
            EXPECT_EQ(chart->indexOfChild(c), i);
            EXPECT_TRUE(panel.contains(c->rect())) << c->text(QAccessible::Description).toStdString();
            byDescription[c->text(QAccessible::Description)] = c->text(QAccessible::Name);
        }
        return byDescription;
    };
    std::map<QString, QString> texts = children();
    EXPECT_EQ(texts["channel 1 label"], QStringLiteral("CH.01"));
    EXPECT_EQ(texts["channel 6 label"], QStringLiteral("CH.06"));
    EXPECT_EQ(texts["channel 2 scale label 10"], w->Picture1->Channel[1].YLabel[10]);
    EXPECT_EQ(texts["channel 2 scale label 10"], QStringLiteral("100.0"));
    EXPECT_EQ(texts["time label 0"], w->Picture1->XLabel[0]);
    EXPECT_EQ(texts["time label 10"], w->Picture1->XLabel[10]);
    // Absence is tested with count(), since operator[] on a std::map would add an empty entry and
    // hide the difference.
    EXPECT_EQ(texts.count("read-out time"), 0u);

    // A hidden scale leaves; the read-out time comes with the cursor.
    w->lblCH_No_Click(1); // channel 2's number label
    w->PlaceReadOutCursor(30);
    // The children are collected again because the set of painted labels changed: one scale is
    // gone and the read-out box is new.
    texts = children();
    EXPECT_EQ(texts.count("channel 2 scale label 10"), 0u);
    EXPECT_EQ(texts["read-out time"], w->Picture1->CursorBoxText);
    EXPECT_FALSE(w->Picture1->CursorBoxText.isEmpty());
}
