// bench_gaps: whether the windows stay alive during their long jobs at the
// archive's full size. While each job runs, a heartbeat timer of 5 ms
// notes every turn of the window's event loop; the figure is the longest
// gap between two turns (from the press that starts the job to its end),
// printed beside its floor, the longest gap of the same event loop idle for
// half a second before and after each run:
//
//   load     Load in the graph viewer of 5,000,000 samples
//   bload    the same Load in the backup viewer, on the archive as a chosen database
//   table    opening Data View over those samples, until its table is filled and shown
//   texport  Data View's export of them as .TXT
//   register registering a log data file of 2,000,000 records
//   open     opening that file in the file view, until every record is in
//   fexport  the file view's export of it as .TXT
//
// and, for the jobs that can be stopped, the time from an Escape pressed
// half-way through to the window being back as before (a `stop` line after
// the job's; its floor is the same idle loop's gap). Each figure is the
// median of the runs (the worst run printed beside it). The target of every
// figure is 200 ms; the exit status is 0 when each is met, 2 when one is
// missed, 1 when the run could not be made.
//
//   bench_gaps [--samples N[,N...]] [--records N[,N...]] [--runs R] [--folder DIR]
//
// --folder builds the archive and the file in DIR (made if missing).
#include "archive/ArchiveSchema.h"
#include "archive/MdlADO.h"
#include "archive/Registration.h"
#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_FileView.h"
#include "archive_windows/frmZT640_GRegFile.h"
#include "bview/BackupViewerMode.h"
#include "controls/GradientLabel.h"
#include "controls/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/bench/BenchFiles.h"
#include "tests/bench/BenchTiming.h"
#include "tests/support/TestSupport.h"
#include "viewer/frmZT640_GView.h"
#include "viewer/frmZT640_GView_Data.h"
#include "viewer/GraphViewerProgram.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <QLabel>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kTargetMs = 200.0;
constexpr int kBeatMs = 5;
constexpr int kIdleMs = 500;

// The turns of the event loop, noted by a timer that fires every 5 ms
// whenever the loop runs.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kBeatMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
    }
    void Start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap, up to now, in milliseconds.
    double Stop()
    {
        Beat();
        timer_.stop();
        return double(longest_) / 1e6;
    }

private:
    void Beat()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

Heartbeat* beat = nullptr;

// Runs the event loop until done() holds (looked at every millisecond) or
// ms have passed; whether it holds.
bool LoopUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer t;
    t.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || t.elapsed() >= ms)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    return done();
}

// The longest gap of the event loop with nothing to do.
double IdleGap()
{
    beat->Start();
    LoopUntil([] { return false; }, kIdleMs);
    return beat->Stop();
}

struct Figures {
    std::vector<double> gaps, floors, took;
};

// Runs a job `runs` times with the heartbeat going, the idle loop before
// and after each run. prepare runs before each, untimed. False when a run
// did not do its job.
bool Gaps(int runs, const std::function<bool()>& job, Figures& f, const std::function<void()>& prepare = {})
{
    f.floors.push_back(IdleGap());
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        beat->Start();
        const bool done = job();
        f.gaps.push_back(beat->Stop());
        f.took.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!done)
            return false;
        f.floors.push_back(IdleGap());
    }
    return true;
}

// The time from Escape, pressed in the window `afterMs` into the job, to
// the job's end: `runs` times. unchanged tells whether the job left what it
// works on as it was.
bool Stops(int runs, QWidget* window, double afterMs, const std::function<void()>& job,
           const std::function<bool()>& unchanged, Figures& f, const std::function<void()>& prepare = {})
{
    f.floors.push_back(IdleGap());
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer sincePress;
        bool pressed = false;
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] {
            pressed = true;
            sincePress.start();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        press.start(int(afterMs));
        job();
        press.stop();
        if (!pressed) { // too short to be stopped: nothing to measure
            f.gaps.clear();
            return true;
        }
        const double ms = double(sincePress.nsecsElapsed()) / 1e6;
        if (!unchanged()) {
            std::fprintf(stderr, "the stopped job changed what it works on\n");
            return false;
        }
        f.gaps.push_back(ms);
        f.floors.push_back(IdleGap());
    }
    return true;
}

