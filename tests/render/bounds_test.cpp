#include <gtest/gtest.h>

#include <cmath>

#include "render/drawing.h"
#include "support/and_gate_drawing.h"
#include "support/argb_picture.h"

namespace {

StrokeStyle strokeOf(double width, LineCap cap = LineCap::Square) {
  StrokeStyle stroke;
  stroke.width = width;
  stroke.cap = cap;
  return stroke;
}

// The bounds of single shapes and texts: strokes with their caps and the
// half-unit shift of odd widths, fills as they are, a text's advance,
// ascent and descent. Catches half the line width or the caps left out.
TEST(DrawingBounds, OfEachKindOfItem) {
  struct Case {
    const char* what;
    Drawing drawing;
    Box bounds;
  };
  Case cases[] = {
      {"wire, 3 wide", {}, {9, 6, 22, 9}},
      {"outline edge, 2 wide", {}, {9, 6, 21, 8}},
      {"butt-capped line, 2 wide", {}, {10, 6, 20, 8}},
      {"filled rectangle", {}, {2, 3, 7, 9}},
      {"filled disc", {}, {0, 0, 10, 10}},
      {"text centred on its baseline", {}, {-45, -12, 45, 3}},
      {"nothing", {}, {1, 1, 0, 0}},
  };
  addLine(cases[0].drawing, {10, 7}, {20, 7}, strokeOf(3));
  addLine(cases[1].drawing, {10, 7}, {20, 7}, strokeOf(2));
  addLine(cases[2].drawing, {10, 7}, {20, 7}, strokeOf(2, LineCap::Butt));
  addRectangle(cases[3].drawing, {2, 3, 7, 9}, ShapeStyle{true, {}, false, {}});
  addEllipse(cases[4].drawing, {0, 0, 10, 10}, ShapeStyle{true, {}, false, {}});
  addText(cases[5].drawing, DrawText{"HHHHHHHHHH", FontSpec{}, 0, 0, HAlign::Centre, VAlign::Baseline, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Box bounds = drawingBounds(c.drawing);
    EXPECT_NEAR(bounds.x0, c.bounds.x0, 0.01);
    EXPECT_NEAR(bounds.y0, c.bounds.y0, 0.01);
    EXPECT_NEAR(bounds.x1, c.bounds.x1, 0.01);
    EXPECT_NEAR(bounds.y1, c.bounds.y1, 0.01);
  }
}

// Every ink pixel of a drawing lies within its bounds; for shapes alone the
// bounds are also not more than a pixel larger than the ink on any side (a
// text's bounds reach to its advance, past its ink). Catches bounds that
// leave out an item, or miss the mitre of a corner.
TEST(DrawingBounds, HoldTheInkOfTheSample) {
  Drawing shapes;
  addPolyline(shapes, std::vector<Point>{{40, 20}, {60, 30}, {40, 40}}, strokeOf(4));
  samples::addAndGate(shapes, 100, 60);
  addLine(shapes, {100, 60}, {130, 60}, strokeOf(3));
  Drawing everything = samples::andGateDrawing();
  addPolyline(everything, std::vector<Point>{{40, 20}, {60, 30}, {40, 40}}, strokeOf(4));
  for (const Drawing* drawing : {&shapes, &everything}) {
    const Box bounds = drawingBounds(*drawing);
    const argb::InkBox ink = argb::inkBox(argb::rendered(*drawing, argb::viewAt(0, 0, 200, 140)));
    EXPECT_LE(bounds.x0, ink.left);
    EXPECT_LE(bounds.y0, ink.top);
    EXPECT_GE(bounds.x1, ink.right + 1);
    EXPECT_GE(bounds.y1, ink.bottom + 1);
    if (drawing != &shapes) continue;
    EXPECT_GT(bounds.x0, ink.left - 1);
    EXPECT_GT(bounds.y0, ink.top - 1);
    EXPECT_LT(bounds.x1, ink.right + 2);
    EXPECT_LT(bounds.y1, ink.bottom + 2);
  }
}

}  // namespace
