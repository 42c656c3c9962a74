#include "platform/NumberText.h"

#include <gtest/gtest.h>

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
