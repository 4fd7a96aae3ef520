#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/sparse_tiles.h"

// The screen the circuit is drawn on: width x height pixels of 16 colours,
// held in memory, and the graphics operations on it.

inline constexpr int kDefaultScreenWidth = 640;
inline constexpr int kDefaultScreenHeight = 350;

// The operations take signed 16-bit coordinates, so no side is longer than
// this; and no screen has more pixels than kMaxScreenPixels.
inline constexpr int kMaxScreenSide = 32767;
inline constexpr long long kMaxScreenPixels = 1LL << 27;

struct ScreenSize {
  int width = kDefaultScreenWidth;
  int height = kDefaultScreenHeight;
};

constexpr bool operator==(ScreenSize a, ScreenSize b) { return a.width == b.width && a.height == b.height; }

// Whether a screen of this size can be made: each side 1 to kMaxScreenSide,
// at most kMaxScreenPixels in all.
constexpr bool isValidScreenSize(ScreenSize size) {
  return size.width >= 1 && size.width <= kMaxScreenSide && size.height >= 1 && size.height <= kMaxScreenSide &&
         static_cast<long long>(size.width) * size.height <= kMaxScreenPixels;
}

// The 16 colours of the default EGA palette as 0xRRGGBB: 0 black, 15 white.
extern const std::uint32_t kEgaPalette[16];

struct DrawingRecord;

// The pixels are colour indices 0..15, row by row. `pixels` points into
// `memory`, which is allocated once for the size the screen is opened at.
// A sparse surface (opened by initSparseGraph) keeps them in `tiles` instead,
// and has no rows to hand out.
struct Surface {
  int width = 0;
  int height = 0;
  std::uint8_t* pixels = nullptr;
  std::unique_ptr<std::uint8_t[]> memory;
  std::unique_ptr<SparseTiles> tiles;
  std::uint8_t drawColor = 15;
  std::uint8_t fillColor = 15;
  // Where the operations also note what they draw (graphics/drawing_record.h);
  // null, the default, for none.
  DrawingRecord* record = nullptr;
};

// The colour of pixel (x, y), which must lie on the surface.
std::uint8_t pixelAt(const Surface& screen, int x, int y);

// Row y of a surface that is not sparse, `width` colour indices.
inline const std::uint8_t* rowOf(const Surface& screen, int y) {
  return screen.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width);
}

// Opens the screen at `size`: the pixels black, drawing and fill colour
// white. Memory is allocated only when the size differs from the last one;
// false when it cannot be had (the surface is then left closed, 0 x 0).
bool initgraph(Surface& screen, ScreenSize size);

// Makes `target` a copy of `source`, pixels and colours; memory is allocated
// only when the sizes differ. False when it cannot be had.
bool copySurface(Surface& target, const Surface& source);

// Opens the screen at `size` holding the pixels of the sparse surface
// `source` from (left, top) on, which must all lie on it, and its drawing
// and fill colour: the picture cropped, as if drawn there. A screen with a
// record gets the source's record cropped likewise (cropRecord).
bool initgraphFromSparse(Surface& screen, ScreenSize size, const Surface& source, int left, int top);

// Opens the screen at `size` as a sparse surface, any size up to kMaxScreenSide
// on a side: memory only for the tiles that drawing touches. Otherwise as initgraph.
bool initSparseGraph(Surface& screen, ScreenSize size);

// The graphics operations, under the names the drawing code has always used.
// Every coordinate is a signed 16-bit value; everything is clipped to the screen.
std::int16_t getmaxx(const Surface& screen);
std::int16_t getmaxy(const Surface& screen);
void setcolor(Surface& screen, std::int16_t color);
// Every pattern fills solid: the only one ever asked for.
void setfillstyle(Surface& screen, std::int16_t pattern, std::int16_t color);
void bar(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void line(Surface& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void rectangle(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void circle(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t radius);
void fillellipse(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t xRadius, std::int16_t yRadius);
void outtextxy(Surface& screen, std::int16_t x, std::int16_t y, const char* text);
// The colour of the pixel, 0 (black) off the screen.
std::int16_t getpixel(const Surface& screen, std::int16_t x, std::int16_t y);
