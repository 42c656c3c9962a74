/*
 * Checks the conversion between a parameter record and the editor's two grids in both directions.
 * RecordToGrid turns stored codes, numbers and names into cell texts, and GridToRecord parses the
 * texts back into the record. The fixture supplies grids laid out for six channels and a zeroed
 * record. The tables reuse them from case to case, so a case that stores a text first puts a known
 * value into its field, which shows whether the text was stored or the field kept. The round-trip
 * tests run both conversions in turn and compare whole record images.
 */
#include "common/ChannelPalette.h"
#include "common/Grid.h"
#include "common/ParamKeys.h"
#include "common/ParamRecord.h"
#include "params/ParamConvert.h"
#include "params/ParamGrid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using R = ParamRecord;

// Common parameters sit in one value column of sprdP, channel parameters in one column per channel
// of sprdP_CH. The helpers address both by parameter row, the same number that CommonOffset and
// ChannelOffset take, so a test can name a cell and its field alike.
class ParamConvert : public ::testing::Test {
protected:
    void SetUp() override { SetupParamGrids(sprdP, sprdP_CH, 6); }

    QString common(int row) const { return sprdP.Text(row, kCommonValueCol); }
    QString chan(int ch, int row) const { return sprdP_CH.Text(row, ChannelCol(ch)); }
    void setCommon(int row, const QString& text) { sprdP.SetText(row, kCommonValueCol, text); }
    void setChan(int ch, int row, const QString& text) { sprdP_CH.SetText(row, ChannelCol(ch), text); }

    Grid sprdP;
    Grid sprdP_CH;
    // Starts as zeros, and tests rely on it: rows they do not set are expected to show the word
    // for code 0.
    ParamRecord rec;
};

// A record whose every named field holds a value that survives a round trip,
// and whose reserved bytes are not zero.
ParamRecord fullRecord()
{
    ParamRecord r;
    QByteArray image(R::kSize, '\0');
    // The filler runs from 0xA0 to 0xC4 and repeats after 37 bytes. No byte of it is zero, so a
    // reserved byte that a conversion clears shows up when images are compared.
    for (int i = 0; i < R::kSize; ++i)
        image[i] = char(0xA0 + i % 37);
    r.SetImage(image);
    for (const ParamKey& k : CommonParamKeys()) {
        if (!k.HasField())
            continue;
        // Plain numbers differ from row to row, such as 106 in row 6, so a value that lands in a
        // neighbouring field is noticed.
        int v = 100 + k.row;
        // A coded field survives only if its code has a word and that word maps back to the same
        // code. Protocol must therefore be 0: any code is shown as the same word, which is stored
        // as 0.
        switch (k.vocab) {
        case ParamVocab::OnOff:
        case ParamVocab::Direction:
        case ParamVocab::ReadFrom:
        case ParamVocab::ScreenColour:
        case ParamVocab::Language:
        case ParamVocab::InputLevel: v = k.row % 2; break;
        case ParamVocab::DisplayMode: v = 17; break;
        case ParamVocab::Protocol: v = 0; break;
        case ParamVocab::BaudRate: v = 3; break;
        case ParamVocab::Parity: v = 2; break;
        // BYPASS has to be 127 here. Code 2 would show the same word but come back as 127.
        case ParamVocab::RecordAction: v = k.row % 3 == 0 ? 127 : k.row % 2; break;
        default: break;
        }
        // Multiples of -70000 do not fit into 16 bits; row 52 gets -3640000. A four-byte field
        // treated as two bytes would lose its value.
        if (k.field == ParamField::I4)
            r.SetInt32(k.offset, -70000 * k.row);
        else
            r.SetInt16(k.offset, int16_t(v));
    }
    for (int ch = 1; ch <= 6; ++ch) {
        for (const ParamKey& k : ChannelParamKeys()) {
            const int at = R::ChannelOffset(ch, k.row);
            switch (k.kind) {
            case ParamKind::Name:
                // Channel 1 gets the letters 0xC1 to 0xC4. The remaining words must be zero,
                // because a name ends at its first zero word and whatever follows would be cleared
                // on the way back.
                for (int i = 0; i < k.nameWords; ++i)
                    r.SetWord(at + 2 * i, i < 4 ? uint16_t(0xC0 + ch + i) : 0); // Latin-1 letters, then zeros
                break;
            // Channels 1 to 6 take palette entries 6 to 11. Entry 11 is the last one, so the
            // optional holds a value for each of them.
            case ParamKind::Colour: r.SetWord(at, *PaletteRgb565(ch + 5)); break;
            // These values need no more than the seven significant digits a real cell shows, so
            // the text reads back as the same float. Row 16 of channel 1, for example, gives
            // -1073.5.
            case ParamKind::Real: r.SetFloat(at, float(-1234.5 + 10 * k.row + ch)); break;
            case ParamKind::Coded:
                r.SetInt16(at, int16_t(k.vocab == ParamVocab::ReadMethod ? 3
                                       : k.vocab == ParamVocab::TimeUnit ? 2
                                       : k.vocab == ParamVocab::RecordAction ? 127
                                                                             : 1));
                break;
            // Numbers lie near the ends of their ranges: 2147483647 less the row for four bytes,
            // where single precision could not tell neighbours apart, and just above -32768 for
            // two bytes, such as -32756 in row 4 of channel 3.
            case ParamKind::Number:
                if (k.field == ParamField::I4)
                    r.SetInt32(at, 2147483647 - k.row);
                else
                    r.SetInt16(at, int16_t(-32768 + k.row * ch));
                break;
            default: break;
            }
        }
    }
    return r;
}

} // namespace

