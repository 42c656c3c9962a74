/*
 * Draws the lamp as a centred circle and repaints it only when its colour really changes.
 */
#include "controls/Shape.h"

#include <QPainter>

Shape::Shape(QWidget* parent)
    : QWidget(parent)
{
}

void Shape::SetBackColor(OleColor c)
{
    if (back_ == c)
        return;
    back_ = c;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 14 x 14 this gives 13, so the circle starts at 0.5 and its outline stays inside the
    // widget.
    const int d = std::min(width(), height()) - 1;
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    p.setBrush(ToQColor(back_));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawEllipse(circle);
}
