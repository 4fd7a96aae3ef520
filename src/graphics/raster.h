#pragma once

// Pixel writes of the graphics operations. Every pixel an operation puts on
// the surface goes through these, and they are where drawing is clipped to
// the surface: an operation may hand them any coordinates.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

inline bool holdsPixel(const Surface& screen, long long x, long long y) {
  return x >= 0 && x < screen.width && y >= 0 && y < screen.height;
}

inline std::uint8_t* pixelPlace(Surface& screen, int x, int y) {
  return screen.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
         static_cast<std::size_t>(x);
}

// Pixels left..right of row y of a sparse surface, all on it.
inline void fillSparseSpan(SparseTiles& tiles, int y, int left, int right, std::uint8_t colour) {
  while (left <= right) {
    const int tileEnd = std::min(right, (left | (kTileSide - 1)));
    std::uint8_t* start = sparsePixelPlace(tiles, left, y);
    std::fill(start, start + (tileEnd - left + 1), colour);
    left = tileEnd + 1;
  }
}

inline void plotSparse(SparseTiles& tiles, int x, int y, std::uint8_t colour) {
  *sparsePixelPlace(tiles, x, y) = colour;
  noteWrite(tiles, x, x, y, colour);
}

// One pixel, if it lies on the surface.
inline void plot(Surface& screen, long long x, long long y, std::uint8_t colour) {
  if (!holdsPixel(screen, x, y)) return;
  if (screen.tiles) plotSparse(*screen.tiles, static_cast<int>(x), static_cast<int>(y), colour);
  else *pixelPlace(screen, static_cast<int>(x), static_cast<int>(y)) = colour;
}

// Pixels left..right of row y, the part of them on the surface.
inline void fillSpan(Surface& screen, long long y, long long left, long long right, std::uint8_t colour) {
  if (y < 0 || y >= screen.height) return;
  left = std::max<long long>(left, 0);
  right = std::min<long long>(right, screen.width - 1);
  if (left > right) return;
  if (screen.tiles) {
    fillSparseSpan(*screen.tiles, static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), colour);
    noteWrite(*screen.tiles, static_cast<int>(left), static_cast<int>(right), static_cast<int>(y), colour);
    return;
  }
  std::fill(pixelPlace(screen, static_cast<int>(left), static_cast<int>(y)),
            pixelPlace(screen, static_cast<int>(right), static_cast<int>(y)) + 1, colour);
}

// The inclusive box, corners in any order, the part of it on the surface.
inline void fillBox(Surface& screen, long long x1, long long y1, long long x2, long long y2, std::uint8_t colour) {
  if (screen.tiles && std::min(x1, x2) <= 0 && std::min(y1, y2) <= 0 && std::max(x1, x2) >= screen.width - 1 &&
      std::max(y1, y2) >= screen.height - 1) {
    clearTiles(*screen.tiles, colour);  // the whole surface: no tile is needed
    return;
  }
  const long long top = std::max<long long>(std::min(y1, y2), 0);
  const long long bottom = std::min<long long>(std::max(y1, y2), screen.height - 1);
  const long long left = std::max<long long>(std::min(x1, x2), 0);
  const long long right = std::min<long long>(std::max(x1, x2), screen.width - 1);
  if (screen.tiles) {
    if (top <= bottom && left <= right) {
      fillTileBox(*screen.tiles, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                  static_cast<int>(bottom), colour);
    }
    return;
  }
  for (long long y = top; y <= bottom; ++y) fillSpan(screen, y, std::min(x1, x2), std::max(x1, x2), colour);
}

// The set bits of `bits` as pixels from column `left` on, the most significant first.
inline void plotBits(Surface& screen, long long left, long long y, std::uint8_t bits, std::uint8_t colour) {
  for (int column = 0; bits != 0; ++column, bits = static_cast<std::uint8_t>(bits << 1)) {
    if (bits & 0x80) plot(screen, left + column, y, colour);
  }
}
