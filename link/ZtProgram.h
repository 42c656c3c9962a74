#pragma once
#include "common/ParamRecord.h"
#include "link/LiveTables.h"
#include "link/mdlComm.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// What the monitoring windows keep for the whole run: the number format of
// each channel and the trend window's history. Opening the port restarts the
// history (TrendCount := 0).
struct mdlMonitor {
    static constexpr int kChannels = 12;
    static constexpr int kTrendSlots = 86401; // slot 0 holds a copy of sample 1

    std::array<QString, kChannels> ChFormat; // "0", "0.0", "0.00" ...
    // TrendData(ch, n): channel ch + 1 at sample n of the current cycle.
    // Empty until first used (the first sample stored), then every slot of
    // every channel, a slot never stored holding 0.
    std::vector<float> TrendData;
    int32_t TrendCount = 0; // newest sample, 0 = none yet
    std::array<bool, kChannels> ChTraceOn{}; // the trend window draws channel ch + 1

    float& Trend(int ch, int n)
    {
        if (TrendData.empty())
            TrendData.assign(size_t(kChannels) * kTrendSlots, 0.0f);
        return TrendData[size_t(ch) * kTrendSlots + size_t(n)];
    }
    float Trend(int ch, int n) const { return TrendData.empty() ? 0.0f : TrendData[size_t(ch) * kTrendSlots + size_t(n)]; }
};

// The program-wide set of ZT640: the link variables, the main module's values
// and the live data tables. The main window receives it by reference; each
// test creates a fresh one.
struct ZtProgram {
    mdlComm Comm;
    mdlZT640 ZT;
    LiveTables Tables;
    ParamRecord Record; // the parameter set the editor fills and a download sends
    mdlMonitor Mon;
};
