// The clock window against simulated recorders on a pseudo-terminal, opened
// from the main window as a user does: SET and ON reach the recorder, the
// window refills from what the recorder reports, and closing resumes polling;
// a recorder that has fallen silent gets its write given up, and the window
// says so and keeps what was typed.
#include "common/ModbusRtu.h"
#include "controls/ChoiceButton.h"
#include "controls/MyText.h"
#include "controls/XButton.h"
#include "link/LinkEngine.h"
#include "params/ClockPanel.h"
#include "params/frmZT_DateReserve.h"
#include "tests/support/TestSupport.h"
#include "tests/zt640/PtyLinkRig.h"
#include "zt640/frmZT_Main.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Rows of the communication log as byte arrays, with their tags.
struct LogRow {
    QString tag;
    QByteArray bytes;
};
std::vector<LogRow> LogRows(const Grid& log)
{
    std::vector<LogRow> rows;
    for (int r = 1; r <= log.MaxRows(); ++r) {
        LogRow row{log.Text(r, 0), {}};
        for (int c = 1; c <= log.MaxCols() && !log.Text(r, c).isEmpty(); ++c)
            row.bytes.append(char(log.Text(r, c).toInt(nullptr, 16)));
        rows.push_back(row);
    }
    return rows;
}

// Index of the first row from `from` whose bytes start with `head`; -1 when none.
int FindRow(const std::vector<LogRow>& rows, const QString& tag, const QByteArray& head, int from = 0)
{
    for (int i = from; i < int(rows.size()); ++i)
        if (rows[size_t(i)].tag == tag && rows[size_t(i)].bytes.startsWith(head))
            return i;
    return -1;
}

} // namespace

