// bench_gview: the graph viewer on 100,000, 1,000,000 and 3,000,000 samples.
// For each size it builds an archive database with one device whose samples
// lie over ten files, opens the graph window on it and prints each measured
// figure beside its floor from the same run, as a ratio:
//
//   load   LoadSamples of the whole range   / the same rows and columns read in key order, file
//                                             after file, by one prepared statement, no sort,
//                                             the value texts read as numbers        (target 1.2)
//   draw   a full DrawCurves                / one pass reading every value of the store (target 10)
//   zoom   a zoom to 1 % of the range       / the same zoom on a store of the samples of the
//                                             window it ends in                      (target 2)
//   press  a read-out press in that window  / the same press on that store            (target 2)
//   store  bytes held per sample                                                      (target 64)
//   table  opening the sample table over the store  / LoadSamples of the whole range
//                                             (target 0.05 from 1,000,000 samples on)
//   export the table exported as .TXT                / writing as many bytes into a new file with
//                                                     one write                      (target 2.5)
//
// The load, the draw, the table and the export are medians of several runs,
// their floors run before and after each of them; the zoom and the press are
// medians too. The process keeps its memory as the graph viewer program does
// (KeepLargeBlocksForReuse). The store of the window's samples holds exactly the samples of the
// window the zoom ends in (it is loaded over that window, and its zoom is a
// band over the whole plot, which ends in the same window): both zooms draw
// the same picture and both presses read the same sample, so the ratios show
// what the samples outside the window cost. For comparison the run also
// prints the zoom to 1 % of a store of 10,000 samples (a window of 100).
//
// Exit status 0 when every target is met, 2 when one is missed, 1 when the
// run could not be made.
//
//   bench_gview [--samples N[,N...]] [--files F] [--folder DIR]
//
// --folder builds the archive in DIR/DB (made if missing; a database there
// already is replaced) and leaves the one of the last size there, for a
// look with ZT640_GView.
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/MdlADO.h"
#include "controls/MessageBox.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "tests/bench/BenchFiles.h"
#include "tests/bench/BenchTiming.h"
#include "tests/support/TestSupport.h"
#include "viewer/frmZT640_GView.h"
#include "viewer/frmZT640_GView_Data.h"
#include "viewer/GraphViewerProgram.h"
#include "viewer/RangeQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kLoadTarget = 1.2;
constexpr double kDrawTarget = 10.0;
constexpr double kZoomTarget = 2.0;
constexpr double kPressTarget = 2.0;
constexpr double kBytesTarget = 64.0;
constexpr int kSmallStore = 10000;
constexpr double kTableTarget = 0.05;
constexpr int kTableTargetFrom = 1000000; // samples; below, the window's own making outweighs the table
constexpr double kExportTarget = 2.5;

// The floor of the load: the same rows and columns of the range read in the
// table's key order, file after file, by one prepared statement, without a
// sort, each value text read as the program reads it (an empty one is no
// value, any other its leading number); on a connection of its own, opened
// as the program opens its connections, with nothing else to do (the
// window's connection lets the window paint while a statement runs).
int KeyOrderRead(sqlite3* db, qint64 device, double start, double end)
{
    std::vector<sqlite3_int64> files;
    sqlite3_stmt* f = nullptr;
    sqlite3_prepare_v2(db, "SELECT F_ID FROM File_Info WHERE MC_ID = ? ORDER BY F_ID", -1, &f, nullptr);
    sqlite3_bind_int64(f, 1, device);
    while (sqlite3_step(f) == SQLITE_ROW)
        files.push_back(sqlite3_column_int64(f, 0));
    sqlite3_finalize(f);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT PDT, VD01, VD02, VD03, VD04, VD05, VD06 FROM CH_Data "
                       "WHERE F_ID = ? AND PDT BETWEEN ? AND ?",
                       -1, &q, nullptr);
    double sum = 0;
    int rows = 0;
    for (const sqlite3_int64 file : files) {
        sqlite3_bind_int64(q, 1, file);
        sqlite3_bind_double(q, 2, start - 0.5 / 86400);
        sqlite3_bind_double(q, 3, end + 0.5 / 86400);
        while (sqlite3_step(q) == SQLITE_ROW) {
            sum += sqlite3_column_double(q, 0);
            for (int c = 1; c <= 6; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                const int n = sqlite3_column_bytes(q, c);
                int b = 0;
                while (text && b < n && text[b] == ' ')
                    ++b;
                sum += !text || b == n ? NO_VALUE : LeadingNumberOfBytes(text + b, n - b);
            }
            ++rows;
        }
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    if (std::isnan(sum))
        std::printf(" ");
    return rows;
}

