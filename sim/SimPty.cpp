#include "sim/SimPty.h"

#include "sim/SimBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>


namespace {

QString ErrnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

SimPty::SimPty(SimBus& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    clock_.start();
}

SimPty::~SimPty()
{
    Close();
}

bool SimPty::IsStaleSimulatorLink(const QString& target)
{
    return target.startsWith(QLatin1String("/dev/pts/")) && !QFileInfo::exists(target);
}

bool SimPty::Open(const QString& folder, int port, QString* errorText)
{
    Close();
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why;
        Close();
        return false;
    };

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail(ErrnoText("posix_openpt"));
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail(ErrnoText("grantpt/unlockpt"));
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return fail(ErrnoText("ptsname"));
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0)
        return fail(ErrnoText("open slave"));
    // Raw line: no echo, no line editing, no CR/LF translation, 8 data bits.
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0)
        return fail(ErrnoText("tcgetattr"));
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0)
        return fail(ErrnoText("tcsetattr"));

    const QString portsDir = folder + QStringLiteral("/ports");
    if (!QDir().mkpath(portsDir))
        return fail(QStringLiteral("cannot create %1").arg(portsDir));
    const QString link = portsDir + QStringLiteral("/COM%1").arg(port);
    const QFileInfo old(link);
    if (old.isSymLink()) {
        // Only a link left behind by an earlier simulator (to a
        // pseudo-terminal that is gone) is replaced. Any other link is the
        // user's, to a real port, and stays as it is even when its adapter
        // is unplugged.
        const QString target = old.symLinkTarget();
        if (!IsStaleSimulatorLink(target))
            return fail(QStringLiteral("%1 already links to %2; not replaced").arg(link, target));
        if (!QFile::remove(link))
            return fail(QStringLiteral("cannot remove the old link %1").arg(link));
    } else if (old.exists()) {
        return fail(QStringLiteral("%1 exists and is not a link").arg(link));
    }
    if (::symlink(name, QFile::encodeName(link).constData()) != 0)
        return fail(ErrnoText("symlink"));
    linkPath_ = link;

    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimPty::readMaster);
    pacer_ = new QTimer(this);
    pacer_->setTimerType(Qt::PreciseTimer);
    pacer_->setInterval(1);
    connect(pacer_, &QTimer::timeout, this, &SimPty::pump);
    return true;
}

void SimPty::Close()
{
    delete notifier_;
    notifier_ = nullptr;
    delete pacer_;
    pacer_ = nullptr;
    queue_.clear();
    bus_.DiscardPartial();
    if (!linkPath_.isEmpty()) {
        // Only our own link: another simulator may have taken the name since.
        const QFileInfo info(linkPath_);
        if (info.isSymLink() && info.symLinkTarget() == slavePath_)
            QFile::remove(linkPath_);
        linkPath_.clear();
    }
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    slavePath_.clear();
}

void SimPty::readMaster()
{
    QByteArray data;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO cannot happen while our slave is open
    }
    if (data.isEmpty())
        return;

    const qint64 now = clock_.nsecsElapsed();
    if (bus_.HasPartial() && now - lastReadNs_ > qint64(frameGapMs_) * 1000000)
        bus_.DiscardPartial();
    lastReadNs_ = now;
    emit requestReceived(data);
    // A pseudo-terminal hands over the request at once; on a real line its
    // bytes (the pad included) take their ten bits each, and no recorder
    // answers before the request has fully arrived.
    qint64 arrivedNs = now;
    if (baud_ > 0) {
        inboundDoneNs_ = std::max(inboundDoneNs_, now) + qint64(data.size()) * 10 * 1000000000 / baud_;
        arrivedNs = inboundDoneNs_;
    }
    for (SimReply& r : bus_.Feed(data)) {
        // Replies leave in the order they are due, one after another on the
        // one line: a late one does not hold back one that is due earlier,
        // and one already on its way is never cut.
        Outgoing o{r.address, std::move(r.bytes), arrivedNs + qint64(r.delayMs) * 1000000};
        auto at = queue_.end();
        while (at != queue_.begin() && std::prev(at)->startNs < 0 && std::prev(at)->readyNs > o.readyNs)
            --at;
        queue_.insert(at, std::move(o));
    }
    pump();
}

void SimPty::pump()
{
    if (master_ < 0)
        return;
    while (!queue_.empty()) {
        const qint64 now = clock_.nsecsElapsed();
        Outgoing& o = queue_.front();
        if (now < o.readyNs)
            break;
        if (o.startNs < 0)
            o.startNs = now;
        qint64 due = o.bytes.size();
        if (baud_ > 0) {
            // Bytes whose ten bits have fully left the line by now.
            due = std::min<qint64>(due, (now - o.startNs) * baud_ / 10 / 1000000000);
        }
        if (due > o.written) {
            const ssize_t n = ::write(master_, o.bytes.constData() + o.written, size_t(due - o.written));
            if (n > 0)
                o.written += int(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                o.written = int(o.bytes.size()); // the line is gone: drop the reply
        }
        if (o.written < o.bytes.size())
            break;
        const Outgoing done = std::move(o);
        queue_.pop_front();
        emit replySent(done.address, done.bytes);
    }
    if (!pacer_)
        return;
    if (queue_.empty())
        pacer_->stop();
    else if (!pacer_->isActive())
        pacer_->start();
}
