#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/surface.h"
#include "support/picture.h"

namespace {

using picture::inkNot;
using picture::inkOf;
using picture::openScreen;
using picture::render;

// Catches a screen that opens with stale pixels or state, or at the wrong size.
TEST(SurfaceOpen, ClearsTheScreenAndResetsState) {
  auto screen = openScreen();
  picture::fill(*screen, 9);
  screen->drawColor = 3;
  screen->fillColor = 4;
  ASSERT_TRUE(initgraph(*screen, {}));
  EXPECT_TRUE(picture::allAre(*screen, 0));
  EXPECT_EQ(screen->drawColor, 15);
  EXPECT_EQ(screen->fillColor, 15);
  EXPECT_EQ(getmaxx(*screen), 639);
  EXPECT_EQ(getmaxy(*screen), 349);
}

// Catches sizes that are not kept, memory that is not reused for the same
// size, or a size out of range that is opened anyway.
TEST(SurfaceOpen, TakesAnySizeInRange) {
  struct Case {
    ScreenSize size;
    bool opens;
  };
  const Case kCases[] = {
      {{1, 1}, true},          {{8, 8}, true},          {{641, 351}, true},     {{32767, 1}, true},
      {{1, 32767}, true},      {{2000, 1500}, true},    {{16384, 8192}, true},  {{0, 350}, false},
      {{640, 0}, false},       {{32768, 1}, false},     {{16385, 8192}, false}, {{-5, 10}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
    Surface screen;
    EXPECT_EQ(initgraph(screen, c.size), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(getmaxx(screen), c.size.width - 1);
    EXPECT_EQ(getmaxy(screen), c.size.height - 1);
    const std::uint8_t* memory = screen.pixels;
    picture::pixel(screen, c.size.width - 1, c.size.height - 1) = 7;
    ASSERT_TRUE(initgraph(screen, c.size));
    EXPECT_EQ(screen.pixels, memory);
    EXPECT_EQ(picture::pixel(screen, c.size.width - 1, c.size.height - 1), 0);
  }
}

// Catches colours that are not reduced to the 16 the screen has.
TEST(SurfaceState, MasksColoursToSixteen) {
  struct Case {
    std::int16_t given;
    std::uint8_t stored;
  };
  const Case kCases[] = {{0, 0}, {7, 7}, {15, 15}, {16, 0}, {18, 2}, {-1, 15}, {-32768, 0}, {32767, 15}};
  auto screen = openScreen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    setcolor(*screen, c.given);
    EXPECT_EQ(screen->drawColor, c.stored);
    setfillstyle(*screen, 1, c.given);
    EXPECT_EQ(screen->fillColor, c.stored);
  }
}

// Catches reads outside the buffer and wrong pixel lookups.
TEST(SurfaceGetpixel, ReadsTheColourAndZeroOffScreen) {
  auto screen = openScreen();
  picture::fill(*screen, 6);
  picture::pixel(*screen, 639, 349) = 12;
  picture::pixel(*screen, 0, 0) = 3;
  EXPECT_EQ(getpixel(*screen, 639, 349), 12);
  EXPECT_EQ(getpixel(*screen, 0, 0), 3);
  EXPECT_EQ(getpixel(*screen, 100, 100), 6);
  const std::int16_t kOff[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 350}, {-32768, -32768}, {32767, 32767}};
  for (const auto& point : kOff) {
    SCOPED_TRACE(std::to_string(point[0]) + "," + std::to_string(point[1]));
    EXPECT_EQ(getpixel(*screen, point[0], point[1]), 0);
  }
}

// Catches a bar that is not inclusive, draws an outline, or ignores swapped corners.
TEST(SurfaceBar, FillsTheInclusiveBoxInTheFillColour) {
  struct Case {
    const char* name;
    std::int16_t left, top, right, bottom;
  };
  const Case kCases[] = {
      {"ordered", 11, 21, 13, 22},
      {"right before left", 13, 21, 11, 22},
      {"bottom above top", 11, 22, 13, 21},
      {"both swapped", 13, 22, 11, 21},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = openScreen();
    setcolor(*screen, 4);
    setfillstyle(*screen, 1, 9);
    bar(*screen, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(render(*screen, 10, 20, 5, 4, inkOf(9)),
              ".....\n"
              ".###.\n"
              ".###.\n"
              ".....\n");
    EXPECT_TRUE(picture::outsideIs(*screen, 11, 21, 3, 2, 0));
  }
}

// Catches bars that write outside the buffer or lose their on-screen part.
TEST(SurfaceBar, ClipsToTheScreen) {
  struct Case {
    const char* name;
    std::int16_t left, top, right, bottom;
    int visibleLeft, visibleTop, visibleWidth, visibleHeight;
  };
  const Case kCases[] = {
      {"whole screen and more", -32768, -32768, 32767, 32767, 0, 0, 640, 350},
      {"over the left edge", -5, 10, 2, 12, 0, 10, 3, 3},
      {"over the right edge", 637, 10, 700, 12, 637, 10, 3, 3},
      {"over the top edge", 10, -9, 12, 1, 10, 0, 3, 2},
      {"over the bottom edge", 10, 348, 12, 400, 10, 348, 3, 2},
      {"bottom right corner", 639, 349, 639, 349, 639, 349, 1, 1},
      {"left of the screen", -32768, 0, -1, 349, 0, 0, 0, 0},
      {"below the screen", 0, 350, 639, 32767, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    picture::GuardedScreen screen;
    setfillstyle(*screen, 1, 2);
    bar(*screen, c.left, c.top, c.right, c.bottom);
    EXPECT_TRUE(screen.guardsIntact());
    EXPECT_TRUE(picture::outsideIs(*screen, c.visibleLeft, c.visibleTop, c.visibleWidth, c.visibleHeight, 0));
    if (c.visibleWidth > 0) {
      const std::string full = render(*screen, c.visibleLeft, c.visibleTop, c.visibleWidth, c.visibleHeight, inkOf(2));
      EXPECT_EQ(full.find('.'), std::string::npos);
    }
  }
}

// Catches a span of some width that a word-wide store runs past, or leaves
// short of its end: every width from 1 to 40, one row and a few rows high,
// against the screen's right edge too.
TEST(SurfaceBar, EveryWidthFillsExactlyItsColumns) {
  for (int width = 1; width <= 40; ++width) {
    for (int left : {3, 640 - width}) {
      for (int height : {1, 3}) {
        SCOPED_TRACE(::testing::Message() << width << " wide from " << left << ", " << height << " high");
        picture::GuardedScreen screen;
        setfillstyle(*screen, 1, 6);
        bar(*screen, static_cast<std::int16_t>(left), 100, static_cast<std::int16_t>(left + width - 1),
            static_cast<std::int16_t>(100 + height - 1));
        EXPECT_TRUE(screen.guardsIntact());
        EXPECT_TRUE(picture::outsideIs(*screen, left, 100, width, height, 0));
        EXPECT_EQ(picture::countOf(*screen, 6), width * height);
      }
    }
  }
}

// Catches a rectangle with a missing or misplaced side, or one drawn in the fill colour.
TEST(SurfaceRectangle, DrawsFourSidesInTheDrawColour) {
  auto screen = openScreen();
  setcolor(*screen, 3);
  setfillstyle(*screen, 1, 9);
  rectangle(*screen, 11, 21, 15, 24);
  EXPECT_EQ(render(*screen, 10, 20, 7, 6, inkOf(3)),
            ".......\n"
            ".#####.\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#####.\n"
            ".......\n");
  EXPECT_TRUE(picture::outsideIs(*screen, 11, 21, 5, 4, 0));
}

// Catches rectangles that lose a side when partly off screen.
TEST(SurfaceRectangle, ClipsItsSides) {
  auto screen = openScreen();
  rectangle(*screen, -2, 346, 2, 32767);
  EXPECT_EQ(render(*screen, 0, 345, 4, 5, inkNot(0)),
            "....\n"
            "###.\n"
            "..#.\n"
            "..#.\n"
            "..#.\n");
  EXPECT_TRUE(picture::outsideIs(*screen, 0, 346, 3, 4, 0));
}

struct EllipseCase {
  const char* name;
  std::int16_t radius;
  const char* outline;  // centred in a box 2 * radius + 1 wide
};

// Catches a wrong aspect ratio or a wrong choice of outline points.
TEST(SurfaceCircle, DrawsTheOutlineOfTheSquashedEllipse) {
  const EllipseCase kCases[] = {
      {"radius 0", 0, "#\n"},
      {"radius 1 is flat", 1, "###\n"},
      {"radius 2", 2,
       "..#..\n"
       "##.##\n"
       "..#..\n"},
      {"radius 4", 4,
       "....#....\n"
       "..##.##..\n"
       ".#.....#.\n"
       "#.......#\n"
       ".#.....#.\n"
       "..##.##..\n"
       "....#....\n"},
      {"radius 5", 5,
       ".....#.....\n"
       "..###.###..\n"
       ".#.......#.\n"
       "#.........#\n"
       ".#.......#.\n"
       "..###.###..\n"
       ".....#.....\n"},
  };
  for (const EllipseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = openScreen();
    setcolor(*screen, 14);
    circle(*screen, 100, 100, c.radius);
    const int ry = c.radius * 7750 / 10000;
    EXPECT_EQ(render(*screen, 100 - c.radius, 100 - ry, 2 * c.radius + 1, 2 * ry + 1, inkOf(14)), c.outline);
    EXPECT_TRUE(picture::outsideIs(*screen, 100 - c.radius, 100 - ry, 2 * c.radius + 1, 2 * ry + 1, 0));
  }
}

// Catches an aspect ratio that is only roughly 0.775, or rounded instead of truncated.
TEST(SurfaceCircle, VerticalRadiusIsTruncatedFromTheAspectRatio) {
  struct Case {
    std::int16_t radius;
    std::int16_t centreY;
    int topY;  // centreY - radius * 7750 / 10000
  };
  const Case kCases[] = {{40, 100, 69}, {1000, 800, 25}, {10000, 7800, 50}, {32767, 25404, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.radius);
    auto screen = openScreen();
    circle(*screen, 320, c.centreY, c.radius);
    EXPECT_EQ(render(*screen, 320, c.topY - 1, 1, 2, inkOf(15)), ".\n#\n");
  }
}

// Catches a negative radius drawing garbage instead of the circle of its size.
TEST(SurfaceCircle, NegativeRadiusDrawsTheSameCircle) {
  auto positive = openScreen();
  auto negative = openScreen();
  circle(*positive, 50, 50, 9);
  circle(*negative, 50, 50, -9);
  EXPECT_TRUE(picture::isShiftedCopy(*negative, *positive, 0, 0, 0));
}

// Catches fills that leak past the outline or paint the outline in the fill colour.
TEST(SurfaceFillellipse, FillsTheInsideAndOutlinesInTheDrawColour) {
  auto screen = openScreen();
  setcolor(*screen, 1);
  setfillstyle(*screen, 1, 2);
  fillellipse(*screen, 20, 20, 2, 2);
  EXPECT_EQ(picture::renderColours(*screen, 17, 17, 7, 7),
            "0000000\n"
            "0001000\n"
            "0012100\n"
            "0122210\n"
            "0012100\n"
            "0001000\n"
            "0000000\n");
  fillellipse(*screen, 100, 100, 4, 2);
  EXPECT_EQ(picture::renderColours(*screen, 96, 98, 9, 5),
            "000010000\n"
            "011121110\n"
            "122222221\n"
            "011121110\n"
            "000010000\n");
}

// Catches degenerate radii that divide by zero or draw more than a point or a segment.
TEST(SurfaceFillellipse, DegenerateRadiiDrawPointsAndSegments) {
  struct Case {
    const char* name;
    std::int16_t rx, ry;
    const char* shape;  // in the 5 x 5 box around the centre
  };
  const Case kCases[] = {
      {"zero", 0, 0, ".....\n.....\n..#..\n.....\n.....\n"},
      {"flat", 2, 0, ".....\n.....\n#####\n.....\n.....\n"},
      {"thin", 0, 2, "..#..\n..#..\n..#..\n..#..\n..#..\n"},
      {"negative", -2, -1, ".....\n..#..\n#####\n..#..\n.....\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto screen = openScreen();
    fillellipse(*screen, 50, 50, c.rx, c.ry);
    EXPECT_EQ(render(*screen, 48, 48, 5, 5, inkNot(0)), c.shape);
    EXPECT_TRUE(picture::outsideIs(*screen, 48, 48, 5, 5, 0));
  }
}

// Catches ellipses that write outside the buffer or lose pixels at the edges.
TEST(SurfaceFillellipse, ClipsPerPixelAtEveryEdge) {
  auto reference = openScreen();
  setcolor(*reference, 1);
  setfillstyle(*reference, 1, 2);
  fillellipse(*reference, 100, 100, 30, 20);
  struct Case {
    const char* name;
    std::int16_t x, y;
  };
  const Case kCases[] = {{"left", 5, 100}, {"right", 630, 100}, {"top", 100, -7}, {"bottom", 100, 340},
                         {"top left corner", -20, -10}, {"bottom right corner", 660, 360}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    picture::GuardedScreen screen;
    setcolor(*screen, 1);
    setfillstyle(*screen, 1, 2);
    fillellipse(*screen, c.x, c.y, 30, 20);
    EXPECT_TRUE(screen.guardsIntact());
    EXPECT_TRUE(picture::isShiftedCopy(*screen, *reference, c.x - 100, c.y - 100, 0));
  }
}

// Catches huge or far-away ellipses that take seconds or touch memory off the screen.
TEST(SurfaceFillellipse, ExtremeArgumentsStaySafe) {
  picture::GuardedScreen screen;
  setfillstyle(*screen, 1, 2);
  fillellipse(*screen, 320, 175, 32767, 32767);
  EXPECT_TRUE(picture::allAre(*screen, 2));
  const std::int16_t kValues[] = {-32768, -1000, 0, 320, 1000, 32767};
  for (std::int16_t x : kValues) {
    for (std::int16_t y : kValues) {
      for (std::int16_t r : {std::int16_t{-32768}, std::int16_t{1}, std::int16_t{32767}}) {
        fillellipse(*screen, x, y, r, r);
        fillellipse(*screen, x, y, r, 0);
        circle(*screen, x, y, r);
      }
    }
  }
  EXPECT_TRUE(screen.guardsIntact());
  auto fresh = openScreen();
  circle(*fresh, 320, 175, 32767);  // the outline is far outside the screen
  EXPECT_TRUE(picture::allAre(*fresh, 0));
}

}  // namespace
