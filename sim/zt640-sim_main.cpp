// zt640-sim: plays one or more recorders on a pseudo-terminal that ZT640 opens
// as its serial port. Runs until it is stopped (Ctrl+C or a kill).
#include "sim/SimBus.h"
#include "sim/SimPty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Element 1 is written by the signal handler and element 0 is watched by the event loop. It is
// global because a signal handler gets no argument through which it could be passed.
int g_signalPipe[2] = {-1, -1};

// Only writes one byte, because write may be called from a signal handler while Qt's own functions
// may not. The byte makes the event loop quit in normal context.
void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// "1,2,5" -> {1, 2, 5}; false on anything that is not a list of numbers.
bool ParseList(const QString& text, QList<int>* out)
{
    // Empty parts are skipped, so "3,,4," gives {3, 4} and an empty text gives an empty list and
    // true. A caller that needs at least one number has to check for that. On false, the numbers
    // before the bad one are already in the list.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok)
            return false;
        out->append(v);
    }
    return true;
}

// Colon-separated groups of `fields` numbers, comma separated: with two
// fields "3:500,4:20", with three "2:5:300".
bool ParseGroups(const QStringList& values, int fields, QList<QList<int>>* out)
{
    // Each value is one use of the option on the command line, so repeated options add up: "3:500"
    // and "4:20" given separately yield the same groups as "3:500,4:20".
    for (const QString& value : values) {
        for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Empty items are kept here, unlike empty groups, so "3:" has two items and then fails
            // as a number instead of passing for a shorter group.
            const QStringList items = part.split(QLatin1Char(':'));
            if (items.size() != fields)
                return false;
            QList<int> group;
            for (const QString& item : items) {
                bool ok = false;
                group.append(item.trimmed().toInt(&ok));
                if (!ok)
                    return false;
            }
            out->append(group);
        }
    }
    return true;
}

