/*
 * Turns the recorder marks, read from the settings file or taken from the dialog's grid, into the
 * address list that the link scans and polls. Both ways give ascending addresses and end in
 * SetDeviceList, which rebuilds the list and the table rows together. That rebuild leaves the
 * selection as it was, so KeepSelectedDevice must run afterwards to bring SelectedDevice and
 * SelectedIndex back in line.
 */
#include "link/DeviceList.h"

#include "common/Grid.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <algorithm>
#include <optional>

QString DeviceListPath()
{
    return ProgramPath(QStringLiteral("CFG/SetEnv.INI"));
}

void SetDeviceList(mdlComm& comm, LiveTables& tables, const std::vector<int32_t>& addresses)
{
    // The link finds a recorder's row as its list index + 1, so rows and DeviceIds must be rebuilt
    // in the same order.
    ClearRecorderRows(tables);
    comm.DeviceIds = addresses;
    comm.DevicePresent.assign(addresses.size(), false);
    // An empty list gives -1, and the link then refuses to open the port.
    comm.LastDeviceIndex = int32_t(addresses.size()) - 1;
    for (int32_t a : addresses)
        AddRecorderRow(tables, a);
}

namespace {

// The used addresses of the file; nothing when it counts as unreadable.
std::optional<std::vector<int32_t>> ReadUsedAddresses()
{
    const std::optional<QStringList> lines = ReadSettingsLines(DeviceListPath());
    if (!lines)
        return std::nullopt;
    std::vector<int32_t> used;
    const int count = std::min<int>(int(lines->size()), kMaxDeviceAddress);
    for (int i = 1; i <= count; ++i) {
        const QString& line = (*lines)[i - 1];
        if (line.isEmpty())
            return std::nullopt;
        if (line.section(QLatin1Char('\t'), 0, 0) == kDeviceUsed)
            used.push_back(i);
    }
    return used;
}

} // namespace

void LoadDeviceList(mdlComm& comm, LiveTables& tables)
{
    QDir().mkpath(ProgramPath(QStringLiteral("CFG")));
    std::optional<std::vector<int32_t>> used = ReadUsedAddresses();
    // The scan and the poll need at least one recorder.
    if (!used || used->empty())
        used = std::vector<int32_t>{1};
    SetDeviceList(comm, tables, *used);
}

std::vector<int32_t> MarkedAddresses(const Grid& sprdList)
{
    std::vector<int32_t> used;
    const int last = std::min(sprdList.MaxRows(), kMaxDeviceAddress);
    for (int r = 1; r <= last; ++r) {
        if (sprdList.Text(r, 1) == kDeviceUsed)
            used.push_back(r);
    }
    return used;
}

bool AnyDeviceMarked(const Grid& sprdList)
{
    return !MarkedAddresses(sprdList).empty();
}

void ApplyDeviceList(mdlComm& comm, LiveTables& tables, const Grid& sprdList)
{
    std::vector<int32_t> used = MarkedAddresses(sprdList);
    if (used.empty())
        used.push_back(1);
    SetDeviceList(comm, tables, used);
}

int32_t KeepSelectedDevice(mdlComm& comm)
{
    if (comm.DeviceIds.empty())
        return comm.SelectedDevice;
    // With 2, 5 and 7 listed, a selected 5 stays, while a selected 4 becomes 2.
    if (std::find(comm.DeviceIds.begin(), comm.DeviceIds.end(), comm.SelectedDevice) == comm.DeviceIds.end())
        comm.SelectedDevice = comm.DeviceIds.front();
    comm.FindSelectedIndex();
    return comm.SelectedDevice;
}
