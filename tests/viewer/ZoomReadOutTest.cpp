/*
 * Drives the graph window's zoom and read-out with plot coordinates in twips and checks the chart,
 * channel table and state that result. The fixture loads 600 seconds, so on the plot's width of
 * 13200 a second takes 22 twips; on a 0..100 scale a unit takes 60 twips, with 100 at y 600 and 0
 * at y 6600. Press, move and release make a band that adds a zoom level, and Out and Reset go back
 * through the levels. With zoom mode None and View Point ticked, a press reads out a sample
 * instead.
 */
#include "viewer/ChartGeometry.h"

#include "tests/viewer/PixelCount.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One device: a sample every 10 s from 10:00:00 to 10:10:00, channel k
// holding 10 k + 2.5; channel 3 has no value at 10:00:50. Channel scales:
// 1, 2, 4, 5, 6 0..100 with one decimal place, channel 3 -50..50.
struct ZoomBase : ::testing::Test {
    // Declared before the window so that it is destroyed after it, since members go in reverse
    // order and the window loads from this folder's database.
    ViewerFolder folder;
    qint64 device = 0;
    qint64 file = 0;
    // Does not own anything: it points at the object held by window and is null until SetUp has
    // created it.
    ViewerWindow* w = nullptr;
    std::unique_ptr<ViewerWindow> window;

    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // to use a null window.
        ASSERT_TRUE(folder.ok());
        device = folder.AddDevice(QStringLiteral("Boiler"));
        file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                              QStringLiteral("2010-06-15 10:10:00"));
        folder.AddChannels(file, {{1, "A", 1, 100, 0, ""},
                                  {2, "B", 1, 100, 0, ""},
                                  {3, "C", 0, 50, -50, ""},
                                  {4, "D", 1, 100, 0, ""},
                                  {5, "E", 1, 100, 0, ""},
                                  {6, "F", 1, 100, 0, ""}});
        // For channel 3 at i = 5 the result is an optional that does hold a string, an empty one,
        // so AddSample binds it as text and does not take its NULL branch.
        folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 61, 10, [](int i, int k) -> std::optional<QString> {
            if (k == 3 && i == 5)
                return QString();
            return QString::number(10 * k + 2.5);
        });
        window = std::make_unique<ViewerWindow>();
        w = window.get();
        w->Choose(QStringLiteral("Boiler"), device);
        (*w)->btnLoad_Click();
        // 600 seconds in steps of 10 give 60 intervals, and so 61 samples with both ends counted.
        ASSERT_EQ((*w)->State().Store.SampleCount(), 61);
    }
    frmZT640_GView& W() { return **w; }
    // setChecked does not emit clicked, so the click handler is called by hand after the button
    // has its new state.
    void Mode(int m)
    {
        W().optSelectBlock[size_t(m)]->setChecked(true);
        W().optSelectBlock_Click(m);
    }
    // Move and release carry the same point, so the band is already at its final size when the
    // button goes up.
    void Drag(float x0, float y0, float x1, float y1)
    {
        W().PlotMouseDown(x0, y0);
        W().PlotMouseMove(x1, y1);
        W().PlotMouseUp(x1, y1);
    }
    // Rows count from 1 here, so the row equals the channel number. The model indexes used with
    // setData count from 0.
    QString Cell(int row, int col) { return W().sprdCHGrid->Text(row, col); }
};

} // namespace

