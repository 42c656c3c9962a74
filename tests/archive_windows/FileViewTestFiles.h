#pragma once
// Log data files for the file-view tests, built from the format's own
// encoders (LogFileBytes, WriteFile in ArchiveTestSupport.h).
#include "common/LogDataFile.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace FileViewTest {

// The header the PC logger writes: model code, decimal point 2 in every
// block, all else 0.
inline LogFileHeader PcLoggerHeader(uint16_t model = 10)
{
    LogFileHeader h;
    h.Model = model;
    for (LogChannelBlock& ch : h.Channel)
        ch.DecimalPoint = 2;
    return h;
}

// The two records of the export tests: a sample with burn-out on channel 3
// and AlarmBits byte 63 = 0x21, then a record whose time stamp is 0.
inline std::vector<LogRecord> TwoRecords()
{
    LogRecord a;
    a.TimeStamp = PackDateTime(2007, 12, 18, 10, 45, 25);
    a.PV[0] = 12.5f;
    a.PV[1] = -0.0125f;
    a.PV[2] = 99.0f;      // in burn-out: not shown
    a.PV[3] = 0.03125f;   // a tie at the fourth place: to the even digit
    a.PV[4] = 12.34375f;
    a.PV[5] = 0.1f;
    a.DiBits = 0x05;      // inputs 1 and 3
    a.BurnoutBits = 0x10; // channel 3
    a.RelayBits = 0x0103; // relays 1, 2 and 9
    a.AlarmBits = 0x21;   // channel 1 alarm 1, channel 2 alarm 2
    LogRecord b;          // all zero, time stamp 0 included
    return {a, b};
}

} // namespace FileViewTest
