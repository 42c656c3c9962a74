#include "viewer/GraphViewerProgram.h"
#include "viewer/ChartText.h"
#include "archive/frmZT640_GRegFile.h"
#include "archive/frmZT640_GRegMC.h"

#include "tests/viewer/ViewerTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("ZT640_GView");

// A folder with the device "Boiler" (AddBoilerDevice).
struct Loaded : ::testing::Test {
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

} // namespace

TEST(GraphWindowStart, AMissingDatabaseEndsTheProgramWithAMessageAndCreatesNothing)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    bool shown = false;
    EXPECT_EQ(RunGraphViewer(std::make_unique<GraphWindowMode>(), [&](frmZT640_GView&) { shown = true; }), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("DB Connection fail."));
    EXPECT_EQ(boxes.calls()[0].title, kTitle);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("DB/ZT640.MDB"))));
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("DB"))).exists());
}

TEST(GraphWindowStart, FirstStartWithoutSettingsFilesShowsNoDeviceAndPlaceholderLabels)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    ViewerWindow w;
    ASSERT_FALSE(w->StartFailed());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZT640 - Graph Viewer Ver 1.00"));
    EXPECT_TRUE(w->SelectedMC_ID.isEmpty());
    EXPECT_TRUE(w->sprdMCGrid->Text(1, 1).isEmpty());
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(w->Picture1->XLabel[size_t(i)], QString::number(i));
    EXPECT_EQ(w->sprdCHGrid->Text(0, 0), QStringLiteral("CH"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[0], QStringLiteral("-30.0"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[5], QStringLiteral("0.0"));
    EXPECT_EQ(w->Picture1->Channel[0].YLabel[10], QStringLiteral("30.0"));
    EXPECT_EQ(w->Picture1->OuterLabel[10], QStringLiteral("30.0"));
    EXPECT_FALSE(w->frameZoom->isEnabled());
    EXPECT_FALSE(w->btnDataView->isEnabled());
    EXPECT_FALSE(w->chbViewPoint->isEnabled());
    EXPECT_FALSE(w->cmbXLabelType->isEnabled());
    w->btnLoad_Click();
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Select DEVICE.")});
    EXPECT_EQ(w.boxes.calls()[0].title, kTitle);
}

TEST_F(Loaded, ChoosingADeviceFillsTheRangeChannelTableAndTimeLabels)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    EXPECT_EQ(w->SelectedMC_ID, QString::number(device));
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:10:00"));
    EXPECT_EQ(w->sprdCHGrid->Text(2, ChannelTable::ColName), QStringLiteral("Press"));
    EXPECT_EQ(w->sprdCHGrid->Text(3, ChannelTable::ColMin), QStringLiteral("-50"));
    EXPECT_EQ(w->sprdCHGrid->Text(3, ChannelTable::ColMax), QStringLiteral("50"));
    EXPECT_EQ(w->sprdCHGrid->Text(6, ChannelTable::ColDP), QStringLiteral("3"));
    EXPECT_EQ(w->sprdCHGrid->Text(6, ChannelTable::ColUnit), QStringLiteral("V"));
    EXPECT_EQ(w->Picture1->Channel[1].YLabel[10], QStringLiteral("10.00"));
    EXPECT_EQ(w->Picture1->Channel[2].YLabel[0], QStringLiteral("-50"));
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[1], QStringLiteral("2010-06-15 10:01:00"));
    EXPECT_EQ(w->RangeEndText, QStringLiteral("2010-06-15 10:10:00"));
    EXPECT_FALSE(w->SamplesLoaded);
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, LoadSnapsTheRangeToTheFirstAndLastSampleAndEnablesTheView)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w.SetRange(QStringLiteral("2010-06-15 10:00:05"), QStringLiteral("2010-06-15 10:05:55"));
    w->btnLoad_Click();
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:05:50"));
    EXPECT_TRUE(w->SamplesLoaded);
    EXPECT_EQ(w->Store.SampleCount(), 35);
    EXPECT_EQ(w->Zoom.ZoomLevel, 0);
    EXPECT_EQ(DayNumberText(w->Zoom.ZoomStart[0]), QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w->Zoom.ZoomHigh[0][0], 100.0);
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(w->RangeEndText, QStringLiteral("2010-06-15 10:05:50"));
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
    EXPECT_TRUE(w->SamplesLoaded);
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));

    // A range holding one sample time: both rows show it, nothing is loaded.
    const int before = w->Store.SampleCount();
    w.SetRange(QStringLiteral("2010-06-15 10:00:25"), QStringLiteral("2010-06-15 10:00:35"));
    w->btnLoad_Click();
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:30"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("2010-06-15 10:00:30"));
    EXPECT_EQ(w->Store.SampleCount(), before);

    // A range without samples: both rows read day 0.
    w.SetRange(QStringLiteral("2011-01-01 00:00:00"), QStringLiteral("2011-01-02 00:00:00"));
    w->btnLoad_Click();
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w->Store.SampleCount(), before);
}

