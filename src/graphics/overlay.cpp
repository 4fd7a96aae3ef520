#include "graphics/overlay.h"

#include <algorithm>
#include <cstring>

bool overlaySurfaces(const Surface& older, const Surface& newer, Surface& overlay, OverlayCounts& counts) {
  counts = {};
  if (!initgraph(overlay, {older.width, older.height})) return false;
  // The overlay's colour, indexed by ink in older (bit 0) and ink in newer (bit 1).
  constexpr std::uint8_t kColourOf[4] = {kBackgroundColour, kInkOnlyInOldColour, kInkOnlyInNewColour,
                                         kInkInBothColour};
  const std::size_t pixelCount = static_cast<std::size_t>(older.width) * static_cast<std::size_t>(older.height);
  // Most of a picture is white in both: eight such pixels at once are white
  // in the overlay and count nowhere. The counts are kept in locals, which
  // the pixel stores cannot alias.
  constexpr std::uint64_t kWhiteWord = 0x0101010101010101ull * kBackgroundColour;
  OverlayCounts local;
  for (std::size_t i = 0; i < pixelCount;) {
    std::uint64_t a8 = 0, b8 = 0;
    if (i + 8 <= pixelCount) {
      std::memcpy(&a8, older.pixels + i, 8);
      std::memcpy(&b8, newer.pixels + i, 8);
      if (a8 == kWhiteWord && b8 == kWhiteWord) {
        std::memcpy(overlay.pixels + i, &kWhiteWord, 8);
        i += 8;
        continue;
      }
    }
    const std::size_t end = std::min(i + 8, pixelCount);
    for (; i < end; ++i) {
      const std::uint8_t a = older.pixels[i];
      const std::uint8_t b = newer.pixels[i];
      const unsigned inks = (a != kBackgroundColour ? 1u : 0u) | (b != kBackgroundColour ? 2u : 0u);
      overlay.pixels[i] = kColourOf[inks];
      local.inkOnlyInOld += inks == 1;
      local.inkOnlyInNew += inks == 2;
      local.differing += a != b;
    }
  }
  counts = local;
  return true;
}

void recolourOverlay(Surface& overlay, const OverlayColours& colours) {
  if (colours.older == kInkOnlyInOldColour && colours.newer == kInkOnlyInNewColour) return;
  const std::size_t count = static_cast<std::size_t>(overlay.width) * static_cast<std::size_t>(overlay.height);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t& pixel = overlay.pixels[i];
    if (pixel == kInkOnlyInOldColour) pixel = colours.older;
    else if (pixel == kInkOnlyInNewColour) pixel = colours.newer;
  }
}
