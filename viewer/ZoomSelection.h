#pragma once
#include "viewer/SampleStore.h"

#include <QRectF>

// The block the user drags over the plot to zoom into: a press starts the
// band, a move sizes it, a release turns it into a zoom level on the
// history. It works on plain values (plot twips, day numbers, scale
// numbers); the graph window shows the band and draws what the new level
// shows.
//
// The selection mode is the window's optSelectBlock index: 0 None (no band),
// 1 X (the band spans the plot's height and zooms the time), 2 Y (it spans
// the plot's width and zooms every channel's scale), 3 X + Y (both in one
// level). A band only grows right and down from the press.
class ZoomSelection {
public:
    static constexpr int kNone = 0;
    static constexpr int kX = 1;
    static constexpr int kY = 2;
    static constexpr int kXY = 3;

    // A press has started a band and the left button still holds it.
    bool BlockSelecting = false;
    // The band ShapeSelect as it is drawn, in plot twips.
    bool BandShown = false;
    QRectF Band;

    static bool ZoomsTime(int mode) { return mode == kX || mode == kXY; }
    static bool ZoomsScales(int mode) { return mode == kY || mode == kXY; }

    // A press at (x, y): true when a band started (it is to be drawn). In
    // mode None nothing starts and the band stays as it was.
    bool MouseDown(int mode, float x, float y);
    // A move with the left button held: true when the band changed size.
    bool MouseMove(int mode, float x, float y);

    enum class Release {
        Ignored,   // mode None: the band, if any, stays as it was
        Cancelled, // the band is gone and no level was added
        Zoomed,    // the band is gone and its level is on top of the history
    };
    // The release at (x, y) over a chart that shows the level `shown` (the
    // time window and every channel's scale as the chart reads them). A
    // band released left of or above its press, a click, or a time window
    // shorter than a second is cancelled; otherwise its level (the time
    // window, the scales, or both, the rest as shown) is pushed onto
    // history. Channels that are not drawn are zoomed all the same.
    Release MouseUp(int mode, float x, float y, const ZoomHistory::Level& shown, ZoomHistory& history);

private:
    void end();
};
