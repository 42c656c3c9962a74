// The parameter editor window: page dispatch, the repaint from ParamCache,
// Upload/Download, New, the file buttons and closing.
#include "common/Grid.h"
#include "common/ParamRecord.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "controls/XButton.h"
#include "controls/XProgressBar.h"
#include "link/DeviceList.h"
#include "link/LinkEngine.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"
#include "params/frmZT_P_Channel.h"
#include "params/frmZT_P_Display.h"
#include "params/frmZT_P_Main.h"
#include "params/frmZT_Parameter.h"
#include "sim/SimBus.h"
#include "sim/SimLoopPort.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using P = ParamPage;

// A program set with recorders 1 and 2 listed and recorder 2 selected.
struct EditorRig {
    EditorRig()
    {
        SetDeviceList(prog.Comm, prog.Tables, {1, 2});
        prog.Comm.SelectedDevice = 2;
        prog.Comm.SelectedIndex = 1;
    }
    // Opens the editor and lets its opening repaint run.
    std::unique_ptr<frmZT_Parameter> Open()
    {
        auto editor = std::make_unique<frmZT_Parameter>(prog);
        editor->tmrRefresh_Timer();
        return editor;
    }
    Grid& Common() { return prog.Tables.sprdP_Common; }
    Grid& Channels() { return prog.Tables.sprdP_CH; }

    ZtProgram prog;
};

QString value(const frmZT_Parameter& e, int row) { return e.sprdP.Text(row, 3); }

} // namespace

TEST(ParamEditorDispatch, CommonRowsOpenTheirPages)
{
    struct Case {
        int col, row;
        ParamPageChoice want;
    };
    const Case cases[] = {
        {3, 1, {P::Main, 0, 0}},     {3, 2, {P::Display, 0, 0}},  {3, 9, {P::Display, 0, 0}},
        {3, 10, {P::System, 0, 0}},  {3, 14, {P::System, 0, 0}},  {3, 15, {P::System, 1, 0}},
        {3, 16, {P::System, 5, 0}},  {3, 17, {P::System, 0, 0}},  {3, 18, {P::System, 2, 0}},
        {3, 30, {P::System, 2, 0}},  {3, 31, {P::System, 3, 0}},  {3, 37, {P::System, 3, 0}},
        {3, 38, {P::System, 4, 0}},  {3, 44, {P::System, 4, 0}},  {3, 45, {P::ArmDi, 0, 0}},
        {3, 68, {P::ArmDi, 0, 0}},
        // The description column, the heading rows, the corner and rows past the grid open nothing.
        {1, 10, {}}, {2, 10, {}}, {3, 0, {}}, {0, 0, {}}, {0, 5, {}}, {3, 69, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonPageFor(c.col, c.row), c.want) << c.col << "," << c.row;
}

TEST(ParamEditorDispatch, ChannelRowsOpenTheirPages)
{
    struct Case {
        int col, row;
        ParamPageChoice want;
    };
    const Case cases[] = {
        // The heading of a channel column: the channel page, first tab, that channel.
        {7, 0, {P::Channel, 0, 5}},
        {3, 1, {P::Channel, 0, 1}},  {4, 2, {P::Channel, 0, 2}},  {5, 4, {P::Channel, 0, 3}},
        {5, 7, {P::Channel, 0, 3}},  {5, 5, {P::Channel, 1, 3}},  {5, 6, {P::Channel, 1, 3}},
        {5, 17, {P::Channel, 1, 3}}, {5, 20, {P::Channel, 1, 3}}, {5, 8, {P::Channel, 2, 3}},
        {5, 9, {P::Channel, 2, 3}},  {5, 23, {P::Channel, 2, 3}}, {5, 25, {P::Channel, 2, 3}},
        {5, 11, {P::Channel, 3, 3}}, {5, 16, {P::Channel, 3, 3}}, {5, 21, {P::Channel, 4, 3}},
        {14, 22, {P::Channel, 4, 12}},
        // Display switch, colour and alarm cells: other pages, no channel handed over.
        {7, 3, {P::Main, 0, 0}},     {7, 10, {P::System, 1, 0}},  {7, 26, {P::ArmDi, 0, 0}},
        {7, 61, {P::ArmDi, 0, 0}},
        // Description and key columns, past the grid, the corner.
        {1, 5, {}}, {2, 5, {}}, {0, 0, {}}, {1, 0, {}}, {15, 5, {}}, {5, 62, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelPageFor(c.col, c.row), c.want) << c.col << "," << c.row;
}

TEST(ParamEditorWindow, ClosingPostsThePoll)
{
    ZtProgram prog;
    frmZT_Parameter editor(prog);
    prog.Comm.PendingCommand = CMD_UPLOAD_COMMON + 3;
    editor.btnClose_Click();
    EXPECT_EQ(prog.Comm.PendingCommand, CMD_POLL);
    // Once only: a later request is not replaced when the window goes.
    prog.Comm.PendingCommand = CMD_SCAN;
    editor.close();
    EXPECT_EQ(prog.Comm.PendingCommand, CMD_SCAN);
}

TEST(ParamEditorWindow, UploadAndDownloadFollowTheOnlineCellOncePerOpening)
{
    EditorRig rig;
    {
        auto editor = rig.Open(); // nothing has answered yet
        EXPECT_FALSE(editor->btnUpload->Enabled());
        EXPECT_FALSE(editor->btnDownload->Enabled());
        EXPECT_TRUE(editor->btnNew->Enabled());
        EXPECT_TRUE(editor->btnOpen->Enabled());
        MarkStatusOK(rig.prog.Tables, 2); // comes online meanwhile: still off
        EXPECT_FALSE(editor->btnUpload->Enabled());
    }
    {
        auto editor = rig.Open();
        EXPECT_TRUE(editor->btnUpload->Enabled());
        EXPECT_TRUE(editor->btnDownload->Enabled());
    }
    MarkStatusNG(rig.prog.Tables, 2);
    MarkStatusOK(rig.prog.Tables, 1); // another recorder's mark does not count
    auto editor = rig.Open();
    EXPECT_FALSE(editor->btnUpload->Enabled());
}

TEST(ParamEditorWindow, UploadPostsTheReadDownloadConvertsTheGridFirst)
{
    EditorRig rig;
    auto editor = rig.Open();
    editor->btnUpload_Click();
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_UPLOAD_COMMON);

    editor->sprdP.SetText(6, 3, "42");
    editor->sprdP_CH.SetText(1, 4, "BOILER");
    editor->btnDownload_Click();
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_DOWNLOAD_RANGE + 1);
    EXPECT_EQ(rig.prog.Record.CommonWord(6), 42);
    EXPECT_EQ(rig.prog.Record.ChannelName(2), QByteArray("BOILER\0\0\0\0", 10));
}

