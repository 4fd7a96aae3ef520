#include "schematic/splitter_fan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "graphics/surface.h"
#include "support/picture.h"

namespace {

// The five fan directions of the splitter figures: fan point and first end
// relative to the anchor, and the step from one end to the next.
struct FanShape {
  int fanX, fanY;
  int firstEndX, firstEndY;
  int stepX, stepY;
};

constexpr FanShape kShapes[] = {
    {10, -10, 30, -20, 10, 0},     // facing north, right
    {10, -10, 20, -30, 0, -10},    // facing east
    {10, 10, 20, 30, 0, 10},       // facing east, right
    {-10, 10, -20, 30, 0, 10},     // facing west
    {-10, -10, -20, -30, 0, -10},  // facing west, right
};

SplitterFan fanAt(const FanShape& shape, int anchorX, int anchorY, std::int32_t count) {
  SplitterFan fan;
  fan.fanX = static_cast<std::int16_t>(anchorX + shape.fanX);
  fan.fanY = static_cast<std::int16_t>(anchorY + shape.fanY);
  fan.stepsAlongX = shape.stepX != 0;
  fan.firstEndX = anchorX + shape.firstEndX;
  fan.firstEndY = anchorY + shape.firstEndY;
  fan.stepX = shape.stepX;
  fan.stepY = shape.stepY;
  fan.branchCount = count;
  return fan;
}

// What the fan must look like: every branch drawn as its own line, ends in 32
// bits cut to 16.
void drawEveryLine(Surface& screen, const SplitterFan& fan) {
  for (std::int32_t k = 1; k <= fan.branchCount; ++k) {
    const ViewCoord x = wrapAdd(fan.firstEndX, fan.stepX * (k - 1));
    const ViewCoord y = wrapAdd(fan.firstEndY, fan.stepY * (k - 1));
    line(screen, fan.fanX, fan.fanY, low16(x), low16(y));
  }
}

// Catches a fan drawn from its branch lengths that differs by a single pixel
// from drawing every branch, for small and huge fans whose ends wrap past 16 bits.
TEST(SplitterFan, SameAsDrawingEveryBranch) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> anyX(0, 639), anyY(0, 348);
  const std::int32_t kCounts[] = {1, 2, 64, 65, 300, 1500, 3277, 6554, 13000, 32765};
  const int kEdgeAnchors[][2] = {{0, 0}, {639, 0}, {0, 348}, {639, 348}, {320, 175}, {5, 340}};
  auto drawn = picture::openScreen();
  auto expected = picture::openScreen();
  for (const FanShape& shape : kShapes) {
    for (std::int32_t count : kCounts) {
      for (int trial = 0; trial < 10; ++trial) {
        int x = trial < 6 ? kEdgeAnchors[trial][0] : anyX(random);
        int y = trial < 6 ? kEdgeAnchors[trial][1] : anyY(random);
        SCOPED_TRACE(::testing::Message() << "shape " << (&shape - kShapes) << " count " << count << " anchor (" << x
                                          << ", " << y << ")");
        std::memset(drawn->pixels, 15, sizeof drawn->pixels);
        std::memset(expected->pixels, 15, sizeof expected->pixels);
        setcolor(*drawn, 0);
        setcolor(*expected, 0);
        const SplitterFan fan = fanAt(shape, x, y, count);
        drawSplitterFan(*drawn, fan);
        drawEveryLine(*expected, fan);
        ASSERT_EQ(std::memcmp(drawn->pixels, expected->pixels, sizeof drawn->pixels), 0);
      }
    }
  }
}

}  // namespace
