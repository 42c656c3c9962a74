/*
 * Paints one channel's scale: the background, then the bar or marker, then the tick lines. The
 * setters only store twips or a colour in bar_ and call update(), so several changes made in one
 * tick are painted together, and paintEvent alone converts the shape to pixels.
 */
#include "monitor/RowScalePanel.h"

#include "monitor/SingleMonitorWindow.h"

#include <QPainter>

RowScalePanel::RowScalePanel(int widthTwips, int heightTwips, OleColor back, QWidget* parent)
    : QWidget(parent)
    , heightTwips_(heightTwips)
    , back_(back)
{
    resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void RowScalePanel::SetBarTop(double top)
{
    bar_.top = top;
    update();
}

void RowScalePanel::SetBarHeight(double height)
{
    bar_.height = height;
    update();
}

void RowScalePanel::SetBar(const Shape& shape)
{
    bar_ = shape;
    update();
}

void RowScalePanel::SetBarFill(OleColor fill)
{
    bar_.fill = fill;
    update();
}

void RowScalePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(back_));
    // The shape first: the tick lines stay visible over a full bar.
    const double k = 1.0 / kTwipsPerPixel;
    const QRectF shape(bar_.left * k, bar_.top * k, bar_.width * k, bar_.height * k);
    const QRectF visible = shape.intersected(QRectF(rect()));
    // A bar of zero height, or one wholly outside the panel, is skipped here.
    if (!visible.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(bar_.fill));
        if (bar_.rounded) {
            p.setRenderHint(QPainter::Antialiasing);
            // Drawn from the unclipped shape, because rounding the clipped one would put false
            // corners at the panel's edge.
            p.drawRoundedRect(shape, 3, 3);
            p.setRenderHint(QPainter::Antialiasing, false);
        } else {
            p.drawRect(visible);
        }
    }
    p.setPen(Qt::black);
    for (int t = 0; t < kTicks; ++t) {
        const int y = TwipsToPixels(TickY(t));
        p.drawLine(0, y, TwipsToPixels(kTickLength), y);
    }
}