TEST(ParamEditorWindow, RepaintShowsTheCacheInTheRecordersWords)
{
    EditorRig rig;
    rig.prog.ZT.ChannelCount = 6;
    Grid& c = rig.Common();
    c.SetText(1, 1, "1");
    c.SetText(2, 1, "17");
    c.SetText(6, 1, "30");
    c.SetText(32, 1, "5");
    c.SetText(33, 1, "2");
    c.SetText(46, 1, "2");
    c.SetText(48, 1, "3600");
    Grid& ch = rig.Channels();
    // Cache column c is channel c; the editor shows it in column c + 2.
    ch.SetText(1, 1, QString::fromLatin1("FURNACE\0\0\0", 10)); // zero-filled as the recorder sends it
    ch.SetText(2, 1, QString::fromLatin1("\xB0" "C\0\0X\0", 6));
    ch.SetText(8, 1, "3");
    ch.SetText(10, 1, "6");
    ch.SetText(10, 2, "12");
    ch.SetText(31, 1, "1");
    ch.SetText(59, 1, "127");
    ch.SetText(17, 1, "1372.5");
    ch.SetText(1, 5, "CH05");
    ch.SetText(1, 7, "CH07"); // beyond the six channels: not shown
    auto e = rig.Open();

    EXPECT_EQ(value(*e, 1), "ON");
    EXPECT_EQ(value(*e, 2), "HISTORY-VIEW");
    EXPECT_EQ(value(*e, 6), "30");
    EXPECT_EQ(value(*e, 32), "Modbus-RTU");
    EXPECT_EQ(value(*e, 39), "Modbus-RTU");
    EXPECT_EQ(value(*e, 33), "38400");
    EXPECT_EQ(value(*e, 46), "BYPASS");
    EXPECT_EQ(value(*e, 48), "3600");
    EXPECT_EQ(e->sprdP_CH.Text(1, 3), "FURNACE");
    EXPECT_EQ(e->sprdP_CH.Text(2, 3), QString::fromUtf8("\u00B0C")); // up to the first zero
    EXPECT_EQ(e->sprdP_CH.Text(8, 3), "AVG");
    EXPECT_EQ(e->sprdP_CH.Text(10, 3), "6");
    EXPECT_EQ(e->sprdP_CH.BackColor(10, 3), 0x800000u);
    EXPECT_EQ(e->sprdP_CH.Text(10, 4), "12"); // no palette entry: the text, on white
    EXPECT_EQ(e->sprdP_CH.BackColor(10, 4), 0xFFFFFFu);
    EXPECT_EQ(e->sprdP_CH.Text(31, 3), "MIN.");
    EXPECT_EQ(e->sprdP_CH.Text(59, 3), "BYPASS");
    EXPECT_EQ(e->sprdP_CH.Text(17, 3), "1372.5");
    EXPECT_EQ(e->sprdP_CH.Text(1, 7), "CH05");
    EXPECT_EQ(e->sprdP_CH.Text(1, 9), "");
    EXPECT_EQ(e->sprdP_CH.Text(1, 4), ""); // an empty cache cell shows empty
}

