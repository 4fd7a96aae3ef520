#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/drawing.h"
#include "render/render.h"
#include "support/argb_picture.h"

namespace {

using argb::InkBox;

StrokeStyle blackStroke(double width, LineCap cap = LineCap::Square) {
  StrokeStyle stroke;
  stroke.width = width;
  stroke.cap = cap;
  return stroke;
}

int inkCount(const argb::Picture& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += picture.at(x, y) != argb::kWhite;
  }
  return count;
}

// Each width of square-capped line across and down, as the editor's strokes
// (Java2D's, measured in its pictures and with its BasicStroke at widths 1..5)
// cover the pixels: rows c - floor(w/2) .. c + ceil(w/2) - 1 across a line at
// c, and the ends as far past the end points. Catches a stroke off by the
// half pixel that odd and even widths need differently.
TEST(RenderStroke, StraightLinesCoverThePixelsOfTheEditorsStrokes) {
  struct Case {
    double width;
    int before, after;  // pixels covered before and after the coordinate's own
  };
  const Case kCases[] = {
      {1, 0, 0},  // a 1-pixel line at c covers c
      {2, 1, 0},  // a 2-pixel outline edge covers c-1 and c
      {3, 1, 1},  // a wire covers c-1..c+1 and reaches 1 past each end
      {4, 2, 1},
      {5, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    Drawing across;
    addLine(across, {10, 7}, {20, 7}, blackStroke(c.width));
    const argb::Picture acrossPicture = argb::rendered(across, argb::viewAt(0, 0, 32, 16));
    EXPECT_EQ(argb::inkBox(acrossPicture), (InkBox{10 - c.before, 7 - c.before, 20 + c.after, 7 + c.after}));
    EXPECT_EQ(inkCount(acrossPicture), (11 + c.before + c.after) * (1 + c.before + c.after));

    Drawing down;
    addLine(down, {7, 20}, {7, 10}, blackStroke(c.width));
    const argb::Picture downPicture = argb::rendered(down, argb::viewAt(0, 0, 16, 32));
    EXPECT_EQ(argb::inkBox(downPicture), (InkBox{7 - c.before, 10 - c.before, 7 + c.after, 20 + c.after}));
    EXPECT_EQ(inkCount(downPicture), (11 + c.before + c.after) * (1 + c.before + c.after));
  }
}

// A wire (file rows 100..102, columns 101..107) and the outline of a box from
// (109,101) to (115,104) (columns 108, 109 and 114, 115; rows 100, 101 and
// 103, 104), as the editor draws a wire up to a register's box.
// Catches caps, the half-pixel shift or the view's origin going astray.
TEST(RenderStroke, WireAndBoxEdgesAsTheEditorDrawsThem) {
  Drawing drawing;
  addLine(drawing, {102, 101}, {106, 101}, blackStroke(3));
  addRectangle(drawing, {109, 101, 115, 104}, ShapeStyle{false, {}, true, blackStroke(2)});
  EXPECT_EQ(argb::rows(argb::rendered(drawing, argb::viewAt(100, 99, 17, 7))),
            ".................\n"
            ".###############.\n"
            ".###############.\n"
            ".#########....##.\n"
            "........########.\n"
            "........########.\n"
            ".................\n");
}

// Butt and round caps end where cairo ends them: butt at the end points
// (shifted with the line), round with half a disc. Catches a cap mapped to another.
TEST(RenderStroke, CapsOfAWire) {
  struct Case {
    LineCap cap;
    InkBox ink;
  };
  const Case kCases[] = {
      {LineCap::Butt, {10, 5, 19, 9}},
      {LineCap::Square, {8, 5, 22, 9}},
      {LineCap::Round, {8, 5, 22, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.cap));
    Drawing drawing;
    addLine(drawing, {10, 7}, {20, 7}, blackStroke(5, c.cap));
    const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 32, 16));
    EXPECT_EQ(argb::inkBox(picture), c.ink);
    const bool cornerInked = picture.at(8, 5) != argb::kWhite;
    EXPECT_EQ(cornerInked, c.cap == LineCap::Square) << "the corner of the cap";
  }
}