TEST_F(ZoomBase, ModeXBandsTheTimeRangeAndKeepsTheScales)
{
    Mode(1);
    EXPECT_FALSE(W().chbViewPoint->isEnabled());
    // The heights of press and release differ on purpose: in this mode the band takes the full
    // plot height and only x matters.
    W().PlotMouseDown(3300, 5000);
    EXPECT_TRUE(W().Picture1->BandShown);
    EXPECT_TRUE(W().State().Selection.BlockSelecting);
    EXPECT_EQ(W().Picture1->Band.top(), 0.0);
    W().PlotMouseMove(6600, 100);
    EXPECT_EQ(W().Picture1->Band.width(), 3300.0);
    EXPECT_EQ(W().Picture1->Band.height(), double(Chart::kPlotHeight));
    W().PlotMouseUp(6600, 100);
    EXPECT_FALSE(W().Picture1->BandShown);
    EXPECT_FALSE(W().State().Selection.BlockSelecting);
    EXPECT_TRUE(W().Picture1->PlotEnabled);
    ASSERT_EQ(W().State().Zoom.ZoomLevel, 1);
    // 10:00:00..10:10:00 banded from a quarter to a half: 10:02:30..10:05:00.
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:02:30"));
    EXPECT_EQ(W().State().RangeEndText, QStringLiteral("2010-06-15 10:05:00"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("0"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), QStringLiteral("100"));
    // The first index is the channel less one, the second the zoom level. A time zoom still
    // records scales for its level, here channel 3's unchanged lower limit.
    EXPECT_EQ(W().State().Zoom.ZoomLow[2][1], -50.0);
    W().btnZoomOut_Click();
    EXPECT_EQ(W().State().Zoom.ZoomLevel, 0);
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(W().State().RangeEndText, QStringLiteral("2010-06-15 10:10:00"));
}

TEST(ZoomDay, ModeXOverAWholeDayGivesSixToTwelve)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    const qint64 device = folder.AddDevice(QStringLiteral("D"));
    const qint64 file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 00:00:00"),
                                       QStringLiteral("2010-06-16 00:00:00"));
    // 25 hourly samples reach from midnight to midnight. The plot then spans 24 hours, so x 3300
    // is 06:00 and x 6600 is 12:00. No channel rows are added, as only the time axis is tested.
    folder.AddSeries(file, QStringLiteral("2010-06-15 00:00:00"), 25, 3600, [](int, int) { return QStringLiteral("1"); });
    ViewerWindow w;
    w.Choose(QStringLiteral("D"), device);
    w->btnLoad_Click();
    w->optSelectBlock[1]->setChecked(true);
    w->optSelectBlock_Click(1);
    w->PlotMouseDown(3300, 100);
    w->PlotMouseUp(6600, 7000);
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 06:00:00"));
    EXPECT_EQ(w->State().RangeEndText, QStringLiteral("2010-06-15 12:00:00"));
    // Label 5 stands in the middle of the axis, halfway between 06:00 and 12:00.
    EXPECT_EQ(w->Picture1->XLabel[5], QStringLiteral("2010-06-15 09:00:00"));
}

TEST_F(ZoomBase, ModeYGivesEveryChannelItsBandOfTheScale)
{
    W().sprdCHGrid->setData(W().sprdCHGrid->index(4, 0), Qt::Unchecked, Qt::CheckStateRole); // channel 5 off
    Mode(2);
    // The drag runs from right to left, which must not matter here: only y counts and the band
    // takes the full plot width.
    W().PlotMouseDown(9000, 1800);
    EXPECT_EQ(W().Picture1->Band.left(), 0.0);
    W().PlotMouseMove(100, 4200);
    EXPECT_EQ(W().Picture1->Band.width(), double(Chart::kPlotWidth));
    EXPECT_EQ(W().Picture1->Band.height(), 2400.0);
    W().PlotMouseUp(100, 4200);
    ASSERT_EQ(W().State().Zoom.ZoomLevel, 1);
    // y 4200 is (6600 - 4200) / 60 = 40 and y 1800 is 80, so the bottom of the band becomes the
    // low end and the top the high end.
    EXPECT_DOUBLE_EQ(W().State().Zoom.ZoomLow[0][1], 40.0);
    EXPECT_DOUBLE_EQ(W().State().Zoom.ZoomHigh[0][1], 80.0);
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("40"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), QStringLiteral("80"));
    EXPECT_EQ(W().Picture1->Channel[0].YLabel[0], QStringLiteral("40.0"));
    EXPECT_EQ(W().Picture1->Channel[0].YLabel[10], QStringLiteral("80.0"));
    // The band is a share of each channel's own scale: 40 % and 80 % of -50..50 are -10 and 30.
    EXPECT_EQ(Cell(3, ChannelTable::ColMin), QStringLiteral("-10"));
    EXPECT_EQ(Cell(3, ChannelTable::ColMax), QStringLiteral("30"));
    EXPECT_EQ(Cell(5, ChannelTable::ColMax), QStringLiteral("80")); // disabled, zoomed all the same
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(W().State().RangeEndText, QStringLiteral("2010-06-15 10:10:00"));
    // The zoomed scales are not saved until the table is next saved.
    ChannelTable saved;
    // Reads the stored table into a separate object, apart from the grid on screen, which already
    // shows 80.
    ASSERT_TRUE(LoadChannelTable(saved));
    EXPECT_EQ(saved.Text(1, ChannelTable::ColMax), QStringLiteral("100"));
}