TEST(ParamEditorWindow, CacheCodesWithoutAWordKeepTheFormerText)
{
    EditorRig rig;
    auto e = rig.Open();
    e->sprdP.SetText(2, 3, "V.TREND");
    e->sprdP.SetText(33, 3, "19200");
    e->sprdP.SetText(40, 3, "57600");
    e->sprdP_CH.SetText(31, 3, "HOUR");
    rig.Common().SetText(2, 1, "2");   // display mode 2: no word
    rig.Common().SetText(33, 1, "7");  // baud-rate code 7: no word
    rig.Common().SetText(40, 1, "3");
    rig.Channels().SetText(31, 1, "5"); // time unit 5: no word from the recorder
    e->EnableRefresh();                  // as the link does at the end of an upload
    ASSERT_TRUE(e->tmrRefresh.isActive());
    ASSERT_TRUE(WaitFor([&] { return !e->tmrRefresh.isActive(); }, 1000));
    EXPECT_EQ(value(*e, 2), "V.TREND");
    EXPECT_EQ(value(*e, 33), "19200");
    EXPECT_EQ(value(*e, 40), "57600");
    EXPECT_EQ(e->sprdP_CH.Text(31, 3), "HOUR");
}

TEST(ParamEditorWindow, NewEmptiesTheCacheAndShowsTheWordsOfCodeZero)
{
    EditorRig rig;
    rig.prog.ZT.ChannelCount = 6;
    for (int r = 1; r <= 68; ++r)
        rig.Common().SetText(r, 1, "1");
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 61; ++r)
            rig.Channels().SetText(r, c, "1");
    auto e = rig.Open();
    e->lblFName->setText("/tmp/PLANT.CFG");
    const ParamRecord before = rig.prog.Record;

    e->btnNew_Click();
    EXPECT_EQ(e->lblFName->text(), "");
    for (int r = 1; r <= 68; ++r)
        ASSERT_EQ(rig.Common().Text(r, 1), "") << r;
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 61; ++r)
            ASSERT_EQ(rig.Channels().Text(r, c), "") << r << "," << c;
    ASSERT_TRUE(WaitFor([&] { return !e->tmrRefresh.isActive(); }, 1000));

    const std::pair<int, const char*> common[] = {
        {1, "OFF"},    {3, "OFF"},   {4, "OFF"},    {5, "OFF"},        {11, "OFF"},       {12, "OFF"},
        {14, "OFF"},   {18, "OFF"},  {8, "HORIZON"}, {9, "MEMORY"},    {15, "BLACK"},     {16, "KOREAN"},
        {32, "Modbus-RTU"}, {39, "Modbus-RTU"}, {33, "9600"}, {40, "9600"}, {34, "NONE"}, {41, "NONE"},
        {45, "LOW"},   {46, "STOP"}, {65, "LOW"},   {66, "STOP"},
        {2, "H.TREND"}, // what it showed before: display mode 0 has no word
        {6, ""},       {10, ""},     {31, ""},      {48, ""},          {68, ""},
    };
    for (const auto& [row, text] : common)
        EXPECT_EQ(value(*e, row), text) << row;
    for (int c = 3; c <= 8; ++c) {
        const std::pair<int, const char*> channel[] = {
            {3, "OFF"}, {5, "OFF"}, {11, "OFF"}, {8, "DIRECT"}, {14, "CHANNEL"}, {31, "HOUR"}, {58, "HOUR"},
            {32, "STOP"}, {59, "STOP"}, {10, ""}, {1, ""}, {4, ""}, {17, ""}, {61, ""},
        };
        for (const auto& [row, text] : channel)
            EXPECT_EQ(e->sprdP_CH.Text(row, c), text) << row << "," << c;
        EXPECT_EQ(e->sprdP_CH.BackColor(10, c), 0xFF0000u) << c;
    }
    EXPECT_EQ(rig.prog.Record, before); // the record is not touched
}

