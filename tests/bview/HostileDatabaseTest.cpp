#include "tests/bview/BViewTestSupport.h"

#include "viewer/FrmPrintPreview.h"
#include "viewer/FrmScreenCapture.h"
#include "viewer/frmZT640_GView_Data.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A chosen database is outside input: tables of the archive's names whose
// columns hold anything at all. The viewer shows what it can of it and
// never crashes (this test earns its keep in the sanitizer build).

namespace {

// Columns without types: every cell keeps whatever was put in it.
const char* const kHostileSchema = R"(
CREATE TABLE MC_Info (MC_ID, MC_Name);
CREATE TABLE File_Info (F_ID, F_Name, F_Size, SDT, EDT, MC_ID, F_Type);
CREATE TABLE CH_Info (F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP);
CREATE TABLE CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06, DI, BOUT, RELAY, ALM);

INSERT INTO MC_Info VALUES (1, 'Hostile'), ('abc', 'Text id'), (NULL, NULL), (1e300, 'Huge id'),
  (2, 'Extreme times'), (3, printf('%.5000c', 'N') || char(10) || 'second line');
INSERT INTO File_Info VALUES (1, 'A.ZTD', '1', 40344.4, 40344.5, 1, 'ZTD'),
  (2, 'B.ZTD', NULL, 'abc', NULL, 1, NULL),
  (3, 'C.ZTD', '1', 1e308, -1e308, 2, 'DAT');

INSERT INTO CH_Info VALUES
  (1, 0, 'Zero', 1, 10, 0, 'u', 0),
  (1, 7, 'Seven', 1, 10, 0, 'u', 0),
  (1, -1, 'Minus', 1, 10, 0, 'u', 0),
  (1, 'abc', 'Text', 1, 10, 0, 'u', 0),
  (1, NULL, 'Null', 1, 10, 0, 'u', 0),
  (1, 1, 'Huge DP', 1e9, 100, 0, 'C', 0),
  (1, 2, 'Minus DP', -5, 'abc', NULL, 'bar', 0),
  (1, 3, 'Text DP', 'x', 1e308, -1e308, printf('%.3000c', 'U'), 0),
  (1, 4, NULL, NULL, NULL, NULL, NULL, NULL),
  (1, 5, printf('%.4000c', 'L'), 2.5, 1, 1, 'flat', 0),
  (1, 6, 'Blob', x'00ff00', x'41', 1e-320, x'', 0),
  (3, 1, 'Far', 2, 1, 0, '', 0);

INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06) VALUES
  (1, 40344.4,                'abc', NULL, '', ' 12.5 ', '1e999', '-1e308'),
  (1, 40344.4 + 1.0/86400,    '1e308', 1e308, -1e308, 'nan', 'inf', '0x10'),
  (1, 40344.4 + 2.0/86400,    x'3132', '   ', '--5', '.', '-.5e-3', '+7'),
  (1, 40344.4 + 3.0/86400,    5, 6, 7, 8, 9, 10),
  (1, 40344.4 + 3.0/86400,    5, 6, 7, 8, 9, 10),
  (1, 'abc',                  1, 2, 3, 4, 5, 6),
  (1, NULL,                   1, 2, 3, 4, 5, 6),
  (1, 40344.45,               1, 2, 3, 4, 5, 6),
  (2, 40344.5,                printf('%.9000c', '9'), '1.', '-0', '1e-400', 2, 3),
  (3, 1e308,                  1, 2, 3, 4, 5, 6),
  (3, -1e308,                 1, 2, 3, 4, 5, 6),
  (3, 2958465.9999,           1, 2, 3, 4, 5, 6),
  (3, -693594,                1, 2, 3, 4, 5, 6);
)";

int RowOf(frmZT640_GRegMC& picker, const QString& name)
{
    for (int r = 1; r <= picker.sprdList->MaxRows(); ++r)
        if (picker.sprdList->Text(r, 1) == name)
            return r;
    return -1;
}

