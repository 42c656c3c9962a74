// bench_link: how much the link adds to what the line and the send tick
// impose. Runs the link against two simulated recorders on a pseudo-terminal
// paced at the baud rate, lets it poll for a fixed number of exchanges and
// prints the measured time per poll exchange beside its floor: the request
// (8 bytes and the 0x00) and the 99-byte reply on the wire, plus the 50 ms
// tick. Exit status 0 when the ratio stays below the target, 2 above it,
// 1 when the run could not be made.
//
//   bench_link [--cycles N] [--baud B]
#include "link/LinkEngine.h"
#include "link/LiveTables.h"
#include "sim/SimBus.h"
#include "sim/SimPty.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kTarget = 1.05;
constexpr int kRequestBytes = 8 + 1; // poll frame and its pad
constexpr int kReplyBytes = 99;
constexpr int kBitsPerByte = 10;    // start, 8 data, stop

bool RunUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int cycles = 200;
    int baud = 19200;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--cycles")
            cycles = std::max(2, args[i + 1].toInt());
        else if (args[i] == "--baud")
            baud = std::max(300, args[i + 1].toInt());
    }

    TempProgramFolder folder;
    SimBus bus;
    bus.AddRecorder(1);
    bus.AddRecorder(2);
    SimPty pty(bus);
    pty.SetBaud(baud);
    QString error;
    if (!pty.Open(folder.path(), 1, &error)) {
        std::fprintf(stderr, "bench_link: no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }

    ZtProgram prog;
    prog.Comm.DeviceIds = {1, 2};
    prog.Comm.DevicePresent = {false, false};
    prog.Comm.LastDeviceIndex = 1;
    for (int id : prog.Comm.DeviceIds)
        AddRecorderRow(prog.Tables, id);
    prog.Comm.CommPort = "COM1";
    prog.Comm.CommBaud = QString::number(baud);
    prog.Comm.CommParity = "N";
    prog.Comm.CommDataBits = "8";
    prog.Comm.CommStopBits = "1";

    LinkEngine link(prog);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> pollSentNs;
    int failures = 0;
    QObject::connect(&link, &LinkEngine::RequestSent, [&](int32_t command, int32_t) {
        if (command == CMD_POLL)
            pollSentNs.push_back(clock.nsecsElapsed());
    });
    QObject::connect(&link, &LinkEngine::ExchangeEnded, [&](int32_t, bool good) {
        if (!good)
            ++failures;
    });

    link.mOnlinePortOpen_Click();
    if (!link.IsPortOpen()) {
        std::fprintf(stderr, "bench_link: the port did not open\n");
        return 1;
    }
    // Scan and silent read first; the measurement starts with polling.
    if (!RunUntil([&] { return !pollSentNs.empty(); }, 10000)) {
        std::fprintf(stderr, "bench_link: polling never started\n");
        return 1;
    }
    const size_t first = pollSentNs.size() - 1;
    const int timeoutMs = int(double(cycles) * 0.2 * 1000) + 10000;
    if (!RunUntil([&] { return pollSentNs.size() >= first + size_t(cycles) + 1; }, timeoutMs)) {
        std::fprintf(stderr, "bench_link: only %zu polls in time\n", pollSentNs.size() - first);
        return 1;
    }
    link.mOnlinePortOpen_Click();

    std::vector<double> gapsMs;
    for (size_t i = first + 1; i <= first + size_t(cycles); ++i)
        gapsMs.push_back(double(pollSentNs[i] - pollSentNs[i - 1]) / 1e6);
    double sum = 0;
    for (double g : gapsMs)
        sum += g;
    const double mean = sum / double(gapsMs.size());
    std::sort(gapsMs.begin(), gapsMs.end());
    const double wireMs = double((kRequestBytes + kReplyBytes) * kBitsPerByte) * 1000.0 / baud;
    const double floorMs = wireMs + LinkEngine::kTickMs;
    const double ratio = mean / floorMs;

    std::printf("poll exchanges:        %d (two recorders, %d baud)\n", cycles, baud);
    std::printf("failed exchanges:      %d\n", failures);
    std::printf("measured per exchange: %.2f ms (min %.2f, median %.2f, max %.2f)\n", mean, gapsMs.front(),
                gapsMs[gapsMs.size() / 2], gapsMs.back());
    std::printf("floor per exchange:    %.2f ms (%.2f ms on the wire + %d ms tick)\n", floorMs, wireMs,
                LinkEngine::kTickMs);
    std::printf("ratio:                 %.3f (target below %.2f): %s\n", ratio, kTarget,
                ratio < kTarget ? "met" : "NOT met");
    return ratio < kTarget && failures == 0 ? 0 : 2;
}
