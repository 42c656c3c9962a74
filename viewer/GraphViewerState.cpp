#include "viewer/GraphViewerState.h"

#include "archive/ArchiveValues.h"
#include "viewer/RangeQueries.h"

void GraphViewerState::ShowChannel(int channel, bool shown)
{
    ChannelEnabled[size_t(channel - 1)] = shown;
    ScaleVisible[size_t(channel - 1)] = shown;
}

std::optional<double> GraphViewerState::ShownStart() const
{
    return DayNumberOfText(RangeStartText);
}

std::optional<double> GraphViewerState::ShownEnd() const
{
    return DayNumberOfText(RangeEndText);
}

std::optional<int> GraphViewerState::ReadOutSample(double pressedTime)
{
    const double T = *DayNumberOfText(DayNumberText(pressedTime)); // the pressed second
    std::optional<double> found;
    if (!QueryReadOutTime(db_, SelectedMC_ID, ShownStart().value_or(0.0), T, found))
        return std::nullopt;
    // The database's answer where the store holds it; otherwise (another
    // device or more files since the load, a window beyond the loaded range)
    // the last loaded sample at or before the pressed second.
    int index = found ? Store.FirstOfSecond(*found) : -1;
    if (index < 0)
        index = Store.LastAtOrBefore(T + 0.5 / 86400.0);
    return index;
}

QString GraphViewerState::QueryFirstSampleTime(double start, double end)
{
    const std::optional<double> t = QueryFirstTime(db_, SelectedMC_ID, start, end);
    return t ? DayNumberText(*t) : QString();
}

QString GraphViewerState::QueryLastSampleTime(double start, double end)
{
    const std::optional<double> t = QueryLastTime(db_, SelectedMC_ID, start, end);
    return t ? DayNumberText(*t) : QString();
}
