#pragma once
#include <QColor>
#include <QPalette>
#include <cstdint>
#include <initializer_list>

// Colours are kept as &HBBGGRR integers: blue in the high byte, red in the
// low byte (0xFF is red, 0xFF0000 blue). 0x8000000F is the system's
// button-face colour. All conversion to Qt colours happens here.
using OleColor = uint32_t;

constexpr OleColor kButtonFace = 0x8000000Fu;
constexpr OleColor kGreen = 0x00FF00u;
constexpr OleColor kRed = 0x0000FFu;
constexpr OleColor kBlack = 0x000000u;
constexpr OleColor kWhite = 0xFFFFFFu;

QColor ToQColor(OleColor c);
OleColor FromQColor(const QColor& c);
constexpr OleColor OleRgb(int r, int g, int b)
{
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}
// A text colour that reads well on the given back colour: black or white,
// whichever stands out more from it.
OleColor ReadableTextOn(OleColor back);

// Relative luminance (0 black .. 1 white) and the contrast ratio of two
// colours (1 .. 21), as the common accessibility rules measure them.
double RelativeLuminance(const QColor& c);
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast a text keeps against what it is drawn on, a disabled
// control's text included.
constexpr double kMinTextContrast = 4.5;
// The text of a disabled control: the normal text colour faded toward the
// first background as far as it goes while it keeps kMinTextContrast
// against every background given (a gradient's darkest and lightest
// colours under the text, say). The normal colour when even that falls short.
QColor DisabledTextOn(const QColor& text, std::initializer_list<QColor> backs);
// The palette with its disabled texts (window, button and entry texts) faded
// that way, so greyed controls stay readable.
QPalette WithReadableDisabledTexts(QPalette palette);
// Makes the application's palette so; each program calls it at its start.
void UseReadableDisabledTexts();