struct Hostile : BackupFiles {
    QString path;
    BViewWindow w;
    void SetUp() override
    {
        BackupFiles::SetUp();
        path = MakeDatabase("backups/hostile.MDB", QString::fromLatin1(kHostileSchema));
        ASSERT_TRUE(w.SelectDB(path));
        w.boxes.clear();
    }
    void Pick(const QString& name)
    {
        w.onPicker = [&](frmZT640_GRegMC& p) {
            const int row = RowOf(p, name);
            ASSERT_GT(row, 0) << name.toStdString();
            p.sprdList_Click(1, row);
            p.btnSelect_Click();
        };
        w->sprdMC_ButtonClicked(2, 1);
        w.onPicker = nullptr;
        if (w->tmrRefreshRange.isActive())
            w->tmrRefreshRange_Timer();
    }
    // Everything the window does with loaded samples: draw, read out, zoom
    // in both ways, out and reset, another line width, each time label style.
    void Exercise()
    {
        w->DrawCurves();
        w->optSelectBlock[0]->setChecked(true);
        w->optSelectBlock_Click(0);
        w->chbViewPoint->setChecked(true);
        for (float x : {0.0f, 100.0f, 7000.0f, 14000.0f, 1e9f})
            w->PlotMouseDown(x, 2000);
        w->chbViewPoint->setChecked(false);
        w->chbViewPoint_Click();
        w->optSelectBlock[3]->setChecked(true);
        w->optSelectBlock_Click(3);
        w->PlotMouseDown(1000, 500);
        w->PlotMouseMove(9000, 4000);
        w->PlotMouseUp(9000, 4000);
        w->PlotMouseDown(10, 10);
        w->PlotMouseUp(20, 20);
        w->btnZoomOut_Click();
        w->btnZoomReset_Click();
        for (int i = 0; i < w->cmbThick->count(); ++i) {
            w->cmbThick->setCurrentIndex(i);
            w->cmbThick_Click();
        }
        for (int i = 0; i < w->cmbXLabelType->count(); ++i) {
            w->cmbXLabelType->setCurrentIndex(i);
            w->cmbXLabelType_Click();
        }
        for (int n = 0; n < 6; ++n)
            w->lblCH_No_Click(n);
        (void)w->Picture1->grab();
        Satellites();
    }
    // The sample table with its export, the capture to a file and the
    // print preview, over whatever was loaded.
    void Satellites()
    {
        ++round;
        FileDialogAnswer files{QString()};
        const QString exported = folder.file(QStringLiteral("out/%1.TXT").arg(round));
        const QString picture = folder.file(QStringLiteral("out/%1.BMP").arg(round));
        QDir().mkpath(folder.file(QStringLiteral("out")));
        int shown = 0;
        w.onOther = [&](QDialog& d) {
            ++shown;
            if (auto* table = qobject_cast<frmZT640_GView_Data*>(&d)) {
                table->tmrRefresh_Timer();
                const QAbstractItemModel& m = table->Rows();
                EXPECT_EQ(m.rowCount(), w->State().Store.SampleCount());
                for (int r = 0; r < m.rowCount(); ++r)
                    for (int c = 0; c < m.columnCount(); ++c)
                        EXPECT_LT(m.data(m.index(r, c), Qt::DisplayRole).toString().size(), 400);
                files.setAnswer(exported);
                table->btnFileConvert_Click();
                EXPECT_TRUE(QFile::exists(exported));
            } else if (auto* capture = qobject_cast<FrmScreenCapture*>(&d)) {
                files.setAnswer(picture);
                capture->Timer1_Timer();
                capture->Timer2_Timer();
                EXPECT_TRUE(QFile::exists(picture));
            } else if (auto* preview = qobject_cast<FrmPrintPreview*>(&d)) {
                (void)preview->grab();
                preview->btnClose_Click();
            } else {
                ADD_FAILURE() << d.metaObject()->className();
            }
        };
        w->btnDataView_Click();
        w->btnCaptureGraph_Click();
        w->btnPrint_Click();
        w.onOther = nullptr;
        EXPECT_EQ(shown, 3);
    }
    int round = 0;
};

} // namespace

