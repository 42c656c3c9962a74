// The parameter editor against a simulated recorder on a pseudo-terminal,
// opened from the main window as a user does: Upload fills the grids with
// the recorder's settings, a change made on the channel page is downloaded
// and lands in the recorder's registers, and Save writes the record; a
// download that the recorder stops answering ends and says where.
#include "common/ParamRecord.h"
#include "controls/MyText.h"
#include "controls/XButton.h"
#include "controls/XProgressBar.h"
#include "link/LinkEngine.h"
#include "params/frmZT_P_Channel.h"
#include "params/frmZT_Parameter.h"
#include "tests/support/TestSupport.h"
#include "tests/zt640/PtyLinkRig.h"
#include "zt640/frmZT_Main.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A float held in two registers, first register high.
float registerFloat(const SimRecorder& r, int reg)
{
    const uint32_t bits = (uint32_t(r.Holding(reg)) << 16) | r.Holding(reg + 1);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

TEST(ParameterEditorPty, UploadEditDownloadAndSaveAgainstTheRecorder)
{
    PtyLinkRig rig("O\tA\r\n", {1}, 300);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    SimRecorder& recorder = rig.Recorder(1);
    recorder.SetHolding(40006, 37); // SCROLL_SPEED_TIME
    recorder.SetHolding(40310, 18); // channel 3 RANGE_CODE
    const TempProgramFolder& folder = rig.folder;
    ZtProgram& prog = *rig.prog;
    std::unique_ptr<frmZT_Main>& window = rig.window;
    LinkEngine& link = *rig.link;
    window->btnMenu[3]->click();
    ASSERT_TRUE(link.IsPortOpen());
    ASSERT_TRUE(WaitFor([&] { return prog.ZT.ParamReadDone && prog.Comm.CurrentCommand == CMD_POLL; }, 8000));

    bool shown = false;
    window->ShowModal = [&](QDialog& d) {
        auto* editor = qobject_cast<frmZT_Parameter*>(&d);
        ASSERT_NE(editor, nullptr);
        shown = true;
        ASSERT_TRUE(editor->btnUpload->Enabled());
        ASSERT_TRUE(WaitFor([&] { return !editor->tmrRefresh.isActive(); }, 1000));

        // Upload: the link reads the blocks, shows its progress here and arms the repaint.
        editor->btnUpload->click();
        ASSERT_TRUE(WaitFor([&] { return editor->lblMsg->text() == "Parameter upload complete.(ZT640==>PC)"; },
                            15000));
        EXPECT_EQ(editor->XProgress1->Value(), 100);
        ASSERT_TRUE(WaitFor([&] { return !editor->tmrRefresh.isActive(); }, 1000));
        EXPECT_EQ(editor->sprdP.Text(6, 3), "37");
        EXPECT_EQ(editor->sprdP.Text(1, 3), "ON");
        EXPECT_EQ(editor->sprdP.Text(33, 3), "19200");
        EXPECT_EQ(editor->sprdP.Text(32, 3), "Modbus-RTU");
        EXPECT_EQ(editor->sprdP_CH.Text(1, 3), "CH01");
        EXPECT_EQ(editor->sprdP_CH.Text(4, 5), "18");
        EXPECT_EQ(editor->sprdP_CH.Text(17, 3), "1372");
        EXPECT_EQ(editor->sprdP_CH.Text(14, 4), "CONSTANT");
        EXPECT_EQ(editor->sprdP_CH.Text(31, 3), "SEC.");

        // Channel 2 on the channel page: a voltage input, a name and a display maximum.
        editor->ShowModal = [&](QDialog& p) {
            auto* page = qobject_cast<frmZT_P_Channel*>(&p);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(WaitFor([&] { return !page->tmrRefresh.isActive(); }, 1000));
            EXPECT_EQ(page->txtCH_Name->Text(), "CH02");
            page->btnINP[0]->click();
            emit page->txtCH_Name->ValueCommitted("BOILER");
            emit page->txtDRange_H->ValueCommitted("25.5");
            page->btnClose->click();
        };
        editor->sprdP_CH_Click(4, 4);
        EXPECT_EQ(editor->sprdP_CH.Text(4, 4), "19");

        editor->btnDownload->click();
        ASSERT_TRUE(WaitFor([&] { return editor->lblMsg->text() == "Parameter download complete.(PC==>ZT640)"; },
                            15000));
        EXPECT_EQ(editor->XProgress1->Value(), 100);

        // Save writes the record the download sent, byte for byte.
        FileDialogAnswer dialog(folder.file("RECORDER1.CFG"));
        editor->btnSave->click();
        EXPECT_EQ(editor->lblFName->text(), folder.file("RECORDER1.CFG"));
        const QByteArray saved = folder.readBytes("RECORDER1.CFG");
        EXPECT_EQ(saved.size(), ParamRecord::kSize);
        EXPECT_EQ(saved, prog.Record.Image());
        const int range = ParamRecord::ChannelOffset(2, 4);
        EXPECT_EQ(uint8_t(saved[range]), 19);
        EXPECT_EQ(uint8_t(saved[range + 1]), 0);

        // Closed while an upload runs: the upload ends at the link's next
        // request, and what the reply in flight reports goes nowhere.
        editor->btnUpload->click();
        ASSERT_TRUE(WaitFor([&] { return prog.Comm.CurrentCommand > CMD_UPLOAD_COMMON; }, 5000));
        editor->btnClose->click();
        EXPECT_EQ(prog.Comm.PendingCommand, CMD_POLL);
    };
    window->mPMeterList->trigger();
    ASSERT_TRUE(shown);

    // The recorder holds the change: channel 2 is B = 40200.
    EXPECT_EQ(recorder.Holding(40210), 19); // RANGE_CODE
    EXPECT_EQ(recorder.Holding(40213), 0);  // UNIT_MODE "V"
    EXPECT_EQ(recorder.Holding(40212), 2);  // FP_LOCATE
    EXPECT_EQ(recorder.Holding(40201), uint16_t('B' << 8 | 'O'));
    EXPECT_EQ(recorder.Holding(40202), uint16_t('I' << 8 | 'L'));
    EXPECT_EQ(recorder.Holding(40203), uint16_t('E' << 8 | 'R'));
    EXPECT_EQ(recorder.Holding(40204), 0);
    EXPECT_FLOAT_EQ(registerFloat(recorder, 40232), 25.5f);   // DISP_RANGE_MAX
    EXPECT_FLOAT_EQ(registerFloat(recorder, 40224), 30.0f);   // USER_RANGE_MAX
    EXPECT_FLOAT_EQ(registerFloat(recorder, 40226), -30.0f);  // USER_RANGE_MIN
    EXPECT_EQ(recorder.Holding(40006), 37); // the rest as uploaded
    EXPECT_EQ(recorder.Holding(40110), 1);
    EXPECT_EQ(recorder.Holding(40310), 18);
    // Closing resumed polling.
    ASSERT_TRUE(WaitFor([&] { return prog.Comm.CurrentCommand == CMD_POLL; }, 3000));
}

TEST(ParameterEditorPty, ADownloadTheRecorderStopsAnsweringEndsAndSaysWhichStep)
{
    PtyLinkRig rig("O\tA\r\nO\tB\r\n", {1, 2}, 150);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    ZtProgram& prog = *rig.prog;
    LinkEngine& link = *rig.link;
    ASSERT_TRUE(rig.OpenPortAndSettle());
    ASSERT_EQ(prog.Comm.SelectedDevice, 1);
    ASSERT_EQ(prog.ZT.ChannelCount, 6);

    // The recorder falls silent at the first name block, after the six
    // input types were written.
    QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t c, int32_t) {
        if (c == CMD_DOWNLOAD_NAME + 1)
            rig.bus.Faults(1).silent = true;
    });
    bool shown = false;
    rig.window->ShowModal = [&](QDialog& d) {
        auto* editor = qobject_cast<frmZT_Parameter*>(&d);
        ASSERT_NE(editor, nullptr);
        shown = true;
        ASSERT_TRUE(WaitFor([&] { return !editor->tmrRefresh.isActive(); }, 1000));
        MsgBoxRecorder boxes;
        editor->btnDownload->click();
        // While it runs nothing may change the record it sends or post another command.
        for (XButton* b : {editor->btnDownload, editor->btnUpload, editor->btnNew, editor->btnOpen, editor->btnSave,
                           editor->btnSaveAs})
            EXPECT_FALSE(b->Enabled()) << b->Text().toStdString();
        EXPECT_TRUE(editor->btnClose->Enabled());
        ASSERT_TRUE(WaitFor([&] { return !boxes.calls().empty(); }, 8000));
        EXPECT_EQ(boxes.calls()[0].text, "Device [1] did not answer at step 7 of 20 (name and unit of channel 1): "
                                         "the download was stopped.\nThe recorder may now hold part of the new "
                                         "settings.");
        EXPECT_EQ(editor->lblMsg->text(), "Parameter download stopped.(PC==>ZT640)");
        for (XButton* b : {editor->btnDownload, editor->btnUpload, editor->btnNew, editor->btnOpen, editor->btnSave,
                           editor->btnSaveAs})
            EXPECT_TRUE(b->Enabled()) << b->Text().toStdString();
        // Polling goes on with the editor still open.
        EXPECT_EQ(prog.Comm.CurrentCommand, CMD_POLL);
        EXPECT_TRUE(rig.AnswersAgain(2));
        editor->btnClose->click();
        EXPECT_EQ(boxes.calls().size(), 1u); // closing after the end says nothing more
    };
    rig.window->mPMeterList->trigger();
    ASSERT_TRUE(shown);
}

