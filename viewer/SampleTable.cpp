#include "viewer/SampleTable.h"

#include "archive/ArchiveValues.h"
#include "platform/Grid.h"
#include "platform/ReplacingFile.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SampleTable {

namespace {

inline void Two(int n, char* out)
{
    std::memcpy(out, &kDigitPairs[size_t(2 * n)], 2);
}

// The text of a value at p; returns its end.
//
// Values of four decimals or fewer (every value registration stores) take
// the short road: when v is the double nearest to the decimal n / 10^4 with
// |n| < 10^15, that decimal has at most 15 significant digits and is what
// 15-digit rounding of v gives back, so its plain digits are the text.
inline char* PutValue(double v, char* p)
{
    const double x = v * 10000.0;
    if (std::fabs(x) < 1e15) {
        // The nearest whole number, a tie to the even one, without a library
        // call: below 2^51 in size, adding and taking away 1.5 * 2^52 leaves
        // no fraction.
        const double scaled = (x + 0x1.8p52) - 0x1.8p52;
        if (scaled / 10000.0 == v)
            return p + FourPlacesText(scaled, p);
    }
    if (v == NO_VALUE)
        return p; // no value: an empty cell, never a number a spreadsheet would add up
    return p + DecimalText(v, -1, p);
}

} // namespace

int TimeTexts::PutOther(double day, char* out)
{
    // Before day 0 or beyond about year 9840: as DayNumberText writes it.
    if (!(day >= 0 && day <= 2.9e6)) {
        const QByteArray text = DayNumberText(day).toLatin1().left(kCellMax);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    const int64_t total = SecondOf(day);
    const int64_t days = total / 86400;
    const int secs = int(total - days * 86400);
    if (days != day_) {
        const DateTimeFields f = DayNumberFields(double(days)); // years 1899..9839
        Two(f.Year / 100, text_);
        Two(f.Year % 100, text_ + 2);
        text_[4] = '-';
        Two(f.Month, text_ + 5);
        text_[7] = '-';
        Two(f.Day, text_ + 8);
        text_[10] = ' ';
        day_ = days;
    }
    const int minutes = secs / 60;
    Two(minutes / 60, text_ + 11);
    text_[13] = ':';
    Two(minutes % 60, text_ + 14);
    text_[16] = ':';
    Two(secs - minutes * 60, text_ + 17);
    minute_ = total - (secs - minutes * 60);
    std::memcpy(out, text_, 19);
    return 19;
}

int TimeText(double day, char* out)
{
    return TimeTexts().Put(day, out);
}

int ValueText(double value, char* out)
{
    return int(PutValue(value, out) - out);
}

void SetupHeadings(Grid& g)
{
    g.SetMaxCols(kCols);
    g.SetMaxRows(0);
    g.SetColHeaderRows(1);
    g.AddSpan(0, 0, 2, 1);
    g.SetText(0, kColTime, QStringLiteral("Save Date/Time"));
    g.AddSpan(0, kColTime, 2, 1);
    g.SetText(0, kColValue1, QStringLiteral("CH"));
    g.AddSpan(0, kColValue1, 1, kViewerChannels);
    for (int k = 1; k <= kViewerChannels; ++k)
        g.SetHeaderText(1, kColValue1 + k - 1, QString::number(k));
}

// ---------------------------------------------------------------- the model

SampleTableModel::SampleTableModel(const SampleStore& store, QObject* parent)
    : QAbstractTableModel(parent)
    , store_(store)
{
}

void SampleTableModel::SetRowCount(int rows)
{
    beginResetModel();
    rows_ = std::clamp(rows, 0, store_.SampleCount());
    endResetModel();
}

QString SampleTableModel::Text(int row, int col) const
{
    if (row < 1 || row > rows_ || col < kColTime || col > kCols)
        return QString();
    char buf[kCellMax];
    const size_t i = size_t(row - 1);
    const int n = col == kColTime ? TimeText(store_.SampleTime[i], buf)
                                  : ValueText(store_.SampleValue(col - kColTime)[i], buf);
    return QString::fromLatin1(buf, n);
}

int SampleTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int SampleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCols;
}

QVariant SampleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row() + 1, col);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (col == kColTime ? Qt::AlignHCenter : Qt::AlignRight));
    default:
        return {};
    }
}

QVariant SampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1; // the row number
    return QString();       // the headings are drawn from their own Grid
}

// ---------------------------------------------------------------- the export

namespace {

// The rows of the export are written as text in blocks. A large table's
// blocks are formatted by a few threads at once, each into a slot of its own,
// while the calling thread writes the finished ones in order: formatting
// costs several times what writing does, so one thread alone would keep the
// user waiting several times longer than the disk does. Only the calling
// thread touches the file; the helpers read the store, which nothing changes
// until the export returns.
constexpr int kBlockRows = 4096;
constexpr std::size_t kBlockBytes = std::size_t(kBlockRows) * kLineMax;
constexpr int kMostHelpers = 3;

class RowText {
public:
    RowText(const SampleStore& s, char sep)
        : t_(s.SampleTime.data())
        , v1_(s.SampleValue1.data())
        , v2_(s.SampleValue2.data())
        , v3_(s.SampleValue3.data())
        , v4_(s.SampleValue4.data())
        , v5_(s.SampleValue5.data())
        , v6_(s.SampleValue6.data())
        , sep_(sep)
    {
    }