// Sets a few fields, leaves the others at zero and checks what the common grid shows, including
// cells that must keep the text they had.
TEST_F(ParamConvert, RecordToGridCommonRows)
{
    // The digital-input rows repeat every four: the RCD of input 1 is row 46 and that of input 4
    // is row 58, while the RYT of input 2 is row 52.
    rec.SetInt32(R::DiOffset(2, R::DI_RYT), 3600);
    rec.SetInt16(R::DiOffset(3, R::DI_LEVEL), 1);
    rec.SetInt16(R::DiOffset(1, R::DI_RCD), 2);
    rec.SetInt16(R::DiOffset(4, R::DI_RCD), 127);
    rec.SetInt16(R::CommonOffset(32), 3);
    rec.SetInt16(R::CommonOffset(2), 2); // no display mode has code 2
    rec.SetInt16(R::CommonOffset(3), -1);
    rec.SetInt16(R::CommonOffset(4), 7);
    rec.SetInt16(R::CommonOffset(6), -5);
    rec.SetInt16(R::CommonOffset(33), 9); // no baud rate has code 9
    // Texts that must outlive the conversion. Rows 2 and 33 hold codes without a word, so their
    // cells are left alone instead of being emptied.
    setCommon(2, "V.TREND");
    setCommon(33, "19200");
    setCommon(17, "x");
    setCommon(25, "2024");

    RecordToGrid(rec, sprdP, sprdP_CH);

    EXPECT_EQ(common(52), "3600");
    // No other row may show 3600, which proves that the field belongs to row 52 alone.
    for (int row = 1; row <= kCommonRows; ++row) {
        if (row != 52) {
            EXPECT_NE(common(row), "3600") << row;
        }
    }
    EXPECT_EQ(common(53), "HIGH");
    EXPECT_EQ(common(45), "LOW");
    EXPECT_EQ(common(46), "BYPASS");
    EXPECT_EQ(common(58), "BYPASS");
    EXPECT_EQ(common(50), "STOP");
    EXPECT_EQ(common(32), "Modbus RTU");
    EXPECT_EQ(common(39), "Modbus RTU");
    EXPECT_EQ(common(2), "V.TREND");
    EXPECT_EQ(common(33), "19200");
    EXPECT_EQ(common(40), "9600");
    // An on/off code counts as on when it is above zero, so -1 reads OFF and 7 reads ON.
    EXPECT_EQ(common(3), "OFF");
    EXPECT_EQ(common(4), "ON");
    EXPECT_EQ(common(6), "-5");
    EXPECT_EQ(common(8), "HORIZON");
    EXPECT_EQ(common(9), "MEMORY");
    EXPECT_EQ(common(15), "BLACK");
    EXPECT_EQ(common(16), "KOREAN");
    EXPECT_EQ(common(34), "NONE");
    EXPECT_EQ(common(17), "x");    // no field: never written
    EXPECT_EQ(common(25), "2024"); // no field: never written
    // The label and key columns beside the values must come through unchanged.
    EXPECT_EQ(sprdP.Text(1, 1), "RECORD TO SD CARD");
    EXPECT_EQ(sprdP.Text(1, 2), "RECORD_ONOFF");
}

