#pragma once
#include <QString>
#include <cstdint>

// Rules of the record/display, display and channel pages: the steppers and
// clamps, as pure functions the pages call from their buttons and entries.

// The channel a page shows, from the caption of its channel label: the
// whole number of the text clipped to 1-12, so a page never addresses the
// key column or a column past the grid.
int PageChannel(const QString& caption);

// Channel stepping of the channel page (UP / DN): 1..channels, wrapping
// (channels: EditorChannels of ChannelCount).
int ChannelStep(int n, bool up, int channels);

// Scroll speed (seconds, 1-120): up from 120 or more gives 1, down from 1
// or less gives 120.
int ScrollSpeedStep(int v, bool up);
// A committed scroll speed: below 1 shows "1", above 120 "120", else the
// text as typed.
QString ClampScrollSpeed(const QString& text);

// Text-view window number: 1, 2, 3, 4, 6 in a ring (no 5); any other value
// steps up to 1 and down to 6.
int WindowNumberStep(int v, bool up);

// Math type 1-14, wrapping.
int MathTypeStep(int t, bool up);

// The group button (btnINP index: 0 "VDC", 1 "RTD", 2 "T/C") the channel
// page lights for an input-type code at its repaint; codes outside 1-19
// light "T/C" (and are replaced by "1").
int InputGroupButton(int code);
