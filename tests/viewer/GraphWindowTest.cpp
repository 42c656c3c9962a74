/*
 * Tests the graph window from program start to close: refused databases, choosing a device,
 * loading a range, read-out, print and capture, and the windows opened from it. A device choice
 * fills the range rows, channel table and axes; only a load then fills the sample store, the first
 * zoom level and the curves. Most tests call the window's handlers directly and catch dialogs and
 * message boxes through hooks and recorders, which have to be in place before the handler runs.
 * Later tests stop or break a load halfway and compare the window with its former state, and the
 * last ones follow the scales a first load takes from the samples.
 */
#include "archive/Registration.h"
#include "archive_windows/frmZT640_GRegFile.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "controls/GridView.h"
#include "link/DataLogger.h"
#include "link/ZtProgram.h"
#include "platform/NumberText.h"
#include "viewer/ChartGeometry.h"
#include "viewer/ChartText.h"
#include "viewer/FrmPrintPreview.h"
#include "viewer/FrmScreenCapture.h"
#include "viewer/GraphViewerProgram.h"
#include "viewer/PrintHandOff.h"

#include "tests/archive_windows/ReportedADO.h"
#include "tests/support/AllocationLimit.h"
#include "tests/viewer/PixelCount.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("ZT640_GView");

// A folder with the device "Boiler" (AddBoilerDevice).
struct Loaded : ::testing::Test {
    // The folder comes first because the two ids are rows of its database; SetUp fills them from
    // the device it adds.
    ViewerFolder folder;
    qint64 device = 0;
    qint64 file = 0;
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        const BoilerDevice boiler = AddBoilerDevice(folder);
        device = boiler.device;
        file = boiler.file;
    }
};

// Pixels of channel 1's design colour inside the plot of a chart picture:
// its curve (its scale labels lie left of the plot).
int Channel1PlotPixels(const QImage& chart)
{
    // Cutting out the plot is needed because the scale labels use the channel's colour too;
    // counted over the whole picture they would hide a missing curve.
    const QRect plot(Chart::Pixels(Chart::kPlotLeft), Chart::Pixels(Chart::kPlotTop), Chart::Pixels(Chart::kPlotWidth),
                     Chart::Pixels(Chart::kPlotHeight));
    return CountPixels(chart.copy(plot), ToQColor(ChannelTable::DesignColour(1)).rgb());
}

// The bytes of a file and the names in its folder.
QByteArray FolderState(const QString& file)
{
    QFile f(file);
    QByteArray state = f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                   : QByteArray("<none>");
    // Hidden entries are listed as well. entryList sorts by name by default, so two calls on an
    // unchanged folder give the same bytes.
    for (const QString& name : QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden))
        state += '|' + name.toUtf8();
    return state;
}

// The graph viewer started in the current program folder ends before its
// window shows, with "DB Connection fail." as its one message.
void ExpectStartRefused()
{
    // Has to exist before the program runs, so that the message is recorded instead of waiting for
    // an answer.
    MsgBoxRecorder boxes;
    bool shown = false;
    // The callback would run with the window ready to show; the flag it sets proves the start
    // ended earlier, and 1 is the exit code of the refused start.
    EXPECT_EQ(RunGraphViewer(std::make_unique<GraphWindowMode>(), [&](frmZT640_GView&) { shown = true; }), 1);
    EXPECT_FALSE(shown);
    // Stops here when no box came up, since the next lines read the first entry.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("DB Connection fail."));
    EXPECT_EQ(boxes.calls()[0].title, kTitle);
}

} // namespace

TEST(GraphWindowStart, AMissingDatabaseEndsTheProgramWithAMessageAndCreatesNothing)
{
    // This folder has no DB folder at all. The start must not make one, nor an empty database that
    // the next start would find.
    TempProgramFolder folder;
    ExpectStartRefused();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("DB/ZT640.MDB"))));
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("DB"))).exists());
}

TEST(GraphWindowStart, ALiveDatabaseThatIsNoArchiveEndsTheStartAndStaysAsItWas)
{
    // (what DB/ZT640.MDB holds)
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> cases = {
        {"0 bytes", [](const QString& path) { return QFile(path).open(QIODevice::WriteOnly); }},
        {"a database without tables",
         [](const QString& path) {
             // Creating and dropping a table makes SQLite write a real database file that holds no
             // table, which is a different case from the file of 0 bytes.
             Database db;
             return db.Create(path) && db.Exec(QStringLiteral("CREATE TABLE x (a); DROP TABLE x"));
         }},
        {"only the devices",
         [](const QString& path) {
             Database db;
             // One table of the archive exists and even has a row, so a check that looked at the
             // devices alone would let this file pass.
             return db.Create(path) && db.Exec(QStringLiteral("CREATE TABLE MC_Info (MC_ID INTEGER PRIMARY KEY, "
                                                              "MC_Name TEXT); INSERT INTO MC_Info VALUES (1, 'A')"));
         }},
        {"the archive with CH_Data a view",
         [](const QString& path) {
             Database db;
             // The rows move to another table and a view takes the name CH_Data. Selecting from it
             // works, so the start has to look at what kind of object the name is, not only
             // whether it can be read.
             return db.Create(path)
                    && db.Exec(ArchiveSchemaSql().replace(QStringLiteral("CREATE TABLE CH_Data"),
                                                          QStringLiteral("CREATE TABLE CH_Data_Rows"))
                               + QStringLiteral("CREATE VIEW CH_Data AS SELECT * FROM CH_Data_Rows;"));
         }},
        {"a database in WAL mode without the archive's tables",
         [](const QString& path) {
             Database db;
             // The WAL mode is stored in the file, and merely opening such a database can put -wal
             // and -shm files beside it. FolderState would show those names.
             return db.Create(path) && db.Exec(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE MC_Info (a)"));
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // A new program folder for each case, so no file of the case before can sway the start.
        TempProgramFolder folder;
        const QString live = folder.file(QStringLiteral("DB/ZT640.MDB"));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("DB"))));
        ASSERT_TRUE(make(live));
        // Taken after the database is made and before the start, so the comparison covers the
        // start alone.
        const QByteArray before = FolderState(live);
        ExpectStartRefused();
        EXPECT_EQ(FolderState(live), before);
    }
}

