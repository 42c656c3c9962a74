/*
 * Checks the tables that translate between stored codes and the words in the cells, and the
 * palette that links a colour index to its two colour forms. CodeToWord depends on where a code
 * comes from, while WordToCode has one answer per vocabulary. An empty result means there is no
 * translation, which the conversion code answers by leaving the cell or field alone.
 */
#include "common/ChannelPalette.h"
#include "params/ParamVocabulary.h"

#include <gtest/gtest.h>

namespace {
// Short names for the two sources keep the table below readable; they matter where the same code
// gives different words.
constexpr auto R = WordSource::Record;
constexpr auto C = WordSource::Cache;
} // namespace

// Covers the codes in use as well as codes outside each vocabulary.
TEST(ParamVocabulary, CodeToWord)
{
    struct Case {
        ParamVocab vocab;
        int64_t code;
        WordSource source;
        const char* word; // nullptr: no word, the cell keeps its text
    };
    // The sources differ in two vocabularies: code 0 of Protocol reads "Modbus RTU" from the
    // record but "Modbus-RTU" from the cache, and time unit 5 is SEC. for the record but has no
    // word for the cache. RecordAction reads BYPASS for 2, 127 and -3 alike, whereas DisplayMode
    // has gaps, such as 2.
    const Case cases[] = {
        {ParamVocab::OnOff, -1, R, "OFF"},
        {ParamVocab::OnOff, 0, C, "OFF"},
        {ParamVocab::OnOff, 7, R, "ON"},
        {ParamVocab::Direction, 1, R, "VERTICAL"},
        {ParamVocab::ReadFrom, 2, R, "SD CARD"},
        {ParamVocab::ScreenColour, 0, R, "BLACK"},
        {ParamVocab::Language, 1, C, "ENGLISH"},
        {ParamVocab::InputLevel, -5, R, "LOW"},
        {ParamVocab::BetaSource, 3, R, "CONSTANT"},
        {ParamVocab::DisplayMode, 1, R, "H.TREND"},
        {ParamVocab::DisplayMode, 3, R, "V.TREND"},
        {ParamVocab::DisplayMode, 5, R, "TEXT-VIEW"},
        {ParamVocab::DisplayMode, 6, R, "BAR GRAPH"},
        {ParamVocab::DisplayMode, 17, C, "HISTORY-VIEW"},
        {ParamVocab::DisplayMode, 2, R, nullptr},
        {ParamVocab::DisplayMode, 0, C, nullptr},
        {ParamVocab::Protocol, 3, R, "Modbus RTU"},
        {ParamVocab::Protocol, 0, C, "Modbus-RTU"},
        {ParamVocab::BaudRate, 3, R, "57600"},
        {ParamVocab::BaudRate, 4, R, nullptr},
        {ParamVocab::Parity, 2, C, "EVEN"},
        {ParamVocab::Parity, -1, C, nullptr},
        {ParamVocab::RecordAction, 0, R, "STOP"},
        {ParamVocab::RecordAction, 1, C, "START"},
        {ParamVocab::RecordAction, 2, R, "BYPASS"},
        {ParamVocab::RecordAction, 127, C, "BYPASS"},
        {ParamVocab::RecordAction, -3, R, "BYPASS"},
        {ParamVocab::ReadMethod, 3, R, "AVG"},
        {ParamVocab::ReadMethod, 4, R, nullptr},
        {ParamVocab::TimeUnit, 1, R, "MIN."},
        {ParamVocab::TimeUnit, 5, R, "SEC."},
        {ParamVocab::TimeUnit, -1, R, "SEC."},
        {ParamVocab::TimeUnit, 5, C, nullptr},
        {ParamVocab::TimeUnit, 2, C, "SEC."},
        {ParamVocab::None, 1, R, nullptr},
    };
    for (const Case& c : cases) {
        const auto w = CodeToWord(c.vocab, c.code, c.source);
        if (c.word)
            EXPECT_EQ(w, QString::fromLatin1(c.word)) << int(c.vocab) << " code " << c.code;
        else
            EXPECT_FALSE(w.has_value()) << int(c.vocab) << " code " << c.code;
    }
}

// The reverse lookup is exact, so "on" and "ON " have no code. Protocol is the exception and gives
// 0 for any of these texts.
TEST(ParamVocabulary, WordToCode)
{
    struct Case {
        ParamVocab vocab;
        const char* word;
        // Empty when the word is unknown. Row 1 of the common grid stores 0 for such a text
        // nevertheless, so that rule lies outside this lookup.
        std::optional<int> code;
    };
    const Case cases[] = {
        {ParamVocab::OnOff, "ON", 1},
        {ParamVocab::OnOff, "OFF", 0},
        {ParamVocab::OnOff, "on", std::nullopt},
        {ParamVocab::OnOff, "", std::nullopt},
        {ParamVocab::OnOff, "ON ", std::nullopt},
        {ParamVocab::DisplayMode, "HISTORY-VIEW", 17},
        {ParamVocab::DisplayMode, "BAR GRAPH", 6},
        {ParamVocab::RecordAction, "BYPASS", 127},
        {ParamVocab::RecordAction, "START", 1},
        {ParamVocab::TimeUnit, "SEC.", 2},
        {ParamVocab::TimeUnit, "SEC", std::nullopt},
        {ParamVocab::Protocol, "Modbus RTU", 0},
        {ParamVocab::Protocol, "Modbus-RTU", 0},
        {ParamVocab::Protocol, "anything", 0},
        {ParamVocab::BaudRate, "38400", 2},
        {ParamVocab::Parity, "ODD", 1},
        {ParamVocab::ReadMethod, "MIN", 2},
        {ParamVocab::BetaSource, "CONSTANT", 1},
        {ParamVocab::Language, "KOREAN", 0},
        {ParamVocab::InputLevel, "HIGH", 1},
        {ParamVocab::Colour, "3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordToCode(c.vocab, QString::fromLatin1(c.word)), c.code) << c.word;
}

// The three lookups treat a miss differently: PaletteColor falls back to white, while the two
// RGB565 lookups return an empty optional that callers must test.
TEST(ChannelPalette, LookupsAtAndBeyondTheEnds)
{
    // Index 0 is blue in both forms: 0xFF0000 has blue in its highest byte, and 0x001F has it in
    // the lowest five bits.
    EXPECT_EQ(PaletteColor(0), 0xFF0000u);
    EXPECT_EQ(PaletteColor(5), 0x80C0FFu);
    EXPECT_EQ(PaletteColor(11), 0x00C0C0u);
    EXPECT_EQ(PaletteColor(12), 0xFFFFFFu);
    EXPECT_EQ(PaletteColor(-1), 0xFFFFFFu);
    EXPECT_EQ(PaletteRgb565(0), uint16_t(0x001F));
    EXPECT_EQ(PaletteRgb565(10), uint16_t(0xE01C));
    EXPECT_EQ(PaletteRgb565(11), uint16_t(0x7BE0));
    EXPECT_FALSE(PaletteRgb565(12));
    EXPECT_FALSE(PaletteRgb565(-1));
    EXPECT_EQ(PaletteIndexOfRgb565(0x001F), 0);
    EXPECT_EQ(PaletteIndexOfRgb565(0x7BE0), 11);
    EXPECT_FALSE(PaletteIndexOfRgb565(0x1234));
    // Black is not in the palette, so a zeroed colour field has no index.
    EXPECT_FALSE(PaletteIndexOfRgb565(0x0000));
    // Holds only while the colour words are distinct; with a duplicate, one of the two indexes
    // would come back as the other.
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(PaletteIndexOfRgb565(*PaletteRgb565(i)), i);
}
