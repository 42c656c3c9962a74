#pragma once
#include "link/ZtProgram.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

class ISerialPort;

// How a download ended.
enum class DownloadEnd {
    Complete,   // the last block was echoed
    NoAnswer,   // a step failed three times in a row: the link gave it up
    Replaced,   // another command took its place
    PortClosed, // the port closed under it
};

// What the link writes into the parameter editor while it is open: the
// message label lblMsg, the progress bar XProgress1 (value and its "37%"
// text), the editor's one-shot refresh timer tmrRefresh, the end of a
// download and an upload given up. The editor registers itself with the link
// while it is open; with nobody registered the writes are skipped and the
// link runs the same.
class IParamProgress {
public:
    virtual ~IParamProgress() = default;
    virtual void SetMessage(const QString& text) = 0;              // lblMsg
    virtual void SetProgress(int value, const QString& text) = 0;  // XProgress1
    virtual void EnableRefresh() = 0;                              // tmrRefresh
    // The download has ended; step: the download step the link was at (its
    // command code: 500 + n, 520 + n, 540 + n, 553, 554). Called from inside
    // the link's handlers: the editor must not wait for the user here.
    virtual void DownloadEnded(DownloadEnd how, int32_t step) = 0;
    // The link has given the upload up: the recorder failed one of its reads
    // three times in a row, and polling has resumed. The refresh timer was
    // not armed. Called from inside the link's handlers, as DownloadEnded.
    virtual void UploadGivenUp() = 0;
};

// The link to the recorders: the request scheduler (tmrTX_Timer), the reply
// handling (MSComm1_OnComm, tmrRX_TOVR_Timer), port open/close, recorder
// selection and the three-failure rule. It has no window of its own: it
// writes the live tables of the program set and tells through its signals
// what has changed (the port opened or closed, a lamp lit or dark, a message
// of the link); the main window chooses the words and colours that show it.
// Everything runs on the thread that owns it.
//
// One request is outstanding at any time: tmrTX is off from the start of a
// tick until the reply handler or the reply time-out turns it on again.
class LinkEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 50;          // tmrTX, one-shot
    static constexpr int kReplyTimeoutMs = 1000; // tmrRX_TOVR
    static constexpr int kLampMs = 100;          // tmrBall_Send, tmrBall_Recv

    // port: the serial port to use (not owned); null = the program's real
    // serial port, owned by the link.
    explicit LinkEngine(ZtProgram& program, ISerialPort* port = nullptr, QObject* parent = nullptr);
    ~LinkEngine() override;

    // Intervals (tests shorten them; the program keeps the defaults).
    void SetTickInterval(int ms);
    void SetReplyTimeout(int ms);
    int ReplyTimeout() const { return tmrRX_TOVR.interval(); }

    ISerialPort& Port() { return *MSComm1; }
    // From the port opening (mOnlinePortOpen_Click) until the link closes it
    // again, whatever the serial port itself does meanwhile.
    bool IsPortOpen() const { return portOpen_; }
    // True from the port opening until the presence scan has ended (or been
    // replaced by another command).
    bool Scanning() const { return scanning_; }

    void RegisterParamProgress(IParamProgress* editor) { paramProgress_ = editor; }
    void UnregisterParamProgress(IParamProgress* editor)
    {
        if (paramProgress_ == editor)
            paramProgress_ = nullptr;
    }

    // The number of channels a download writes: the smaller of ChannelCount
    // and 6 (the parameter record holds six channel blocks).
    int32_t DownloadChannels() const;

    // Builds the request of a command for the current state (address,
    // registers, data from the parameter record), CRC included; empty for a
    // code the scheduler does not know. `address` is byte 0.
    QByteArray BuildRequest(int32_t command, int32_t address) const;
    // The receive threshold of a command: the length of its expected reply;
    // 0 for a code the scheduler does not know.
    static int ReplyLength(int32_t command);

    // Handlers (public so the main window and tests can drive them).
    void tmrTX_Timer();
    void MSComm1_OnComm(int event);
    void tmrRX_TOVR_Timer();
    void mOnlinePortOpen_Click();
    void sprdStatus_Click(int col, int row);
    void tmrBall_Send_Timer();
    void tmrBall_Recv_Timer();

    // Consecutive failed exchanges of the request out: counted from the first
    // try of its command to its recorder, so a command or recorder taking
    // over starts at zero and never inherits the failures of another.
    int32_t FailureStreak = 0;
    QByteArray RequestFrame;   // the frame of the last request built

