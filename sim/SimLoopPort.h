#pragma once
#include "platform/SerialPort.h"

#include <vector>

class SimBus;

// A serial line whose far end is a SimBus in the same process: what the
// program writes is fed to the bus and the replies come back through the
// event loop after the bus's delay. No pseudo-terminal and no pacing, so a
// test can run the link at short intervals and see every byte and RTS change.
class SimLoopPort : public ISerialPort {
    Q_OBJECT
public:
    explicit SimLoopPort(SimBus* bus = nullptr, QObject* parent = nullptr);

    void SetCommPort(int number) override { number_ = number; }
    int CommPort() const override { return number_; }
    bool SetSettings(const QString& s) override;
    QString Settings() const override { return settings_; }
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    QString LastErrorText() const override { return {}; }
    void ClearInput() override;
    int InBufferCount() const override { return in_.Count(); }
    void SetRThreshold(int n) override;
    int RThreshold() const override { return in_.Threshold(); }
    QByteArray Input() override { return in_.TakeAll(); }
    bool Output(const QByteArray& bytes) override;
    int OutBufferCount() const override { return pendingOut_; }
    void SetRTSEnable(bool on) override;
    bool RTSEnable() const override { return rts_; }

    // Bytes arriving from the line, as if a recorder had sent them.
    void Deliver(const QByteArray& bytes);
    // The device goes away.
    void Lose();

    bool canOpen = true;
    int opens = 0;
    QByteArray wire;                     // every byte written
    std::vector<int> thresholds;         // every receive threshold set
    std::vector<bool> rtsLog;            // every RTS change
    std::vector<bool> rtsWhileWriting;   // the RTS state at each write

private:
    SimBus* bus_;
    SerialReceiveBuffer in_;
    int number_ = 0;
    QString settings_;
    bool open_ = false;
    bool rts_ = false;
    int pendingOut_ = 0;
};
