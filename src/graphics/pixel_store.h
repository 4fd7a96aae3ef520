#pragma once

// Where a surface keeps its pixels: in rows (a dense store) or in tiles made
// on the first write (a sparse store, graphics/sparse_tiles.h). Both take the
// same writes, and every coordinate given to them lies on the surface: the
// clipping (graphics/raster.h) is done before, once for both.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/sparse_tiles.h"

// `count` bytes of `colour` from `at` on. Most spans are a few pixels (the
// rows of a junction dot, a column of a vertical line): those are written by
// a few stores that may overlap, not by a call of memset.
inline void fillBytes(std::uint8_t* at, std::size_t count, std::uint8_t colour) {
  if (count > 16) {
    std::memset(at, colour, count);
    return;
  }
  const std::uint64_t word = 0x0101010101010101u * colour;
  if (count >= 8) {
    std::memcpy(at, &word, 8);
    std::memcpy(at + count - 8, &word, 8);
  } else if (count >= 4) {
    const auto half = static_cast<std::uint32_t>(word);
    std::memcpy(at, &half, 4);
    std::memcpy(at + count - 4, &half, 4);
  } else if (count > 0) {
    at[0] = colour;
    at[count / 2] = colour;
    at[count - 1] = colour;
  }
}

// Rows of `width` colour indices, one after the other.
struct DenseStore {
  std::uint8_t* pixels;
  int width, height;

  std::uint8_t* place(int x, int y) const {
    return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  std::uint8_t pixel(int x, int y) const { return *place(x, y); }
  void plot(int x, int y, std::uint8_t colour) const { *place(x, y) = colour; }
  // Columns left..right of row y, left <= right.
  void fillSpan(int y, int left, int right, std::uint8_t colour) const {
    fillBytes(place(left, y), static_cast<std::size_t>(right - left + 1), colour);
  }
  // The box left..right x top..bottom, left <= right and top <= bottom.
  void fillBox(int left, int top, int right, int bottom, std::uint8_t colour) const {
    const std::size_t stride = static_cast<std::size_t>(width);
    const std::size_t count = static_cast<std::size_t>(right - left + 1);
    std::uint8_t* row = place(left, top);
    for (int y = top; y <= bottom; ++y, row += stride) fillBytes(row, count, colour);
  }
};

// The tiles of a sparse surface; every write also widens the box of the ink.
struct SparseStore {
  SparseTiles* tiles;
  int width, height;

  std::uint8_t pixel(int x, int y) const { return sparsePixel(*tiles, x, y); }
  void plot(int x, int y, std::uint8_t colour) const {
    *sparsePixelPlace(*tiles, x, y) = colour;
    noteWrite(*tiles, x, x, y, colour);
  }
  void fillSpan(int y, int left, int right, std::uint8_t colour) const {
    for (int from = left; from <= right;) {
      const int tileEnd = std::min(right, from | (kTileSide - 1));
      std::uint8_t* start = sparsePixelPlace(*tiles, from, y);
      std::fill(start, start + (tileEnd - from + 1), colour);
      from = tileEnd + 1;
    }
    noteWrite(*tiles, left, right, y, colour);
  }
  void fillBox(int left, int top, int right, int bottom, std::uint8_t colour) const {
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1) {
      clearTiles(*tiles, colour);  // the whole surface: no tile is needed
      return;
    }
    fillTileBox(*tiles, left, top, right, bottom, colour);
  }
};
