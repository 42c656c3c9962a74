/*
 * Runs a real SerialPort against a pseudo-terminal, so opening, traffic, threshold events and loss
 * of the device go through the system's terminal layer without hardware. Pty holds the master end
 * and links the slave as ports/COMn in a temporary program folder, where the port finds it by its
 * number. The fixture opens port 3 that way before its tests; the plain tests set up what they
 * need themselves or do without a device. Incoming bytes reach the port's own buffer while the Qt
 * event loop runs, so the tests wait through WaitUntil or a signal spy instead of blocking.
 */
#include "platform/SerialPort.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The far end of a pseudo-terminal: what a recorder (or a null-modem cable)
// would be to the port under test.
class Pty {
public:
    Pty()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
        // O_NONBLOCK makes ::read return at once, so that Read can keep its own time limit.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The slave can be opened only after grantpt and unlockpt, so its name is stored when both
        // have succeeded; otherwise slave_ stays empty and ok() is false.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~Pty() { CloseMaster(); }
    bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
    QString slave() const { return slave_; }
    int fd() const { return master_; }

    // Links the slave side as port n of the program folder.
    bool LinkAs(const TempProgramFolder& folder, int n) const
    {
        QDir().mkpath(folder.file("ports"));
        return QFile::link(slave_, folder.file(QStringLiteral("ports/COM%1").arg(n)));
    }
    void Write(const QByteArray& bytes) const
    {
        // In a helper ASSERT_EQ leaves only the helper: the test is marked as failed but its body
        // runs on. A short write counts as a failure too, as the rest is not sent again.
        ASSERT_EQ(::write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Reads until n bytes have come or the limit has passed.
    QByteArray Read(int n, int limitMs = 30000) const
    {
        QByteArray got;
        QDeadlineTimer deadline(limitMs);
        // An empty master makes ::read return -1, which just means another round. The wait between
        // rounds runs the event loop, which the port may need to send its bytes. One round takes
        // up to 256 bytes, so more than n can come back; after the time limit it is whatever has
        // arrived.
        while (got.size() < n && !deadline.hasExpired()) {
            char buf[256];
            const ssize_t r = ::read(master_, buf, sizeof buf);
            if (r > 0)
                got.append(buf, r);
            else
                QTest::qWait(2);
        }
        return got;
    }
    // What the system holds for the slave side, not yet read by whoever has
    // it open: asked of this process's own descriptor of it (the port's);
    // -1 when the process has none.
    int QueuedAtTheSlave() const
    {
        const QByteArray slave = QFile::encodeName(slave_);
        // Finds the port's descriptor by comparing the target of each /proc/self/fd link with the
        // slave's path, so the slave need not be opened a second time.
        for (int fd = 0; fd < 1024; ++fd) {
            char target[256];
            const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
            // readlink adds no terminating zero, so n has to bound the text; for an unused
            // descriptor number it is -1.
            const ssize_t n = ::readlink(link.constData(), target, sizeof target);
            int queued = 0;
            if (n > 0 && QByteArray(target, int(n)) == slave && ::ioctl(fd, FIONREAD, &queued) == 0)
                return queued;
        }
        return -1;
    }
    // Closing the master hangs up the slave, which is how a test takes the device away. The -1
    // afterwards keeps the destructor from closing the same descriptor number again.
    void CloseMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString slave_;
};

// The condition is tried before the clock is looked at, so one that already holds returns true
// without a wait. qWait runs the event loop between tries; a plain sleep would keep the port's
// notifications from being delivered.
template <class Cond>
bool WaitUntil(Cond cond, int limitMs = 30000)
{
    QDeadlineTimer deadline(limitMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

// Members are destroyed in reverse order: the port first, then the terminal it has open, and last
// the folder with the link.
class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can take an open
        // port for granted.
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(pty.LinkAs(folder, 3));
        port.SetCommPort(3);
        ASSERT_TRUE(port.SetSettings("19200,N,8,1"));
        ASSERT_TRUE(port.Open()) << port.LastErrorText().toStdString();
    }
    TempProgramFolder folder;
    Pty pty;
    SerialPort port;
};

} // namespace

TEST_F(SerialPortOnPty, ExchangesRawBytesBothWays)
{
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.LastErrorText(), "");

    // Seven bytes, 01 03 75 31 00 02 00: a zero inside and one at the end show up an output that
    // treats the data as a C string.
    const QByteArray request = QByteArray::fromHex("010375310002") + QByteArray(1, '\0');
    EXPECT_TRUE(port.Output(request));
    EXPECT_EQ(pty.Read(request.size()), request);