TEST(GraphWindowStart, FirstStartWithoutSettingsFilesShowsNoDeviceAndPlaceholderLabels)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    ViewerWindow w;
    ASSERT_FALSE(w->StartFailed());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZT640 - Graph Viewer Ver 1.00"));
    EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
    EXPECT_TRUE(w->sprdMCGrid->Text(1, 1).isEmpty());
    // The timer fills the range of a chosen device; without one there is nothing to refresh.
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    // Before there is a range the time labels show their own index, 0 to 10.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(w->Picture1->XLabel[size_t(i)], QString::number(i));
    EXPECT_EQ(w->sprdCHGrid->Text(0, 0), QStringLiteral("CH"));
    // The table's own defaults give -30..30 with one decimal place, so the axes have labels even
    // before a device is chosen.
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[0], QStringLiteral("-30.0"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[5], QStringLiteral("0.0"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[10], QStringLiteral("30.0"));
    EXPECT_EQ(w->Picture1->OuterLabel[10], QStringLiteral("30.0"));
    EXPECT_FALSE(w->frameZoom->isEnabled());
    EXPECT_FALSE(w->btnDataView->isEnabled());
    EXPECT_FALSE(w->chbViewPoint->isEnabled());
    EXPECT_FALSE(w->cmbXLabelType->isEnabled());
    // The handler is called without a device: it has to stop at the message instead of searching
    // for samples.
    w->btnLoad_Click();
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Select DEVICE.")});
    EXPECT_EQ(w.boxes.calls()[0].title, kTitle);
}

TEST_F(Loaded, ChoosingADeviceFillsTheRangeChannelTableAndTimeLabels)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
    // The range comes from the device's files without a load: ten minutes here, so neighbouring
    // time labels lie one minute apart.
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:10:00"));
    EXPECT_EQ(w->sprdCHGrid->Text(2, ChannelTable::ColName), QStringLiteral("Press"));
    EXPECT_EQ(w->sprdCHGrid->Text(3, ChannelTable::ColMin), QStringLiteral("-50"));
    EXPECT_EQ(w->sprdCHGrid->Text(3, ChannelTable::ColMax), QStringLiteral("50"));
    EXPECT_EQ(w->sprdCHGrid->Text(6, ChannelTable::ColDP), QStringLiteral("3"));
    EXPECT_EQ(w->sprdCHGrid->Text(6, ChannelTable::ColUnit), QStringLiteral("V"));
    // Labels follow the channel's decimal places: channel 2 shows 10.00 with two, channel 3 shows
    // -50 with none.
    EXPECT_EQ(w->Picture1->Channel[1].YLabel[10], QStringLiteral("10.00"));
    EXPECT_EQ(w->Picture1->Channel[2].YLabel[0], QStringLiteral("-50"));
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[1], QStringLiteral("2010-06-15 10:01:00"));
    EXPECT_EQ(w->State().RangeEndText, QStringLiteral("2010-06-15 10:10:00"));
    // Choosing only prepares the axes and rows; the samples wait for the Load button.
    EXPECT_FALSE(w->State().SamplesLoaded);
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, LoadSnapsTheRangeToTheFirstAndLastSampleAndEnablesTheView)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    // The samples lie 10 s apart, so 10:00:05 moves forward to 10:00:10 and 10:05:55 back to
    // 10:05:50. That leaves 340 s, or 34 steps and 35 samples.
    w.SetRange(QStringLiteral("2010-06-15 10:00:05"), QStringLiteral("2010-06-15 10:05:55"));
    w->btnLoad_Click();
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:05:50"));
    EXPECT_TRUE(w->State().SamplesLoaded);
    EXPECT_EQ(w->State().Store.SampleCount(), 35);
    EXPECT_EQ(w->State().Zoom.ZoomLevel, 0);
    // Level 0 holds the snapped range, not the typed one, because zooming out returns to it.
    EXPECT_EQ(DayNumberText(w->State().Zoom.ZoomStart[0]), QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w->State().Zoom.ZoomHigh[0][0], 100.0);
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w->State().RangeEndText, QStringLiteral("2010-06-15 10:05:50"));
    EXPECT_TRUE(w->frameZoom->isEnabled());
    EXPECT_TRUE(w->btnDataView->isEnabled());
    EXPECT_TRUE(w->cmbXLabelType->isEnabled());
    EXPECT_TRUE(w->chbViewPoint->isEnabled());
}

TEST_F(Loaded, LoadRefusesUnreadableOrReversedRangesAndStopsAtASingleTime)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    struct Case {
        const char *startDate, *startTime, *endDate, *endTime;
        bool refused;
    };
    const Case cases[] = {
        {"2010-06-15", "10:05:00", "2010-06-15", "10:00:00", true}, // start after end
        {"", "", "2010-06-15", "10:00:00", true},                   // START row empty
        {"2010-06-15", "10:00:00", "", "", true},                   // END row empty
        {"2010-13-15", "10:00:00", "2010-06-15", "11:00:00", true}, // no such month
        {"2010-06-15", "25:00:00", "2010-06-15", "11:00:00", true}, // no such hour
        {"", "10:00:00", "2010-06-15", "11:00:00", false},          // a time alone: 1899-12-30
        {"2010-06-15", "", "2010-06-16", "", false},                // dates alone: midnight
    };
    for (const Case& c : cases) {
        // Clears the recorder for each case, so a message of the former case is not taken for one
        // of this case.
        w.boxes.clear();
        w->sprdDT_SEGrid->SetText(1, 1, QLatin1String(c.startDate));
        w->sprdDT_SEGrid->SetText(1, 2, QLatin1String(c.startTime));
        w->sprdDT_SEGrid->SetText(2, 1, QLatin1String(c.endDate));
        w->sprdDT_SEGrid->SetText(2, 2, QLatin1String(c.endTime));
        w->btnLoad_Click();
        if (c.refused)
            EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Input START/END Date/Time.")}) << c.startDate;
        else
            EXPECT_TRUE(w.Messages().empty()) << c.startDate << " " << c.startTime;
    }
    // The last case ran from midnight to midnight and snapped to the first sample at 10:00:00, so
    // samples are loaded from here on.
    EXPECT_TRUE(w->State().SamplesLoaded);
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));

    // A range holding one sample time: both rows show it, nothing is loaded.
    const int before = w->State().Store.SampleCount();
    // Only the sample at 10:00:30 lies in this range. A curve needs a span of time, so the load
    // stops after writing the rows and leaves the former store in place.
    w.SetRange(QStringLiteral("2010-06-15 10:00:25"), QStringLiteral("2010-06-15 10:00:35"));
    w->btnLoad_Click();
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:30"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:00:30"));
    EXPECT_EQ(w->State().Store.SampleCount(), before);

    // A range without samples: both rows read day 0.
    w.SetRange(QStringLiteral("2011-01-01 00:00:00"), QStringLiteral("2011-01-02 00:00:00"));
    w->btnLoad_Click();
    // Day number 0 is 1899-12-30, the value shown when no first or last sample is found.
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w->State().Store.SampleCount(), before);
}