TEST_F(Hostile, ChannelRowsOutsideTheTableAndWildSettingsStayInTheirPlace)
{
    Pick(QStringLiteral("Hostile"));
    EXPECT_EQ(w->State().SelectedMC_ID, QStringLiteral("1"));
    // The engine puts a text after every number: the text time is the
    // latest, and reads as day 0.
    EXPECT_EQ(w.RangeText(1), QStringLiteral("2010-06-15 09:36:00"));
    EXPECT_EQ(w.RangeText(2), QStringLiteral("1899-12-30 00:00:00"));
    w.SetRange(QStringLiteral("1899-12-30 00:00:00"), QStringLiteral("2010-06-15 12:00:00"));
    w->LoadChannelInfoFromDB();
    // The headings and the channels keep their places: rows 0 and 7 are
    // not channels.
    EXPECT_EQ(w->sprdCHGrid->Text(0, 0), QStringLiteral("CH"));
    EXPECT_EQ(w->sprdCHGrid->MaxRows(), 6);
    for (int r = 1; r <= 6; ++r)
        for (const char* bad : {"Zero", "Seven", "Minus", "Text", "Null"})
            EXPECT_NE(w->sprdCHGrid->Text(r, ChannelTable::ColName), QLatin1String(bad));
    EXPECT_EQ(w->sprdCHGrid->DecimalPlaces(1), 15);
    EXPECT_EQ(w->sprdCHGrid->DecimalPlaces(2), 0);
    EXPECT_EQ(w->sprdCHGrid->DecimalPlaces(3), 0);
    for (int n = 0; n < 6; ++n)
        for (const QString& label : w->Picture1->Channel[size_t(n)].YLabel)
            EXPECT_LT(label.size(), 400) << "channel " << n + 1;

    // Load over the whole range: every row of the device, whatever it holds.
    w->btnLoad_Click();
    ASSERT_GT(w->State().Store.SampleCount(), 0);
    const SampleStore& s = w->State().Store;
    for (int i = 1; i < s.SampleCount(); ++i)
        EXPECT_LE(s.SampleTime[size_t(i - 1)], s.SampleTime[size_t(i)]);
    // The first sample at 09:36:00 with "abc", NULL, "", " 12.5 ".
    const int first = s.FirstOfSecond(40344.4);
    ASSERT_GE(first, 0);
    EXPECT_EQ(s.SampleValue1[size_t(first)], 0.0);
    EXPECT_EQ(s.SampleValue2[size_t(first)], NO_VALUE);
    EXPECT_EQ(s.SampleValue3[size_t(first)], NO_VALUE);
    EXPECT_EQ(s.SampleValue4[size_t(first)], 12.5);
    for (const auto* values : {&s.SampleValue1, &s.SampleValue2, &s.SampleValue3, &s.SampleValue4, &s.SampleValue5,
                               &s.SampleValue6})
        for (double v : *values)
            EXPECT_FALSE(std::isnan(v));
    Exercise();
}

TEST_F(Hostile, DevicesWithWildIdsAndTimesShowWhatTheyCan)
{
    for (const QString& name : {QStringLiteral("Text id"), QStringLiteral("Huge id"), QStringLiteral("Extreme times"),
                                QStringLiteral("Hostile")}) {
        SCOPED_TRACE(name.toStdString());
        Pick(name);
        w->btnLoad_Click();
        Exercise();
        // Any range the grid can hold, also the widest.
        w.SetRange(QStringLiteral("0001-01-01 00:00:00"), QStringLiteral("9999-12-31 23:59:59"));
        w->btnLoad_Click();
        Exercise();
    }
    // The device without a name or id lists as an empty row; taking it
    // gives no device.
    int rows = 0;
    w.onPicker = [&](frmZT640_GRegMC& p) {
        rows = p.sprdList->MaxRows();
        p.sprdList_Click(1, RowOf(p, QString()));
        p.btnSelect_Click();
        p.btnClose_Click();
    };
    w.boxes.clear();
    w->sprdMC_ButtonClicked(2, 1);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("Select Device.")});
}

