#pragma once
#include "common/Grid.h"
#include "common/ParamKeys.h"

#include <cstdint>

// The main window's live data tables. Every other window reads them; only the
// link (reply decoding, reply handling) and the recorder list write them.
//
// Row k + 1 of sprdStatus, sprdMon and sprdCommState belongs to DeviceIds(k);
// the rows are built by the recorder list (DeviceList.h).
struct LiveTables {
    // Column counts.
    static constexpr int kStatusCols = 4;
    static constexpr int kCommStateCols = 3;
    static constexpr int kCommLogCols = 256; // the longest frame is a 191-byte channel-block reply; a few stray bytes still fit
    static constexpr int kCommonRows = ::kCommonRows;    // the parameter table's rows (ParamKeys.h)
    static constexpr int kChannelRows = ::kChannelRows;
    static constexpr int kChannelCols = kGridChannels;

    // sprdStatus columns
    static constexpr int kStatusDeviceCol = 1;
    static constexpr int kStatusOnlineCol = 2;
    // sprdMon columns: the link's mark of the last exchange, then the items
    // of the recorder's input block in register order, one column each. The
    // decoder fills them (MonColOfRegister), the windows and the data logger
    // read them by these names.
    static constexpr int kMonStateCol = 1;          // "OK"/"NG"
    static constexpr int kMonModelCol = 2;          // 30001
    static constexpr int kMonVersionCol = 3;        // 30002
    static constexpr int kMonClockCol = 4;          // 30003-30008 as one date-time text
    static constexpr int kMonRecordStatusCol = 5;   // 30009
    static constexpr int kMonBurnOut7to12Col = 6;   // 30010
    static constexpr int kMonBurnOut1to6Col = 7;    // 30011
    static constexpr int kMonAlarm9to12Col = 8;     // 30012
    static constexpr int kMonAlarm5to8Col = 9;      // 30013
    static constexpr int kMonAlarm1to4Col = 10;     // 30014
    static constexpr int kMonSdDiCol = 11;          // 30015
    static constexpr int kMonRelayCol = 12;         // 30016
    static constexpr int kMonFirstPvCol = 13;       // PV01 at 30017-30018; PVc in column 12 + c
    static constexpr int kMonRjcCol = 25;           // 30041-30042
    static constexpr int kMonSdcTotalCol = 26;      // 30043-30044
    static constexpr int kMonSdcUsedCol = 27;       // 30045-30046
    static constexpr int kMonIntMemoryUsedCol = 28; // 30047
    static constexpr int kMonCols = kMonIntMemoryUsedCol;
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

// The sprdMon column of the input-block item that begins at register reg
// (30001-30047); 0 for a register inside an item (the clock's 30004-30008,
// the second register of a pair) and for any register outside the block.
int MonColOfRegister(int reg);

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
