#include "sim/SimBus.h"

#include "common/ModbusRtu.h"

namespace {

// Register counts a recorder accepts in one request: what fits in one reply
// (its byte count is a single byte) and the standard's write limit.
constexpr int kMaxReadCount = 125;
constexpr int kMaxWriteCount = 123;
constexpr int kLastSlaveAddress = 247;

uint8_t Byte(const QByteArray& b, int i)
{
    return uint8_t(b[i]);
}

QByteArray WithCrc(QByteArray frame)
{
    frame.append(2, '\0');
    AppendCrc16(frame);
    return frame;
}

QByteArray ExceptionReply(int address, int function, int code)
{
    QByteArray r;
    r.append(char(address));
    r.append(char((function | 0x80) & 0xFF));
    r.append(char(code & 0xFF));
    return WithCrc(r);
}

// Length of the request that starts b, 0 while not yet known, -1 when its
// first bytes cannot start a request.
int RequestLength(const QByteArray& b)
{
    if (b.size() < 2)
        return 0;
    if (Byte(b, 0) > kLastSlaveAddress)
        return -1;
    switch (Byte(b, 1)) {
    case FC_READ:
        return READ_FRAME_BYTES;
    case FC_WRITE:
        // The byte-count field (byte 6) holds the register count q.
        return b.size() < 7 ? 0 : WriteFrameBytes(Byte(b, 6));
    default:
        return -1;
    }
}

} // namespace

SimRecorder& SimBus::AddRecorder(int address, int modelCode, SimRecorder::Clock clock)
{
    auto& slot = recorders_[address];
    slot = std::make_unique<SimRecorder>(address, modelCode, std::move(clock));
    return *slot;
}

SimRecorder* SimBus::Recorder(int address)
{
    const auto it = recorders_.find(address);
    return it == recorders_.end() ? nullptr : it->second.get();
}

std::vector<SimReply> SimBus::Feed(const QByteArray& bytes)
{
    std::vector<SimReply> replies;
    pending_.append(bytes);
    for (;;) {
        if (pending_.isEmpty())
            break;
        // The 0x00 after every request, and bytes that start no request.
        if (Byte(pending_, 0) == 0 || RequestLength(pending_) < 0) {
            pending_.remove(0, 1);
            ++stats_.skippedBytes;
            continue;
        }
        const int len = RequestLength(pending_);
        if (len == 0 || pending_.size() < len)
            break;
        const QByteArray frame = pending_.left(len);
        if (!CheckCrc16(frame)) {
            // Normally a damaged request: drop it whole. But when the frame
            // was cut wrongly (noise before a request), a good request starts
            // somewhere inside it; resynchronise there instead.
            int resync = 0;
            for (int k = 1; k < len && !resync; ++k) {
                const QByteArray rest = pending_.mid(k);
                if (Byte(rest, 0) == 0)
                    continue;
                const int l = RequestLength(rest);
                if (l > 0 && rest.size() >= l && CheckCrc16(rest.left(l)))
                    resync = k;
            }
            if (resync) {
                pending_.remove(0, resync);
                stats_.skippedBytes += resync;
            } else {
                pending_.remove(0, len);
                ++stats_.crcErrors;
            }
            continue;
        }
        pending_.remove(0, len);
        ++stats_.requests;
        answer(frame, replies);
    }
    return replies;
}

std::optional<QByteArray> SimBus::reply(int address, const QByteArray& request, SimFaults& f)
{
    SimRecorder* rec = Recorder(address);
    if (!rec || f.silent)
        return std::nullopt;

    const int function = Byte(request, 1);
    const int first = WordAt(request, 2);
    const int count = WordAt(request, 4);
    QByteArray reply;
    if (f.exceptionCode) {
        reply = ExceptionReply(address, function, f.exceptionCode);
    } else if (function == FC_READ) {
        const auto data = (count >= 1 && count <= kMaxReadCount) ? rec->ReadRegisters(first, count)
                                                                  : std::nullopt;
        if (count < 1 || count > kMaxReadCount) {
            reply = ExceptionReply(address, function, kIllegalValue);
        } else if (!data) {
            reply = ExceptionReply(address, function, kIllegalAddress);
        } else {
            reply.append(char(address));
            reply.append(char(FC_READ));
            reply.append(char(2 * count));
            reply.append(*data);
            reply = WithCrc(reply);
        }
    } else { // FC_WRITE: framing let nothing else through
        if (count < 1 || count > kMaxWriteCount || Byte(request, 6) != count) {
            reply = ExceptionReply(address, function, kIllegalValue);
        } else if (!rec->WriteRegisters(first, request.mid(7, 2 * count))) {
            reply = ExceptionReply(address, function, kIllegalAddress);
        } else {
            reply = WithCrc(request.left(6));
        }
    }

    if (f.rewrite)
        reply = WithCrc(f.rewrite(reply.left(reply.size() - 2)));
    const bool echo = Byte(reply, 1) == FC_WRITE;
    if (f.badCrc == SimFaults::Crc::BadOnce || f.badCrc == SimFaults::Crc::BadAlways
        || (f.badCrc == SimFaults::Crc::BadOnceOnEcho && echo)) {
        reply[reply.size() - 1] = char(Byte(reply, int(reply.size()) - 1) ^ 0x5A);
        if (f.badCrc != SimFaults::Crc::BadAlways)
            f.badCrc = SimFaults::Crc::Good;
    }
    if (f.shortBy > 0)
        reply.chop(f.shortBy);
    if (reply.isEmpty())
        return std::nullopt;
    return reply;
}

void SimBus::answer(const QByteArray& request, std::vector<SimReply>& out)
{
    const int address = Byte(request, 0);
    if (Recorder(address)) {
        SimFaults& f = faults_[address];
        if (const auto r = reply(address, request, f)) {
            const int n = ++repliesSent_[address];
            const bool late = f.lateMs > 0 && (f.lateEvery <= 1 || n % f.lateEvery == 0);
            const int delay = late ? f.lateMs : 0;
            out.push_back(SimReply{address, *r, delay});
            if (f.twiceAfterMs > 0)
                out.push_back(SimReply{address, *r, delay + f.twiceAfterMs});
        }
    }
    // Recorders that answer reads not meant for them (a write would change
    // their settings, which is not what this fault is about).
    if (Byte(request, 1) != FC_READ)
        return;
    for (auto& [other, f] : faults_) {
        if (other == address || f.foreignEvery <= 0 || !Recorder(other))
            continue;
        if (++othersRequests_[other] % f.foreignEvery != 0)
            continue;
        if (const auto r = reply(other, request, f))
            out.push_back(SimReply{other, *r, f.foreignDelayMs});
    }
}