    // Every byte value survives, no text conversion on the way in.
    QByteArray reply;
    // Among the 256 values are some that a terminal in its default mode acts on or changes, such
    // as 0x03 (interrupt), 0x13 (stop output) and 0x0D (turned into 0x0A). They arrive intact only
    // if the port has switched that processing off.
    for (int b = 0; b < 256; ++b)
        reply.append(char(b));
    pty.Write(reply);
    ASSERT_TRUE(WaitUntil([&] { return port.InBufferCount() == reply.size(); }));
    EXPECT_EQ(port.Input(), reply);
    // Input hands over the whole buffer and empties it, so a second call gives an empty array.
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(port.Input(), QByteArray());
}

TEST_F(SerialPortOnPty, ReceiveEventOncePerThresholdCrossing)
{
    QSignalSpy events(&port, &ISerialPort::OnComm);
    port.SetRThreshold(9);

    // The reply comes in chunks, as a port delivers it.
    int total = 0;
    // The buffer grows to 3 and then 7 bytes, both under 9. Waiting for each total keeps the
    // chunks from arriving as one.
    for (const int chunk : {3, 4}) {
        pty.Write(QByteArray(chunk, 'a'));
        total += chunk;
        ASSERT_TRUE(WaitUntil([&] { return port.InBufferCount() == total; }));
    }
    EXPECT_EQ(events.count(), 0);
    // The step from 7 to 12 crosses the threshold and gives the one event; from 12 to 15 the count
    // was already above it, so no second one comes.
    for (const int chunk : {5, 3}) {
        pty.Write(QByteArray(chunk, 'b'));
        total += chunk;
        ASSERT_TRUE(WaitUntil([&] { return port.InBufferCount() == total; }));
    }
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events.at(0).at(0).toInt(), comEvReceive);

    // Reading re-arms it.
    EXPECT_EQ(port.Input().size(), 15);
    // Nine bytes in an emptied buffer are just the threshold, so reaching it is enough to raise
    // the event.
    pty.Write(QByteArray(9, 'c'));
    ASSERT_TRUE(events.wait(30000));
    EXPECT_EQ(events.count(), 2);

    // Clearing re-arms it too.
    port.ClearInput();
    pty.Write(QByteArray(10, 'd'));
    ASSERT_TRUE(events.wait(30000));
    EXPECT_EQ(events.count(), 3);

    // Threshold 0: no events at all.
    port.SetRThreshold(0);
    port.ClearInput();
    pty.Write(QByteArray(20, 'e'));
    ASSERT_TRUE(WaitUntil([&] { return port.InBufferCount() == 20; }));
    // The 20 bytes are already in the port's buffer here, so the unchanged count does not merely
    // mean that the arrival is still to be handled.
    EXPECT_EQ(events.count(), 3);
}

TEST_F(SerialPortOnPty, ClearInputDropsWhatTheSystemStillHolds)
{
    pty.Write("stale bytes");
    // Until the terminal layer holds them for the port, without letting the
    // port read them into its own buffer (no event loop runs meanwhile).
    const QDeadlineTimer deadline(30000);
    while (pty.QueuedAtTheSlave() < 11 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // "stale bytes" is 11 bytes long; the full count shows that the port has taken none of them
    // yet.
    ASSERT_EQ(pty.QueuedAtTheSlave(), 11);
    port.ClearInput();
    EXPECT_EQ(pty.QueuedAtTheSlave(), 0);
    // Lets the event loop deliver a read notification that was already pending; it must find
    // nothing.
    QTest::qWait(50);
    EXPECT_EQ(port.InBufferCount(), 0);

    pty.Write("fresh");
    ASSERT_TRUE(WaitUntil([&] { return port.InBufferCount() == 5; }));
    EXPECT_EQ(port.Input(), "fresh");
}

TEST_F(SerialPortOnPty, RtsOnPseudoTerminalIsHarmless)
{
    QSignalSpy lost(&port, &ISerialPort::PortLost);
    QSignalSpy sent(&port, &ISerialPort::OutputSent);
    // When it says sent, nothing is left to go out.
    std::vector<int> leftAtSignal;
    QObject::connect(&port, &ISerialPort::OutputSent, [&] { leftAtSignal.push_back(port.OutBufferCount()); });
    // A pseudo-terminal has no modem lines. The port still has to remember the wanted state, send
    // the frame and stay open.
    port.SetRTSEnable(true);
    EXPECT_TRUE(port.RTSEnable());
    EXPECT_TRUE(port.Output("frame"));
    port.SetRTSEnable(false);
    EXPECT_EQ(pty.Read(5), "frame");
    EXPECT_TRUE(WaitUntil([&] { return sent.count() > 0; }));
    EXPECT_TRUE(WaitUntil([&] { return port.OutBufferCount() == 0; }));
    // The expected list has as many zeros as there were signals, so the check holds for one
    // OutputSent or several.
    EXPECT_EQ(leftAtSignal, std::vector<int>(leftAtSignal.size(), 0));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(lost.count(), 0);
}

TEST_F(SerialPortOnPty, SecondOpenOfABusyPortFails)
{
    // The fixture's port has the device open, so this one is refused; the last check shows that
    // the attempt did not disturb the first port.
    SerialPort other;
    other.SetCommPort(3);
    EXPECT_FALSE(other.Open());
    EXPECT_FALSE(other.IsOpen());
    EXPECT_NE(other.LastErrorText(), "");
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortOnPty, DeviceGoingAwayClosesThePortAndSaysSo)
{
    QSignalSpy lost(&port, &ISerialPort::PortLost);
    pty.CloseMaster();
    // The port learns of the hang-up through the event loop, which wait() runs. The signal's first
    // argument is the reason.
    ASSERT_TRUE(lost.wait(30000));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NE(lost.at(0).at(0).toString(), "");
    EXPECT_NE(port.LastErrorText(), "");
    EXPECT_FALSE(port.Output("x"));
}

TEST_F(SerialPortOnPty, CloseAndReopen)
{
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Output("x"));
    // The port number is not set again, so it has to outlive Close.
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Output("y"));
    // "y" coming first shows that the refused "x" was not kept for the reopened port.
    EXPECT_EQ(pty.Read(1), "y");
}