// The floor of the draw: every value of the store read once.
void ReadStore(const SampleStore& s)
{
    double sum = 0;
    const size_t n = s.SampleTime.size();
    for (size_t i = 0; i < n; ++i)
        sum += s.SampleTime[i];
    for (int ch = 1; ch <= kViewerChannels; ++ch) {
        const std::vector<double>& v = s.SampleValue(ch);
        for (size_t i = 0; i < n; ++i)
            sum += v[i];
    }
    if (std::isnan(sum))
        std::printf(" ");
}

void SetRange(frmZT640_GView& w, double start, double end)
{
    w.sprdDT_SEGrid->SetText(1, 1, DayNumberText(start).left(10));
    w.sprdDT_SEGrid->SetText(1, 2, DayNumberText(start).right(8));
    w.sprdDT_SEGrid->SetText(2, 1, DayNumberText(end).left(10));
    w.sprdDT_SEGrid->SetText(2, 2, DayNumberText(end).right(8));
}

struct ViewTimes {
    double zoom = 0;
    double press = 0;
};

// A zoom in mode X by a band from x0 to x1, timed over several runs (Out
// after each), then read-out presses in the window it ends in. The window
// stays zoomed; the window zoomed to is returned in *window.
ViewTimes ZoomAndPress(frmZT640_GView& w, float x0, float x1, int runs, ZoomHistory::Level* window = nullptr)
{
    ViewTimes t;
    w.optSelectBlock[1]->setChecked(true);
    w.optSelectBlock_Click(1);
    t.zoom = Bench::MedianMs(
        runs,
        [&] {
            w.PlotMouseDown(x0, 100);
            w.PlotMouseUp(x1, 100);
        },
        [&] { w.btnZoomOut_Click(); });
    w.PlotMouseDown(x0, 100);
    w.PlotMouseUp(x1, 100);
    if (window)
        *window = w.State().Zoom.Current();
    w.optSelectBlock[0]->setChecked(true);
    w.optSelectBlock_Click(0);
    w.chbViewPoint->setChecked(true);
    int i = 0;
    t.press = Bench::MedianMs(runs * 5, [&] { w.PlotMouseDown(float(3000 + (i++ % 50) * 150), 3000); });
    w.chbViewPoint->setChecked(false);
    return t;
}

bool Report(const char* what, double value, const char* unit, double floor, double target)
{
    return Bench::Report(what, value, floor, unit, target);
}

// ---- The sample table and its export ---------------------------------------

