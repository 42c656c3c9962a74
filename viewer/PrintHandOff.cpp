#include "viewer/PrintHandOff.h"

#include "viewer/CaptureScreen.h"
#include "viewer/FrmPrintPreview.h"
#include "viewer/PrintCodes.h"
#include "viewer/frmZT640_GView.h"

PrintSheet* PrintSpread = nullptr;
QString PrintScreenName;
QString PrintHeaderText;

QString HandOffHeaderText(const QDateTime& printTime, const QString& deviceName, const QString& rangeStart,
                          const QString& rangeEnd)
{
    using PrintCodes::Escape;
    return QStringLiteral("/l") + QStringLiteral("Print Date/Time : ")
           + Escape(printTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral("/n")
           + QStringLiteral("Device : ") + Escape(deviceName) + QStringLiteral("/n")
           + QStringLiteral("Output Date/Time : ") + Escape(rangeStart) + QStringLiteral(" ~ ") + Escape(rangeEnd)
           + QStringLiteral("/n");
}

void PrintHandOff(frmZT640_GView& window, PrintSheet& sheet, const QDateTime& now)
{
    // The picture goes straight into the cell: no clipboard round trip and
    // no wait for it.
    sheet.Picture = CaptureScreenToClipboard(*window.Picture1);
    PrintHeaderText = HandOffHeaderText(now, window.DeviceName(), window.Picture1->XLabel[0], window.RangeEndText);
    PrintSpread = &sheet;
    PrintScreenName = window.windowTitle();
    FrmPrintPreview preview(&window);
    window.ShowModal(preview);
}
