#pragma once
#include <QString>
#include <optional>

// Texts of the chart and the channel table.

// A number in the mask of a scale with dp decimal places ("0", "0.0",
// "0.00", ...): at least one integer digit, exactly dp decimals (dp held to
// 0..15), rounded (an exact tie to the even digit), "." as decimal point,
// no grouping; a zero never carries a minus sign.
QString MaskText(double value, int dp);

// A time-axis label of the "Interval Time" style: the offset from the
// window start in whole seconds as "+h:mm:ss", hours not wrapped ("+36:00:00").
QString IntervalText(double offsetDays);

// The date and time of a START or END row of the range grid: its DATE text,
// a blank and its TIME text. "YYYY-MM-DD HH:MM:SS" reads as that second,
// a date alone as its midnight, a time alone as that time of 1899-12-30.
// Nothing for anything else (both cells empty, no real date or time).
std::optional<double> RangeDateTime(const QString& dateText, const QString& timeText);

// The date part "YYYY-MM-DD" and the time part "HH:MM:SS" of a day number.
QString DayNumberDate(double day);
QString DayNumberTime(double day);