TEST(DateReservePty, SetAndReserveReachTheRecorderAndTheWindowShowsItsReadBack)
{
    PtyLinkRig rig("O\tA\r\n", {1}, 300);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    SimRecorder& recorder = rig.Recorder(1);
    ZtProgram& prog = *rig.prog;
    std::unique_ptr<frmZT_Main>& window = rig.window;
    LinkEngine& link = *rig.link;

    window->btnMenu[3]->click();
    ASSERT_TRUE(link.IsPortOpen());
    ASSERT_TRUE(WaitFor([&] { return prog.ZT.ParamReadDone && prog.Comm.CurrentCommand == CMD_POLL; }, 8000));
    ASSERT_TRUE(window->mPMeterSysDate->isEnabled());

    bool shown = false;
    window->ShowModal = [&](QDialog& d) {
        shown = true;
        auto* w = qobject_cast<frmZT_DateReserve*>(&d);
        ASSERT_NE(w, nullptr);
        // The opening refill shows the recorder's reserved start as last read.
        ASSERT_TRUE(WaitFor([&] { return !w->tmrRefresh.isActive(); }, 1000));
        EXPECT_EQ(w->txtRSV_Year->Text(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(w->btnRSV[1]->BackColor(), kGreen);

        const char* texts[] = {"2031", "03", "04", "05", "06", "07"};
        for (int i = 0; i < 6; ++i)
            w->panel->txtSYS[size_t(i)]->SetText(texts[i]);
        w->btnSYS_DTSet->click();
        // Typed while waiting, not committed: the refill replaces it.
        w->txtSYS_Minute->setText("XX");
        ASSERT_TRUE(WaitFor([&] { return w->txtSYS_Minute->Text() != "XX"; }, 5000));
        EXPECT_EQ(w->txtSYS_Year->Text(), "2031");
        EXPECT_EQ(w->txtSYS_Month->Text(), "03");
        EXPECT_EQ(w->txtSYS_Day->Text(), "04");
        EXPECT_EQ(w->txtSYS_Hour->Text(), "05");
        EXPECT_EQ(recorder.Now().date(), QDate(2031, 3, 4));
        EXPECT_FALSE(prog.ZT.ParamReadDone);

        // The write went out as built, the echo came back, then the re-read.
        const auto rows = LogRows(prog.Tables.sprdComm);
        const int sent = FindRow(rows, "SEND", QByteArray::fromHex("01109C59000606 07EF 0003 0004 0005 0006 0007"));
        ASSERT_GE(sent, 0);
        const int echo = FindRow(rows, "RECV", QByteArray::fromHex("01109C590006"), sent);
        ASSERT_GT(echo, sent);
        EXPECT_GT(FindRow(rows, "SEND", QByteArray::fromHex("01039C41004A"), echo), echo);

        // ON: the buttons turn once the recorder reports the reserved start on.
        w->btnRSV[0]->click();
        ASSERT_TRUE(WaitFor([&] { return w->btnRSV[0]->BackColor() == kGreen; }, 5000));
        EXPECT_EQ(recorder.Holding(40018), 1);
        EXPECT_EQ(w->btnRSV[1]->BackColor(), kButtonFace);

        w->btnClose_Click();
    };
    window->btnMenu[15]->click();
    ASSERT_TRUE(shown);

    // Closing posted the poll: polling resumes.
    ASSERT_TRUE(WaitFor([&] { return prog.Comm.CurrentCommand == CMD_POLL && prog.Comm.PendingCommand == 0; }, 3000));
    const int before = prog.Tables.sprdComm.MaxRows();
    ASSERT_TRUE(WaitFor([&] {
        const auto rows = LogRows(prog.Tables.sprdComm);
        return FindRow(rows, "SEND", QByteArray::fromHex("010375310 02F"), before) >= 0;
    }, 3000));
    window.reset();
}

TEST(DateReservePty, AWriteToARecorderThatFellSilentIsGivenUpAndTheWindowSaysSo)
{
    PtyLinkRig rig("O\tA\r\nO\tB\r\n", {1, 2}, 150);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    ZtProgram& prog = *rig.prog;
    LinkEngine& link = *rig.link;
    ASSERT_TRUE(rig.OpenPortAndSettle());
    ASSERT_EQ(prog.Comm.SelectedDevice, 1);

    struct Write {
        const char* what;
        std::function<void(frmZT_DateReserve&)> make;
        QString words;
    };
    const Write writes[] = {
        {"SET",
         [](frmZT_DateReserve& w) {
             const char* texts[] = {"2031", "03", "04", "05", "06", "07"};
             for (int i = 0; i < 6; ++i)
                 w.panel->txtSYS[size_t(i)]->SetText(texts[i]);
             w.btnSYS_DTSet->click();
         },
         "Device [1] did not answer.\nThe date and time were not set."},
        {"ON", [](frmZT_DateReserve& w) { w.btnRSV[0]->click(); },
         "Device [1] did not answer.\nThe reserved start was not switched on."},
        {"a reserved-start day",
         [](frmZT_DateReserve& w) {
             w.txtRSV_Day->setText("12");
             emit w.txtRSV_Day->ValueCommitted("12");
         },
         "Device [1] did not answer.\nThe reserved start time was not changed."},
    };
    bool shown = false;
    rig.window->ShowModal = [&](QDialog& d) {
        shown = true;
        auto* w = qobject_cast<frmZT_DateReserve*>(&d);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !w->tmrRefresh.isActive(); }, 1000));
        rig.bus.Faults(1).silent = true; // falls silent before the write
        for (const Write& write : writes) {
            SCOPED_TRACE(write.what);
            MsgBoxRecorder boxes;
            int triesOut = 0;
            const auto counter = QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t c, int32_t) {
                if (c == CMD_SEND_FRAME)
                    ++triesOut;
            });
            write.make(*w);
            ASSERT_TRUE(WaitFor([&] { return !boxes.calls().empty(); }, 5000));
            QObject::disconnect(counter);
            EXPECT_EQ(boxes.calls()[0].text, write.words);
            EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Exclamation);
            EXPECT_EQ(triesOut, 3);
            // Polling runs again while the window is still open: recorder 2 answers.
            EXPECT_EQ(prog.Comm.CurrentCommand, CMD_POLL);
            EXPECT_TRUE(rig.AnswersAgain(2));
            EXPECT_FALSE(w->tmrPRefesh.isActive());
            EXPECT_EQ(boxes.calls().size(), 1u);
        }
        // What was typed stays, to be sent again.
        EXPECT_EQ(w->txtSYS_Year->Text(), "2031");
        EXPECT_EQ(w->txtSYS_Second->Text(), "07");
        EXPECT_EQ(w->txtRSV_Day->Text(), "12");
        EXPECT_EQ(rig.Recorder(1).Holding(40018), 0);
        w->btnClose_Click();
    };
    rig.window->btnMenu[15]->click();
    ASSERT_TRUE(shown);
    rig.window.reset();
}

