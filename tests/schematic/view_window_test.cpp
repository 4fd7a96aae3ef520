#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "schematic/view_window.h"
#include "schematic/schematic_state.h"

namespace {

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// A state with the extent of the 640 x 350 screen, as the predicates see it.
std::unique_ptr<ViewWindow> screenState() {
  auto state = std::make_unique<ViewWindow>();
  state->extent = {639, 349};
  return state;
}

struct PointCase {
  ViewCoord x, y;
  bool passes;
};

// Catches a strict bound on any edge, or a test made on the low 16 bits of the coordinate.
TEST(ViewWindowOnScreen, IsInclusiveOnAllFourEdges) {
  const PointCase kCases[] = {
      {0, 0, true},       {639, 0, true},     {0, 349, true},      {639, 349, true},   {320, 175, true},
      {-1, 0, false},     {640, 0, false},    {0, -1, false},      {0, 350, false},    {-1, -1, false},
      {65536, 0, false},  {0, 65536, false},  {65536 + 10, 10, false}, {kMin, 10, false}, {10, kMax, false},
  };
  auto state = screenState();
  for (const PointCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(onScreen(*state, c.x, c.y), c.passes);
  }
}

// Catches a bottom row that counts for splitter and pull-resistor anchors.
TEST(ViewWindowOnScreenAboveBottom, LeavesOutOnlyTheBottomRow) {
  const PointCase kCases[] = {
      {639, 0, true},   {0, 348, true},   {0, 0, true},     {639, 348, true},   {0, 349, false},
      {639, 349, false}, {-1, 100, false}, {640, 100, false}, {100, -1, false},  {65536 + 5, 5, false},
  };
  auto state = screenState();
  for (const PointCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(onScreenAboveBottom(*state, c.x, c.y), c.passes);
  }
}

// Catches a junction test that lets a border point through, whose neighbours lie off the screen.
TEST(ViewWindowInsideScreen, IsStrictOnAllFourEdges) {
  const PointCase kCases[] = {
      {1, 1, true},     {638, 348, true},  {1, 348, true},   {638, 1, true},    {0, 100, false},
      {639, 100, false}, {100, 0, false},  {100, 349, false}, {0, 0, false},    {639, 349, false},
      {-5, 100, false}, {100, 400, false}, {65536 + 1, 1, false},
  };
  auto state = screenState();
  for (const PointCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(insideScreen(*state, c.x, c.y), c.passes);
  }
}

// Catches a box test that looks at one corner only or clips a box at an edge.
TEST(ViewWindowBoxOnScreen, NeedsBothCornersOnTheScreen) {
  struct Case {
    ComponentBox box;
    bool passes;
  };
  const Case kCases[] = {
      {{0, 0, 639, 349}, true},       {{0, 0, 140, 70}, true},        {{499, 279, 639, 349}, true},
      {{630, 100, 660, 140}, false},  {{-1, 0, 139, 70}, false},      {{499, 280, 639, 350}, false},
      {{100, 100, -1, -1}, false},    {{-1, -1, 50, 50}, false},      {{100, 100, 50, 50}, true},
      {{10, 10, 65536 + 20, 20}, false}, {{10, -65536 + 10, 20, 20}, false},
  };
  auto state = screenState();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.box.x1 << ", " << c.box.y1 << ")-(" << c.box.x2 << ", "
                                    << c.box.y2 << ")");
    EXPECT_EQ(boxOnScreen(*state, c.box), c.passes);
  }
}

// Catches a wire cull that compares the wrong end with an edge, or the from end's bound made inclusive.
TEST(ViewWindowWireMayShow, TakesFromAsTopLeftAndToAsBottomRight) {
  struct Case {
    ViewPoint from, to;
    bool passes;
  };
  const Case kCases[] = {
      {{-50, 100}, {0, 100}, true},        {{639, 100}, {700, 100}, false},   {{100, -30}, {100, 20}, true},
      {{700, 100}, {600, 100}, false},     {{638, 348}, {638, 348}, true},    {{100, 349}, {100, 400}, false},
      {{-100, 100}, {-1, 100}, false},     {{100, -100}, {100, -1}, false},   {{-100, -100}, {1000, 1000}, true},
      {{kMin, kMin}, {0, 0}, true},        {{0, 0}, {kMax, kMax}, true},      {{300, 100}, {200, 100}, true},
      {{65536 + 5, 5}, {65536 + 50, 5}, false},
  };
  auto state = screenState();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y
                                    << ")");
    EXPECT_EQ(wireMayShow(*state, c.from, c.to), c.passes);
  }
}

}  // namespace