TEST(RangeDateTime, ReadsTheRowsOfTheRangeGrid)
{
    struct Case {
        const char *date, *time;
        const char* expect; // nullptr: refused
    };
    // An empty date with a time counts as day 0, an empty time as midnight, and two empty cells
    // are refused. 2010-02-29 is refused while 2012-02-29 passes, since 2012 is a leap year. Times
    // need their seconds, and 24:00:00 is out of range.
    const Case cases[] = {
        {"2010-06-15", "12:00:00", "2010-06-15 12:00:00"},
        {"2010-06-15", "", "2010-06-15 00:00:00"},
        {"", "12:34:56", "1899-12-30 12:34:56"},
        {"", "", nullptr},
        {"2010-02-29", "00:00:00", nullptr},
        {"2012-02-29", "23:59:59", "2012-02-29 23:59:59"},
        {"2010-06-15", "24:00:00", nullptr},
        {"15.06.2010", "12:00:00", nullptr},
        {"2010-06-15", "12:00", nullptr},
        {"garbage", "", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<double> d = RangeDateTime(QLatin1String(c.date), QLatin1String(c.time));
        // When a reading expected to succeed is refused, value_or(-1) gives the day before day 0,
        // so the texts differ and the test fails without reading an empty optional.
        if (!c.expect)
            EXPECT_FALSE(d) << c.date << " " << c.time;
        else
            EXPECT_EQ(DayNumberText(d.value_or(-1)), QLatin1String(c.expect)) << c.date << " " << c.time;
    }
    // What may be typed in the grid is narrower than what RangeDateTime reads: 1990-01-01 is
    // accepted, while 1989-12-31 and 2101-01-01 are not.
    EXPECT_TRUE(RangeGrid::AcceptsDate(QStringLiteral("1990-01-01")));
    EXPECT_FALSE(RangeGrid::AcceptsDate(QStringLiteral("1989-12-31")));
    EXPECT_FALSE(RangeGrid::AcceptsDate(QStringLiteral("2101-01-01")));
    EXPECT_TRUE(RangeGrid::AcceptsTime(QStringLiteral("23:59:59")));
    EXPECT_FALSE(RangeGrid::AcceptsTime(QStringLiteral("23:60:00")));
}

TEST_F(Loaded, ADeviceWithoutSamplesGetsDayZeroAndLoadChangesNothing)
{
    const qint64 empty = folder.AddDevice(QStringLiteral("Empty"));
    ViewerWindow w;
    // The device exists but has no file, so neither a range nor channel rows are found: the range
    // rows fall to day 0 and the channel table keeps its default of 30.
    w.Choose(QStringLiteral("Empty"), empty);
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w->sprdCHGrid->Text(1, ChannelTable::ColMax), QStringLiteral("30")); // the table unchanged
    w->btnLoad_Click();
    // Finding no samples is not an error: no message appears, and the controls that need samples
    // stay off.
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_FALSE(w->State().SamplesLoaded);
    EXPECT_FALSE(w->frameZoom->isEnabled());
}

TEST_F(Loaded, ADeviceIdThatIsNoWholeNumberFindsNothing)
{
    ViewerWindow w;
    // The text begins with a digit, so taking its leading number would yield device 1. It has to
    // be refused as a whole, and nothing of it may run as SQL.
    w->DeviceChosen(QStringLiteral("Broken"), QStringLiteral("1; DROP TABLE CH_Data"));
    // Runs the timer's handler directly, so the test need not wait for the timer to fire.
    w->tmrRefreshRange_Timer();
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    w.SetRange(QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 11:00:00"));
    w->btnLoad_Click();
    EXPECT_FALSE(w->State().SamplesLoaded);
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, ChoosingAnotherDeviceClearsWhatTheLoadShowedUntilTheNextLoad)
{
    const qint64 other = folder.AddDevice(QStringLiteral("Other"));
    const qint64 f2 = folder.AddFile(other, QStringLiteral("B.ZTD"), QStringLiteral("2011-01-01 00:00:00"),
                                     QStringLiteral("2011-01-01 00:01:00"));
    // Seven samples 10 s apart cover the minute from 00:00:00 to 00:01:00, both ends included.
    folder.AddSeries(f2, QStringLiteral("2011-01-01 00:00:00"), 7, 10, [](int, int) { return QStringLiteral("5"); });
    ViewerWindow w;
    QImage printed;
    QString printedHeader;
    QImage captured;
    // Stands in for showing the dialog and runs while the dialog exists, which is the moment to
    // copy its picture. The capture takes its picture in its timer, so the timer's handler is
    // called first.
    w->ShowModal = [&](QDialog& d) {
        if (dynamic_cast<FrmPrintPreview*>(&d)) {
            printed = PrintSpread->Picture;
            printedHeader = PrintHeaderText;
        } else if (auto* capture = dynamic_cast<FrmScreenCapture*>(&d)) {
            capture->Timer1_Timer();
            captured = capture->Picture();
        }
    };
    // Empties both pictures first; otherwise a button that did nothing would leave the former
    // device's picture to be counted again.
    auto printAndCapture = [&] {
        printed = captured = QImage();
        w->btnPrint_Click();
        w->btnCaptureGraph_Click();
    };
    w.Choose(QStringLiteral("Boiler"), device);
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 61);
    w->chbViewPoint->setChecked(true);
    w->PlotMouseDown(6600, 3000);
    ASSERT_FALSE(w->sprdCHGrid->Text(1, ChannelTable::ColPValue).isEmpty());
    printAndCapture();
    // These counts show that the curve can be found in both pictures, which gives the zeros after
    // the change of device their meaning.
    ASSERT_GT(Channel1PlotPixels(printed), 0); // Boiler's curve
    ASSERT_GT(Channel1PlotPixels(captured), 0);

    w.Choose(QStringLiteral("Other"), other);
    // The new range's axes, nothing of Boiler's samples.
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2011-01-01 00:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2011-01-01 00:00:00"));
    EXPECT_EQ(w->State().RangeEndText, QStringLiteral("2011-01-01 00:01:00"));
    // Emptying the store at the change, not at the next load, keeps one device's samples from
    // being shown under the other's name and range.
    EXPECT_EQ(w->State().Store.SampleCount(), 0);
    EXPECT_FALSE(w->State().SamplesLoaded);
    EXPECT_FALSE(w->Picture1->CursorShown);
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(w->sprdCHGrid->Text(r, ChannelTable::ColPValue).isEmpty());
    for (QWidget* c : std::initializer_list<QWidget*>{w->btnDataView, w->frameZoom, w->chbViewPoint,
                                                      w->cmbXLabelType, w->btnPrint, w->btnCaptureGraph})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // A press for a read-out, the print hand-off and the capture.
    w->PlotMouseDown(6600, 3000);
    w->ShowReadOut(Day(QStringLiteral("2011-01-01 00:00:30")));
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(w->sprdCHGrid->Text(r, ChannelTable::ColPValue).isEmpty());
    printAndCapture();
    EXPECT_EQ(Channel1PlotPixels(printed), 0);
    EXPECT_EQ(Channel1PlotPixels(captured), 0);
    // The header separates its lines with the two characters /n, so the text to look for holds
    // them literally.
    EXPECT_TRUE(printedHeader.contains(QStringLiteral("Device : Other/n")));
    EXPECT_TRUE(printedHeader.contains(QStringLiteral("2011-01-01 00:00:00 ~ 2011-01-01 00:01:00")));

    // The load turns on again what the change of device turned off, now with the seven samples of
    // Other.
    w->btnLoad_Click();
    EXPECT_EQ(w->State().Store.SampleCount(), 7);
    EXPECT_TRUE(w->btnDataView->isEnabled());
    EXPECT_TRUE(w->btnPrint->isEnabled());
    EXPECT_TRUE(w->btnCaptureGraph->isEnabled());
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, QuitClosesTheDatabase)
{
    ViewerWindow w;
    ASSERT_TRUE(w->State().Db().IsOpen());
    w->show();
    // The database has to be closed when Quit returns, not only when the window is destroyed at
    // the end of the test.
    w->btnExit_Click();
    EXPECT_FALSE(w->State().Db().IsOpen());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Loaded, HelpOpensTheHelpFileAndReportsAMissingOne)
{
    ViewerWindow w;
    // Records launches, so the help file is not really opened; it has to exist before the button's
    // handler runs.
    ShellLaunchRecorder shell;
    w->btnHelp_Click();
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_TRUE(w.Messages()[0].contains(QStringLiteral("ZT640_GView_ENG.chm")));
    EXPECT_TRUE(shell.launches().empty());
    w.boxes.clear();
    // With the file in place the same handler goes the other way: one launch and no message.
    folder.writeText(QStringLiteral("Help/ZT640_GView_ENG.chm"), "help");
    w->btnHelp_Click();
    EXPECT_TRUE(w.Messages().empty());
    ASSERT_EQ(shell.launches().size(), 1u);
    EXPECT_TRUE(shell.launches()[0].document.endsWith(QStringLiteral("Help/ZT640_GView_ENG.chm")));
}

