/*
 * Turns a left-button drag over the plot into a zoom level. MouseDown anchors an empty band,
 * MouseMove resizes it from that corner, and MouseUp sizes it a last time, converts its edges with
 * XToTime and YToValue against the level on screen and pushes the result onto the history. The
 * direction a mode does not zoom spans the whole plot in the band and keeps its shown bounds in
 * the new level.
 */
#include "viewer/ZoomSelection.h"

#include "viewer/ChartGeometry.h"

#include <algorithm>

using namespace Chart;

namespace {

// The band's width and height for a pointer at (x, y): never negative. The
// arithmetic is in single precision, as the pointer's twips come.
QSizeF BandSize(int mode, const QRectF& band, float x, float y)
{
    const double w = mode == ZoomSelection::kY ? kPlotWidth : std::max(0.0, double(float(x - float(band.left()))));
    const double h = mode == ZoomSelection::kX ? kPlotHeight : std::max(0.0, double(float(y - float(band.top()))));
    return {w, h};
}

} // namespace

bool ZoomSelection::MouseDown(int mode, float x, float y)
{
    if (mode == kNone) {
        BlockSelecting = false;
        return false;
    }
    const float left = mode == kY ? 0.0f : x;
    const float top = mode == kX ? 0.0f : y;
    Band = QRectF(left, top, 0, 0);
    BandShown = true;
    BlockSelecting = true;
    return true;
}

bool ZoomSelection::MouseMove(int mode, float x, float y)
{
    if (!BlockSelecting)
        return false;
    if (mode == kNone) {
        BlockSelecting = false;
        return false;
    }
    Band.setSize(BandSize(mode, Band, x, y));
    return true;
}

void ZoomSelection::end()
{
    BandShown = false;
    BlockSelecting = false;
}

ZoomSelection::Release ZoomSelection::MouseUp(int mode, float x, float y, const ZoomHistory::Level& shown,
                                              ZoomHistory& history)
{
    if (mode == kNone) {
        BlockSelecting = false;
        return Release::Ignored;
    }
    const float left = float(Band.left());
    const float top = float(Band.top());
    const bool zoomX = ZoomsTime(mode);
    const bool zoomY = ZoomsScales(mode);
    // The raw pointer is compared before the band is resized, because BandSize clamps a backward
    // drag to zero. Only the zoomed directions count: in mode X a release above the press still
    // zooms.
    if ((zoomX && x <= left) || (zoomY && y <= top) || !BandShown) {
        end();
        return Release::Cancelled;
    }
    Band.setSize(BandSize(mode, Band, x, y));
    const double width = float(Band.width());
    const double height = float(Band.height());

    ZoomHistory::Level level;
    if (zoomX) {
        level.start = XToTime(left, shown.start, shown.end);
        level.end = XToTime(left + width, shown.start, shown.end);
        // A window shorter than a second cannot be shown to the second: such a
        // band is refused as a cancelled one.
        if ((level.end - level.start) * 86400.0 < 1.0) {
            end();
            return Release::Cancelled;
        }
    } else {
        level.start = shown.start;
        level.end = shown.end;
    }
    for (size_t k = 0; k < size_t(kViewerChannels); ++k) {
        const double lo = shown.low[k];
        const double hi = shown.high[k];
        if (zoomY) {
            // y grows downward, so the band's lower edge gives the new low and its upper edge the
            // new high.
            level.low[k] = YToValue(top + height, lo, hi);
            level.high[k] = YToValue(top, lo, hi);
        } else {
            level.low[k] = lo;
            level.high[k] = hi;
        }
    }
    history.Push(level);
    end();
    return Release::Zoomed;
}