TEST_F(Hostile, TablesWithoutTheArchivesColumnsGiveTheErrorReport)
{
    const QString bare = MakeDatabase("backups/bare.MDB", "CREATE TABLE MC_Info (MC_ID, MC_Name);"
                                                          "INSERT INTO MC_Info VALUES (1, 'Only devices');"
                                                          "CREATE TABLE ch_data (x); CREATE TABLE File_Info (y);"
                                                          "CREATE TABLE CH_Info (z)");
    ASSERT_TRUE(w.SelectDB(bare));
    w.boxes.clear();
    Pick(QStringLiteral("Only devices"));
    w.SetRange(QStringLiteral("2010-01-01 00:00:00"), QStringLiteral("2010-12-31 00:00:00"));
    w->btnLoad_Click();
    ASSERT_FALSE(w.Messages().empty());
    EXPECT_TRUE(w.Messages()[0].startsWith(QLatin1Char('[')));
    Exercise();
    // A device list that cannot be read is reported too; the picker opens
    // with what it has.
    const QString noNames = MakeDatabase("backups/nonames.MDB", "CREATE TABLE MC_Info (x); CREATE TABLE File_Info (y);"
                                                                "CREATE TABLE CH_Info (z); CREATE TABLE CH_Data (w)");
    ASSERT_TRUE(w.SelectDB(noNames));
    w.boxes.clear();
    w.onPicker = [](frmZT640_GRegMC& p) {
        EXPECT_EQ(p.sprdList->MaxRows(), 0);
        p.btnClose_Click();
    };
    w->sprdMC_ButtonClicked(2, 1);
    ASSERT_EQ(w.Messages().size(), 2u);
    EXPECT_TRUE(w.Messages()[0].startsWith(QLatin1Char('[')));
}

// ---- databases that would hang the viewer or leave files beside them -------------

TEST_F(BackupFiles, ChDataAsAnEndlessViewIsRefusedAndALongStatementEndsWhenTheWindowCloses)
{
    const QString endless = MakeDatabase(
        "backups/endless.MDB",
        "CREATE TABLE MC_Info (MC_ID INTEGER PRIMARY KEY, MC_Name TEXT); INSERT INTO MC_Info VALUES (1, 'Loop');"
        "CREATE TABLE File_Info (F_ID, F_Name, F_Size, SDT, EDT, MC_ID, F_Type);"
        "INSERT INTO File_Info VALUES (1, 'A.ZTD', '1', 40000, 40001, 1, 'ZTD');"
        "CREATE TABLE CH_Info (F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP);"
        "CREATE VIEW CH_Data AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT 1 AS F_ID, 40000 + i / 1e9 AS PDT, '1' AS VD01, '1' AS VD02, '1' AS VD03, '1' AS VD04, "
        "'1' AS VD05, '1' AS VD06 FROM n");
    const FileState before = StateOf(endless);
    BViewWindow w;
    EXPECT_FALSE(w.SelectDB(endless));
    EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("DB connection fail.")});
    EXPECT_FALSE(w.db().DBConnected());

    // Whatever passes the check, a statement of the viewer can be stopped:
    // the view opened past the check, the range refresh of its device would
    // never end by itself.
    w.boxes.clear();
    ASSERT_TRUE(w->State().Db().OpenDB(endless, DbOpenMode::ReadOnly));
    w->show();
    w->DeviceChosen(QStringLiteral("Loop"), QStringLiteral("1"));
    QElapsedTimer took;
    took.start();
    QTimer::singleShot(300, w.w.get(), [&] { w->close(); });
    w->tmrRefreshRange_Timer();
    EXPECT_LT(took.elapsed(), 20000); // the statement never ends by itself; room for a busy machine
    EXPECT_TRUE(w.Messages().empty()); // stopped on purpose: no error report
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(w->State().Db().IsOpen());
    w.w.reset();
    EXPECT_EQ(StateOf(endless), before);
}

