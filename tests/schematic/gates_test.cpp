#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "schematic/expected_figures.h"
#include "support/picture.h"
#include "support/reference_screen.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::component;

struct GateCase {
  const char* name;
  int x, y;                // location
  int x1, y1, x2, y2;      // box
  const char* tag;
  std::int16_t gateKind;   // selects the expected figure
};

// Catches a wrong figure for a kind, one off the middle row or the location, or a missing white stroke.
TEST(GateSymbol, EachKindDrawsItsBoxTagAndFigure) {
  const GateCase kCases[] = {
      {"NAND Gate", 200, 100, 140, 75, 180, 125, "&", 2},
      {"NOR Gate", 200, 100, 140, 75, 180, 125, "1", 2},
      {"NOT Gate", 100, 50, 70, 45, 90, 55, "1", 1},
      {"XOR Gate", 300, 200, 240, 175, 280, 225, "=1", -2},
      {"XNOR Gate", 300, 200, 230, 175, 270, 225, "=1", 3},
      {"AND Gate", 200, 100, 150, 75, 190, 125, "&", -1},
      {"OR Gate", 200, 100, 150, 75, 190, 125, "1", -1},
  };
  for (const GateCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DrawingRecord record;
    auto viewer = fixture::insideCircuit({}, &record);
    fixture::feed(*viewer, component(c.name, c.x, c.y));
    auto wanted = reference::whiteScreen();
    expected::taggedBox(*wanted, c.x1, c.y1, c.x2, c.y2, c.tag);
    expected::gateFigure(*wanted, c.gateKind, c.x, c.y);
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *wanted));
    if (svgcheck::haveTools()) {
      EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(viewer->screen, record));
    }
    EXPECT_EQ(viewer->screen.drawColor, 0);
  }
}

// Catches a bubble that is not aspect-corrected, a white stroke of the wrong length, or a misplaced output line.
TEST(GateSymbol, NandBubbleKeepsItsOutline) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, component("NAND Gate", 200, 100));
  EXPECT_EQ(picture::render(viewer->screen, 174, 95, 28, 11, picture::inkOf(0)),
            "......#.....................\n"
            "......#.....................\n"
            "......#.....................\n"
            "....##.##...................\n"
            "...#.....#..................\n"
            "..#.......#################.\n"
            "...#.....#..................\n"
            "....##.##...................\n"
            "......#.....................\n"
            "......#.....................\n"
            "......#.....................\n");
}

// Catches a white stroke that spares an earlier wire, or a colour that stays white afterwards.
TEST(GateSymbol, WhiteStrokeErasesEarlierDrawing) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, fixture::wire(180, 60, 180, 140) + component("NAND Gate", 200, 100) +
                                   fixture::wire(100, 200, 120, 200));
  for (int y = 98; y <= 102; ++y) EXPECT_EQ(picture::pixel(viewer->screen, 180, y), 15) << "y " << y;
  EXPECT_EQ(picture::pixel(viewer->screen, 180, 97), 0);
  EXPECT_EQ(picture::pixel(viewer->screen, 180, 103), 0);
  EXPECT_EQ(picture::pixel(viewer->screen, 110, 200), 0);
}

// Catches a gate figure drawn without its box, or a box clipped at an edge.
TEST(GateSymbol, BoxPastAnEdgeDrawsNothing) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case kCases[] = {
      {"NAND Gate", 40, 100},   // box from x -20
      {"AND Gate", 200, 20},    // box from y -5
      {"XNOR Gate", 700, 100},  // box to x 670
      {"NOT Gate", 100, 345},   // box to y 350
      {"XOR Gate", 300, 330},   // box to y 355
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name << " at (" << c.x << ", " << c.y << ")");
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, component(c.name, c.x, c.y));
    EXPECT_TRUE(picture::allAre(viewer->screen, 15));
  }
}

// Catches an output line tested on its own instead of with its box.
TEST(GateSymbol, OutputLineIsClippedAtTheRightEdge) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, component("AND Gate", 645, 100));
  auto wanted = reference::whiteScreen();
  expected::taggedBox(*wanted, 595, 75, 635, 125, "&");
  expected::segment(*wanted, 635, 100, 639, 100);
  EXPECT_TRUE(reference::sameScreen(viewer->screen, *wanted));
}

// Catches a gate kind left over from an earlier gate.
TEST(GateSymbol, OnlyGateRowsDrawAFigure) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, component("NAND Gate", 200, 100) + component("Register", 400, 100));
  auto wanted = reference::whiteScreen();
  expected::taggedBox(*wanted, 140, 75, 180, 125, "&");
  expected::gateFigure(*wanted, 2, 200, 100);
  expected::taggedBox(*wanted, 370, 80, 400, 120, "REG");
  EXPECT_TRUE(reference::sameScreen(viewer->screen, *wanted));
}

}  // namespace
