#include "viewer/classic_explore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A zoomed screen is the screen at zoom 1 divided (rounded up, so that it
// still covers the view) or multiplied by a power of two. Catches a view
// that loses its last column, or a screen of no pixels.
TEST(ZoomedScreenSize, PowerOfTwoOfTheScreenRoundedUp) {
  struct Case {
    ScreenSize base;
    int zoom;
    ScreenSize expected;
  } const kCases[] = {
      {{640, 350}, 0, {640, 350}},
      {{640, 350}, 1, {320, 175}},
      {{640, 350}, 2, {160, 88}},   // 87.5 rounded up
      {{640, 350}, -1, {1280, 700}},
      {{640, 350}, -3, {5120, 2800}},
      {{3, 1}, 4, {1, 1}},          // never empty
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(zoomedScreenSize(c.base, c.zoom), c.expected);
  }
}

// Of the components drawn under a point, the last drawn wins, but one that
// may be a circuit of the file wins over a library's; the edges of a box
// count. Catches a click that opens nothing where a subcircuit sits under a
// library component's box, or one off by the box's last row.
TEST(DrawnComponentAt, LastDrawnWithSubcircuitsFirst) {
  const std::vector<DrawnComponent> drawn = {
      {0, 0, 100, 100, "alu", true},
      {50, 50, 150, 150, "Pin", false},
      {120, 120, 130, 130, "adder", true},
  };
  struct Case {
    double x, y;
    const char* expected;  // null: none
  } const kCases[] = {
      {10, 10, "alu"},
      {60, 60, "alu"},      // under the later library component too
      {110, 110, "Pin"},
      {125, 125, "adder"},  // the later subcircuit over the library component
      {100, 100, "alu"},    // the box's last row and column
      {100.5, 100.5, "alu"},
      {160, 160, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const DrawnComponent* found = drawnComponentAt(drawn, c.x, c.y);
    if (!c.expected) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, c.expected);
  }
}

}  // namespace
