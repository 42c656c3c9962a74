#include "archive_windows/SelectMC.h"

#include "controls/SettingsSave.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

QString SelectMCPath()
{
    return ProgramPath(QStringLiteral("CFG/SelectMC.CFG"));
}

std::optional<SelectedDevice> LoadSelectMC(const QString& path)
{
    const std::optional<QStringList> lines = ReadSettingsLines(path);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    // The id is the last column and the empty button cell the one before
    // it; a name may hold tabs of its own.
    const QString& line = lines->first();
    const int idTab = line.lastIndexOf(QLatin1Char('\t'));
    const int buttonTab = idTab > 0 ? line.lastIndexOf(QLatin1Char('\t'), idTab - 1) : -1;
    SelectedDevice d;
    if (buttonTab >= 0) {
        d.MC_Name = line.left(buttonTab);
        d.MC_ID = line.mid(idTab + 1);
    } else {
        d.MC_Name = idTab >= 0 ? line.left(idTab) : line;
    }
    return d;
}

bool SaveSelectMC(const SelectedDevice& device, QWidget* parent, const QString& path)
{
    return SaveSettingsLines(path, {device.MC_Name + QStringLiteral("\t\t") + device.MC_ID}, parent);
}