// An upload the recorder stops answering after its common block: given up
// after three tries of the next block. The editor says that nothing was
// uploaded, its grids keep what they showed, the record is untouched, and
// polling of both recorders goes on with the editor still open.
TEST(ParameterEditorPty, AnUploadTheRecorderStopsAnsweringEndsAndNothingIsUploaded)
{
    PtyLinkRig rig("O\tA\r\nO\tB\r\n", {1, 2}, 150);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    ZtProgram& prog = *rig.prog;
    LinkEngine& link = *rig.link;
    ASSERT_TRUE(rig.OpenPortAndSettle());
    ASSERT_EQ(prog.Comm.SelectedDevice, 1);
    rig.Recorder(1).SetHolding(40006, 37); // SCROLL_SPEED_TIME, read by the common block
    QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t c, int32_t) {
        if (c == CMD_UPLOAD_COMMON + 1)
            rig.bus.Faults(1).silent = true;
    });
    bool shown = false;
    rig.window->ShowModal = [&](QDialog& d) {
        auto* editor = qobject_cast<frmZT_Parameter*>(&d);
        ASSERT_NE(editor, nullptr);
        shown = true;
        ASSERT_TRUE(WaitFor([&] { return !editor->tmrRefresh.isActive(); }, 1000));
        editor->sprdP.SetText(6, 3, "12");
        const QByteArray record = prog.Record.Image();
        MsgBoxRecorder boxes;
        editor->btnUpload->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.calls().empty(); }, 8000));
        EXPECT_EQ(boxes.calls()[0].text, "Device [1] did not answer: nothing was uploaded.");
        EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Exclamation);
        EXPECT_EQ(editor->lblMsg->text(), "Parameter upload stopped.(ZT640==>PC)");
        EXPECT_FALSE(editor->tmrRefresh.isActive());
        EXPECT_EQ(editor->sprdP.Text(6, 3), "12");
        EXPECT_EQ(prog.Record.Image(), record);
        EXPECT_EQ(prog.Comm.CurrentCommand, CMD_POLL);
        EXPECT_TRUE(rig.AnswersAgain(2));
        editor->btnClose->click();
        EXPECT_EQ(boxes.calls().size(), 1u);
    };
    rig.window->mPMeterList->trigger();
    ASSERT_TRUE(shown);
}

