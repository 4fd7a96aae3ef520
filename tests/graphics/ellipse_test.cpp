// Ellipses against the rule they are drawn by, pixel by pixel: the shape is
// every offset (dx, dy) with (dx * ry)^2 + (dy * rx)^2 <= (rx * ry)^2 within
// |dx| <= rx and |dy| <= ry (which only a zero radius needs); its
// outline the points of it with a neighbour (left, right, above, below)
// outside it, drawn in the drawing colour; the rest the interior, in the fill
// colour. Small shapes are drawn from rows kept between calls, so every case
// is drawn again after the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/surface.h"
#include "support/picture.h"

namespace {

struct EllipseCase {
  int x, y, rx, ry;
};

bool insideShape(long long dx, long long dy, long long rx, long long ry) {
  if (std::llabs(dx) > rx || std::llabs(dy) > ry) return false;
  return (dx * ry) * (dx * ry) + (dy * rx) * (dy * rx) <= (rx * ry) * (rx * ry);
}

// The colour the rule gives pixel (px, py) after fillellipse on a screen of `background`.
std::uint8_t expectedColour(const EllipseCase& c, int px, int py, std::uint8_t background) {
  const long long dx = px - c.x, dy = py - c.y, rx = std::abs(c.rx), ry = std::abs(c.ry);
  if (!insideShape(dx, dy, rx, ry)) return background;
  const bool outline = !insideShape(dx - 1, dy, rx, ry) || !insideShape(dx + 1, dy, rx, ry) ||
                       !insideShape(dx, dy - 1, rx, ry) || !insideShape(dx, dy + 1, rx, ry);
  return outline ? 1 : 2;
}

// Every pixel of the 120 x 80 screen as the rule has it; false at the first that differs.
::testing::AssertionResult followsTheRule(const Surface& screen, const EllipseCase& c) {
  for (int py = 0; py < screen.height; ++py) {
    for (int px = 0; px < screen.width; ++px) {
      const std::uint8_t expected = expectedColour(c, px, py, 0);
      if (picture::pixel(screen, px, py) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") is "
                                             << int{picture::pixel(screen, px, py)} << ", expected " << int{expected};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

const EllipseCase kCases[] = {
    {60, 40, 2, 2},     // a junction dot
    {60, 40, 5, 3},     // the circle of an unknown component, filled
    {0, 0, 2, 2},       // cut by the top left corner
    {119, 79, 5, 3},    // cut by the bottom right corner
    {60, 40, 3, 5},     // taller than wide
    {60, 40, 7, 0},     // flat
    {60, 40, 0, 6},     // thin
    {-3, 40, 5, 3},     // its centre off the left edge
    {60, 83, 9, 4},     // its centre below the bottom
    {60, 40, 40, 31},   // the tallest shape whose rows are kept
    {60, 40, 45, 32},   // the lowest that is drawn row by row
    {30, 20, 70, 50},   // larger than the screen on three sides
    {60, 40, -5, -3},   // negative radii: their size
    {60, 40, 2, 31},    // as tall as the kept rows go, very thin
};

// Catches rows of one shape kept for another (a key without both radii, a
// stale slot after more shapes than are kept), rows wrong at the edges or in
// the lower half, or a slip at the height where keeping ends.
TEST(EllipseRule, EveryPixelFollowsTheRuleInAnyOrder) {
  std::vector<const EllipseCase*> order;
  for (const EllipseCase& c : kCases) order.push_back(&c);
  for (auto it = std::rbegin(kCases); it != std::rend(kCases); ++it) order.push_back(&*it);
  for (const EllipseCase& c : kCases) order.push_back(&c);
  for (const EllipseCase* c : order) {
    SCOPED_TRACE(::testing::Message() << "centre (" << c->x << ", " << c->y << "), radii " << c->rx << " x " << c->ry);
    auto screen = picture::openScreen({120, 80});
    setcolor(*screen, 1);
    setfillstyle(*screen, 1, 2);
    fillellipse(*screen, static_cast<std::int16_t>(c->x), static_cast<std::int16_t>(c->y),
                static_cast<std::int16_t>(c->rx), static_cast<std::int16_t>(c->ry));
    EXPECT_TRUE(followsTheRule(*screen, *c));
  }
}

// Catches a dot in one colour (as junction dots are drawn) that is not the
// whole shape: a row cut short or run long when outline and interior are one.
TEST(EllipseRule, OneColourFillsTheWholeShape) {
  for (const EllipseCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "centre (" << c.x << ", " << c.y << "), radii " << c.rx << " x " << c.ry);
    auto screen = picture::openScreen({120, 80});
    setcolor(*screen, 3);
    setfillstyle(*screen, 1, 3);
    fillellipse(*screen, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), static_cast<std::int16_t>(c.rx),
                static_cast<std::int16_t>(c.ry));
    for (int py = 0; py < 80; ++py) {
      for (int px = 0; px < 120; ++px) {
        const std::uint8_t expected = expectedColour(c, px, py, 0) == 0 ? 0 : 3;
        ASSERT_EQ(picture::pixel(*screen, px, py), expected) << "at (" << px << ", " << py << ")";
      }
    }
  }
}

// Catches a circle that draws the interior of its kept rows, or takes the
// rows kept for a filled ellipse of the same radii with their fill.
TEST(EllipseRule, CircleIsTheOutlineAlone) {
  for (int radius : {2, 5, 6, 41, 44}) {
    SCOPED_TRACE(radius);
    const EllipseCase c = {60, 40, radius, radius * 7750 / 10000};
    auto screen = picture::openScreen({120, 80});
    setcolor(*screen, 1);
    setfillstyle(*screen, 1, 2);
    fillellipse(*screen, 60, 40, static_cast<std::int16_t>(c.rx), static_cast<std::int16_t>(c.ry));
    bar(*screen, 0, 0, 119, 79);
    setfillstyle(*screen, 1, 0);
    bar(*screen, 0, 0, 119, 79);
    circle(*screen, 60, 40, static_cast<std::int16_t>(radius));
    for (int py = 0; py < 80; ++py) {
      for (int px = 0; px < 120; ++px) {
        const std::uint8_t expected = expectedColour(c, px, py, 0) == 1 ? 1 : 0;
        ASSERT_EQ(picture::pixel(*screen, px, py), expected) << "at (" << px << ", " << py << ")";
      }
    }
  }
}

}  // namespace
