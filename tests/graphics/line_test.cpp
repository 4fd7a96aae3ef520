#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "graphics/surface.h"
#include "support/picture.h"

namespace {

using picture::inkOf;
using picture::openScreen;
using picture::render;

constexpr std::uint8_t kInk = 13;

void plotIfOnScreen(Surface& screen, std::int64_t x, std::int64_t y) {
  if (x >= 0 && x < screen.width && y >= 0 && y < screen.height) {
    picture::pixel(screen, static_cast<int>(x), static_cast<int>(y)) = kInk;
  }
}

// The line walked pixel by pixel over its whole length, straight from the
// closed form, with no clipping cleverness: what line() must match.
void referenceLine(Surface& screen, int x1, int y1, int x2, int y2) {
  const std::int64_t dx = std::abs(x2 - x1);
  const std::int64_t dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  if (dx >= dy) {
    for (std::int64_t i = 0; i <= dx; ++i) {
      const std::int64_t step = dx == 0 ? 0 : (2 * i * dy + dx) / (2 * dx);
      plotIfOnScreen(screen, x1 + sx * i, y1 + sy * step);
    }
  } else {
    for (std::int64_t i = 0; i <= dy; ++i) {
      plotIfOnScreen(screen, x1 + sx * ((2 * i * dx + dy) / (2 * dy)), y1 + sy * i);
    }
  }
}

struct LineCase {
  const char* name;
  std::int16_t x1, y1, x2, y2;
  int left, top, width, height;  // the region pictured; nothing is drawn outside it
  const char* picture;
};

// Catches wrong rounding, a missing end point, a wrong starting end, or pixels
// that move when the line is clipped at an edge.
TEST(SurfaceLine, DrawsTheExpectedPixels) {
  const LineCase kCases[] = {
      {"single point", 3, 3, 3, 3, 2, 2, 3, 3, "...\n.#.\n...\n"},
      {"horizontal", 2, 1, 6, 1, 0, 0, 8, 3, "........\n..#####.\n........\n"},
      {"horizontal backwards", 6, 1, 2, 1, 0, 0, 8, 3, "........\n..#####.\n........\n"},
      {"vertical", 1, 3, 1, 1, 0, 0, 3, 5, "...\n.#.\n.#.\n.#.\n...\n"},
      {"45 degrees down", 1, 1, 4, 4, 1, 1, 4, 4, "#...\n.#..\n..#.\n...#\n"},
      {"45 degrees up", 4, 1, 1, 4, 1, 1, 4, 4, "...#\n..#.\n.#..\n#...\n"},
      {"shallow", 0, 0, 6, 2, 0, 0, 7, 3, "##.....\n..###..\n.....##\n"},
      {"shallow rounds from its first end", 0, 0, 4, 1, 0, 0, 5, 2, "##...\n..###\n"},
      {"shallow drawn backwards", 4, 1, 0, 0, 0, 0, 5, 2, "###..\n...##\n"},
      {"steep", 0, 0, 2, 6, 0, 0, 3, 7, "#..\n#..\n.#.\n.#.\n.#.\n..#\n..#\n"},
      {"steep drawn backwards", 1, 0, 0, 4, 0, 0, 2, 5, ".#\n.#\n#.\n#.\n#.\n"},
      {"clipped at the left edge", -4, 0, 4, 2, 0, 0, 6, 3, "......\n##....\n..###.\n"},
      {"clipped at the right edge", 635, 0, 643, 2, 634, 0, 6, 3, ".##...\n...###\n......\n"},
      {"clipped at the top edge", 0, -4, 2, 4, 0, 0, 3, 6, ".#.\n.#.\n..#\n..#\n..#\n...\n"},
      {"clipped at the bottom edge", 0, 345, 2, 353, 0, 344, 3, 6, "...\n#..\n#..\n.#.\n.#.\n.#.\n"},
      {"entering across the top edge", 0, -1, 3, 0, 0, 0, 5, 2, "..##.\n.....\n"},
      {"entering across the left edge", -1, 0, 0, 3, 0, 0, 2, 5, "..\n..\n#.\n#.\n..\n"},
      {"leaving across the bottom edge", 0, 348, 3, 350, 0, 347, 5, 3, ".....\n#....\n.##..\n"},
      {"leaving across the right edge", 638, 0, 640, 3, 636, 0, 4, 5, "..#.\n...#\n...#\n....\n....\n"},
      {"far off screen, ending on it", -32765, 0, 3, 2, 0, 0, 5, 4, ".....\n.....\n####.\n.....\n"},
      {"from far off, cutting a corner", -32768, -16037, 32767, 16730, 0, 346, 7, 4,
       ".......\n##.....\n..##...\n....##.\n"},
      {"from far off at 45 degrees, cutting a corner", -32000, 32002, 32002, -32000, 0, 0, 4, 4,
       "..#.\n.#..\n#...\n....\n"},
  };
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = openScreen();
    setcolor(*screen, kInk);
    line(*screen, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(render(*screen, c.left, c.top, c.width, c.height, inkOf(kInk)), c.picture);
    EXPECT_TRUE(picture::outsideIs(*screen, c.left, c.top, c.width, c.height, 0));
  }
}

// Catches clipping that puts pixels on the screen for a line that only passes nearby.
TEST(SurfaceLine, LinesThatMissTheScreenDrawNothing) {
  const std::int16_t kLines[][4] = {
      {-32768, -32768, 32767, -1},  {-32768, 32767, 32767, 32767}, {700, -32768, 700, 32767},
      {-1, -32768, -1, 32767},      {-10, 5, 5, -10},              {600, 400, 32767, -32768},
      {640, 0, 32767, 32767},       {-32768, 349, -1, 350},        {0, 350, 639, 32767},
  };
  for (const auto& l : kLines) {
    SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]) + " " + std::to_string(l[2]) + "," +
                 std::to_string(l[3]));
    auto screen = openScreen();
    line(*screen, l[0], l[1], l[2], l[3]);
    EXPECT_TRUE(picture::allAre(*screen, 0));
  }
}

