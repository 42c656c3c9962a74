// bench_fileview: the file view over a long log data file. Generates a file
// of 500,000 records, opens it in the file view (the load its timer starts
// and the first paint of the rows, in a window already up) and exports it
// as .TXT, and prints each time beside its floor measured in the same run:
// for the opening, reading the file's bytes into new memory; for the
// export, writing as many bytes as the export has with one buffered write. Each figure is the best of a few runs. Exit status 0
// when both stay within 4 times their floor, 2 when one does not, 1 when the
// run could not be made.
//
//   bench_fileview [--records N] [--runs R] [--dir FOLDER]
#include "archive/FileViewData.h"
#include "archive/frmZT640_FileView.h"
#include "common/LogDataFile.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <malloc.h>

namespace {

constexpr double kTarget = 4.0;

QByteArray GenerateFile(qint64 records)
{
    LogFileHeader header;
    header.Model = 10;
    for (int c = 0; c < LOG_CHANNELS; ++c) {
        LogChannelBlock& ch = header.Channel[size_t(c)];
        ch.DecimalPoint = 1;
        ch.HighLimit = 200.0f;
        ch.LowLimit = -20.0f;
        ch.Unit = QStringLiteral("degC");
        ch.ChName = QStringLiteral("TEMP%1").arg(c + 1);
    }
    QByteArray bytes = EncodeLogHeader(header);
    bytes.reserve(LOG_HEADER_SIZE + records * LOG_RECORD_SIZE);
    uint32_t bits = 0x2545F491u;
    auto next = [&bits] { // xorshift: flags that change from record to record
        bits ^= bits << 13;
        bits ^= bits >> 17;
        bits ^= bits << 5;
        return bits;
    };
    for (qint64 j = 0; j < records; ++j) {
        LogRecord r;
        const qint64 s = j; // one record a second from 2024-01-01
        r.TimeStamp = PackDateTime(2024, 1 + int(s / 2419200 % 12), 1 + int(s / 86400 % 28), int(s / 3600 % 24),
                                   int(s / 60 % 60), int(s % 60));
        for (int c = 0; c < LOG_CHANNELS; ++c) // measured values with one decimal, as a recorder logs them
            r.PV[size_t(c)] = float(std::round((20.0 + 80.0 * std::sin(double(j) / 900.0 + c)) * 10.0) / 10.0);
        const uint32_t f = next();
        r.DiBits = uint8_t(f & 0x3F);
        r.BurnoutBits = (f >> 6) % 97 == 0 ? 0x3u << (2 * (f % 12)) : 0;
        r.RelayBits = uint16_t((f >> 8) & 0x0FFF);
        r.AlarmBits = (uint64_t(next()) << 16 | (f >> 16)) & 0xFFFFFFFFFFFFull;
        bytes += EncodeLogRecord(r);
    }
    return bytes;
}

// The best time of f over the runs; before each, prepare runs untimed.
template <typename F>
double BestOf(int runs, F&& f, const std::function<void()>& prepare = {})
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

bool Report(const char* what, double took, double floor)
{
    const double ratio = floor > 0 ? took / floor : std::numeric_limits<double>::infinity();
    std::printf("%-22s %9.4f s   floor %9.4f s   ratio %5.2f   (target <= %.0f)  %s\n", what, took, floor, ratio,
                kTarget, ratio <= kTarget ? "ok" : "MISSED");
    return ratio <= kTarget;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every big buffer, the floors' and the file view's alike, is memory
    // newly mapped from the system, as in a program that opens a file once;
    // without this the allocator would hand some runs memory already touched
    // and others fresh pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    QApplication app(argc, argv);
    qint64 records = 500000;
    int runs = 5;
    QString where;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--records")
            records = std::max<qint64>(1, args[i + 1].toLongLong());
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--dir")
            where = args[i + 1];
    }
    QTemporaryDir dir(where.isEmpty() ? QDir::tempPath() + "/bench_fileview-XXXXXX" : where + "/bench_fileview-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_fileview: cannot make a temporary folder\n");
        return 1;
    }
    const QString name = QStringLiteral("BENCH.DAT");
    const QString path = dir.filePath(name);
    {
        const QByteArray bytes = GenerateFile(records);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_fileview: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const qint64 fileSize = QFileInfo(path).size();
    std::printf("bench_fileview: %lld records, %lld bytes, best of %d runs\n", (long long)records,
                (long long)fileSize, runs);

    // Floor of the opening: the file's bytes into memory, one read.
    const double readFloor = BestOf(runs, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray all(f.size(), Qt::Uninitialized);
        return f.read(all.data(), all.size()) == all.size();
    });

    // The opening: the window up (as the registration window shows it), then
    // what its timer starts, the load, and the first paint of the rows.
    const FileViewSource source{dir.path(), name, QString::number(fileSize)};
    bool allShown = true;
    double open = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        frmZT640_FileView w(source);
        w.tmrRefresh->stop();
        w.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.tmrRefresh_Timer();
        w.repaint();
        open = std::min(open, double(t.nsecsElapsed()) / 1e9);
        allShown = allShown && w.Records().MaxRows() == records;
    }
    if (readFloor < 0 || !allShown) {
        std::fprintf(stderr, "bench_fileview: the file could not be read or shown whole\n");
        return 1;
    }

    // The export through the window's button, the dialog answered at once.
    frmZT640_FileView w(source);
    w.tmrRefresh_Timer();
    const QString out = dir.filePath("BENCH.TXT");
    SetFileDialogHandler([&](const FileDialogCall&) { return out; });
    SetMsgBoxHandler([](const MsgBoxCall& c) {
        std::fprintf(stderr, "bench_fileview: %s\n", qPrintable(c.text));
        return MsgBoxResult::Yes;
    });
    const double exportTime = BestOf(
        runs, [&] {
            w.btnFileConvert->click();
            return QFileInfo::exists(out);
        },
        [&] { QFile::remove(out); });
    const qint64 exportSize = QFileInfo(out).size();
    if (exportTime < 0 || exportSize <= 0) {
        std::fprintf(stderr, "bench_fileview: the export was not written\n");
        return 1;
    }

    // Floor of the export: as many bytes written with one buffered write.
    const QByteArray block(exportSize, 'X');
    const QString plain = dir.filePath("PLAIN.TXT");
    const double writeFloor = BestOf(
        runs, [&] {
            QFile f(plain);
            return f.open(QIODevice::WriteOnly) && f.write(block) == block.size() && f.flush();
        },
        [&] { QFile::remove(plain); });
    if (writeFloor < 0) {
        std::fprintf(stderr, "bench_fileview: cannot write %s\n", qPrintable(plain));
        return 1;
    }

    std::printf("export: %lld bytes\n", (long long)exportSize);
    const bool openOk = Report("open in the file view", open, readFloor);
    const bool exportOk = Report("export as .TXT", exportTime, writeFloor);
    return openOk && exportOk ? 0 : 2;
}
