#pragma once
#include "common/Colour.h"

#include <cstdint>
#include <optional>

// The twelve channel colours. A channel's colour is a palette index 0-11 on
// the wire, in ParamCache and in the grid cell, an RGB565 word in ParamRecord
// and a display colour on screen.
constexpr int kPaletteSize = 12;

struct PaletteEntry {
    OleColor color;  // display colour, &HBBGGRR
    uint16_t rgb565; // word held in ParamRecord
};

// Display colour of an index; &HFFFFFF outside 0..11.
OleColor PaletteColor(int64_t index);
// RGB565 word of an index 0..11; nothing outside.
std::optional<uint16_t> PaletteRgb565(int64_t index);
// Index of an RGB565 word; nothing for a word that is none of the twelve.
std::optional<int> PaletteIndexOfRgb565(uint16_t word);