// Recorder 2 has fallen silent. A SET pressed right after its second failed
// poll has three tries of its own, so one garbled echo of recorder 1 does
// not stop it: the clock is set and the window refills from the read back.
TEST(DateReservePty, ASetAfterAnotherRecordersFailedPollsSurvivesAGarbledEcho)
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
        shown = true;
        auto* w = qobject_cast<frmZT_DateReserve*>(&d);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !w->tmrRefresh.isActive(); }, 1000));
        const char* texts[] = {"2031", "03", "04", "05", "06", "07"};
        for (int i = 0; i < 6; ++i)
            w->panel->txtSYS[size_t(i)]->SetText(texts[i]);
        MsgBoxRecorder boxes;
        const int64_t crcErrors = prog.Tables.sprdCommState.Text(1, 3).toLongLong();
        bool pressed = false;
        const auto press = rig.PressAtSecondFailedPoll([&] { w->btnSYS_DTSet->click(); }, pressed);
        ASSERT_TRUE(WaitFor([&] { return pressed && !w->tmrPRefesh.isActive() && !w->tmrRefresh.isActive(); }, 8000));
        QObject::disconnect(press);
        EXPECT_TRUE(boxes.calls().empty()) << boxes.calls()[0].text.toStdString();
        EXPECT_EQ(rig.Recorder(1).Now().date(), QDate(2031, 3, 4));
        EXPECT_EQ(w->txtSYS_Year->Text(), "2031");
        EXPECT_EQ(w->txtSYS_Month->Text(), "03");
        EXPECT_EQ(prog.Tables.sprdCommState.Text(1, 3).toLongLong(), crcErrors + 1);
        w->btnClose_Click();
    };
    rig.window->btnMenu[15]->click();
    ASSERT_TRUE(shown);
    rig.window.reset();
}

// A write the recorder echoes and then answers no read of: the window says
// that the values were written but could not be read back, shows no refill,
// and polling of the other recorder goes on with the window still open.
TEST(DateReservePty, AWriteWhoseReadBackFailsSaysSo)
{
    PtyLinkRig rig("O\tA\r\nO\tB\r\n", {1, 2}, 150);
    ASSERT_TRUE(rig.opened) << rig.error.toStdString();
    ZtProgram& prog = *rig.prog;
    LinkEngine& link = *rig.link;
    ASSERT_TRUE(rig.OpenPortAndSettle());
    ASSERT_EQ(prog.Comm.SelectedDevice, 1);
    bool written = false;
    QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t c, int32_t) {
        if (c == CMD_SEND_FRAME)
            written = true;
        else if (c == CMD_READ_COMMON && written)
            rig.bus.Faults(1).silent = true; // the write was echoed; its read back is not answered
    });
    bool shown = false;
    rig.window->ShowModal = [&](QDialog& d) {
        shown = true;
        auto* w = qobject_cast<frmZT_DateReserve*>(&d);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !w->tmrRefresh.isActive(); }, 1000));
        ASSERT_EQ(w->btnRSV[1]->BackColor(), kGreen);
        MsgBoxRecorder boxes;
        w->btnRSV[0]->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.calls().empty(); }, 8000));
        EXPECT_EQ(boxes.calls()[0].text,
                  "Device [1] did not answer.\nThe values were written but could not be read back.");
        EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Exclamation);
        EXPECT_EQ(rig.Recorder(1).Holding(40018), 1);
        EXPECT_FALSE(w->tmrPRefesh.isActive());
        EXPECT_FALSE(w->tmrRefresh.isActive());
        EXPECT_EQ(w->btnRSV[1]->BackColor(), kGreen); // no refill: still what was last read
        EXPECT_EQ(prog.Comm.CurrentCommand, CMD_POLL);
        EXPECT_TRUE(rig.AnswersAgain(2));
        EXPECT_EQ(boxes.calls().size(), 1u);
        w->btnClose_Click();
    };
    rig.window->btnMenu[15]->click();
    ASSERT_TRUE(shown);
    rig.window.reset();
}
