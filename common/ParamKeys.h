#pragma once
#include <QString>
#include <QStringView>
#include <span>

// The fixed parameter table of the recorder: 68 common rows (grid sprdP,
// value column 3) and 61 rows per input channel (grid sprdP_CH, channel c in
// column c + 2). The row number is a parameter's identity everywhere
// (ParamCache, ParamGrid, the record conversions, the settings pages); the key
// texts only fill the hidden key column.

constexpr int kCommonRows = 68;
constexpr int kChannelRows = 61;
constexpr int kRecordChannels = 6; // channel blocks held by ParamRecord and parameter files
constexpr int kGridChannels = 12;  // channel columns of sprdP_CH on a twelve-channel recorder
// The UNIT_MODE code of a unit the channel names itself: its UNIT_NAME text.
constexpr int kUserUnit = 5;

// The channel rows read by name outside the parameter editor (the monitor
// windows' units, formats, colours and ranges).
namespace ChannelRow {
constexpr int UNIT_NAME = 2;
constexpr int FP_LOCATE = 6;
constexpr int UNIT_MODE = 7;
constexpr int COLOR = 10;
constexpr int DISP_RANGE_MAX = 21;
constexpr int DISP_RANGE_MIN = 22;
} // namespace ChannelRow

// How the recorder types the register(s) of a parameter.
enum class ParamRegType { U16, U32, FLOAT, CHAR3, CHAR5 };

// The field a parameter has in ParamRecord.
enum class ParamField {
    None, // no place in the record (RESERVED, SYSTEM_DATE_*)
    I2,   // signed 16-bit
    I4,   // signed 32-bit (the RYT on-times)
    R4,   // IEEE single precision
    Name, // one character per 16-bit word, code in the low byte
};

// What the grid cell shows.
enum class ParamKind { None, Number, Real, Name, Colour, Coded };

// Word lists of the coded values (the editor holds their words).
enum class ParamVocab {
    None,
    OnOff,        // "OFF" / "ON"
    DisplayMode,  // "H.TREND", "V.TREND", "TEXT-VIEW", "BAR GRAPH", "HISTORY-VIEW"
    Direction,    // "HORIZON" / "VERTICAL"
    ReadFrom,     // "MEMORY" / "SD CARD"
    ScreenColour, // "BLACK" / "WHITE"
    Language,     // "KOREAN" / "ENGLISH"
    Protocol,     // "Modbus RTU" / "Modbus-RTU", always code 0
    BaudRate,     // "9600" .. "57600"
    Parity,       // "NONE", "ODD", "EVEN"
    InputLevel,   // "LOW" / "HIGH"
    RecordAction, // "STOP", "START", "BYPASS" (127)
    ReadMethod,   // "DIRECT", "MAX", "MIN", "AVG"
    BetaSource,   // "CHANNEL" / "CONSTANT"
    TimeUnit,     // "HOUR", "MIN.", "SEC."
    Colour,       // ChannelPalette index text; RGB565 word in the record
};

struct ParamKey {
    int row;
    const char* key;         // parameter key
    const char* keyCell;     // text of the hidden key cell (row 11 of the common table differs)
    const char* description; // UTF-8, shown in column 1
    // Common rows: the register number (40001 ..). Channel rows: the offset
    // from the channel block base B = 40000 + 100 * channel (B + 1 ..).
    int reg;
    ParamRegType regType;
    // Common rows: byte offset in ParamRecord. Channel rows: byte offset in
    // the channel's 300-byte block. -1 when the parameter has no field.
    int offset;
    ParamField field;
    int nameWords; // Name fields: number of character words (10 or 6)
    ParamKind kind;
    ParamVocab vocab;

    QString Key() const { return QString::fromLatin1(key); }
    QString KeyCell() const { return QString::fromLatin1(keyCell); }
    QString Description() const { return QString::fromUtf8(description); }
    bool HasField() const { return offset >= 0; }
};

// The tables, element i is row i + 1.
std::span<const ParamKey> CommonParamKeys();
std::span<const ParamKey> ChannelParamKeys();

// Row lookups; nullptr outside 1..68 / 1..61.
const ParamKey* CommonKey(int row);
const ParamKey* ChannelKey(int row);

// Row of a key (the key or its key-cell text), 0 when there is none.
int CommonRowOfKey(QStringView key);
int ChannelRowOfKey(QStringView key);

// Register of channel row `row` of channel `ch` (1..12): 40000 + 100 * ch + reg.
int ChannelRegister(int ch, int row);
