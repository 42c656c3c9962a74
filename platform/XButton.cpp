/*
 * Draws a push button with a vertical three-colour gradient and its own border, and reports clicks
 * with the index given at construction, so that several buttons can share one handler.
 */
#include "platform/XButton.h"

#include <QLinearGradient>
#include <QPainter>

XButton::XButton(QWidget* parent, int index)
    : XButton(QString(), index, parent)
{
}

XButton::XButton(const QString& text, int index, QWidget* parent)
    : QPushButton(text, parent)
    , index_(index)
{
    connect(this, &QPushButton::clicked, this, [this] { emit Click(index_); });
}

void XButton::SetBackColor1(OleColor c)
{
    back1_ = c;
    // Only schedules a repaint, so setting all three colours in a row normally paints once.
    update();
}

void XButton::SetBackColor2(OleColor c)
{
    back2_ = c;
    update();
}

void XButton::SetBackColorEx(OleColor c)
{
    backEx_ = c;
    update();
}

void XButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Moved in by half a pixel so that the one-pixel border lies inside the widget; at full size
    // its right and bottom lines would fall outside.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, ToQColor(back1_));
    g.setColorAt(0.5, ToQColor(back2_));
    g.setColorAt(1.0, ToQColor(backEx_));
    p.fillRect(rect(), g);
    if (isDown()) // pressed: a faint shade so the press is seen
        p.fillRect(rect(), QColor(0, 0, 0, 40));
    p.setPen(ToQColor(kBorderColor));
    p.drawRect(r);
    if (hasFocus()) {
        p.setPen(QPen(ToQColor(kBorderColor), 1, Qt::DotLine));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
    // The disabled look is already grey; its text stays dark enough to read.
    p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText) : QColor(0x50, 0x50, 0x50));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
