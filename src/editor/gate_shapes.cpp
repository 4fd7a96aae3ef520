#include "editor/gate_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "editor/component_attributes.h"

namespace {

constexpr StrokeStyle kOutline{kInk, 2};

// The OR shield of each size as quadratic curves, fitted to the editor's
// pictures of sizes 30, 50 and 70: the back's control point lies `back`
// ahead of the corners; each front curve runs from a back corner to the tip
// through (tip - frontX, +-frontY).
struct ShieldCurves {
  int size;
  double back, frontX, frontY;
};
constexpr ShieldCurves kShields[] = {{30, 8, 9, 14.5}, {50, 13, 20, 24.5}, {70, 20.5, 24, 34.5}};

const ShieldCurves& shieldOf(int size) {
  for (const ShieldCurves& row : kShields) {
    if (row.size == size) return row;
  }
  return kShields[1];
}

constexpr int kCurveSteps = 24;

void appendQuadratic(std::vector<Point>& points, Point from, Point control, Point to) {
  for (int step = points.empty() ? 0 : 1; step <= kCurveSteps; ++step) {
    const double t = static_cast<double>(step) / kCurveSteps, u = 1 - t;
    points.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                      u * u * from.y + 2 * u * t * control.y + t * t * to.y});
  }
}

void drawQuadratic(const GatePen& pen, Point from, Point control, Point to) {
  std::vector<Point> points;
  appendQuadratic(points, from, control, to);
  drawGateLine(pen, points);
}

// How far the control point of a wing `wing` units long lies ahead of its
// ends: a quarter of its length, up to 20.5 (fitted to the editor's wings of
// 10, 20, 30, 80, 140 and 150 units).
double wingBulge(double wing) { return std::min(wing / 4, 20.5); }

// The curved back of an OR shield at x = left, with wings bent the same way
// out to +-halfHeight when the inputs reach past the body.
void drawCurvedBack(const GatePen& pen, const GateFrame& frame, double left, bool winged) {
  const double half = frame.size / 2.0;
  const double back = shieldOf(frame.size).back;
  drawQuadratic(pen, {left, -half}, {left + back, 0}, {left, half});
  const double wing = frame.halfHeight - half;
  if (!winged || wing <= 0) return;
  for (const double side : {-1.0, 1.0}) {
    drawQuadratic(pen, {left, side * half}, {left + wingBulge(wing), side * (half + wing / 2)},
                  {left, side * frame.halfHeight});
  }
}

}  // namespace

void drawGateLine(const GatePen& pen, std::span<const Point> points) {
  std::vector<Point> turned;
  turned.reserve(points.size());
  for (const Point& point : points) turned.push_back(turnedPoint(pen.loc, point.x, point.y, pen.facing));
  addPolyline(*pen.drawing, turned, kOutline);
}

void drawGateCircle(const GatePen& pen, Point centre, double radius) {
  // The editor's circles sit half a unit right of and below their centre.
  Point middle = turnedPoint(pen.loc, centre.x, centre.y, pen.facing);
  middle = {middle.x + 0.5, middle.y + 0.5};
  addEllipse(*pen.drawing, {middle.x - radius, middle.y - radius, middle.x + radius, middle.y + radius},
             ShapeStyle{false, kInk, true, kOutline});
}

// The editor's D: a straight back one unit inside the body's left edge, flat
// top and bottom, and a half circle as wide as the body is high.
void drawAndShape(const GatePen& pen, const GateFrame& frame) {
  const double half = frame.size / 2.0;
  const double back = frame.bodyLeft + 1;
  const double centreX = frame.bodyRight - half;
  std::vector<Point> points{{centreX, half}, {back, half}, {back, -half}, {centreX, -half}};
  for (int step = 1; step <= 2 * kCurveSteps; ++step) {
    const double angle = std::numbers::pi * (static_cast<double>(step) / (2 * kCurveSteps) - 0.5);
    points.push_back({centreX + half * std::cos(angle), half * std::sin(angle)});
  }
  drawGateLine(pen, points);
  if (frame.halfHeight > half) {
    const Point wing[] = {{back, -frame.halfHeight}, {back, frame.halfHeight}};
    drawGateLine(pen, wing);
  }
}

void drawOrShape(const GatePen& pen, const GateFrame& frame, bool winged) {
  const ShieldCurves& shield = shieldOf(frame.size);
  const double half = frame.size / 2.0;
  drawCurvedBack(pen, frame, frame.bodyLeft, winged);
  for (const double side : {-1.0, 1.0}) {
    drawQuadratic(pen, {frame.bodyLeft, side * half}, {frame.bodyRight - shield.frontX, side * shield.frontY},
                  {frame.bodyRight, 0});
  }
}

