// The selected-recorder snapshot over cache and monitor rows, without a window.
#include "common/NumberFormat.h"
#include "link/LiveTables.h"
#include "monitor/SelectedRecorderSnapshot.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

// Two listed recorders; the second is the selected one, and a poll reply
// has filled its row (its model code is there).
struct Tables {
    // A model code in row 2 is what makes a read treat the row as filled by a poll. Without it
    // every value would come back as empty text, so the one test that needs an unfilled row clears
    // this cell again.
    Tables()
    {
        AddRecorderRow(t, 1);
        AddRecorderRow(t, 2);
        Mon(LiveTables::kMonModelCol, "10");
    }
    // Fixed to monitor row 2, the row that list index 1 selects: the index counts from 0 and row 0
    // is the heading.
    void Mon(int col, const QString& text) { t.sprdMon.SetText(2, col, text); }
    // The channel number, counted from 1, is the column here, while the snapshot's ch array counts
    // from 0: what goes into channel 3 is read back from ch[2].
    void Cache(int row, int channel, const QString& text) { t.sprdP_CH.SetText(row, channel, text); }
    // The formats array is handed in to be filled, so a test can look at t.formats after the read
    // as well as at the returned snapshot.
    SelectedRecorderSnapshot Read() { return ReadSelectedRecorderSnapshot(t, 1, formats); }

    LiveTables t;
    std::array<QString, mdlMonitor::kChannels> formats;
};

TEST(Snapshot, FormatsFromDecimalPoints)
{
    struct Case {
        const char* fp;
        const char* format;
        const char* maxText; // DISP_RANGE_MAX 1370 in that format
        const char* value;   // 12.34 in that format
    };
    // Empty and negative counts fall to format "0". "0.4" rounds to no decimals but keeps its
    // point, giving "0.", and the texts made from it still show no point.
    const Case cases[] = {
        {"0", "0", "1370", "12"},
        {"1", "0.0", "1370.0", "12.3"},
        {"2", "0.00", "1370.00", "12.34"},
        {"3", "0.000", "1370.000", "12.340"},
        {"4", "0.0000", "1370.0000", "12.3400"},
        {"2.5", "0.00", "1370.00", "12.34"}, // the count is rounded half to even
        {"0.4", "0.", "1370", "12"},
        {"", "0", "1370", "12"},
        {"-3", "0", "1370", "12"},
        {"65535", "0.000000000000000", "1370.000000000000000", "12.340000000000000"}, // held at 15 decimals
    };
    for (const Case& c : cases) {
        Tables t;
        t.Cache(ChannelRow::FP_LOCATE, 1, c.fp);
        t.Cache(ChannelRow::DISP_RANGE_MAX, 1, "1370");
        t.Mon(LiveTables::kMonFirstPvCol, "12.34");
        // A marker in the first entry after the six channels shown; a read that looped over the
        // whole array would overwrite it.
        t.formats[6] = "untouched";
        const SelectedRecorderSnapshot s = t.Read();
        EXPECT_EQ(s.ch[0].format, c.format) << c.fp;
        EXPECT_EQ(t.formats[0], c.format) << c.fp;
        EXPECT_EQ(s.ch[0].rangeMax, c.maxText) << c.fp;
        EXPECT_EQ(s.ch[0].valueText, c.value) << c.fp;
        EXPECT_EQ(t.formats[6], "untouched") << "entries 6-11 are never written";
    }
}