// The distance from the centre of pixel (x, y) to the segment, in the
// coordinates the stroke is drawn at (shifted by half a unit for odd widths).
double distanceToSegment(int x, int y, Point a, Point b, double shift) {
  const double px = x + 0.5 - shift, py = y + 0.5 - shift;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Sloped lines have no exact pixel rule to match (Java2D's differ from cairo's
// by a pixel here and there); what must hold is that every pixel well inside
// the stroke is ink and none well outside it. Round caps make the outline a
// distance from the segment. Catches a sloped line shifted or thinned.
TEST(RenderStroke, SlopedLinesCoverTheirOutline) {
  const Point kEnds[][2] = {{{2, 2}, {14, 8}}, {{3, 12}, {9, 1}}, {{2, 20}, {25, 3}}};
  for (double width = 1; width <= 5; ++width) {
    for (const auto& ends : kEnds) {
      SCOPED_TRACE(testing::Message() << "width " << width << " from " << ends[0].x << "," << ends[0].y);
      Drawing drawing;
      addLine(drawing, ends[0], ends[1], blackStroke(width, LineCap::Round));
      const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 32, 28));
      const double shift = strokePlacement(width, 1, false).shift;
      for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 32; ++x) {
          const double distance = distanceToSegment(x, y, ends[0], ends[1], shift);
          const bool ink = picture.at(x, y) != argb::kWhite;
          if (distance < width / 2 - 0.71) {
            EXPECT_TRUE(ink) << "pixel " << x << "," << y << " inside";
          }
          if (distance > width / 2 + 0.71) {
            EXPECT_FALSE(ink) << "pixel " << x << "," << y << " outside";
          }
        }
      }
    }
  }
}

// A filled shape covers the pixels whose centres it holds, as the editor's
// fills do: a rectangle from (x0, y0) to (x1, y1) covers x0..x1-1, y0..y1-1,
// unshifted whatever the width of its outline. Catches the stroke's shift
// applied to fills.
TEST(RenderFill, RectangleCoversThePixelsInside) {
  Drawing drawing;
  addRectangle(drawing, {2, 1, 6, 4}, ShapeStyle{true, {}, false, {}});
  addRectangle(drawing, {9, 1, 12, 4}, ShapeStyle{true, {0, 0, 0}, true, {{128, 128, 128}, 1}});
  const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 14, 6));
  EXPECT_EQ(argb::rows(picture),
            "..............\n"
            "..####...####.\n"
            "..####...####.\n"
            "..####...####.\n"
            ".........####.\n"
            "..............\n");
  EXPECT_EQ(picture.at(10, 2), argb::kBlack) << "the fill inside its outline";
  EXPECT_EQ(picture.at(9, 2), 0xff808080u) << "the outline's left edge at 9";
  EXPECT_EQ(picture.at(12, 2), 0xff808080u) << "the outline's right edge at 12";
}

// The junction dot of the editor's pictures (a T of three wires at (300,300):
// rows y-4..y+3, columns x-3..x+3, with a single pixel at its top and at its
// left, measured in an export of the editor): a circle of radius 2.875 about
// (x+0.25, y+0.25), filled and outlined 2 units wide, gives it exactly. No
// circle filled alone does (searched in 1/16 steps of centre and radius).
TEST(RenderFill, JunctionDotOfTheEditor) {
  Drawing drawing;
  const ShapeStyle dot{true, {}, true, blackStroke(2)};
  addEllipse(drawing, {10.25 - 2.875, 10.25 - 2.875, 10.25 + 2.875, 10.25 + 2.875}, dot);
  EXPECT_EQ(argb::rows(argb::rendered(drawing, argb::viewAt(5, 5, 11, 10))),
            "...........\n"
            ".....#.....\n"
            "..######...\n"
            "..#######..\n"
            "..#######..\n"
            ".########..\n"
            "..#######..\n"
            "..######...\n"
            "...####....\n"
            "...........\n");
}

// An ellipse's outline, 1 unit wide, as cairo draws it without anti-aliasing,
// and its inside left white. Catches the Bézier quarters bent the wrong way.
TEST(RenderStroke, EllipseOutline) {
  Drawing drawing;
  addEllipse(drawing, {1, 1, 11, 7}, ShapeStyle{false, {}, true, blackStroke(1)});
  const std::string picture = argb::rows(argb::rendered(drawing, argb::viewAt(0, 0, 13, 9)));
  EXPECT_EQ(picture,
            ".............\n"
            "....#####....\n"
            "..##.....##..\n"
            ".#.........#.\n"
            ".#.........#.\n"
            ".#.........#.\n"
            "..##.....##..\n"
            "....#####....\n"
            ".............\n");
}