bool Report(const char* what, const Figures& f)
{
    if (f.gaps.empty()) {
        std::printf("%-8s (the job ends before a press half-way through it)\n", what);
        return true;
    }
    const double figure = Bench::Median(f.gaps);
    const double floor = Bench::Median(f.floors);
    const double worst = *std::max_element(f.gaps.begin(), f.gaps.end());
    const bool met = figure <= kTargetMs;
    std::printf("%-8s %9.1f ms (worst %7.1f)   floor %5.1f ms   ratio %6.1f   target %5.0f ms   %s", what, figure, worst,
                floor, floor > 0 ? figure / floor : 0.0, kTargetMs, met ? "met" : "MISSED");
    if (!f.took.empty())
        std::printf("   (the job %.0f ms)", Bench::Median(f.took));
    std::printf("\n");
    std::fflush(stdout);
    return met;
}

void SetRange(frmZT640_GView& w, double start, double end)
{
    w.sprdDT_SEGrid->SetText(1, 1, DayNumberText(start).left(10));
    w.sprdDT_SEGrid->SetText(1, 2, DayNumberText(start).right(8));
    w.sprdDT_SEGrid->SetText(2, 1, DayNumberText(end).left(10));
    w.sprdDT_SEGrid->SetText(2, 2, DayNumberText(end).right(8));
}

// Load and its stop in one of the two viewers, over the whole range.
bool LoadFigures(frmZT640_GView& w, const char* name, int samples, double first, double last, int runs, bool& met)
{
    w.show();
    QCoreApplication::processEvents();
    auto load = [&] {
        SetRange(w, first, last);
        w.btnLoad_Click();
        return w.State().Store.SampleCount() == samples;
    };
    Figures gaps;
    if (!Gaps(runs, load, gaps)) {
        std::fprintf(stderr, "%s: loaded %d samples of %d\n", name, w.State().Store.SampleCount(), samples);
        return false;
    }
    met &= Report(name, gaps);
    // Escape half-way through the same Load: the store loaded before stays
    // (a new one would be in arrays of its own).
    Figures stops;
    const double* before = w.State().Store.SampleTime.data();
    if (!Stops(
            runs, &w, Bench::Median(gaps.took) / 2, [&] { load(); },
            [&] {
                const SampleStore& store = w.State().Store;
                return store.SampleCount() == samples && store.SampleTime.data() == before;
            },
            stops))
        return false;
    met &= Report("stop", stops);
    return true;
}

// The Export button of a window, the dialog answered with `path` (a file
// there is replaced).
bool ExportThrough(const std::function<void()>& click, const QString& path)
{
    SetFileDialogHandler([path](const FileDialogCall&) { return path; });
    click();
    SetFileDialogHandler({});
    return QFileInfo::exists(path);
}

// A former file where an export goes, and whether it is still there as it
// was with nothing beside it.
void Former(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("former");
}
bool Unchanged(const QString& path)
{
    QFile f(path);
    const QStringList beside = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.TXT*")}, QDir::Files);
    const bool same = f.open(QIODevice::ReadOnly) && f.readAll() == "former" && beside.size() == 1;
    if (!same)
        std::fprintf(stderr, "%s: %lld bytes, beside it %s\n", qPrintable(path), (long long)f.size(),
                     qPrintable(beside.join(QLatin1Char(' '))));
    return same;
}