// Channels 3 and 4 carry their own limits and channel 6 is left empty, so one read covers
// rounding, the middle and the defaults.
TEST(Snapshot, RangeTextsAndTheirMiddle)
{
    Tables t;
    t.Cache(ChannelRow::FP_LOCATE, 3, "1");
    t.Cache(ChannelRow::DISP_RANGE_MAX, 3, "1370");
    t.Cache(ChannelRow::DISP_RANGE_MIN, 3, "-200");
    t.Cache(ChannelRow::FP_LOCATE, 4, "1");
    t.Cache(ChannelRow::DISP_RANGE_MAX, 4, "99.96"); // displayed 100.0
    t.Cache(ChannelRow::DISP_RANGE_MIN, 4, "0.04");  // displayed 0.0
    // Channel n has its value in column kMonFirstPvCol + n - 1, so + 2 is channel 3. With one
    // decimal, -0.04 rounds to zero from below.
    t.Mon(LiveTables::kMonFirstPvCol + 2, "-0.04");
    const SelectedRecorderSnapshot s = t.Read();
    EXPECT_EQ(s.ch[2].rangeMax, "1370.0");
    EXPECT_EQ(s.ch[2].rangeMin, "-200.0");
    // (1370 + -200) / 2 = 585, written in the channel's own format.
    EXPECT_EQ(s.ch[2].rangeMid, "585.0");
    EXPECT_EQ(s.ch[2].valueText, "0.0"); // no minus sign on a zero
    EXPECT_EQ(s.ch[3].rangeMid, "50.0") << "the middle of the rounded limits";
    // An empty cache: format "0", unit "V", ranges "0".
    EXPECT_EQ(s.ch[5].format, "0");
    EXPECT_EQ(s.ch[5].unit, "V");
    EXPECT_EQ(s.ch[5].rangeMax, "0");
    EXPECT_EQ(s.ch[5].rangeMin, "0");
    EXPECT_EQ(s.ch[5].rangeMid, "0");
}

// Codes 1 to 4 pick a fixed unit and 5 picks the free text in UNIT_NAME. Anything else, a fraction
// and an empty cell included, falls back to "V".
TEST(Snapshot, UnitCodes)
{
    // The length 5 is needed because the text holds a zero character, at which a read without a
    // length would stop. The hex escape ends before the g, which is not a hex digit.
    const QString name = QString::fromLatin1("k\xB0g\0x", 5); // shown character for character
    const std::pair<const char*, QString> cases[] = {
        {"1", "mV"}, {"2", "%"}, {"3", "°C"}, {"4", "°F"}, {"5", name},
        {"0", "V"},  {"6", "V"}, {"7", "V"},   {"1.5", "V"}, {"", "V"},
    };
    for (const auto& [code, unit] : cases) {
        Tables t;
        t.Cache(ChannelRow::UNIT_MODE, 2, code);
        // The free name is present in every case, so a "V" or "mV" proves that the code decides
        // and not the mere presence of a name.
        t.Cache(ChannelRow::UNIT_NAME, 2, name);
        EXPECT_EQ(t.Read().ch[1].unit, unit) << code;
    }
}

// Channel n owns bits 2(n-1) and 2(n-1)+1 of the word, and either one means burnt out: 8 is bit 3,
// the upper bit of channel 2, and 1024 is bit 10, the lower bit of channel 6.
TEST(Snapshot, BurnOutBitPairs)
{
    struct Case {
        const char* word;
        std::array<bool, 6> burnt;
    };
    const Case cases[] = {
        {"0", {}},
        {"3", {true, false, false, false, false, false}},
        {"4", {false, true, false, false, false, false}},
        {"8", {false, true, false, false, false, false}},
        {"1024", {false, false, false, false, false, true}}, // channel 6: bits 10 and 11
        {"2048", {false, false, false, false, false, true}},
        {"4096", {}},                                        // bits 12-15 are not used
        {"4095", {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Tables t;
        // The six channels get the same format and value, so a difference between them can come
        // only from the burn-out word.
        for (int ch = 1; ch <= 6; ++ch) {
            t.Cache(ChannelRow::FP_LOCATE, ch, "1");
            t.Mon(LiveTables::kMonFirstPvCol + ch - 1, "12.34");
        }
        t.Mon(LiveTables::kMonBurnOut1to6Col, c.word);
        const SelectedRecorderSnapshot s = t.Read();
        for (int ch = 0; ch < 6; ++ch) {
            // Stops the test if the flag is missing, since the next line reads through the
            // optional.
            ASSERT_TRUE(s.ch[ch].burnout) << c.word;
            EXPECT_EQ(*s.ch[ch].burnout, c.burnt[ch]) << c.word << " channel " << ch + 1;
            EXPECT_EQ(s.ch[ch].valueText, c.burnt[ch] ? "----.-" : "12.3");
            // The value to store keeps its full precision, 12.34, while the text shows 12.3. A
            // burnt channel stores the PV_BURNOUT marker instead of the reading still in the cell.
            EXPECT_EQ(s.ch[ch].valueStore, c.burnt[ch] ? PV_BURNOUT : 12.34);
        }
    }
}

// The channel argument counts from 1, unlike the index into the snapshot's array. Word 4 is bit 2,
// so it is clear for channel 1 and set for channel 2.
TEST(Snapshot, ChannelBurntOutReadsTheChannelsBitPair)
{
    EXPECT_FALSE(ChannelBurntOut(0, 1));
    EXPECT_TRUE(ChannelBurntOut(1, 1));
    EXPECT_TRUE(ChannelBurntOut(2, 1));
    EXPECT_FALSE(ChannelBurntOut(4, 1));
    EXPECT_TRUE(ChannelBurntOut(4, 2));
    EXPECT_TRUE(ChannelBurntOut(8, 2));
    EXPECT_TRUE(ChannelBurntOut(2048, 6));
    EXPECT_FALSE(ChannelBurntOut(4096, 6));
    EXPECT_TRUE(ChannelBurntOut(-1, 6)); // every bit set
    // In two's complement -32768 has bit 15 set, while 32767 has just bits 0 to 14. A signed
    // 16-bit word must therefore give the same bits as an unsigned one.
    EXPECT_TRUE(WordBit(-32768, 15));
    EXPECT_FALSE(WordBit(32767, 15));
}

// Dashes exist for one, two and three decimals, six characters wide in each case. For other
// formats the text is nullopt, which differs from an empty text: the display is left alone instead
// of being cleared.
TEST(Snapshot, BurnOutDashesFollowTheFormat)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"0", std::nullopt}, {"1", "----.-"}, {"2", "---.--"}, {"3", "--.---"}, {"4", std::nullopt},
    };
    for (const auto& [fp, dashes] : cases) {
        Tables t;
        t.Cache(ChannelRow::FP_LOCATE, 1, fp);
        t.Mon(LiveTables::kMonBurnOut1to6Col, "1");
        const SelectedRecorderSnapshot s = t.Read();
        EXPECT_EQ(s.ch[0].valueText, dashes) << fp << ": no dashes keeps the last value shown";
        // The burn-out marker is stored even where no dashes are available, so what is recorded
        // does not depend on the format.
        EXPECT_EQ(s.ch[0].valueStore, PV_BURNOUT);
    }
}

