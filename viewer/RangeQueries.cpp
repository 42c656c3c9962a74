#include "viewer/RangeQueries.h"

#include "archive/ArchiveValues.h"
#include "archive/Hourglass.h"
#include "archive/MdlADO.h"
#include "platform/NumberText.h"
#include "viewer/ChartGeometry.h"

#include <charconv>
#include <cmath>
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
const char* const Samples = "SELECT A.PDT, A.VD01, A.VD02, A.VD03, A.VD04, A.VD05, A.VD06 "
                            "FROM CH_Data A, File_Info B "
                            "WHERE A.F_ID = B.F_ID AND B.MC_ID = ? AND A.PDT BETWEEN ? AND ? ORDER BY A.PDT";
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

// One prepared statement of the C API, finalized on every path.
class Query {
public:
    Query(MdlADO& db, const char* sql)
        : db_(db)
        , sql_(sql)
    {
        sqlite3* handle = db.Connection().Handle();
        if (!handle) {
            fail(SQLITE_MISUSE, QStringLiteral("The database is not open."));
            return;
        }
        const int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return stmt_ && !failed_; }
    sqlite3_stmt* stmt() const { return stmt_; }

    void bindId(int index, const QString& id)
    {
        if (!ok())
            return;
        const DbValue v = IdValue(id);
        const int rc = std::holds_alternative<int64_t>(v) ? sqlite3_bind_int64(stmt_, index, std::get<int64_t>(v))
                                                          : sqlite3_bind_null(stmt_, index);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    void bindDouble(int index, double value)
    {
        if (ok() && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
            fail(sqlite3_errcode(sqlite3_db_handle(stmt_)));
    }
    // SQLITE_ROW, SQLITE_DONE, or an error already reported.
    int step()
    {
        if (!ok())
            return SQLITE_ERROR;
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            fail(rc);
            return SQLITE_ERROR;
        }
        return rc;
    }

    // The field as text with the blanks at both ends removed; NULL: empty.
    QString text(int column) const
    {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_NULL: return QString();
        case SQLITE_FLOAT: return DecimalText(sqlite3_column_double(stmt_, column));
        default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt_, column)).trimmed() : QString();
        }
        }
    }
    // A time field as a day number: its leading number, 0 for NULL or text
    // without one (the engine's own reading of a text gives just that).
    double day(int column) const
    {
        const double d = sqlite3_column_double(stmt_, column);
        return std::isfinite(d) ? d : 0.0;
    }
    // A value field: NO_VALUE when its trimmed text is empty (or NULL).
    double value(int column) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!t)
            return NO_VALUE;
        const int n = sqlite3_column_bytes(stmt_, column);
        int i = 0;
        while (i < n && t[i] == ' ')
            ++i;
        if (i == n)
            return NO_VALUE;
        return LeadingNumberOfBytes(t + i, n - i);
    }

private:
    void fail(int rc, const QString& description = QString())
    {
        if (failed_)
            return;
        failed_ = true;
        sqlite3* handle = db_.Connection().Handle();
        DbError e;
        e.Number = rc;
        e.Description = !description.isEmpty() ? description
                        : handle               ? QString::fromUtf8(sqlite3_errmsg(handle))
                                               : QString::fromUtf8(sqlite3_errstr(rc));
        e.Sql = QString::fromUtf8(sql_);
        db_.ReportError(e);
    }

    MdlADO& db_;
    const char* sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// Times show to the nearest second, so a bound takes in every time that
// shows as its second.
constexpr double kHalfSecond = 0.5 / 86400.0;

double WholeSecond(double day)
{
    return Chart::RoundEven(day * 86400.0) / 86400.0;
}

std::optional<double> OneTime(MdlADO& db, const char* sql, const QString& mcId, double start, double end)
{
    Hourglass busy;
    Query q(db, sql);
    q.bindDouble(1, start - kHalfSecond);
    q.bindDouble(2, end + kHalfSecond);
    q.bindId(3, mcId);
    double result = 0.0;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        result = q.day(0);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<double> QueryFirstTime(MdlADO& db, const QString& mcId, double start, double end)
{
    return OneTime(db, ViewerSql::FirstTime, mcId, start, end);
}

std::optional<double> QueryLastTime(MdlADO& db, const QString& mcId, double start, double end)
{
    return OneTime(db, ViewerSql::LastTime, mcId, start, end);
}

bool QueryDeviceTimeRange(MdlADO& db, const QString& mcId, double& first, double& last)
{
    Hourglass busy;
    Query q(db, ViewerSql::DeviceRange);
    q.bindId(1, mcId);
    double a = 0.0, b = 0.0;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        a = q.day(0);
        b = q.day(1);
    }
    if (rc != SQLITE_DONE)
        return false;
    first = a;
    last = b;
    return true;
}

bool QueryChannelInfo(MdlADO& db, const QString& mcId, double start, double end, std::vector<ChannelInfoRow>& rows)
{
    Hourglass busy;
    Query q(db, ViewerSql::ChannelInfo);
    q.bindId(1, mcId);
    q.bindId(2, mcId);
    q.bindDouble(3, start - kHalfSecond);
    q.bindDouble(4, end + kHalfSecond);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        const QString no = q.text(0);
        const int64_t channel = WholeNumberText(no);
        if (channel < 1 || channel > kViewerChannels)
            continue; // a foreign or damaged row: no channel of this table
        ChannelInfoRow r;
        r.CH_NO = int(channel);
        r.CH_Name = q.text(1);
        r.DPos = q.text(2);
        r.VRH = q.text(3);
        r.VRL = q.text(4);
        r.VUT = q.text(5);
        rows.push_back(std::move(r));
    }
    return rc == SQLITE_DONE;
}

bool QueryReadOutTime(MdlADO& db, const QString& mcId, double S, double T, std::optional<double>& found)
{
    Hourglass busy;
    Query q(db, ViewerSql::ReadOutTime);
    q.bindDouble(1, S - kHalfSecond);
    q.bindDouble(2, T + kHalfSecond);
    q.bindId(3, mcId);
    found.reset();
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(q.stmt(), 0) == SQLITE_NULL || q.text(0).isEmpty())
            found.reset();
        else
            found = q.day(0);
    }
    return rc == SQLITE_DONE;
}

bool QuerySamples(MdlADO& db, const QString& mcId, double start, double end, SampleStore& store, bool* started,
                  const std::function<void()>& progress)
{
    Hourglass busy;
    if (started)
        *started = false;
    Query q(db, ViewerSql::Samples);
    q.bindId(1, mcId);
    q.bindDouble(2, start - kHalfSecond);
    q.bindDouble(3, end + kHalfSecond);
    if (!q.ok())
        return false;
    int rc = q.step();
    if (rc == SQLITE_ERROR)
        return false;
    if (started)
        *started = true;
    // The store is refilled in place: the arrays of the last load take the
    // new rows without being made anew.
    store.Clear();
    std::array<double, kViewerChannels> values;
    for (; rc == SQLITE_ROW; rc = q.step()) {
        for (int k = 0; k < kViewerChannels; ++k)
            values[size_t(k)] = q.value(k + 1);
        store.Append(WholeSecond(q.day(0)), values);
        if (progress && (store.SampleCount() & 0xFFFF) == 0)
            progress();
    }
    store.Trim();
    return rc == SQLITE_DONE;
}
