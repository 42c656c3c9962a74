#include "viewer/RangeQueries.h"

#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/MdlADO.h"
#include "controls/BackgroundWork.h"
#include "platform/NumberText.h"
#include "viewer/ChartGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <sqlite3.h>

namespace ViewerSql {
// The first and last times ask each file of the device for its own first or
// last time in the range: the archive keeps a file's samples in time order,
// so each answer is one seek, however many samples the files hold.
const char* const FirstTime =
    "SELECT MIN((SELECT A.PDT FROM CH_Data A WHERE A.F_ID = B.F_ID AND A.PDT BETWEEN ? AND ? "
    "ORDER BY A.PDT LIMIT 1)) FROM File_Info B WHERE B.MC_ID = ?";
const char* const LastTime =
    "SELECT MAX((SELECT A.PDT FROM CH_Data A WHERE A.F_ID = B.F_ID AND A.PDT BETWEEN ? AND ? "
    "ORDER BY A.PDT DESC LIMIT 1)) FROM File_Info B WHERE B.MC_ID = ?";
// The archive's times are never NULL, but a chosen database's may be: a NULL
// sorts first and would hide the file's first time from the minimum.
const char* const DeviceRange =
    "SELECT MIN((SELECT A.PDT FROM CH_Data A WHERE A.F_ID = B.F_ID AND A.PDT IS NOT NULL "
    "ORDER BY A.PDT LIMIT 1)), "
    "MAX((SELECT A.PDT FROM CH_Data A WHERE A.F_ID = B.F_ID ORDER BY A.PDT DESC LIMIT 1)) "
    "FROM File_Info B WHERE B.MC_ID = ?";
const char* const ChannelInfo =
    "SELECT CH_NO, CH_Name, DPos, VRH, VRL, VUT FROM CH_Info WHERE F_ID IN "
    "(SELECT F_ID FROM File_Info WHERE MC_ID = ? AND SDT = "
    "(SELECT MAX(SDT) FROM File_Info WHERE MC_ID = ? AND SDT BETWEEN ? AND ?)) "
    "ORDER BY CH_NO, F_ID";
const char* const ReadOutTime = LastTime;
#define ZT_SAMPLE_ROWS                                                                                                 \
    "SELECT A.PDT, A.VD01, A.VD02, A.VD03, A.VD04, A.VD05, A.VD06 "                                                    \
    "FROM CH_Data A, File_Info B "                                                                                     \
    "WHERE A.F_ID = B.F_ID AND B.MC_ID = ? AND A.PDT BETWEEN ? AND ?"
const char* const Samples = ZT_SAMPLE_ROWS " ORDER BY A.PDT";
const char* const SamplesAsStored = ZT_SAMPLE_ROWS;
#undef ZT_SAMPLE_ROWS
} // namespace ViewerSql

double LeadingNumberOfBytes(const char* text, int length)
{
    const char* p = text;
    const char* const end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    const char* q = p < end && *p == '-' ? p + 1 : p;
    if (q < end && *q == '.')
        ++q;
    if (q >= end || *q < '0' || *q > '9')
        return 0.0; // no digit where the number would start: no number
    // The usual form (a few digits, a point, a few digits, no exponent) is
    // read directly: its digits as a whole number divided by a power of ten,
    // both exact in a double, give the correctly rounded value, as the
    // general reader would.
    {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char* c = p;
        const bool negative = c < end && *c == '-';
        if (negative)
            ++c;
        uint64_t digits = 0;
        int count = 0;
        int decimals = 0;
        bool point = false;
        for (; c < end; ++c) {
            if (*c >= '0' && *c <= '9') {
                digits = digits * 10 + uint64_t(*c - '0');
                ++count;
                decimals += point;
            } else if (*c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        const bool exponent = c < end && (*c == 'e' || *c == 'E');
        if (!exponent && count <= 15 && decimals <= 15) {
            const double value = double(digits) / kPow10[decimals];
            return negative ? -value : value;
        }
    }
    double value = 0.0;
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

namespace {

// The raw column readers of the samples' many rows, over the statement's
// own handle.

// The field as text with the blanks at both ends removed; NULL: empty.
QString text(sqlite3_stmt* row, int column)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL: return QString();
    case SQLITE_FLOAT: return DecimalText(sqlite3_column_double(row, column));
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(row, column)).trimmed() : QString();
    }
    }
}

