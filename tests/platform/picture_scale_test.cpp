// The screen scaled to the window: a whole factor first, then one smooth
// step, so that lines keep one thickness and none is dropped.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/picture_scale.h"
#include "support/picture.h"

namespace {

// One row of `screen` scaled to `width` window pixels, as grey levels 0..255
// (the screen holds only black and white).
std::vector<int> scaledLevels(const Surface& screen, int width) {
  AxisScale columns, rows;
  makeAxisScale(columns, screen.width, width);
  makeAxisScale(rows, screen.height, 1);
  ScaleWork work;
  startScaling(work, width);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width));
  scaleRow(screen, columns, rows, 0, work, out.data());
  std::vector<int> levels;
  for (std::uint32_t rgb : out) levels.push_back(static_cast<int>(rgb & 0xFF));
  return levels;
}

// The one column of `screen` (one pixel wide) scaled to `height` window rows,
// as grey levels, the rows taken in order as the window takes them.
std::vector<int> scaledColumn(const Surface& screen, int height) {
  AxisScale columns, rows;
  makeAxisScale(columns, 1, 1);
  makeAxisScale(rows, screen.height, height);
  ScaleWork work;
  startScaling(work, 1);
  std::vector<int> levels;
  for (int y = 0; y < height; ++y) {
    std::uint32_t rgb = 0;
    scaleRow(screen, columns, rows, y, work, &rgb);
    levels.push_back(static_cast<int>(rgb & 0xFF));
  }
  return levels;
}

// A white row of `width` pixels with black ones at `lines`.
std::unique_ptr<Surface> rowWithLines(int width, const std::vector<int>& lines) {
  auto screen = picture::openScreen({width, 1});
  picture::fill(*screen, 15);
  for (int x : lines) picture::pixel(*screen, x, 0) = 0;
  return screen;
}

// A whole factor that does not repeat each pixel exactly, or mixes colours.
TEST(PictureScale, AWholeFactorRepeatsEachPixel) {
  auto screen = rowWithLines(4, {1, 2});
  EXPECT_EQ(scaledLevels(*screen, 12), (std::vector<int>{255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}));
}

// Lines of one pixel that come out 2 or 3 pixels thick, as nearest neighbour
// gives them at a factor of 2.74: each must carry the same ink, to rounding.
TEST(PictureScale, EveryLineKeepsTheSameWeight) {
  const std::vector<int> lines{0, 5, 9, 17, 100, 203, 349};
  auto screen = rowWithLines(350, lines);
  const std::vector<int> levels = scaledLevels(*screen, 960);
  std::vector<int> ink;
  for (int line : lines) {
    const int centre = line * 960 / 350;
    int sum = 0;
    for (int x = centre - 3; x <= centre + 5; ++x) {
      if (x >= 0 && x < 960) sum += 255 - levels[static_cast<std::size_t>(x)];
    }
    ink.push_back(sum);
  }
  const int expected = 255 * 960 / 350;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_NEAR(ink[i], expected, 2);
  }
}

// Rows of a window that reuse the wrong screen row scaled across for an
// earlier one: upwards and downwards every row is what the rule gives.
TEST(PictureScale, RowsFollowTheSameRuleAsColumns) {
  const std::vector<int> lines{0, 5, 9, 17, 100, 203, 349};
  for (int height : {960, 200, 350, 700}) {
    SCOPED_TRACE(height);
    auto row = rowWithLines(350, lines);
    auto column = picture::openScreen({1, 350});
    for (int y = 0; y < 350; ++y) picture::pixel(*column, 0, y) = picture::pixel(*row, y, 0);
    EXPECT_EQ(scaledColumn(*column, height), scaledLevels(*row, height));
  }
}

// A line that vanishes in a window smaller than the screen, as sampling drops
// the columns between its samples.
TEST(PictureScale, NoLineIsDroppedWhenTheWindowIsSmaller) {
  for (int line = 0; line < 640; ++line) {
    SCOPED_TRACE(line);
    auto screen = rowWithLines(640, {line});
    const std::vector<int> levels = scaledLevels(*screen, 200);
    int darkest = 255;
    for (int level : levels) darkest = std::min(darkest, level);
    EXPECT_LE(darkest, 255 - 255 * 100 / 640);
  }
}

}  // namespace
