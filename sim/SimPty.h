#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <deque>

class QSocketNotifier;
class QTimer;
class SimBus;

// Puts a SimBus on the far end of a pseudo-terminal that the programs open
// like a serial port: the slave is linked at <folder>/ports/COMn. Requests are
// read as they arrive; replies leave paced at the configured baud rate (ten
// bits a byte), because a pseudo-terminal itself passes bytes at once.
//
// Runs in the thread of its creator, on that thread's event loop.
class SimPty : public QObject {
    Q_OBJECT
public:
    explicit SimPty(SimBus& bus, QObject* parent = nullptr);
    ~SimPty() override;

    // Creates the pseudo-terminal and the link. A link already there is
    // replaced only when an earlier simulator left it (see below); anything
    // else at the name fails the opening. errorText receives the reason.
    bool Open(const QString& folder, int port, QString* errorText = nullptr);
    // Removes the link and closes the pseudo-terminal.
    void Close();
    bool IsOpen() const { return master_ >= 0; }

    // Baud rate of the line; 0 sends replies at once.
    void SetBaud(int baud) { baud_ = baud; }
    int Baud() const { return baud_; }
    // A line quiet for this long ends a frame: unfinished request bytes are
    // dropped when the next bytes arrive later than that.
    void SetFrameGapMs(int ms) { frameGapMs_ = ms; }

    QString LinkPath() const { return linkPath_; }
    // A link target that only a simulator makes: a pseudo-terminal that no
    // longer exists.
    static bool IsStaleSimulatorLink(const QString& target);
    QString SlavePath() const { return slavePath_; }

signals:
    void requestReceived(const QByteArray& bytes);
    // The last byte of a reply has been handed to the line.
    void replySent(int address, const QByteArray& bytes);

private:
    void readMaster();
    void pump();

    struct Outgoing {
        int address;
        QByteArray bytes;
        qint64 readyNs;      // not before this instant
        qint64 startNs = -1; // when its first bit went out
        int written = 0;
    };

    SimBus& bus_;
    qint64 inboundDoneNs_ = 0; // when the bytes read so far would have arrived on a real line
    int master_ = -1;
    int slave_ = -1; // held open so the master never sees the line hang up
    QString linkPath_;
    QString slavePath_;
    int baud_ = 19200;
    int frameGapMs_ = 30;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* pacer_ = nullptr;
    QElapsedTimer clock_;
    qint64 lastReadNs_ = 0;
    std::deque<Outgoing> queue_;
};