// Recorder 2 has fallen silent. A Download pressed right after its second
// failed poll has three tries of its own at every step, so one garbled echo
// of recorder 1 does not stop it.
TEST(ParameterEditorPty, ADownloadAfterAnotherRecordersFailedPollsSurvivesAGarbledEcho)
{
    PtyLinkRig rig("O\tA\r\nO\tB\r\n", {1, 2}, 150);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    ZtProgram& prog = *rig.prog;
    ASSERT_TRUE(rig.OpenPortAndSettle());
    ASSERT_EQ(prog.Comm.SelectedDevice, 1);
    rig.bus.Faults(1).badCrc = SimFaults::Crc::BadOnceOnEcho;
    rig.bus.Faults(2).silent = true;
    bool shown = false;
    rig.window->ShowModal = [&](QDialog& d) {
        auto* editor = qobject_cast<frmZT_Parameter*>(&d);
        ASSERT_NE(editor, nullptr);
        shown = true;
        ASSERT_TRUE(WaitFor([&] { return !editor->tmrRefresh.isActive(); }, 1000));
        MsgBoxRecorder boxes;
        const int64_t crcErrors = prog.Tables.sprdCommState.Text(1, 3).toLongLong();
        bool pressed = false;
        const auto press = rig.PressAtSecondFailedPoll([&] { editor->btnDownload->click(); }, pressed);
        ASSERT_TRUE(WaitFor([&] {
            return editor->lblMsg->text() == "Parameter download complete.(PC==>ZT640)" || !boxes.calls().empty();
        }, 15000));
        QObject::disconnect(press);
        EXPECT_TRUE(boxes.calls().empty()) << boxes.calls()[0].text.toStdString();
        EXPECT_EQ(editor->lblMsg->text(), "Parameter download complete.(PC==>ZT640)");
        EXPECT_EQ(prog.Tables.sprdCommState.Text(1, 3).toLongLong(), crcErrors + 1);
        editor->btnClose->click();
    };
    rig.window->mPMeterList->trigger();
    ASSERT_TRUE(shown);
}
