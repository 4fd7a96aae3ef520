#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "render/font.h"

// A drawing in file units (one unit is one pixel at scale 1, y down): shapes
// and texts in drawing order, replayed by render/render.h on pixels, SVG or PDF.

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned box, x0 <= x1 and y0 <= y1 when it holds anything.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One step of a path. Curve is a cubic Bézier through (x1, y1) and (x2, y2) to
// (x3, y3); Move and Line use (x1, y1) alone. Arc is a piece of the ellipse
// centred at (x1, y1) with radii (x2, y2), from the angle x3 through y3
// (radians, counter-clockwise on the page), joined to the path by a line
// from its current point; it is drawn as cairo draws arcs, whose Béziers at
// each size make the editor's small discs come out exactly.
struct PathStep {
  enum Verb : std::uint8_t { Move, Line, Curve, Arc, Close } verb = Move;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

// How a path's outline is drawn. The defaults are those of the editor's
// strokes: square caps, mitred joins.
struct StrokeStyle {
  Colour colour;
  double width = 1;
  LineCap cap = LineCap::Square;
  LineJoin join = LineJoin::Miter;
};

// Whether a closed shape is filled, outlined, or both (the fill first).
struct ShapeStyle {
  bool filled = false;
  Colour fillColour;
  bool stroked = true;
  StrokeStyle stroke;
};

struct DrawShape {
  std::vector<PathStep> path;
  ShapeStyle style;
};

enum class HAlign : std::uint8_t { Left, Centre, Right };
// Top: (x, y) on the top of the ascent; Middle: halfway down the ascent (the
// baseline at y + ascent / 2); Baseline: on it; Bottom: at the descent's foot.
enum class VAlign : std::uint8_t { Top, Middle, Baseline, Bottom };

// A line of text whose anchor (x, y) sits where the alignments say, laid out
// upright and then turned about the anchor by `quarterTurns` quarter turns,
// counter-clockwise on the page (1 reads upwards, -1 or 3 downwards), as the
// editor turns the marks of components that face north or south.
struct DrawText {
  std::string text;
  FontSpec font;
  double x = 0, y = 0;
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Baseline;
  Colour colour;
  int quarterTurns = 0;
};

using DrawItem = std::variant<DrawShape, DrawText>;

// A region that leads to another circuit: an instance of it, by its name.
// An output that can link (SVG, a PDF of several pages) makes the box a
// link to where that circuit is; the region draws nothing.
struct DrawLink {
  Box box;
  std::string circuit;
};

struct Drawing {
  std::vector<DrawItem> items;
  std::vector<DrawLink> links;  // in drawing order
};

// Shapes appended in drawing order. Angles of arcs are in degrees, counter-
// clockwise as seen on the page (from the positive x axis towards -y), as the
// editor's arcs are given; an ellipse is one Arc step, from angle 0 clockwise.
void addLine(Drawing& drawing, Point from, Point to, const StrokeStyle& stroke);
void addPolyline(Drawing& drawing, std::span<const Point> points, const StrokeStyle& stroke);
void addPolygon(Drawing& drawing, std::span<const Point> points, const ShapeStyle& style);
void addRectangle(Drawing& drawing, Box box, const ShapeStyle& style);
void addRoundedRectangle(Drawing& drawing, Box box, double radiusX, double radiusY, const ShapeStyle& style);
void addEllipse(Drawing& drawing, Box box, const ShapeStyle& style);
void addArc(Drawing& drawing, Box ellipse, double startDegrees, double sweepDegrees, const StrokeStyle& stroke);
void addText(Drawing& drawing, DrawText text);

// The point of the baseline's left end for `text`, whose measure is `extent`,
// before the text is turned.
Point textOrigin(const DrawText& text, const TextExtent& extent);

// `quarterTurns` as 0, 1, 2 or 3.
int normalQuarterTurns(int quarterTurns);

// `point` turned about `centre` by `quarterTurns` counter-clockwise on the page.
Point turnedAbout(Point centre, Point point, int quarterTurns);

// The box the drawing's ink can reach at scale 1, in file units: each
// shape's fill and the outline of its stroke (its width, caps and joins, at
// the place strokePlacement gives it), each text's advance, ascent and
// descent together with its ink (turned with the text). A box from (x0, y0) to (x1, y1) covers the
// pixels x0..x1-1 and y0..y1-1. Empty (x0 > x1) for a drawing without ink.
Box drawingBounds(const Drawing& drawing);

// A box that holds every pixel the items can touch at any scale, with or
// without anti-aliasing, found without cairo or fonts: the points of each
// path (an arc's whole ellipse) widened by what a stroke with mitred joins
// can reach, and each text a square about its anchor of two ems for every
// byte of it and four more. Much larger than the ink, never smaller: items
// whose reach misses a view can be left out of it and the view's pixels stay
// the same. Empty (x0 > x1) for no items.
Box itemsReach(std::span<const DrawItem> items);

// How far beyond its path's points a shape stroked `width` wide (or, with
// `stroked` false, only filled) can touch pixels: the pad itemsReach adds.
double reachPad(bool stroked, double width);

// Whether two boxes share any point (a box that holds nothing meets none).
bool boxesMeet(const Box& a, const Box& b);
