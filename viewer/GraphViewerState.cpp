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
