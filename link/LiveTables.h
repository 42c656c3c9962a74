#pragma once
#include "platform/Grid.h"

#include <cstdint>

// The main window's live data tables. Every other window reads them; only the
// link (reply decoding, reply handling) and the recorder list write them.
//
// Row k + 1 of sprdStatus, sprdMon and sprdCommState belongs to DeviceIds(k);
// the rows are built by the recorder list (DeviceList.h).
struct LiveTables {
    // Column counts.
    static constexpr int kStatusCols = 4;
    static constexpr int kMonCols = 28;
    static constexpr int kCommStateCols = 3;
    static constexpr int kCommLogCols = 256; // the longest frame is a 191-byte channel-block reply; a few stray bytes still fit
    static constexpr int kCommonRows = 68;
    static constexpr int kChannelRows = 61;
    static constexpr int kChannelCols = 12;

    // sprdStatus columns
    static constexpr int kStatusDeviceCol = 1;
    static constexpr int kStatusOnlineCol = 2;
    // sprdMon columns
    static constexpr int kMonStateCol = 1;
    static constexpr int kMonModelCol = 2;
    static constexpr int kMonVersionCol = 3;
    static constexpr int kMonClockCol = 4;
    static constexpr int kMonFirstPvCol = 13; // PV01; PVc in column 12 + c
    static constexpr int kMonRjcCol = 25;
    // sprdCommState columns
    static constexpr int kCountOkCol = 1;
    static constexpr int kCountTimeOverCol = 2;
    static constexpr int kCountCrcErrorCol = 3;

    // Online cell colours.
    static constexpr OleColor kOnlineOkBack = 0x00FF00u;
    static constexpr OleColor kOnlineNgBack = 0x000000u;

    LiveTables();
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;

    Grid sprdStatus;    // recorders: address, "OK"/"NG"
    Grid sprdMon;       // decoded input block per recorder (hidden)
    Grid sprdCommState; // counters "OK", "Time Over", "CRC Error"
    Grid sprdComm;      // communication log (CommLog.h)
    Grid sprdP_Common;  // parameter cache: common parameter r in row r, column 1
    Grid sprdP_CH;      // parameter cache: channel parameter r in row r, channel n in column n
};

// Empties the three recorder tables (sprdStatus, sprdMon, sprdCommState).
void ClearRecorderRows(LiveTables& tables);
// Appends one empty row for a recorder to each of the three recorder tables,
// with its address in sprdStatus column 1 and in the row-header column of the
// other two.
void AddRecorderRow(LiveTables& tables, int32_t address);

// Online marks of the recorder in the given row: "OK" on green, or "NG" on
// black with white text so that the mark stays readable. Written into
// sprdStatus column 2 and sprdMon column 1.
void MarkStatusOK(LiveTables& tables, int row);
void MarkStatusNG(LiveTables& tables, int row);
// "OK" in sprdMon column 1 only (a decoded reply; sprdStatus is the reply
// handling's).
void MarkMonOK(LiveTables& tables, int row);
// Whether a poll reply has filled the recorder's row of sprdMon since the
// port opened (which empties the rows). The presence scan marks a recorder
// "OK" before that; the model code comes with the first poll.
bool RowWasPolled(const LiveTables& tables, int row);