void drawXorBack(const GatePen& pen, const GateFrame& frame) { drawCurvedBack(pen, frame, frame.bodyLeft - 10, true); }

void drawBoxSymbol(const GatePen& pen, const GateFrame& frame, std::string_view mark) {
  const Point corners[] = {{frame.bodyLeft, -frame.halfHeight},
                           {frame.bodyRight, -frame.halfHeight},
                           {frame.bodyRight, frame.halfHeight},
                           {frame.bodyLeft, frame.halfHeight},
                           {frame.bodyLeft, -frame.halfHeight}};
  drawGateLine(pen, corners);
  if (mark.empty()) return;
  // At the top of the box as the gate faces east, turned with it; centred
  // on whole units, half a unit of odd room towards the left ("2k+1"), and
  // as far past the left as a wider mark needs, halved towards zero.
  const FontSpec font{};
  const TextExtent extent = measureText(font, mark);
  const double left = frame.bodyLeft + std::trunc((frame.bodyRight - frame.bodyLeft - extent.advance) / 2);
  const double baseline = -frame.halfHeight + 2 + extent.ascent;
  const Point anchor = turnedPoint(pen.loc, left, baseline, pen.facing);
  addText(*pen.drawing, DrawText{std::string(mark), font, anchor.x, anchor.y, HAlign::Left, VAlign::Baseline, kInk,
                                 quarterTurnsOf(pen.facing)});
}

double curvedBackOffset(const GateFrame& frame, double dy) {
  const double half = frame.size / 2.0;
  const double wing = frame.halfHeight - half;
  if (std::abs(dy) > half && wing > 0) {
    const double t = std::clamp((std::abs(dy) - half) / wing, 0.0, 1.0);
    return 2 * t * (1 - t) * wingBulge(wing);
  }
  const double t = std::clamp((dy + half) / frame.size, 0.0, 1.0);
  return 2 * t * (1 - t) * shieldOf(frame.size).back;
}

void drawBubbleAfter(const GatePen& pen, double x, double dy, double radius) {
  drawGateCircle(pen, {x + radius + 1, dy}, radius);
}

void drawBubbleBefore(const GatePen& pen, double x, double dy, double radius) {
  drawGateCircle(pen, {x - radius - 1, dy}, radius);
}

void drawTriangle(const GatePen& pen, double left, double right, double halfBack) {
  const Point corners[] = {{left + 1, -halfBack}, {right, 0}, {left + 1, halfBack}, {left + 1, -halfBack}};
  drawGateLine(pen, corners);
}

namespace {

// A box of whole units in the east frame, turned as pixels turn: the unit
// square at (x, y) covers [x, x + 1), so a turn moves it by the unit it spans.
void fillUnits(const GatePen& pen, double x0, double y0, double x1, double y1) {
  const Box turned = turnedBox(pen.loc, {x0, y0, x1, y1}, pen.facing);
  addRectangle(*pen.drawing, turned, ShapeStyle{true, kInk, false, {}});
}

}  // namespace

// The editor does not turn the tick as it turns the gate: on a vertical
// edge (facing east or west) it covers x-2..x+1 of the port's row, on a
// horizontal one (north or south) x-1..x of rows y-1..y+1, whatever the side
// (measured: r_and_label_* and r_xor_i9_* pictures).
void drawPortTick(const GatePen& pen, Point port) {
  const Point at = turnedPoint(pen.loc, port.x, port.y, pen.facing);
  const bool verticalEdge = pen.facing == Facing::East || pen.facing == Facing::West;
  const Box tick = verticalEdge ? Box{at.x - 2, at.y, at.x + 2, at.y + 1} : Box{at.x - 1, at.y - 1, at.x + 1, at.y + 2};
  addRectangle(*pen.drawing, tick, ShapeStyle{true, kInk, false, {}});
}

void drawPortDot(const GatePen& pen, Point port) {
  fillUnits(pen, port.x - 1, port.y - 1, port.x + 2, port.y + 2);
  fillUnits(pen, port.x - 2, port.y, port.x + 2, port.y + 1);
}

void drawInputLead(const GatePen& pen, Point port, double length) {
  if (length <= 0) return;
  const Point from = turnedPoint(pen.loc, port.x, port.y, pen.facing);
  const Point to = turnedPoint(pen.loc, port.x + length, port.y, pen.facing);
  addLine(*pen.drawing, from, to, StrokeStyle{kInk, 3});
}