TEST(ParamEditorWindow, ChannelColumnsBeyondTheRecordersAreHidden)
{
    const std::pair<int, int> cases[] = {{6, 8}, {12, 14}, {0, 3}, {-4, 3}, {18, 14}};
    for (const auto& [count, lastShown] : cases) {
        EditorRig rig;
        rig.prog.ZT.ChannelCount = count;
        auto e = rig.Open();
        EXPECT_EQ(e->sprdP_CH.MaxCols(), 14) << count;
        for (int col = 3; col <= 14; ++col)
            EXPECT_EQ(e->sprdP_CH.ColHidden(col), col > lastShown) << count << " col " << col;
        EXPECT_EQ(e->ChannelCount(), lastShown - 2) << count;
    }
}

TEST(ParamEditorWindow, ProgressOfTheLinkShowsInTheWindow)
{
    EditorRig rig;
    auto e = rig.Open();
    e->SetMessage("Parameter uploading...(ZT640==>PC)");
    e->SetProgress(37, "37%");
    EXPECT_EQ(e->lblMsg->text(), "Parameter uploading...(ZT640==>PC)");
    EXPECT_EQ(e->XProgress1->Value(), 37);
    EXPECT_EQ(e->XProgress1->Text(), "37%");
}

TEST(ParamEditorWindow, DownloadStepsInTheEditorsWords)
{
    const struct {
        int32_t step, channels;
        const char* text;
    } cases[] = {
        {501, 6, "step 1 of 20 (input type of channel 1)"},
        {506, 6, "step 6 of 20 (input type of channel 6)"},
        {521, 6, "step 7 of 20 (name and unit of channel 1)"},
        {542, 6, "step 14 of 20 (settings of channel 2)"},
        {553, 6, "step 19 of 20 (common settings, first block)"},
        {554, 6, "step 20 of 20 (common settings, second block)"},
        {523, 3, "step 6 of 11 (name and unit of channel 3)"},
        {553, 0, "step 1 of 2 (common settings, first block)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadStepText(c.step, c.channels), c.text) << c.step << " " << c.channels;
}

// The editor over a link to one simulated recorder whose replies take their
// time, so that a download is still running when the test looks.
struct LinkedEditorRig {
    LinkedEditorRig()
        : port(&bus)
        , link(prog, &port)
    {
        ListRecorders(prog, {1});
        bus.AddRecorder(1);
        link.SetTickInterval(1);
        link.SetReplyTimeout(200);
        link.mOnlinePortOpen_Click();
    }
    bool Settled()
    {
        return WaitFor([&] { return prog.ZT.ParamReadDone && prog.Comm.CurrentCommand == CMD_POLL; }, 5000);
    }
    ZtProgram prog;
    SimBus bus;
    SimLoopPort port;
    LinkEngine link;
};

TEST(ParamEditorWindow, WhileADownloadRunsItsRecordAndCommandStayAsTheyAre)
{
    LinkedEditorRig rig;
    ASSERT_TRUE(rig.Settled());
    auto locked = [](frmZT_Parameter& e) {
        return std::vector<XButton*>{e.btnDownload, e.btnUpload, e.btnNew, e.btnOpen, e.btnSave, e.btnSaveAs};
    };
    rig.bus.Faults(1).lateMs = 20;

    // A download that completes: the buttons come back at its last echo.
    {
        frmZT_Parameter editor(rig.prog, &rig.link);
        editor.tmrRefresh_Timer();
        ASSERT_TRUE(editor.btnDownload->Enabled());
        editor.btnDownload->click();
        EXPECT_TRUE(editor.Downloading());
        for (XButton* b : locked(editor))
            EXPECT_FALSE(b->Enabled()) << b->Text().toStdString();
        EXPECT_TRUE(editor.btnClose->Enabled());
        ASSERT_TRUE(WaitFor([&] { return !editor.Downloading(); }, 5000));
        EXPECT_EQ(editor.lblMsg->text(), "Parameter download complete.(PC==>ZT640)");
        for (XButton* b : locked(editor))
            EXPECT_TRUE(b->Enabled()) << b->Text().toStdString();
        MsgBoxRecorder boxes;
        editor.btnClose_Click();
        EXPECT_TRUE(boxes.calls().empty());
    }

    // Closed half-way: the download ends at the link's next request, and the
    // editor says it stopped part-way.
    {
        frmZT_Parameter editor(rig.prog, &rig.link);
        editor.tmrRefresh_Timer();
        editor.btnDownload_Click();
        ASSERT_TRUE(WaitFor([&] { return rig.prog.Comm.CurrentCommand >= CMD_DOWNLOAD_NAME + 1; }, 5000));
        MsgBoxRecorder boxes;
        editor.btnClose_Click();
        EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_POLL);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text,
                  "The download was stopped part-way.\nThe recorder may now hold part of the new settings.");
        ASSERT_TRUE(WaitFor([&] { return rig.prog.Comm.CurrentCommand == CMD_POLL; }, 2000));
    }

    // With the port closed the request only waits in the mailbox: nothing to lock.
    rig.link.mOnlinePortOpen_Click();
    frmZT_Parameter editor(rig.prog, &rig.link);
    editor.btnDownload_Click();
    EXPECT_FALSE(editor.Downloading());
    EXPECT_TRUE(editor.btnOpen->Enabled());
}