// Covers the channel grid: names, palette colours, real numbers, alarm codes, and a column beyond
// the sixth channel.
TEST_F(ParamConvert, RecordToGridChannelColumns)
{
    const int ch = 3;
    const char name[] = "TC-01";
    for (int i = 0; i < 5; ++i)
        rec.SetWord(R::ChannelOffset(ch, 1) + 2 * i, uint16_t(uint8_t(name[i])));
    rec.SetWord(R::ChannelOffset(ch, 2), 0xE9); // é in the one-byte code page
    rec.SetWord(R::ChannelOffset(ch, 2) + 4, 'X'); // after the first zero: not shown
    // 0xF800 is pure red in RGB565, with red in the top five bits. The cell shows its palette
    // index 3 and gets the background 0x0000FF, the same red with the red byte lowest.
    rec.SetWord(R::ChannelOffset(ch, 10), 0xF800);
    rec.SetWord(R::ChannelOffset(5, 10), 0x1234);
    rec.SetFloat(R::ChannelOffset(ch, 16), 0.1f);
    rec.SetFloat(R::ChannelOffset(ch, 17), 1234.5f);
    rec.SetFloat(R::ChannelOffset(ch, 18), 12345678.0f);
    rec.SetFloat(R::ChannelOffset(ch, 19), -0.00001f);
    rec.SetInt16(R::AlarmOffset(ch, 1, R::AL_TUNIT), 7);
    rec.SetInt16(R::AlarmOffset(ch, 2, R::AL_TUNIT), 1);
    rec.SetInt16(R::AlarmOffset(ch, 3, R::AL_RCD), 2);
    rec.SetInt32(R::AlarmOffset(ch, 4, R::AL_RYT), -1);
    rec.SetInt16(R::ChannelOffset(ch, 8), 9); // no read method 9
    setChan(ch, 8, "MAX");
    // Widens the grid to twelve channels so that a seventh column exists; the conversion must
    // still stop after channel 6.
    sprdP_CH.SetMaxCols(ChannelCol(12));
    setChan(7, 3, "untouched");

    RecordToGrid(rec, sprdP, sprdP_CH);

    EXPECT_EQ(chan(ch, 1), "TC-01");
    EXPECT_EQ(chan(ch, 2), QString::fromUtf8("\u00E9"));
    EXPECT_EQ(chan(ch, 10), "3");
    EXPECT_EQ(sprdP_CH.BackColor(10, ChannelCol(ch)), 0x0000FFu);
    // A colour outside the palette gives an empty text and a white background, not an approximate
    // match.
    EXPECT_EQ(chan(5, 10), "");
    EXPECT_EQ(sprdP_CH.BackColor(10, ChannelCol(5)), 0xFFFFFFu);
    EXPECT_EQ(chan(1, 10), "");  // a zero word is no palette colour either
    EXPECT_EQ(chan(ch, 16), "0.1");
    EXPECT_EQ(chan(ch, 17), "1234.5");
    // Seven significant digits are kept, so 12345678 is rounded to 1.234568E+07.
    EXPECT_EQ(chan(ch, 18), "1.234568E+07");
    EXPECT_EQ(chan(ch, 19), "-1E-05");
    EXPECT_EQ(chan(ch, 31), "SEC.");
    EXPECT_EQ(chan(ch, 40), "MIN.");
    EXPECT_EQ(chan(ch, 50), "BYPASS");
    EXPECT_EQ(chan(ch, 61), "-1");
    EXPECT_EQ(chan(ch, 8), "MAX");
    EXPECT_EQ(chan(ch, 3), "OFF");
    EXPECT_EQ(chan(ch, 14), "CHANNEL");
    EXPECT_EQ(chan(7, 3), "untouched");
    // A conversion of channel 7 would have put 0 here, as it does for an empty number field of
    // channels 1 to 6.
    EXPECT_EQ(chan(7, 4), "");
}

