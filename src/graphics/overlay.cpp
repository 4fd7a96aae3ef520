#include "graphics/overlay.h"

bool overlaySurfaces(const Surface& older, const Surface& newer, Surface& overlay, OverlayCounts& counts) {
  counts = {};
  if (!initgraph(overlay, {older.width, older.height})) return false;
  // The overlay's colour, indexed by ink in older (bit 0) and ink in newer (bit 1).
  constexpr std::uint8_t kColourOf[4] = {kBackgroundColour, kInkOnlyInOldColour, kInkOnlyInNewColour,
                                         kInkInBothColour};
  const std::size_t pixelCount = static_cast<std::size_t>(older.width) * static_cast<std::size_t>(older.height);
  for (std::size_t i = 0; i < pixelCount; ++i) {
    const std::uint8_t a = older.pixels[i];
    const std::uint8_t b = newer.pixels[i];
    const unsigned inks = (a != kBackgroundColour ? 1u : 0u) | (b != kBackgroundColour ? 2u : 0u);
    overlay.pixels[i] = kColourOf[inks];
    counts.inkOnlyInOld += inks == 1;
    counts.inkOnlyInNew += inks == 2;
    counts.differing += a != b;
  }
  return true;
}
