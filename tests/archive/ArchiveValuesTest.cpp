/*
 * Checks how times and values turn into text and back. The time tests run a text to its day number
 * and back to the same text, so one table covers both directions, and packed stamps are compared
 * with the day numbers those texts give. The number tests compare with fixed strings, and the fast
 * digit writer also with a slow reference built by plain division. One test repeats a few of the
 * number checks under a locale with a decimal comma. No database or program folder is needed.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/ArchiveValues.h"
#include "tests/support/CommaLocale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

TEST(DayNumber, WorkedDatesAndRoundTrip)
{
    // Day 0 is 1899-12-30 and the time is a fraction of a day: 06:30:15 is 21600 + 1800 + 15 =
    // 23415 seconds, so 23415 / 86400 is added to 46082.
    const struct {
        const char* text;
        double day;
    } cases[] = {
        {"1899-12-30 00:00:00", 0.0},
        {"2000-01-01 00:00:00", 36526.0},
        {"2010-06-15 12:00:00", 40344.5},
        {"2015-12-31 23:59:59", 42369.0 + 86399.0 / 86400.0},
        {"2026-03-01 06:30:15", 46082.0 + (6 * 3600 + 30 * 60 + 15) / 86400.0},
        {"2024-02-29 00:00:01", 45351.0 + 1.0 / 86400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> d = DayNumberOfText(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.has_value());
        EXPECT_DOUBLE_EQ(*d, c.day);
        EXPECT_EQ(DayNumberText(*d), QString::fromLatin1(c.text));
    }
}

TEST(DayNumber, TextIsRoundedToTheNearestSecond)
{
    const double noon = 40344.5;
    EXPECT_EQ(DayNumberText(noon - 1e-9), "2010-06-15 12:00:00"); // a hair below a whole second
    EXPECT_EQ(DayNumberText(noon + 0.4 / 86400), "2010-06-15 12:00:00");
    EXPECT_EQ(DayNumberText(noon + 0.6 / 86400), "2010-06-15 12:00:01");
    // 23:59:59.6 is already the next day, carried through month and year.
    EXPECT_EQ(DayNumberText(42370.0 - 0.4 / 86400), "2016-01-01 00:00:00");
    // Numbers below zero count backwards from day 0.
    EXPECT_EQ(DayNumberText(-1.0), "1899-12-29 00:00:00");
    // A value that is no number gives the text of day 0, not an empty text.
    EXPECT_EQ(DayNumberText(std::numeric_limits<double>::quiet_NaN()), "1899-12-30 00:00:00");
}

TEST(DayNumber, OnlyRealDatesAndTheExactFormRead)
{
    // Dates must exist (2010 is no leap year, April has 30 days), and the form is exact: two
    // digits for the month, a blank between date and time, none in front.
    for (const char* bad : {"2000-00-00 00:00:00", "2010-02-29 00:00:00", "2010-04-31 10:00:00",
                            "2010-01-01 24:00:00", "2010-01-01 23:60:00", "2010-01-01 23:00:60",
                            "2010-1-01 23:00:00", "2010-01-01T23:00:00", " 2010-01-01 23:00:00", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DayNumberOfText(QString::fromLatin1(bad)).has_value());
    }
}

TEST(DayNumber, PackedStampsNeedARealDateAndTime)
{
    EXPECT_DOUBLE_EQ(*PackedDayNumber(PackDateTime(2000, 1, 1, 0, 0, 0)), 36526.0);
    EXPECT_DOUBLE_EQ(*PackedDayNumber(PackDateTime(2026, 3, 1, 6, 30, 15)),
                     *DayNumberOfText(QStringLiteral("2026-03-01 06:30:15")));
    // A zero stamp has no day number at all; it is not read as day 0.
    EXPECT_FALSE(PackedDayNumber(0).has_value());
    EXPECT_FALSE(PackedDayNumber(PackDateTime(2010, 0, 5, 1, 1, 1)).has_value()); // month 0
    EXPECT_FALSE(PackedDayNumber(PackDateTime(2010, 5, 0, 1, 1, 1)).has_value()); // day 0
    EXPECT_FALSE(PackedDayNumber(PackDateTime(2010, 5, 5, 31, 1, 1)).has_value()); // hour 31
    EXPECT_FALSE(PackedDayNumber(PackDateTime(2010, 5, 5, 1, 61, 1)).has_value());
}

TEST(DecimalText, StoredValuesAtFourPlaces)
{
    // Singles and other doubles go through the same rounding to four places. 0.03125 is 312.5
    // ten-thousandths and goes to the even 312, while 12.34375 is 123437.5 and goes to 123438.
    // Once the whole part leaves too few of the fifteen significant digits, the decimals shrink,
    // as in 123456789012.346. 2^50 has sixteen digits, one too many, and so gets an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-0.0125, "-0.0125"},
        {0.03125, "0.0312"},      // a tie goes to the even digit
        {12.34375, "12.3438"},
        {-12.34375, "-12.3438"},
        {0.00005, "0.0001"},      // not a tie: 0.00005 as a double is a hair above
        {-0.00004, "0"},
        {double(0.1f), "0.1"},
        {double(123456.7f), "123456.7031"},
        {double(1e10f), "10000000000"},
        {double(3e11f), "299999985664"},
        {1125899906842624.0, "1.12589990684262E+15"}, // 2^50, a single
        {double(-3.4028235e38f), "-3.40282346638529E+38"},
        {0.1, "0.1"},             // not from a single
        {1048576.03125, "1048576.0312"}, // a tie, not from a single
        {2.00005, "2"},           // a hair below the tie as a double
        {2.00015, "2.0002"},
        {123456789012.34567, "123456789012.346"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoredValueText(c.value), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(StoredValueText(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(StoredValueText(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(StoredValueText(-std::numeric_limits<double>::infinity()), "");
}

TEST(DecimalText, FourPlacesDigitsOfEveryMagnitude)
{
    // Reference: the whole part and the four decimals by plain division,
    // trailing zeros and a bare point dropped.
    auto reference = [](int64_t scaled) {
        // Negating as unsigned stays defined even for the lowest 64-bit value, where a signed
        // negation would overflow.
        const uint64_t n = scaled < 0 ? 0 - uint64_t(scaled) : uint64_t(scaled);
        std::string text = (scaled < 0 ? "-" : "") + std::to_string(n / 10000);
        std::string decimals = std::to_string(n % 10000);
        // The remainder loses its leading zeros: 10005 gives "5", which must become "0005" to read
        // 1.0005 and not 1.5.
        decimals.insert(0, 4 - decimals.size(), '0');
        while (!decimals.empty() && decimals.back() == '0')
            decimals.pop_back();
        return decimals.empty() ? text : text + "." + decimals;
    };
    std::vector<int64_t> cases = {0, 1, -1, 9, 10, 99, 100, 1000, 9999, 10000, 10001, 99999, 100000, 123400,
                                  999999, 1000000, 1000001, 9999999, 99999999, 100000000, 2147483647,
                                  2147483648, 4294967295, 4294967296, 999999999999999};
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 rng(24);
    for (int i = 0; i < 200000; ++i) {
        // Every number of digits, and decimals ending in zeros.
        const int digits = int(rng() % 15) + 1;
        int64_t n = int64_t(rng() % uint64_t(std::pow(10.0, digits)));
        // Clearing the last two digits makes each third number end in zeros that must be dropped:
        // 123400 becomes 12.34.
        if (i % 3 == 0)
            n -= n % 100;
        cases.push_back(n);
    }
    for (const int64_t n : cases) {
        for (const int64_t scaled : {n, -n}) {
            char out[DECIMAL_TEXT_MAX];
            const int length = FourPlacesDigits(scaled, out);
            ASSERT_EQ(std::string(out, size_t(length)), reference(scaled)) << scaled;
            // Numbers of up to fifteen digits are exact in a double, so the form taking a double
            // must yield the same length.
            ASSERT_EQ(FourPlacesText(double(scaled), out), length);
        }
    }
}

TEST(DecimalText, FifteenSignificantDigitsWithoutRounding)
{
    EXPECT_EQ(DecimalText(12.5), "12.5");
    // The same single is "0.1" as a stored value; here its digits stay visible.
    EXPECT_EQ(DecimalText(double(0.1f)), "0.100000001490116");
    EXPECT_EQ(DecimalText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(DecimalText(-1e20), "-1E+20");
    EXPECT_EQ(DecimalText(0.0), "0");
    // With no decimals both 1.5 and 2.5 are ties, and both go to the even 2.
    EXPECT_EQ(DecimalText(1.5, 0), "2");
    EXPECT_EQ(DecimalText(2.5, 0), "2");
}

TEST(DecimalText, APointUnderADecimalCommaLocale)
{
    CommaLocale comma;
    // Without the comma locale in force the checks below would pass without proving a thing, so
    // the test stops here.
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    EXPECT_EQ(StoredValueText(-12.34375), "-12.3438");
    EXPECT_EQ(StoredValueText(2.00015), "2.0002");
    EXPECT_EQ(DecimalText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(DecimalText(-1e20), "-1E+20");
}
