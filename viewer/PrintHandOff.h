#pragma once
#include "viewer/GraphViewerState.h"
#include "viewer/PrintSheet.h"

#include <QDateTime>
#include <QString>

class ChartPanel;

// What the graph window hands to the print preview (one of each for the
// program): the sheet to preview and print, the caller's caption, which
// keys its row of PrintPreView.CFG, and the extra header lines in print
// codes. The preview empties PrintHeaderText when it closes, so a header
// built by one hand-off is never printed by a later preview.
extern PrintSheet* PrintSpread;
extern QString PrintScreenName;
extern QString PrintHeaderText;

// The header lines of a hand-off: the print time, the device and the shown
// range, left-aligned. The device name and the times print as they are, even
// when they hold a slash.
QString HandOffHeaderText(const QDateTime& printTime, const QString& deviceName, const QString& rangeStart,
                          const QString& rangeEnd);

// "&Print" of the graph window: the chart's picture into the sheet's one
// cell, the hand-off variables set (the device and the shown range from the
// state, the caption of the window), and the preview shown modally over the
// window through its ShowModal.
void PrintHandOff(const GraphViewerState& state, const ChartPanel& chart, PrintSheet& sheet,
                  const GraphWindowHooks& window, const QDateTime& now = QDateTime::currentDateTime());
