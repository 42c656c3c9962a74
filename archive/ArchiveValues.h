#pragma once
#include "common/LogDataFile.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

// How the archive database represents times and numbers.
//
// Day numbers: days since 1899-12-30 00:00:00 with the time of day as the
// fraction (2000-01-01 00:00:00 is 36526, 2010-06-15 12:00:00 is 40344.5).
// They are computed with plain calendar arithmetic (proleptic Gregorian
// calendar, no time zones, no daylight saving), so a stored time reads back
// as the same wall-clock text on any machine.

// Whether the fields name a real date (month 1-12, a day of that month) and
// a real time of day (hour 0-23, minute and second 0-59).
bool IsRealDateTime(const DateTimeFields& f);

// The exact day number of that second; the fields are not checked.
double DayNumber(const DateTimeFields& f);

// The fields of a day number, rounded to the nearest second (a value a hair
// below a whole second is that second; 23:59:59.6 is the next day's 00:00:00).
DateTimeFields DayNumberFields(double dayNumber);

// "YYYY-MM-DD HH:MM:SS" of a day number, to the nearest second.
QString DayNumberText(double dayNumber);

// The day number of a text "YYYY-MM-DD HH:MM:SS" (exactly that form, a real
// date and time); nothing otherwise.
std::optional<double> DayNumberOfText(const QString& text);

// The day number of a log record's time stamp; nothing when the stamp is
// not a real date and time (month 0, day 0, hour 31, ...).
std::optional<double> PackedDayNumber(uint32_t packed);

// Decimal text of a number as the viewer programs write it: "." as the
// decimal point whatever the locale, a leading minus, no grouping, at most
// 15 significant digits, no trailing zeros after the point ("12.5",
// "-0.0125", "0", "1E+20" from 1E+15 up). With decimals >= 0 the value is
// first rounded to that many places, a tie going to the even digit
// (0.03125 -> "0.0312" at four places). A value that is not finite gives
// empty text.
//
// The char form writes into out (at least DECIMAL_TEXT_MAX bytes, no
// terminating zero) and returns the length: the bulk import formats its
// values without a text object per value.
constexpr int DECIMAL_TEXT_MAX = 40;
int DecimalText(double value, int decimals, char* out);
QString DecimalText(double value, int decimals = -1);

// The digits of a whole number, most significant first; returns their count.
int WholeDigits(uint64_t n, char* out);

// "00" to "99", two characters each: numbers are written two digits at a
// time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[size_t(2 * i)] = char('0' + i / 10);
        t[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

// The decimals of a fraction of 0 to 9999 ten-thousandths as the texts
// write them: ".dddd" cut after the last digit that is not zero, nothing at
// all for 0; its length in the last byte. One load a value in place of digit
// arithmetic: the exports write millions of them.
struct FourDecimals {
    char text[7];
    uint8_t length;
};
inline constexpr std::array<FourDecimals, 10000> kFourDecimals = [] {
    std::array<FourDecimals, 10000> t{};
    for (int f = 0; f < 10000; ++f) {
        FourDecimals& d = t[size_t(f)];
        d.text[0] = '.';
        for (int i = 0, rest = f; i < 4; ++i, rest /= 10)
            d.text[4 - i] = char('0' + rest % 10);
        int length = 5;
        while (length > 1 && d.text[length - 1] == '0')
            --length;
        d.length = uint8_t(length == 1 ? 0 : length);
    }
    return t;
}();

// The text of scaled / 10^4, scaled a whole number below 10^15 in size: the
// whole digits, then the decimals without trailing zeros ("-12.5", "0.0001",
// "0"); returns its length. Writes up to 8 bytes beyond the text's end (20
// in all at most). Inline and from tables: the bulk import and the exports
// write millions of these.
inline int FourPlacesDigits(int64_t scaled, char* out)
{
    const uint64_t n = scaled < 0 ? 0 - uint64_t(scaled) : uint64_t(scaled);
    out[0] = '-'; // kept below zero ("-0" never)
    char* p = out + (scaled < 0 ? 1 : 0);
    uint64_t whole;
    uint32_t frac;
    if (n < (1u << 31)) { // 32-bit arithmetic for every value below 214748
        const uint32_t m = uint32_t(n);
        whole = m / 10000;
        frac = m - uint32_t(whole) * 10000;
    } else {
        whole = n / 10000;
        frac = uint32_t(n - whole * 10000);
    }
    if (whole < 100) {
        const uint64_t one = whole < 10 ? 1 : 0;
        std::memcpy(p, &kDigitPairs[2 * whole + one], 2);
        p += 2 - one;
    } else if (whole < 10000) {
        const uint32_t hi = uint32_t(whole) / 100;
        const uint32_t lo = uint32_t(whole) - hi * 100;
        const uint32_t one = hi < 10 ? 1 : 0;
        std::memcpy(p, &kDigitPairs[2 * hi + one], 2);
        std::memcpy(p + 2 - one, &kDigitPairs[2 * lo], 2);
        p += 4 - one;
    } else {
        p += WholeDigits(whole, p);
    }
    const FourDecimals& decimals = kFourDecimals[frac];
    std::memcpy(p, &decimals, 8);
    return int(p - out) + decimals.length;
}
inline int FourPlacesText(double scaled, char* out)
{
    return FourPlacesDigits(int64_t(scaled), out);
}

// The text of a sample value column (VD01..VD06): four decimal places.
constexpr int STORED_VALUE_DECIMALS = 4;
inline QString StoredValueText(double value) { return DecimalText(value, STORED_VALUE_DECIMALS); }
