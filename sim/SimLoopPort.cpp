/*
 * Stands in for a serial port by handing written bytes to the bus and queueing what it answers.
 * Output records the write and feeds the bus at once, while the sent signal and the replies wait
 * for timers, so the caller gets control back first. Deliver then fills the receive buffer, whose
 * threshold decides when OnComm is raised.
 */
#include "sim/SimLoopPort.h"

#include "sim/SimBus.h"

#include <QTimer>

SimLoopPort::SimLoopPort(SimBus* bus, QObject* parent)
    : ISerialPort(parent)
    , bus_(bus)
{
}

bool SimLoopPort::SetSettings(const QString& s)
{
    settings_ = s;
    return true;
}

bool SimLoopPort::Open()
{
    ++opens;
    open_ = canOpen;
    return open_;
}

void SimLoopPort::Close()
{
    open_ = false;
    in_.Clear();
}

void SimLoopPort::ClearInput()
{
    in_.Clear();
}

void SimLoopPort::SetRThreshold(int n)
{
    in_.SetThreshold(n);
    thresholds.push_back(n);
}

bool SimLoopPort::Output(const QByteArray& bytes)
{
    if (!open_)
        return false;
    wire += bytes;
    rtsWhileWriting.push_back(rts_);
    pendingOut_ = int(bytes.size());
    // The bytes leave a moment later, as on a real line.
    QTimer::singleShot(0, this, [this] {
        pendingOut_ = 0;
        emit OutputSent();
    });
    if (bus_) {
        for (const SimReply& r : bus_->Feed(bytes)) {
            const QByteArray reply = r.bytes;
            QTimer::singleShot(r.delayMs, this, [this, reply] { Deliver(reply); });
        }
    }
    return true;
}

void SimLoopPort::SetRTSEnable(bool on)
{
    rts_ = on;
    rtsLog.push_back(on);
}

void SimLoopPort::Deliver(const QByteArray& bytes)
{
    // The port state counts when a reply falls due, not when it was queued, so one due while
    // closed is dropped.
    if (open_ && in_.Append(bytes))
        emit OnComm(comEvReceive);
}

void SimLoopPort::Lose()
{
    open_ = false;
    emit PortLost(QStringLiteral("device removed"));
}
