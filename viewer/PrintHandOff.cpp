/*
 * Hands the chart to the print preview through three globals and the caller's sheet. PrintHandOff
 * fills the sheet's picture, builds the header text and sets the globals before it creates the
 * preview and shows it modally.
 */
#include "viewer/PrintHandOff.h"

#include "viewer/CaptureScreen.h"
#include "viewer/ChartPanel.h"
#include "viewer/FrmPrintPreview.h"
#include "viewer/PrintCodes.h"

PrintSheet* PrintSpread = nullptr;
QString PrintScreenName;
QString PrintHeaderText;

QString HandOffHeaderText(const QDateTime& printTime, const QString& deviceName, const QString& rangeStart,
                          const QString& rangeEnd)
{
    using PrintCodes::Escape;
    // The leading /l ends any centring set earlier, which would otherwise carry across lines. A
    // device named M/c1 goes in as M//c1; unescaped, its /c would start centring.
    return QStringLiteral("/l") + QStringLiteral("Print Date/Time : ")
           + Escape(printTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral("/n")
           + QStringLiteral("Device : ") + Escape(deviceName) + QStringLiteral("/n")
           + QStringLiteral("Output Date/Time : ") + Escape(rangeStart) + QStringLiteral(" ~ ") + Escape(rangeEnd)
           + QStringLiteral("/n");
}

void PrintHandOff(const GraphViewerState& state, const ChartPanel& chart, PrintSheet& sheet,
                  const GraphWindowHooks& window, const QDateTime& now)
{
    // The picture goes straight into the cell: no clipboard round trip and
    // no wait for it.
    sheet.Picture = CaptureScreenToClipboard(chart);
    PrintHeaderText = HandOffHeaderText(now, state.SelectedMC_Name, state.RangeStartText, state.RangeEndText);
    // Only the address is kept, so the sheet must outlive the use of PrintSpread.
    PrintSpread = &sheet;
    PrintScreenName = window.parent ? window.parent->windowTitle() : QString();
    FrmPrintPreview preview(window.parent);
    window.ShowModal(preview);
}
