#include "platform/NumberText.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdio>

// The two leading-number readers: the plain one stops at a blank, the
// blank-skipping one reads through blanks anywhere in the number, the
// exponent included.
TEST(NumberTextReader, BlanksInsideTheNumber)
{
    struct Case {
        const char* text;
        double plain;
        double skipping;
    };
    const Case cases[] = {
        {"1 234", 1, 1234},
        {" - 1 2 . 5 x", 0, -12.5},
        {"1 e 5", 1, 100000},
        {"1e - 2", 1, 0.01},
        {"1E+ 3", 1, 1000},
        {"2 e", 2, 2},
        {"2e x", 2, 2},
        {"  7", 7, 7},
        {"", 0, 0},
        {"abc", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.plain) << c.text;
        EXPECT_DOUBLE_EQ(LeadingNumberSkipBlanks(c.text), c.skipping) << c.text;
    }
}

// The texts of the tables, settings files and log files are the same
// whatever the desktop's locale: "." is the decimal point, "," ends a number.
static void ExpectPointTexts(const char* where)
{
    const struct {
        const char* text;
        double value;
    } reads[] = {
        {"12.5", 12.5}, {"-0.5", -0.5}, {"+3.25", 3.25}, {"1E+08", 1e8}, {"2.5e-3", 0.0025},
        {"12,5", 12}, {"1.5.6", 1.5}, {".5", 0.5}, {"5.", 5}, {"1e999", 0}, {"-1e999", 0},
    };
    for (const auto& r : reads)
        EXPECT_DOUBLE_EQ(LeadingNumber(r.text), r.value) << where << ": " << r.text;
    EXPECT_EQ(WholeNumberText("2.5"), 2) << where;
    EXPECT_EQ(WholeNumberText("3.5"), 4) << where;

    const struct {
        double value;
        const char* text;
    } writes[] = {
        {12.5, "12.5"}, {-0.5, "-0.5"}, {1999.99, "1999.99"}, {0.001, "0.001"}, {25, "25"},
        {1e8, "1E+08"}, {1.5e-5, "1.5E-05"}, {123456789.0, "1.234568E+08"}, {0, "0"},
    };
    for (const auto& w : writes)
        EXPECT_EQ(RealText(w.value), QString::fromLatin1(w.text)) << where << ": " << w.value;
    for (float v : {12.5f, 0.1f, -273.15f, 1e-20f, 1234567.0f})
        EXPECT_EQ(float(LeadingNumber(RealText(v))), v) << where << ": " << v;
}

TEST(NumberText, PointTextsWhateverTheLocale)
{
    ExpectPointTexts("C locale");
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    // The C library itself now writes a comma: the routines must not follow it.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 12.5);
    ASSERT_STREQ(buf, "12,5");
    ExpectPointTexts("comma locale");
}
