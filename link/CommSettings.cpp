/*
 * Moves the six port settings between Comm.CFG, the text fields of mdlComm and the status bar.
 * LoadCommConfig reads the lines, SetCommSettings assigns them by position and ShowCommSettings
 * writes them to the panels. DefaultCommSettings, CommSettingsOf and SetCommSettings share the
 * order of the file's lines, so a change to that order has to be made in all three.
 */
#include "link/CommSettings.h"

#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <algorithm>

QStringList CommPortChoices()
{
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    return ports;
}

QStringList CommBaudChoices()
{
    return {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600")};
}

QStringList CommParityChoices()
{
    return {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("O")};
}

QStringList CommDataChoices()
{
    return {QStringLiteral("7"), QStringLiteral("8")};
}

QStringList CommStopChoices()
{
    return {QStringLiteral("1"), QStringLiteral("2")};
}

QStringList CommProtocolChoices()
{
    return {QStringLiteral("Modbus RTU")};
}

QStringList DefaultCommSettings()
{
    return {QStringLiteral("COM1"), QStringLiteral("19200"), QStringLiteral("N"),
            QStringLiteral("8"),    QStringLiteral("1"),     QStringLiteral("Modbus RTU")};
}

QString CommConfigPath()
{
    return ProgramPath(QStringLiteral("Comm.CFG"));
}

QStringList CommSettingsOf(const mdlComm& comm)
{
    return {comm.CommPort, comm.CommBaud, comm.CommParity, comm.CommDataBits, comm.CommStopBits, comm.CommProtocol};
}

void SetCommSettings(mdlComm& comm, const QStringList& s)
{
    // A list that is too short is replaced as a whole, never filled up, so v[0] to v[5] exist;
    // entries after the sixth are ignored. The texts are taken as they are, without a look at the
    // choice lists.
    const QStringList v = s.size() >= 6 ? s : DefaultCommSettings();
    comm.CommPort = v[0];
    comm.CommBaud = v[1];
    comm.CommParity = v[2];
    comm.CommDataBits = v[3];
    comm.CommStopBits = v[4];
    comm.CommProtocol = v[5];
}

void LoadCommConfig(mdlComm& comm, const StatusPanelWriter& showPanel)
{
    // A short file counts as unreadable: all six defaults, none of its lines.
    const std::optional<QStringList> lines = ReadSettingsLines(CommConfigPath());
    if (lines && lines->size() >= 6)
        SetCommSettings(comm, lines->mid(0, 6));
    else
        SetCommSettings(comm, DefaultCommSettings());
    if (showPanel)
        ShowCommSettings(comm, showPanel);
}

QString CommSettingsText(const mdlComm& comm)
{
    return comm.CommBaud + QLatin1Char(',') + comm.CommParity + QLatin1Char(',') + comm.CommDataBits
        + QLatin1Char(',') + comm.CommStopBits;
}

void ShowCommSettings(const mdlComm& comm, const StatusPanelWriter& showPanel)
{
    // Calling an empty std::function throws, so without a writer nothing is shown.
    if (!showPanel)
        return;
    showPanel(kPanelCommPort, comm.CommPort);
    showPanel(kPanelCommSettings, CommSettingsText(comm));
    showPanel(kPanelCommProtocol, comm.CommProtocol);
}

int CommPortNumber(const QString& commPort)
{
    // Skips three characters without checking that they are "COM"; a shorter text leaves nothing
    // to read.
    const int64_t n = WholeNumberText(commPort.mid(3));
    // Clamped while still 64 bits wide, so a huge number cannot wrap to a plausible port in the
    // cast: "COM70000" gives 9999, and anything below -1 becomes -1.
    return int(std::clamp<int64_t>(n, -1, 9999)); // no port has a number beyond that
}
