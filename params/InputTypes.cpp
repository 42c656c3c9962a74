/*
 * Answers what the channel settings page needs to know about an input type code, a unit, a decimal
 * point or a math type. Names and ranges come from constant tables, with typeOf and textAt
 * checking the index so that a value outside them gives an empty result. Groups, defaults and
 * stepping are set by code ranges instead, so a change to the type table has to be matched there.
 */
#include "params/InputTypes.h"

#include "common/NumberFormat.h"
#include "platform/NumberText.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// An unused code keeps its row, since a code is found by its position. Its limits are null, which
// is how InputTypeRange tells it apart.
struct InputType {
    const char* name; // UTF-8; empty for the codes the recorder leaves unused
    const char* low;
    const char* high;
};

// Codes 1..19. Range texts are shown and copied as written ("-0.0" included).
constexpr std::array<InputType, 19> kTypes{{
    {"TYPE K", "-270.0", "1372.0"},
    {"TYPE J", "-210.0", "1200.0"},
    {"TYPE E", "-270.0", "1000.0"},
    {"TYPE T", "-270.0", "400.0"},
    {"TYPE R", "-50.0", "1768.0"},
    {"TYPE S", "-50.0", "1768.0"},
    {"TYPE B", "0.0", "1820.0"},
    {"TYPE N", "-270.0", "1300.0"},
    {"", nullptr, nullptr},
    {"TYPE PL2", "-0.0", "1395.0"},
    {"TYPE U", "-200.0", "600.0"},
    {"TYPE L", "-200.0", "900.0"},
    {"TYPE W", "-0.0", "2315.0"},
    {"Pt100(DIN)", "-200.0", "850.0"},
    {"", nullptr, nullptr},
    {"Pt100(JIS)", "-200.0", "660.0"},
    {"±0.10000V", "-100.00", "100.00"},
    {"±10.000V", "-10.000", "10.000"},
    {"±30.00V", "-30.00", "30.00"},
}};

constexpr std::array<const char*, 6> kUnits{{"V", "㎷", "%", "°C", "°F", "USER"}};
constexpr std::array<const char*, 5> kDecimalPoints{{"00000", "0000.0", "000.00", "00.000", "0.0000"}};
constexpr std::array<const char*, 3> kGroupButtons{{"VDC", "RTD", "T/C"}};
// Runs parallel to kGroupButtons: the entry at a button's index is the first code chosen for that
// group.
constexpr std::array<int, 3> kGroupCodes{{19, 14, 1}};

// "│" is the box-drawing vertical line, not the ASCII bar.
constexpr std::array<const char*, 14> kMathTypes{{
    "α+β", "α-β", "β-α", "α×β", "α÷β", "β÷α", "│α│",
    "β·√α", "β·SIN()", "β·COS()", "β·TAN()", "β·LOG⑩()", "│β-α│ %RH", "α [°C→°F]",
}};

const InputType* typeOf(int code)
{
    // Codes count from 1 and the table from 0, so code 14 reads entry 13, "Pt100(DIN)".
    return code >= 1 && code <= int(kTypes.size()) ? &kTypes[size_t(code - 1)] : nullptr;
}

template <size_t N>
QString textAt(const std::array<const char*, N>& list, int i)
{
    return i >= 0 && i < int(N) ? QString::fromUtf8(list[size_t(i)]) : QString();
}

} // namespace

QString InputTypeGroup(int code)
{
    if (code >= 1 && code <= 13)
        return QStringLiteral("T/C");
    if (code >= 14 && code <= 16)
        return QStringLiteral("RTD");
    if (code >= 17 && code <= 19)
        return QStringLiteral("VDC");
    return QString();
}

QString InputTypeName(int code)
{
    const InputType* t = typeOf(code);
    return t ? QString::fromUtf8(t->name) : QString();
}

std::optional<std::pair<QString, QString>> InputTypeRange(int code)
{
    const InputType* t = typeOf(code);
    // Covers both a code outside the table and an unused one inside it.
    if (!t || !t->low)
        return std::nullopt;
    return std::pair{QString::fromLatin1(t->low), QString::fromLatin1(t->high)};
}

InputTypeDefault InputTypeDefaults(int code)
{
    if (code >= 1 && code <= 16)
        return {3, 1}; // °C, one decimal
    if (code == 18)
        return {1, 3}; // ㎷, three decimals
    return {0, 2};     // V, two decimals
}

int RangeDecimalPoint(int code)
{
    return InputTypeDefaults(code).decimalPoint;
}

std::optional<int> NextInputType(int code)
{
    // The unused code 9 is passed over going up from 8. Should 9 itself come in, it still steps on
    // to 10, and in PreviousInputType back to 8.
    if (code >= 1 && code <= 13) {
        if (code == 8)
            return 10; // 9 is no thermocouple of the recorder
        return code == 13 ? 1 : code + 1;
    }
    // With 15 unused the group has just two codes, so stepping up and down give the same result.
    // Code 15 itself matches no branch and stays.
    if (code == 14)
        return 16;
    if (code == 16)
        return 14;
    if (code >= 17 && code <= 19)
        return code == 19 ? 17 : code + 1;
    return std::nullopt;
}

std::optional<int> PreviousInputType(int code)
{
    if (code >= 1 && code <= 13) {
        if (code == 10)
            return 8;
        return code == 1 ? 13 : code - 1;
    }
    if (code == 14)
        return 16;
    if (code == 16)
        return 14;
    if (code >= 17 && code <= 19)
        return code == 17 ? 19 : code - 1;
    return std::nullopt;
}

std::optional<int> GroupDefault(int buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex >= int(kGroupCodes.size()))
        return std::nullopt;
    return kGroupCodes[size_t(buttonIndex)];
}

QString GroupButtonCaption(int buttonIndex)
{
    return textAt(kGroupButtons, buttonIndex);
}

QString UnitCaption(int unit)
{
    return textAt(kUnits, unit);
}

QString DecimalPointCaption(int dp)
{
    return textAt(kDecimalPoints, dp);
}

std::pair<QString, QString> DisplayRangeLimits(int dp)
{
    // Five nines are shifted by the decimal point: dp 2 gives 99999 / 100 = 999.99. A dp below 1
    // divides by 1 and leaves 99999.
    const double limit = 99999.0 / std::pow(10.0, dp < 1 ? 0 : dp);
    return {FormatDecimal(-limit, dp), FormatDecimal(limit, dp)};
}

QString MathTypeName(int type)
{
    return textAt(kMathTypes, type - 1);
}

int CodeOfCell(const QString& text)
{
    // The number is held in 64 bits and limited before the cast, as an int could not hold it:
    // "3000000000" becomes 2147483647 instead of some other code.
    const int64_t v = WholeNumberText(text);
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}
