#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "graphics/surface.h"
#include "schematic/fed_drawing.h"
#include "support/picture.h"
#include "support/reference_screen.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::wire;

// A junction dot of radius 2 covers the four diagonal neighbours of its centre;
// a bare line end or crossing leaves at least one of them white.
bool hasDot(const Surface& screen, int x, int y) {
  return picture::pixel(screen, x - 1, y - 1) == 0 && picture::pixel(screen, x + 1, y - 1) == 0 && picture::pixel(screen, x - 1, y + 1) == 0 &&
         picture::pixel(screen, x + 1, y + 1) == 0;
}

using fed::DrawCase;

// Catches dots that ignore line order, dots at corners, or a count of diagonal neighbours or of the wire itself.
TEST(WireJunction, DependsOnWhatEarlierLinesDrew) {
  const DrawCase kCases[] = {
      {"single wire", wire(100, 100, 200, 100), [](Surface& s) { line(s, 100, 100, 200, 100); }},
      {"T-joint, through wire first", wire(100, 100, 200, 100) + wire(150, 50, 150, 100),
       [](Surface& s) {
         line(s, 100, 100, 200, 100);
         setfillstyle(s, 1, 0);
         fillellipse(s, 150, 100, 2, 2);
         line(s, 150, 50, 150, 100);
       }},
      {"T-joint, through wire later", wire(150, 50, 150, 100) + wire(100, 100, 200, 100),
       [](Surface& s) {
         line(s, 150, 50, 150, 100);
         line(s, 100, 100, 200, 100);
       }},
      {"three ends meeting", wire(100, 200, 200, 200) + wire(200, 100, 200, 200) + wire(200, 200, 300, 200),
       [](Surface& s) {
         line(s, 100, 200, 200, 200);
         line(s, 200, 100, 200, 200);
         setfillstyle(s, 1, 0);
         fillellipse(s, 200, 200, 2, 2);
         line(s, 200, 200, 300, 200);
       }},
      {"corner", wire(100, 100, 200, 100) + wire(200, 100, 200, 200),
       [](Surface& s) {
         line(s, 100, 100, 200, 100);
         line(s, 200, 100, 200, 200);
       }},
      {"straight continuation", wire(100, 100, 200, 100) + wire(200, 100, 300, 100),
       [](Surface& s) { line(s, 100, 100, 300, 100); }},
      {"diagonal neighbours only", wire(100, 100, 110, 110) + wire(100, 120, 110, 110) + wire(110, 110, 120, 110),
       [](Surface& s) {
         line(s, 100, 100, 110, 110);
         line(s, 100, 120, 110, 110);
         line(s, 110, 110, 120, 110);
       }},
      {"from end dotted on an earlier box edge", fixture::component("Register", 100, 100) + wire(70, 100, 20, 100),
       [](Surface& s) {
         rectangle(s, 70, 80, 100, 120);
         outtextxy(s, 72, 82, "REG");
         setfillstyle(s, 1, 0);
         fillellipse(s, 70, 100, 2, 2);
         line(s, 70, 100, 20, 100);
       }},
  };
  fed::expectDrawings(kCases, std::size(kCases));
}

// Catches a T-joint dot drawn elsewhere, or drawn when the through wire comes later.
TEST(WireJunction, TJointShowsItsDot) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, wire(100, 100, 200, 100) + wire(150, 50, 150, 100));
  EXPECT_TRUE(hasDot(viewer->screen, 150, 100));
  EXPECT_TRUE(picture::outsideIs(viewer->screen, 100, 50, 101, 53, 15));

  auto reversed = fixture::insideCircuit();
  fixture::feed(*reversed, wire(150, 50, 150, 100) + wire(100, 100, 200, 100));
  EXPECT_FALSE(hasDot(reversed->screen, 150, 100));
}

// Catches wrong clamping at an edge, or a junction test on an end off the screen.
TEST(WireClamping, DrawsThePartOnTheScreen) {
  const DrawCase kCases[] = {
      {"left edge", wire(-40, 20, 60, 20), [](Surface& s) { line(s, 0, 20, 60, 20); }},
      {"from end one left of the screen", wire(-1, 20, 60, 20), [](Surface& s) { line(s, 0, 20, 60, 20); }},
      {"bottom edge", wire(300, 200, 300, 500), [](Surface& s) { line(s, 300, 200, 300, 349); }},
      {"to end one below the screen", wire(300, 200, 300, 350), [](Surface& s) { line(s, 300, 200, 300, 349); }},
      {"right edge", wire(600, 10, 700, 10), [](Surface& s) { line(s, 600, 10, 639, 10); }},
      {"top edge", wire(100, -30, 100, 20), [](Surface& s) { line(s, 100, 0, 100, 20); }},
      {"diagonal over all edges", wire(-100, -100, 1000, 1000), [](Surface& s) { line(s, 0, 0, 639, 349); }},
      {"to end on column 0", wire(-50, 100, 0, 100), [](Surface& s) { line(s, 0, 100, 0, 100); }},
      {"right to left, partly on the screen", wire(700, 100, 600, 100), nullptr},
      {"right to left, wholly on the screen", wire(300, 100, 200, 100), [](Surface& s) { line(s, 200, 100, 300, 100); }},
      {"from end on column 639", wire(639, 30, 639, 80), nullptr},
      {"from end on row 349", wire(100, 349, 200, 349), nullptr},
      {"wholly left of the screen", wire(-100, 100, -1, 100), nullptr},
      {"zero length", wire(50, 50, 50, 50), [](Surface& s) { line(s, 50, 50, 50, 50); }},
  };
  fed::expectDrawings(kCases, std::size(kCases));
}

