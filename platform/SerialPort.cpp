#include "platform/SerialPort.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QStringList>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

bool ParseSerialSettings(const QString& text, SerialSettings& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    SerialSettings s;

    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        s.parity = QSerialPort::SpaceParity;
    else
        return false;

    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        return false;
    s.dataBits = QSerialPort::DataBits(data);

    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return false;

    out = s;
    return true;
}

bool SerialReceiveBuffer::Append(const QByteArray& bytes)
{
    bytes_.append(bytes);
    if (threshold_ > 0 && armed_ && bytes_.size() >= threshold_) {
        armed_ = false;
        return true;
    }
    return false;
}

QByteArray SerialReceiveBuffer::TakeAll()
{
    QByteArray all;
    all.swap(bytes_);
    armed_ = true;
    return all;
}

void SerialReceiveBuffer::Clear()
{
    bytes_.clear();
    armed_ = true;
}

void SerialReceiveBuffer::SetThreshold(int bytes)
{
    threshold_ = bytes < 0 ? 0 : bytes;
    armed_ = true;
}

SerialPort::SerialPort(QObject* parent)
    : ISerialPort(parent)
{
    ParseSerialSettings(settingsText_, settings_);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::readArrived);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::portError);
    connect(&port_, &QSerialPort::bytesWritten, this, &SerialPort::bytesLeft);
    drainTimer_.setTimerType(Qt::PreciseTimer);
    connect(&drainTimer_, &QTimer::timeout, this, &SerialPort::checkDrained);
}

SerialPort::~SerialPort()
{
    // No signals to half-destroyed listeners while the port shuts down.
    port_.disconnect(this);
    port_.close();
}

QString SerialPort::DevicePath(int number)
{
    const QFileInfo link(ProgramPath(QStringLiteral("ports/COM%1").arg(number)));
    if (link.isSymLink()) {
        // A dangling link still names this port: opening it must fail rather
        // than fall back to some other device.
        const QString target = link.canonicalFilePath();
        return target.isEmpty() ? link.symLinkTarget() : target;
    }
    if (link.exists())
        return link.absoluteFilePath();
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

void SerialPort::SetCommPort(int number)
{
    number_ = number;
}

bool SerialPort::SetSettings(const QString& settings)
{
    SerialSettings s;
    if (!ParseSerialSettings(settings, s))
        return false;
    settingsText_ = settings;
    settings_ = s;
    return true;
}

bool SerialPort::Open()
{
    if (port_.isOpen())
        return true;
    errorText_.clear();
    if (number_ < 1) {
        errorText_ = QStringLiteral("Invalid port number (COM%1)").arg(number_);
        return false;
    }
    const QString path = DevicePath(number_);
    port_.setPortName(path);
    port_.setBaudRate(settings_.baud);
    port_.setParity(settings_.parity);
    port_.setDataBits(settings_.dataBits);
    port_.setStopBits(settings_.stopBits);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        errorText_ = QStringLiteral("COM%1 (%2): %3").arg(number_).arg(path, port_.errorString());
        port_.clearError();
        return false;
    }
    // A fresh session starts with nothing left over from an earlier one.
    ClearInput();
    applyRts();
    return true;
}

void SerialPort::Close()
{
    drainTimer_.stop();
    if (port_.isOpen())
        port_.close();
    input_.Clear();
}

bool SerialPort::IsOpen() const
{
    return port_.isOpen();
}

void SerialPort::ClearInput()
{
    input_.Clear();
    if (port_.isOpen()) {
        // Drops Qt's own buffer and what the system holds but has not
        // delivered yet.
        port_.clear(QSerialPort::Input);
        port_.clearError();
    }
}

int SerialPort::InBufferCount() const
{
    return input_.Count() + int(port_.bytesAvailable());
}

void SerialPort::SetRThreshold(int bytes)
{
    input_.SetThreshold(bytes);
}

QByteArray SerialPort::Input()
{
    if (port_.isOpen())
        input_.Append(port_.readAll());
    return input_.TakeAll();
}

bool SerialPort::Output(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    return port_.write(bytes) == bytes.size();
}

int SerialPort::OutBufferCount() const
{
    if (!port_.isOpen())
        return 0;
    qint64 count = port_.bytesToWrite();
    int queued = 0;
    if (::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0 && queued > 0)
        count += queued;
    return int(count);
}

void SerialPort::SetRTSEnable(bool on)
{
    rts_ = on;
    if (port_.isOpen())
        applyRts();
}

void SerialPort::applyRts()
{
    // A pseudo-terminal or a three-wire adapter has no RTS line: the request
    // fails and that is fine, the frame still goes out.
    settingRts_ = true;
    if (!port_.setRequestToSend(rts_))
        port_.clearError();
    settingRts_ = false;
}

void SerialPort::readArrived()
{
    if (input_.Append(port_.readAll()))
        emit OnComm(comEvReceive);
}

void SerialPort::bytesLeft()
{
    if (port_.bytesToWrite() != 0)
        return;
    drainWaitMs_ = 0;
    checkDrained();
}

void SerialPort::checkDrained()
{
    // Handed to the system is not yet sent: the UART still shifts out its
    // queue, and RTS must stay up until the last bit has gone.
    constexpr int kStepMs = 1;
    constexpr int kLimitMs = 2000; // a queue that never empties must not hold RTS forever
    if (!port_.isOpen()) {
        drainTimer_.stop();
        return;
    }
    if (OutBufferCount() == 0 || drainWaitMs_ >= kLimitMs) {
        drainTimer_.stop();
        emit OutputSent();
        return;
    }
    drainWaitMs_ += kStepMs;
    if (!drainTimer_.isActive())
        drainTimer_.start(kStepMs);
}

void SerialPort::portError(QSerialPort::SerialPortError error)
{
    if (settingRts_ || lostPending_ || !port_.isOpen())
        return;
    bool gone = error == QSerialPort::ResourceError;
    if (error == QSerialPort::ReadError) {
        // A peer that hung up (a pseudo-terminal whose other end closed)
        // reads as end of file rather than as a lost resource.
        pollfd p{port_.handle(), POLLIN, 0};
        gone = ::poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    }
    if (!gone)
        return;
    // Closed from the event loop, not from inside the port's own read.
    lostPending_ = true;
    const QString text = QStringLiteral("COM%1: %2").arg(number_).arg(port_.errorString());
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            lostPending_ = false;
            if (!port_.isOpen())
                return;
            port_.close();
            port_.clearError();
            input_.Clear();
            errorText_ = text;
            emit PortLost(text);
        },
        Qt::QueuedConnection);
}