// Arcs turn counter-clockwise on the page from their start angle, as the
// editor's are given: 0 to 90 degrees is the top-right quarter, -90 of 180
// the bottom-left one. Catches the angles taken the other way round.
TEST(RenderStroke, ArcsTurnCounterClockwiseOnThePage) {
  struct Case {
    double start, sweep;
    InkBox ink;
  };
  const Case kCases[] = {
      {0, 90, {11, 1, 20, 10}},    // from (21,11) up to (11,1), with the half-unit shift
      {180, 90, {1, 11, 10, 20}},  // from the left down to the bottom
      {90, -90, {11, 1, 20, 10}},  // the top-right quarter again, drawn clockwise
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.sweep);
    Drawing drawing;
    addArc(drawing, {0.5, 0.5, 20.5, 20.5}, c.start, c.sweep, blackStroke(1, LineCap::Butt));
    EXPECT_EQ(argb::inkBox(argb::rendered(drawing, argb::viewAt(0, 0, 24, 24))), c.ink);
  }
}

// A rounded rectangle has straight edges between rounded corners, closed all
// round; a polygon is closed back to its first point.
TEST(RenderStroke, RoundedRectangleAndPolygon) {
  Drawing drawing;
  addRoundedRectangle(drawing, {1, 1, 15, 9}, 3, 3, ShapeStyle{false, {}, true, blackStroke(1)});
  const Point triangle[] = {{18, 1}, {26, 1}, {18, 9}};
  addPolygon(drawing, triangle, ShapeStyle{true, {}, false, {}});
  EXPECT_EQ(argb::rows(argb::rendered(drawing, argb::viewAt(0, 0, 28, 11))),
            "............................\n"
            "...###########....########..\n"
            "..#...........#...#######...\n"
            ".#.............#..######....\n"
            ".#.............#..#####.....\n"
            ".#.............#..####......\n"
            ".#.............#..###.......\n"
            ".#.............#..##........\n"
            "..#...........#...#.........\n"
            "...###########..............\n"
            "............................\n");
}

// At scale F every stroke is the scale-1 picture enlarged F times. Catches a
// shift or width taken in pixels rather than in file units.
TEST(RenderStroke, ScaleEnlargesThePicture) {
  Drawing drawing;
  addLine(drawing, {3, 4}, {9, 4}, blackStroke(3));
  addRectangle(drawing, {12, 2, 16, 6}, ShapeStyle{false, {}, true, blackStroke(2)});
  addLine(drawing, {3, 8}, {16, 8}, blackStroke(1));
  const argb::Picture small = argb::rendered(drawing, argb::viewAt(0, 0, 20, 10));
  for (const int scale : {2, 3, 5}) {
    SCOPED_TRACE(scale);
    const argb::Picture large = argb::rendered(drawing, argb::viewAt(0, 0, 20 * scale, 10 * scale, scale));
    for (int y = 0; y < 10 * scale; ++y) {
      for (int x = 0; x < 20 * scale; ++x) {
        ASSERT_EQ(large.at(x, y), small.at(x / scale, y / scale)) << "pixel " << x << "," << y;
      }
    }
  }
}

// Zoomed out without anti-aliasing, a thin line is still one pixel wide, not gone.
TEST(RenderStroke, ThinLinesStayVisibleWhenZoomedOut) {
  Drawing drawing;
  addLine(drawing, {0, 40}, {160, 40}, blackStroke(1));
  const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 12, 6, 1.0 / 16));
  EXPECT_EQ(argb::inkBox(picture), (InkBox{0, 2, 10, 2}));
}

// With anti-aliasing, a sloped line's edges are shades between ink and paper.
TEST(RenderStroke, AntialiasingGivesShadesOfGrey) {
  Drawing drawing;
  addLine(drawing, {2, 2}, {20, 9}, blackStroke(2));
  RenderView view = argb::viewAt(0, 0, 24, 12);
  view.antialias = true;
  const argb::Picture picture = argb::rendered(drawing, view);
  int greys = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 24; ++x) greys += picture.at(x, y) != argb::kWhite && picture.at(x, y) != argb::kBlack ? 1 : 0;
  }
  EXPECT_GT(greys, 10);
  view.antialias = false;
  const argb::Picture crisp = argb::rendered(drawing, view);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_TRUE(crisp.at(x, y) == argb::kWhite || crisp.at(x, y) == argb::kBlack);
  }
}

}  // namespace
