/*
 * Paints a push button by hand and reports its clicks with an index. The colour setters store a
 * value and ask for a repaint; paintEvent then builds the gradient from the three colours and lays
 * the press shade, border, focus frame and text over it, in that order. For a disabled button
 * GradientAt works out the colours behind the text, from which DisabledTextOn gets its
 * backgrounds.
 */
#include "controls/XButton.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
// The colour of a gradient at a stop position (0..1) between its stops.
QColor GradientAt(const QGradient& g, double at)
{
    // The search below needs the stops in ascending order, which setColorAt keeps.
    const QGradientStops stops = g.stops();
    if (stops.isEmpty())
        return {};
    if (at <= stops.front().first)
        return stops.front().second;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (at <= stops[i].first) {
            const auto& [p0, c0] = stops[i - 1];
            const auto& [p1, c1] = stops[i];
            // With stops at 0, 0.5 and 1, a position of 0.75 lies between the last two and gives t
            // = 0.5, the even mix of their colours.
            const double t = p1 > p0 ? (at - p0) / (p1 - p0) : 0.0;
            return QColor::fromRgbF(float(c0.redF() + (c1.redF() - c0.redF()) * t),
                                    float(c0.greenF() + (c1.greenF() - c0.greenF()) * t),
                                    float(c0.blueF() + (c1.blueF() - c0.blueF()) * t));
        }
    }
    return stops.back().second;
}
} // namespace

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
    // Half a pixel inwards, so the one-pixel border fills whole pixels and is not cut off at the
    // widget's edge.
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
    // The disabled look is already grey; its text is greyed only as far as it
    // stays readable on the gradient where the text lies.
    const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
    if (isEnabled()) {
        p.setPen(ink);
    } else {
        // Half the text height as a share of the button height: 16 on 32 pixels gives 0.25, so the
        // gradient is sampled at 0.25, 0.5 and 0.75. The max prevents a division by zero, and the
        // min keeps the samples within 0..1 when the font is taller than the button.
        const double half = std::min(0.5, fontMetrics().height() / 2.0 / std::max(1, height()));
        p.setPen(DisabledTextOn(ink, {GradientAt(g, 0.5), GradientAt(g, 0.5 - half), GradientAt(g, 0.5 + half)}));
    }
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
