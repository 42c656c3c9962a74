/*
 * Paints the uploader's pictures with QPainter from plain shapes instead of loading images. The
 * status picture has one fixed size, while the icon repeats a single drawing at three sizes.
 */
#include "uploader/UploaderPictures.h"

#include <QPainter>

QPixmap UsbPicture(bool connected)
{
    QPixmap pm(44, 50);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QColor body = connected ? QColor(0, 160, 0) : QColor(150, 150, 150);
    p.fillRect(19, 34, 6, 16, body.darker(130));       // cable
    p.fillRect(10, 14, 24, 20, body);                   // plug
    p.fillRect(14, 2, 16, 12, QColor(200, 200, 200));   // metal shell
    p.fillRect(17, 5, 3, 3, Qt::black);
    p.fillRect(24, 5, 3, 3, Qt::black);
    // The strokes run between x 6 and 38 and y 10 and 42, so they cross at (22, 26), inside the
    // plug, and turn that point red.
    if (!connected) {
        p.setPen(QPen(QColor(255, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(6, 10, 38, 42);
        p.drawLine(38, 10, 6, 42);
    }
    return pm;
}

QIcon UploaderIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 70, 160));
        p.setPen(Qt::NoPen);
        // Every measure is a share of size, divided as floating point: the corner radius is 8 at
        // 48 pixels and about 2.67 at 16.
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // An arrow coming down into a tray: data taken off the recorder.
        p.setPen(QPen(Qt::white, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal c = size / 2.0;
        p.drawLine(QPointF(c, size * 0.18), QPointF(c, size * 0.62));
        p.drawLine(QPointF(c - size * 0.18, size * 0.45), QPointF(c, size * 0.62));
        p.drawLine(QPointF(c + size * 0.18, size * 0.45), QPointF(c, size * 0.62));
        p.drawLine(QPointF(size * 0.2, size * 0.8), QPointF(size * 0.8, size * 0.8));
        // The painter is still in scope here, so it is ended before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