// A time field as a day number: its leading number, 0 for NULL or text
// without one (the engine's own reading of a text gives just that).
double day(sqlite3_stmt* row, int column)
{
    const double d = sqlite3_column_double(row, column);
    return std::isfinite(d) ? d : 0.0;
}

// A value field: NO_VALUE when its trimmed text is empty (or NULL).
double value(sqlite3_stmt* row, int column)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    if (!t)
        return NO_VALUE;
    const int n = sqlite3_column_bytes(row, column);
    int i = 0;
    while (i < n && t[i] == ' ')
        ++i;
    if (i == n)
        return NO_VALUE;
    return LeadingNumberOfBytes(t + i, n - i);
}

// One statement through the archive's Run: its values bound, its rows handed
// to onRow, a failure shown as the archive's error report.
bool RunQuery(MdlADO& db, const char* sql, std::initializer_list<DbValue> values, const MdlADO::RowHandler& onRow)
{
    if (!db.IsOpen()) {
        db.ReportError(DbError{SQLITE_MISUSE, QStringLiteral("The database is not open."), QString::fromUtf8(sql)});
        return false;
    }
    return db.Run(QString::fromUtf8(sql), values, onRow);
}

// The room a load takes beyond the samples it expects from its first rows,
// and at most, for each row read when it takes it.
constexpr double kRoomToSpare = 1.02;
constexpr double kMostRoomPerRowRead = 128;

// Times show to the nearest second, so a bound takes in every time that
// shows as its second.
constexpr double kHalfSecond = 0.5 / 86400.0;

double WholeSecond(double day)
{
    return Chart::RoundEven(day * 86400.0) / 86400.0;
}

// The time of the statement's (last) row: nothing inside time when it is NULL
// or empty text, or when there is no row. False when the statement failed.
bool OneTime(MdlADO& db, const char* sql, const QString& mcId, double start, double end, std::optional<double>& time)
{
    time.reset();
    return RunQuery(db, sql, {start - kHalfSecond, end + kHalfSecond, IdValue(mcId)}, [&](const Statement& row) {
        if (text(row.Handle(), 0).isEmpty())
            time.reset();
        else
            time = day(row.Handle(), 0);
    });
}

} // namespace

std::optional<double> QueryFirstTime(MdlADO& db, const QString& mcId, double start, double end)
{
    std::optional<double> time;
    if (!OneTime(db, ViewerSql::FirstTime, mcId, start, end, time))
        return std::nullopt;
    return time.value_or(0.0);
}

std::optional<double> QueryLastTime(MdlADO& db, const QString& mcId, double start, double end)
{
    std::optional<double> time;
    if (!OneTime(db, ViewerSql::LastTime, mcId, start, end, time))
        return std::nullopt;
    return time.value_or(0.0);
}

bool QueryDeviceTimeRange(MdlADO& db, const QString& mcId, double& first, double& last)
{
    double a = 0.0, b = 0.0;
    if (!RunQuery(db, ViewerSql::DeviceRange, {IdValue(mcId)}, [&](const Statement& row) {
            a = day(row.Handle(), 0);
            b = day(row.Handle(), 1);
        }))
        return false;
    first = a;
    last = b;
    return true;
}

bool QueryChannelInfo(MdlADO& db, const QString& mcId, double start, double end, std::vector<ChannelInfoRow>& rows)
{
    return RunQuery(db, ViewerSql::ChannelInfo,
                    {IdValue(mcId), IdValue(mcId), start - kHalfSecond, end + kHalfSecond},
                    [&](const Statement& row) {
                        sqlite3_stmt* q = row.Handle();
                        const int64_t channel = WholeNumberText(text(q, 0));
                        if (channel < 1 || channel > kViewerChannels)
                            return; // a foreign or damaged row: no channel of this table
                        ChannelInfoRow r;
                        r.CH_NO = int(channel);
                        r.CH_Name = text(q, 1);
                        r.DPos = text(q, 2);
                        r.VRH = text(q, 3);
                        r.VRL = text(q, 4);
                        r.VUT = text(q, 5);
                        rows.push_back(std::move(r));
                    });
}

