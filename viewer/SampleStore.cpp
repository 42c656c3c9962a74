/*
 * Keeps samples as parallel arrays, one for times and one for each channel, where one index means
 * the same sample in all of them. Append fills them together, and the lookups at the end are
 * binary searches over the times, so they give right answers only while the times ascend. The zoom
 * history is a stack built the same way, with ZoomLevel as the index of its top entry in every
 * array.
 */
#include "viewer/SampleStore.h"

#include <algorithm>
#include <cmath>

const std::vector<double>& SampleStore::SampleValue(int channel) const
{
    switch (channel) {
    case 1: return SampleValue1;
    case 2: return SampleValue2;
    case 3: return SampleValue3;
    case 4: return SampleValue4;
    case 5: return SampleValue5;
    // Any number outside 1..5 lands here, so 0 or 7 reads channel 6 instead of failing.
    default: return SampleValue6;
    }
}

std::vector<double>& SampleStore::SampleValue(int channel)
{
    return const_cast<std::vector<double>&>(static_cast<const SampleStore&>(*this).SampleValue(channel));
}

void SampleStore::Clear()
{
    // Clearing keeps the capacity, so the arrays can be refilled without new allocations.
    SampleTime.clear();
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        SampleValue(ch).clear();
}

void SampleStore::Append(double time, const std::array<double, kViewerChannels>& values)
{
    SampleTime.push_back(time);
    SampleValue1.push_back(values[0]);
    SampleValue2.push_back(values[1]);
    SampleValue3.push_back(values[2]);
    SampleValue4.push_back(values[3]);
    SampleValue5.push_back(values[4]);
    SampleValue6.push_back(values[5]);
}

void SampleStore::Reserve(std::size_t n)
{
    SampleTime.reserve(n);
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        SampleValue(ch).reserve(n);
}

void SampleStore::Shrink()
{
    SampleTime.shrink_to_fit();
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        SampleValue(ch).shrink_to_fit();
}

void SampleStore::Trim()
{
    // The time array stands for all seven, which grow together. With 7000 samples a capacity of
    // 8000 stays and 8001 is given back; an empty store gives back whatever room it has.
    if (SampleTime.capacity() * 7 > SampleTime.size() * 8)
        Shrink();
}

std::size_t SampleStore::BytesHeld() const
{
    std::size_t bytes = sizeof(*this) + SampleTime.capacity() * sizeof(double);
    for (int ch = 1; ch <= kViewerChannels; ++ch)
        bytes += SampleValue(ch).capacity() * sizeof(double);
    return bytes;
}

int SampleStore::LastAtOrBefore(double t) const
{
    // The search stops at the first time after t, so among equal times the last one wins: times 1,
    // 2, 2, 3 with t = 2 give 3 - 1 = 2.
    const auto it = std::upper_bound(SampleTime.begin(), SampleTime.end(), t);
    return int(it - SampleTime.begin()) - 1;
}

int SampleStore::FirstAtOrAfter(double t) const
{
    return int(std::lower_bound(SampleTime.begin(), SampleTime.end(), t) - SampleTime.begin());
}

int SampleStore::FirstOfSecond(double t) const
{
    const double second = std::nearbyint(t * 86400.0);
    // The store's times are whole seconds: the first sample not before the
    // middle of the previous second is the candidate.
    const int i = FirstAtOrAfter((second - 0.5) / 86400.0);
    // The candidate may belong to a later second: with seconds 10 and 12 stored and 11 asked for,
    // the search from 10.5 finds 12, and the answer is -1.
    if (i < SampleCount() && std::nearbyint(SampleTime[size_t(i)] * 86400.0) == second)
        return i;
    return -1;
}

ZoomHistory::ZoomHistory()
{
    // Gives level 0 an entry for each channel, so Current can index the arrays before the first
    // Reset.
    for (auto& v : ZoomLow)
        v.assign(1, 0.0);
    for (auto& v : ZoomHigh)
        v.assign(1, 0.0);
}

void ZoomHistory::Reset(const Level& level0)
{
    ZoomLevel = 0;
    ZoomStart.assign(1, level0.start);
    ZoomEnd.assign(1, level0.end);
    for (int k = 0; k < kViewerChannels; ++k) {
        ZoomLow[size_t(k)].assign(1, level0.low[size_t(k)]);
        ZoomHigh[size_t(k)].assign(1, level0.high[size_t(k)]);
    }
}

void ZoomHistory::Push(const Level& level)
{
    ++ZoomLevel;
    ZoomStart.push_back(level.start);
    ZoomEnd.push_back(level.end);
    for (int k = 0; k < kViewerChannels; ++k) {
        ZoomLow[size_t(k)].push_back(level.low[size_t(k)]);
        ZoomHigh[size_t(k)].push_back(level.high[size_t(k)]);
    }
}

bool ZoomHistory::Pop()
{
    if (ZoomLevel == 0)
        return false;
    --ZoomLevel;
    ZoomStart.pop_back();
    ZoomEnd.pop_back();
    for (int k = 0; k < kViewerChannels; ++k) {
        ZoomLow[size_t(k)].pop_back();
        ZoomHigh[size_t(k)].pop_back();
    }
    return true;
}

bool ZoomHistory::PopAll()
{
    if (ZoomLevel == 0)
        return false;
    // At returns a copy, so Reset can overwrite the arrays the level was read from.
    Reset(At(0));
    return true;
}

ZoomHistory::Level ZoomHistory::At(int level) const
{
    Level l;
    // A level out of range gives the nearest existing one.
    const auto i = size_t(std::clamp(level, 0, ZoomLevel));
    l.start = ZoomStart[i];
    l.end = ZoomEnd[i];
    for (int k = 0; k < kViewerChannels; ++k) {
        l.low[size_t(k)] = ZoomLow[size_t(k)][i];
        l.high[size_t(k)] = ZoomHigh[size_t(k)][i];
    }
    return l;
}
