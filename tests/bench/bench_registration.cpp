// bench_registration: registering log data files of 100,000, 1,000,000,
// 2,000,000 and 3,000,000 records, and registering them again after they
// grew by one record. For each size it generates a file and prints each
// figure beside its floor from the same run, as a ratio:
//
//   register  ScanFile and RegisterFile of the file into a fresh archive database,
//             as the registration window runs them
//               / the same rows, formatted beforehand (outside the clock), inserted into
//                 another fresh database by one prepared statement in one transaction
//                                                                          (target 1.5)
//   again     the file grown by one record, scanned and registered again
//               / the same for a file of 10,000 records grown by one record, in the
//                 same database: what registering again costs without a long file
//                                                                          (target 2)
//   memory    the process's peak memory so far                  (target below 100 MB)
//
// Each figure is the median of several runs, its floor run before and after
// each of them. Every run of "again" grows both files by one more record;
// the rows stored are checked against the records. Exit status 0 when every
// target is met, 2 when one is missed, 1 when the run could not be made.
//
//   bench_registration [--records N[,N...]] [--runs R] [--dir FOLDER]
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/FileViewData.h"
#include "archive/MdlADO.h"
#include "archive/Registration.h"
#include "common/LogDataFile.h"
#include "controls/MessageBox.h"
#include "tests/bench/BenchTiming.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kRegisterTarget = 1.5;
constexpr double kAgainTarget = 2.0;
constexpr double kTargetPeakMB = 100.0;
constexpr qint64 kSmallFile = 10000; // records of the file registered again beside the long one

// One record of the generated files: a second apart, six channels of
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

// Records first..first+count-1 as a new file (header first) or after its end.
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

// A fresh archive database with one device, open in db; false when it
// cannot be made.
bool FreshDatabase(MdlADO& db, const QString& path)
{
    db.CloseDB();
    QFile::remove(path);
    return CreateArchiveDatabase(path) && db.OpenDB(path, DbOpenMode::ReadWrite)
        && db.InsertDevice(QStringLiteral("Bench"));
}

// The floor: the rows the registration would store, formatted block by block
// outside the clock, then inserted with the clock running; milliseconds.
bool InsertFloor(MdlADO& db, const QString& path, qint64 records, double& ms)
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
            const std::optional<double> day = PackedDayNumber(LogRecordView(record).TimeStamp());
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
    ms = double(ns) / 1e6;
    return true;
}

// The file scanned and registered as the registration window does it; the
// result and the records read.
RegistrationResult Register(MdlADO& db, const QString& path, qint64* read = nullptr)
{
    ScannedFile s;
    ScanFile(path, s);
    const RegistrationInput input{path, QFileInfo(path).fileName(), s.SizeText, s.StartText, s.EndText,
                                  QStringLiteral("1"), QStringLiteral("DAT")};
    return RegisterFile(db, input, {}, nullptr, read);
}

qint64 StoredRows(MdlADO& db, const QString& path)
{
    Statement q(db.Connection(), QStringLiteral("SELECT COUNT(*) FROM CH_Data JOIN File_Info USING (F_ID) "
                                                "WHERE F_Name = ?"));
    return q.BindText(1, QFileInfo(path).fileName()) && q.Step() == Statement::Row ? q.ColumnInt(0) : -1;
}

