#include "archive/ArchiveValues.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day 0 of the day numbers (1899-12-30) counted from 1970-01-01.
constexpr int64_t kDayZero = -25569;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Fifteen significant digits as the programs write numbers: no trailing
// zeros, exponent as E+20 / E-05. to_chars writes the point whatever the
// process locale (printf would not).
int GeneralText(double value, char* out)
{
    if (value == 0.0) { // negative zero too
        out[0] = '0';
        return 1;
    }
    const auto [end, ec] = std::to_chars(out, out + DECIMAL_TEXT_MAX, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return 0;
    for (char* p = out; p != end; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    return int(end - out);
}

} // namespace

bool IsRealDateTime(const DateTimeFields& f)
{
    return f.Year >= 1 && f.Year <= 9999 && f.Month >= 1 && f.Month <= 12 && f.Day >= 1
        && f.Day <= DaysInMonth(f.Year, f.Month) && f.Hour >= 0 && f.Hour <= 23 && f.Minute >= 0
        && f.Minute <= 59 && f.Second >= 0 && f.Second <= 59;
}

double DayNumber(const DateTimeFields& f)
{
    const int64_t days = DaysFromCivil(f.Year, f.Month, f.Day) - kDayZero;
    const int64_t seconds = int64_t(f.Hour) * 3600 + int64_t(f.Minute) * 60 + f.Second;
    return double(days) + double(seconds) / double(kSecondsPerDay);
}

DateTimeFields DayNumberFields(double dayNumber)
{
    // About +-8000 years around day 0 keeps every step inside 64 bits.
    if (!std::isfinite(dayNumber))
        dayNumber = 0.0;
    dayNumber = std::fmax(-2.9e6, std::fmin(2.9e6, dayNumber));
    const int64_t total = std::llround(dayNumber * double(kSecondsPerDay));
    int64_t days = total / kSecondsPerDay;
    int64_t secs = total % kSecondsPerDay;
    if (secs < 0) {
        secs += kSecondsPerDay;
        days -= 1;
    }
    DateTimeFields f;
    CivilFromDays(days + kDayZero, f.Year, f.Month, f.Day);
    f.Hour = int(secs / 3600);
    f.Minute = int(secs / 60 % 60);
    f.Second = int(secs % 60);
    return f;
}

QString DayNumberText(double dayNumber)
{
    const DateTimeFields f = DayNumberFields(dayNumber);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

std::optional<double> DayNumberOfText(const QString& text)
{
    // YYYY-MM-DD HH:MM:SS, nothing more or less.
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != 19)
        return std::nullopt;
    for (int i = 0; i < 19; ++i) {
        const char16_t c = text[i].unicode();
        if (pattern[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(pattern[i]))
            return std::nullopt;
    }
    auto num = [&](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i)
            v = v * 10 + (text[at + i].unicode() - u'0');
        return v;
    };
    DateTimeFields f;
    f.Year = num(0, 4);
    f.Month = num(5, 2);
    f.Day = num(8, 2);
    f.Hour = num(11, 2);
    f.Minute = num(14, 2);
    f.Second = num(17, 2);
    if (!IsRealDateTime(f))
        return std::nullopt;
    return DayNumber(f);
}

std::optional<double> PackedDayNumber(uint32_t packed)
{
    const DateTimeFields f = UnpackDateTime(packed);
    if (!IsRealDateTime(f))
        return std::nullopt;
    return DayNumber(f);
}

int WholeDigits(uint64_t n, char* out)
{
    char tmp[24];
    char* t = tmp + sizeof tmp;
    while (n >= 100) {
        t -= 2;
        std::memcpy(t, &kDigitPairs[2 * (n % 100)], 2);
        n /= 100;
    }
    if (n >= 10) {
        t -= 2;
        std::memcpy(t, &kDigitPairs[2 * n], 2);
    } else {
        *--t = char('0' + n);
    }
    const int len = int(tmp + sizeof tmp - t);
    std::memcpy(out, t, size_t(len));
    return len;
}

int DecimalText(double value, int decimals, char* out)
{
    if (!std::isfinite(value))
        return 0;
    if (decimals < 0)
        return GeneralText(value, out);

    // Values widened from single precision (every sample of a log file) have
    // at most 24 significant bits: times 10^4 they are still exact in a
    // double, so rounding the product rounds the exact value, ties to even.
    // Such a value below 10^11 then has at most 15 digits in all.
    if (decimals == STORED_VALUE_DECIMALS && double(float(value)) == value && std::fabs(value) < 1e11)
        return FourPlacesText(std::nearbyint(value * 10000.0), out);

    // Any other value: the exact binary value rounded to the places (ties to
    // even), then at most 15 significant digits are kept.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                         decimals > 20 ? 20 : decimals);
    if (ec != std::errc())
        return 0;
    double rounded = 0.0;
    std::from_chars(buf, end, rounded, std::chars_format::fixed);
    return GeneralText(rounded, out);
}

QString DecimalText(double value, int decimals)
{
    char buf[DECIMAL_TEXT_MAX];
    const int n = DecimalText(value, decimals, buf);
    return QString::fromLatin1(buf, n);
}