TEST_F(BackupFiles, TheQuitButtonEndsALongStatementToo)
{
    const QString endless = MakeDatabase(
        "backups/endless.MDB",
        "CREATE TABLE File_Info (F_ID, MC_ID); INSERT INTO File_Info VALUES (1, 1);"
        "CREATE VIEW CH_Data AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT 1 AS F_ID, i AS PDT FROM n");
    BViewWindow w;
    ASSERT_TRUE(w->State().Db().OpenDB(endless, DbOpenMode::ReadOnly));
    w->show();
    w->DeviceChosen(QStringLiteral("Loop"), QStringLiteral("1"));
    // Meanwhile the window takes no other input: Load is pressed in vain.
    int loads = 0;
    QObject::connect(w->btnLoad, &QPushButton::clicked, [&] { ++loads; });
    QTimer::singleShot(200, w.w.get(), [&] { QTest::mouseClick(w->btnLoad, Qt::LeftButton); });
    QTimer::singleShot(400, w.w.get(), [&] { QTest::mouseClick(w->btnExit, Qt::LeftButton); });
    QElapsedTimer took;
    took.start();
    w->tmrRefreshRange_Timer();
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(w->State().Db().IsOpen());
}

TEST_F(BackupFiles, ADatabaseInWalModeIsRefusedAndItsFolderStaysAsItWas)
{
    // An archive in WAL mode, closed cleanly (nothing beside it), and a copy
    // taken while changes still lay in its "-wal" file.
    const QString wal = folder.file(QStringLiteral("wal/archive.MDB"));
    const QString hot = folder.file(QStringLiteral("wal/hot.MDB"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("wal"))));
    ASSERT_TRUE(QFile::copy(backup, wal));
    {
        Database db;
        ASSERT_TRUE(db.Open(wal, DbOpenMode::ReadWrite));
        {
            Statement mode(db, QStringLiteral("PRAGMA journal_mode=WAL"));
            ASSERT_EQ(mode.Step(), Statement::Row);
            ASSERT_EQ(mode.ColumnText(0), QStringLiteral("wal"));
        }
        ASSERT_TRUE(db.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0; INSERT INTO MC_Info (MC_Name) VALUES ('New')")));
        ASSERT_TRUE(QFile::copy(wal, hot));
        ASSERT_TRUE(QFile::copy(wal + "-wal", hot + "-wal"));
    }
    ASSERT_FALSE(QFile::exists(wal + "-wal"));
    for (const QString& path : {wal, hot}) {
        SCOPED_TRACE(path.toStdString());
        const FileState before = StateOf(path);
        {
            BViewWindow w;
            EXPECT_FALSE(w.SelectDB(path));
            EXPECT_EQ(w.Messages(), std::vector<QString>{QStringLiteral("DB connection fail.")});
            EXPECT_FALSE(w.db().DBConnected());
            w->close();
        }
        EXPECT_EQ(StateOf(path), before);
    }
    // The same archive in the rollback journal's mode opens, and its folder
    // too stays as it was once the viewer has closed it.
    const FileState before = StateOf(backup);
    {
        BViewWindow w;
        EXPECT_TRUE(w.SelectDB(backup));
        w.PickDevice(1);
        w->btnLoad_Click();
        EXPECT_EQ(w->State().Store.SampleCount(), 61);
        w->close();
    }
    EXPECT_EQ(StateOf(backup), before);
}