signals:
    // The port opened or closed (the port item and toolbar button 3).
    void PortOpenChanged(bool open);
    // Menus and toolbar for the closed (true) or open (false) port.
    void SetPortClosedState(bool closed);
    void SendLampChanged(bool lit); // shpSend: a request goes out
    void RecvLampChanged(bool lit); // shpRecv: bytes have come in
    // A message of the link for status bar panel kPanelLinkMessage.
    void StatusPanelChanged(int panel, const QString& text);
    void SelectedDeviceChanged(const QString& text); // lblMC_No caption
    // A request has been written to the port / a reply or time-out has ended
    // an exchange (for observers such as the benchmark).
    void RequestSent(int32_t command, int32_t address);
    void ExchangeEnded(int32_t command, bool good);

private:
    void RecordFailure();
    // The link gives up the write it carries out for a window: the recorder
    // has failed it three times in a row.
    void GiveUpWrite();
    // The link gives up the read back of a prepared write that the recorder
    // has echoed; nothing when no read back runs.
    void GiveUpReadBack();
    void EndDownload(DownloadEnd how);
    // Reads what has arrived while no request waits for a reply and shows it
    // in the communication log; nothing else comes of it.
    void DiscardStrayBytes();
    void EndScan(bool onGoodReply);
    void ScanMoveOn(bool answered);
    int32_t NextPollIndex() const;
    void HandleReadReply(const QByteArray& buffer);
    void HandleWriteEcho();
    void ClosePortState();
    void CountUp(int32_t index, int column);
    void Select(int32_t index);
    void ShowUploadProgress(int32_t command);
    void ShowDownloadProgress(int32_t done, const QString& message);
    void ShowProgress(int value);
    void ShowMessage(const QString& text);
    // After a fault inside a handler: re-arm the link, or close the port when
    // it cannot go on, so it never sits idle with the port open.
    void Recover();
    void ArmTx();
    void OnBytesWritten();
    void DropRts();
    void OnPortError(const QString& text);

    ZtProgram& prog_;
    mdlComm& comm_;
    std::unique_ptr<ISerialPort> ownPort_;
    ISerialPort* MSComm1 = nullptr;

    QTimer tmrTX;
    QTimer tmrRX_TOVR;
    QTimer tmrBall_Send;
    QTimer tmrBall_Recv;

    bool portOpen_ = false;
    bool scanning_ = false;
    bool rtsRaised_ = false;
    IParamProgress* paramProgress_ = nullptr;
    // A request is out and neither its reply nor its time-out has ended the
    // exchange yet. Only then is what arrives taken as a reply.
    bool awaitingReply_ = false;
    // The recorder (index into DeviceIds) the request out was sent to: its
    // reply, time-out and counters belong to that row whatever the poll
    // index does meanwhile.
    int32_t requestIndex_ = 0;
    // A download runs: from its first step taken until its last echo, its
    // give-up, another command or the port closing; downloadStep_ is the
    // step it is at.
    bool downloading_ = false;
    int32_t downloadStep_ = 0;
    // The command and recorder row of the last request sent, whose failures
    // FailureStreak counts.
    int32_t lastRequestCommand_ = 0;
    int32_t lastRequestIndex_ = -1;
    // The parameters are being read back after the echo of a prepared
    // write: from that echo until the read's last block, its give-up, another
    // command or the port closing.
    bool readBack_ = false;
};
