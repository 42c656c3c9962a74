/*
 * Keeps the viewer's channel settings in a grid, one row per channel, and stores them in two text
 * files. Row 0 and column 0 hold headings, so channels and settings count from 1, while Qt's model
 * indexes count from 0 and are shifted in flags, data and setData. Settings are cell texts, but a
 * channel's colour is the background of its Color cell and has its own file. ScaleOfSamples stands
 * apart from the grid and derives a minimum and maximum from sample values.
 */
#include "viewer/ChannelTable.h"

#include "controls/SettingsSave.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const kHeadings[ChannelTable::kColumns] = {"Enable", "Color", "CH Name", "Min",
                                                       "Max",    "DP",    "PValue",  "Unit"};

} // namespace

ChannelTable::ChannelTable(QObject* parent)
    : Grid(kViewerChannels, kColumns, parent)
{
    SetText(0, 0, QStringLiteral("CH"));
    for (int c = 1; c <= kColumns; ++c)
        SetText(0, c, QLatin1String(kHeadings[c - 1]));
    for (int r = 1; r <= kViewerChannels; ++r) {
        SetText(r, 0, QString::number(r));
        SetText(r, ColEnable, QStringLiteral("1"));
        SetText(r, ColMin, QStringLiteral("-30"));
        SetText(r, ColMax, QStringLiteral("30"));
        SetText(r, ColDP, QStringLiteral("1"));
        SetBackColor(r, ColColor, DesignColour(r));
    }
}

OleColor ChannelTable::DesignColour(int channel)
{
    static const OleColor colours[kViewerChannels] = {
        OleRgb(255, 0, 0),   OleRgb(0, 160, 0),   OleRgb(0, 0, 255),
        OleRgb(255, 0, 255), OleRgb(255, 128, 0), OleRgb(0, 160, 160),
    };
    // Adding kViewerChannels keeps the index from going negative for channel 0, which takes the
    // last colour; the channel after the last one starts again at the first.
    return colours[(channel - 1 + kViewerChannels) % kViewerChannels];
}

OleColor ChannelTable::Colour(int row) const
{
    // A cell with no background set counts as white.
    return BackColor(row, ColColor).value_or(kWhite);
}

int ClampDecimalPlaces(double places)
{
    const int64_t dp = RoundHalfEven(places);
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: 20 becomes 15 and
    // -3 becomes 0.
    return int(std::clamp<int64_t>(dp, 0, 15));
}

// Finds the lowest and highest usable sample and widens them outward to whole steps of dp
// decimals. With dp 1, samples 12.34 and 15.01 become 123.4 and 150.1 steps, then 123 and 151,
// giving 12.3 to 15.1.
std::optional<std::pair<double, double>> ScaleOfSamples(const std::vector<double>& values, int dp)
{
    double lowest = std::numeric_limits<double>::infinity();
    // The limits start crossed over, so lowest stays above highest exactly when every sample was
    // skipped or the list is empty.
    double highest = -lowest;
    for (double v : values) {
        if (v == NO_VALUE || !std::isfinite(v))
            continue;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    if (lowest > highest)
        return std::nullopt; // no value at all
    const double steps = std::pow(10.0, ClampDecimalPlaces(dp));
    // A value written with dp decimals (12.34) is taken as that step, though
    // its double lies a hair beside it.
    auto toStep = [steps](double v, double (*outward)(double)) {
        const double k = v * steps;
        const double nearest = std::nearbyint(k);
        // 0.29 * 100 comes out just under 29, and a plain floor would give 0.28. Within the
        // tolerance the nearest step is taken instead; it is relative for large values and 1e-9
        // steps for small ones.
        return (std::fabs(k - nearest) <= 1e-9 * std::max(1.0, std::fabs(k)) ? nearest : outward(k)) / steps;
    };
    double low = toStep(lowest, [](double k) { return std::floor(k); });
    double high = toStep(highest, [](double k) { return std::ceil(k); });
    // Equal samples would give a scale of no height: with dp 1, a steady 5 becomes 4.9 to 5.1.
    if (low == high) {
        low -= 1 / steps;
        high += 1 / steps;
    }
    // Huge samples can overflow when multiplied by steps or when subtracted, and near 1e17 a
    // widening by 1 is lost in rounding, leaving low equal to high. No scale is returned then.
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low) || !(low < high))
        return std::nullopt;
    return std::make_pair(low, high);
}

int ChannelTable::DecimalPlaces(int row) const
{
    // The limit applies on reading, not on entry, so the cell keeps the text as typed.
    return ClampDecimalPlaces(LeadingNumber(Text(row, ColDP)));
}