TEST_F(ZoomBase, ModeXPlusYZoomsBothInOneLevelAndAnInvertedScaleStaysInverted)
{
    // Low end 100 and high end 0 turn channel 2 upside down. The band's 40 % and 80 % then fall on
    // 60 and 20, so the low end stays the larger number.
    W().sprdCHGrid->SetText(2, ChannelTable::ColMin, QStringLiteral("100"));
    W().sprdCHGrid->SetText(2, ChannelTable::ColMax, QStringLiteral("0"));
    W().UpdateChannelAxisLabels(2);
    Mode(3);
    W().PlotMouseDown(3300, 1800);
    EXPECT_EQ(W().Picture1->Band.topLeft(), QPointF(3300, 1800));
    // Drag presses again at the same point, which starts the band afresh; the two presses still
    // lead to a single level.
    Drag(3300, 1800, 6600, 4200);
    ASSERT_EQ(W().State().Zoom.ZoomLevel, 1);
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:02:30"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("40"));
    EXPECT_EQ(Cell(2, ChannelTable::ColMin), QStringLiteral("60"));
    EXPECT_EQ(Cell(2, ChannelTable::ColMax), QStringLiteral("20"));
}

TEST_F(ZoomBase, ClicksAndReversedBandsAreCancelledAndPushNoLevel)
{
    // A band counts only if the release lies right of the press in mode 1, below it in mode 2, and
    // both in mode 3. The cases for mode 3 each meet just one of the two conditions.
    struct Case {
        int mode;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {1, 3000, 3000, 3000, 3000}, // a click
        {1, 3000, 3000, 2000, 5000}, // left of the press
        {2, 3000, 3000, 5000, 2000}, // above the press
        {3, 3000, 3000, 5000, 2000}, // right of but above
        {3, 3000, 3000, 2000, 5000}, // left of but below
        {2, 3000, 3000, 3000, 3000},
    };
    // The cases share one window, so a band or level left behind by one of them would show up in
    // the next.
    for (const Case& c : cases) {
        Mode(c.mode);
        Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(W().State().Zoom.ZoomLevel, 0) << c.mode << " " << c.x1 << "," << c.y1;
        EXPECT_FALSE(W().Picture1->BandShown);
        EXPECT_FALSE(W().State().Selection.BlockSelecting);
    }
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), QStringLiteral("100"));
    // In mode None a press, drag and release never make a band.
    Mode(0);
    Drag(1000, 1000, 5000, 5000);
    EXPECT_EQ(W().State().Zoom.ZoomLevel, 0);
    EXPECT_FALSE(W().Picture1->BandShown);
}

TEST_F(ZoomBase, ABandBeyondTheRightEdgeEndsAfterTheShownEnd)
{
    Mode(1);
    // x 14520 is past the plot's 13200 and is not cut off: 14520 / 22 = 660 seconds, one minute
    // after the loaded end.
    Drag(6600, 100, 14520, 100);
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:05:00"));
    EXPECT_EQ(W().State().RangeEndText, QStringLiteral("2010-06-15 10:11:00"));
}

