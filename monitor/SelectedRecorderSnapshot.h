#pragma once
#include "common/Colour.h"
#include "common/ParamKeys.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// What the trend, bar and text windows read of the selected recorder at every
// tick: its row of sprdMon and its channel settings in the parameter cache.
// The reading touches no device and writes nothing into the tables; it only
// rewrites ChFormat(0..5).
//
// Every item is derived on its own. An item that cannot be evaluated (a card
// total of 0, a date-time text without a blank, burn-out dashes for a format
// that has none) is left empty, and the window keeps what its element shows.
//
// A row that no poll reply has filled since the port opened holds no values,
// and its empty cells must not pass for readings of zero: the snapshot then
// gives empty texts for the values, the date, the time and the memory
// percentages, no value to store (no bar, no trend point), and leaves the
// status elements as they are. A recorder that stops answering keeps its
// filled row, so its last decoded values go on showing.

// The value kept for a burnt-out channel.
constexpr double PV_BURNOUT = -1000.0;
// The single-recorder windows show channels 1-6 whatever the recorder has.
constexpr int kMonitorChannels = 6;
// A decimal-point setting is a recorder word (up to 65535); texts never get
// more decimals than this.
constexpr int kMaxFormatDecimals = 15;

// The six channel colours of the windows' design: the trend and text windows
// show them until their first tick, the bar window always.
constexpr std::array<OleColor, 6> kDesignChannelColours = {0xFF0000u, 0x00FF00u, 0xFFFF00u,
                                                          0x0000FFu, 0xFF00FFu, 0x0080FFu};

// Colours of the status elements (&HBBGGRR).
constexpr OleColor kAlarmOnBack = 0x0000FFu;
constexpr OleColor kAlarmOffBack = 0x00FF00u;
struct LampColours {
    OleColor leftcolor, rightcolor;
    bool operator==(const LampColours&) const = default;
};
constexpr LampColours kLampOn{0x0000FFu, 0x8080FFu};
constexpr LampColours kLampOff{0x00FF00u, 0x80FF80u};

// Icon files in the program folder.
inline const QString kSoundOnIcon = QStringLiteral("SoundON.ico");
inline const QString kSoundOffIcon = QStringLiteral("SoundOFF.ico");
inline const QString kMemNoCardIcon = QStringLiteral("MEM00.ico");
inline const QString kMemCardIcon = QStringLiteral("MEM01.ico");
inline const QString kMemRecordingIcon = QStringLiteral("MEM02.ico");

// ---- the rules, one by one ---------------------------------------------

// The number format of a channel from its FP_LOCATE cell: "0", or "0." and
// one "0" per decimal (the count rounded half to even, at most
// kMaxFormatDecimals); a fraction such as 0.4 gives "0.".
QString ChFormatOf(const QString& fpLocateCell);
// Decimals a format text asks for: the zeros after its point (at most
// kMaxFormatDecimals).
int FormatDecimals(const QString& format);
// A number in a channel's format: at least one digit before the point,
// exactly the format's decimals (rounded), "-" for negatives, "." whatever
// the locale.
QString FormatWithChFormat(double value, const QString& format);
// The dashes a burnt-out channel shows in the given format; none for "0" and
// for four or more decimals (the value text then stays as it was).
std::optional<QString> BurnoutDashes(const QString& format);
// The unit of a channel: by the number of UNIT_MODE, the channel's own
// UNIT_NAME text for code 5, "V" for any unknown code.
QString UnitTextOf(const Grid& sprdP_CH, int channel);
// A channel's displayed range: DISP_RANGE_MAX and DISP_RANGE_MIN in the
// format, and the middle of the two numbers as displayed (so of the rounded
// limits), in the format as well.
struct RangeTexts {
    QString max, min, mid;
};
RangeTexts RangeTextsOf(const Grid& sprdP_CH, int channel, const QString& format);
// The palette colour of a COLOR cell: the index's colour for a whole number
// 0..11, white otherwise.
OleColor ChannelColourOf(const QString& colorCell);
// A status word of a cell: its number rounded half to even; none when that
// lies outside the 32-bit range.
std::optional<int32_t> CellWord(const QString& text);
// Bit `bit` (0: the lowest) of a status word.
bool WordBit(int32_t word, int bit);
// Whether the burn-out word marks channel `channel` (1-6) burnt out: either
// of its two bits (2 (channel - 1) and the one above) is set.
bool ChannelBurntOut(int32_t word, int channel);
// A number rounded half to even, as the windows place and fill their
// elements; none when it is not finite or lies outside the 32-bit range.
std::optional<int32_t> RoundedInt32(double value);

// ---- the snapshot ------------------------------------------------------

struct ChannelSnapshot {
    QString format;   // ChFormat(ch)
    QString unit;     // unit text
    QString rangeMax; // DISP_RANGE_MAX in the channel's format
    QString rangeMin; // DISP_RANGE_MIN in the channel's format
    QString rangeMid; // middle of the two displayed range numbers
    OleColor colour = kWhite; // the COLOR cell's palette colour
    // Burn-out flag; none while the burn-out word is beyond the 32-bit range.
    std::optional<bool> burnout;
    // Value text or dashes; none: the element keeps its text.
    std::optional<QString> valueText;
    // The measured value, or PV_BURNOUT; none when burn-out is unknown.
    std::optional<double> valueStore;
};

struct SelectedRecorderSnapshot {
    // A poll reply has filled the row since the port opened (RowWasPolled).
    bool polled = false;
    std::array<ChannelSnapshot, kMonitorChannels> ch;
    std::optional<QString> date; // lblSysDate
    std::optional<QString> time; // lblSysTime
    std::optional<bool> anyAlarm;
    QString alarmIcon;     // file name, when anyAlarm is known
    OleColor alarmBack = kAlarmOffBack;
    std::array<std::optional<LampColours>, kMonitorChannels> lamps; // lblDInput(0..5)
    std::optional<QString> memoryIcon; // imgSD's file name
    std::optional<QString> sdcRatio;   // lblSDC_Ratio
    std::optional<QString> memRatio;   // lblMEM_Ratio
};

// One reading of row selectedIndex + 1 of sprdMon and columns 1-6 of
// sprdP_CH. Rewrites chFormat(0..5).
SelectedRecorderSnapshot ReadSelectedRecorderSnapshot(const LiveTables& tables, int selectedIndex,
                                                      std::array<QString, mdlMonitor::kChannels>& chFormat);
// The same over the program set (SelectedIndex, tables, ChFormat).
SelectedRecorderSnapshot ReadSelectedRecorderSnapshot(ZtProgram& program);