// Runs the same texts through a common and a channel field, since both must parse numbers alike.
TEST_F(ParamConvert, NumberTexts)
{
    struct Case {
        const char* text;
        int16_t before;
        int16_t stored;
    };
    // Blanks are skipped and reading stops at the first character that cannot continue the number;
    // with no number at all the result is 0. Halves go to the even neighbour, so 2.5 becomes 2 and
    // 3.5 becomes 4. The range is checked after rounding: -32768.6 becomes -32769, which does not
    // fit, and the field keeps its 9.
    const Case cases[] = {
        {"2.5", 9, 2}, {"3.5", 9, 4}, {"-0.5", 9, 0}, {"-1.5", 9, -2}, {"12abc", 9, 12},
        {"", 9, 0}, {"abc", 9, 0}, {"1 234", 9, 1234}, {" -7", 9, -7}, {"1e3", 9, 1000},
        {"32767", 9, 32767}, {"-32768", 9, -32768},
        {"32768", 9, 9}, {"-32768.6", 9, 9}, {"1e10", 9, 9}, // beyond the field: kept
    };
    for (const Case& c : cases) {
        rec.SetInt16(R::CommonOffset(6), c.before);
        rec.SetInt16(R::ChannelOffset(2, 4), c.before);
        setCommon(6, QString::fromLatin1(c.text));
        setChan(2, 4, QString::fromLatin1(c.text));
        GridToRecord(sprdP, sprdP_CH, rec);
        EXPECT_EQ(rec.Int16(R::CommonOffset(6)), c.stored) << c.text;
        EXPECT_EQ(rec.Int16(R::ChannelOffset(2, 4)), c.stored) << c.text;
    }

    struct LongCase {
        const char* text;
        int32_t stored;
    };
    // 77 stands in the field beforehand and stays when the text is one above the largest 32-bit
    // value. The smallest value is written as a subtraction because 2147483648 is no int literal.
    const LongCase longCases[] = {
        {"3600", 3600}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", 77}, {"4.5", 4},
    };
    for (const LongCase& c : longCases) {
        rec.SetInt32(R::DiOffset(2, R::DI_RYT), 77);
        rec.SetInt32(R::AlarmOffset(6, 4, R::AL_RYT), 77);
        setCommon(52, QString::fromLatin1(c.text));
        setChan(6, 61, QString::fromLatin1(c.text));
        GridToRecord(sprdP, sprdP_CH, rec);
        EXPECT_EQ(rec.Int32(R::DiOffset(2, R::DI_RYT)), c.stored) << c.text;
        EXPECT_EQ(rec.Int32(R::AlarmOffset(6, 4, R::AL_RYT)), c.stored) << c.text;
    }
}

// Real fields follow the number rules for blanks, trailing characters and empty text, but without
// rounding to an integer.
TEST_F(ParamConvert, RealTexts)
{
    struct Case {
        const char* text;
        float stored;
    };
    const Case cases[] = {
        {"1372", 1372.0f}, {"-0.1", -0.1f}, {"1.5E+07", 1.5e7f}, {"12 .5x", 12.5f}, {"", 0.0f},
        {"x1", 0.0f}, {"3.4E+38", 3.4e38f}, {"1E+39", 42.0f} /* beyond single precision: kept */,
    };
    for (const Case& c : cases) {
        rec.SetFloat(R::ChannelOffset(1, 17), 42.0f);
        setChan(1, 17, QString::fromLatin1(c.text));
        GridToRecord(sprdP, sprdP_CH, rec);
        // Exact comparison is right here: the text must give the very float that the literal
        // gives, as with -0.1f.
        EXPECT_EQ(rec.Float(R::ChannelOffset(1, 17)), c.stored) << c.text;
    }
}

