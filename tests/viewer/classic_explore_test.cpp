#include "viewer/classic_explore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/reference_screen.h"
#include "support/viewer_fixture.h"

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

// A level opened by its name, or a view placed by its numbers (as a page's
// address gives them), is the screen that the run of that circuit or of that
// screen and scroll draws. Catches a level drawn at the view above, an
// instance required on the screen above (zero4 is placed right of it), a
// placed zoom that keeps the screen's size, or a view placed above or left
// of the origin.
TEST(ClassicExploreByName, OpenedAndPlacedViewsAreThoseRunsScreens) {
  const std::string file = std::string(VELVIS_SOURCE_DIR) + "/examples/processor.circ";
  struct Place {
    ScrollOffset scroll;
    int zoom;
  };
  struct Case {
    const char* opened;  // null: none
    std::optional<Place> place;
    const char* circuit;  // the reference run's
    const char* keys;
    ScreenSize size;
  } const kCases[] = {
      {"alu4", std::nullopt, "alu4", "", {}},
      {"zero4", std::nullopt, "zero4", "", {}},  // not on main's screen
      {nullptr, Place{{0, 0}, 1}, "main", "", {320, 175}},
      {nullptr, Place{{30, 20}, 1}, "main", "right,right,right,down,down", {320, 175}},
      {nullptr, Place{{-50, -40}, -1}, "main", "", {1280, 700}},  // the origin stops it
      {"alu4", Place{{10, 0}, 2}, "alu4", "right", {160, 88}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.circuit + std::string(" ") + c.keys);
    fixture::Viewer viewer;
    ClassicExploration exploration;
    exploration.notesDrawn = true;
    ViewerState& state = viewer.state;
    state.exploration = &exploration;
    state.fileName = file.c_str();
    startCircuitRun(state, {"main", 0, {640, 350}, false, nullptr});
    state.schematic.drawnComponents = &exploration.drawn;
    exploration.topCircuit = "main";
    ASSERT_EQ(runDrawingPass(state), PassOutcome::Finished);
    if (c.opened) {
      ASSERT_TRUE(openNamedCircuit(state, c.opened));
      ASSERT_EQ(runDrawingPass(state), PassOutcome::Finished);
      EXPECT_EQ(classicPathText(exploration, shownClassicCircuit(exploration)), std::string("main > ") + c.opened);
    }
    if (c.place) {
      ASSERT_TRUE(placeClassicView(state, c.place->scroll, c.place->zoom));
      whitenScreen(viewer.screen);
      ASSERT_EQ(runDrawingPass(state), PassOutcome::Finished);
    }
    const fixture::RunResult reference = fixture::run(file, c.circuit, c.keys, c.size);
    EXPECT_TRUE(reference::sameScreen(viewer.screen, reference.viewer->screen));
  }
}

// A circuit the file does not have opens nothing, and the level shown stays.
// Catches a path of an address that leaves the view on a circuit that is not there.
TEST(ClassicExploreByName, CircuitNotInTheFileOpensNothing) {
  const std::string file = std::string(VELVIS_SOURCE_DIR) + "/examples/processor.circ";
  fixture::Viewer viewer;
  ClassicExploration exploration;
  ViewerState& state = viewer.state;
  state.exploration = &exploration;
  state.fileName = file.c_str();
  startCircuitRun(state, {"main", 0, {640, 350}, false, nullptr});
  exploration.topCircuit = "main";
  ASSERT_EQ(runDrawingPass(state), PassOutcome::Finished);
  EXPECT_FALSE(openNamedCircuit(state, "nosuch"));
  EXPECT_TRUE(exploration.above.empty());
  EXPECT_STREQ(state.requestedCircuit, "main");
}

}  // namespace
