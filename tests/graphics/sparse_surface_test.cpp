// The sparse surface that measures circuits: the same pixels as a surface in
// one piece for every operation, tiles only where something was drawn.

#include <gtest/gtest.h>

#include "graphics/line_fan.h"
#include "graphics/sparse_tiles.h"
#include "graphics/surface.h"

namespace {

// A bit of every operation, across tile borders and past the edges.
void drawEverything(Surface& screen) {
  setcolor(screen, 0);
  setfillstyle(screen, 1, 15);
  bar(screen, 0, 0, getmaxx(screen), getmaxy(screen));
  line(screen, -20, 3, 400, 190);
  line(screen, 63, 0, 63, 199);
  rectangle(screen, 60, 60, 130, 129);
  circle(screen, 128, 64, 9);
  setfillstyle(screen, 1, 4);
  fillellipse(screen, 298, 100, 5, 5);
  bar(screen, 200, 150, 260, 170);
  outtextxy(screen, 58, 20, "tiles");
  setcolor(screen, 15);
  line(screen, 61, 60, 70, 60);
  setcolor(screen, 2);
  drawLineFan(screen, {150, 90, 160, 20, 0, 10, 100});  // the fan's own path, cut by the bottom
  setfillstyle(screen, 1, 3);
  bar(screen, 94, -10, 95, 210);  // two wide, across the tile rows
  fillellipse(screen, 31, 95, 2, 2);  // a junction dot across a tile border
  fillellipse(screen, 299, 199, 5, 3);
}

// A pixel that a tile border, the clipping or a span split gets wrong.
TEST(SparseSurface, DrawsTheSamePixelsAsOnePiece) {
  Surface dense;
  Surface sparse;
  ASSERT_TRUE(initgraph(dense, {300, 200}));
  ASSERT_TRUE(initSparseGraph(sparse, {300, 200}));
  drawEverything(dense);
  drawEverything(sparse);
  for (int y = -2; y < 202; ++y) {
    for (int x = -2; x < 302; ++x) {
      ASSERT_EQ(getpixel(sparse, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                getpixel(dense, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)))
          << "at (" << x << ", " << y << ")";
    }
  }
}

// The measure costing the whole screen, or reading the clear colour wrongly.
TEST(SparseSurface, ClearingTheWholeScreenNeedsNoTile) {
  Surface sparse;
  ASSERT_TRUE(initSparseGraph(sparse, {kMaxScreenSide, kMaxScreenSide}));
  EXPECT_EQ(getpixel(sparse, 32766, 32766), 0);  // black, as a fresh screen
  setfillstyle(sparse, 1, 15);
  bar(sparse, 0, 0, getmaxx(sparse), getmaxy(sparse));
  EXPECT_EQ(sparse.tiles->used, 0u);
  EXPECT_EQ(getpixel(sparse, 20000, 100), 15);
  setcolor(sparse, 0);
  line(sparse, 0, 10, 200, 10);
  EXPECT_EQ(sparse.tiles->used, static_cast<std::size_t>(200 / kTileSide + 1));  // the tiles the line crosses
  PixelBox ink;
  ASSERT_TRUE(findInk(*sparse.tiles, ink));
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.right, 200);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.bottom, 10);
  bar(sparse, 0, 0, getmaxx(sparse), getmaxy(sparse));
  EXPECT_FALSE(findInk(*sparse.tiles, ink));
  setcolor(sparse, 0);
  line(sparse, 0, 10, 200, 10);
  bar(sparse, -3, -3, 32767, 32767);  // past the edges: still the whole screen
  EXPECT_EQ(sparse.tiles->used, 0u);
  EXPECT_FALSE(findInk(*sparse.tiles, ink));
}

// Ink found where white was drawn over black, or missed at a tile's last pixel.
TEST(SparseSurface, InkIsWhatIsNotTheBackground) {
  Surface sparse;
  ASSERT_TRUE(initSparseGraph(sparse, {1000, 1000}));
  setfillstyle(sparse, 1, 15);
  bar(sparse, 0, 0, 999, 999);
  setcolor(sparse, 0);
  line(sparse, 500, 500, 600, 500);
  setcolor(sparse, 15);
  line(sparse, 500, 500, 600, 500);
  PixelBox ink;
  EXPECT_FALSE(findInk(*sparse.tiles, ink));
  setcolor(sparse, 0);
  line(sparse, 127, 191, 127, 191);
  line(sparse, 999, 999, 999, 999);
  ASSERT_TRUE(findInk(*sparse.tiles, ink));
  EXPECT_EQ(ink.left, 127);
  EXPECT_EQ(ink.top, 191);
  EXPECT_EQ(ink.right, 999);
  EXPECT_EQ(ink.bottom, 999);
}

}  // namespace