TEST_F(Loaded, TheSatelliteButtonsOpenTheirWindowsThroughTheirHooks)
{
    ViewerWindow w;
    std::vector<QString> shown;
    // Only notes the name of each dialog. The hooks still have their defaults here, so this shows
    // that those lead through ShowModal in the order of the clicks.
    w->ShowModal = [&](QDialog& dialog) { shown.push_back(dialog.objectName()); };
    w->btnDataView_Click();
    w->btnCaptureGraph_Click();
    w->btnPrint_Click();
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("frmZT640_GView_Data"), QStringLiteral("FrmScreenCapture"),
                                           QStringLiteral("FrmPrintPreview")}));
    int opened = 0;
    // A replaced hook takes the place of the default window, so three clicks give three counts.
    w->OpenDataView = [&] { ++opened; };
    w->OpenGraphSave = [&] { ++opened; };
    w->OpenPrint = [&] { ++opened; };
    w->btnDataView_Click();
    w->btnCaptureGraph_Click();
    w->btnPrint_Click();
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, TheDevicePickerHandsTheDeviceBackKeepsItAndTheNextStartShowsIt)
{
    {
        // The first window lives in a block of its own and is gone before the second starts, so
        // the second can know the device only from what was stored.
        ViewerWindow w;
        int shown = 0;
        w->ShowModal = [&](QDialog& dialog) {
            ++shown;
            // The cast to a reference throws if another dialog is shown, so the steps below can't
            // run on the wrong window.
            auto& picker = dynamic_cast<frmZT640_GRegMC&>(dialog);
            EXPECT_EQ(picker.Caller().CallerFormName, QStringLiteral("frmZT640_GView"));
            ASSERT_EQ(picker.sprdList->Text(1, 1), QStringLiteral("Boiler"));
            // The row has to be picked first, because btnSelect hands back the row picked in the
            // list.
            picker.sprdList_Click(1, 1);
            picker.btnSelect_Click();
        };
        // The arguments are column and row. Column 2 holds the button, so a click in column 1 must
        // open nothing.
        w->sprdMC_ButtonClicked(1, 1); // only the button column opens it
        EXPECT_EQ(shown, 0);
        w->sprdMC_ButtonClicked(2, 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(w->State().CallerFormName, QStringLiteral("frmZT640_GView"));
        EXPECT_EQ(w->State().SelectedMC_ID, QString::number(device));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 3), QString::number(device));
        // The choice itself only starts the timer; the range rows are filled once it fires. That
        // is why the next line waits, up to 2 s, for the text.
        EXPECT_TRUE(w->tmrRefreshRange.isActive());
        EXPECT_TRUE(WaitFor([&] { return !w.RangeText(1).trimmed().isEmpty(); }, 2000));
        EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("CFG/SelectMC.CFG"))));
    }
    ViewerWindow again;
    EXPECT_EQ(again->State().SelectedMC_ID, QString::number(device));
    EXPECT_EQ(again->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
    EXPECT_TRUE(again->tmrRefreshRange.isActive());
    // Waits for the end of the range, after which the labels below can be read. The stored device
    // goes through the same timer as one just chosen.
    EXPECT_TRUE(WaitFor([&] { return again->State().RangeEndText == QStringLiteral("2010-06-15 10:10:00"); }, 2000));
    EXPECT_EQ(again->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    // The timer fires once for a choice; running on, it would overwrite a range typed later.
    EXPECT_FALSE(again->tmrRefreshRange.isActive());
}

TEST_F(Loaded, ClosingThePickerWithoutAChoiceChangesNothing)
{
    ViewerWindow w;
    // Closes the picker without a selected row, as a user who changes their mind would.
    w->ShowModal = [](QDialog& dialog) { dynamic_cast<frmZT640_GRegMC&>(dialog).btnClose_Click(); };
    w->sprdMC_ButtonClicked(2, 1);
    EXPECT_TRUE(w->State().SelectedMC_ID.isEmpty());
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    // No settings file may appear either, or the next start would show a device nobody chose.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CFG/SelectMC.CFG"))));
}

TEST_F(Loaded, FileRegistrationOpensTheRegistrationWindowOnTheWindowsDatabase)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    const QString before = w.RangeText(2);
    int shown = 0;
    w->ShowModal = [&](QDialog& dialog) {
        ++shown;
        EXPECT_NE(dynamic_cast<frmZT640_GRegFile*>(&dialog), nullptr);
    };
    EXPECT_EQ(w->btnRegFile->objectName(), QStringLiteral("btnRegFile"));
    EXPECT_EQ(w->btnRegFile->text(), QStringLiteral("&File Registration"));
    w->btnRegFile_Click();
    EXPECT_EQ(shown, 1);
    // The dialog was shown and left without registering a file, so the range stays. The window's
    // connection also has to outlive the registration window that used it.
    EXPECT_EQ(w.RangeText(2), before);
    EXPECT_TRUE(w->State().Db().IsOpen());
}

