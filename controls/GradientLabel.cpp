/*
 * Paints a caption over a left-to-right colour gradient. The setters store a value and ask for a
 * repaint, and paintEvent then reads what they stored. The caption goes one step further: as it is
 * painted and not held by a child label, a change of it is also passed on to accessibility.
 */
#include "controls/GradientLabel.h"

#include <QLinearGradient>
#include <QPainter>

GradientLabel::GradientLabel(QWidget* parent)
    : GradientLabel(QString(), parent)
{
}

GradientLabel::GradientLabel(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
{
    EnablePaintedTextAccessibility();
}

void GradientLabel::SetCaption(const QString& caption)
{
    // An unchanged caption causes neither a repaint nor an accessibility notice.
    if (caption_ == caption)
        return;
    caption_ = caption;
    update();
    PaintedTextsChanged(this);
}

std::vector<PaintedText> GradientLabel::PaintedTexts() const
{
    if (caption_.isEmpty())
        return {};
    return {{caption_, rect(), QString()}};
}

void GradientLabel::SetLeftColor(OleColor c)
{
    left_ = c;
    update();
}

void GradientLabel::SetRightColor(OleColor c)
{
    right_ = c;
    update();
}

void GradientLabel::SetForeColor(OleColor c)
{
    fore_ = c;
    update();
}

void GradientLabel::SetAlignment(Qt::Alignment a)
{
    align_ = a;
    update();
}

QSize GradientLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 8 pixels are the two 4-pixel side margins that paintEvent leaves.
    return {fm.horizontalAdvance(caption_) + 8, fm.height() + 4};
}

void GradientLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0.0, ToQColor(left_));
    g.setColorAt(1.0, ToQColor(right_));
    p.fillRect(rect(), g);
    p.setPen(ToQColor(fore_));
    p.drawText(rect().adjusted(4, 0, -4, 0), int(align_), caption_);
}
