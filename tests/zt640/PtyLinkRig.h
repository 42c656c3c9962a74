#pragma once
// Simulated recorders joined to the program as the program joins them: a
// temporary program folder holding the port settings (COM3 at 19200,N,8,1,
// Modbus RTU) and the recorder list, a SimBus answering for the recorders on
// a pseudo-terminal linked as COM3, and the main window with its link. The
// port is not opened; the test opens it as a user does.
//
// Header only: the test program that uses it links the shell and sim libraries.
#include "controls/XButton.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_Main.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

struct PtyLinkRig {
    // setEnv: CFG/SetEnv.INI as written (the recorder list); recorders: the
    // addresses the bus answers for; replyTimeoutMs: the link's reply
    // time-out, 0 keeping the program's own.
    PtyLinkRig(const QByteArray& setEnv, std::initializer_list<int> recorders, int replyTimeoutMs = 0)
        : pty(bus)
    {
        folder.writeText("Comm.CFG", "COM3\r\n19200\r\nN\r\n8\r\n1\r\nModbus RTU\r\n");
        folder.writeText("CFG/SetEnv.INI", setEnv);
        for (int address : recorders)
            bus.AddRecorder(address);
        opened = pty.Open(folder.path(), 3, &error);
        window = std::make_unique<frmZT_Main>(*prog);
        window->EndProgram = [] {};
        link = &window->AdoptLink(std::make_unique<LinkEngine>(*prog));
        if (replyTimeoutMs > 0)
            link->SetReplyTimeout(replyTimeoutMs);
    }
    ~PtyLinkRig() { window.reset(); }
    PtyLinkRig(const PtyLinkRig&) = delete;
    PtyLinkRig& operator=(const PtyLinkRig&) = delete;

    // The simulated recorder at an address given to the constructor.
    SimRecorder& Recorder(int address) { return *bus.Recorder(address); }
    // Opens the port through the main window's toolbar button, as a user
    // does, and waits until the scan and the silent read are over and
    // polling runs; false when that does not happen within ms.
    bool OpenPortAndSettle(int ms = 8000)
    {
        window->btnMenu[3]->click();
        return link->IsPortOpen() && WaitFor([&] {
            return prog->ZT.ParamReadDone && prog->Comm.CurrentCommand == CMD_POLL;
        }, ms);
    }

    // Waits until the recorder of the list's row answers again (its count
    // of good replies grows); false when it does not within ms.
    bool AnswersAgain(int row, int ms = 3000)
    {
        const auto ok = [&] { return prog->Tables.sprdCommState.Text(row, 1).toLongLong(); };
        const qint64 before = ok();
        return WaitFor([&] { return ok() > before; }, ms);
    }

    // Calls press once, from inside the link's handling, right after a poll
    // has failed for the second time in a row (its recorder has fallen
    // silent), so that what press posts is the next request sent; pressed
    // tells when it has been. Disconnect the result once pressed.
    QMetaObject::Connection PressAtSecondFailedPoll(std::function<void()> press, bool& pressed)
    {
        pressed = false;
        return QObject::connect(link, &LinkEngine::ExchangeEnded,
                                [this, press = std::move(press), &pressed](int32_t c, bool good) {
                                    if (!pressed && !good && c == CMD_POLL && link->FailureStreak == 2) {
                                        pressed = true;
                                        press();
                                    }
                                });
    }

    TempProgramFolder folder;
    SimBus bus;
    SimPty pty;
    bool opened = false; // the pseudo-terminal is there; error tells why not
    QString error;
    std::unique_ptr<ZtProgram> prog = std::make_unique<ZtProgram>();
    std::unique_ptr<frmZT_Main> window;
    LinkEngine* link = nullptr;
};