TEST(Snapshot, AlarmLampsAndMemoryIcons)
{
    struct Case {
        const char* alarm9to12;
        const char* alarm5to8;
        const char* alarm1to4;
        const char* sdDi;
        const char* recordStatus;
        bool alarm;
        QString memoryIcon;
        std::array<bool, 6> lamps;
    };
    // A bit in one of the three alarm words is enough for an alarm. In the SD/DI word bit 15 means
    // a card and bits 0 to 5 are the input lamps: 32769 = 32768 + 1 is a card plus input 1. The
    // record status counts only with a card: status 1 alone still shows the no-card icon.
    const Case cases[] = {
        {"0", "0", "0", "0", "1", false, kMemNoCardIcon, {}},
        {"1", "0", "0", "32769", "0", true, kMemCardIcon, {true, false, false, false, false, false}},
        {"0", "16", "0", "32768", "1", true, kMemRecordingIcon, {}},
        {"0", "0", "32768", "63", "5", true, kMemNoCardIcon, {true, true, true, true, true, true}},
        {"", "", "", "64", "1", false, kMemNoCardIcon, {}}, // bits 6-14 are not lamps
    };
    for (const Case& c : cases) {
        Tables t;
        t.Mon(LiveTables::kMonAlarm9to12Col, c.alarm9to12);
        t.Mon(LiveTables::kMonAlarm5to8Col, c.alarm5to8);
        t.Mon(LiveTables::kMonAlarm1to4Col, c.alarm1to4);
        t.Mon(LiveTables::kMonSdDiCol, c.sdDi);
        t.Mon(LiveTables::kMonRecordStatusCol, c.recordStatus);
        const SelectedRecorderSnapshot s = t.Read();
        ASSERT_TRUE(s.anyAlarm);
        EXPECT_EQ(*s.anyAlarm, c.alarm) << c.sdDi;
        EXPECT_EQ(s.alarmIcon, c.alarm ? kSoundOnIcon : kSoundOffIcon);
        // OLE colours are laid out as 0xBBGGRR, so 0x0000FF is red for an alarm and 0x00FF00 is
        // green for none.
        EXPECT_EQ(s.alarmBack, c.alarm ? 0x0000FFu : 0x00FF00u);
        EXPECT_EQ(s.memoryIcon, c.memoryIcon) << c.sdDi;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.lamps[i], c.lamps[i] ? kLampOn : kLampOff) << c.sdDi << " input " << i + 1;
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(kLampOn, (LampColours{0x0000FFu, 0x8080FFu}));
    EXPECT_EQ(kLampOff, (LampColours{0x00FF00u, 0x80FF80u}));
}

