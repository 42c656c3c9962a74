#include "common/ModbusRtu.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The program's side of the line: the linked port opened as a plain serial
// device, raw, non-blocking.
class PortEnd {
public:
    explicit PortEnd(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) {
            termios t{};
            ::tcgetattr(fd_, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~PortEnd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const QByteArray& b) { ASSERT_EQ(::write(fd_, b.constData(), size_t(b.size())), b.size()); }
    // Reads (running the event loop meanwhile) until n bytes are in or the
    // limit has passed.
    QByteArray receive(int n, int limitMs)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < n && t.elapsed() < limitMs) {
            QTest::qWait(1);
            char buf[512];
            const ssize_t k = ::read(fd_, buf, sizeof buf);
            if (k > 0)
                got.append(buf, k);
        }
        return got;
    }

private:
    int fd_ = -1;
};

const QByteArray kPollAndPad = QByteArray::fromHex("0103753100 2F4FD500");

} // namespace

TEST(SimPty, PollOverThePseudoTerminalIsPacedAtTheBaudRate)
{
    TempProgramFolder folder;
    SimBus bus;
    bus.AddRecorder(1);
    SimPty pty(bus);
    QString why;
    ASSERT_TRUE(pty.Open(folder.path(), 4, &why)) << why.toStdString();
    EXPECT_EQ(pty.LinkPath(), folder.file("ports/COM4"));
    EXPECT_EQ(QFileInfo(pty.LinkPath()).symLinkTarget(), pty.SlavePath());

    for (int round = 0; round < 2; ++round) { // the port closed and opened again
        PortEnd port(pty.LinkPath());
        ASSERT_TRUE(port.ok());
        QElapsedTimer t;
        t.start();
        port.send(kPollAndPad);
        const QByteArray reply = port.receive(99, 30000);
        const qint64 ms = t.elapsed();
        ASSERT_EQ(reply.size(), 99) << round;
        EXPECT_TRUE(CheckCrc16(reply));
        // 99 bytes of ten bits at 19200 baud take 51.6 ms.
        EXPECT_GE(ms, 48) << round;
        EXPECT_LT(ms, 600) << round;
        EXPECT_TRUE(port.receive(1, 30).isEmpty()); // nothing after the reply
    }
}

TEST(SimPty, LateAndTwiceSentRepliesAndRequestsInOneWrite)
{
    TempProgramFolder folder;
    SimBus bus;
    bus.AddRecorder(1);
    bus.AddRecorder(2);
    bus.Faults(2).lateMs = 150;
    SimPty pty(bus);
    pty.SetBaud(0); // no pacing: only the lateness counts
    ASSERT_TRUE(pty.Open(folder.path(), 1));
    PortEnd port(pty.LinkPath());
    ASSERT_TRUE(port.ok());

    QElapsedTimer t;
    t.start();
    port.send(BuildReadFrame(2, 30001, 2) + QByteArray(1, '\0'));
    EXPECT_EQ(port.receive(9, 30000).size(), 9);
    EXPECT_GE(t.elapsed(), 150);

    port.send(kPollAndPad + BuildReadFrame(1, 30001, 2) + QByteArray(1, '\0'));
    const QByteArray both = port.receive(99 + 9, 30000);
    ASSERT_EQ(both.size(), 108);
    EXPECT_TRUE(CheckCrc16(both.left(99)));
    EXPECT_TRUE(CheckCrc16(both.mid(99)));

    // Replies leave in the order they are due: the late one does not hold
    // back a later request's reply that is due first, and a reply sent twice
    // comes again after its own delay. A second late here, so that a busy
    // machine's slow turns cannot make the first reply seem held back.
    bus.Faults(2).lateMs = 1000;
    bus.Faults(2).twiceAfterMs = 100;
    t.restart();
    port.send(BuildReadFrame(2, 30001, 2) + QByteArray(1, '\0'));
    port.send(BuildReadFrame(1, 30001, 2) + QByteArray(1, '\0'));
    const QByteArray first = port.receive(9, 30000);
    ASSERT_EQ(first.size(), 9);
    EXPECT_EQ(first[0], 1);
    EXPECT_LT(t.elapsed(), 1000);
    const QByteArray late = port.receive(9, 30000);
    ASSERT_EQ(late.size(), 9);
    EXPECT_EQ(late[0], 2);
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(port.receive(9, 30000), late);
    EXPECT_GE(t.elapsed(), 1100);
}

TEST(SimPty, LinkReplacesAStaleOneAndGoesOnClose)
{
    TempProgramFolder folder;
    folder.writeText("ports/placeholder", "");
    // Left by a simulator that was killed: its pseudo-terminal is gone.
    ASSERT_EQ(::symlink("/dev/pts/999999", QFile::encodeName(folder.file("ports/COM2")).constData()), 0);
    SimBus bus;
    bus.AddRecorder(1);
    SimPty pty(bus);
    ASSERT_TRUE(pty.Open(folder.path(), 2));
    const QString link = pty.LinkPath();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), pty.SlavePath());
    pty.Close();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(pty.IsOpen());
}

// A user's link, to an adapter that is unplugged or to a port that is there,
// is never replaced by the simulator.
TEST(SimPty, NeverReplacesAUsersLink)
{
    TempProgramFolder folder;
    folder.writeText("ports/placeholder", "");
    const QString link = folder.file("ports/COM1");
    for (const char* target : {"/dev/serial/by-id/usb-unplugged-port0", "/dev/ttyUSB97", "/dev/null"}) {
        QFile::remove(link);
        ASSERT_EQ(::symlink(target, QFile::encodeName(link).constData()), 0);
        SimBus bus;
        SimPty pty(bus);
        QString why;
        EXPECT_FALSE(pty.Open(folder.path(), 1, &why)) << target;
        EXPECT_TRUE(why.contains(target)) << why.toStdString();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromLatin1(target));
        pty.Close();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromLatin1(target));
    }
}

TEST(SimPty, RefusesToReplaceSomethingThatIsNoLink)
{
    TempProgramFolder folder;
    folder.writeText("ports/COM5", "a user's file");
    SimBus bus;
    SimPty pty(bus);
    QString why;
    EXPECT_FALSE(pty.Open(folder.path(), 5, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(folder.readBytes("ports/COM5"), "a user's file");
}

TEST(SimPty, UnfinishedRequestIsDroppedAfterAQuietLine)
{
    TempProgramFolder folder;
    SimBus bus;
    bus.AddRecorder(1);
    SimPty pty(bus);
    pty.SetBaud(0);
    pty.SetFrameGapMs(20);
    ASSERT_TRUE(pty.Open(folder.path(), 1));
    PortEnd port(pty.LinkPath());
    ASSERT_TRUE(port.ok());
    // The start of a write whose byte-count field would promise many more bytes.
    port.send(QByteArray::fromHex("01109C410001FF"));
    EXPECT_TRUE(port.receive(1, 60).isEmpty());
    port.send(kPollAndPad);
    EXPECT_EQ(port.receive(99, 30000).size(), 99);
}
