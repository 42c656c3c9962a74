#pragma once
#include "link/LiveTables.h"
#include "link/mdlComm.h"

#include <QString>
#include <cstdint>
#include <vector>

class Grid;

// The recorder list: CFG/SetEnv.INI, line i for Modbus address i (1..99):
// a mark ("O" = scanned and polled, anything else = not used), a TAB, a
// description shown only in the device dialog.

constexpr int kMaxDeviceAddress = 99;
// Mark of a used address, and the one the dialog writes for the others.
inline const QString kDeviceUsed = QStringLiteral("O");
inline const QString kDeviceUnused = QStringLiteral("X");

QString DeviceListPath();

// Replaces the recorder list by the given addresses (in that order): DeviceIds,
// DevicePresent (all false), LastDeviceIndex, and one empty row per address in
// sprdStatus, sprdMon and sprdCommState.
void SetDeviceList(mdlComm& comm, LiveTables& tables, const std::vector<int32_t>& addresses);

// Reads CFG/SetEnv.INI into the recorder list and the rows of the recorder
// tables. A file that cannot be read (missing, or with an empty line among
// its first 99) or that marks no address gives address 1 alone, so the list
// is never empty. Lines beyond the 99th are ignored.
void LoadDeviceList(mdlComm& comm, LiveTables& tables);

// The used addresses of the dialog's grid (rows 1..99, column 1 "O").
std::vector<int32_t> MarkedAddresses(const Grid& sprdList);
bool AnyDeviceMarked(const Grid& sprdList);

// Rebuilds the recorder list and the recorder table rows from the dialog's
// grid. With no address marked, address 1 alone (the list is never empty).
void ApplyDeviceList(mdlComm& comm, LiveTables& tables, const Grid& sprdList);

// Keeps SelectedDevice when it is still listed, otherwise selects the first
// listed recorder; then SelectedIndex follows. Returns SelectedDevice.
int32_t KeepSelectedDevice(mdlComm& comm);
