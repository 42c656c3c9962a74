/*
 * Turns the text lines of the data logger's settings file into a DSaveSettings. LoadSaveSettings
 * runs the whole path: ReadSaveDataLines delivers the lines or nothing, and SaveSettingsFromLines
 * converts them by position. Either way the caller's settings are replaced completely, with
 * DefaultSaveSettings standing in when there are no lines.
 */
#include "link/SaveSettings.h"

#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <algorithm>
#include <limits>

namespace {
// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int32_t toInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

int64_t DSaveSettings::IntervalSeconds() const
{
    // Widened to 64 bits before multiplying, since a large interval in minutes times 60 would
    // overflow 32 bits.
    return DSaveUnit == QLatin1String("min") ? int64_t(DSaveInterval) * 60 : int64_t(DSaveInterval);
}

DSaveSettings DefaultSaveSettings()
{
    DSaveSettings s;
    s.DSaveFolder = ProgramFolder();
    return s;
}

QString SaveDataFolder()
{
    return ProgramPath(QStringLiteral("CFG"));
}

QString SaveDataIniPath()
{
    return ProgramPath(QStringLiteral("CFG/SaveData.INI"));
}

std::optional<QStringList> ReadSaveDataLines()
{
    std::optional<QStringList> lines = ReadSettingsLines(SaveDataIniPath());
    if (!lines || lines->size() < kSaveDataLines)
        return std::nullopt;
    // Lines after the eighth are dropped.
    return lines->mid(0, kSaveDataLines);
}

DSaveSettings SaveSettingsFromLines(const QStringList& lines)
{
    DSaveSettings s = DefaultSaveSettings();
    // value() gives an empty string for an index past the end, so a short list is no out-of-range
    // access.
    s.DSaveEnable = lines.value(0);
    s.DSaveInterval = std::max<int32_t>(1, toInt32(WholeNumberText(lines.value(1))));
    s.DSaveUnit = lines.value(2);
    // An empty folder line means the program folder, as a missing file does;
    // taken as it stands it would put the logs at the file system's root.
    s.DSaveFolder = lines.value(3).isEmpty() ? ProgramFolder() : lines.value(3);
    s.DSavePrefix = lines.value(4);
    // Daily only when the line's number equals 1.
    s.DSaveDaily = LeadingNumber(lines.value(5)) == 1.0;
    s.DayChangeHour = toInt32(WholeNumberText(lines.value(6)));
    s.DayChangeMinute = toInt32(WholeNumberText(lines.value(7)));
    return s;
}

bool LoadSaveSettings(DSaveSettings& settings)
{
    QDir().mkpath(SaveDataFolder()); // a failure shows up as an unreadable file
    const std::optional<QStringList> lines = ReadSaveDataLines();
    if (!lines) {
        settings = DefaultSaveSettings();
        return false;
    }
    settings = SaveSettingsFromLines(*lines);
    return true;
}