// Checks words going into coded fields. A word must match exactly, in case and blanks too, or the
// field keeps its code; row 1 and the protocol rows are the exceptions.
TEST_F(ParamConvert, CodedTexts)
{
    struct Case {
        bool channel;
        int row;
        const char* text;
        int16_t before;
        int16_t stored;
    };
    // Protocol rows 32 and 39 store 0 whatever the text. A colour cell takes a plain palette index
    // from 0 to 11, so "03" is refused although its value is 3. The cast on 0xF800 gives -2048,
    // the value that Int16 returns for that word.
    const Case cases[] = {
        {false, 1, "ON", 0, 1},
        {false, 1, "OFF", 1, 0},
        {false, 1, "", 1, 0},       // row 1: any text but "ON" is off
        {false, 1, "on", 1, 0},
        {false, 3, "on", 1, 1},     // no word: kept
        {false, 3, "", 1, 1},
        {false, 3, "OFF", 1, 0},
        {false, 53, "LOW", 1, 0},
        {false, 46, "BYPASS", 0, 127},
        {false, 46, "bypass", 1, 1},
        {false, 32, "Modbus RTU", 5, 0},
        {false, 39, "Modbus-RTU", 5, 0},
        {false, 39, "", 5, 0},
        {false, 2, "HISTORY-VIEW", 0, 17},
        {false, 2, "H.TREND ", 3, 3},
        {false, 41, "EVEN", 0, 2},
        {false, 40, "115200", 1, 1},
        {true, 31, "SEC.", 7, 2},
        {true, 31, "", 7, 7},
        {true, 59, "START", 0, 1},
        {true, 8, "AVG", 0, 3},
        {true, 14, "CONSTANT", 0, 1},
        {true, 10, "3", 0x001F, int16_t(0xF800)},
        {true, 10, "11", 0x001F, 0x7BE0},
        {true, 10, "12", 0x001F, 0x001F},  // no palette index: kept
        {true, 10, "03", 0x001F, 0x001F},
        {true, 10, "", 0x07E0, 0x07E0},
    };
    for (const Case& c : cases) {
        const int at = c.channel ? R::ChannelOffset(4, c.row) : R::CommonOffset(c.row);
        // The starting code differs from the expected one wherever a store is due, so a skipped
        // write cannot pass.
        rec.SetInt16(at, c.before);
        if (c.channel)
            setChan(4, c.row, QString::fromLatin1(c.text));
        else
            setCommon(c.row, QString::fromLatin1(c.text));
        GridToRecord(sprdP, sprdP_CH, rec);
        EXPECT_EQ(rec.Int16(at), c.stored) << (c.channel ? "channel row " : "row ") << c.row << " '" << c.text << "'";
    }
}