TEST_F(ZoomBase, OutAndResetGoBackThroughTheLevelsRoundingIntoTheTable)
{
    // Scales as loaded: channel 1 from 12.345 (labels 12.3) with DP 1.
    W().sprdCHGrid->SetText(1, ChannelTable::ColMin, QStringLiteral("12.345"));
    W().UpdateChannelAxisLabels(1);
    // Loading again takes the table's scales as the base for level 0, rounded to the channel's
    // decimal places. Reset later returns to this 12.3 and not to 12.345.
    W().btnLoad_Click();
    EXPECT_EQ(W().State().Zoom.ZoomLow[0][0], 12.3);
    // Out and Reset at level 0 change nothing.
    const QString min = Cell(1, ChannelTable::ColMin);
    W().btnZoomOut_Click();
    W().btnZoomReset_Click();
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), min);

    Mode(3);
    // The band leaves out a tenth of the time on either side, 10:01:00 to 10:09:00 at first, while
    // y 600 to 6600 covers the whole scale. Repeating it narrows the time by the same share of
    // what is then shown.
    Drag(1320, 600, 11880, 6600);  // first zoom
    const QString first0 = W().Picture1->XLabel[0];
    const QString firstMax = Cell(1, ChannelTable::ColMax);
    Drag(1320, 600, 11880, 6600);
    Drag(1320, 600, 11880, 6600);
    ASSERT_EQ(W().State().Zoom.ZoomLevel, 3);
    W().btnZoomOut_Click();
    W().btnZoomOut_Click();
    EXPECT_EQ(W().State().Zoom.ZoomLevel, 1);
    // Going out drops the levels above the current one: at level 1 just the entries for levels 0
    // and 1 remain.
    EXPECT_EQ(W().State().Zoom.ZoomStart.size(), 2u);
    EXPECT_EQ(W().Picture1->XLabel[0], first0);
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), firstMax);
    W().btnZoomReset_Click();
    EXPECT_EQ(W().State().Zoom.ZoomLevel, 0);
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("12.3"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), QStringLiteral("100"));
    EXPECT_EQ(W().Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
}

TEST_F(ZoomBase, ScalesGoIntoTheTableRoundedToTheirDecimalPlacesHalfToEven)
{
    // 12.25 and 2.5 are exact in binary, so they are true halves and show the rounding to even.
    // The third check shows that no zeros are added to fill up the decimal places.
    EXPECT_EQ(DecimalText(12.25, 1), QStringLiteral("12.2"));
    EXPECT_EQ(DecimalText(2.5, 0), QStringLiteral("2"));
    EXPECT_EQ(DecimalText(3.1, 2), QStringLiteral("3.1"));
    // A band whose bottom edge lies at 12.25 on 0..100.
    Mode(2);
    // (6600 - 5865) / 60 = 12.25. The zoom level keeps this exact value, and only the text in the
    // table is rounded.
    Drag(0, 1800, 0, 5865);
    EXPECT_DOUBLE_EQ(W().State().Zoom.ZoomLow[0][1], 12.25);
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("12.2"));
}

TEST_F(ZoomBase, OnlyTheLeftButtonAloneWorksTheBand)
{
    Mode(1);
    W().show();
    // Real mouse events arrive in widget pixels, so the plot's corner is converted from twips and
    // the offsets below are pixels.
    const QPoint plot(Chart::Pixels(Chart::kPlotLeft), Chart::Pixels(Chart::kPlotTop));
    const QPoint a = plot + QPoint(200, 100);
    const QPoint b = plot + QPoint(400, 200);
    QTest::mousePress(W().Picture1, Qt::RightButton, {}, a);
    EXPECT_FALSE(W().Picture1->BandShown);
    QTest::mouseRelease(W().Picture1, Qt::RightButton, {}, a);

    QTest::mousePress(W().Picture1, Qt::LeftButton, {}, a);
    EXPECT_TRUE(W().Picture1->BandShown);
    EXPECT_EQ(W().Picture1->Band.left(), 200.0 * Chart::kTwipsPerPixel);
    // A move with the right button held as well does not size the band.
    QMouseEvent both(QEvent::MouseMove, QPointF(b), W().Picture1->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, {});
    // The last but one argument of the event lists the buttons held during the move, here left and
    // right together. sendEvent returns only after the event is handled, so the band can be
    // checked at once.
    QApplication::sendEvent(W().Picture1, &both);
    EXPECT_EQ(W().Picture1->Band.width(), 0.0);
    QMouseEvent left(QEvent::MouseMove, QPointF(b), W().Picture1->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(W().Picture1, &left);
    // The band grows again once the left button is the only one held, so the earlier move was
    // ignored without ending the band.
    EXPECT_EQ(W().Picture1->Band.width(), 200.0 * Chart::kTwipsPerPixel);
    QTest::mouseRelease(W().Picture1, Qt::LeftButton, {}, b);
    EXPECT_EQ(W().State().Zoom.ZoomLevel, 1);
    EXPECT_FALSE(W().Picture1->BandShown);
}

// ---- read-out ---------------------------------------------------------------

TEST_F(ZoomBase, APressReadsOutTheLatestSampleAtOrBeforeThePressedSecond)
{
    // Ticking the box is enough here, since the zoom mode is None after loading; in a band mode a
    // press would start a band.
    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(1100, 3000); // 10:00:50
    EXPECT_TRUE(W().Picture1->CursorShown);
    EXPECT_EQ(W().Picture1->CursorBoxText, QStringLiteral("2010-06-15 10:00:50"));
    EXPECT_EQ(W().Picture1->CursorX, 1100);
    EXPECT_EQ(W().Picture1->CursorBoxLeft, 1100);
    W().PlotMouseDown(1150, 3000); // 10:00:52.3
    EXPECT_EQ(W().Picture1->CursorBoxText, QStringLiteral("2010-06-15 10:00:50"));
    // The cursor moves to the sample found, 50 seconds at 22 twips, and does not stay at the
    // pressed 1150.
    EXPECT_EQ(W().Picture1->CursorX, 1100);
    // Channel 3 has no value there: empty cell, no marker; the others theirs.
    EXPECT_EQ(Cell(3, ChannelTable::ColPValue), QString());
    EXPECT_FALSE(W().Picture1->Channel[2].MarkerShown);
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QStringLiteral("12.5"));
    EXPECT_TRUE(W().Picture1->Channel[0].MarkerShown);
    // The marker's corner lies 67 twips left of and above the sample's point, which places the
    // point inside the marker.
    EXPECT_EQ(W().Picture1->Channel[0].MarkerLeft, 1100 - 67);
    EXPECT_EQ(W().Picture1->Channel[0].MarkerTop, int(Chart::ValueToY(12.5, 0, 100)) - 67);
    EXPECT_FALSE(W().State().Selection.BlockSelecting);
}

