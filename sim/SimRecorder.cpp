/*
 * Models one recorder as a map of holding registers plus an input block worked out from elapsed
 * time whenever a read touches it. ReadRegisters picks the source for each register: input block,
 * running clock or stored word. WriteRegisters stores settings, and the alarm settings among them
 * shape the alarm and relay bits of the next input block. The recorder's own clock is the PC clock
 * plus an offset, so setting it leaves the simulated measurements undisturbed.
 */
#include "sim/SimRecorder.h"

#include "common/ModbusRtu.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kInputFirst = 30001;
constexpr int kInputLast = 30047;
constexpr int kCommonLast = 40074;
constexpr int kClockFirst = 40025; // SYSTEM_DATE_YEAR .. SYSTEM_DATE_SECOND
constexpr int kClockLast = 40030;
constexpr int kRecordOnOff = 40001;

// Alarm types the simulation understands: 1 trips at or above the set value,
// 2 at or below it; any other type never trips.
constexpr int kAlarmHigh = 1;
constexpr int kAlarmLow = 2;

// Memory card size in kilobytes and what is already on it at start.
constexpr uint32_t kCardTotal = 1966080;
constexpr uint32_t kCardUsedAtStart = 20480;

// Each alarm takes 13 registers. Alarm 1 starts at offset 42, right after the ten floats at 22 to
// 41; alarm 4 starts at 81 and ends at 93.
int AlarmBase(int channel, int alarm) // register of the alarm's set value
{
    return ChannelBlockBase(channel) + 42 + 13 * (alarm - 1);
}

} // namespace

SimRecorder::SimRecorder(int address, int modelCode, Clock clock)
    : address_(address), modelCode_(modelCode), clock_(std::move(clock))
{
    // Zero point of the simulated time: process values, digital inputs and card usage all follow
    // from the seconds since then, so an injected clock makes them repeatable.
    started_ = pcNow();
    setDefaults();
}

int SimRecorder::ChannelCount() const
{
    // The division drops the last digit: codes 10 and 15 both give 6 channels, and a code from 0
    // to 9 gives none.
    const int n = (modelCode_ / 10) * 6;
    return n < 0 ? 0 : (n > MAX_CHANNELS ? MAX_CHANNELS : n);
}

bool SimRecorder::IsInputRegister(int reg)
{
    return reg >= kInputFirst && reg <= kInputLast;
}

bool SimRecorder::IsHoldingRegister(int reg)
{
    if (reg >= COMMON_BLOCK_FIRST && reg <= kCommonLast)
        return true;
    const int n = (reg - 40001) / 100; // 40101..40193 -> 1
    if (n < 1 || n > MAX_CHANNELS)
        return false;
    // The division above also lets the gap between two blocks through: 40200 gives n = 1 as well,
    // but its offset lies past the end of the block.
    const int off = reg - ChannelBlockBase(n);
    return off >= 1 && off <= CHANNEL_BLOCK_COUNT;
}

