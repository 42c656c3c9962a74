// bench_registration: how much registering a log data file costs beyond
// storing its rows. Generates a log data file of N records (500,000 by
// default), registers it into a fresh copy of the archive database and
// prints the records per second beside its floor, measured in the same run:
// the same rows, formatted beforehand (outside the clock), inserted into
// another fresh copy by one prepared statement in one transaction. Then the
// file grows by one record and is registered again; that time is printed.
// Exit status 0 when registration takes at most 1.5 times the floor and the
// process's peak memory stays below 100 MB, 2 when not, 1 when the run could
// not be made.
//
//   bench_registration [--records N]
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/FileViewData.h"
#include "archive/MdlADO.h"
#include "archive/Registration.h"
#include "common/LogDataFile.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetRatio = 1.5;
constexpr double kTargetPeakMB = 100.0;

// One record of the generated file: a second apart, six channels of
// changing values with two to four decimals, now and then a burn-out, an
// alarm or a relay.
LogRecord MakeRecord(qint64 i)
{
    LogRecord r;
    const qint64 t = i;
    r.TimeStamp = PackDateTime(2024, 1 + int(t / (28 * 86400)) % 12, 1 + int(t / 86400) % 28, int(t / 3600 % 24),
                               int(t / 60 % 60), int(t % 60));
    for (int c = 0; c < 12; ++c)
        r.PV[size_t(c)] = float(100.0 * std::sin(double(i) / (50.0 + c)) + c * 0.125);
    r.DiBits = uint8_t(i & 0x3F);
    r.BurnoutBits = i % 97 == 0 ? 0x000004u : 0u;
    r.RelayBits = uint16_t(i % 4096);
    r.AlarmBits = uint64_t(i % 16) << 4;
    return r;
}

