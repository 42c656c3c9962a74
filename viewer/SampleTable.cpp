#include "viewer/SampleTable.h"

#include "archive/ArchiveValues.h"
#include "platform/Grid.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace SampleTable {

namespace {

void Two(int n, char* out)
{
    out[0] = char('0' + n / 10 % 10);
    out[1] = char('0' + n % 10);
}

// Values of four decimals or fewer (every value registration stores) take
// the short road: when v is the double nearest to the decimal n / 10^4 with
// |n| < 10^15, that decimal has at most 15 significant digits and is what
// 15-digit rounding of v gives back, so its plain digits are the text.
int ShortValueText(double v, char* out)
{
    const double scaled = std::nearbyint(v * 10000.0);
    if (!(std::fabs(scaled) < 1e15) || scaled / 10000.0 != v)
        return -1;
    return FourPlacesText(scaled, out);
}

} // namespace

int TimeText(double day, char* out)
{
    const DateTimeFields f = DayNumberFields(day);
    if (f.Year < 0 || f.Year > 9999) { // a day number no recorder wrote
        const QByteArray text = DayNumberText(day).toLatin1().left(kCellMax);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    Two(f.Year / 100, out);
    Two(f.Year % 100, out + 2);
    out[4] = '-';
    Two(f.Month, out + 5);
    out[7] = '-';
    Two(f.Day, out + 8);
    out[10] = ' ';
    Two(f.Hour, out + 11);
    out[13] = ':';
    Two(f.Minute, out + 14);
    out[16] = ':';
    Two(f.Second, out + 17);
    return 19;
}

int ValueText(double value, char* out)
{
    const int n = ShortValueText(value, out);
    return n >= 0 ? n : DecimalText(value, -1, out);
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

    const SampleStore& s = table.Store();
    const double* t = s.SampleTime.data();
    const double* v[kViewerChannels];
    for (int k = 0; k < kViewerChannels; ++k)
        v[k] = s.SampleValue(k + 1).data();
    const int rows = table.MaxRows();
    for (int i = 0; i < rows; ++i) {
        p = out.Room();
        p += TimeText(t[i], p);
        for (int k = 0; k < kViewerChannels; ++k) {
            *p++ = sep;
            p += ValueText(v[k][i], p);
        }
        *p++ = '\r';
        *p++ = '\n';
        out.Used(p);
    }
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