// Every figure at one size: 0 when every target is met, 2 when one is
// missed, 1 when the run could not be made.
int RunSize(const QTemporaryDir& dir, qint64 records, int runs)
{
    const QString log = dir.filePath(QStringLiteral("BENCH%1.DAT").arg(records));
    const QString small = dir.filePath(QStringLiteral("SMALL%1.DAT").arg(records));
    const QString regPath = dir.filePath(QStringLiteral("registration.MDB"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.MDB"));
    if (!WriteRecords(log, 0, records, true) || !WriteRecords(small, 0, kSmallFile, true)) {
        std::fprintf(stderr, "bench_registration: cannot write the files\n");
        return 1;
    }
    std::printf("\n== %lld records, %.1f MB file\n", static_cast<long long>(records), double(QFile(log).size()) / 1e6);
    std::fflush(stdout);

    // The registration into a fresh database, its floor into another, in
    // turn; the databases are made outside the clock.
    MdlADO reg, floorDb;
    std::vector<double> floors, figures;
    bool fine = true;
    auto floor = [&] {
        double ms = 0;
        fine = FreshDatabase(floorDb, floorPath) && InsertFloor(floorDb, log, records, ms) && fine;
        floors.push_back(ms);
        floorDb.CloseDB();
    };
    floor();
    for (int i = 0; i < runs && fine; ++i) {
        fine = FreshDatabase(reg, regPath);
        figures.push_back(Bench::Ms([&] { fine = Register(reg, log) == RegistrationResult::Registered && fine; }));
        floor();
    }
    QFile::remove(floorPath);
    if (!fine || StoredRows(reg, log) != records) {
        std::fprintf(stderr, "bench_registration: the registration failed\n");
        return 1;
    }
    bool met = Bench::Report("register", Bench::Median(figures), Bench::Median(floors), "ms", kRegisterTarget);

    // Registered again after growing by one record, beside the same for the
    // small file, in the same database.
    if (Register(reg, small) != RegistrationResult::Registered) {
        std::fprintf(stderr, "bench_registration: the small file could not be registered\n");
        return 1;
    }
    qint64 grown = 0, smallGrown = 0, read = 0;
    auto growAndRegister = [&](const QString& path, qint64 size, qint64& by) {
        if (!WriteRecords(path, size + by, 1, false))
            return false;
        ++by;
        return Register(reg, path, &read) == RegistrationResult::Reregistered && read == 1;
    };
    const Bench::Medians again = Bench::InTurn(
        std::max(runs, 7), [&] { fine = growAndRegister(small, kSmallFile, smallGrown) && fine; },
        [&] { fine = growAndRegister(log, records, grown) && fine; });
    if (!fine || StoredRows(reg, log) != records + grown || StoredRows(reg, small) != kSmallFile + smallGrown) {
        std::fprintf(stderr, "bench_registration: registering again failed or read more than the new record\n");
        return 1;
    }
    met &= Bench::Report("again", again.figure, again.floor, "ms", kAgainTarget);
    reg.CloseDB();
    QFile::remove(regPath);
    QFile::remove(log);
    QFile::remove(small);

    const double peak = PeakMemoryMB();
    const bool small_enough = peak >= 0 && peak < kTargetPeakMB;
    std::printf("%-8s %11.1f MB peak                                              target %5.0f   %s\n", "memory", peak,
                kTargetPeakMB, small_enough ? "met" : "MISSED");
    std::fflush(stdout);
    return met && small_enough ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString sizes;
    int runs = 3;
    QString where;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--records"))
            sizes = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--dir"))
            where = args[i + 1];
    }
    // Database errors go to the terminal instead of a message box.
    SetMsgBoxHandler([](const MsgBoxCall& call) {
        std::fprintf(stderr, "bench_registration: %s\n", qPrintable(call.text));
        return MsgBoxResult::Ok;
    });
    QTemporaryDir dir(where.isEmpty() ? QDir::tempPath() + "/bench_registration-XXXXXX"
                                      : where + "/bench_registration-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_registration: cannot make a temporary folder\n");
        return 1;
    }
    std::printf("bench_registration: medians of %d runs (again: of %d)\n", runs, std::max(runs, 7));
    bool met = true;
    for (const long long records : Bench::Sizes(sizes, {100000, 1000000, 2000000, 3000000}, 1)) {
        const int result = RunSize(dir, qint64(records), runs);
        if (result == 1)
            return 1;
        met &= result == 0;
    }
    return met ? 0 : 2;
}