bool WriteRecords(const QString& path, qint64 first, qint64 count, bool header)
{
    QFile f(path);
    if (!f.open(header ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (header && f.write(EncodeLogHeader(LogFileHeader())) != LOG_HEADER_SIZE)
        return false;
    QByteArray block;
    for (qint64 i = first; i < first + count; ++i) {
        block += EncodeLogRecord(MakeRecord(i));
        if (block.size() >= (1 << 20) || i + 1 == first + count) {
            if (f.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1.0;
}

// The floor: the rows the registration would store, formatted block by block
// outside the clock, then inserted with the clock running.
bool InsertFloor(MdlADO& db, const QString& path, qint64 records, double& seconds)
{
    LogDataReader reader;
    if (!reader.Open(path))
        return false;
    Database& c = db.Connection();
    QElapsedTimer clock;
    qint64 ns = 0;
    clock.start();
    if (!c.Begin())
        return false;
    Statement insert(c, MdlADO::SqlInsertRecord);
    if (!insert.IsValid() || !insert.BindInt(1, 1))
        return false;
    ns += clock.nsecsElapsed();

    struct Row {
        double pdt;
        char values[6][DECIMAL_TEXT_MAX];
        int lengths[6];
        RecordFlagTexts flags;
    };
    std::vector<Row> rows;
    QByteArray block;
    qint64 done = 0;
    while (done < records) {
        const qint64 n = reader.ReadRaw(block, std::min(LogDataReader::kBlockRecords, records - done));
        if (n <= 0)
            return false;
        rows.clear();
        for (qint64 j = 0; j < n; ++j) {
            const char* record = block.constData() + j * LOG_RECORD_SIZE;
            const std::optional<double> day = PackedDayNumber(FileView::RecordStamp(record));
            if (!day)
                continue;
            Row& row = rows.emplace_back();
            row.pdt = *day;
            for (int ch = 1; ch <= 6; ++ch)
                row.lengths[ch - 1] = FileView::RecordValueText(record, ch, row.values[ch - 1]);
            MakeRecordFlagTexts(record, row.flags);
        }
        clock.restart();
        for (const Row& row : rows) {
            bool ok = insert.BindDouble(2, row.pdt);
            for (int ch = 0; ch < 6; ++ch)
                ok = ok && insert.BindTextStatic(3 + ch, row.values[ch], row.lengths[ch]);
            ok = ok && insert.BindTextStatic(9, row.flags.DI, 6) && insert.BindTextStatic(10, row.flags.BOUT, 12)
                && insert.BindTextStatic(11, row.flags.RELAY, 12) && insert.BindTextStatic(12, row.flags.ALM, 12)
                && insert.Step() == Statement::Done;
            insert.Reset();
            if (!ok)
                return false;
        }
        ns += clock.nsecsElapsed();
        done += n;
    }
    clock.restart();
    if (!c.Commit())
        return false;
    ns += clock.nsecsElapsed();
    seconds = double(ns) / 1e9;
    return true;
}

RegistrationInput InputOf(const QString& path, qint64 mcId)
{
    ScannedFile s;
    ScanFile(path, s);
    return RegistrationInput{path, QStringLiteral("BENCH.DAT"), s.SizeText, s.StartText, s.EndText,
                             QString::number(mcId), QStringLiteral("DAT")};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 records = 500000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--records"))
            records = std::max<qint64>(1, args[i + 1].toLongLong());
    }
    // Database errors go to the terminal instead of a message box.
    SetMsgBoxHandler([](const MsgBoxCall& call) {
        std::fprintf(stderr, "bench_registration: %s\n", qPrintable(call.text));
        return MsgBoxResult::Ok;
    });

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("BENCH.DAT"));
    const QString regPath = dir.filePath(QStringLiteral("registration.MDB"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.MDB"));
    QString error;
    if (!dir.isValid() || !WriteRecords(log, 0, records, true) || !CreateArchiveDatabase(regPath, &error)
        || !CreateArchiveDatabase(floorPath, &error)) {
        std::fprintf(stderr, "bench_registration: cannot prepare the files %s\n", qPrintable(error));
        return 1;
    }

    // The registration, as the window runs it.
    MdlADO reg;
    if (!reg.OpenDB(regPath, DbOpenMode::ReadWrite) || !reg.InsertDevice(QStringLiteral("Bench"))) {
        std::fprintf(stderr, "bench_registration: cannot open the database\n");
        return 1;
    }
    const qint64 mcId = reg.Connection().LastInsertId();
    QElapsedTimer clock;
    clock.start();
    const RegistrationInput input = InputOf(log, mcId);
    const bool registered = RegisterFile(reg, input) == RegistrationResult::Registered;
    const double regSeconds = double(clock.nsecsElapsed()) / 1e9;

    // The floor, on its own fresh copy.
    MdlADO floorDb;
    double floorSeconds = 0.0;
    if (!registered || !floorDb.OpenDB(floorPath, DbOpenMode::ReadWrite)
        || !InsertFloor(floorDb, log, records, floorSeconds)) {
        std::fprintf(stderr, "bench_registration: the run failed\n");
        return 1;
    }

    // The same file after it grew by one record.
    if (!WriteRecords(log, records, 1, false)) {
        std::fprintf(stderr, "bench_registration: cannot grow the file\n");
        return 1;
    }
    clock.restart();
    const bool again = RegisterFile(reg, InputOf(log, mcId)) == RegistrationResult::Reregistered;
    const double againSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int64_t stored = [&] {
        Statement q(reg.Connection(), QStringLiteral("SELECT COUNT(*) FROM CH_Data"));
        return q.Step() == Statement::Row ? q.ColumnInt(0) : -1;
    }();

    const double peak = PeakMemoryMB();
    const double ratio = regSeconds / floorSeconds;
    const bool met = again && stored == records + 1 && ratio <= kTargetRatio && peak >= 0 && peak < kTargetPeakMB;
    std::printf("records:                %lld (%.1f MB file)\n", static_cast<long long>(records),
                double(QFile(log).size()) / 1e6);
    std::printf("registration:           %.2f s, %.0f records/s (scan, read, format, insert, commit)\n", regSeconds,
                double(records) / regSeconds);
    std::printf("floor:                  %.2f s, %.0f records/s (the same rows preformatted, one statement, one transaction)\n",
                floorSeconds, double(records) / floorSeconds);
    std::printf("ratio:                  %.2f (target at most %.1f)\n", ratio, kTargetRatio);
    std::printf("grown by one, again:    %.2f s (%lld rows stored)\n", againSeconds, static_cast<long long>(stored));
    std::printf("peak memory:            %.1f MB (target below %.0f MB)\n", peak, kTargetPeakMB);
    std::printf("result:                 %s\n", met ? "met" : "NOT met");
    return met ? 0 : 2;
}