TEST(SerialPort, SettingsReachTheDevice)
{
    TempProgramFolder folder;
    Pty pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(pty.LinkAs(folder, 2));
    SerialPort port;
    port.SetCommPort(2);
    ASSERT_TRUE(port.SetSettings("9600,E,7,2"));
    ASSERT_TRUE(port.Open()) << port.LastErrorText().toStdString();
    termios tio{};
    // Both ends of a pseudo-terminal share one set of terminal settings, so the master can be
    // asked for what the port set on the slave.
    ASSERT_EQ(::tcgetattr(pty.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B9600));
    // A pseudo-terminal keeps 8 data bits, no parity and one stop bit
    // whatever it is told; the speed shows that the settings were applied.
}

TEST(SerialPort, OpeningAMissingPortFailsWithAReason)
{
    TempProgramFolder folder;
    QDir().mkpath(folder.file("ports"));
    // A link whose device is gone names the port all the same.
    ASSERT_TRUE(QFile::link(folder.file("ports/no-such-device"), folder.file("ports/COM5")));

    // 0 and -1 lie below the first port number, 5 is the dangling link, and 250 has no link in the
    // folder.
    for (const int n : {0, -1, 5, 250}) {
        SCOPED_TRACE(n);
        SerialPort port;
        port.SetCommPort(n);
        EXPECT_FALSE(port.Open());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastErrorText(), "");
    }
}

TEST(SerialPort, DevicePathOfAPortNumber)
{
    TempProgramFolder folder;
    Pty pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(pty.LinkAs(folder, 7));
    // A link in the folder decides and is followed to the real device. Without one, port n is
    // /dev/ttyS(n-1): 1 gives ttyS0 and 16 gives ttyS15.
    EXPECT_EQ(SerialPort::DevicePath(7), QFileInfo(pty.slave()).canonicalFilePath());
    EXPECT_EQ(SerialPort::DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialPort::DevicePath(16), "/dev/ttyS15");
}

TEST(SerialPort, SettingsText)
{
    struct Case {
        const char* text;
        bool ok;
        int baud;
        QSerialPort::Parity parity;
        int data;
        QSerialPort::StopBits stop;
    };
    // In the rows with ok false the later columns are mere filler, as the loop below skips them.
    const Case cases[] = {
        {"19200,N,8,1", true, 19200, QSerialPort::NoParity, 8, QSerialPort::OneStop},
        {"9600,E,7,2", true, 9600, QSerialPort::EvenParity, 7, QSerialPort::TwoStop},
        {"57600,O,8,1.5", true, 57600, QSerialPort::OddParity, 8, QSerialPort::OneAndHalfStop},
        {"38400,M,5,1", true, 38400, QSerialPort::MarkParity, 5, QSerialPort::OneStop},
        {"1200,S,6,1", true, 1200, QSerialPort::SpaceParity, 6, QSerialPort::OneStop},
        {"19200,X,8,1", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"19200,N,9,1", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"19200,N,8,3", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"0,N,8,1", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"fast,N,8,1", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"19200,N,8", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
        {"", false, 0, QSerialPort::NoParity, 0, QSerialPort::OneStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SerialSettings s;
        ASSERT_EQ(ParseSerialSettings(c.text, s), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(int(s.dataBits), c.data);
        EXPECT_EQ(s.stopBits, c.stop);
    }

    SerialPort port;
    ASSERT_TRUE(port.SetSettings("19200,N,8,1"));
    // A refused text must leave the former settings whole, not partly replaced.
    EXPECT_FALSE(port.SetSettings("19200,N,8"));
    EXPECT_EQ(port.Settings(), "19200,N,8,1");
}
