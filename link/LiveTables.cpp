/*
 * Holds the construction of the grids that carry the recorders' live state, and the operations
 * that keep them in step. The constructor fixes columns and headings, while the three recorder
 * grids start without rows; AddRecorderRow later grows them together, so that one row number means
 * the same recorder in each. The mark functions write the online cells by that number, and
 * RowWasPolled looks at the model cell of the same row. MonColOfRegister touches no grid: it turns
 * a register number into a sprdMon column.
 */
#include "link/LiveTables.h"

#include "platform/NumberText.h"

#include <QStringList>

namespace {

void setHeadings(Grid& grid, const QStringList& headings)
{
    // Row 0 holds the headings and column 0 the row headers, so heading c goes to column c + 1.
    for (int c = 0; c < headings.size(); ++c)
        grid.SetText(0, c + 1, headings[c]);
}

void setOnline(Grid& grid, int row, int col, bool ok)
{
    // A row outside 1 to MaxRows is ignored; without this, a mark for row 0 would overwrite a
    // heading.
    if (row < 1 || row > grid.MaxRows())
        return;
    const OleColor back = ok ? LiveTables::kOnlineOkBack : LiveTables::kOnlineNgBack;
    grid.SetText(row, col, ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    grid.SetBackColor(row, col, back);
    grid.SetForeColor(row, col, ReadableTextOn(back));
}

} // namespace

LiveTables::LiveTables()
    : sprdStatus(0, kStatusCols)
    , sprdMon(0, kMonCols)
    , sprdCommState(0, kCommStateCols)
    , sprdComm(0, kCommLogCols)
    , sprdP_Common(kCommonRows, 1)
    , sprdP_CH(kChannelRows, kChannelCols)
{
    setHeadings(sprdStatus, {QStringLiteral("Device No"), QStringLiteral("Online"), QStringLiteral("SYSDATA"),
                             QStringLiteral("OPTDATA")});

    // Headings are placed by position, so their order must match the kMon column constants: 12
    // here, 12 values and 4 more fill the 28 columns.
    QStringList mon = {QStringLiteral("통신상태"), QStringLiteral("형명"), QStringLiteral("F/W Ver"),
                       QStringLiteral("sysDateTime"), QStringLiteral("RECORD_STATUS"),
                       QStringLiteral("BO_STATUS(7-12)"), QStringLiteral("BO_STATUS(1-6)"),
                       QStringLiteral("ALARM_STATUS(9-12)"), QStringLiteral("ALARM_STATUS(5-8)"),
                       QStringLiteral("ALARM_STATUS(1-4)"), QStringLiteral("SD_DI_STATUS"),
                       QStringLiteral("RELAY_STATUS")};
    // Padded to two digits: c = 1 gives PV01, which lands in column 13.
    for (int c = 1; c <= 12; ++c)
        mon << QStringLiteral("PV%1").arg(c, 2, 10, QLatin1Char('0'));
    mon << QStringLiteral("PV_RJC") << QStringLiteral("SDC_TOTAL_SPACE") << QStringLiteral("SDC_USED_SPACE")
        << QStringLiteral("INT_MEMORY_USED");
    setHeadings(sprdMon, mon);

    setHeadings(sprdCommState, {QStringLiteral("OK"), QStringLiteral("Time Over"), QStringLiteral("CRC Error")});
}

// The runs of one-register and two-register items lie in consecutive columns.
static_assert(LiveTables::kMonRelayCol - LiveTables::kMonRecordStatusCol == 30016 - 30009);
static_assert(LiveTables::kMonRjcCol - LiveTables::kMonFirstPvCol == (30041 - 30017) / 2);

// Single items are looked up and runs are calculated: 30012 gives 5 + 3 = 8, and 30041 gives 13 +
// 24 / 2 = 25, the PV_RJC column.
int MonColOfRegister(int reg)
{
    switch (reg) {
    case 30001: return LiveTables::kMonModelCol;
    case 30002: return LiveTables::kMonVersionCol;
    case 30003: return LiveTables::kMonClockCol;
    case 30043: return LiveTables::kMonSdcTotalCol;
    case 30045: return LiveTables::kMonSdcUsedCol;
    case 30047: return LiveTables::kMonIntMemoryUsedCol;
    default: break;
    }
    // The eight status words, one register each.
    if (reg >= 30009 && reg <= 30016)
        return LiveTables::kMonRecordStatusCol + (reg - 30009);
    // The twelve values and the cold-junction temperature, two registers each.
    if (reg >= 30017 && reg <= 30041 && (reg - 30017) % 2 == 0)
        return LiveTables::kMonFirstPvCol + (reg - 30017) / 2;
    // Reached, for example, by 30018, whose odd offset of 1 marks the second register of a pair.
    return 0;
}

void ClearRecorderRows(LiveTables& tables)
{
    tables.sprdStatus.SetMaxRows(0);
    tables.sprdMon.SetMaxRows(0);
    tables.sprdCommState.SetMaxRows(0);
}

void AddRecorderRow(LiveTables& tables, int32_t address)
{
    const QString text = IntText(address);
    Grid* grids[] = {&tables.sprdStatus, &tables.sprdMon, &tables.sprdCommState};
    for (Grid* g : grids) {
        const int row = g->MaxRows() + 1;
        g->SetMaxRows(row);
        // Column 1 is taken in the other two grids, by the online mark in sprdMon and the OK
        // counter in sprdCommState, so the address goes to column 0.
        g->SetText(row, g == &tables.sprdStatus ? LiveTables::kStatusDeviceCol : 0, text);
    }
}

void MarkStatusOK(LiveTables& tables, int row)
{
    setOnline(tables.sprdStatus, row, LiveTables::kStatusOnlineCol, true);
    setOnline(tables.sprdMon, row, LiveTables::kMonStateCol, true);
}

void MarkStatusNG(LiveTables& tables, int row)
{
    setOnline(tables.sprdStatus, row, LiveTables::kStatusOnlineCol, false);
    setOnline(tables.sprdMon, row, LiveTables::kMonStateCol, false);
}

void MarkMonOK(LiveTables& tables, int row)
{
    setOnline(tables.sprdMon, row, LiveTables::kMonStateCol, true);
}

bool RowWasPolled(const LiveTables& tables, int row)
{
    // The range test comes first, so the model cell is read only for an existing row.
    return row >= 1 && row <= tables.sprdMon.MaxRows() && !tables.sprdMon.Text(row, LiveTables::kMonModelCol).isEmpty();
}
