/*
 * Turns the text cells of the live tables into one snapshot that a window can show without knowing
 * the table layout. The small functions each hold one conversion rule;
 * ReadSelectedRecorderSnapshot applies them, first to the channel settings and then to the
 * recorder's row. The channel formats come first because the range texts, the values and the
 * burn-out dashes depend on them. An optional left unset tells the window to keep what it shows,
 * while an empty text clears the element.
 */
#include "monitor/SelectedRecorderSnapshot.h"

#include "common/ChannelPalette.h"
#include "common/NumberFormat.h"
#include "common/ParamKeys.h"
#include "platform/NumberText.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

QString ChFormatOf(const QString& fpLocateCell)
{
    const double n = LeadingNumber(fpLocateCell);
    // The negated comparison also sends a NaN to "0", before it could reach the rounding.
    if (!(n > 0.0))
        return QStringLiteral("0");
    // A cell of 2.5 rounds to 2 and gives "0.00"; a cell of 40 is held to 15 zeros.
    const int64_t zeros = std::clamp<int64_t>(RoundHalfEven(n), 0, kMaxFormatDecimals);
    return QStringLiteral("0.") + QString(int(zeros), QLatin1Char('0'));
}

int FormatDecimals(const QString& format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int zeros = 0;
    // Counting stops at the first character that is not a zero, so "0." gives 0 and "0.00" gives
    // 2.
    for (int i = point + 1; i < format.size() && format[i] == QLatin1Char('0'); ++i)
        ++zeros;
    return std::min(zeros, kMaxFormatDecimals);
}

QString FormatWithChFormat(double value, const QString& format)
{
    return FormatDecimal(value, FormatDecimals(format));
}

std::optional<QString> BurnoutDashes(const QString& format)
{
    if (format == QLatin1String("0.0"))
        return QStringLiteral("----.-");
    if (format == QLatin1String("0.00"))
        return QStringLiteral("---.--");
    if (format == QLatin1String("0.000"))
        return QStringLiteral("--.---");
    return std::nullopt;
}

QString UnitTextOf(const Grid& sprdP_CH, int channel)
{
    // The code is compared without rounding, so 1.5 matches no unit and falls through to "V".
    const double code = LeadingNumber(sprdP_CH.Text(ChannelRow::UNIT_MODE, channel));
    if (code == 1.0)
        return QStringLiteral("mV");
    if (code == 2.0)
        return QStringLiteral("%");
    if (code == 3.0)
        return QStringLiteral("°C");
    if (code == 4.0)
        return QStringLiteral("°F");
    if (code == double(kUserUnit))
        return sprdP_CH.Text(ChannelRow::UNIT_NAME, channel);
    return QStringLiteral("V");
}

RangeTexts RangeTextsOf(const Grid& sprdP_CH, int channel, const QString& format)
{
    RangeTexts r;
    r.max = FormatWithChFormat(LeadingNumber(sprdP_CH.Text(ChannelRow::DISP_RANGE_MAX, channel)), format);
    r.min = FormatWithChFormat(LeadingNumber(sprdP_CH.Text(ChannelRow::DISP_RANGE_MIN, channel)), format);
    // Computed from the texts just made, so that the three labels agree: with format "0", limits
    // of 10.4 and 2.4 show as 10 and 2, and the middle is 6.
    r.mid = FormatWithChFormat((LeadingNumber(r.max) + LeadingNumber(r.min)) / 2.0, format);
    return r;
}

OleColor ChannelColourOf(const QString& colorCell)
{
    const double n = LeadingNumber(colorCell);
    // A fraction such as 2.5 is not rounded to a neighbouring palette entry; past this test the
    // rounding only changes the type.
    if (n != std::floor(n))
        return kWhite;
    return PaletteColor(RoundHalfEven(n));
}

