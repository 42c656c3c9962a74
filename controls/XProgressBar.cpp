/*
 * Holds a value, a text and two colours, and repaints after each setter. The text is independent
 * of the value: SetValue leaves it alone, so the caller updates both.
 */
#include "controls/XProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

XProgressBar::XProgressBar(QWidget* parent)
    : QWidget(parent)
{
}

void XProgressBar::SetValue(int value)
{
    value_ = std::clamp(value, kMin, kMax);
    update();
}

void XProgressBar::SetText(const QString& text)
{
    text_ = text;
    update();
}

void XProgressBar::SetProgressColor1(OleColor c)
{
    color1_ = c;
    update();
}

void XProgressBar::SetProgressColor2(OleColor c)
{
    color2_ = c;
    update();
}

void XProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Multiplied before dividing, as whole numbers would lose the fraction: 200 pixels at 37 give
    // 74. The result is rounded down, so 1 on a 50-pixel widget draws no bar.
    const int w = width() * value_ / kMax;
    if (w > 0) {
        const QRect bar(0, 0, w, height());
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0.0, ToQColor(color1_));
        g.setColorAt(1.0, ToQColor(color2_));
        p.fillRect(bar, g);
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, text_);
}
