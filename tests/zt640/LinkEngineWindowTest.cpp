// The main window driven by the link over a real pseudo-terminal: captions,
// menus, lamps, the link's status panel and the selected recorder's label.
#include "controls/Shape.h"
#include "controls/XButton.h"
#include "link/LinkEngine.h"
#include "platform/SerialPort.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_Main.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {


// Settings files for COM3 and recorders 1..3, simulated recorders on COM3,
// the window and the link joined as the program joins them.
struct WindowRig {
    explicit WindowRig(const std::vector<int>& playing)
        : pty(bus)
    {
        folder.writeText("Comm.CFG", "COM3\r\n19200\r\nN\r\n8\r\n1\r\nModbus RTU\r\n");
        folder.writeText("CFG/SetEnv.INI", "O\tA\r\nO\tB\r\nO\tC\r\n");
        for (int a : playing)
            bus.AddRecorder(a);
        QString error;
        EXPECT_TRUE(pty.Open(folder.path(), 3, &error)) << error.toStdString();
        window = std::make_unique<frmZT_Main>(prog);
        window->ShowModal = [](QDialog&) { ADD_FAILURE() << "no window expected"; };
        window->EndProgram = [this] { ++ended; };
        // As the program does: the window owns the link.
        link = &window->AdoptLink(std::make_unique<LinkEngine>(prog));
        link->SetReplyTimeout(150);
    }
    ~WindowRig()
    {
        window->EndProgram = {};
        window.reset();
    }

    TempProgramFolder folder;
    SimBus bus;
    SimPty pty;
    ZtProgram prog;
    std::unique_ptr<frmZT_Main> window;
    LinkEngine* link = nullptr;
    int ended = 0;
};

} // namespace

TEST(LinkEngineWindow, ScanPollAndSelectionShowInTheWindow)
{
    WindowRig rig({1, 3});
    frmZT_Main& w = *rig.window;
    ASSERT_EQ(rig.prog.Comm.DeviceIds, (std::vector<int32_t>{1, 2, 3}));

    // Lamps light with each request and reply and go dark 100 ms later.
    bool sendLit = false, recvLit = false, sendDark = false;
    QObject::connect(rig.link, &LinkEngine::SendLampChanged, [&](bool) {
        sendLit |= w.shpSend->BackColor() == 0xFFu;
        sendDark |= sendLit && w.shpSend->BackColor() == 0;
    });
    QObject::connect(rig.link, &LinkEngine::RecvLampChanged, [&](bool) {
        recvLit |= w.shpRecv->BackColor() == 0xFF00u;
    });

    w.btnMenu[3]->click();
    ASSERT_TRUE(rig.link->IsPortOpen());
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Close");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Close");

    // The silent second recorder is reported while the scan goes on ...
    ASSERT_TRUE(WaitFor([&] { return w.StatusPanel(4) == "Device [2] ==> COMM.Error"; }, 5000));
    EXPECT_FALSE(w.mOnlineSingleLine->isEnabled());
    // ... and the message goes when the scan ends with recorders present.
    ASSERT_TRUE(WaitFor([&] { return w.mOnlineSingleLine->isEnabled(); }, 5000));
    EXPECT_EQ(w.StatusPanel(4), "");
    EXPECT_FALSE(w.mSetMC->isEnabled());
    EXPECT_EQ(w.lblMC_No->text(), "1");
    EXPECT_TRUE(sendLit);
    EXPECT_TRUE(recvLit);
    ASSERT_TRUE(WaitFor([&] { return sendDark; }, 1000));

    // A click on the third row selects that recorder and reads it.
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 5000));
    rig.prog.ZT.ParamReadDone = false;
    emit w.sprdStatusClicked(1, 3);
    EXPECT_EQ(w.lblMC_No->text(), "3");
    ASSERT_TRUE(WaitFor([&] { return rig.prog.ZT.ParamReadDone; }, 5000));
    EXPECT_EQ(rig.prog.Comm.SelectedDevice, 3);

    w.mOnlinePortOpen->trigger();
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_FALSE(rig.link->Port().IsOpen());
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Open");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Open");
    EXPECT_FALSE(w.mOnlineSingleLine->isEnabled());
    EXPECT_TRUE(w.mSetMC->isEnabled());
}

TEST(LinkEngineWindow, NobodyAnsweringReturnsTheWindowToTheClosedPort)
{
    WindowRig rig({9});
    frmZT_Main& w = *rig.window;
    w.mOnlinePortOpen->trigger();
    ASSERT_TRUE(w.IsPortOpen());
    ASSERT_TRUE(WaitFor([&] { return !w.IsPortOpen(); }, 5000));
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Open");
    EXPECT_EQ(w.StatusPanel(4), "Device [3] ==> COMM.Error");
    EXPECT_TRUE(w.mSetMC->isEnabled());
    EXPECT_TRUE(w.mSetPort->isEnabled());
    EXPECT_FALSE(w.mPMeterSysDate->isEnabled());
    EXPECT_FALSE(rig.link->Port().IsOpen());
}

TEST(LinkEngineWindow, QuittingClosesThePortOfTheOwnedLink)
{
    WindowRig rig({1});
    frmZT_Main& w = *rig.window;
    EXPECT_EQ(w.Link(), rig.link);
    w.mOnlinePortOpen->trigger();
    ASSERT_TRUE(rig.link->Port().IsOpen());
    ASSERT_TRUE(WaitFor([&] { return w.mOnlineSingleLine->isEnabled(); }, 5000));
    w.show();
    MsgBoxRecorder boxes(MsgBoxResult::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(rig.link->Port().IsOpen());
    EXPECT_EQ(rig.ended, 1);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Quit?");
}