TEST_F(ZoomBase, DecimalPlacesDisabledChannelsAndTheBoxNearTheRightEdge)
{
    W().sprdCHGrid->SetText(1, ChannelTable::ColDP, QStringLiteral("2"));
    W().sprdCHGrid->SetText(4, ChannelTable::ColDP, QStringLiteral("0"));
    // Model rows count from 0, so index 1 is channel 2, although the cells of the same channel are
    // addressed as row 2.
    W().sprdCHGrid->setData(W().sprdCHGrid->index(1, 0), Qt::Unchecked, Qt::CheckStateRole); // channel 2 off
    // A window 10:00:00..10:11:00: the sample of 10:10:00 lies at x 12000.
    Mode(1);
    // The wider window of 660 seconds makes a second 20 twips, which leaves free space to the
    // right of the last sample at 600 * 20 = 12000.
    Drag(0, 0, 14520, 0);
    Mode(0);
    EXPECT_EQ(W().State().RangeEndText, QStringLiteral("2010-06-15 10:11:00"));
    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(12000, 100);
    EXPECT_EQ(W().Picture1->CursorX, 12000);
    // The box normally starts at the cursor line. Here it stays at 10800, 2400 short of the plot's
    // right edge, while the line itself is at 12000.
    EXPECT_EQ(W().Picture1->CursorBoxLeft, 10800);
    // The read-out fills up the decimal places with zeros, unlike the scale cells, which drop
    // them.
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QStringLiteral("12.50"));
    EXPECT_EQ(Cell(4, ChannelTable::ColPValue), QStringLiteral("42")); // 42.5 to the even 42
    // A disabled channel still gets its value written and only goes without a marker.
    EXPECT_EQ(Cell(2, ChannelTable::ColPValue), QStringLiteral("22.5"));
    EXPECT_FALSE(W().Picture1->Channel[1].MarkerShown);
    // Right of the last sample: the last one.
    W().PlotMouseDown(13100, 100);
    // x 13100 is 655 seconds, 10:10:55, where no sample follows, so the last one at or before it
    // is taken.
    EXPECT_EQ(W().Picture1->CursorBoxText, QStringLiteral("2010-06-15 10:10:00"));
}