TEST_F(Loaded, AClosePressedWhileALoadReadsItsRowsStopsTheLoad)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->show();
    // The load lets the window paint while its statement runs; a close that
    // arrives then stops the statement, and the window closes once it has
    // returned.
    folder.AddSeries(file, QStringLiteral("2010-06-16 00:00:00"), 70000, 1, [](int, int) { return QStringLiteral("1"); });
    w.SetRange(QStringLiteral("2010-06-15 00:00:00"), QStringLiteral("2010-06-17 00:00:00"));
    bool closedDuringLoad = false;
    // Queued before the load starts, so it runs when the load first handles events. With the
    // window as its context object the call is dropped if the window is gone by then.
    QTimer::singleShot(0, w.w.get(), [&] {
        w->close();
        // close() returns with the window still visible: the load is on the call stack and uses
        // the window, so the closing is put off until it has returned.
        closedDuringLoad = w->isVisible();
    });
    w->btnLoad_Click();
    EXPECT_TRUE(closedDuringLoad);
    // The range holds 61 + 70000 = 70061 samples; fewer in the store means the read was cut short.
    EXPECT_LT(w->State().Store.SampleCount(), 70061);
    EXPECT_TRUE(w.Messages().empty()); // a statement stopped on purpose is no failure
    // The put-off close runs from the event loop after the handler has returned, hence the wait.
    // Only then is the database closed.
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(w->State().Db().IsOpen());
}

// ---------------------------------------------------------------- a Load at work

namespace {

// Everything a Load may change on the window.
struct WindowState {
    // The times come first, then channels 1 to 6, so store[0] can be compared with SampleTime
    // during a load.
    std::vector<std::vector<double>> store;
    bool loaded = false;
    std::vector<std::vector<double>> zoom;
    int zoomLevel = 0;
    QImage chart;
    std::vector<QString> texts; // channel table, range grid, time labels
    std::vector<bool> enabled;
    bool cursor = false;

    // Copies the values instead of keeping references, so a snapshot stays as it was while the
    // window changes.
    explicit WindowState(ViewerWindow& w)
    {
        const SampleStore& s = w->State().Store;
        store = {s.SampleTime,   s.SampleValue1, s.SampleValue2, s.SampleValue3,
                 s.SampleValue4, s.SampleValue5, s.SampleValue6};
        loaded = w->State().SamplesLoaded;
        const ZoomHistory& z = w->State().Zoom;
        zoomLevel = z.ZoomLevel;
        zoom = {z.ZoomStart, z.ZoomEnd};
        for (int k = 0; k < kViewerChannels; ++k) {
            zoom.push_back(z.ZoomLow[size_t(k)]);
            zoom.push_back(z.ZoomHigh[size_t(k)]);
        }
        // Takes the chart as painted, so leftovers of the cursor or of a half-drawn curve show up
        // even when the state behind them matches.
        chart = w->Picture1->grab().toImage();
        // Row 0 is the heading row, so a changed heading counts too.
        for (int r = 0; r <= kViewerChannels; ++r)
            for (int c = 1; c <= ChannelTable::kColumns; ++c)
                texts.push_back(w->sprdCHGrid->Text(r, c));
        texts.push_back(w.RangeText(1));
        texts.push_back(w.RangeText(2));
        for (const QString& label : w->Picture1->XLabel)
            texts.push_back(label);
        texts.push_back(w->State().RangeEndText);
        for (QWidget* c : std::initializer_list<QWidget*>{w->btnLoad, w->btnRegFile, w->btnDataView, w->btnPrint,
                                                          w->btnCaptureGraph, w->frameZoom, w->chbViewPoint,
                                                          w->cmbXLabelType, w->sprdCH, w->sprdDT_SE, w->sprdMC})
            enabled.push_back(c->isEnabled());
        cursor = w->Picture1->CursorShown;
    }
    // The default comparison covers every member, so a field added here takes part without further
    // code.
    bool operator==(const WindowState&) const = default;
};

// The store of the range read over a connection of its own, as the load
// reads it.
SampleStore StoreOfRange(qint64 device, const QString& start, const QString& end)
{
    Database db;
    EXPECT_TRUE(db.Open(LiveDatabasePath(), DbOpenMode::ReadOnly));
    SampleStore s;
    // Both ends belong to the range. The window's rows show the first and last sample times, so
    // passing them back has to return those two samples as well.
    EXPECT_TRUE(ReadSamples(db, device, Day(start), Day(end), s, nullptr));
    return s;
}

} // namespace

