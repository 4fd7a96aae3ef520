/*
 * Draws text glyph by glyph from the 8 x 8 bitmap font of SDL2_gfx, setting only the glyphs' own
 * pixels, and records it first when the surface has a record.
 */
#include "graphics/font.h"

#include <cstdint>

#include <SDL2/SDL2_gfxPrimitives_font.h>

#include "graphics/drawing_record.h"
#include "graphics/raster.h"
#include "graphics/surface.h"
#include "graphics/text_glyphs.h"

static_assert(sizeof gfxPrimitivesFontdata == 256 * kGlyphHeight, "one 8-row glyph per code");

std::uint8_t glyphRow(unsigned char code, int row) {
  if (row < 0 || row >= kGlyphHeight) return 0;
  // Glyphs lie one after another, a byte a row: code 65, row 2 is byte 65 * 8 + 2 = 522.
  return gfxPrimitivesFontdata[code * kGlyphHeight + row];
}

void outtextxy(Surface& screen, std::int16_t x, std::int16_t y, const char* text) {
  if (text == nullptr) return;
  if (screen.record != nullptr) recordText(screen, x, y, text);
  // Counted in a wide integer, so text running past the right edge never
  // wraps around to the left.
  const std::uint8_t colour = screen.drawColor;
  onPixelStore(screen, [&](const auto& store) {
    long long left = x;
    for (const char* c = text; *c != '\0'; left += kGlyphWidth) {
      const TextGlyph glyph = firstGlyph(c);
      for (int row = 0; row < kGlyphHeight; ++row) plotBits(store, left, y + row, glyphRow(glyph.code, row), colour);
      // Advances by the bytes this glyph used, which may be more than one.
      c += glyph.length;
    }
  });
}
