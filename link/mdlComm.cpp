/*
 * Index searches over the recorder list, in which LastDeviceIndex is the last valid index rather
 * than a count, so -1 means an empty list.
 */
#include "link/mdlComm.h"
#include <algorithm>

int32_t mdlComm::NextScanIndex() const
{
    return PollIndex + 1 <= LastDeviceIndex ? PollIndex + 1 : 0;
}

int32_t mdlComm::FindPresentDevice(int32_t start) const
{
    // An empty DevicePresent makes last -1, so the loop is skipped and -1 returned.
    const int32_t last = std::min<int32_t>(LastDeviceIndex, int32_t(DevicePresent.size()) - 1);
    if (start > LastDeviceIndex)
        start = 0;
    for (int32_t k = std::max(start, 0); k <= last; ++k) {
        if (DevicePresent[size_t(k)])
            return k;
    }
    return -1;
}

void mdlComm::FindSelectedIndex()
{
    for (size_t k = 0; k < DeviceIds.size() && int32_t(k) <= LastDeviceIndex; ++k) {
        if (DeviceIds[k] == SelectedDevice) {
            SelectedIndex = int32_t(k);
            return;
        }
    }
}
