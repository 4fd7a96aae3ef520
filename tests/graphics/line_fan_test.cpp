#include "graphics/line_fan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "support/picture.h"
#include "support/svg_check.h"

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

LineFan fanAt(const FanShape& shape, int anchorX, int anchorY, std::int32_t count) {
  return {static_cast<std::int16_t>(anchorX + shape.fanX),      static_cast<std::int16_t>(anchorY + shape.fanY),
          static_cast<std::int16_t>(anchorX + shape.firstEndX), static_cast<std::int16_t>(anchorY + shape.firstEndY),
          static_cast<std::int16_t>(shape.stepX),               static_cast<std::int16_t>(shape.stepY),
          count};
}

std::int16_t low16(long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// What the fan must look like: every branch drawn as its own line, ends
// counted in wide integers and cut to 16 bits.
void drawEveryLine(Surface& screen, const LineFan& fan) {
  for (std::int32_t k = 0; k < fan.count; ++k) {
    const long long x = fan.firstEndX + static_cast<long long>(fan.stepX) * k;
    const long long y = fan.firstEndY + static_cast<long long>(fan.stepY) * k;
    line(screen, fan.fromX, fan.fromY, low16(x), low16(y));
  }
}

// Catches a fan drawn from its branch lengths that differs by a single pixel
// from drawing every branch, for small and huge fans whose ends wrap past 16 bits.
TEST(LineFan, SameAsDrawingEveryBranch) {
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
        picture::fill(*drawn, 15);
        picture::fill(*expected, 15);
        setcolor(*drawn, 0);
        setcolor(*expected, 0);
        const LineFan fan = fanAt(shape, x, y, count);
        drawLineFan(*drawn, fan);
        drawEveryLine(*expected, fan);
        ASSERT_TRUE(picture::samePixels(*drawn, *expected));
      }
    }
  }
}

// Catches a fan whose length table or screen bounds still assume the
// default screen: wider and taller screens, anchors at their edges.
TEST(LineFan, SameAsDrawingEveryBranchOnScreensOfOtherSizes) {
  const ScreenSize kSizes[] = {{2000, 300}, {40, 2500}, {1, 1}};
  const std::int32_t kCounts[] = {65, 700, 6554};
  for (const ScreenSize size : kSizes) {
    auto drawn = picture::openScreen(size);
    auto expected = picture::openScreen(size);
    const int kAnchors[][2] = {{0, 0}, {size.width - 1, size.height - 1}, {size.width / 2, size.height / 2}};
    for (const FanShape& shape : kShapes) {
      for (std::int32_t count : kCounts) {
        for (const auto& anchor : kAnchors) {
          SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << ", shape " << (&shape - kShapes)
                                            << " count " << count << " anchor (" << anchor[0] << ", " << anchor[1] << ")");
          picture::fill(*drawn, 15);
          picture::fill(*expected, 15);
          setcolor(*drawn, 0);
          setcolor(*expected, 0);
          const LineFan fan = fanAt(shape, anchor[0], anchor[1], count);
          drawLineFan(*drawn, fan);
          drawEveryLine(*expected, fan);
          ASSERT_TRUE(picture::samePixels(*drawn, *expected));
        }
      }
    }
  }
}

}  // namespace

namespace {

// Catches a fan recorded as fewer or other lines than it draws: a fan drawn
// from its lengths, rasterised from its SVG, against its pixels.
TEST(LineFan, RecordedFansDrawAsTheirPixels) {
  SKIP_WITHOUT_SVG_TOOLS();
  for (const std::int32_t count : {8, 65, 700}) {
    SCOPED_TRACE(count);
    DrawingRecord record;
    auto drawn = picture::openScreen();
    drawn->record = &record;
    ASSERT_TRUE(initgraph(*drawn, {}));
    setfillstyle(*drawn, 1, 15);
    bar(*drawn, 0, 0, 639, 349);
    setcolor(*drawn, 0);
    drawLineFan(*drawn, LineFan{200, 100, 210, 0, 0, 1, count});
    drawLineFan(*drawn, LineFan{400, 300, 390, 340, 0, -1, count});
    EXPECT_EQ(record.shapes.size(), 1u + 2u * static_cast<std::size_t>(count)) << "a line for each branch";
    EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(*drawn, record));
  }
}

}  // namespace