TEST_F(Loaded, ALoadStoppedByEscapeOrCancelLeavesTheWindowAsItWasAndALoadToItsEndGivesTheWholeStore)
{
    // A second file of the device whose samples overlap the first one's.
    const qint64 more = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-15 10:05:00"),
                                       QStringLiteral("2010-06-15 12:00:00"));
    folder.AddSeries(more, QStringLiteral("2010-06-15 10:05:00"), 6000, 1,
                     [](int i, int k) { return QString::number(i % 90 - k); });
    // Both ways of stopping go through the same steps, each with a window of its own.
    for (StopWorkOnceStarted::How how : {StopWorkOnceStarted::Escape, StopWorkOnceStarted::Cancel}) {
        SCOPED_TRACE(int(how));
        ViewerWindow w;
        w->show();
        w.Choose(QStringLiteral("Boiler"), device);
        w.SetRange(QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 10:10:00"));
        w->btnLoad_Click();
        // Boiler gives 61 samples and the second file 301, one a second from 10:05:00 to 10:10:00.
        // Times found in both files are kept as separate samples, not merged.
        ASSERT_EQ(w->State().Store.SampleCount(), 61 + 301);
        // Zoomed in, a read-out shown, a range typed.
        w.ZoomInAndReadOut();
        ASSERT_EQ(w->State().Zoom.ZoomLevel, 1);
        ASSERT_TRUE(w->Picture1->CursorShown);
        w.SetRange(QStringLiteral("2010-06-15 09:00:00"), QStringLiteral("2010-06-15 13:00:00"));
        // Taken after the new range is typed, so a stopped load also has to leave the typed text
        // standing rather than snap it.
        const WindowState before(w);

        // Meanwhile only Quit and Help take input; the chart keeps what it showed.
        std::vector<QString> enabled;
        bool sameStore = false;
        {
            // Has to be set up before the load, whose handler returns only when the work has
            // ended. The function given here runs in the middle of the work, when the controls
            // should be off and the former samples still in the store.
            StopWorkOnceStarted stop(w.w.get(), how, [&] {
                // Looks at direct children only, so controls inside a panel are not listed. The
                // work panel is left out because it holds the way to cancel.
                for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (c->isEnabled() && !c->objectName().isEmpty() && c->objectName() != QStringLiteral("WorkPanel"))
                        enabled.push_back(c->objectName());
                sameStore = w->State().Store.SampleTime == before.store[0];
            });
            w->btnLoad_Click();
            // Without this check a load that ended before the key or button took effect would pass
            // for a stopped one.
            ASSERT_TRUE(stop.pressed());
        }
        // Sorted, so the comparison doesn't depend on the order in which the window made its
        // children.
        std::sort(enabled.begin(), enabled.end());
        EXPECT_EQ(enabled, (std::vector<QString>{QStringLiteral("btnExit"), QStringLiteral("btnHelp")}));
        EXPECT_TRUE(sameStore);
        EXPECT_TRUE(WindowState(w) == before);
        EXPECT_TRUE(w.Messages().empty());

        // The same Load run to its end.
        w->btnLoad_Click();
        EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
        EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 11:44:59"));
        const SampleStore whole = StoreOfRange(device, w.RangeText(1), w.RangeText(2));
        ASSERT_EQ(whole.SampleCount(), 6061);
        // Round 0 compares the times and the others the six channels, so a row lost or swapped by
        // reading in pieces would show.
        for (int ch = 0; ch <= kViewerChannels; ++ch)
            EXPECT_EQ(ch == 0 ? w->State().Store.SampleTime : w->State().Store.SampleValue(ch),
                      ch == 0 ? whole.SampleTime : whole.SampleValue(ch));
        EXPECT_EQ(w->State().Zoom.ZoomLevel, 0);
        EXPECT_EQ(w->State().Zoom.ZoomStart[0], Day(QStringLiteral("2010-06-15 10:00:00")));
        // The counterpart of the equality above: the snapshot does tell a finished load from a
        // stopped one.
        EXPECT_FALSE(WindowState(w) == before);
        EXPECT_TRUE(w->btnLoad->isEnabled());
        EXPECT_TRUE(w.Messages().empty());
    }
}

TEST_F(Loaded, ALoadThatFailsOnADamagedPageKeepsTheFormerSamples)
{
    const qint64 more = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-16 00:00:00"),
                                       QStringLiteral("2010-06-16 02:00:00"));
    folder.AddSeries(more, QStringLiteral("2010-06-16 00:00:00"), 6000, 1, [](int, int) { return QStringLiteral("7"); });
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w.SetRange(QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 10:10:00"));
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 61);
    // Copies, because the store they are compared with is the one the failing load might replace.
    const std::vector<double> times = w->State().Store.SampleTime;
    const std::vector<double> values = w->State().Store.SampleValue3;

    // A leaf of the samples' tree in the middle of file B is damaged: the
    // first and last sample times are found, the rows before it are read,
    // then the read fails.
    qint64 page = 0, pageSize = 0;
    {
        Database& db = folder.db();
        // dbstat is SQLite's table of pages; ordered by path it lists the leaves in the order of
        // the tree, so the middle entry lies among the later file's rows.
        Statement leaves(db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'CH_Data' AND pagetype = 'leaf' "
                                            "ORDER BY path"));
        std::vector<qint64> pages;
        while (leaves.Step() == Statement::Row)
            pages.push_back(leaves.ColumnInt(0));
        // Enough leaves are needed for the middle one to lie well away from both ends, where the
        // first and last sample times are looked up.
        ASSERT_GT(pages.size(), 20u);
        page = pages[pages.size() / 2];
        Statement size(db, QStringLiteral("PRAGMA page_size"));
        ASSERT_EQ(size.Step(), Statement::Row);
        pageSize = size.ColumnInt(0);
    }
    // Closes the test's connection before the file is written behind SQLite's back. The two
    // statements ended with the block above, so they no longer hold it.
    folder.db().Close();
    {
        QFile f(LiveDatabasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page n starts at byte (n - 1) * pageSize.
        ASSERT_TRUE(f.seek((page - 1) * pageSize));
        // A page filled with 0xFF has no valid page type, so SQLite reports damage as soon as it
        // reads it.
        ASSERT_EQ(f.write(QByteArray(int(pageSize), '\xFF')), pageSize);
    }
    w.SetRange(QStringLiteral("2010-06-15 00:00:00"), QStringLiteral("2010-06-17 00:00:00"));
    w->btnLoad_Click();
    // Two messages come for one failure: the error, whose number 11 is SQLite's code for a damaged
    // database, and the statement that met it.
    ASSERT_EQ(w.Messages().size(), 2u);
    EXPECT_TRUE(w.Messages()[0].startsWith(QStringLiteral("[11"))) << w.Messages()[0].toStdString();
    EXPECT_EQ(w.Messages()[1], QString::fromLatin1(ViewerSql::SamplesAsStored));
    // The failed read must not leave its first rows in the store. The samples of the load before
    // stay complete and still count as loaded.
    EXPECT_EQ(w->State().Store.SampleTime, times);
    EXPECT_EQ(w->State().Store.SampleValue3, values);
    EXPECT_TRUE(w->State().SamplesLoaded);
    // The chart shows them against the range of the new level 0.
    EXPECT_EQ(w->State().Zoom.ZoomStart[0], Day(QStringLiteral("2010-06-15 10:00:00")));
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    // The first and last times were found before the damage was met, so the end is already the
    // last sample of the later file: 6000 samples from midnight end at 01:39:59.
    EXPECT_EQ(w->State().RangeEndText, QStringLiteral("2010-06-16 01:39:59"));
    EXPECT_TRUE(w->btnLoad->isEnabled());
}

