#pragma once
#include <array>
#include <cstddef>
#include <vector>

// A value the database holds no number for (an empty cell, a burn-out).
// Readers compare with it for equality.
inline constexpr double NO_VALUE = 1E+308;

// Channels of the graph viewer: 1..6.
inline constexpr int kViewerChannels = 6;

// The samples of one device over the loaded range, in ascending time order
// (samples with equal times kept in the order the database gave them).
//
// Times are day numbers (days since 1899-12-30, the time of day as the
// fraction) of whole seconds; values are doubles, NO_VALUE where there is
// none. Seven doubles per sample and nothing else: texts are made only where
// a time or value is shown. Only LoadSamples writes the store (a change of
// device empties it); everything else reads it.
class SampleStore {
public:
    std::vector<double> SampleTime;
    std::vector<double> SampleValue1;
    std::vector<double> SampleValue2;
    std::vector<double> SampleValue3;
    std::vector<double> SampleValue4;
    std::vector<double> SampleValue5;
    std::vector<double> SampleValue6;

    int SampleCount() const { return int(SampleTime.size()); }
    bool Empty() const { return SampleTime.empty(); }

    // The value array of channel 1..6.
    const std::vector<double>& SampleValue(int channel) const;
    std::vector<double>& SampleValue(int channel);

    void Clear();
    // Adds one sample at the end; values[k] is channel k + 1.
    void Append(double time, const std::array<double, kViewerChannels>& values);
    // Room for n samples in all, taken at once.
    void Reserve(std::size_t n);
    // Gives back the room the arrays grew into beyond their size.
    void Shrink();
    // Gives it back only when it is more than a seventh of the size (more
    // than 64 bytes a sample in all): a load of as many samples as the last
    // one then fills the arrays it already has.
    void Trim();
    // Memory the store holds (capacities, not sizes).
    std::size_t BytesHeld() const;

    // Index of the last sample whose time is at or before t; -1 when none.
    int LastAtOrBefore(double t) const;
    // Index of the first sample whose time is at or after t; SampleCount()
    // when none.
    int FirstAtOrAfter(double t) const;
    // Index of the first sample of the same second as t (both taken to the
    // nearest second); -1 when none.
    int FirstOfSecond(double t) const;
};

// The zoom history: level 0 is the range and the scales as loaded, each
// accepted zoom adds a level, Out drops the top one. The 14 arrays always
// have ZoomLevel + 1 entries; entry ZoomLevel is what the chart shows.
// Entries hold the values as computed, unrounded.
class ZoomHistory {
public:
    int ZoomLevel = 0;
    std::vector<double> ZoomStart{0.0};
    std::vector<double> ZoomEnd{0.0};
    // ZoomLow[k] and ZoomHigh[k]: channel k + 1 (ZoomLow1 .. ZoomLow6).
    std::array<std::vector<double>, kViewerChannels> ZoomLow;
    std::array<std::vector<double>, kViewerChannels> ZoomHigh;

    ZoomHistory();

    struct Level {
        double start = 0;
        double end = 0;
        std::array<double, kViewerChannels> low{};
        std::array<double, kViewerChannels> high{};
    };

    // Back to one level, 0, holding the given entry.
    void Reset(const Level& level0);
    // Adds a level on top and shows it.
    void Push(const Level& level);
    // Drops the top level; false (nothing changed) at level 0.
    bool Pop();
    // Drops every level but 0; false (nothing changed) at level 0.
    bool PopAll();

    Level Current() const { return At(ZoomLevel); }
    Level At(int level) const;
};
