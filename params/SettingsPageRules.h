#pragma once
#include "common/Colour.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// Rules the settings pages and the clock window share: the check of a
// committed value entry, the wrap-around steppers, the number formats of the
// clock rows and the PC clock text.

// The range of a value entry. A value beyond a limit makes the entry show the
// limit's text; a value inside leaves the text as typed. A value equal to a
// limit passes, except where lowPasses is false (the relay and screen-saver
// entries, where 0 itself means "none" and shows lowText).
struct EntryLimits {
    double low;
    QString lowText;
    double high;
    QString highText;
    bool lowPasses = true;
    // The value tested is the number rounded to a whole number (halves to
    // even) rather than the number with its decimals.
    bool whole = false;
};

// The text an entry shows after a commit: its leading number (0 when there is
// none) checked against the limits.
QString CheckEntry(const QString& text, const EntryLimits& limits);

// The relay-number entries: 0 or below shows "--", above 6 shows "6".
EntryLimits RelayLimits();
// Entries where 0 means "none" (the relay numbers, the screen saver) show
// "--" for it. The cell text of such an entry: "0" for "--", else the text.
QString DashCellText(const QString& entryText);
// The text such an entry shows for a cell: "--" when the cell's number is 0
// or below, else the cell text.
QString DashEntryText(const QString& cellText);

// One step of a number that wraps around within low..high: up gives n + 1,
// and low once that passes high; down gives n - 1, and high once that falls
// below low.
int64_t WrapStep(int64_t n, bool up, int64_t low, int64_t high);

// The PC clock as the windows show it: "YYYY-MM-DD HH:MM:SS".
QString ClockText(const QDateTime& t);