TEST_F(Loaded, ALoadWithoutMemoryForItsSamplesSaysSoAndLeavesTheWindowAsItWas)
{
    // A second file of 200,000 samples, one a second, inserted by one statement.
    const qint64 more = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-16 00:00:00"),
                                       QStringLiteral("2010-06-18 07:33:19"));
    {
        // The first parameter is the number of rows, the second the file's id and the third the
        // first time in days; each row adds i / 86400, one second.
        Statement many(folder.db(),
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                      "INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06, DI, BOUT, "
                                      "RELAY, ALM) SELECT ?, ? + i / 86400.0, '5', '6', '7', '8', '9', '10', '000000', "
                                      "'000000000000', '000000000000', '000000000000' FROM n"));
        ASSERT_TRUE(many.BindInt(1, 200000) && many.BindInt(2, more)
                    && many.BindDouble(3, Day(QStringLiteral("2010-06-16 00:00:00"))));
        // The statement gives no rows, so one Step runs it to its end.
        ASSERT_EQ(many.Step(), Statement::Done);
    }
    ViewerWindow w;
    w->show();
    w.Choose(QStringLiteral("Boiler"), device);
    w.SetRange(QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 10:10:00"));
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 61);
    // Zoomed in, a read-out shown, the whole range typed.
    w.ZoomInAndReadOut();
    ASSERT_EQ(w->State().Zoom.ZoomLevel, 1);
    ASSERT_TRUE(w->Picture1->CursorShown);
    w.SetRange(QStringLiteral("2010-06-15 00:00:00"), QStringLiteral("2010-06-19 00:00:00"));
    // The snapshot is taken outside the limit, as it needs memory for its own copies and the
    // chart's picture.
    const WindowState before(w);

    // The new store's arrays cannot grow beyond 512 KiB (65,536 samples)
    // while the former store is held.
    {
        // 200061 samples need about 1.6 MB in each array, so growing past 524288 bytes has to be
        // refused. The block ends the limit before the window is compared.
        AllocationLimit limit(512 << 10);
        w->btnLoad_Click();
        // Shows that an allocation really was refused; otherwise the messages could have another
        // cause.
        EXPECT_GT(limit.refused(), 0u);
    }
    // 7 is SQLite's code for lack of memory. The load reports its own shortage in the same form,
    // followed by the statement it was reading.
    EXPECT_EQ(w.Messages(), (std::vector<QString>{QStringLiteral("[7]Not enough memory to load the samples of this range."),
                                                  QString::fromLatin1(ViewerSql::Samples)}));
    EXPECT_TRUE(WindowState(w) == before);
    EXPECT_TRUE(w->btnLoad->isEnabled());

    // With the memory there, the same Load reads every sample.
    w.boxes.clear();
    w->btnLoad_Click();
    EXPECT_TRUE(w.Messages().empty());
    // 61 samples of Boiler and 200000 of the second file, so nothing of the refused attempt is
    // left in the count or missing from it.
    EXPECT_EQ(w->State().Store.SampleCount(), 200061);
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-18 07:33:19"));
}

// ---------------------------------------------------------------- the first Load of a log

namespace {

// A log as the data logger of ZT640 writes it (a header without channel
// ranges, two decimals): recorder 1, one record a second from
// 2024-05-02 08:00:00, channel c holding value(i, c) in record i.
void WriteLoggerLog(const QString& path, int records, const std::function<double(int, int)>& value)
{
    ZtProgram program;
    // The logger works on the program object above, whose tables are filled next, so both have to
    // live through all the records.
    DataLogger logger(program);
    AddRecorderRow(program.Tables, 1);
    Grid& mon = program.Tables.sprdMon;
    mon.SetText(1, LiveTables::kMonModelCol, QStringLiteral("10"));
    for (int col = 5; col <= 12; ++col)
        mon.SetText(1, col, QStringLiteral("0"));
    const QDateTime t0(QDate(2024, 5, 2), QTime(8, 0, 0));
    for (int i = 0; i < records; ++i) {
        // A record holds twelve channels, so all are filled, although the graph window shows six.
        for (int c = 1; c <= 12; ++c)
            mon.SetText(1, LiveTables::kMonFirstPvCol + c - 1, QString::number(value(i, c), 'g', 10));
        // A failed ASSERT leaves only this helper. Ten significant digits are written because the
        // default of six would round 1481.455 before the logger sees it.
        ASSERT_TRUE(logger.SaveLogRecord(path, 1, t0.addSecs(i))) << logger.LastSaveError.toStdString();
    }
}

// Registers a log file for a new device of that name; its MC_ID.
qint64 RegisterLog(const QString& path, const QString& device)
{
    // Uses a connection of its own that ends with the function, before the window reads the new
    // device.
    ReportedADO ado;
    EXPECT_TRUE(ado.OpenDB());
    EXPECT_TRUE(ado.InsertDevice(device));
    // Has to be read right after the device is inserted; registering the file adds rows that would
    // change the last id.
    const qint64 id = ado.Connection().LastInsertId();
    ScannedFile s;
    // The scan supplies the size and the first and last times that the registration stores, so
    // these come from the log and not from the test.
    EXPECT_TRUE(ScanFile(path, s));
    EXPECT_EQ(RegisterFile(ado, {path, QFileInfo(path).fileName(), s.SizeText, s.StartText, s.EndText,
                                 QString::number(id), QStringLiteral("ZTD")}),
              RegistrationResult::Registered);
    return id;
}

// Gives Min and Max as one text, such as 0|100, so a failed comparison shows both ends.
QString ScaleOf(ViewerWindow& w, int channel)
{
    return w->sprdCHGrid->Text(channel, ChannelTable::ColMin) + QLatin1Char('|')
           + w->sprdCHGrid->Text(channel, ChannelTable::ColMax);
}

} // namespace

