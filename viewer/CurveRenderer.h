#pragma once
#include "viewer/SampleStore.h"

#include <QImage>
#include <QRgb>
#include <array>

// Draws the loaded samples as curves into an image of the plot's own (one
// pixel per 15 twips, transparent where nothing is drawn): the picture the
// chart panel shows under its cursor and band.
//
// Every point goes through the chart's mappings in double precision: the
// time mapping over the shown window and each channel's value mapping, a
// whole twip each, then the nearest pixel. A segment joins two consecutive
// samples of a channel that both have a value; it is cut to the image before
// any pixel is made, so points days outside the window cost nothing and never
// overflow.
struct CurveChannel {
    bool enabled = false;
    QRgb colour = 0xFF000000u;
    double low = 0.0;  // value at the bottom grid line (scale label 0)
    double high = 0.0; // value at the top grid line (scale label 10)
};

struct CurveSpec {
    double start = 0.0; // the shown window, day numbers
    double end = 0.0;
    std::array<CurveChannel, kViewerChannels> channels;
    int width = 1; // line width in pixels, 1..3
};

// The drawing of DrawCurves. The samples of a channel that fall into one
// pixel column are drawn as one vertical span from their lowest to their
// highest point, joined to the neighbouring columns by their first and last
// points: the same pixels as every segment drawn one by one, at a cost that
// follows the columns, not the samples. Only the samples of the shown window
// (and the one on each side of it) are visited. Channels are drawn 1 to 6,
// a higher channel over a lower one. Nothing is drawn while the window is
// empty or for a channel whose Low equals its High.
void RenderCurves(QImage& image, const SampleStore& store, const CurveSpec& spec);

// The same picture drawn segment by segment over the whole store: what
// RenderCurves must equal, pixel for pixel.
void RenderCurvesEverySegment(QImage& image, const SampleStore& store, const CurveSpec& spec);

// An image of the plot's size, transparent.
QImage NewCurveImage();