QDateTime SimRecorder::pcNow() const
{
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

QDateTime SimRecorder::Now() const
{
    return pcNow().addSecs(clockOffsetSecs_);
}

// A register never stored reads as 0. For the clock registers this is only the stored word; the
// running time comes from ReadRegisters.
uint16_t SimRecorder::Holding(int reg) const
{
    const auto it = holding_.find(reg);
    return it == holding_.end() ? 0 : it->second;
}

void SimRecorder::SetHolding(int reg, uint16_t value)
{
    if (IsHoldingRegister(reg))
        holding_[reg] = value;
}

void SimRecorder::setFloat(int reg, float v)
{
    QByteArray b;
    PutFloat(b, 0, v);
    holding_[reg] = WordAt(b, 0);
    holding_[reg + 1] = WordAt(b, 2);
}

// The high word goes into the lower register: 70000 is stored as 1 and then 4464.
void SimRecorder::setLong(int reg, uint32_t v)
{
    holding_[reg] = uint16_t(v >> 16);
    holding_[reg + 1] = uint16_t(v & 0xFFFF);
}

float SimRecorder::holdingFloat(int reg) const
{
    QByteArray b;
    PutWord(b, 0, Holding(reg));
    PutWord(b, 2, Holding(reg + 1));
    return FloatAt(b, 0);
}

// Two characters go into each register, the first in the high byte. Short text is padded with
// zeros and long text is cut: "CH01" over five registers gives 0x4348, 0x3031 and three zeros.
void SimRecorder::setText(int reg, const QByteArray& text, int registers)
{
    for (int i = 0; i < registers; ++i) {
        const auto hi = uint8_t(2 * i < text.size() ? text[2 * i] : 0);
        const auto lo = uint8_t(2 * i + 1 < text.size() ? text[2 * i + 1] : 0);
        holding_[reg + i] = uint16_t(hi << 8 | lo);
    }
}

QByteArray SimRecorder::DefaultName(int channel)
{
    QByteArray name = QStringLiteral("CH%1").arg(channel, 2, 10, QLatin1Char('0')).toLatin1();
    name.resize(10, '\0');
    return name;
}

// The literal is in two pieces because C is also a hex digit and would otherwise be taken into the
// escape.
QByteArray SimRecorder::DefaultUnit()
{
    // "°C" in the recorder's one-byte character set.
    QByteArray unit("\xB0" "C");
    unit.resize(6, '\0');
    return unit;
}

void SimRecorder::setDefaults()
{
    // Common block, rows 1-44 of the parameter table.
    const uint16_t common[44] = {
        1,  // RECORD_ONOFF: recording to the card
        1,  // SCREEN_DISPLAY_MODE: H.TREND
        1, 1, 1, // RULER, TEXTBAR, ALARM MARK
        1,  // SCROLL_SPEED_TIME
        1,  // TEXTVIEW_WINDOW_NUMBER
        0,  // HISTVIEW_SCROLL_DIRECTION: HORIZON
        0,  // HISTVIEW_READFROM: MEMORY
        1,  // SAVE_PERIOD_TIME
        1,  // BLACKOUT_RESUME_ONOFF
        1,  // BEEP_ONOFF
        10, // SCREEN_SAVER_TIME
        0,  // RECORD_WITH_BUFFER
        0,  // BACKGROUND_COLOR: BLACK
        1,  // DISPLAY_LANGUAGE: ENGLISH
        0,  // RESERVED
        0,  // RESERVE_RUN_ONOFF
        0, 0, 0, 9, 0, 0, // reserved start, date filled in below
        0, 0, 0, 0, 0, 0, // system date: read from the clock
        0, 0, 1, 0, 8, 1, 10, // RS232: address (below), protocol, 19200, NONE, 8, 1, 10 ms
        0, 0, 1, 0, 8, 1, 10, // RS422/485 likewise
    };
    for (int r = 0; r < 44; ++r)
        holding_[COMMON_BLOCK_FIRST + r] = common[r];
    // These words must be set after the table has been copied, which would put their zeros back.
    const QDate today = pcNow().date();
    holding_[40019] = uint16_t(today.year());
    holding_[40020] = uint16_t(today.month());
    holding_[40021] = uint16_t(today.day());
    holding_[40031] = uint16_t(address_);
    holding_[40038] = uint16_t(address_);
    for (int k = 1; k <= 6; ++k) {
        const int reg = 40045 + 5 * (k - 1);
        holding_[reg] = 0;     // LEVEL: LOW
        holding_[reg + 1] = 0; // RCD: STOP
        holding_[reg + 2] = 0; // RYO: none
        setLong(reg + 3, 0);   // RYT
    }

    // Every channel block gets defaults, even those beyond the model's channel count, because
    // IsHoldingRegister accepts them all.
    for (int n = 1; n <= MAX_CHANNELS; ++n) {
        const int b = ChannelBlockBase(n);
        setText(b + 1, DefaultName(n), 5);
        setText(b + 6, DefaultUnit(), 3);
        const uint16_t words[13] = {
            1,                  // DISP_ONOFF
            1,                  // RANGE_CODE: TYPE K
            0,                  // SCALE_ONOFF
            1,                  // FP_LOCATE: one decimal
            3,                  // UNIT_MODE: degrees C
            0,                  // READ_MODE: DIRECT
            1,                  // READ_TIME
            uint16_t((n - 1) % 12), // COLOR: palette index
            0,                  // MATH_ONOFF
            1,                  // MATH_FTYPE
            uint16_t(n),        // MATH_A_CH
            1,                  // MATH_B_SELECT: CONSTANT
            1,                  // MATH_B_CH
        };
        for (int i = 0; i < 13; ++i)
            holding_[b + 9 + i] = words[i];
        const float reals[10] = {1.0f, 1372.0f, -270.0f, 100.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 10; ++i)
            setFloat(b + 22 + 2 * i, reals[i]);
        // Alarms 3 and 4 get type 0 and never trip. With these set values a ramp channel is in
        // alarm 1 for about the last 24 seconds of its 120 second cycle (400 of 500) and in alarm
        // 2 for about the first 12.
        for (int a = 1; a <= 4; ++a) {
            const int r = AlarmBase(n, a);
            setFloat(r, a == 1 ? 400.0f : a == 2 ? 50.0f : 0.0f); // SV
            setFloat(r + 2, 1.0f);                                // HYS
            setFloat(r + 4, 0.0f);                                // RATE
            holding_[r + 6] = a == 1 ? kAlarmHigh : a == 2 ? kAlarmLow : 0; // TYPE
            holding_[r + 7] = 0;                                  // CCH
            holding_[r + 8] = 2;                                  // TUNIT: SEC.
            holding_[r + 9] = 0;                                  // RCD: STOP
            holding_[r + 10] = a == 1 ? uint16_t(n) : 0;          // RYO: alarm 1 drives relay n
            setLong(r + 11, 0);                                   // RYT
        }
    }
}

double SimRecorder::PvAt(int channel, double seconds) const
{
    if (channel < 1 || channel > ChannelCount())
        return 0.0;
    double v;
    if (channel % 3 == 0) {
        // A slow ramp over the display range, each channel at its own phase.
        v = std::fmod(seconds + 10.0 * channel, 120.0) / 120.0 * 500.0;
    } else {
        // Channel 1 swings between 50 and 150 every 35 seconds, channel 2 between 75 and 175 every
        // 40. Adding the channel number to the angle shifts the phase.
        const double centre = 100.0 + 25.0 * (channel - 1);
        const double period = 30.0 + 5.0 * channel;
        v = centre + 50.0 * std::sin(2.0 * std::numbers::pi * seconds / period + channel);
    }
    // Alarms compare this rounded value, so 399.96 becomes 400.0 and trips a high alarm set at
    // 400.
    return std::round(v * 10.0) / 10.0; // the recorder shows one decimal
}

std::array<uint16_t, 47> SimRecorder::InputBlockAt(const QDateTime& pc) const
{
    std::array<uint16_t, 47> r{};
    // Measured from the uncorrected PC time; the clock offset goes into the date and time words
    // only.
    const double secs = double(started_.msecsTo(pc)) / 1000.0;
    const QDateTime now = pc.addSecs(clockOffsetSecs_);

    r[0] = uint16_t(modelCode_);
    r[1] = version_;
    r[2] = uint16_t(now.date().year());
    r[3] = uint16_t(now.date().month());
    r[4] = uint16_t(now.date().day());
    r[5] = uint16_t(now.time().hour());
    r[6] = uint16_t(now.time().minute());
    r[7] = uint16_t(now.time().second());
    r[8] = Holding(kRecordOnOff) ? 1 : 0; // RECORD_STATUS
    // r[9], r[10]: no burn-out unless pinned

    uint16_t alarms[3] = {0, 0, 0}; // channels 1-4, 5-8, 9-12
    uint16_t relays = 0;
    QByteArray pvBytes;
    for (int c = 1; c <= MAX_CHANNELS; ++c) {
        const double pv = PvAt(c, secs);
        PutFloat(pvBytes, 0, float(pv));
        // Channel 1 lands in r[16] and r[17], channel 12 in r[38] and r[39], just before the word
        // pair at r[40]. Channels the model lacks read 0 and skip the alarms.
        r[size_t(14 + 2 * c)] = WordAt(pvBytes, 0);
        r[size_t(15 + 2 * c)] = WordAt(pvBytes, 2);
        if (c > ChannelCount())
            continue;
        for (int a = 1; a <= 4; ++a) {
            const int base = AlarmBase(c, a);
            const double sv = holdingFloat(base);
            const int type = Holding(base + 6);
            const bool on = (type == kAlarmHigh && pv >= sv) || (type == kAlarmLow && pv <= sv);
            if (!on)
                continue;
            // Four bits per channel, four channels per word: channel 6, alarm 2 sets bit 5
            // (0x0020) of alarms[1].
            alarms[(c - 1) / 4] |= uint16_t(1u << (4 * ((c - 1) % 4) + (a - 1)));
            const int relay = Holding(base + 10);
            // Relay 0 means none, and the check also keeps the shift within the word. Alarms that
            // share a relay are combined, so it stays on while one of them is active.
            if (relay >= 1 && relay <= 12)
                relays |= uint16_t(1u << (relay - 1));
        }
    }
    r[11] = alarms[2]; // ALARM_STATUS(9-12)
    r[12] = alarms[1]; // ALARM_STATUS(5-8)
    r[13] = alarms[0]; // ALARM_STATUS(1-4)

    // Card present; digital inputs 1 and 2 toggle every 10 and 25 seconds.
    const auto whole = qint64(std::floor(secs));
    uint16_t di = 0x8000;
    // At 37 seconds both quotients are odd (3 and 1), so the word reads 0x8003.
    if ((whole / 10) % 2)
        di |= 0x0001;
    if ((whole / 25) % 2)
        di |= 0x0002;
    r[14] = di;
    r[15] = relays;

    const double rjc = std::round((25.0 + 0.5 * std::sin(secs / 60.0)) * 10.0) / 10.0;
    PutFloat(pvBytes, 0, float(rjc));
    r[40] = WordAt(pvBytes, 0);
    r[41] = WordAt(pvBytes, 2);
    r[42] = uint16_t(kCardTotal >> 16);
    r[43] = uint16_t(kCardTotal & 0xFFFF);
    // One kilobyte more on the card every second of recording.
    uint32_t used = kCardUsedAtStart + uint32_t(whole < 0 ? 0 : whole);
    // Usage stops at the card size, reached after 1945600 seconds, about 22 and a half days.
    if (used > kCardTotal)
        used = kCardTotal;
    r[44] = uint16_t(used >> 16);
    r[45] = uint16_t(used & 0xFFFF);
    r[46] = uint16_t(((whole < 0 ? 0 : whole) / 10) % 101); // internal memory, percent

    // Pinned values go in last and so win over computed ones. The alarm and relay words are
    // already settled by then: pinning a process value does not change them.
    for (const auto& [reg, value] : pinned_) {
        if (IsInputRegister(reg))
            r[size_t(reg - kInputFirst)] = value;
    }
    return r;
}

std::optional<uint16_t> SimRecorder::ReadRegister(int reg) const
{
    const auto bytes = ReadRegisters(reg, 1);
    if (!bytes)
        return std::nullopt;
    return WordAt(*bytes, 0);
}

std::optional<QByteArray> SimRecorder::ReadRegisters(int first, int count) const
{
    if (count < 0)
        return std::nullopt;
    // One instant serves the whole request, so the time fields cannot straddle a change of second.
    const QDateTime pc = pcNow();
    const QDateTime now = pc.addSecs(clockOffsetSecs_);
    std::optional<std::array<uint16_t, 47>> input;
    QByteArray out;
    out.reserve(2 * count);
    for (int reg = first; reg < first + count; ++reg) {
        uint16_t v;
        if (IsInputRegister(reg)) {
            // Built at most once per request, which keeps both halves of a float from the same
            // moment.
            if (!input)
                input = InputBlockAt(pc);
            v = (*input)[size_t(reg - kInputFirst)];
        } else if (reg >= kClockFirst && reg <= kClockLast) {
            // Must come before the holding test, which accepts these registers too and would
            // return the stored words.
            const int fields[6] = {now.date().year(), now.date().month(), now.date().day(),
                                   now.time().hour(), now.time().minute(), now.time().second()};
            v = uint16_t(fields[reg - kClockFirst]);
        } else if (IsHoldingRegister(reg)) {
            v = Holding(reg);
        } else {
            // One unknown register fails the whole read: two registers from 30047 give nothing, as
            // 30048 is outside the block.
            return std::nullopt;
        }
        PutWord(out, int(out.size()), v);
    }
    return out;
}

bool SimRecorder::WriteRegisters(int first, const QByteArray& data)
{
    const int count = int(data.size() / 2);
    // The whole range is checked before anything is stored, so a refused write changes nothing.
    for (int i = 0; i < count; ++i) {
        if (!IsHoldingRegister(first + i))
            return false;
    }
    std::map<int, uint16_t> clockWords;
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        const uint16_t v = WordAt(data, 2 * i);
        if (reg >= kClockFirst && reg <= kClockLast)
            clockWords[reg] = v;
        else
            holding_[reg] = v;
    }
    // Clock words are applied together, since one at a time could pass through an impossible date:
    // going from 31 January to 1 February, the month alone would give 31 February.
    if (!clockWords.empty())
        writeClock(clockWords);
    return true;
}

void SimRecorder::writeClock(const std::map<int, uint16_t>& words)
{
    // Fields not written keep their current value, so writing the minute alone leaves the rest of
    // the time as it is.
    const QDateTime now = Now();
    int f[6] = {now.date().year(), now.date().month(), now.date().day(),
                now.time().hour(), now.time().minute(), now.time().second()};
    for (const auto& [reg, v] : words)
        f[reg - kClockFirst] = v;
    const QDate date(f[0], f[1], f[2]);
    const QTime time(f[3], f[4], f[5]);
    // An impossible date (month 13, hour 25) leaves the clock running as it was.
    if (!date.isValid() || !time.isValid())
        return;
    const QDateTime wanted(date, time);
    // Measured from the PC clock, not from Now(), so it replaces the earlier offset: writing
    // 12:05:00 when the PC shows 12:00:00 gives 300.
    if (wanted.isValid())
        clockOffsetSecs_ = pcNow().secsTo(wanted);
}