TEST(RangeDateTime, ReadsTheRowsOfTheRangeGrid)
{
    struct Case {
        const char *date, *time;
        const char* expect; // nullptr: refused
    };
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
        if (!c.expect)
            EXPECT_FALSE(d) << c.date << " " << c.time;
        else
            EXPECT_EQ(DayNumberText(d.value_or(-1)), QLatin1String(c.expect)) << c.date << " " << c.time;
    }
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
    w.Choose(QStringLiteral("Empty"), empty);
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(w->sprdCHGrid->Text(1, ChannelTable::ColMax), QStringLiteral("30")); // the table unchanged
    w->btnLoad_Click();
    EXPECT_TRUE(w.Messages().empty());
    EXPECT_FALSE(w->SamplesLoaded);
    EXPECT_FALSE(w->frameZoom->isEnabled());
}

TEST_F(Loaded, ADeviceIdThatIsNoWholeNumberFindsNothing)
{
    ViewerWindow w;
    w->DeviceChosen(QStringLiteral("Broken"), QStringLiteral("1; DROP TABLE CH_Data"));
    w->tmrRefreshRange_Timer();
    EXPECT_EQ(w.RangeText(1), QStringLiteral("1899-12-30 00:00:00"));
    w.SetRange(QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-15 11:00:00"));
    w->btnLoad_Click();
    EXPECT_FALSE(w->SamplesLoaded);
    EXPECT_TRUE(w.Messages().empty());
}

TEST_F(Loaded, ChoosingAnotherDeviceAfterALoadKeepsTheCurvesUntilTheNextLoad)
{
    const qint64 other = folder.AddDevice(QStringLiteral("Other"));
    const qint64 f2 = folder.AddFile(other, QStringLiteral("B.ZTD"), QStringLiteral("2011-01-01 00:00:00"),
                                     QStringLiteral("2011-01-01 00:01:00"));
    folder.AddSeries(f2, QStringLiteral("2011-01-01 00:00:00"), 7, 10, [](int, int) { return QStringLiteral("5"); });
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->btnLoad_Click();
    ASSERT_EQ(w->Store.SampleCount(), 61);
    const QImage curves = w->Picture1->Curves;
    w.Choose(QStringLiteral("Other"), other);
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2011-01-01 00:00:00"));
    EXPECT_EQ(w->Picture1->XLabel[0], QStringLiteral("2011-01-01 00:00:00"));
    EXPECT_EQ(w->Store.SampleCount(), 61);
    EXPECT_EQ(w->Picture1->Curves, curves);
    w->btnLoad_Click();
    EXPECT_EQ(w->Store.SampleCount(), 7);
}

TEST_F(Loaded, QuitClosesTheDatabase)
{
    ViewerWindow w;
    ASSERT_TRUE(w->Db().IsOpen());
    w->show();
    w->btnExit_Click();
    EXPECT_FALSE(w->Db().IsOpen());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Loaded, HelpOpensTheHelpFileAndReportsAMissingOne)
{
    ViewerWindow w;
    ShellLaunchRecorder shell;
    w->btnHelp_Click();
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_TRUE(w.Messages()[0].contains(QStringLiteral("ZT640_GView_ENG.chm")));
    EXPECT_TRUE(shell.launches().empty());
    w.boxes.clear();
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
    w->ShowModal = [&](QDialog& dialog) { shown.push_back(dialog.objectName()); };
    w->btnDataView_Click();
    w->btnCaptureGraph_Click();
    w->btnPrint_Click();
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("frmZT640_GView_Data"), QStringLiteral("FrmScreenCapture"),
                                           QStringLiteral("FrmPrintPreview")}));
    int opened = 0;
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
        ViewerWindow w;
        int shown = 0;
        w->ShowModal = [&](QDialog& dialog) {
            ++shown;
            auto& picker = dynamic_cast<frmZT640_GRegMC&>(dialog);
            EXPECT_EQ(picker.Caller().CallerFormName, QStringLiteral("frmZT640_GView"));
            ASSERT_EQ(picker.sprdList->Text(1, 1), QStringLiteral("Boiler"));
            picker.sprdList_Click(1, 1);
            picker.btnSelect_Click();
        };
        w->sprdMC_ButtonClicked(1, 1); // only the button column opens it
        EXPECT_EQ(shown, 0);
        w->sprdMC_ButtonClicked(2, 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(w->CallerFormName, QStringLiteral("frmZT640_GView"));
        EXPECT_EQ(w->SelectedMC_ID, QString::number(device));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
        EXPECT_EQ(w->sprdMCGrid->Text(1, 3), QString::number(device));
        EXPECT_TRUE(w->tmrRefreshRange.isActive());
        EXPECT_TRUE(WaitFor([&] { return !w.RangeText(1).trimmed().isEmpty(); }, 2000));
        EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 10:00:00"));
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("CFG/SelectMC.CFG"))));
    }
    ViewerWindow again;
    EXPECT_EQ(again->SelectedMC_ID, QString::number(device));
    EXPECT_EQ(again->sprdMCGrid->Text(1, 1), QStringLiteral("Boiler"));
    EXPECT_TRUE(again->tmrRefreshRange.isActive());
    EXPECT_TRUE(WaitFor([&] { return again->RangeEndText == QStringLiteral("2010-06-15 10:10:00"); }, 2000));
    EXPECT_EQ(again->Picture1->XLabel[0], QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_FALSE(again->tmrRefreshRange.isActive());
}

