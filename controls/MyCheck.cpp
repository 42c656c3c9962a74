#include "controls/MyCheck.h"

MyCheck::MyCheck(const QString& caption, int index, QWidget* parent)
    : QCheckBox(caption, parent)
    , index_(index)
{
    connect(this, &QCheckBox::clicked, this, [this] { emit Click(index_); });
    SetBackColor(back_);
}

void MyCheck::SetBackColor(OleColor c)
{
    back_ = c;
    // A check box fills its background in its background role (the button
    // colour) when asked to.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(backgroundRole(), ToQColor(c));
    pal.setColor(foregroundRole(), ToQColor(ReadableTextOn(c)));
    setPalette(pal);
}
