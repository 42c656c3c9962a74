/*
 * Paints flat-coloured buttons and keeps a set of them in step. A press comes out as Click with
 * the button's index, while the setters only store state and ask for a repaint. The press itself
 * does not change the value or the colour, so whoever handles Click calls Select or MarkChosen to
 * show it. Those two are independent: one sets the frame, the other the back colour.
 */
#include "controls/ChoiceButton.h"

#include <QPainter>

ChoiceButton::ChoiceButton(const QString& caption, int index, QWidget* parent)
    : QPushButton(caption, parent)
    , index_(index)
{
    connect(this, &QPushButton::clicked, this, [this] { emit Click(index_); });
}

void ChoiceButton::SetBackColor(OleColor c)
{
    back_ = c;
    update();
}

void ChoiceButton::SetValue(bool selected)
{
    value_ = selected;
    update();
}

void ChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = ToQColor(back_);
    p.fillRect(rect(), back);
    // A translucent black darkens the button while it is pressed, whatever its back colour.
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 40));
    // Half a pixel in, so a one-pixel line falls on whole pixels inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (value_) {
        // Sunken: dark top-left, light bottom-right, two pixels wide.
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 2));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    } else {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(r);
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
    // Black or white after the colour; greyed when disabled, yet as readable
    // on the chosen green as on the button face.
    const QColor ink = ToQColor(ReadableTextOn(FromQColor(back)));
    p.setPen(isEnabled() ? ink : DisabledTextOn(ink, {back}));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void ChoiceSet::MarkChosen(int index) const
{
    // An index that no button has turns the whole set to button face.
    for (ChoiceButton* b : buttons_)
        b->SetBackColor(b->Index() == index ? kChosen : kButtonFace);
}

void ChoiceSet::Select(int index) const
{
    for (ChoiceButton* b : buttons_)
        b->SetValue(b->Index() == index);
}

int ChoiceSet::Selected() const
{
    // Should several be selected, the first in the list wins.
    for (ChoiceButton* b : buttons_)
        if (b->Value())
            return b->Index();
    return -1;
}

int ChoiceSet::IndexOfCaption(const QString& caption) const
{
    for (ChoiceButton* b : buttons_)
        if (b->Caption() == caption)
            return b->Index();
    return -1;
}