namespace {

// A parameter-file image with a recognisable value in row 6.
QByteArray imageWithScrollSpeed(int16_t speed)
{
    ParamRecord r;
    r.SetInt16(ParamRecord::CommonOffset(6), speed);
    return r.Image();
}

} // namespace

TEST(ParamEditorFiles, OpenShowsTheFileAndItsNameARefusedFileKeepsTheFormerName)
{
    EditorRig rig;
    TempProgramFolder dir;
    dir.writeText("A.CFG", imageWithScrollSpeed(17));
    dir.writeText("short.cfg", QByteArray(100, '\1'));
    auto e = rig.Open();
    FileDialogAnswer dialog(dir.file("A.CFG"));

    e->btnOpen_Click();
    ASSERT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(dialog.calls()[0].kind, FileDialogKind::Open);
    EXPECT_EQ(dialog.calls()[0].startPath, dir.path()); // the program folder
    EXPECT_TRUE(dialog.calls()[0].filter.contains("*.CFG"));
    EXPECT_TRUE(dialog.calls()[0].filter.contains("*.cfg"));
    EXPECT_EQ(e->lblFName->text(), dir.file("A.CFG"));
    EXPECT_EQ(value(*e, 6), "17");

    // A file that is no parameter file is refused: the name stays, so a later
    // Save writes the grid to A.CFG and never over the refused file.
    MsgBoxRecorder boxes;
    dialog.setAnswer(dir.file("short.cfg"));
    e->btnOpen_Click();
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(e->lblFName->text(), dir.file("A.CFG"));
    e->btnSave_Click();
    EXPECT_EQ(dir.readBytes("short.cfg"), QByteArray(100, '\1'));
    EXPECT_EQ(dir.readBytes("A.CFG").size(), ParamRecord::kSize);

    // Cancel changes nothing.
    dialog.setAnswer(QString());
    e->btnOpen_Click();
    EXPECT_EQ(e->lblFName->text(), dir.file("A.CFG"));
}

TEST(ParamEditorFiles, SaveWithACurrentFileAsksNothing)
{
    EditorRig rig;
    TempProgramFolder dir;
    dir.writeText("PLANT.CFG", imageWithScrollSpeed(3));
    auto e = rig.Open();
    e->lblFName->setText(dir.file("PLANT.CFG"));
    e->sprdP.SetText(6, 3, "99");
    e->btnSave_Click(); // the test's answerers fail on any dialog or message
    const QByteArray saved = dir.readBytes("PLANT.CFG");
    ASSERT_EQ(saved.size(), ParamRecord::kSize);
    EXPECT_EQ(saved, rig.prog.Record.Image());
    EXPECT_EQ(rig.prog.Record.CommonWord(6), 99);
}