bool QueryReadOutTime(MdlADO& db, const QString& mcId, double S, double T, std::optional<double>& found)
{
    return OneTime(db, ViewerSql::ReadOutTime, mcId, S, T, found);
}

namespace {

// The steps of a statement's plan, as the engine describes them, in order;
// nothing when it cannot say.
std::optional<std::vector<QString>> PlanOf(Database& db, const char* sql)
{
    Statement q(db, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(sql));
    std::vector<QString> steps;
    Statement::StepResult r = q.IsValid() ? q.Step() : Statement::Error;
    for (; r == Statement::Row; r = q.Step())
        steps.push_back(q.ColumnText(3));
    if (r != Statement::Done)
        return std::nullopt;
    return steps;
}

// Puts the store's samples in time order, samples of equal times in the
// order they have (a stable sort). The rows arrive in runs already in order
// (a file's rows, or several files' one after the other), so the runs are
// merged pairwise.
void SortByTime(SampleStore& s)
{
    const size_t n = s.SampleTime.size();
    const double* t = s.SampleTime.data();
    std::vector<size_t> ends; // where each run in time order ends
    for (size_t i = 1; i <= n; ++i)
        if (i == n || t[i] < t[i - 1])
            ends.push_back(i);
    if (ends.size() <= 1)
        return;
    std::vector<uint32_t> order(n);
    std::vector<uint32_t> merged(n);
    std::iota(order.begin(), order.end(), 0u);
    const auto earlier = [t](uint32_t a, uint32_t b) { return t[a] < t[b]; };
    while (ends.size() > 1) {
        std::vector<size_t> joined;
        size_t begin = 0;
        for (size_t r = 0; r < ends.size(); r += 2) {
            const size_t middle = ends[r];
            const size_t end = r + 1 < ends.size() ? ends[r + 1] : middle;
            // std::merge takes equal samples from the first run first.
            std::merge(order.begin() + ptrdiff_t(begin), order.begin() + ptrdiff_t(middle),
                       order.begin() + ptrdiff_t(middle), order.begin() + ptrdiff_t(end),
                       merged.begin() + ptrdiff_t(begin), earlier);
            joined.push_back(end);
            begin = end;
        }
        order.swap(merged);
        ends.swap(joined);
    }
    std::vector<double> column(n);
    auto reorder = [&](std::vector<double>& v) {
        for (size_t i = 0; i < n; ++i)
            column[i] = v[order[i]];
        v.swap(column);
    };
    reorder(s.SampleTime);
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        reorder(s.SampleValue(ch));
}

} // namespace