// Opening "Data View" over the store: the window built, its table filled as
// its start timer does, shown and painted once.
double OpenTable(const SampleStore& store)
{
    QElapsedTimer t;
    t.start();
    {
        frmZT640_GView_Data table(store);
        table.tmrRefresh_Timer();
        table.show();
        QCoreApplication::processEvents();
        if (table.Rows().rowCount() != store.SampleCount())
            std::fprintf(stderr, "the table shows %d rows of %d\n", table.Rows().rowCount(), store.SampleCount());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor of the export: as many bytes into a new file of the same folder
// with one write.
void WriteAtOnce(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (fd >= 0)
        ::close(fd);
    if (done != bytes.size())
        std::fprintf(stderr, "the floor's file could not be written\n");
}

// The table over the whole store and its export as .TXT, each beside its
// floor; true when both targets are met.
bool TableAndExport(const SampleStore& store, double load, const QString& folder)
{
    const double open = Bench::MedianMs(5, [&] { OpenTable(store); });
    bool met = Report("table", open, "ms", load, store.SampleCount() >= kTableTargetFrom ? kTableTarget : 0.0);

    SampleTable::SampleTableModel table(store);
    table.SetRowCount(store.SampleCount());
    const QString target = folder + QStringLiteral("/bench.TXT");
    const QString floorFile = folder + QStringLiteral("/floor.TXT");
    QString why;
    if (!SampleTable::ExportCommaText(target, table, &why)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(why));
        return false;
    }
    const QByteArray same(QFileInfo(target).size(), 'x');
    QFile::remove(target);
    // Both write new files: dropping a former one is the file system's
    // work, not the export's. An export of a small store takes a few
    // milliseconds, where one late wake-up of a thread moves a median of five:
    // small stores take more runs.
    const int runs = store.SampleCount() < 1000000 ? 21 : 5;
    const Bench::Medians exported = Bench::InTurn(
        runs, [&] { WriteAtOnce(floorFile, same); }, [&] { SampleTable::ExportCommaText(target, table); },
        [&] {
            QFile::remove(target);
            QFile::remove(floorFile);
        });
    met &= Report("export", exported.figure, "ms", exported.floor, kExportTarget);
    return met;
}

// Every figure at one size; 0 when every target is met, 2 when one is
// missed, 1 when the run could not be made.
int RunSize(int samples, int files)
{
    std::printf("\n== %d samples in %d files: building the archive...\n", samples, files);
    std::fflush(stdout);
    double firstDay = 0;
    if (!Bench::FreshArchive(samples, files, firstDay))
        return 1;
    const double lastDay = firstDay + (samples - 1) / 86400.0;
    const qint64 device = 1;

    frmZT640_GView w;
    if (w.StartFailed())
        return 1;
    w.DeviceChosen(QStringLiteral("Bench"), QString::number(device));
    w.tmrRefreshRange_Timer();
    SetRange(w, firstDay, lastDay);
    w.btnLoad_Click();
    if (w.State().Store.SampleCount() != samples) {
        std::fprintf(stderr, "loaded %d samples of %d\n", w.State().Store.SampleCount(), samples);
        return 1;
    }

    bool met = true;
    Database floorDb;
    if (!floorDb.Open(LiveDatabasePath(), DbOpenMode::ReadOnly)) {
        std::fprintf(stderr, "cannot open the archive: %s\n", qPrintable(floorDb.LastError().Description));
        return 1;
    }
    sqlite3* handle = floorDb.Handle();
    int rows = 0;
    const Bench::Medians load = Bench::InTurn(
        5, [&] { rows = KeyOrderRead(handle, device, firstDay, lastDay); }, [&] { w.LoadSamples(); });
    if (rows != samples || w.State().Store.SampleCount() != samples) {
        std::fprintf(stderr, "the floor read %d rows, the load %d, of %d\n", rows, w.State().Store.SampleCount(),
                     samples);
        return 1;
    }
    met &= Report("load", load.figure, "ms", load.floor, kLoadTarget);

    const double bytes = double(w.State().Store.BytesHeld()) / w.State().Store.SampleCount();
    std::printf("%-8s %11.1f bytes a sample                                          target %5.0f   %s\n", "store",
                bytes, kBytesTarget, bytes <= kBytesTarget ? "met" : "MISSED");
    met &= bytes <= kBytesTarget;

    const Bench::Medians draw = Bench::InTurn(5, [&] { ReadStore(w.State().Store); }, [&] { w.DrawCurves(); });
    met &= Report("draw", draw.figure, "ms", draw.floor, kDrawTarget);
    met &= TableAndExport(w.State().Store, load.figure, QFileInfo(LiveDatabasePath()).absolutePath());

    // 1 % of 13200 twips in the middle of the plot.
    ZoomHistory::Level window;
    const ViewTimes big = ZoomAndPress(w, 6534, 6666, 30, &window);

    // The store of the window's samples, zoomed to the same window.
    SetRange(w, window.start, window.end);
    w.btnLoad_Click();
    const int inWindow = w.State().Store.SampleCount();
    const ViewTimes same = ZoomAndPress(w, 0, 13200, 30);
    std::printf("%d samples in the zoomed window\n", inWindow);
    met &= Report("zoom", big.zoom, "ms", same.zoom, kZoomTarget);
    met &= Report("press", big.press, "ms", same.press, kPressTarget);

    // For comparison: the zoom to 1 % of a store of 10,000 samples.
    w.btnZoomReset_Click();
    SetRange(w, firstDay, firstDay + (kSmallStore - 1) / 86400.0);
    w.btnLoad_Click();
    if (w.State().Store.SampleCount() != kSmallStore) {
        std::fprintf(stderr, "loaded %d samples of %d\n", w.State().Store.SampleCount(), kSmallStore);
        return 1;
    }
    const ViewTimes small = ZoomAndPress(w, 6534, 6666, 30);
    std::printf("(a zoom to 1 %% of a store of %d samples: %.3f ms, a press there %.3f ms)\n", kSmallStore, small.zoom,
                small.press);
    return met ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLargeBlocksForReuse(); // as the graph viewer program does
    QApplication app(argc, argv);
    QString sizes;
    int files = 10;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--samples")
            sizes = args[i + 1];
        else if (args[i] == "--files")
            files = std::clamp(args[i + 1].toInt(), 1, 1000);
        else if (args[i] == "--folder")
            keep = args[i + 1];
    }
    SetMsgBoxHandler([](const MsgBoxCall& c) {
        std::fprintf(stderr, "message: %s\n", qPrintable(c.text));
        return MsgBoxResult::Ok;
    });

    TempProgramFolder folder;
    if (!keep.isEmpty())
        SetProgramFolder(QDir(keep).absolutePath());
    bool met = true;
    for (const long long samples : Bench::Sizes(sizes, {100000, 1000000, 3000000}, 2 * kSmallStore)) {
        const int result = RunSize(int(std::min<long long>(samples, 100000000)), files);
        if (result == 1)
            return 1;
        met &= result == 0;
    }
    return met ? 0 : 2;
}
