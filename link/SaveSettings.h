#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The PC data logger's settings, kept in CFG/SaveData.INI (eight lines, in
// this order). The data-save dialog writes the file; the logger reads it at
// start and takes the dialog's values at once on OK.
struct DSaveSettings {
    QString DSaveEnable = QStringLiteral("No"); // logging only when exactly "Yes"
    int32_t DSaveInterval = 1;
    QString DSaveUnit = QStringLiteral("min");  // "min": minutes, anything else seconds
    QString DSaveFolder;                        // the program folder by default
    QString DSavePrefix = QStringLiteral("ZT640");
    bool DSaveDaily = true;
    int32_t DayChangeHour = 0;
    int32_t DayChangeMinute = 0;

    // Logging is wanted (the word is compared exactly, case included).
    bool Enabled() const { return DSaveEnable == QLatin1String("Yes"); }
    // The save interval in seconds.
    int64_t IntervalSeconds() const;
};

constexpr int kSaveDataLines = 8;

// The built-in settings: "No", 1, "min", program folder, "ZT640", daily, 00:00.
DSaveSettings DefaultSaveSettings();

// ProgramFolder()/CFG and ProgramFolder()/CFG/SaveData.INI.
QString SaveDataFolder();
QString SaveDataIniPath();

// The eight lines of CFG/SaveData.INI as they stand, or nothing when the file
// cannot be opened or is shorter than eight lines.
std::optional<QStringList> ReadSaveDataLines();

// Settings from the eight lines. An interval below 1 (only a hand-edited file
// can hold one) is taken as 1, so that not every 50 ms tick logs; an empty
// folder line is the program folder.
DSaveSettings SaveSettingsFromLines(const QStringList& lines);

// Reads CFG/SaveData.INI (creating CFG when missing). An unreadable or short
// file gives the defaults, silently; the result says whether the file was read.
bool LoadSaveSettings(DSaveSettings& settings);
