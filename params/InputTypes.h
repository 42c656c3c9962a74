#pragma once
#include <QString>
#include <optional>
#include <utility>

// Input types held in a channel's RANGE_CODE, units, decimal points and math
// types, as the channel settings page shows and steps them. Pure functions.

// "T/C" for 1-13, "RTD" for 14-16, "VDC" for 17-19, empty otherwise.
QString InputTypeGroup(int code);
// "TYPE K" .. "±30.00V"; empty for 9, 15 and every code outside 1-19.
QString InputTypeName(int code);
// (range low, range high) as texts ("-270.0", "1372.0"); nothing for 9, 15
// and codes outside 1-19.
std::optional<std::pair<QString, QString>> InputTypeRange(int code);

struct InputTypeDefault {
    int unit;         // UNIT_MODE index
    int decimalPoint; // FP_LOCATE
    bool operator==(const InputTypeDefault&) const = default;
};
// (3, 1) for 1-16, (1, 3) for 18, (0, 2) for every other code.
InputTypeDefault InputTypeDefaults(int code);
// Decimals of the user range shown for a code: 1 for T/C and RTD, 2 for 17
// and 19, 3 for 18 (the default decimal point).
int RangeDecimalPoint(int code);

// The code the UP / DN buttons step to; nothing when the code stays.
// Stepping never leaves the group: T/C 1..8,10..13 ring, RTD 14<->16, VDC 17..19 ring.
std::optional<int> NextInputType(int code);
std::optional<int> PreviousInputType(int code);

// Code selected by the group buttons btnINP: 0 "VDC" 19, 1 "RTD" 14, 2 "T/C" 1.
std::optional<int> GroupDefault(int buttonIndex);
// Caption of group button index 0..2, empty otherwise.
QString GroupButtonCaption(int buttonIndex);

// Caption of unit index 0..5: "V", "㎷", "%", "°C", "°F", "USER"; empty otherwise.
QString UnitCaption(int unit);
// Caption of decimal point 0..4: "00000" .. "0.0000"; empty otherwise.
QString DecimalPointCaption(int dp);

// (-99999 / 10^dp, 99999 / 10^dp) formatted with DecimalFormat(dp).
std::pair<QString, QString> DisplayRangeLimits(int dp);

// Names of the 14 math types; empty outside 1-14.
QString MathTypeName(int type);

// A code as read from a grid cell: the leading number of the text (0 when
// there is none), rounded half to even, limited to the int range.
int CodeOfCell(const QString& text);