std::optional<int32_t> CellWord(const QString& text)
{
    const int64_t v = WholeNumberText(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

bool WordBit(int32_t word, int bit)
{
    // The unsigned cast makes the shift bring in zeros for a negative word. The bit must lie in 0
    // to 31, since a wider shift is undefined.
    return (uint32_t(word) >> bit) & 1u;
}

bool ChannelBurntOut(int32_t word, int channel)
{
    // Channel 3 owns bits 4 and 5, so a word of 32 (bit 5 alone) marks channel 3 and no other.
    return WordBit(word, 2 * (channel - 1)) || WordBit(word, 2 * (channel - 1) + 1);
}

std::optional<int32_t> RoundedInt32(double value)
{
    // The range is tested before the cast, which would be undefined for a value that does not fit.
    // Both limits are exact as doubles, so 2147483646.6 passes and rounds to the maximum, while
    // 2147483647.4 is refused.
    if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min())
        || value > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(RoundHalfEven(value));
}

SelectedRecorderSnapshot ReadSelectedRecorderSnapshot(const LiveTables& tables, int selectedIndex,
                                                      std::array<QString, mdlMonitor::kChannels>& chFormat)
{
    SelectedRecorderSnapshot s;
    const Grid& cache = tables.sprdP_CH;
    const Grid& mon = tables.sprdMon;

    // 1. Channel settings, each channel completely before the next.
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        const int col = ch + 1;
        ChannelSnapshot& c = s.ch[size_t(ch)];
        c.format = ChFormatOf(cache.Text(ChannelRow::FP_LOCATE, col));
        // Written even when the row turns out not to be polled, so the shared formats follow the
        // parameter cache from the first reading on.
        chFormat[size_t(ch)] = c.format;
        c.unit = UnitTextOf(cache, col);
        const RangeTexts range = RangeTextsOf(cache, col, c.format);
        c.rangeMax = range.max;
        c.rangeMin = range.min;
        c.rangeMid = range.mid;
        c.colour = ChannelColourOf(cache.Text(ChannelRow::COLOR, col));
    }

    // 2. The selected recorder's row.
    // An index outside the list reads as empty cells (never the heading row).
    const int row = selectedIndex >= 0 && selectedIndex < mon.MaxRows() ? selectedIndex + 1 : -1;
    auto cell = [&](int col) { return mon.Text(row, col); };

    // Without a polled row the function ends early: the texts are set but empty, which clears
    // their labels, while burn-out, alarm, lamps and memory icon stay unset. The channel settings
    // from step 1 remain usable.
    s.polled = RowWasPolled(tables, row);
    if (!s.polled) {
        s.date = QString();
        s.time = QString();
        s.sdcRatio = QString();
        s.memRatio = QString();
        for (ChannelSnapshot& c : s.ch)
            c.valueText = QString();
        return s;
    }

    // 3. Date and time: the text is a date, one blank and a time.
    const QString dateTime = cell(LiveTables::kMonClockCol);
    if (dateTime.size() > 3) {
        const QStringList pieces = dateTime.split(QLatin1Char(' '));
        // Text without a blank becomes the date as a whole and leaves the time unset. Two blanks
        // in a row make the second piece empty, which clears the time.
        s.date = pieces[0];
        if (pieces.size() > 1)
            s.time = pieces[1];
    }

    // 4. Burn-out: two bits per channel.
    const std::optional<int32_t> burnout = CellWord(cell(LiveTables::kMonBurnOut1to6Col));
    if (burnout) {
        for (int ch = 0; ch < kMonitorChannels; ++ch)
            s.ch[size_t(ch)].burnout = ChannelBurntOut(*burnout, ch + 1);
    }

    // 5-6. Any alarm of any channel.
    const std::optional<int32_t> alarms[] = {CellWord(cell(LiveTables::kMonAlarm9to12Col)),
                                             CellWord(cell(LiveTables::kMonAlarm5to8Col)),
                                             CellWord(cell(LiveTables::kMonAlarm1to4Col))};
    // All three words must be readable; a single one out of range leaves the alarm unknown rather
    // than reporting it as off.
    if (alarms[0] && alarms[1] && alarms[2]) {
        s.anyAlarm = *alarms[0] > 0 || *alarms[1] > 0 || *alarms[2] > 0;
        s.alarmIcon = *s.anyAlarm ? kSoundOnIcon : kSoundOffIcon;
        s.alarmBack = *s.anyAlarm ? kAlarmOnBack : kAlarmOffBack;
    }

    // 7-8. Digital inputs and the memory icon.
    const std::optional<int32_t> sdDi = CellWord(cell(LiveTables::kMonSdDiCol));
    // Bits 0 to 5 are the lamps and bit 15 chooses between the no-card icon and the other two:
    // 32769 lights lamp 1 and goes on to the record status.
    if (sdDi) {
        for (int i = 0; i < kMonitorChannels; ++i)
            s.lamps[size_t(i)] = WordBit(*sdDi, i) ? kLampOn : kLampOff;
        if (!WordBit(*sdDi, 15))
            s.memoryIcon = kMemNoCardIcon;
        else
            s.memoryIcon = LeadingNumber(cell(LiveTables::kMonRecordStatusCol)) > 0.0 ? kMemRecordingIcon : kMemCardIcon;
    }

    // 9. Card use in percent of its size; the internal memory as it stands.
    const float total = float(LeadingNumber(cell(LiveTables::kMonSdcTotalCol)));
    const float used = float(LeadingNumber(cell(LiveTables::kMonSdcUsedCol)));
    // A total of 0 gives infinity or NaN here, which the next test discards. A card using 512 of
    // 2048 gives 25, padded to three digits.
    const float ratio = used / total * 100.0f;
    if (total != 0.0f && std::isfinite(ratio))
        s.sdcRatio = ZeroPadded(RoundHalfEven(ratio), 3);
    if (const std::optional<int32_t> memory = CellWord(cell(LiveTables::kMonIntMemoryUsedCol)))
        s.memRatio = ZeroPadded(*memory, 3);

    // 10. Values.
    for (int ch = 0; ch < kMonitorChannels; ++ch) {
        ChannelSnapshot& c = s.ch[size_t(ch)];
        // While burn-out is unknown the PV cell is not used, as it could not be told from a
        // burnt-out channel's; text and stored value both stay unset.
        if (!c.burnout)
            continue;
        if (*c.burnout) {
            // The text may be unset here, as for format "0", yet PV_BURNOUT is still stored, so a
            // window must test the two items separately.
            c.valueText = BurnoutDashes(c.format);
            c.valueStore = PV_BURNOUT;
        } else {
            const double v = LeadingNumber(cell(LiveTables::kMonFirstPvCol + ch));
            c.valueText = FormatWithChFormat(v, c.format);
            c.valueStore = v;
        }
    }
    return s;
}

SelectedRecorderSnapshot ReadSelectedRecorderSnapshot(ZtProgram& program)
{
    return ReadSelectedRecorderSnapshot(program.Tables, program.Comm.SelectedIndex, program.Mon.ChFormat);
}
