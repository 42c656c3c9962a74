#include "viewer/SampleTable.h"

#include "archive/ArchiveValues.h"
#include "common/Grid.h"
#include "controls/BackgroundWork.h"
#include "platform/ReplacingFile.h"
#include "platform/TextBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace SampleTable {

namespace {

inline void Two(int n, char* out)
{
    std::memcpy(out, &kDigitPairs[size_t(2 * n)], 2);
}

// Values of four decimals or fewer (every value registration stores) take
// the short road: when v is the double nearest to the decimal n / 10^4 with
// |n| < 10^15, that decimal has at most 15 significant digits and is what
// 15-digit rounding of v gives back, so its plain digits are the text.
// FourPlaces gives that n, kNotFourPlaces for any other value.
constexpr int64_t kNotFourPlaces = INT64_MIN;
inline int64_t FourPlaces(double v)
{
    const double x = v * 10000.0;
    if (!(std::fabs(x) < 1e15))
        return kNotFourPlaces;
    // The nearest whole number, a tie to the even one, without a library
    // call: below 2^51 in size, adding and taking away 1.5 * 2^52 leaves no
    // fraction.
    const double scaled = (x + 0x1.8p52) - 0x1.8p52;
    return scaled / 10000.0 == v ? int64_t(scaled) : kNotFourPlaces;
}

// The text of a value at p, its n from FourPlaces given; returns its end.
inline char* PutValue(int64_t fourPlaces, double v, char* p)
{
    if (fourPlaces != kNotFourPlaces)
        return p + FourPlacesDigits(fourPlaces, p);
    if (v == NO_VALUE)
        return p; // no value: an empty cell, never a number a spreadsheet would add up
    return p + DecimalText(v, -1, p);
}

} // namespace

int TimeTexts::PutOther(int64_t total, double day, char* out)
{
    // Before day 0 or beyond about year 9840: as DayNumberText writes it.
    if (total == kOther) {
        const QByteArray text = DayNumberText(day).toLatin1().left(kCellMax);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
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
    return int(PutValue(FourPlaces(value), value, out) - out);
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

// The rows are written in blocks of kBlockRows lines (AppendTextBlocks), each
// made in parts of kPartRows: first the seconds of the part's times and the
// whole numbers of its values, then the texts. A text's place is the length
// of every text before it; made value by value, each text would wait for the
// floating-point steps of its number, which done apart run ahead.
constexpr int kBlockRows = 4096;
constexpr int kPartRows = 256;

class RowText {
public:
    RowText(const SampleStore& s, char sep)
        : t_(s.SampleTime.data())
        , v_{s.SampleValue1.data(), s.SampleValue2.data(), s.SampleValue3.data(),
             s.SampleValue4.data(), s.SampleValue5.data(), s.SampleValue6.data()}
        , sep_(sep)
    {
    }

    // The lines of rows first..end-1 from out on; returns their length.
    std::size_t Put(int first, int end, char* out) const
    {
        TimeTexts times;
        const char sep = sep_;
        char* p = out;
        int64_t seconds[kPartRows];
        int64_t values[kPartRows][kViewerChannels];
        for (int part = first; part < end; part += kPartRows) {
            const int rows = std::min(kPartRows, end - part);
            for (int i = 0; i < rows; ++i)
                seconds[i] = TimeTexts::SecondOf(t_[part + i]);
            for (int c = 0; c < kViewerChannels; ++c) {
                const double* v = v_[c] + part;
                for (int i = 0; i < rows; ++i)
                    values[i][c] = FourPlaces(v[i]);
            }
            for (int i = 0; i < rows; ++i) {
                p += times.Put(seconds[i], t_[part + i], p);
                for (int c = 0; c < kViewerChannels; ++c) {
                    *p = sep;
                    p = PutValue(values[i][c], v_[c][part + i], p + 1);
                }
                p[0] = '\r';
                p[1] = '\n';
                p += 2;
            }
        }
        return std::size_t(p - out);
    }

private:
    const double* t_;
    const double* v_[kViewerChannels];
    char sep_;
};

} // namespace

bool ExportText(const QString& path, ExportFormat format, const SampleTableModel& table, QString* error)
{
    ReplacingFile out(path, kLineMax);
    if (!out.Open(error))
        return false;
    ExportLines(out, format, table);
    return out.Commit(error);
}

bool ExportLines(ReplacingFile& out, ExportFormat format, const SampleTableModel& table, WorkControl* work)
{
    const char sep = format == ExportFormat::Comma ? ',' : '\t';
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
    return AppendTextBlocks(out, (rowCount + kBlockRows - 1) / kBlockRows, std::size_t(kBlockRows) * kLineMax,
                            [&](int block, int, char* into) {
                                const int first = block * kBlockRows;
                                return rows.Put(first, std::min(first + kBlockRows, rowCount), into);
                            },
                            RowsGoing(work, kBlockRows, rowCount));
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
