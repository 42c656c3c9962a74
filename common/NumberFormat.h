#pragma once
#include <QString>
#include <cstdint>

// Numbers shown in a fixed shape: a value with a set number of decimals (a
// channel's decimal-point setting) and a whole number padded with zeros (clock
// fields, percentages, picture numbers). "." is the point whatever the locale.

// "0" for dp < 1, else "0." followed by dp zeros.
QString DecimalFormat(int dp);
// A number in DecimalFormat(dp): fixed point with exactly max(dp, 0)
// decimals, rounded to nearest, "." as point, no grouping.
QString FormatDecimal(double value, int dp);

// A whole number with at least `digits` digits, padded with leading zeros and
// never cut ("0000": 7 gives "0007", 20245 gives "20245"; -5 gives "-005").
QString ZeroPadded(int64_t n, int digits);
