#include "common/ParamKeys.h"
#include "common/ParamRecord.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ParamKeys, TablesAreNumberedInOrder)
{
    ASSERT_EQ(CommonParamKeys().size(), size_t(kCommonRows));
    ASSERT_EQ(ChannelParamKeys().size(), size_t(kChannelRows));
    for (int r = 1; r <= kCommonRows; ++r)
        EXPECT_EQ(CommonKey(r)->row, r);
    for (int r = 1; r <= kChannelRows; ++r)
        EXPECT_EQ(ChannelKey(r)->row, r);
    EXPECT_EQ(CommonKey(0), nullptr);
    EXPECT_EQ(CommonKey(69), nullptr);
    EXPECT_EQ(ChannelKey(62), nullptr);
}

TEST(ParamKeys, TextsAreTheRecordersOwn)
{
    struct Case {
        bool channel;
        int row;
        const char* key;
        const char* keyCell;
        const char* description;
    };
    const Case cases[] = {
        {false, 1, "RECORD_ONOFF", "RECORD_ONOFF", "RECORD TO SD CARD"},
        {false, 2, "SCREEN_DISPLAY_MODE", "SCREEN_DISPLAY_MODE", "SCREEN_DISPLAY_MODE"},
        {false, 11, "BLACKOUT_RESUME_ONOFF", "BLOCKOUT_RESUME_ONOFF", "BLACKOUT RESUME"},
        {false, 17, "RESERVED", "RESERVED", "RESERVED (X)"},
        {false, 35, "RS232_DATA_LENGTH", "RS232_DATA_LENGTH", "RS232 -  D.LENGTH"},
        {false, 42, "RS485_DATA_LENGTH", "RS485_DATA_LENGTH", "RS422/485 - D.LENGTH"},
        {false, 68, "DI06_RYT", "DI06_RYT", "DI06 - OUTPUT ON-TIME(sec)"},
        {true, 1, "CH_NAME", "CH_NAME", "CHANNEL NAME"},
        {true, 13, "MATH_A_CH", "MATH_A_CH", "MATH. \u03B1 CH."},
        {true, 16, "MATH_B_CONST", "MATH_B_CONST", "MATH. \u03B2 CONST"},
        {true, 27, "ALARM01_HYS", "ALARM01_HYS", "ALARM1 - HYST."},
        {true, 36, "ALARM02_HYS", "ALARM02_HYS", "ALARM 2 - HYST."},
        {true, 61, "ALARM04_RYT", "ALARM04_RYT", "ALARM 4 - OUTPUT ON-TIME(sec)"},
    };
    for (const Case& c : cases) {
        const ParamKey* k = c.channel ? ChannelKey(c.row) : CommonKey(c.row);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(k->Key(), QString::fromLatin1(c.key));
        EXPECT_EQ(k->KeyCell(), QString::fromLatin1(c.keyCell));
        EXPECT_EQ(k->Description(), QString::fromUtf8(c.description));
    }
    EXPECT_EQ(CommonRowOfKey(u"BLOCKOUT_RESUME_ONOFF"), 11);
    EXPECT_EQ(CommonRowOfKey(u"BLACKOUT_RESUME_ONOFF"), 11);
    EXPECT_EQ(ChannelRowOfKey(u"RANGE_CODE"), 4);
    EXPECT_EQ(ChannelRowOfKey(u"range_code"), 0);
}

TEST(ParamKeys, DigitalInputAndAlarmRowsFollowTheirRule)
{
    for (int k = 1; k <= 6; ++k) {
        const int base = 40045 + 5 * (k - 1);
        EXPECT_EQ(CommonKey(41 + 4 * k)->reg, base);
        EXPECT_EQ(CommonKey(42 + 4 * k)->reg, base + 1);
        EXPECT_EQ(CommonKey(43 + 4 * k)->reg, base + 2);
        EXPECT_EQ(CommonKey(44 + 4 * k)->reg, base + 3);
        EXPECT_EQ(CommonKey(44 + 4 * k)->regType, ParamRegType::U32);
        EXPECT_EQ(CommonKey(41 + 4 * k)->offset, ParamRecord::DiOffset(k, ParamRecord::DI_LEVEL));
        EXPECT_EQ(CommonKey(42 + 4 * k)->offset, ParamRecord::DiOffset(k, ParamRecord::DI_RCD));
        EXPECT_EQ(CommonKey(43 + 4 * k)->offset, ParamRecord::DiOffset(k, ParamRecord::DI_RYO));
        EXPECT_EQ(CommonKey(44 + 4 * k)->offset, ParamRecord::DiOffset(k, ParamRecord::DI_RYT));
    }
    const ParamRecord::AlarmField order[] = {
        ParamRecord::AL_SV, ParamRecord::AL_HYS, ParamRecord::AL_RATE, ParamRecord::AL_TYPE, ParamRecord::AL_CCH,
        ParamRecord::AL_TUNIT, ParamRecord::AL_RCD, ParamRecord::AL_RYO, ParamRecord::AL_RYT,
    };
    for (int a = 1; a <= 4; ++a) {
        int reg = 42 + 13 * (a - 1);
        for (int i = 0; i < 9; ++i) {
            const ParamKey* k = ChannelKey(17 + 9 * a + i);
            EXPECT_EQ(k->reg, reg) << k->key;
            EXPECT_EQ(ParamRecord::ChannelOffset(3, k->row), ParamRecord::AlarmOffset(3, a, order[i])) << k->key;
            reg += (k->regType == ParamRegType::U16) ? 1 : 2;
        }
    }
    EXPECT_EQ(ChannelRegister(1, 1), 40101);
    EXPECT_EQ(ChannelRegister(6, 61), 40692);
    EXPECT_EQ(ChannelRegister(12, 4), 41210);
}

// Every byte of the record belongs to exactly one field: the named fields of
// the tables plus the reserved fields of the layout.
TEST(ParamKeys, FieldsAndReservedBytesTileTheRecord)
{
    std::vector<int> owner(ParamRecord::kSize, 0);
    auto claim = [&](int offset, int size) {
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset + size, ParamRecord::kSize);
        for (int i = offset; i < offset + size; ++i)
            owner[size_t(i)]++;
    };
    auto sizeOf = [](const ParamKey& k) {
        switch (k.field) {
        case ParamField::I2: return 2;
        case ParamField::I4:
        case ParamField::R4: return 4;
        case ParamField::Name: return 2 * k.nameWords;
        case ParamField::None: return 0;
        }
        return 0;
    };
    for (const ParamKey& k : CommonParamKeys())
        if (k.HasField())
            claim(k.offset, sizeOf(k));
    for (int ch = 1; ch <= 6; ++ch) {
        for (const ParamKey& k : ChannelParamKeys())
            claim(ParamRecord::ChannelOffset(ch, k.row), sizeOf(k));
        const int block = ParamRecord::ChannelBlock(ch);
        claim(block + 66, 26);
        claim(block + 236, 64);
        for (int a = 1; a <= 4; ++a)
            claim(ParamRecord::AlarmOffset(ch, a, ParamRecord::AL_TYPE) + 8, 2);
    }
    claim(0, 788);
    claim(790, 234);
    claim(1032, 2);
    claim(1070, 30);
    for (int k = 1; k <= 6; ++k)
        claim(ParamRecord::DiOffset(k, ParamRecord::DI_LEVEL) + 4, 2);
    claim(1200, 32);
    for (int i = 0; i < ParamRecord::kSize; ++i)
        ASSERT_EQ(owner[size_t(i)], 1) << "byte " << i;
}