// The card text is used / total in percent, padded to three digits: 250 of 1000 gives "025" and 1
// of 3 gives "033". The memory cell is already a percentage and is only padded.
TEST(Snapshot, CardAndMemoryPercentages)
{
    struct Case {
        const char* total;
        const char* used;
        const char* memory;
        std::optional<QString> sdc;
        std::optional<QString> mem;
    };
    // A total of zero or an empty total gives nullopt, so there is no division by zero. An empty
    // memory cell counts as 0, but one that does not fit an int gives nullopt.
    const Case cases[] = {
        {"1000", "250", "5", "025", "005"},
        {"1000", "1000", "100", "100", "100"},
        {"0", "0", "", std::nullopt, "000"}, // no card: the text stays as it was
        {"", "7", "42", std::nullopt, "042"},
        {"3", "1", "99999999999", "033", std::nullopt}, // beyond the 32-bit range
    };
    for (const Case& c : cases) {
        Tables t;
        t.Mon(LiveTables::kMonSdcTotalCol, c.total);
        t.Mon(LiveTables::kMonSdcUsedCol, c.used);
        t.Mon(LiveTables::kMonIntMemoryUsedCol, c.memory);
        const SelectedRecorderSnapshot s = t.Read();
        EXPECT_EQ(s.sdcRatio, c.sdc) << c.total << "/" << c.used;
        EXPECT_EQ(s.memRatio, c.mem) << c.memory;
    }
}

// Date and time are separate optionals, so a clock text with only a date updates the date and
// leaves the time shown.
TEST(Snapshot, DateAndTimeTexts)
{
    struct Case {
        const char* text;
        std::optional<QString> date, time;
    };
    const Case cases[] = {
        {"2007-12-18 09:05:07", "2007-12-18", "09:05:07"},
        {"2007-12-18", "2007-12-18", std::nullopt}, // no blank: the time stays
        {"7-1", std::nullopt, std::nullopt},        // three characters change nothing
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Tables t;
        t.Mon(LiveTables::kMonClockCol, c.text);
        const SelectedRecorderSnapshot s = t.Read();
        EXPECT_EQ(s.date, c.date) << c.text;
        EXPECT_EQ(s.time, c.time) << c.text;
    }
}

// The cell is an index into a colour table whose last entry here is 11. An empty cell counts as 0,
// while 12, -1 and the fraction 2.5 give white. In OLE order 0xFF0000 is blue.
TEST(Snapshot, ChannelColours)
{
    const std::pair<const char*, OleColor> cases[] = {
        {"0", 0xFF0000u}, {"3", 0x0000FFu}, {"11", 0x00C0C0u}, {"12", 0xFFFFFFu},
        {"-1", 0xFFFFFFu}, {"", 0xFF0000u}, {"2.5", 0xFFFFFFu},
    };
    for (const auto& [cell, colour] : cases) {
        Tables t;
        t.Cache(ChannelRow::COLOR, 6, cell);
        EXPECT_EQ(t.Read().ch[5].colour, colour) << cell;
    }
}

TEST(Snapshot, ReadsOnlyTheSelectedRowAndChangesNoCell)
{
    Tables t;
    // Written past the Mon helper, which reaches only row 2, so that the unselected recorder holds
    // a different value.
    t.t.sprdMon.SetText(1, LiveTables::kMonFirstPvCol, "99");
    t.Mon(LiveTables::kMonFirstPvCol, "1.5");
    const SelectedRecorderSnapshot s = t.Read();
    EXPECT_EQ(s.ch[0].valueText, "2"); // format "0": 1.5 rounds to the even 2
    EXPECT_EQ(t.t.sprdMon.Text(1, LiveTables::kMonFirstPvCol), "99");
    // An index outside the list reads empty cells, never the heading row:
    // no values, not zeros.
    const SelectedRecorderSnapshot outside = ReadSelectedRecorderSnapshot(t.t, 5, t.formats);
    // This compares with a text that is present but empty; nullopt would fail, as it means that
    // the old text stays. Index -1 below would land on heading row 0 if it were simply raised by
    // one.
    EXPECT_EQ(outside.date, QString());
    EXPECT_EQ(outside.ch[0].valueText, QString());
    EXPECT_EQ(ReadSelectedRecorderSnapshot(t.t, -1, t.formats).ch[0].valueText, QString());
}

