#pragma once
#include "archive/MdlADO.h"
#include "archive_windows/ArchiveReports.h"

// An archive connection that reports as the windows' connections do, over
// no window: each failure in its two boxes, each busy spell as the hourglass.
class ReportedADO : public MdlADO {
public:
    ReportedADO() { ShowArchiveReports(*this, nullptr); }
};