// "ADDR:VALUE" pairs, comma separated: "3:500,4:20".
bool ParsePairs(const QStringList& values, QList<QPair<int, int>>* out)
{
    // Parsed into a local list first, so the caller's list stays untouched unless every group is
    // good. ParseGroups has already checked that each group has exactly two numbers.
    QList<QList<int>> groups;
    if (!ParseGroups(values, 2, &groups))
        return false;
    for (const QList<int>& g : groups)
        out->append({g[0], g[1]});
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zt640-sim"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated ZT640 recorders on a pseudo-terminal."));
    p.addHelpOption();
    const QCommandLineOption folderOpt("folder", "Program folder; the port is linked at DIR/ports/COMn.", "DIR");
    const QCommandLineOption portOpt("port", "Port number n of COMn (default 1).", "N", "1");
    const QCommandLineOption addrOpt("addresses", "Recorder addresses, comma separated (default 1).", "LIST", "1");
    const QCommandLineOption baudOpt("baud", "Line speed for pacing replies (default 19200; 0: no pacing).", "BAUD", "19200");
    const QCommandLineOption modelOpt("model", "Model code of every recorder (10: 6 channels, 20: 12), or ADDR:CODE pairs.", "CODE");
    const QCommandLineOption silentOpt("silent", "Addresses that never answer.", "LIST");
    const QCommandLineOption badCrcOpt("bad-crc", "Addresses that always answer with a wrong CRC.", "LIST");
    const QCommandLineOption badCrcOnceOpt("bad-crc-once", "Addresses whose next reply has a wrong CRC.", "LIST");
    const QCommandLineOption badCrcEchoOpt("bad-crc-echo-once", "Addresses whose next write echo has a wrong CRC.",
                                           "LIST");
    const QCommandLineOption lateOpt("late", "ADDR:MS pairs: replies leave MS milliseconds late.", "PAIRS");
    const QCommandLineOption lateEveryOpt("late-every", "ADDR:N pairs: only every N-th reply is late (with --late).", "PAIRS");
    const QCommandLineOption twiceOpt("twice", "ADDR:MS pairs: every reply is sent again MS milliseconds after the first.", "PAIRS");
    const QCommandLineOption foreignOpt("foreign",
                                        "ADDR:N:MS groups: ADDR also answers every N-th read meant for another "
                                        "recorder, naming itself, MS milliseconds after the request.",
                                        "GROUPS");
    const QCommandLineOption shortOpt("short", "ADDR:K pairs: replies lose their last K bytes.", "PAIRS");
    const QCommandLineOption exceptionOpt("exception", "ADDR:CODE pairs: exception replies with CODE.", "PAIRS");
    const QCommandLineOption verboseOpt("verbose", "Print every request and reply.");
    p.addOptions({folderOpt, portOpt, addrOpt, baudOpt, modelOpt, silentOpt, badCrcOpt, badCrcOnceOpt, badCrcEchoOpt,
                  lateOpt, lateEveryOpt, twiceOpt, foreignOpt, shortOpt, exceptionOpt, verboseOpt});
    // Ends the process itself for --help or an unknown option, so the code below sees only options
    // that were declared above.
    p.process(app);

    // Prints the reason and gives exit code 2 for a bad command line; a port that cannot be opened
    // exits with 1 instead.
    auto usage = [&](const QString& why) {
        err << "zt640-sim: " << why << Qt::endl;
        return 2;
    };
    if (!p.isSet(folderOpt))
        return usage(QStringLiteral("--folder is required"));
    bool ok = false;
    const int port = p.value(portOpt).toInt(&ok);
    if (!ok || port < 1)
        return usage(QStringLiteral("bad --port"));
    const int baud = p.value(baudOpt).toInt(&ok);
    if (!ok || baud < 0)
        return usage(QStringLiteral("bad --baud"));
    QList<int> addresses;
    if (!ParseList(p.value(addrOpt), &addresses) || addresses.isEmpty())
        return usage(QStringLiteral("bad --addresses"));
    // All addresses are checked before the first recorder is made.
    for (int a : addresses) {
        if (a < 1 || a > 247)
            return usage(QStringLiteral("address %1 outside 1..247").arg(a));
    }

    SimBus bus;
    for (int a : addresses)
        bus.AddRecorder(a);

    // Values apply in the order given, and a later one overrides an earlier one. With recorders 1
    // and 3, "--model 20 --model 3:10" leaves 1 at 20 and 3 at 10; the other way round both end at
    // 20.
    for (const QString& m : p.values(modelOpt)) {
        if (!m.contains(QLatin1Char(':'))) {
            const int code = m.toInt(&ok);
            if (!ok)
                return usage(QStringLiteral("bad --model"));
            // Every address in this list was added to the bus above, so the result is used without
            // a test.
            for (int a : addresses)
                bus.Recorder(a)->SetModelCode(code);
            continue;
        }
        QList<QPair<int, int>> pairs;
        if (!ParsePairs({m}, &pairs))
            return usage(QStringLiteral("bad --model"));
        for (const auto& [a, code] : pairs) {
            // A pair can name an address that was not added; such a pair is skipped without an
            // error.
            if (SimRecorder* r = bus.Recorder(a))
                r->SetModelCode(code);
        }
    }

    // Runs apply on the fault settings of every address listed in an option. An option that was
    // not given has no values, so it changes nothing and counts as success. The parameter is auto
    // because each lambda passed in has its own type.
    auto listOption = [&](const QCommandLineOption& o, auto apply) {
        for (const QString& v : p.values(o)) {
            QList<int> list;
            if (!ParseList(v, &list))
                return false;
            for (int a : list)
                apply(bus.Faults(a));
        }
        return true;
    };
    // Does the same for options that carry a number per address, but parses all pairs before it
    // applies the first.
    auto pairOption = [&](const QCommandLineOption& o, auto apply) {
        QList<QPair<int, int>> pairs;
        if (!ParsePairs(p.values(o), &pairs))
            return false;
        for (const auto& [a, v] : pairs)
            apply(bus.Faults(a), v);
        return true;
    };
    // The chain stops at the first option that does not parse. The three CRC options set the same
    // field, so for an address named in several of them the one checked last wins: with both
    // --bad-crc and --bad-crc-once, it ends up as BadOnce.
    if (!listOption(silentOpt, [](SimFaults& f) { f.silent = true; })
        || !listOption(badCrcOpt, [](SimFaults& f) { f.badCrc = SimFaults::Crc::BadAlways; })
        || !listOption(badCrcOnceOpt, [](SimFaults& f) { f.badCrc = SimFaults::Crc::BadOnce; })
        || !listOption(badCrcEchoOpt, [](SimFaults& f) { f.badCrc = SimFaults::Crc::BadOnceOnEcho; })
        || !pairOption(lateOpt, [](SimFaults& f, int v) { f.lateMs = v; })
        || !pairOption(lateEveryOpt, [](SimFaults& f, int v) { f.lateEvery = v; })
        || !pairOption(twiceOpt, [](SimFaults& f, int v) { f.twiceAfterMs = v; })
        || !pairOption(shortOpt, [](SimFaults& f, int v) { f.shortBy = v; })
        || !pairOption(exceptionOpt, [](SimFaults& f, int v) { f.exceptionCode = v; }))
        return usage(QStringLiteral("bad fault option"));
    QList<QList<int>> foreign;
    if (!ParseGroups(p.values(foreignOpt), 3, &foreign))
        return usage(QStringLiteral("bad --foreign"));
    // "2:5:300" makes address 2 answer every fifth read meant for another recorder, 300 ms after
    // the request.
    for (const QList<int>& g : foreign) {
        SimFaults& f = bus.Faults(g[0]);
        f.foreignEvery = g[1];
        f.foreignDelayMs = g[2];
    }

    // Declared after the bus it is built on, so it is destroyed first.
    SimPty pty(bus);
    pty.SetBaud(baud);
    QString why;
    if (!pty.Open(p.value(folderOpt), port, &why)) {
        err << "zt640-sim: " << why << Qt::endl;
        return 1;
    }
    if (p.isSet(verboseOpt)) {
        QObject::connect(&pty, &SimPty::requestReceived, [&](const QByteArray& b) {
            out << "RX " << b.toHex(' ') << Qt::endl;
        });
        QObject::connect(&pty, &SimPty::replySent, [&](int, const QByteArray& b) {
            out << "TX " << b.toHex(' ') << Qt::endl;
        });
    }

    // Stop cleanly on Ctrl+C or a kill so the link goes with us.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        // A byte from the handler makes this end readable, which quits the application.
        auto* sn = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(sn, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed only once the socket pair exists, because the handler writes to it. If the
        // pair cannot be made, the signals keep the handling they had.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGHUP, OnSignal);
    }

    // Printed after the port has opened, and endl flushes it, so a program reading this output
    // through a pipe gets the path as soon as the port can be used.
    out << pty.LinkPath() << Qt::endl;
    const int rc = app.exec();
    // Reached once a signal has ended the event loop, so the port is closed before the process
    // exits.
    pty.Close();
    return rc;
}
