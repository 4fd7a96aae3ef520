#pragma once

// Where a surface keeps its pixels: in rows (a dense store) or in tiles made
// on the first write (a sparse store, graphics/sparse_tiles.h). Both take the
// same writes, and every coordinate given to them lies on the surface: the
// clipping (graphics/raster.h) is done before, once for both.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/sparse_tiles.h"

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
    std::fill(place(left, y), place(right, y) + 1, colour);
  }
  // The box left..right x top..bottom, left <= right and top <= bottom. Most
  // boxes are vertical lines: a column is written without a fill call a row.
  void fillBox(int left, int top, int right, int bottom, std::uint8_t colour) const {
    const std::size_t stride = static_cast<std::size_t>(width);
    const std::size_t count = static_cast<std::size_t>(right - left + 1);
    std::uint8_t* row = place(left, top);
    for (int y = top; y <= bottom; ++y, row += stride) {
      if (count == 1) *row = colour;
      else std::fill(row, row + count, colour);
    }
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