// Opening a window made by make(), until shown() holds (the window fills
// itself from its timers) and it has painted; the window stays open.
template <typename Window, typename Make>
bool OpenFigures(const char* name, std::unique_ptr<Window>& window, Make make, const std::function<bool()>& shown,
                 int runs, bool& met)
{
    Figures gaps;
    if (!Gaps(
            runs,
            [&] {
                window = make();
                window->show();
                return LoopUntil(shown, 60000) && (QCoreApplication::processEvents(), true);
            },
            gaps, [&] { window.reset(); })) {
        std::fprintf(stderr, "%s: the window did not fill\n", name);
        return false;
    }
    met &= Report(name, gaps);
    return true;
}

// An export through the window's Export button, and its stop, into the
// folder; false when one did not do its job.
bool ExportFigures(const char* name, QWidget* window, const std::function<void()>& click, const QString& folder,
                   int runs, bool& met)
{
    const QString out = folder + QStringLiteral("/gaps.TXT");
    Figures gaps;
    if (!Gaps(runs, [&] { return ExportThrough(click, out); }, gaps, [&] { QFile::remove(out); })) {
        std::fprintf(stderr, "%s: nothing written\n", name);
        return false;
    }
    met &= Report(name, gaps);
    Figures stops;
    if (!Stops(
            runs, window, Bench::Median(gaps.took) / 2, [&] { ExportThrough(click, out); },
            [&] { return Unchanged(out); }, stops, [&] { Former(out); }))
        return false;
    met &= Report("stop", stops);
    QFile::remove(out);
    return true;
}

// The jobs of the two viewers over an archive of `samples` samples: 0 when
// every target is met, 2 when one is missed, 1 when the run could not be
// made.
int RunArchive(int samples, int runs, const QString& folder)
{
    bool met = true;
    std::printf("\n== %d samples: building the archive...\n", samples);
    std::fflush(stdout);
    double first = 0;
    if (!Bench::FreshArchive(samples, 10, first))
        return 1;
    const double last = first + (samples - 1) / 86400.0;
    {
        frmZT640_GView w;
        if (w.StartFailed())
            return 1;
        w.DeviceChosen(QStringLiteral("Bench"), QStringLiteral("1"));
        w.tmrRefreshRange_Timer();
        if (!LoadFigures(w, "load", samples, first, last, runs, met))
            return 1;

        // Data View over the loaded samples: opened until its table shows them.
        std::unique_ptr<frmZT640_GView_Data> data;
        if (!OpenFigures(
                "table", data, [&] { return std::make_unique<frmZT640_GView_Data>(w.State().Store, &w); },
                [&] { return data->Rows().rowCount() == samples; }, runs, met))
            return 1;
        if (!ExportFigures("texport", data.get(), [&] { data->btnFileConvert_Click(); }, folder, runs, met))
            return 1;
        data.reset();
    }
    {
        frmZT640_GView b(std::make_unique<BackupViewerMode>());
        auto& mode = dynamic_cast<BackupViewerMode&>(b.Mode());
        mode.Db()->DBPath = LiveDatabasePath();
        if (!mode.Db()->OpenDB())
            return 1;
        b.DeviceChosen(QStringLiteral("Bench"), QStringLiteral("1"));
        b.tmrRefreshRange_Timer();
        if (!LoadFigures(b, "bload", samples, first, last, runs, met))
            return 1;
    }
    QFile::remove(LiveDatabasePath());
    return met ? 0 : 2;
}

