/*
 * Stores a large surface as 32 x 32 tiles that are made only where something is written, and finds
 * the box of its ink. `slots` leads from a tile's position to its memory, and `slotOfUsed[i]`
 * leads back from `pool[i]` to its position for every i below `used`; makeTile and clearTiles keep
 * the three in step. openTiles must succeed before any other call. Writes widen `written` as they
 * go, and findInk searches the tiles only when that box is no longer tight.
 */
#include "graphics/sparse_tiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Widens `ink` by the pixels of one tile at tile column `column`, tile row
// `row`. Eight pixels a word: the columns that hold ink are gathered over all
// rows first, so each tile is read once and only its summary searched.
void addTileInk(const std::uint8_t* tile, int column, int row, std::uint8_t background, PixelBox& ink, bool& found) {
  constexpr int kWords = kTileSide / 8;
  const std::uint64_t blank = 0x0101010101010101ULL * background;
  std::uint64_t columns[kWords] = {};
  int top = -1, bottom = -1;
  for (int y = 0; y < kTileSide; ++y) {
    std::uint64_t rowInk = 0;
    for (int w = 0; w < kWords; ++w) {
      std::uint64_t word;
      std::memcpy(&word, tile + static_cast<std::size_t>(y) * kTileSide + static_cast<std::size_t>(w) * 8, sizeof word);
      // The XOR leaves a zero byte exactly where the pixel is background, so after all rows a
      // nonzero byte marks a column with ink.
      columns[w] |= word ^ blank;
      rowInk |= word ^ blank;
    }
    if (rowInk == 0) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  // A tile without ink leaves `ink` and `found` as they were.
  if (top < 0) return;
  std::uint8_t inkColumns[kTileSide];
  // Copying the words back to bytes makes byte k column k on any byte order.
  std::memcpy(inkColumns, columns, sizeof inkColumns);
  // Both searches end inside the array, because a row with ink was found and so some column byte
  // is nonzero.
  int first = 0;
  while (inkColumns[first] == 0) ++first;
  int last = kTileSide - 1;
  while (inkColumns[last] == 0) --last;
  // Tile positions become surface positions: tile column 2 with first ink column 5 gives 2 * 32 +
  // 5 = 69.
  const PixelBox here = {column * kTileSide + first, row * kTileSide + top, column * kTileSide + last,
                         row * kTileSide + bottom};
  // The first tile with ink replaces `ink`, whose earlier value means nothing until `found` is
  // set.
  ink = found ? PixelBox{std::min(ink.left, here.left), std::min(ink.top, here.top), std::max(ink.right, here.right),
                         std::max(ink.bottom, here.bottom)}
              : here;
  found = true;
}

bool inkAt(const SparseTiles& tiles, int x, int y) { return sparsePixel(tiles, x, y) != tiles.background; }

bool rowHoldsInk(const SparseTiles& tiles, int y, int left, int right) {
  for (int x = left; x <= right; ++x) {
    if (inkAt(tiles, x, y)) return true;
  }
  return false;
}

bool columnHoldsInk(const SparseTiles& tiles, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    if (inkAt(tiles, x, y)) return true;
  }
  return false;
}

// Whether the box is tight: each of its four edges holds some ink.
bool holdsInkOnEveryEdge(const SparseTiles& tiles, const PixelBox& box) {
  // No ink lies outside `written`, so ink on all four of its edges proves that it cannot shrink.
  return rowHoldsInk(tiles, box.top, box.left, box.right) && rowHoldsInk(tiles, box.bottom, box.left, box.right) &&
         columnHoldsInk(tiles, box.left, box.top, box.bottom) && columnHoldsInk(tiles, box.right, box.top, box.bottom);
}

}  // namespace

bool openTiles(SparseTiles& tiles, int width, int height, std::uint8_t background) {
  // Rounded up so that a partly covered tile counts: 100 pixels need (100 + 31) / 32 = 4 tiles.
  const int columns = (width + kTileSide - 1) / kTileSide;
  const int rows = (height + kTileSide - 1) / kTileSide;
  // The table depends only on the tile counts, so widths 97 and 128, both 4 tiles, can share it.
  if (tiles.slots == nullptr || tiles.columns != columns || tiles.rows != rows) {
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // The trailing parentheses set every slot to null, which means untouched.
    tiles.slots.reset(new (std::nothrow) std::uint8_t*[count]());
    // The old positions belong to the table just dropped; clearTiles below would otherwise use
    // them on the new one. The pool stays for reuse.
    tiles.used = 0;
    tiles.slotOfUsed.clear();
    if (tiles.slots == nullptr) return false;
    tiles.columns = columns;
    tiles.rows = rows;
  }
  // Taken in advance, since makeTile needs it just when memory has run out.
  if (tiles.scratch == nullptr) tiles.scratch.reset(new (std::nothrow) std::uint8_t[kTileBytes]);
  if (tiles.scratch == nullptr) return false;
  tiles.failed = false;
  clearTiles(tiles, background);
  return true;
}