bool SamplesReadWithoutSort(Database& db)
{
    // A plan's text does not show which way an index is walked, nor how
    // times compare: only the archive's own CH_Data, whose one index is its
    // ascending key and whose times are numbers, is sure to be walked the
    // same way by both statements and to sort as the store sorts.
    if (!HoldsArchiveSampleKey(db))
        return false;
    // The sorting statement reads its rows with the very loops (tables,
    // indexes, nesting) that the statement without the sort runs, and then
    // sorts them, keeping rows of equal times in the order it read them
    // (the engine's sorter keeps that order). The same rows read in that
    // same order and put in time order by a sort that keeps that order too
    // end up exactly where the sorting statement puts them.
    std::optional<std::vector<QString>> sorted = PlanOf(db, ViewerSql::Samples);
    const std::optional<std::vector<QString>> asStored = PlanOf(db, ViewerSql::SamplesAsStored);
    if (!sorted || !asStored)
        return false;
    if (!sorted->empty() && sorted->back() == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
        sorted->pop_back();
    return *sorted == *asStored;
}

bool ReadSamples(Database& db, const DbValue& mcId, double start, double end, SampleStore& store, DbError* error,
                 const std::function<void()>& progress)
{
    const bool asStored = SamplesReadWithoutSort(db);
    Statement q(db, QString::fromUtf8(asStored ? ViewerSql::SamplesAsStored : ViewerSql::Samples));
    const bool bound = q.IsValid() && q.Bind(1, mcId) && q.Bind(2, start - kHalfSecond) && q.Bind(3, end + kHalfSecond);
    // Read without the sort, a time stays as stored until the rows are in
    // order.
    bool inOrder = true;
    double previous = -std::numeric_limits<double>::infinity();
    std::array<double, kViewerChannels> values;
    sqlite3_stmt* row = q.Handle();
    Statement::StepResult r = bound ? q.Step() : Statement::Error;
    for (; r == Statement::Row; r = q.Step()) {
        const double time = day(row, 0);
        inOrder = inOrder && time >= previous;
        previous = time;
        for (int k = 0; k < kViewerChannels; ++k)
            values[size_t(k)] = value(row, k + 1);
        store.Append(asStored ? time : WholeSecond(time), values);
        if (progress && (store.SampleCount() & 0xFFFF) == 0)
            progress();
    }
    if (r != Statement::Done) {
        if (error)
            *error = db.LastError();
        return false;
    }
    if (asStored) {
        if (!inOrder)
            SortByTime(store);
        for (double& t : store.SampleTime)
            t = WholeSecond(t);
    }
    store.Trim();
    return true;
}

bool ReadSamplesOf(const QString& path, const DbValue& mcId, double start, double end, SampleStore& store,
                   DbError* error, WorkControl* control)
{
    Database db;
    if (!db.Open(path, DbOpenMode::ReadOnly)) {
        if (error)
            *error = db.LastError();
        return false;
    }
    if (control)
        db.SetProgressHandler([control] { return control->StopRequested(); });
    // How far: the share of the range up to the latest time read. The rows
    // come file after file, each in time order, so in the usual archive (one
    // file after the other) that share grows with the rows, and the rows
    // read so far tell how many the range holds: the store takes room for
    // them at once instead of growing step by step.
    double latest = start;
    bool roomTaken = false;
    const auto progress = [&] {
        if (store.Empty())
            return;
        latest = std::max(latest, store.SampleTime.back());
        const double share = end > start ? std::min((latest - start) / (end - start), 1.0) : 0.0;
        const qint64 read = store.SampleCount();
        const qint64 expected = share > 0 ? qint64(double(read) / share) : 0;
        if (!roomTaken && share > 0) {
            roomTaken = true;
            // Early rows denser than the rest would ask for too much: never
            // more than a bounded multiple of the rows read, and room that
            // cannot be had is left to the growing.
            try {
                store.Reserve(size_t(std::min(double(expected) * kRoomToSpare, double(read) * kMostRoomPerRowRead)));
            } catch (const std::bad_alloc&) {
            }
        }
        if (control)
            control->Report(read, expected);
    };
    return ReadSamples(db, mcId, start, end, store, error, progress);
}

SampleLoad QuerySamples(MdlADO& db, const QString& mcId, double start, double end, SampleStore& store,
                        const WorkView& view)
{
    if (!db.IsOpen()) {
        db.ReportError(
            DbError{SQLITE_MISUSE, QStringLiteral("The database is not open."), QString::fromUtf8(ViewerSql::Samples)});
        return SampleLoad::Failed;
    }
    const QString path = db.Path();
    const DbValue id = IdValue(mcId);
    SampleStore fresh;
    DbError error;
    bool ok = false;
    // Nothing the work throws may reach the window's event loop: no memory
    // for the samples (the former store is still held beside the new one)
    // ends the load as a failed statement would.
    static const QString kNoMemory = QStringLiteral("Not enough memory to load the samples of this range.");
    QString thrown;
    if (!RunInBackground(view, [&](WorkControl& control) {
            thrown = ThrownReason([&] { ok = ReadSamplesOf(path, id, start, end, fresh, &error, &control); },
                                  kNoMemory);
        }))
        return SampleLoad::Stopped;
    if (!thrown.isEmpty()) {
        fresh = SampleStore(); // its memory goes back before the report waits for the user
        db.ReportError(DbError{thrown == kNoMemory ? SQLITE_NOMEM : SQLITE_ERROR, thrown,
                               QString::fromUtf8(ViewerSql::Samples)});
        return SampleLoad::Abandoned;
    }
    if (!ok) {
        if (error.Sql.isEmpty()) // the file could not be opened for the statement
            error.Sql = QString::fromUtf8(ViewerSql::Samples);
        db.ReportError(error);
        return SampleLoad::Failed;
    }
    std::swap(store, fresh); // the former samples go with `fresh`
    return SampleLoad::Loaded;
}