TEST(ParamEditorFiles, SaveWithoutAFileAsksForOneAndBeforeReplacingIt)
{
    EditorRig rig;
    TempProgramFolder dir;
    dir.writeText("OLD.CFG", "keep");
    auto e = rig.Open();
    FileDialogAnswer dialog{QString()};
    e->btnSave_Click(); // cancelled: nothing written, no name
    ASSERT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(dialog.calls()[0].kind, FileDialogKind::Save);
    EXPECT_FALSE(dialog.calls()[0].confirmOverwrite); // asked through MsgBox below
    EXPECT_EQ(e->lblFName->text(), "");

    MsgBoxRecorder boxes(MsgBoxResult::No);
    dialog.setAnswer(dir.file("OLD.CFG"));
    e->btnSave_Click(); // "replace?" No: nothing written
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::YesNo);
    EXPECT_EQ(dir.readBytes("OLD.CFG"), "keep");
    EXPECT_EQ(e->lblFName->text(), "");

    boxes.setAnswer(MsgBoxResult::Yes);
    e->btnSave_Click();
    EXPECT_EQ(dir.readBytes("OLD.CFG").size(), ParamRecord::kSize);
    EXPECT_EQ(e->lblFName->text(), dir.file("OLD.CFG"));

    // A name without an extension gets .CFG, so the dialogs list it again.
    boxes.clear();
    e->lblFName->clear();
    dialog.setAnswer(dir.file("NEW"));
    e->btnSave_Click();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(e->lblFName->text(), dir.file("NEW.CFG"));
    EXPECT_TRUE(QFile::exists(dir.file("NEW.CFG")));
}

TEST(ParamEditorFiles, SaveAsOffersTheCurrentFileAndCancelKeepsIt)
{
    EditorRig rig;
    TempProgramFolder dir;
    auto e = rig.Open();
    e->lblFName->setText(dir.file("A.CFG"));
    FileDialogAnswer dialog{QString()};
    e->btnSaveAs_Click();
    ASSERT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(dialog.calls()[0].startPath, dir.file("A.CFG"));
    EXPECT_EQ(e->lblFName->text(), dir.file("A.CFG"));
    EXPECT_FALSE(QFile::exists(dir.file("A.CFG")));

    dialog.setAnswer(dir.file("B.CFG"));
    e->btnSaveAs_Click();
    EXPECT_EQ(e->lblFName->text(), dir.file("B.CFG"));
    EXPECT_EQ(dir.readBytes("B.CFG").size(), ParamRecord::kSize);
    // The next Open starts in the folder of the current file.
    dialog.setAnswer(QString());
    e->btnOpen_Click();
    EXPECT_EQ(dialog.calls().back().startPath, dir.path());
}

// A file that cannot be written does not become the current file: Save As
// and the first Save show a name only once its file holds the settings.
TEST(ParamEditorFiles, AFailedWriteKeepsTheFormerName)
{
    EditorRig rig;
    TempProgramFolder dir;
    auto e = rig.Open();
    MsgBoxRecorder boxes;
    FileDialogAnswer dialog(dir.file("no such folder/B.CFG"));
    e->btnSave_Click(); // no current file yet
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(e->lblFName->text(), "");

    e->lblFName->setText(dir.file("A.CFG"));
    e->btnSaveAs_Click();
    EXPECT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(e->lblFName->text(), dir.file("A.CFG"));
    EXPECT_FALSE(QFile::exists(dir.file("no such folder/B.CFG")));
}

TEST(ParamEditorPages, ClicksOpenThePagesWithTheirTabAndChannel)
{
    EditorRig rig;
    auto e = rig.Open();
    e->sprdP_CH.SetText(17, 5, "250.5");
    e->sprdP_CH.SetText(4, 5, "2");
    std::vector<QString> shown;
    int tab = -1;
    QString channel, userHigh;
    e->ShowModal = [&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        if (auto* page = qobject_cast<frmZT_P_Channel*>(&d)) {
            tab = page->SSTab1->currentIndex();
            channel = page->lblCH_No->Caption();
            ASSERT_TRUE(WaitFor([&] { return !page->tmrRefresh.isActive(); }, 1000));
            userHigh = page->txtURange_H->Text();
        }
    };
    e->sprdP_CH_Click(5, 17);
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(channel, "3");
    EXPECT_EQ(userHigh, "250.5");

    e->sprdP_Click(3, 1);
    e->sprdP_Click(3, 4);
    e->sprdP_CH_Click(4, 3);
    e->sprdP_Click(1, 4);  // description: nothing
    e->sprdP_Click(3, 0);  // heading: nothing
    e->sprdP_CH_Click(8, 0);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(channel, "6");
    EXPECT_EQ(shown, (std::vector<QString>{"frmZT_P_Channel", "frmZT_P_Main", "frmZT_P_Display", "frmZT_P_Main",
                                           "frmZT_P_Channel"}));
}