void clearTiles(SparseTiles& tiles, std::uint8_t colour) {
  // Only the slots in use are reset, so the cost follows the tiles drawn on and not the size of
  // the table.
  for (std::size_t i = 0; i < tiles.used; ++i) tiles.slots[tiles.slotOfUsed[i]] = nullptr;
  tiles.used = 0;
  tiles.slotOfUsed.clear();
  tiles.background = colour;
  // `written` keeps its old value; noteWrite starts it afresh at the next ink.
  tiles.anyWritten = false;
}

// The slot must be null: a second tile for it would leave two pool entries claiming one position.
std::uint8_t* makeTile(SparseTiles& tiles, std::size_t slot) {
  if (tiles.used == tiles.pool.size()) {
    std::unique_ptr<std::uint8_t[]> tile(new (std::nothrow) std::uint8_t[kTileBytes]);
    if (tile == nullptr) {
      // Nothing drawn is lost silently: the measure reports the failure.
      tiles.failed = true;
      // The slot stays null, so its pixels still read as background and the next write there tries
      // again.
      return tiles.scratch.get();
    }
    tiles.pool.push_back(std::move(tile));
  }
  std::uint8_t* tile = tiles.pool[tiles.used++].get();
  // A tile from the pool may still hold pixels from before the last clear.
  std::memset(tile, tiles.background, kTileBytes);
  tiles.slotOfUsed.push_back(slot);
  tiles.slots[slot] = tile;
  return tile;
}

// `ink` is set only when the result is true.
bool findInk(const SparseTiles& tiles, PixelBox& ink) {
  if (!tiles.anyWritten) return false;
  if (holdsInkOnEveryEdge(tiles, tiles.written)) {
    ink = tiles.written;
    return true;
  }
  // Ink was overwritten at an edge of the box: the tiles tell what is left.
  bool found = false;
  for (std::size_t i = 0; i < tiles.used; ++i) {
    const std::size_t slot = tiles.slotOfUsed[i];
    // Undoes tileSlot: with 4 tile columns, slot 6 is column 2, row 1.
    const int column = static_cast<int>(slot % static_cast<std::size_t>(tiles.columns));
    const int row = static_cast<int>(slot / static_cast<std::size_t>(tiles.columns));
    addTileInk(tiles.pool[i].get(), column, row, tiles.background, ink, found);
  }
  return found;
}

// Needs left <= right and top <= bottom, since the noteWrite calls at the end widen the box even
// if nothing was filled.
void fillTileBox(SparseTiles& tiles, int left, int top, int right, int bottom, std::uint8_t colour) {
  for (int bandTop = top, bandEnd; bandTop <= bottom; bandTop = bandEnd + 1) {
    // Setting the low five bits gives the last row of the same tile: 40 becomes 63.
    bandEnd = std::min(bottom, bandTop | (kTileSide - 1));
    for (int x = left, runEnd; x <= right; x = runEnd + 1) {
      runEnd = std::min(right, x | (kTileSide - 1));
      // One lookup serves the whole run, which never leaves its tile; adding kTileSide moves one
      // row down.
      std::uint8_t* at = sparsePixelPlace(tiles, x, bandTop);
      for (int y = bandTop; y <= bandEnd; ++y, at += kTileSide) {
        std::memset(at, colour, static_cast<std::size_t>(runEnd - x + 1));
      }
    }
  }
  // The top and bottom rows are enough to widen `written` by the whole box.
  noteWrite(tiles, left, right, top, colour);
  noteWrite(tiles, left, right, bottom, colour);
}

// The background in one fill, then the tiles in place over it: most of a
// fitted screen is background, and only the tiles drawn on are read.
void copyTilePixels(const SparseTiles& tiles, int left, int top, int width, int height, std::uint8_t* out) {
  const std::size_t stride = static_cast<std::size_t>(width);
  std::memset(out, tiles.background, stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < tiles.used; ++i) {
    const std::size_t slot = tiles.slotOfUsed[i];
    const int tileLeft = static_cast<int>(slot % static_cast<std::size_t>(tiles.columns)) * kTileSide;
    const int tileTop = static_cast<int>(slot / static_cast<std::size_t>(tiles.columns)) * kTileSide;
    // The overlap of window and tile, right end excluded: a window from 40, 100 wide, and a tile
    // from 32 give 40 to 64.
    const int x1 = std::max(left, tileLeft), x2 = std::min(left + width, tileLeft + kTileSide);
    const int y1 = std::max(top, tileTop), y2 = std::min(top + height, tileTop + kTileSide);
    if (x1 >= x2 || y1 >= y2) continue;
    const std::uint8_t* tile = tiles.pool[i].get();
    for (int y = y1; y < y2; ++y) {
      std::memcpy(out + static_cast<std::size_t>(y - top) * stride + static_cast<std::size_t>(x1 - left),
                  tile + placeInTile(x1, y), static_cast<std::size_t>(x2 - x1));
    }
  }
}
