#pragma once
#include <QColor>
#include <cstdint>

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
// A text colour that reads well on the given back colour (black or white).
OleColor ReadableTextOn(OleColor back);
