/*
 * Renders the chart as a 24-bit picture, copies it to the clipboard, and saves pictures as BMP.
 */
#include "viewer/CaptureScreen.h"

#include "platform/SettingsFile.h"
#include "viewer/ChartPanel.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

QImage CaptureScreenToClipboard(const ChartPanel& panel)
{
    const QImage picture = panel.RenderImage().convertToFormat(QImage::Format_RGB888);
    // Without a GUI application the cast gives null; the clipboard is skipped and the picture
    // still returned.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setImage(picture);
    return picture;
}

bool SaveBmp(const QImage& picture, const QString& path, QString* error)
{
    // Encoding into memory first means a picture that cannot be encoded never touches the file at
    // path.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes 24 bits per pixel for every picture without a palette.
    if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        if (error)
            *error = QStringLiteral("the picture cannot be written as BMP");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}
