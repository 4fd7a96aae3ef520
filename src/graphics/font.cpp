#include "graphics/font.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL2_gfxPrimitives_font.h>

#include "graphics/surface.h"

static_assert(sizeof gfxPrimitivesFontdata == 256 * kGlyphHeight, "one 8-row glyph per code");

std::uint8_t glyphRow(unsigned char code, int row) {
  if (row < 0 || row >= kGlyphHeight) return 0;
  return gfxPrimitivesFontdata[code * kGlyphHeight + row];
}

namespace {

// Draws the ink of one glyph with its top-left corner at (left, top), the part
// of it that is on screen; the background stays as it is.
void drawGlyph(Surface& screen, int left, int top, unsigned char code) {
  const int firstRow = std::max(0, -top);
  const int lastRow = std::min(kGlyphHeight - 1, kScreenHeight - 1 - top);
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min(kGlyphWidth - 1, kScreenWidth - 1 - left);
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::uint8_t bits = glyphRow(code, row);
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (bits & (0x80 >> column)) screen.pixels[top + row][left + column] = screen.drawColor;
    }
  }
}

}  // namespace

void outtextxy(Surface& screen, std::int16_t x, std::int16_t y, const char* text) {
  if (text == nullptr || y >= kScreenHeight || y + kGlyphHeight <= 0) return;
  // In int, so text running past the right edge never wraps around to the left.
  int left = x;
  for (const char* c = text; *c != '\0' && left < kScreenWidth; ++c, left += kGlyphWidth) {
    if (left + kGlyphWidth > 0) drawGlyph(screen, left, y, static_cast<unsigned char>(*c));
  }
}
