#pragma once
#include "link/mdlComm.h"

#include <QString>
#include <QStringList>
#include <functional>

// Port settings of the link: kept in Comm.CFG in the program folder itself,
// one setting per line (port, baud rate, parity, data bits, stop bits,
// protocol).

// The main window's status bar panels that show the port settings.
constexpr int kPanelCommPort = 1;     // "COM1"
constexpr int kPanelCommSettings = 2; // "19200,N,8,1"
constexpr int kPanelLinkMessage = 4;  // the link's messages
constexpr int kPanelCommProtocol = 5; // "Modbus RTU"

// Writes the text of one status bar panel (the main window shows it).
using StatusPanelWriter = std::function<void(int panel, const QString& text)>;

// Values the port dialog offers, in list order.
QStringList CommPortChoices();   // "COM1" .. "COM16"
QStringList CommBaudChoices();   // "9600", "19200", "38400", "57600"
QStringList CommParityChoices(); // "N", "E", "O"
QStringList CommDataChoices();   // "7", "8"
QStringList CommStopChoices();   // "1", "2"
QStringList CommProtocolChoices(); // "Modbus RTU"

// The built-in settings: COM1, 19200, N, 8, 1, Modbus RTU.
QStringList DefaultCommSettings();

QString CommConfigPath();

// Reads Comm.CFG into CommPort .. CommProtocol. A missing file or one of fewer
// than six lines gives all six defaults. Shows the result through showPanel.
void LoadCommConfig(mdlComm& comm, const StatusPanelWriter& showPanel = {});

// The six settings of comm in file order, and their assignment back.
QStringList CommSettingsOf(const mdlComm& comm);
void SetCommSettings(mdlComm& comm, const QStringList& settings);

// "19200,N,8,1": the text the serial port is set up with.
QString CommSettingsText(const mdlComm& comm);

// Shows CommPort, the settings text and CommProtocol in panels 1, 2 and 5.
void ShowCommSettings(const mdlComm& comm, const StatusPanelWriter& showPanel);

// The port number in a port text: the whole number at its start from the
// fourth character on ("COM3" gives 3, a bare "COM" 0).
int CommPortNumber(const QString& commPort);