    // The lines of rows first..end-1 from out on; returns their length.
    std::size_t Put(int first, int end, char* out) const
    {
        TimeTexts times;
        const char sep = sep_;
        char* p = out;
        for (int i = first; i < end; ++i) {
            p += times.Put(t_[i], p);
            // The six columns by name, kept in registers through the loop.
            for (const double* v : {v1_, v2_, v3_, v4_, v5_, v6_}) {
                *p = sep;
                p = PutValue(v[i], p + 1);
            }
            p[0] = '\r';
            p[1] = '\n';
            p += 2;
        }
        return std::size_t(p - out);
    }

private:
    const double* t_;
    const double *v1_, *v2_, *v3_, *v4_, *v5_, *v6_;
    char sep_;
};

// The blocks formatted by the calling thread and a few helpers, and written
// in order by the calling thread, which formats whenever the block it is to
// write next is not ready.
class BlockPipeline {
public:
    BlockPipeline(const RowText& rows, int rowCount, int helpers)
        : rows_(rows)
        , rowCount_(rowCount)
        , blocks_((rowCount + kBlockRows - 1) / kBlockRows)
        , ring_(std::size_t(2 * (helpers + 1)))
        , helpers_(helpers)
    {
    }

    void Run(ReplacingFile& out)
    {
        std::vector<std::thread> threads;
        threads.reserve(std::size_t(helpers_));
        for (int i = 0; i < helpers_; ++i)
            threads.emplace_back([this] { Help(); });
        for (int b = 0; b < blocks_; ++b) {
            Slot& s = SlotOf(b);
            std::unique_lock lock(m_);
            while (s.block != b) {
                if (!FormatNext(lock))
                    changed_.wait(lock);
            }
            lock.unlock();
            out.Append(s.text.get(), s.size);
            lock.lock();
            written_ = b + 1;
            stop_ = out.Failed(); // the rest would go nowhere
            changed_.notify_all();
            if (stop_)
                break;
        }
        for (std::thread& t : threads)
            t.join();
    }

private:
    struct Slot {
        std::unique_ptr<char[]> text{new char[kBlockBytes]};
        std::size_t size = 0;
        int block = -1; // the block it holds, once formatted
    };

    Slot& SlotOf(int block) { return ring_[std::size_t(block) % ring_.size()]; }

    bool Claimable() const { return !stop_ && next_ < blocks_ && next_ < written_ + int(ring_.size()); }

    // Formats the next block when its slot is free (the lock held on entry
    // and exit, not while formatting).
    bool FormatNext(std::unique_lock<std::mutex>& lock)
    {
        if (!Claimable())
            return false;
        const int b = next_++;
        Slot& s = SlotOf(b);
        lock.unlock();
        const int first = b * kBlockRows;
        const std::size_t size = rows_.Put(first, std::min(first + kBlockRows, rowCount_), s.text.get());
        lock.lock();
        s.size = size;
        s.block = b;
        changed_.notify_all();
        return true;
    }

    void Help()
    {
        std::unique_lock lock(m_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || next_ >= blocks_ || Claimable(); });
            if (stop_ || next_ >= blocks_)
                return;
            FormatNext(lock);
        }
    }

    const RowText& rows_;
    const int rowCount_;
    const int blocks_;
    std::vector<Slot> ring_;
    const int helpers_;
    std::mutex m_;
    std::condition_variable changed_;
    int next_ = 0;    // the next block to format
    int written_ = 0; // the blocks written so far
    bool stop_ = false;
};

} // namespace

bool ExportText(const QString& path, ExportFormat format, const SampleTableModel& table, QString* error)
{
    const char sep = format == ExportFormat::Comma ? ',' : '\t';
    ReplacingFile out(path, kLineMax);
    if (!out.Open(error))
        return false;

    static const char* const kHeading[] = {"DateTime", "PV01", "PV02", "PV03", "PV04", "PV05", "PV06"};
    char* p = out.Room();
    for (const char* h : kHeading) {
        if (h != kHeading[0])
            *p++ = sep;
        const size_t n = std::strlen(h);
        std::memcpy(p, h, n);
        p += n;
    }
    *p++ = '\r';
    *p++ = '\n';
    out.Used(p);

    const RowText rows(table.Store(), sep);
    const int rowCount = table.MaxRows();
    BlockPipeline(rows, rowCount, std::min(kMostHelpers, QThread::idealThreadCount() - 1)).Run(out);
    return out.Commit(error);
}

bool ExportTabText(const QString& path, const SampleTableModel& table, QString* error)
{
    return ExportText(path, ExportFormat::Tab, table, error);
}

bool ExportCommaText(const QString& path, const SampleTableModel& table, QString* error)
{
    return ExportText(path, ExportFormat::Comma, table, error);
}

} // namespace SampleTable
