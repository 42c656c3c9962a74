/*
 * Pins down the byte layout of a 3032-byte parameter record: where a field starts, how numbers lie
 * in it, and how names and whole images go in and out. The static offset functions turn an item
 * number or a key text into a byte offset, with -1 for an item that has no place. The accessors
 * work on such offsets, and the tests also compare them with the raw bytes of Image(), so that a
 * wrong byte order can't cancel out between a setter and its getter.
 */
#include "common/ParamRecord.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ParamRecord, OffsetsOfTheLayout)
{
    using R = ParamRecord;
    struct Case {
        const char* what;
        int offset;
        int expected;
    };
    // The blocks repeat at fixed steps. A DI takes 12 bytes from 1128 on, so DI06_RYT is 1128 + 5
    // * 12 + 8 = 1196. A channel takes 300 bytes from 1232 on, with its alarms 28 bytes apart from
    // byte 92 of the block: ch6 alarm4 RATE is 2732 + 92 + 3 * 28 + 24 = 2932.
    const Case cases[] = {
        {"RECORD_ONOFF", R::CommonOffset(1), 788},
        {"SCREEN_DISPLAY_MODE", R::CommonOffset(2), 1024},
        {"RESERVE_RUN_ONOFF", R::CommonOffset(18), 1064},
        {"RESERVED has none", R::CommonOffset(17), -1},
        {"SYSTEM_DATE_YEAR has none", R::CommonOffset(25), -1},
        {"RS485_DELAY_TIME", R::CommonOffset(44), 1126},
        {"DI01_LEVEL", R::DiOffset(1, R::DI_LEVEL), 1128},
        {"DI02_RYT", R::DiOffset(2, R::DI_RYT), 1148},
        {"DI06_RYT", R::DiOffset(6, R::DI_RYT), 1196},
        {"DI07", R::DiOffset(7, R::DI_LEVEL), -1},
        {"ch1 DISP_ONOFF", R::ChannelOffset(1, 3), 1232},
        {"ch2 DISP_ONOFF", R::ChannelOffset(2, 3), 1532},
        {"ch6 CH_NAME", R::ChannelOffset(6, 1), 2948},
        {"ch6 UNIT_NAME", R::ChannelOffset(6, 2), 2936},
        {"ch1 COLOR", R::ChannelOffset(1, 10), 1234},
        {"ch7 has no block", R::ChannelOffset(7, 3), -1},
        {"ch1 alarm1 TYPE", R::AlarmOffset(1, 1, R::AL_TYPE), 1324},
        {"ch1 alarm1 SV", R::AlarmOffset(1, 1, R::AL_SV), 1340},
        {"ch3 alarm2 RYT", R::AlarmOffset(3, 2, R::AL_RYT), 1832 + 120 + 12},
        {"ch6 alarm4 RATE", R::AlarmOffset(6, 4, R::AL_RATE), 2732 + 200},
        {"alarm 5", R::AlarmOffset(1, 5, R::AL_SV), -1},
        {"key DI02_RYT", R::KeyOffset(u"DI02_RYT"), 1148},
        {"key RANGE_CODE ch4", R::KeyOffset(u"RANGE_CODE", 4), 1232 + 900 + 4},
        {"key ALARM04_RYT ch6", R::KeyOffset(u"ALARM04_RYT", 6), 2732 + 188},
        {"unknown key", R::KeyOffset(u"NOPE", 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offset, c.expected) << c.what;
    // The last channel block ends with the record.
    EXPECT_EQ(R::ChannelBlock(6) + R::kChannelSize, R::kSize);
}

TEST(ParamRecord, LittleEndianFields)
{
    ParamRecord r;
    EXPECT_EQ(r.Image(), QByteArray(3032, '\0'));
    r.SetInt16(788, -2);
    r.SetInt32(1136, 3600);
    // As a float 1372 has the bits 0x44AB8000, stored lowest byte first.
    r.SetFloat(1248, 1372.0f);
    EXPECT_EQ(r.Image().mid(788, 2), QByteArray("\xFE\xFF", 2));
    EXPECT_EQ(r.Image().mid(1136, 4), QByteArray("\x10\x0E\x00\x00", 4));
    EXPECT_EQ(r.Image().mid(1248, 4), QByteArray("\x00\x80\xAB\x44", 4));
    EXPECT_EQ(r.Int16(788), -2);
    EXPECT_EQ(r.Word(788), 0xFFFE);
    EXPECT_EQ(r.CommonLong(48), 3600u);
    EXPECT_FLOAT_EQ(r.ChannelFloat(1, 17), 1372.0f);

    // Outside the record: reads 0, writes nothing.
    r.SetWord(3031, 0xFFFF);
    r.SetLong(-1, 1);
    // A field must fit whole: a word at 3031 would also need byte 3032, so not even its first half
    // is written.
    EXPECT_EQ(r.Word(3031), 0);
    EXPECT_EQ(r.Byte(3031), 0);
    EXPECT_EQ(r.Long(3030), 0u);
    // Offsets near the end of the int range are outside too, not a wrap-around.
    r.SetLong(std::numeric_limits<int>::max() - 1, 1);
    EXPECT_EQ(r.Word(std::numeric_limits<int>::max()), 0);
    EXPECT_EQ(r.Float(std::numeric_limits<int>::max() - 2), 0.0f);
    EXPECT_TRUE(r.NameLowBytes(0, std::numeric_limits<int>::max()).isEmpty());
    // Comparing the whole image with the three good writes alone shows that the refused ones
    // changed no byte anywhere.
    EXPECT_EQ(r.Image(), [] {
        ParamRecord expected;
        expected.SetInt16(788, -2);
        expected.SetInt32(1136, 3600);
        expected.SetFloat(1248, 1372.0f);
        return expected.Image();
    }());
}

TEST(ParamRecord, NameLowBytesAsSent)
{
    ParamRecord r;
    const int at = ParamRecord::ChannelOffset(2, 1);
    // A name holds one character to a 16-bit word, so the second one is two bytes on.
    r.SetWord(at, 'T');
    r.SetWord(at + 2, 0x4100 | 'C'); // a high byte never goes on the wire
    EXPECT_EQ(r.ChannelName(2), QByteArray("TC\0\0\0\0\0\0\0\0", 10));
    // The unit name's six words end right where the channel name begins (204 + 12 = 216 within the
    // block), so a name written too early would show here.
    EXPECT_EQ(r.ChannelUnitName(2), QByteArray(6, '\0'));
}

TEST(ParamRecord, ImageTakesTheFirst3032Bytes)
{
    ParamRecord r;
    QByteArray longer(3040, '\x5A');
    EXPECT_TRUE(r.SetImage(longer));
    EXPECT_EQ(r.Image(), QByteArray(3032, '\x5A'));
    // One byte short is refused, and the record keeps the image it had.
    EXPECT_FALSE(r.SetImage(QByteArray(3031, '\x01')));
    EXPECT_EQ(r.Byte(0), 0x5A);
}