std::int16_t randomCoordinate(std::mt19937& random, int kind, ScreenSize size) {
  const auto pick = [&random](int lo, int hi) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  switch (kind) {
    case 0:  // around the screen
      return pick(-50, std::min(32767, std::max(size.width, size.height) + 60));
    case 1: {  // just around an edge, where rounding at the clip matters most
      const int kEdges[] = {0, size.height, size.width};
      return static_cast<std::int16_t>(std::clamp(kEdges[pick(0, 2)] + pick(-4, 4), -32768, 32767));
    }
    case 2:  // anywhere
      return pick(-32768, 32767);
    default:  // at the limits
      return pick(0, 1) == 0 ? std::int16_t{-32768} : std::int16_t{32767};
  }
}

// Catches clipped lines whose visible pixels differ in any way from the
// unclipped line's: off-by-one ranges, error terms restarted at the edge,
// overflow, or edges that are those of the default screen on another size.
TEST(SurfaceLine, ClippedLinesMatchTheUnclippedWalk) {
  const ScreenSize kSizes[] = {{}, {1, 1}, {8, 8}, {641, 351}, {1280, 700}, {32767, 1}, {3, 2000}};
  std::mt19937 random(20240611);
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    picture::GuardedScreen drawn(size);
    auto expected = openScreen(size);
    setcolor(*drawn, kInk);
    for (int n = 0; n < 1500; ++n) {
      std::int16_t ends[4];
      for (std::int16_t& value : ends) {
        value = randomCoordinate(random, n % 5 < 4 ? n % 5 : std::uniform_int_distribution<int>(0, 3)(random), size);
      }
      picture::fill(*drawn, 0);
      picture::fill(*expected, 0);
      line(*drawn, ends[0], ends[1], ends[2], ends[3]);
      referenceLine(*expected, ends[0], ends[1], ends[2], ends[3]);
      ASSERT_TRUE(drawn.guardsIntact()) << "line " << ends[0] << "," << ends[1] << " to " << ends[2] << "," << ends[3];
      if (!picture::samePixels(*drawn, *expected)) {
        ASSERT_TRUE(picture::isShiftedCopy(*drawn, *expected, 0, 0, 0))
            << "line " << ends[0] << "," << ends[1] << " to " << ends[2] << "," << ends[3];
      }
    }
  }
}

// Catches lines 65536 pixels long that barely touch the screen writing outside
// it; how fast they are drawn is measured in bench/, not here.
TEST(SurfaceLine, LongLinesGrazingTheEdgesStayInside) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> slope(1, 32767);
  picture::GuardedScreen screen;
  for (int n = 0; n < 100000; ++n) {
    // Each crosses the screen's rows or columns from end to end, yet only grazes
    // its top row or left column.
    const auto x = static_cast<std::int16_t>(slope(random));
    const auto y = static_cast<std::int16_t>(slope(random));
    line(*screen, -32768, y, 32767, static_cast<std::int16_t>(-y));
    line(*screen, x, -32768, static_cast<std::int16_t>(-x), 32767);
  }
  EXPECT_TRUE(screen.guardsIntact());
}

}  // namespace