// A row that no poll reply has filled since the port opened (no model code):
// empty texts for the values, the date, the time and the percentages, no
// value to store, the status elements left as they are. Once a poll has
// filled it the values show, and they stay when the recorder stops answering.
TEST(Snapshot, ARowNoPollHasFilledShowsEmptyTextsNotZeros)
{
    Tables t;
    // Takes back the model code that the Tables constructor wrote; the presence mark on the next
    // line must not be enough to count as polled.
    t.Mon(LiveTables::kMonModelCol, "");
    MarkStatusOK(t.t, 2); // the presence scan has marked it
    // Zeros in these cells look like real readings, so the empty results below must come from the
    // missing model code and not from empty cells.
    for (int col : {LiveTables::kMonBurnOut1to6Col, LiveTables::kMonAlarm9to12Col, LiveTables::kMonAlarm5to8Col, LiveTables::kMonAlarm1to4Col,
                    LiveTables::kMonSdDiCol, LiveTables::kMonIntMemoryUsedCol})
        t.Mon(col, "0");
    t.Cache(ChannelRow::FP_LOCATE, 1, "1");
    SelectedRecorderSnapshot s = t.Read();
    EXPECT_FALSE(s.polled);
    EXPECT_EQ(s.date, QString());
    EXPECT_EQ(s.time, QString());
    EXPECT_EQ(s.sdcRatio, QString());
    EXPECT_EQ(s.memRatio, QString());
    // On an optional this checks that no value is present, not that the value is false: the lamp
    // and icon on screen stay untouched.
    EXPECT_FALSE(s.anyAlarm);
    EXPECT_FALSE(s.memoryIcon);
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        EXPECT_EQ(s.ch[ch].valueText, QString()) << ch;
        EXPECT_FALSE(s.ch[ch].valueStore) << ch;
        EXPECT_FALSE(s.lamps[ch]) << ch;
    }
    EXPECT_EQ(s.ch[0].format, "0.0"); // the channel settings still read

    t.Mon(LiveTables::kMonModelCol, "10");
    t.Mon(LiveTables::kMonClockCol, "2025-03-14 10:20:30");
    t.Mon(LiveTables::kMonFirstPvCol, "12.34");
    s = t.Read();
    EXPECT_TRUE(s.polled);
    EXPECT_EQ(s.date, "2025-03-14");
    EXPECT_EQ(s.ch[0].valueText, "12.3");
    // Channel 2's value cell is still empty, but in a filled row an empty cell reads as zero,
    // shown in the default format "0".
    EXPECT_EQ(s.ch[1].valueText, "0");

    MarkStatusNG(t.t, 2); // stopped answering: the last values stay
    s = t.Read();
    EXPECT_EQ(s.ch[0].valueText, "12.3");
    EXPECT_EQ(s.ch[0].valueStore, 12.34);
}

// The decimal count is held at its limit of 15. 1E+30 then takes 31 digits, a point and 15
// decimals, 47 characters, which stays under the bound of 64.
TEST(Snapshot, HugeValuesStayBounded)
{
    Tables t;
    t.Cache(ChannelRow::FP_LOCATE, 1, "1E+300");
    t.Mon(LiveTables::kMonFirstPvCol, "1E+30");
    const SelectedRecorderSnapshot s = t.Read();
    EXPECT_EQ(FormatDecimals(s.ch[0].format), kMaxFormatDecimals);
    ASSERT_TRUE(s.ch[0].valueText);
    EXPECT_TRUE(s.ch[0].valueText->endsWith(".000000000000000"));
    EXPECT_LT(s.ch[0].valueText->size(), 64);
}

TEST(Snapshot, ThreeDigitTexts)
{
    // The card and memory ratios: whole numbers of at least three digits.
    EXPECT_EQ(ZeroPadded(5, 3), "005");
    EXPECT_EQ(ZeroPadded(100, 3), "100");
    EXPECT_EQ(ZeroPadded(1234, 3), "1234");
    // The minus sign does not count towards the three digits.
    EXPECT_EQ(ZeroPadded(-5, 3), "-005");
    EXPECT_EQ(ZeroPadded(0, 3), "000");
}

} // namespace