TEST_F(ZoomBase, UntickingViewPointOrChoosingABandModeHidesTheCursor)
{
    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(1100, 3000);
    ASSERT_TRUE(W().Picture1->CursorShown);
    W().chbViewPoint->setChecked(false);
    W().chbViewPoint_Click();
    EXPECT_FALSE(W().Picture1->CursorShown);
    EXPECT_FALSE(W().Picture1->Channel[0].MarkerShown);
    // Unticking hides the cursor and markers but leaves the values in the table; choosing a band
    // mode below empties them as well.
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QStringLiteral("12.5"));

    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(1100, 3000);
    Mode(2);
    EXPECT_FALSE(W().Picture1->CursorShown);
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QString());
    EXPECT_FALSE(W().chbViewPoint->isEnabled());
    // A band mode only disables the box and leaves its tick alone. Going back to None enables it
    // again, but the cursor stays hidden until the next press.
    EXPECT_TRUE(W().chbViewPoint->isChecked());
    Mode(0);
    EXPECT_TRUE(W().chbViewPoint->isEnabled());
    EXPECT_FALSE(W().Picture1->CursorShown);
}

TEST_F(ZoomBase, AnAnswerNotInTheStoreFallsBackToTheLoadedSamples)
{
    // A file registered for the device after the load, with samples at other
    // seconds: the database knows times the store does not hold.
    const qint64 f2 = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-15 10:00:07"),
                                     QStringLiteral("2010-06-15 10:08:17"));
    // 50 samples in steps of 10 seconds run from 10:00:07 to 10:08:17, so none falls on a second
    // that the loaded series uses.
    folder.AddSeries(f2, QStringLiteral("2010-06-15 10:00:07"), 50, 10, [](int, int) { return QStringLiteral("1"); });
    W().chbViewPoint->setChecked(true);
    // x 1527 of 10:00:00..10:10:00: 10:01:09.4; the database answers
    // 10:01:07, which the store does not hold: its latest sample before,
    // 10:01:00.
    W().PlotMouseDown(1527, 3000);
    // The missing time must not end the read-out: the store is searched for its own latest sample
    // at or before the press.
    EXPECT_TRUE(W().Picture1->CursorShown);
    EXPECT_EQ(W().Picture1->CursorBoxText, QStringLiteral("2010-06-15 10:01:00"));
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QStringLiteral("12.5"));
}

TEST_F(ZoomBase, NoLoadedSampleAtOrBeforeThePressHidesTheReadOut)
{
    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(1100, 3000);
    // A window that starts before the loaded range.
    W().State().RangeStartText = QStringLiteral("2010-06-15 09:00:00");
    // The press falls before 10:00:00, where the first loaded sample lies. What the earlier press
    // showed, values included, must be removed and not left standing.
    W().PlotMouseDown(100, 3000); // 09:00:27
    EXPECT_FALSE(W().Picture1->CursorShown);
    EXPECT_FALSE(W().Picture1->Channel[0].MarkerShown);
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QString());
    // An empty store never reads sample 0.
    W().State().Store.Clear();
    // With no samples there is no index to fall back on, so the press must end without a read-out.
    W().PlotMouseDown(5000, 3000);
    EXPECT_FALSE(W().Picture1->CursorShown);
}

TEST_F(ZoomBase, AFlatScaleDrawsNoCurveAndNoMarkerButWritesTheValue)
{
    W().sprdCHGrid->SetText(1, ChannelTable::ColMin, QStringLiteral("5"));
    W().sprdCHGrid->SetText(1, ChannelTable::ColMax, QStringLiteral("5"));
    W().UpdateChannelAxisLabels(1);
    // Equal ends give a span of zero, which would be the divisor when a value is turned into a
    // height, so the channel's curve is left out.
    W().DrawCurves();
    const QImage& img = W().Picture1->Curves;
    const QRgb red = ToQColor(ChannelTable::DesignColour(1)).rgb();
    EXPECT_EQ(CountPixels(img, red), 0);
    W().chbViewPoint->setChecked(true);
    W().PlotMouseDown(1100, 3000);
    EXPECT_FALSE(W().Picture1->Channel[0].MarkerShown);
    // The value comes straight from the sample and needs no scale, so it is written even though no
    // marker can be placed.
    EXPECT_EQ(Cell(1, ChannelTable::ColPValue), QStringLiteral("12.5"));
    // A band in Y on a flat scale keeps it flat, nothing divides by zero.
    Mode(2);
    // 40 % and 80 % of a span of zero both add nothing to 5, so the zoomed scale has the same two
    // ends.
    Drag(0, 1800, 0, 4200);
    EXPECT_EQ(Cell(1, ChannelTable::ColMin), QStringLiteral("5"));
    EXPECT_EQ(Cell(1, ChannelTable::ColMax), QStringLiteral("5"));
}