// A name field holds one character per 16-bit word, in the low byte. Longer texts are cut at the
// field's length and shorter ones are filled with zeros.
TEST_F(ParamConvert, NameTexts)
{
    struct Case {
        int row;
        QString text;
        QByteArray before; // low bytes before
        QByteArray stored; // low bytes after
    };
    const QByteArray z10(10, '\0');
    // The byte arrays carry explicit sizes because a plain literal would end at its first zero.
    // "\xB0" stands apart from "C" because C is a hex digit and would be drawn into the escape. In
    // the Hangul case the middle word keeps its y, so A, y, B is stored.
    const Case cases[] = {
        {1, "ABCDEFGHIJKL", z10, "ABCDEFGHIJ"},
        {1, "", "ABCDEFGHIJ", z10},
        {1, "abc", "ABCDEFGHIJ", QByteArray("abc\0\0\0\0\0\0\0", 10)},
        {1, QString::fromUtf8("\u00B0C"), z10, QByteArray("\xB0" "C\0\0\0\0\0\0\0\0", 10)},
        // A character without a one-byte code keeps the byte its word held.
        {1, QString::fromUtf8("A\uAC00B"), QByteArray("xyz\0\0\0\0\0\0\0", 10), QByteArray("AyB\0\0\0\0\0\0\0", 10)},
        {2, QString::fromUtf8("\u33B7"), QByteArray("m\0\0\0\0\0", 6), QByteArray("m\0\0\0\0\0", 6)},
        {2, "kPa/cm2", QByteArray(6, '\0'), "kPa/cm"},
    };
    for (const Case& c : cases) {
        const int at = R::ChannelOffset(5, c.row);
        const int words = ChannelKey(c.row)->nameWords;
        // The table must supply one byte per word of the field, ten for row 1 and six for row 2,
        // or the loops below would read past it.
        ASSERT_EQ(c.before.size(), words);
        for (int i = 0; i < words; ++i)
            rec.SetWord(at + 2 * i, uint16_t(0x4100 | uint8_t(c.before[i]))); // high bytes are cleared
        setChan(5, c.row, c.text);
        GridToRecord(sprdP, sprdP_CH, rec);
        EXPECT_EQ(rec.NameLowBytes(at, words), c.stored) << c.text.toStdString();
        // Words are stored low byte first, so the high byte is the second one of each pair.
        for (int i = 0; i < words; ++i)
            EXPECT_EQ(rec.Byte(at + 2 * i + 1), 0) << c.text.toStdString() << " word " << i;
    }
}

// The record has six channel blocks while the grid may have more or fewer columns. The conversion
// has to stay within both.
TEST_F(ParamConvert, OnlyChannelsOneToSixAndOnlyCellsTheGridHas)
{
    // Twelve channels: columns 9-14 are neither read nor written.
    Grid p, ch12;
    SetupParamGrids(p, ch12, 12);
    ch12.SetText(4, ChannelCol(7), "99");
    ParamRecord r;
    RecordToGrid(r, p, ch12);
    EXPECT_EQ(ch12.Text(4, ChannelCol(6)), "0");
    EXPECT_EQ(ch12.Text(4, ChannelCol(7)), "99");
    EXPECT_EQ(ch12.Text(3, ChannelCol(12)), "");

    // Three channels: the record blocks of channels 4-6 stay as they are.
    Grid p3, ch3;
    SetupParamGrids(p3, ch3, 3);
    // Starts from a full record, because in a zeroed one a wrongly cleared block would look the
    // same as an untouched one.
    ParamRecord before = fullRecord();
    ParamRecord after = before;
    GridToRecord(p3, ch3, after);
    for (int ch = 4; ch <= 6; ++ch) {
        const int block = R::ChannelBlock(ch);
        EXPECT_EQ(std::memcmp(before.Data() + block, after.Data() + block, R::kChannelSize), 0) << ch;
    }
    EXPECT_EQ(after.Int16(R::ChannelOffset(3, 4)), 0); // an empty cell of a shown channel reads 0
}

// Sends a full record to the grids and back and expects the identical image, reserved bytes
// included.
TEST_F(ParamConvert, RoundTripKeepsEveryField)
{
    const ParamRecord original = fullRecord();
    RecordToGrid(original, sprdP, sprdP_CH);
    // Start from a record whose named fields are all zero, so that every
    // field must really be written back.
    ParamRecord back = original;
    // Zeroes the named fields and leaves the reserved bytes alone, since the grids do not carry
    // those and could not restore them.
    for (const ParamKey& k : CommonParamKeys()) {
        if (k.HasField())
            k.field == ParamField::I4 ? back.SetInt32(k.offset, 0) : back.SetInt16(k.offset, 0);
    }
    for (int ch = 1; ch <= 6; ++ch) {
        for (const ParamKey& k : ChannelParamKeys()) {
            const int at = R::ChannelOffset(ch, k.row);
            // Counts 16-bit words: a name has its own length, a two-byte integer takes one, and a
            // four-byte integer or float takes two.
            const int words = k.field == ParamField::Name ? k.nameWords : k.field == ParamField::I2 ? 1 : 2;
            for (int i = 0; i < words; ++i)
                back.SetWord(at + 2 * i, 0);
        }
    }
    // Makes sure the zeroing took effect; otherwise the final comparison would prove nothing.
    ASSERT_NE(back.Image(), original.Image());
    GridToRecord(sprdP, sprdP_CH, back);
    EXPECT_EQ(back.Image(), original.Image());
}

