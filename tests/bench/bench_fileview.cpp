// bench_fileview: the file view over long log data files of 100,000,
// 1,000,000, 2,000,000 and 3,000,000 records. For each size it generates a
// file, and prints each figure beside its floor measured in the same run, as
// a ratio:
//
//   screen  opening the file in the file view: what its timer starts and the
//           first paint of the rows, in a window already up
//                            / the same for a file of 10,000 records
//                                                  (target 2 up to 2,000,000 records)
//   read    opening it and reading every record in
//                            / reading the file's bytes with one read into
//                              memory already in use
//                                                  (target 4 from 1,000,000 records on)
//   export  exporting it as .TXT through the window's Export button
//                            / writing as many bytes into a new file with one write
//                                                  (target 2.5)
//
// Every figure is the median of several runs, its floor run before and
// after each of them. The
// process keeps its memory as the graph viewer program does
// (KeepLargeBlocksForReuse). Exit status 0 when every target is met, 2 when
// one is missed, 1 when the run could not be made.
//
//   bench_fileview [--records N[,N...]] [--runs R] [--dir FOLDER]
#include "archive/FileViewData.h"
#include "archive_windows/frmZT640_FileView.h"
#include "common/LogDataFile.h"
#include "controls/MessageBox.h"
#include "tests/bench/BenchFiles.h"
#include "tests/bench/BenchTiming.h"
#include "viewer/GraphViewerProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double kScreenTarget = 2.0;
// Beyond this the table's header alone, an entry a row kept by the view,
// costs about as much as a first screen.
constexpr qint64 kScreenTargetUpTo = 2000000;
constexpr double kReadTarget = 4.0;
// Below this the window's own work at opening (about a millisecond) weighs
// more than the reading.
constexpr qint64 kReadTargetFrom = 1000000;
constexpr double kExportTarget = 2.5;
constexpr qint64 kSmallFile = 10000; // records of the screen's floor

// A file of the folder as the registration window hands it to the view.
FileViewSource Source(const QTemporaryDir& dir, const QString& name)
{
    return FileViewSource{dir.path(), name, QString::number(QFileInfo(dir.filePath(name)).size())};
}

// The window up as the registration window shows it, before the timer that
// starts the loading.
std::unique_ptr<frmZT640_FileView> ShownWindow(const FileViewSource& source)
{
    auto w = std::make_unique<frmZT640_FileView>(source);
    w->tmrRefresh->stop();
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The first screen: what the timer starts and the first paint of the rows.
// The window goes afterwards, untimed.
double FirstScreen(const FileViewSource& source, qint64 records, bool& shown)
{
    auto w = ShownWindow(source);
    const double ms = Bench::Ms([&] {
        w->tmrRefresh_Timer();
        w->repaint();
    });
    shown = shown && w->Records().MaxRows() == records && w->Records().Text(1, FileView::kColTime).size() == 19;
    return ms;
}

// One read of the whole file into memory already in use.
bool ReadAtOnce(const QString& path, QByteArray& into)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && f.read(into.data(), into.size()) == into.size();
}

// Every figure at one size: 0 when every target is met, 2 when one is
// missed, 1 when the run could not be made.
int RunSize(const QTemporaryDir& dir, qint64 records, int runs)
{
    const QString name = QStringLiteral("BENCH%1.DAT").arg(records);
    const QString path = dir.filePath(name);
    if (!Bench::GenerateLogFile(path, records)) {
        std::fprintf(stderr, "bench_fileview: cannot write %s\n", qPrintable(path));
        return 1;
    }
    const FileViewSource source = Source(dir, name);
    const FileViewSource small = Source(dir, QStringLiteral("SMALL.DAT"));
    std::printf("\n== %lld records, %lld bytes\n", (long long)records, (long long)QFileInfo(path).size());
    std::fflush(stdout);

    bool fine = true;
    const Bench::Medians screen = Bench::InTurn(
        runs, [&] { FirstScreen(small, kSmallFile, fine); },
        [&] { FirstScreen(source, records, fine); });

    QByteArray inUse(QFileInfo(path).size(), '\0'); // memory in use: touched once, before
    std::unique_ptr<frmZT640_FileView> w;
    const Bench::Medians read = Bench::InTurn(
        runs, [&] { fine = ReadAtOnce(path, inUse) && fine; },
        [&] {
            w->tmrRefresh_Timer();
            fine = w->Records().ReadAll() && w->Records().MaxRows() == records && fine;
        },
        [&] { w = ShownWindow(source); });
    if (!fine) {
        std::fprintf(stderr, "bench_fileview: the file could not be read or shown whole\n");
        return 1;
    }

    // The export through the window's button, the dialog answered at once,
    // of a view with every record in, beside as many bytes written into a
    // new file with one write. Both write new files: dropping a former one
    // is the file system's work, not the export's.
    w = ShownWindow(source);
    w->tmrRefresh_Timer();
    w->Records().ReadAll();
    const QString out = dir.filePath("BENCH.TXT");
    const QString plain = dir.filePath("PLAIN.TXT");
    SetFileDialogHandler([&](const FileDialogCall&) { return out; });
    w->btnFileConvert->click();
    const qint64 exportSize = QFileInfo(out).size();
    QFile::remove(out);
    if (exportSize <= 0) {
        std::fprintf(stderr, "bench_fileview: the export was not written\n");
        return 1;
    }
    const QByteArray block(exportSize, 'X');
    const Bench::Medians exported = Bench::InTurn(
        runs,
        [&] {
            QFile f(plain);
            fine = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(block) == block.size() && fine;
        },
        [&] {
            w->btnFileConvert->click();
            fine = QFileInfo(out).size() == exportSize && fine;
        },
        [&] {
            QFile::remove(out);
            QFile::remove(plain);
        });
    w.reset();
    QFile::remove(path);
    if (!fine) {
        std::fprintf(stderr, "bench_fileview: the export or its floor could not be written\n");
        return 1;
    }

    bool met = Bench::Report("screen", screen.figure, screen.floor, "ms",
                             records <= kScreenTargetUpTo ? kScreenTarget : 0.0);
    met &= Bench::Report("read", read.figure, read.floor, "ms", records >= kReadTargetFrom ? kReadTarget : 0.0);
    std::printf("(export: %lld bytes)\n", (long long)exportSize);
    met &= Bench::Report("export", exported.figure, exported.floor, "ms", kExportTarget);
    return met ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLargeBlocksForReuse();
    QApplication app(argc, argv);
    QString sizes;
    int runs = 5;
    QString where;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--records")
            sizes = args[i + 1];
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--dir")
            where = args[i + 1];
    }
    QTemporaryDir dir(where.isEmpty() ? QDir::tempPath() + "/bench_fileview-XXXXXX" : where + "/bench_fileview-XXXXXX");
    if (!dir.isValid() || !Bench::GenerateLogFile(dir.filePath(QStringLiteral("SMALL.DAT")), kSmallFile)) {
        std::fprintf(stderr, "bench_fileview: cannot make a temporary folder with its files\n");
        return 1;
    }
    SetMsgBoxHandler([](const MsgBoxCall& c) {
        std::fprintf(stderr, "bench_fileview: %s\n", qPrintable(c.text));
        return MsgBoxResult::Yes;
    });
    std::printf("bench_fileview: medians of %d runs\n", runs);
    bool met = true;
    for (const long long records : Bench::Sizes(sizes, {100000, 1000000, 2000000, 3000000}, 1)) {
        const int result = RunSize(dir, qint64(std::min<long long>(records, INT_MAX)), runs);
        if (result == 1)
            return 1;
        met &= result == 0;
    }
    return met ? 0 : 2;
}
