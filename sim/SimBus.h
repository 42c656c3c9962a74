#pragma once
#include "sim/SimRecorder.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

// Misbehaviour of one simulated recorder, set per address.
struct SimFaults {
    enum class Crc { Good, BadOnce, BadAlways, BadOnceOnEcho };

    bool silent = false;      // hears nothing, answers nothing
    // Reply with a wrong CRC: always, once (the next reply only) or once on
    // an echo (the next echo of a write only, whatever replies come before).
    Crc badCrc = Crc::Good;
    int lateMs = 0;           // the reply leaves this much later
    int lateEvery = 0;        // not 0: only every n-th reply is late, the others leave on time
    int twiceAfterMs = 0;     // not 0: every reply goes out a second time, this much after the first
    // Not 0: every n-th read meant for another recorder also draws a reply
    // from this one, naming itself, as it would answer the same read made to
    // it (a reply nobody on this side asked for: a second master's exchange,
    // a recorder that took another's request). It leaves foreignDelayMs after
    // the request.
    int foreignEvery = 0;
    int foreignDelayMs = 0;
    int shortBy = 0;          // the reply loses its last k bytes
    int exceptionCode = 0;    // not 0: answer function | 0x80 with this code instead
    // Set: the reply, without its CRC, is replaced by what this returns for
    // it (a reply naming another address, a wrong byte count, ...); the CRC
    // is then made good again.
    std::function<QByteArray(const QByteArray& reply)> rewrite = nullptr;
};

// One reply the bus wants sent, and how long after the request it may leave.
struct SimReply {
    int address = 0;
    QByteArray bytes;
    int delayMs = 0;
};

// Several recorders on one line. Takes the raw bytes a master sends, in any
// chunks, cuts them into requests and answers as the recorders would: function
// 3 over the input block and the holding registers, function 16 stored and
// echoed. The 0x00 the master puts after each request is skipped; a request
// whose CRC does not check is ignored, as is one for an address nobody plays.
class SimBus {
public:
    SimRecorder& AddRecorder(int address, int modelCode = 10, SimRecorder::Clock clock = {});
    SimRecorder* Recorder(int address);
    // Faults of an address; set them through the returned reference.
    SimFaults& Faults(int address) { return faults_[address]; }

    std::vector<SimReply> Feed(const QByteArray& bytes);

    // Bytes of a request not yet complete. A line that stays quiet longer than
    // a frame gap ends a frame, so the caller discards them then.
    bool HasPartial() const { return !pending_.isEmpty(); }
    void DiscardPartial() { pending_.clear(); }

    // What the bus has seen, for tests and the simulator's log.
    struct Counters {
        int requests = 0;      // complete requests with a good CRC
        int crcErrors = 0;     // candidate requests whose CRC did not check
        int skippedBytes = 0;  // pads and bytes that started no request
    };
    const Counters& Stats() const { return stats_; }

    // Exception codes the recorders use of their own accord.
    static constexpr int kIllegalFunction = 1;
    static constexpr int kIllegalAddress = 2;
    static constexpr int kIllegalValue = 3;

private:
    // The reply of the recorder at `address` to a request (whatever address
    // the request names), its faults applied; nothing when it keeps silent.
    std::optional<QByteArray> reply(int address, const QByteArray& request, SimFaults& f);
    void answer(const QByteArray& request, std::vector<SimReply>& out);

    std::map<int, std::unique_ptr<SimRecorder>> recorders_;
    std::map<int, SimFaults> faults_;
    std::map<int, int> repliesSent_;     // per address, for lateEvery
    std::map<int, int> othersRequests_;  // per address, requests meant for another recorder
    QByteArray pending_;
    Counters stats_;
};