TEST_F(Loaded, ClosingThePickerWithoutAChoiceChangesNothing)
{
    ViewerWindow w;
    w->ShowModal = [](QDialog& dialog) { dynamic_cast<frmZT640_GRegMC&>(dialog).btnClose_Click(); };
    w->sprdMC_ButtonClicked(2, 1);
    EXPECT_TRUE(w->SelectedMC_ID.isEmpty());
    EXPECT_FALSE(w->tmrRefreshRange.isActive());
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
    EXPECT_EQ(w.RangeText(2), before);
    EXPECT_TRUE(w->Db().IsOpen());
}

TEST_F(Loaded, AClosePressedWhileALoadReadsItsRowsWaitsForTheLoad)
{
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), device);
    w->show();
    // The load lets the window paint between blocks of rows; a close that
    // arrives then is held until the statement has finished.
    folder.AddSeries(file, QStringLiteral("2010-06-16 00:00:00"), 70000, 1, [](int, int) { return QStringLiteral("1"); });
    w.SetRange(QStringLiteral("2010-06-15 00:00:00"), QStringLiteral("2010-06-17 00:00:00"));
    bool closedDuringLoad = false;
    QTimer::singleShot(0, w.w.get(), [&] {
        w->close();
        closedDuringLoad = w->isVisible();
    });
    w->btnLoad_Click();
    EXPECT_EQ(w->Store.SampleCount(), 70061);
    EXPECT_TRUE(closedDuringLoad);
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(w->Db().IsOpen());
}