// Catches a junction test on the border, where the neighbour off the screen reads black.
TEST(WireJunction, IsNeverMadeOnTheScreenBorder) {
  const DrawCase kCases[] = {
      {"column 0", wire(0, 10, 0, 60) + wire(0, 30, 20, 30),
       [](Surface& s) {
         line(s, 0, 10, 0, 60);
         line(s, 0, 30, 20, 30);
       }},
      {"row 0", wire(100, 0, 100, 40) + wire(50, -50, 100, 0),
       [](Surface& s) {
         line(s, 100, 0, 100, 40);
         line(s, 50, 0, 100, 0);
       }},
      {"column 639", wire(600, 50, 700, 50) + wire(600, 0, 639, 50),
       [](Surface& s) {
         line(s, 600, 50, 639, 50);
         line(s, 600, 0, 639, 50);
       }},
      {"row 349", wire(200, 300, 200, 349) + wire(150, 300, 200, 349),
       [](Surface& s) {
         line(s, 200, 300, 200, 349);
         line(s, 150, 300, 200, 349);
       }},
      {"wire on column 0", wire(0, 0, 0, 50), [](Surface& s) { line(s, 0, 0, 0, 50); }},
  };
  fed::expectDrawings(kCases, std::size(kCases));
}

// Catches a zero-length wire that draws nothing or more than its one pixel.
TEST(WireClamping, ZeroLengthWireIsOnePixel) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, wire(50, 50, 50, 50));
  EXPECT_EQ(picture::render(viewer->screen, 49, 49, 3, 3, picture::inkOf(0)), "...\n.#.\n...\n");
  EXPECT_TRUE(picture::outsideIs(viewer->screen, 50, 50, 1, 1, 15));
}

// Catches a fill style set by a culled wire, or left white by a drawn one.
TEST(WireFillStyle, IsSolidBlackAfterAWireThatPassesTheCull) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, wire(639, 30, 639, 80));
  EXPECT_EQ(viewer->screen.fillColor, 15);
  fixture::feed(*viewer, wire(10, 10, 20, 10));
  EXPECT_EQ(viewer->screen.fillColor, 0);
}

// Catches clamped ends that are not kept in the box slots, or clamping applied to a culled wire.
TEST(WireEnds, AreLeftInTheBoxSlots) {
  struct Case {
    const char* name;
    std::string line;
    ComponentBox ends;
  };
  const Case kCases[] = {
      {"left edge clamped", wire(-40, 20, 60, 20), {0, 20, 60, 20}},
      {"right edge clamped", wire(600, 10, 700, 10), {600, 10, 639, 10}},
      {"both ends clamped", wire(-100, -100, 1000, 1000), {0, 0, 639, 349}},
      {"on the screen", wire(300, 100, 200, 100), {300, 100, 200, 100}},
      {"culled, as read", wire(700, 100, 600, 100), {700, 100, 600, 100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, c.line);
    const ComponentBox& box = viewer->state.schematic.component.box;
    EXPECT_EQ(box.x1, c.ends.x1);
    EXPECT_EQ(box.y1, c.ends.y1);
    EXPECT_EQ(box.x2, c.ends.x2);
    EXPECT_EQ(box.y2, c.ends.y2);
  }
}

// Catches a scroll offset not subtracted from both ends, or subtracted after the cull.
TEST(WireScroll, MovesWhereWiresLand) {
  auto viewer = fixture::insideCircuit();
  viewer->state.schematic.view.scroll = {30, 20};
  fixture::feed(*viewer, wire(130, 120, 230, 120) + wire(180, 70, 180, 120) + wire(30, 40, 30, 90) +
                                   wire(660, 50, 700, 50) + wire(669, 60, 700, 60));
  auto expected = reference::whiteScreen();
  setfillstyle(*expected, 1, 0);
  line(*expected, 100, 100, 200, 100);
  fillellipse(*expected, 150, 100, 2, 2);
  line(*expected, 150, 50, 150, 100);
  line(*expected, 0, 20, 0, 70);
  line(*expected, 630, 30, 639, 30);
  EXPECT_TRUE(reference::sameScreen(viewer->screen, *expected));
}

}  // namespace
