/*
 * Converts OleColor numbers to and from QColor and picks black or white text by background
 * brightness.
 */
#include "platform/Colour.h"

#include <QApplication>
#include <QPalette>

QColor ToQColor(OleColor c)
{
    if (c & 0x80000000u) {
        // System colours: only the button face is used by the program.
        if (QGuiApplication::instance())
            return QGuiApplication::palette().color(QPalette::Button);
        return QColor(0xF0, 0xF0, 0xF0);
    }
    // Red is the lowest byte, so 0x0000FF is pure red, not blue.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor FromQColor(const QColor& c)
{
    return OleRgb(c.red(), c.green(), c.blue());
}

OleColor ReadableTextOn(OleColor back)
{
    const QColor q = ToQColor(back);
    // The weights sum to 1000, keeping luma within 0-255; pure green gives 149, hence black text.
    const int luma = (q.red() * 299 + q.green() * 587 + q.blue() * 114) / 1000;
    return luma < 128 ? kWhite : kBlack;
}
