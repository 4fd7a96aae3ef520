#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The pixels of a sparse surface, for measuring what a circuit draws on a
// screen too large to hold: tiles of kTileSide x kTileSide made on the first
// write to them, filled with the background colour. A pixel of a tile never
// written has the background colour.
inline constexpr int kTileShift = 5;
inline constexpr int kTileSide = 1 << kTileShift;
inline constexpr std::size_t kTileBytes = std::size_t{kTileSide} * kTileSide;

// The smallest and largest column and row of a set of pixels.
struct PixelBox {
  int left, top, right, bottom;
};

struct SparseTiles {
  int columns = 0;  // tiles across
  int rows = 0;     // tiles down
  std::uint8_t background = 0;
  bool failed = false;                     // a tile could not be had; writes went to `scratch`
  std::unique_ptr<std::uint8_t*[]> slots;  // columns x rows, row by row; null while untouched
  std::vector<std::unique_ptr<std::uint8_t[]>> pool;  // every tile made; the first `used` are in place
  std::vector<std::size_t> slotOfUsed;                // where each tile in place sits
  std::size_t used = 0;
  std::unique_ptr<std::uint8_t[]> scratch;
  // Every pixel written in another colour than the background since the last
  // clear lies in `written`; it is exact unless such a pixel was overwritten.
  bool anyWritten = false;
  PixelBox written = {};
};

// Room for a sparse surface of width x height pixels, every pixel `background`.
// False when the tile table cannot be had.
bool openTiles(SparseTiles& tiles, int width, int height, std::uint8_t background);

// Every pixel becomes `colour`: the tiles go back to the pool, none is freed.
void clearTiles(SparseTiles& tiles, std::uint8_t colour);

// Puts a fresh tile, all background, in `slot` and returns it.
std::uint8_t* makeTile(SparseTiles& tiles, std::size_t slot);

inline std::size_t tileSlot(const SparseTiles& tiles, int x, int y) {
  return static_cast<std::size_t>(y >> kTileShift) * static_cast<std::size_t>(tiles.columns) +
         static_cast<std::size_t>(x >> kTileShift);
}

inline std::size_t placeInTile(int x, int y) {
  return (static_cast<std::size_t>(y & (kTileSide - 1)) << kTileShift) + static_cast<std::size_t>(x & (kTileSide - 1));
}

// Where pixel (x, y) is kept, its tile made if need be.
inline std::uint8_t* sparsePixelPlace(SparseTiles& tiles, int x, int y) {
  const std::size_t slot = tileSlot(tiles, x, y);
  std::uint8_t* tile = tiles.slots[slot];
  if (tile == nullptr) tile = makeTile(tiles, slot);
  return tile + placeInTile(x, y);
}

// Row y, columns left..right, took `colour`.
inline void noteWrite(SparseTiles& tiles, int left, int right, int y, std::uint8_t colour) {
  if (colour == tiles.background) return;
  PixelBox& box = tiles.written;
  if (!tiles.anyWritten) {
    box = {left, y, right, y};
    tiles.anyWritten = true;
    return;
  }
  if (left < box.left) box.left = left;
  if (right > box.right) box.right = right;
  if (y < box.top) box.top = y;
  if (y > box.bottom) box.bottom = y;
}

inline std::uint8_t sparsePixel(const SparseTiles& tiles, int x, int y) {
  const std::uint8_t* tile = tiles.slots[tileSlot(tiles, x, y)];
  return tile != nullptr ? tile[placeInTile(x, y)] : tiles.background;
}

// The box of every pixel whose colour is not the background; false when there is none.
bool findInk(const SparseTiles& tiles, PixelBox& ink);

// Fills the box left..right x top..bottom, all on the surface, tile by tile:
// a tall thin box (a vertical line) looks up each tile once, not every row.
void fillTileBox(SparseTiles& tiles, int left, int top, int right, int bottom, std::uint8_t colour);

// Copies the `width` x `height` pixels from (left, top) on, all on the sparse
// surface, into `out`, row after row.
void copyTilePixels(const SparseTiles& tiles, int left, int top, int width, int height, std::uint8_t* out);
