#pragma once

// Pixel writes of the graphics operations. Every pixel an operation puts on
// the surface goes through these, and they are where drawing is clipped to
// the surface: an operation may hand them any coordinates. They write to a
// pixel store (graphics/pixel_store.h), which an operation takes once from
// its surface with onPixelStore, so that no pixel asks how the surface keeps it.

#include <algorithm>
#include <cstdint>

#include "graphics/pixel_store.h"
#include "graphics/surface.h"

// Calls `operation` with the store of the surface's pixels and returns what
// it returns: the one place that tells a sparse surface from a dense one.
template <typename Screen, typename Operation>
decltype(auto) onPixelStore(Screen& screen, Operation&& operation) {
  if (screen.tiles) return operation(SparseStore{screen.tiles.get(), screen.width, screen.height});
  return operation(DenseStore{screen.pixels, screen.width, screen.height});
}

template <typename Store>
bool holdsPixel(const Store& store, long long x, long long y) {
  return x >= 0 && x < store.width && y >= 0 && y < store.height;
}

// One pixel, if it lies on the surface.
template <typename Store>
void plot(const Store& store, long long x, long long y, std::uint8_t colour) {
  if (holdsPixel(store, x, y)) store.plot(static_cast<int>(x), static_cast<int>(y), colour);
}

// Pixels left..right of row y, the part of them on the surface.
template <typename Store>
void fillSpan(const Store& store, long long y, long long left, long long right, std::uint8_t colour) {
  if (y < 0 || y >= store.height) return;
  left = std::max<long long>(left, 0);
  right = std::min<long long>(right, store.width - 1);
  if (left <= right) store.fillSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), colour);
}

// The inclusive box, corners in any order, the part of it on the surface.
template <typename Store>
void fillBox(const Store& store, long long x1, long long y1, long long x2, long long y2, std::uint8_t colour) {
  const long long top = std::max<long long>(std::min(y1, y2), 0);
  const long long bottom = std::min<long long>(std::max(y1, y2), store.height - 1);
  const long long left = std::max<long long>(std::min(x1, x2), 0);
  const long long right = std::min<long long>(std::max(x1, x2), store.width - 1);
  if (top > bottom || left > right) return;
  store.fillBox(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom),
                colour);
}

// The set bits of `bits` as pixels from column `left` on, the most significant first.
template <typename Store>
void plotBits(const Store& store, long long left, long long y, std::uint8_t bits, std::uint8_t colour) {
  for (int column = 0; bits != 0; ++column, bits = static_cast<std::uint8_t>(bits << 1)) {
    if (bits & 0x80) plot(store, left + column, y, colour);
  }
}
