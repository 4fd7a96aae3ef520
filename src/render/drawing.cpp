/*
 * Builds drawings by turning lines, polygons, boxes, ellipses and arcs into path steps, and works
 * out where texts start and how points turn. The shape builders end in appendShape, which adds one
 * item after those already there, so the order of calls is the order of drawing. Coordinates are
 * stored as given, in units with y down; no pixel rounding or stroke shift happens here.
 */
#include "render/drawing.h"

#include <algorithm>
#include <numbers>

namespace {

PathStep moveTo(Point p) { return {PathStep::Move, p.x, p.y}; }
PathStep lineTo(Point p) { return {PathStep::Line, p.x, p.y}; }
PathStep closePath() { return {PathStep::Close}; }

void appendShape(Drawing& drawing, std::vector<PathStep> path, const ShapeStyle& style) {
  drawing.items.emplace_back(DrawShape{std::move(path), style});
}

ShapeStyle strokeOnly(const StrokeStyle& stroke) { return ShapeStyle{false, {}, true, stroke}; }

void appendPoints(std::vector<PathStep>& path, std::span<const Point> points) {
  // The extra place is for the closing step a polygon adds.
  path.reserve(path.size() + points.size() + 1);
  // Only a point that finds the path empty becomes a Move; no points leave the path empty.
  for (const Point& point : points) path.push_back(path.empty() ? moveTo(point) : lineTo(point));
}

// The piece of the ellipse centred at (cx, cy) with radii (rx, ry) from `start`
// through `sweep` radians, counter-clockwise on the page.
void appendArc(std::vector<PathStep>& path, double cx, double cy, double rx, double ry, double start,
               double sweep) {
  path.push_back({PathStep::Arc, cx, cy, rx, ry, start, sweep});
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

void addLine(Drawing& drawing, Point from, Point to, const StrokeStyle& stroke) {
  appendShape(drawing, {moveTo(from), lineTo(to)}, strokeOnly(stroke));
}

void addPolyline(Drawing& drawing, std::span<const Point> points, const StrokeStyle& stroke) {
  std::vector<PathStep> path;
  appendPoints(path, points);
  appendShape(drawing, std::move(path), strokeOnly(stroke));
}

void addPolygon(Drawing& drawing, std::span<const Point> points, const ShapeStyle& style) {
  std::vector<PathStep> path;
  appendPoints(path, points);
  path.push_back(closePath());
  appendShape(drawing, std::move(path), style);
}

void addRectangle(Drawing& drawing, Box box, const ShapeStyle& style) {
  const Point corners[] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  addPolygon(drawing, corners, style);
}

// Four quarter arcs, counter-clockwise from the right end of the top right corner. No Line steps
// are needed: each arc is joined to the one before by a straight edge, and the close draws the
// right side.
void addRoundedRectangle(Drawing& drawing, Box box, double radiusX, double radiusY, const ShapeStyle& style) {
  // Held to half the side so that opposite corners cannot overlap: a radius of 8 on a box 10 wide
  // becomes 5, and the top edge shrinks to a point.
  const double rx = std::min(radiusX, (box.x1 - box.x0) / 2);
  const double ry = std::min(radiusY, (box.y1 - box.y0) / 2);
  const double quarter = std::numbers::pi / 2;
  std::vector<PathStep> path;
  path.reserve(5);
  appendArc(path, box.x1 - rx, box.y0 + ry, rx, ry, 0, quarter);
  appendArc(path, box.x0 + rx, box.y0 + ry, rx, ry, quarter, quarter);
  appendArc(path, box.x0 + rx, box.y1 - ry, rx, ry, 2 * quarter, quarter);
  appendArc(path, box.x1 - rx, box.y1 - ry, rx, ry, 3 * quarter, quarter);
  path.push_back(closePath());
  appendShape(drawing, std::move(path), style);
}

void addEllipse(Drawing& drawing, Box box, const ShapeStyle& style) {
  std::vector<PathStep> path;
  path.reserve(2);
  appendArc(path, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, (box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2, 0,
            -2 * std::numbers::pi);
  path.push_back(closePath());
  appendShape(drawing, std::move(path), style);
}

// The path is left open, so only the curve is stroked. In an ellipse box (0, 0)-(20, 10), a start
// of 0 and sweep of 90 run from (20, 5) to (10, 0).
void addArc(Drawing& drawing, Box ellipse, double startDegrees, double sweepDegrees, const StrokeStyle& stroke) {
  std::vector<PathStep> path;
  appendArc(path, (ellipse.x0 + ellipse.x1) / 2, (ellipse.y0 + ellipse.y1) / 2, (ellipse.x1 - ellipse.x0) / 2,
            (ellipse.y1 - ellipse.y0) / 2, radians(startDegrees), radians(sweepDegrees));
  appendShape(drawing, std::move(path), strokeOnly(stroke));
}

void addText(Drawing& drawing, DrawText text) { drawing.items.emplace_back(std::move(text)); }

// With an advance of 30, centred text at x = 100 starts at 85 and right-aligned text at 70. As y
// grows downwards, Top adds the ascent to reach the baseline and Bottom takes the descent off.
Point textOrigin(const DrawText& text, const TextExtent& extent) {
  double x = text.x;
  if (text.h == HAlign::Centre) x -= extent.advance / 2;
  if (text.h == HAlign::Right) x -= extent.advance;
  double y = text.y;
  switch (text.v) {
    case VAlign::Top: y += extent.ascent; break;
    case VAlign::Middle: y += extent.ascent / 2; break;
    case VAlign::Baseline: break;
    case VAlign::Bottom: y -= extent.descent; break;
  }
  return {x, y};
}

// The remainder keeps the sign of its operand, so -1 gives -1, then 3 after adding 4; the second
// remainder brings 4 back to 0.
int normalQuarterTurns(int quarterTurns) { return (quarterTurns % 4 + 4) % 4; }

Point turnedAbout(Point centre, Point point, int quarterTurns) {
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  switch (normalQuarterTurns(quarterTurns)) {
    // With y down, a point 5 to the right of the centre (dx = 5, dy = 0) lands 5 above it.
    case 1: return {centre.x + dy, centre.y - dx};
    case 2: return {centre.x - dx, centre.y - dy};
    case 3: return {centre.x - dy, centre.y + dx};
    // No turn returns the point itself, free of any rounding from subtracting and adding the
    // centre.
    default: return point;
  }
}
