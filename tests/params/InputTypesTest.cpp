/*
 * Checks the lookups that turn an input type code into its name, group, range, defaults and
 * neighbouring codes, and the captions, number formats and cell parsing used beside them. Codes 1
 * to 13 are T/C, 14 to 16 RTD and 17 to 19 VDC; 9 and 15 are gaps that have a group but no name or
 * range. The expected values are written out as literals, so a changed table entry has to be
 * changed here too.
 */
#include "common/NumberFormat.h"
#include "common/ParamKeys.h"
#include "params/InputTypes.h"

#include <gtest/gtest.h>

TEST(InputTypes, SteppingRings)
{
    // Walking UP from the first code of each group runs its whole ring.
    auto ring = [](int start, auto step) {
        std::vector<int> seen{start};
        // The walk ends only when start comes round again, and each result is dereferenced
        // unchecked, so start must lie on its ring. From 9 the walk would go to 10 and circle on
        // without meeting 9 again; from 15 there is no step to take.
        for (int code = *step(start); code != start; code = *step(code))
            seen.push_back(code);
        return seen;
    };
    EXPECT_EQ(ring(1, NextInputType), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}));
    EXPECT_EQ(ring(13, PreviousInputType), (std::vector<int>{13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ring(14, NextInputType), (std::vector<int>{14, 16}));
    EXPECT_EQ(ring(17, NextInputType), (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(ring(17, PreviousInputType), (std::vector<int>{17, 19, 18}));

    struct Case {
        int code;
        std::optional<int> next, previous;
    };
    // The two gaps differ: 9 still steps out to 10 or 8, though neither steps back to it, while 15
    // has no neighbour in either direction.
    const Case cases[] = {
        {8, 10, 7}, {10, 11, 8}, {13, 1, 12}, {1, 2, 13}, {9, 10, 8},
        {14, 16, 16}, {16, 14, 14}, {15, std::nullopt, std::nullopt},
        {19, 17, 18}, {17, 18, 19},
        {0, std::nullopt, std::nullopt}, {20, std::nullopt, std::nullopt}, {-3, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextInputType(c.code), c.next) << c.code;
        EXPECT_EQ(PreviousInputType(c.code), c.previous) << c.code;
    }
}

TEST(InputTypes, NamesGroupsRangesAndDefaults)
{
    struct Case {
        int code;
        const char* name;
        const char* group;
        const char* low; // nullptr: no range
        const char* high;
        InputTypeDefault defaults;
    };
    // Ranges are compared as text, so the number of decimals and the sign of "-0.0" count. Code 18
    // has other defaults than its VDC neighbours, {1, 3} against {0, 2}, and codes outside the
    // groups also get {0, 2}.
    const Case cases[] = {
        {1, "TYPE K", "T/C", "-270.0", "1372.0", {3, 1}},
        {7, "TYPE B", "T/C", "0.0", "1820.0", {3, 1}},
        {9, "", "T/C", nullptr, nullptr, {3, 1}},
        {10, "TYPE PL2", "T/C", "-0.0", "1395.0", {3, 1}},
        {13, "TYPE W", "T/C", "-0.0", "2315.0", {3, 1}},
        {14, "Pt100(DIN)", "RTD", "-200.0", "850.0", {3, 1}},
        {15, "", "RTD", nullptr, nullptr, {3, 1}},
        {16, "Pt100(JIS)", "RTD", "-200.0", "660.0", {3, 1}},
        {17, "\u00B10.10000V", "VDC", "-100.00", "100.00", {0, 2}},
        {18, "\u00B110.000V", "VDC", "-10.000", "10.000", {1, 3}},
        {19, "\u00B130.00V", "VDC", "-30.00", "30.00", {0, 2}},
        {0, "", "", nullptr, nullptr, {0, 2}},
        {20, "", "", nullptr, nullptr, {0, 2}},
        {-1, "", "", nullptr, nullptr, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InputTypeName(c.code), QString::fromUtf8(c.name));
        EXPECT_EQ(InputTypeGroup(c.code), QString::fromLatin1(c.group));
        const auto range = InputTypeRange(c.code);
        if (c.low) {
            // Ends the test here if the range is empty, before the lines below dereference it.
            ASSERT_TRUE(range);
            EXPECT_EQ(range->first, QString::fromLatin1(c.low));
            EXPECT_EQ(range->second, QString::fromLatin1(c.high));
        } else {
            EXPECT_FALSE(range);
        }
        EXPECT_EQ(InputTypeDefaults(c.code), c.defaults);
    }
    EXPECT_EQ(RangeDecimalPoint(9), 1);
    EXPECT_EQ(RangeDecimalPoint(18), 3);
    EXPECT_EQ(RangeDecimalPoint(19), 2);
}

TEST(InputTypes, ButtonsAndCaptions)
{
    // Group numbers run against the order of the codes: 0 is VDC, 1 is RTD and 2 is T/C. VDC
    // starts on its last code, 19, not on 17.
    EXPECT_EQ(GroupDefault(0), 19);
    EXPECT_EQ(GroupDefault(1), 14);
    EXPECT_EQ(GroupDefault(2), 1);
    EXPECT_FALSE(GroupDefault(3));
    EXPECT_EQ(InputTypeName(*GroupDefault(0)), QString::fromUtf8("\u00B130.00V"));
    EXPECT_EQ(GroupButtonCaption(2), "T/C");
    EXPECT_EQ(UnitCaption(1), QString(QChar(0x33B7)));
    EXPECT_EQ(UnitCaption(3), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(UnitCaption(kUserUnit), "USER");
    EXPECT_EQ(UnitCaption(6), "");
    EXPECT_EQ(DecimalPointCaption(0), "00000");
    EXPECT_EQ(DecimalPointCaption(4), "0.0000");
    EXPECT_EQ(DecimalPointCaption(5), "");
}

TEST(InputTypes, DecimalFormatsAndDisplayLimits)
{
    EXPECT_EQ(DecimalFormat(-1), "0");
    EXPECT_EQ(DecimalFormat(0), "0");
    EXPECT_EQ(DecimalFormat(1), "0.0");
    EXPECT_EQ(DecimalFormat(4), "0.0000");

    struct Case {
        double value;
        int dp;
        const char* text;
    };
    // A value that rounds to zero loses its minus sign: -0.04 with one decimal gives 0.0, not
    // -0.0.
    const Case cases[] = {
        {12.345, 1, "12.3"}, {-5, 2, "-5.00"}, {1234567.0, 0, "1234567"}, {2.75, 0, "3"},
        {-0.04, 1, "0.0"}, {0.126, 2, "0.13"}, {-12.5, 3, "-12.500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.dp), c.text) << c.value << " dp " << c.dp;

    const std::pair<const char*, const char*> limits[] = {
        {"-99999", "99999"}, {"-9999.9", "9999.9"}, {"-999.99", "999.99"}, {"-99.999", "99.999"}, {"-9.9999", "9.9999"},
    };
    // The limits keep five digits and dp only moves the point, so dp 2 gives 999.99.
    for (int dp = 0; dp <= 4; ++dp) {
        const auto l = DisplayRangeLimits(dp);
        EXPECT_EQ(l.first, limits[dp].first);
        EXPECT_EQ(l.second, limits[dp].second);
    }
}

TEST(InputTypes, MathTypeNames)
{
    const char* names[] = {
        "\u03B1+\u03B2", "\u03B1-\u03B2", "\u03B2-\u03B1", "\u03B1\u00D7\u03B2", "\u03B1\u00F7\u03B2",
        "\u03B2\u00F7\u03B1", "\u2502\u03B1\u2502", "\u03B2\u00B7\u221A\u03B1", "\u03B2\u00B7SIN()",
        "\u03B2\u00B7COS()", "\u03B2\u00B7TAN()", "\u03B2\u00B7LOG\u2469()", "\u2502\u03B2-\u03B1\u2502 %RH",
        "\u03B1 [\u00B0C\u2192\u00B0F]",
    };
    for (int t = 1; t <= 14; ++t)
        EXPECT_EQ(MathTypeName(t), QString::fromUtf8(names[t - 1])) << t;
    EXPECT_EQ(MathTypeName(0), "");
    EXPECT_EQ(MathTypeName(15), "");
    EXPECT_TRUE(MathTypeName(12).contains(QChar(0x2469)));
}

TEST(InputTypes, CodeOfCell)
{
    EXPECT_EQ(CodeOfCell(""), 0);
    EXPECT_EQ(CodeOfCell("ON"), 0);
    EXPECT_EQ(CodeOfCell("18"), 18);
    // With the next line this shows halves going to the even neighbour, not always up.
    EXPECT_EQ(CodeOfCell("16.5"), 16);
    EXPECT_EQ(CodeOfCell("17.5"), 18);
    // Too large for an int, so the result is held at the maximum.
    EXPECT_EQ(CodeOfCell("1e20"), std::numeric_limits<int>::max());
}