TEST(FirstLoad, ALogOfTheDataLoggerDrawsEveryChannelOnTheRangeOfItsSamples)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    const QString log = folder.file(QStringLiteral("Log/Plant_01.ZTD"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Log"))));
    // Each channel tests another shape: a rise that repeats, a range across zero, an upper end
    // between two hundredths, a constant, values below a hundredth, and negative values only.
    WriteLoggerLog(log, 40, [](int i, int c) -> double {
        switch (c) {
        case 1: return 20 + (i % 20) * 0.25;   // 20 .. 24.75
        case 2: return -5 + i % 11;            // -5 .. 5
        case 3: return 1000 + 12.345 * i;      // 1000 .. 1481.455
        case 4: return 7.5;                    // constant
        case 5: return (39 - i) * 0.001;       // 0.039 .. 0
        default: return -273.15 + (i % 3) * 0.5; // -273.15 .. -272.15
        }
    });
    const qint64 id = RegisterLog(log, QStringLiteral("Plant"));
    ViewerWindow w;
    w.Choose(QStringLiteral("Plant"), id);
    // The header carries no ranges: every channel's Min equals its Max.
    for (int n = 1; n <= 6; ++n) {
        // Confirms the starting point: a flat scale, which is the condition for the load to take
        // one from the samples.
        ASSERT_EQ(ScaleOf(w, n), QStringLiteral("0|0")) << n;
        ASSERT_EQ(w->sprdCHGrid->DecimalPlaces(n), 2);
    }
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 40);
    // Each takes the range of its samples, out to whole hundredths; a
    // constant one a hundredth wider each way.
    const char* const expected[] = {"20|24.75", "-5|5", "1000|1481.46", "7.49|7.51", "0|0.04", "-273.15|-272.15"};
    // The ends go outward, so no sample is cut off: 1481.455 becomes 1481.46 and 0.039 becomes
    // 0.04. The constant 7.5 would be flat again and gets 7.49 to 7.51.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ScaleOf(w, n), QString::fromLatin1(expected[n - 1]));
        // Every channel is drawn.
        EXPECT_GT(CountPixels(w->Picture1->Curves, ToQColor(ChannelTable::DesignColour(n)).rgb()), 0);
        // The loaded level is that scale: zooming out comes back to it.
        const ZoomHistory& zoom = w->State().Zoom;
        // The zoom history has to hold the new scale and not the flat one read before the load;
        // otherwise zooming out would lose the curve again.
        EXPECT_EQ(zoom.ZoomLow[size_t(n - 1)][0], LeadingNumber(w->sprdCHGrid->Text(n, ChannelTable::ColMin)));
        EXPECT_EQ(zoom.ZoomHigh[size_t(n - 1)][0], LeadingNumber(w->sprdCHGrid->Text(n, ChannelTable::ColMax)));
    }
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[0], QStringLiteral("20.00"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[10], QStringLiteral("24.75"));
    // Written as if typed: the table is kept for the next start.
    ChannelTable kept;
    ASSERT_TRUE(LoadChannelTable(kept));
    EXPECT_EQ(kept.Text(3, ChannelTable::ColMax), QStringLiteral("1481.46"));
    EXPECT_TRUE(w.Messages().empty());

    // A range the user typed is never changed by a Load.
    w->sprdCHGrid->SetText(1, ChannelTable::ColMin, QStringLiteral("0"));
    w->sprdCHGrid->SetText(1, ChannelTable::ColMax, QStringLiteral("100"));
    // Channel 1 now has a typed range, and channel 4 the one taken before. Neither is flat any
    // more, so this second load leaves both alone.
    w->btnLoad_Click();
    EXPECT_EQ(ScaleOf(w, 1), QStringLiteral("0|100"));
    EXPECT_EQ(ScaleOf(w, 4), QStringLiteral("7.49|7.51"));
}

TEST(FirstLoad, OnlyAFlatScaleWithValuesIsTakenFromTheSamples)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    const qint64 device = folder.AddDevice(QStringLiteral("Mixed"));
    const qint64 file = folder.AddFile(device, QStringLiteral("M.DAT"), QStringLiteral("2010-06-15 10:00:00"),
                                       QStringLiteral("2010-06-15 10:01:00"));
    // 1 flat with values, 2 flat without any value, 3 a range of the file's
    // header, 4 flat at 5 with a constant 5 and no decimals, 5 and 6 flat
    // with values only a step apart.
    folder.AddChannels(file, {{1, "A", 1, 0, 0, ""},
                              {2, "B", 1, 0, 0, ""},
                              {3, "C", 1, 100, 0, ""},
                              {4, "D", 0, 5, 5, ""},
                              {5, "E", 0, 0, 0, ""},
                              {6, "F", 3, 0, 0, ""}});
    // Channel 3 holds 300 to 306, far above its scale of 0 to 100. That the values lie outside is
    // no reason to change a range from the header.
    folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 7, 10, [](int i, int k) -> std::optional<QString> {
        switch (k) {
        case 1: return QString::number(12.34 + i);
        case 2: return std::nullopt;
        case 3: return QString::number(300 + i);
        case 4: return QStringLiteral("5");
        case 5: return QString::number(i % 2 ? 2.5 : 3);
        default: return QString::number(i % 2 ? 0.0123 : 0.0124);
        }
    });
    ViewerWindow w;
    w.Choose(QStringLiteral("Mixed"), device);
    w->btnLoad_Click();
    ASSERT_EQ(w->State().Store.SampleCount(), 7);
    // Rounded outward to one decimal place, 12.34 goes down to 12.3 and 18.34 up to 18.4.
    EXPECT_EQ(ScaleOf(w, 1), QStringLiteral("12.3|18.4"));
    // Without a value there is nothing to take a range from, so the scale stays flat.
    EXPECT_EQ(ScaleOf(w, 2), QStringLiteral("0|0"));
    EXPECT_EQ(ScaleOf(w, 3), QStringLiteral("0|100"));
    // With no decimal places the smallest step is 1, so the constant 5 gets one step on each side.
    EXPECT_EQ(ScaleOf(w, 4), QStringLiteral("4|6"));
    // 2.5 goes down to 2 while 3 is already whole and stays; no extra step is added, as the range
    // is no longer flat.
    EXPECT_EQ(ScaleOf(w, 5), QStringLiteral("2|3"));
    // Three decimal places give steps of 0.001: 0.0123 goes down to 0.012 and 0.0124 up to 0.013.
    EXPECT_EQ(ScaleOf(w, 6), QStringLiteral("0.012|0.013"));
}