// Collects the values that do not survive a round trip and pins down what each one turns into.
TEST_F(ParamConvert, RoundTripExceptions)
{
    ParamRecord r = fullRecord();
    r.SetInt16(R::CommonOffset(32), 3);                       // protocol
    r.SetInt16(R::DiOffset(5, R::DI_RCD), 2);                 // record action
    r.SetInt16(R::AlarmOffset(2, 3, R::AL_TUNIT), 7);         // time unit
    r.SetInt16(R::CommonOffset(2), 2);                        // display mode without a word
    r.SetFloat(R::ChannelOffset(1, 21), 1.23456789f);         // more than seven digits
    r.SetWord(R::ChannelOffset(4, 1), 0x4141);                // name word with a high byte
    r.SetWord(R::ChannelOffset(4, 1) + 2, 0);                 // a zero, then ...
    r.SetWord(R::ChannelOffset(4, 1) + 4, 'Z');               // ... a character after it
    // Code 2 has no word, so this text stays in the cell and its code 6 is what gets stored.
    setCommon(2, "BAR GRAPH");

    RecordToGrid(r, sprdP, sprdP_CH);
    ParamRecord back = r;
    GridToRecord(sprdP, sprdP_CH, back);

    EXPECT_EQ(back.Int16(R::CommonOffset(32)), 0);
    EXPECT_EQ(back.Int16(R::DiOffset(5, R::DI_RCD)), 127);
    EXPECT_EQ(back.Int16(R::AlarmOffset(2, 3, R::AL_TUNIT)), 2);
    EXPECT_EQ(back.Int16(R::CommonOffset(2)), 6); // the code of the cell's earlier word
    EXPECT_EQ(back.Float(R::ChannelOffset(1, 21)), 1.234568f);
    // 0x4141 comes back as 0x41, since storing a name clears the high byte.
    EXPECT_EQ(back.Word(R::ChannelOffset(4, 1)), 0x41);
    EXPECT_EQ(back.Word(R::ChannelOffset(4, 1) + 4), 0);

    // Everything else is as it was.
    ParamRecord expected = r;
    expected.SetInt16(R::CommonOffset(32), 0);
    expected.SetInt16(R::DiOffset(5, R::DI_RCD), 127);
    expected.SetInt16(R::AlarmOffset(2, 3, R::AL_TUNIT), 2);
    expected.SetInt16(R::CommonOffset(2), 6);
    expected.SetFloat(R::ChannelOffset(1, 21), 1.234568f);
    expected.SetWord(R::ChannelOffset(4, 1), 0x41);
    expected.SetWord(R::ChannelOffset(4, 1) + 4, 0);
    // Word 3 still held the letter 0xC7 from fullRecord. It lies behind the zero in word 1, so it
    // was not shown and is cleared.
    for (int i = 3; i < 10; ++i)
        expected.SetWord(R::ChannelOffset(4, 1) + 2 * i, 0);
    EXPECT_EQ(back.Image(), expected.Image());
}

// Pins down the text form of a float: seven significant digits without trailing zeros, and an
// exponent from 1E+07 upwards and for 0.00001. Thus 9999999 stays plain while 10000000 becomes
// 1E+07, and negative zero loses its sign.
TEST_F(ParamConvert, RealFieldTexts)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {1234.5f, "1234.5"}, {1372.0f, "1372"},
        {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {9999999.0f, "9999999"}, {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"}, {-270.0f, "-270"}, {1.23456789f, "1.234568"}, {3.0e38f, "3E+38"},
    };
    for (const Case& c : cases) {
        rec.SetFloat(R::AlarmOffset(6, 4, R::AL_RATE), c.value);
        RecordToGrid(rec, sprdP, sprdP_CH);
        EXPECT_EQ(chan(6, 55), c.text) << c.value;
    }
}
