/*
 * Keeps a centred caption on a solid background; each colour setter stores its value and has
 * applyColours write both into the palette.
 */
#include "controls/MyLabel.h"

MyLabel::MyLabel(QWidget* parent)
    : MyLabel(QString(), parent)
{
}

MyLabel::MyLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    // Without this the label would not paint its Window colour.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    applyColours();
}

void MyLabel::SetBackColor(OleColor c)
{
    back_ = c;
    applyColours();
}

void MyLabel::SetForeColor(OleColor c)
{
    fore_ = c;
    applyColours();
}

void MyLabel::applyColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(back_));
    pal.setColor(QPalette::WindowText, ToQColor(fore_));
    setPalette(pal);
}
