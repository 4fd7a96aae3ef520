// Exploring a design: zoom about a point, pan within the floor, the path
// into subcircuits and back, and the part under a point.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/navigation.h"

namespace {

Navigation startedAt(double x, double y, ViewFloor floor = {}, double unitPixels = 1) {
  Navigation navigation;
  navigation.unitPixels = unitPixels;
  openLevel(navigation, "main", {x, y}, floor);
  return navigation;
}

// Catches a zoom about the wrong point (the corner, or the pixel taken as a
// file point), or one that forgets the picture's own scale.
TEST(ZoomAbout, KeepsTheFilePointUnderThePixel) {
  struct Case {
    const char* what;
    double unitPixels;
    int steps;
    double x, y;  // the picture pixel zoomed about
  } const kCases[] = {
      {"in once about the middle", 1, 1, 320, 175},
      {"in twice about a corner", 1, 2, 0, 0},
      {"out three times off the middle", 1, -3, 100, 300},
      {"in at --scale 2", 2, 1, 640, 350},
      {"out at --scale 3", 3, -2, 17, 41},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Navigation navigation = startedAt(200, 100, {-1e9, -1e9}, c.unitPixels);
    const FileSpot before = fileSpotAt(navigation, c.x, c.y);
    zoomAbout(navigation, c.x, c.y, c.steps);
    const FileSpot after = fileSpotAt(navigation, c.x, c.y);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_DOUBLE_EQ(pixelsPerUnit(navigation), c.unitPixels * std::pow(2.0, c.steps / 2.0));
  }
}

// Catches a zoom past 1/16 or 16, or one that does not come back to 1:1.
TEST(ZoomAbout, StopsAtTheEndsAndResetsToOne) {
  Navigation navigation = startedAt(0, 0, {-1e9, -1e9});
  zoomAbout(navigation, 10, 10, 100);
  EXPECT_DOUBLE_EQ(pixelsPerUnit(navigation), 16);
  zoomAbout(navigation, 10, 10, -100);
  EXPECT_DOUBLE_EQ(pixelsPerUnit(navigation), 1.0 / 16);
  const FileSpot fixed = fileSpotAt(navigation, 30, 40);
  resetZoomAbout(navigation, 30, 40);
  EXPECT_DOUBLE_EQ(pixelsPerUnit(navigation), 1);
  EXPECT_NEAR(fileSpotAt(navigation, 30, 40).x, fixed.x, 1e-9);
  EXPECT_NEAR(fileSpotAt(navigation, 30, 40).y, fixed.y, 1e-9);
}

// Catches a pan in file units where pixels are meant, or a view let above
// or left of its floor (by a pan or by zooming out near it).
TEST(PanBy, MovesByPixelsAndStopsAtTheFloor) {
  Navigation navigation = startedAt(100, 100, {-20, 0});
  zoomAbout(navigation, 0, 0, 2);  // 2 pixels a unit
  panBy(navigation, 30, -40);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.x, 115);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.y, 80);
  panBy(navigation, -1000, -1000);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.x, -20);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.y, 0);
  zoomAbout(navigation, 300, 300, -4);
  EXPECT_GE(navigation.path.back().view.x, -20);
  EXPECT_GE(navigation.path.back().view.y, 0);
}

// Catches a level whose view is lost on the way back, a back past the top,
// a path said in another order, or a new fit that does not carry the view along.
TEST(NavigationPath, OpensGoesBackAndSaysThePath) {
  Navigation navigation = startedAt(0, 0);
  panBy(navigation, 50, 30);
  zoomAbout(navigation, 10, 10, 1);
  const ViewPlace mainView = navigation.path.back().view;
  openLevel(navigation, "ALU", {-5, -5}, {-5, -5});
  EXPECT_DOUBLE_EQ(navigation.path.back().view.x, -5);
  EXPECT_EQ(navigation.path.back().view.zoomStep, 0);
  openLevel(navigation, "adder", {0, 0}, {});
  EXPECT_EQ(pathText(navigation), "main > ALU > adder");
  EXPECT_TRUE(goBack(navigation));
  EXPECT_TRUE(goBack(navigation));
  EXPECT_FALSE(goBack(navigation));
  EXPECT_EQ(pathText(navigation), "main");
  EXPECT_DOUBLE_EQ(navigation.path.back().view.x, mainView.x);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.y, mainView.y);
  EXPECT_EQ(navigation.path.back().view.zoomStep, mainView.zoomStep);
  moveStart(navigation, {-30, 20});
  EXPECT_DOUBLE_EQ(navigation.path.back().view.x, mainView.x - 30);
  EXPECT_DOUBLE_EQ(navigation.path.back().view.y, mainView.y + 20);
}

// Catches a level kept below one that is gone, or the top dropped.
TEST(NavigationPath, KeepsTheLevelsUpToTheFirstGone) {
  struct Case {
    std::vector<std::string> there;
    const char* kept;
    int dropped;
  } const kCases[] = {
      {{"ALU", "adder"}, "main > ALU > adder", 0},
      {{"ALU"}, "main > ALU", 1},
      {{"adder"}, "main", 2},  // the adder stays hidden below the ALU that is gone
      {{}, "main", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kept);
    Navigation navigation = startedAt(0, 0);
    openLevel(navigation, "ALU", {}, {});
    openLevel(navigation, "adder", {}, {});
    const int dropped = keepLevelsThatExist(navigation, [&](const std::string& name) {
      for (const std::string& there : c.there) {
        if (there == name) return true;
      }
      return false;
    });
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(pathText(navigation), c.kept);
  }
}

// Catches a part found by a box's far edges, one drawn below another taken
// for it, or a subcircuit lost under a label that overlaps it.
TEST(PartAt, TheTopmostAndASubcircuitFirst) {
  const std::vector<CircuitPart> parts = {
      {0, 0, 100, 100, "ALU", "", "ALU"},
      {50, 50, 150, 150, "Text", "note", ""},
      {200, 0, 260, 40, "AND Gate", "", ""},
      {210, 10, 230, 30, "Pin", "a", ""},
  };
  struct Case {
    double x, y;
    const char* found;  // its kind; null for none
  } const kCases[] = {
      {10, 10, "ALU"},   {99.5, 10, "ALU"},  {100, 10, nullptr},   {75, 75, "ALU"},
      {120, 120, "Text"}, {205, 5, "AND Gate"}, {215, 15, "Pin"}, {300, 300, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const CircuitPart* part = partAt(parts, {c.x, c.y});
    if (c.found == nullptr) {
      EXPECT_EQ(part, nullptr);
    } else {
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(part->kind, c.found);
    }
  }
  EXPECT_EQ(partText(parts[3]), "Pin 'a'");
  EXPECT_EQ(partText(parts[2]), "AND Gate");
}

}  // namespace
