#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// The serial port of the link. The link and the port test talk to the
// ISerialPort interface only, so a simulated recorder or a test double can
// stand where the real port stands.

// Event code of OnComm: at least the receive threshold of bytes has arrived.
constexpr int comEvReceive = 2;

// Port settings text "19200,N,8,1": baud rate, parity letter (N, E, O, M, S),
// data bits (5-8), stop bits (1, 1.5, 2).
struct SerialSettings {
    int baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};
// Reads a settings text; false (and out unchanged) when any part is not one
// of the allowed values.
bool ParseSerialSettings(const QString& text, SerialSettings& out);

// The receive buffer with its threshold rule, shared by every implementation:
// one receive event each time the buffered count reaches the threshold;
// emptying the buffer (read or clear) arms the next one. Threshold 0: never.
class SerialReceiveBuffer {
public:
    // Adds received bytes; true when this arrival crossed the threshold.
    bool Append(const QByteArray& bytes);
    QByteArray TakeAll();
    void Clear();
    int Count() const { return int(bytes_.size()); }
    void SetThreshold(int bytes);
    int Threshold() const { return threshold_; }

private:
    QByteArray bytes_;
    int threshold_ = 0;
    bool armed_ = true;
};

class ISerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ISerialPort() override = default;

    // Port number n (COMn). Takes effect at the next Open().
    virtual void SetCommPort(int number) = 0;
    virtual int CommPort() const = 0;
    // Settings text such as "19200,N,8,1"; false for a text that cannot be
    // applied (the previous settings stay).
    virtual bool SetSettings(const QString& settings) = 0;
    virtual QString Settings() const = 0;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Why the last Open() (or the port itself) failed; empty after success.
    virtual QString LastErrorText() const = 0;

    // Discards everything received, also what still waits in the system.
    virtual void ClearInput() = 0;
    virtual int InBufferCount() const = 0;
    virtual void SetRThreshold(int bytes) = 0;
    virtual int RThreshold() const = 0;
    // Returns and removes every byte received so far, as raw bytes.
    virtual QByteArray Input() = 0;

    // Queues bytes for sending; false when the port is not open.
    virtual bool Output(const QByteArray& bytes) = 0;
    // Bytes handed to Output() that have not yet left the port.
    virtual int OutBufferCount() const = 0;

    // The RTS line. Kept while closed and applied on Open(); a device
    // without modem lines ignores it.
    virtual void SetRTSEnable(bool on) = 0;
    virtual bool RTSEnable() const = 0;

signals:
    // comEvReceive when the receive threshold has been reached.
    void OnComm(int event);
    // Every byte queued by Output() has left the port (OutBufferCount() is
    // 0 now), so RTS can be dropped.
    void OutputSent();
    // The device went away (unplugged adapter, closed peer); the port has
    // been closed already.
    void PortLost(const QString& errorText);
};

// The real port. Port n opens <program folder>/ports/COMn (a link to the
// device) when that entry exists, else /dev/ttyS<n-1>.
class SerialPort : public ISerialPort {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void SetCommPort(int number) override;
    int CommPort() const override { return number_; }
    bool SetSettings(const QString& settings) override;
    QString Settings() const override { return settingsText_; }

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    QString LastErrorText() const override { return errorText_; }

    void ClearInput() override;
    int InBufferCount() const override;
    void SetRThreshold(int bytes) override;
    int RThreshold() const override { return input_.Threshold(); }
    QByteArray Input() override;

    bool Output(const QByteArray& bytes) override;
    int OutBufferCount() const override;

    void SetRTSEnable(bool on) override;
    bool RTSEnable() const override { return rts_; }

    // The device path that port n stands for.
    static QString DevicePath(int number);

private:
    void readArrived();
    void portError(QSerialPort::SerialPortError error);
    void bytesLeft();
    void checkDrained();
    void applyRts();

    QSerialPort port_;
    QTimer drainTimer_; // watches the system's output queue empty out
    int drainWaitMs_ = 0;
    int number_ = 1;
    QString settingsText_ = QStringLiteral("9600,N,8,1");
    SerialSettings settings_;
    SerialReceiveBuffer input_;
    bool rts_ = false;
    bool settingRts_ = false;
    bool lostPending_ = false;
    QString errorText_;
};
