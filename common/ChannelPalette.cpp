/*
 * Looks colours up in one fixed table, by position or by RGB565 word. A bad index gives white or
 * nothing, and a word must match an entry exactly.
 */
#include "common/ChannelPalette.h"

#include <array>

namespace {

// The position is the index, so reordering entries changes what a stored index means. The words
// must stay distinct, or the reverse search would stop at the first of two equal ones.
constexpr std::array<PaletteEntry, kPaletteSize> kPalette{{
    {0xFF0000u, 0x001F},
    {0x00FF00u, 0x07E0},
    {0xFFFF00u, 0x07FF},
    {0x0000FFu, 0xF800},
    {0xFF80FFu, 0xF81F},
    {0x80C0FFu, 0xFDA0},
    {0x800000u, 0x000F},
    {0x008000u, 0x03E0},
    {0x808000u, 0x03EF},
    {0x000080u, 0x7800},
    {0x800080u, 0xE01C},
    {0x00C0C0u, 0x7BE0},
}};

} // namespace

OleColor PaletteColor(int64_t index)
{
    if (index < 0 || index >= kPaletteSize)
        return kWhite;
    return kPalette[size_t(index)].color;
}

std::optional<uint16_t> PaletteRgb565(int64_t index)
{
    if (index < 0 || index >= kPaletteSize)
        return std::nullopt;
    return kPalette[size_t(index)].rgb565;
}

std::optional<int> PaletteIndexOfRgb565(uint16_t word)
{
    for (int i = 0; i < kPaletteSize; ++i) {
        if (kPalette[size_t(i)].rgb565 == word)
            return i;
    }
    return std::nullopt;
}