// The jobs of the file view and the registration over a log data file of
// `records` records, likewise.
int RunFile(int records, int runs, const QString& folder)
{
    bool met = true;
    std::printf("\n== %d records: writing the file...\n", records);
    std::fflush(stdout);
    const QString name = QStringLiteral("GAPS.DAT");
    const QString path = folder + QLatin1Char('/') + name;
    if (!Bench::GenerateLogFile(path, records))
        return 1;
    const FileViewSource source{folder, name, QString::number(QFileInfo(path).size())};
    std::unique_ptr<frmZT640_FileView> view;
    if (!OpenFigures(
            "open", view, [&] { return std::make_unique<frmZT640_FileView>(source); },
            [&] { return view->Records().MaxRows() == records && view->Records().AllRead(); }, runs, met))
        return 1;
    if (!ExportFigures("fexport", view.get(), [&] { view->btnFileConvert_Click(); }, folder, runs, met))
        return 1;
    view.reset();

    // ---- its registration, into an archive without it
    MdlADO db;
    auto freshArchive = [&] {
        db.CloseDB();
        double none = 0;
        return Bench::FreshArchive(0, 1, none) && db.OpenDB();
    };
    if (!freshArchive())
        return 1;
    QFile lastFolder(ProgramPath(QStringLiteral("CFG/Last.FLD")));
    QDir().mkpath(ProgramPath(QStringLiteral("CFG")));
    if (!lastFolder.open(QIODevice::WriteOnly) || lastFolder.write(folder.toUtf8() + "\r\n") <= 0)
        return 1;
    lastFolder.close();
    frmZT640_GRegFile reg(db);
    reg.DbSizeLimit = std::numeric_limits<qint64>::max();
    reg.show();
    reg.lblMC_ID->setText(QStringLiteral("1"));
    reg.lblMC_Name->SetCaption(QStringLiteral("Bench"));
    auto registered = [&] {
        qint64 files = -1;
        db.RunSilent(QStringLiteral("SELECT COUNT(*) FROM File_Info"), {},
                     [&](const Statement& q) { files = q.ColumnInt(0); });
        return files;
    };
    auto chooseFile = [&] {
        if (!freshArchive())
            std::fprintf(stderr, "cannot make the archive again\n");
        reg.File1->ClickFile(name);
    };
    Figures regist;
    if (!Gaps(runs, [&] { reg.btnSave_Click(); return registered() == 1; }, regist, chooseFile)) {
        std::fprintf(stderr, "register: the file was not registered\n");
        return 1;
    }
    met &= Report("register", regist);
    Figures rstop;
    if (!Stops(
            runs, &reg, Bench::Median(regist.took) / 2, [&] { reg.btnSave_Click(); }, [&] { return registered() == 0; },
            rstop, chooseFile))
        return 1;
    met &= Report("stop", rstop);
    db.CloseDB();
    QFile::remove(path);
    return met ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLargeBlocksForReuse(); // as the viewer programs do
    QApplication app(argc, argv);
    QString samples, records;
    int runs = 3;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--samples")
            samples = args[i + 1];
        else if (args[i] == "--records")
            records = args[i + 1];
        else if (args[i] == "--runs")
            runs = std::clamp(args[i + 1].toInt(), 1, 99);
        else if (args[i] == "--folder")
            keep = args[i + 1];
    }
    SetMsgBoxHandler([](const MsgBoxCall& c) {
        if (c.text != QStringLiteral("Overwrite?"))
            std::fprintf(stderr, "message: %s\n", qPrintable(c.text));
        return MsgBoxResult::Yes;
    });
    Heartbeat heartbeat;
    beat = &heartbeat;
    TempProgramFolder temp;
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        SetProgramFolder(QDir(keep).absolutePath());
    }
    const QString folder = ProgramPath(QStringLiteral("DB"));
    QDir().mkpath(folder);
    std::printf("bench_gaps: medians of %d runs, a heartbeat every %d ms\n", runs, kBeatMs);
    bool met = true;
    for (const long long n : Bench::Sizes(samples, {5000000}, 1000)) {
        const int result = RunArchive(int(std::min<long long>(n, 100000000)), runs, folder);
        if (result == 1)
            return 1;
        met &= result == 0;
    }
    for (const long long n : Bench::Sizes(records, {2000000}, 1000)) {
        const int result = RunFile(int(std::min<long long>(n, 100000000)), runs, folder);
        if (result == 1)
            return 1;
        met &= result == 0;
    }
    return met ? 0 : 2;
}
