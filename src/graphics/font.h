#pragma once

#include <cstdint>

// The 8 x 8 PC character set used for all text on the screen.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 8;

// Row `row` (0 = top, 0..7) of the glyph for character code `code`; the most
// significant bit is the leftmost pixel. Rows outside 0..7 are empty.
std::uint8_t glyphRow(unsigned char code, int row);