Qt::ItemFlags ChannelTable::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Grid::flags(index);
    switch (index.column() + 1) {
    case ColEnable: return f | Qt::ItemIsUserCheckable;
    case ColMin:
    case ColMax:
    case ColDP: return f | Qt::ItemIsEditable;
    default: return f;
    }
}

QVariant ChannelTable::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() + 1 == ColEnable) {
        if (role == Qt::CheckStateRole)
            return Ticked(index.row() + 1) ? Qt::Checked : Qt::Unchecked;
        // The cell's text is the stored "1" or "0"; an empty value here keeps it from being drawn
        // beside the check box.
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return Grid::data(index, role);
}

bool ChannelTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (col == ColEnable && role == Qt::CheckStateRole) {
        SetText(row, col, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        // Emitted after the new text is stored, so a receiver reads the new state; the column
        // comes before the row.
        emit ButtonClicked(col, row);
        return true;
    }
    // Typed text is stored unchecked, so whoever reads these cells must cope with text that is no
    // number.
    if ((col == ColMin || col == ColMax || col == ColDP) && role == Qt::EditRole) {
        SetText(row, col, value.toString());
        return true;
    }
    return false;
}

QString ChannelTablePath()
{
    return ProgramPath(QStringLiteral("CFG/CH_Info.CFG"));
}

bool SaveChannelTable(const ChannelTable& table, QWidget* parent)
{
    QStringList lines;
    for (int r = 1; r <= kViewerChannels; ++r) {
        QStringList cells;
        // The loader splits at tabs before it unescapes, so the escaping and the separator must
        // change together on both sides.
        for (int c = 1; c <= ChannelTable::kColumns; ++c)
            cells << EscapeSettingsField(table.Text(r, c));
        lines << cells.join(QLatin1Char('\t'));
    }
    return SaveSettingsLines(ChannelTablePath(), lines, parent);
}

bool LoadChannelTable(ChannelTable& table)
{
    const std::optional<QStringList> lines = ReadSettingsLines(ChannelTablePath());
    if (!lines || lines->size() != kViewerChannels)
        return false;
    // Everything is parsed into this copy first, and the table is written only after the last cell
    // has passed. A wrong line count, a wrong cell count or a bad escape therefore leaves the
    // table as it was.
    std::array<std::array<QString, ChannelTable::kColumns>, kViewerChannels> cells;
    for (int r = 0; r < kViewerChannels; ++r) {
        const QStringList parts = lines->at(r).split(QLatin1Char('\t'));
        if (parts.size() != ChannelTable::kColumns)
            return false;
        for (int c = 0; c < ChannelTable::kColumns; ++c) {
            bool ok = false;
            cells[size_t(r)][size_t(c)] = UnescapeSettingsField(parts[c], &ok);
            if (!ok)
                return false;
        }
    }
    for (int r = 1; r <= kViewerChannels; ++r)
        for (int c = 1; c <= ChannelTable::kColumns; ++c)
            table.SetText(r, c, cells[size_t(r - 1)][size_t(c - 1)]);
    return true;
}

QString ChartColorPath()
{
    return ProgramPath(QStringLiteral("CFG/ChartColor.CFG"));
}

// Each line is "channel,colour", and pieces after the second are ignored. apply runs as each line
// is read, so when a bad line ends the load with false, the channels before it have already been
// handed over.
bool LoadChartColorFile(const std::function<void(int channel, OleColor colour)>& apply)
{
    const std::optional<QStringList> lines = ReadSettingsLines(ChartColorPath());
    if (!lines)
        return false;
    for (const QString& line : *lines) {
        const QStringList pieces = line.split(QLatin1Char(','));
        if (pieces.size() < 2)
            return false;
        const int64_t channel = WholeNumberText(pieces[0]);
        const int64_t colour = WholeNumberText(pieces[1]);
        // Checked at 64 bits, before the casts narrow the numbers; a colour must fit in 24 bits.
        if (channel < 1 || channel > kViewerChannels || colour < 0 || colour > 0xFFFFFF)
            return false;
        apply(int(channel), OleColor(colour));
    }
    return true;
}

bool SaveChartColorFile(const ChannelTable& table, QWidget* parent)
{
    QStringList lines;
    // The mask keeps the number within the range LoadChartColorFile accepts. Every channel gets a
    // line, including one that has only the white fallback.
    for (int r = 1; r <= kViewerChannels; ++r)
        lines << QStringLiteral("%1,%2").arg(r).arg(qint64(table.Colour(r) & 0xFFFFFFu));
    return SaveSettingsLines(ChartColorPath(), lines, parent);
}
