/*
 * Draws and measures power, ground, the pull resistor, the two transistor kinds and the bit
 * extender. Apart from the bit extender, figures are written as coordinates of the east form, with
 * the location at (0, 0), and a placement turns them point by point. The gated kinds add a mirror
 * step before the turn. Each draw function has a geometry function that reads the same attributes
 * with the same fallbacks; the two must be changed together, or bounds and ports will no longer
 * match the picture.
 */
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/wiring_parts.h"

namespace {

// Points are turned one by one before the line is added, so the stroke width stays as given
// whatever the facing.
void drawLines(Drawing& drawing, const Placement& place, std::initializer_list<Point> points, double width) {
  std::vector<Point> turned;
  for (const Point& point : points) turned.push_back(place.at(point.x, point.y));
  addPolyline(drawing, turned, inkStroke(width));
}

// The fallback facing must be the one the draw function uses, or a component without a facing gets
// bounds turned differently from its picture.
Box placedBox(const ModelComponent& component, Facing fallback, Box eastBox) {
  return placementOf(component, fallback).box(eastBox);
}

}  // namespace

// Power and ground point away from their pin, north and south by default.
void drawPower(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Placement place = placementOf(component, Facing::North);
  // Positive x runs towards the facing: (5, 0) lands 5 above the location when facing north.
  drawLines(drawing, place, {{0, 0}, {5, 0}}, 3);
  // The first point comes again at the end to close the triangle.
  drawLines(drawing, place, {{6, -8}, {14, 0}, {6, 8}, {6, -8}}, 1);
  drawPortDot(drawing, place.loc);
}

ComponentGeometry powerGeometry(const ModelComponent& component, const EditorContext&) {
  return {placedBox(component, Facing::North, {0, -8, 15, 8}), {{component.loc, widthAttribute(component)}}};
}

void drawGround(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Placement place = placementOf(component, Facing::South);
  drawLines(drawing, place, {{0, 0}, {5, 0}}, 3);
  // Three bars, each shorter than the one before: 16, 10 and 4 long.
  drawLines(drawing, place, {{6, -8}, {6, 8}}, 1);
  drawLines(drawing, place, {{9, -5}, {9, 5}}, 1);
  drawLines(drawing, place, {{12, -2}, {12, 2}}, 1);
  drawPortDot(drawing, place.loc);
}

ComponentGeometry groundGeometry(const ModelComponent& component, const EditorContext&) {
  return {placedBox(component, Facing::South, {0, -8, 14, 8}), {{component.loc, widthAttribute(component)}}};
}

// A bar, a zig-zag and a stem to the pin; the pulled value is written,
// upright, just beyond the bar.
void drawPullResistor(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Placement place = placementOf(component, Facing::South);
  drawLines(drawing, place, {{-5, 0}, {0, 0}}, 3);
  drawLines(drawing, place, {{-30, -6}, {-30, 6}}, 3);
  drawLines(drawing, place,
            {{-29, 0}, {-25, 0}, {-23, 5}, {-19, -5}, {-15, 5}, {-11, -5}, {-7, 5}, {-6, 0}}, 2);
  const std::string_view pull = textAttribute(component, "pull", "0");
  // Any other value, a lower-case "x" included, is written as "0".
  const std::string value(pull == "1" || pull == "X" ? pull : "0");
  const Point loc = place.loc;
  // The text stays upright, so its anchor cannot simply be turned with the figure. The bar is 30
  // from the location and the text starts 2 beyond it; facing north the text is below the bar, and
  // as it stands on its baseline that line must be 13 beyond.
  switch (place.facing) {
    case Facing::East: drawPlainText(drawing, value, {loc.x - 32, loc.y}, HAlign::Right, VAlign::Middle); break;
    case Facing::West: drawPlainText(drawing, value, {loc.x + 32, loc.y}, HAlign::Left, VAlign::Middle); break;
    case Facing::South: drawPlainText(drawing, value, {loc.x, loc.y - 32}, HAlign::Centre, VAlign::Baseline); break;
    case Facing::North: drawPlainText(drawing, value, {loc.x, loc.y + 43}, HAlign::Centre, VAlign::Baseline); break;
  }
}

ComponentGeometry pullResistorGeometry(const ModelComponent& component, const EditorContext&) {
  // The box goes 12 past the bar at -30, on the side where the value is written. The port's width
  // is given as 0, not read from the component.
  return {placedBox(component, Facing::South, {-42, -6, 0, 6}), {{component.loc, 0}}};
}

namespace {

// The east form with its gate on top; "br" puts the gate below. Facing west
// or south the editor mirrors the figure instead of turning it, so that the
// gate stays on top (or on the left) there too.
struct GatedPlacement {
  Placement place;
  // Either 1 or -1; it multiplies the east form's y.
  double flip = 1;
  // The mirror comes before the turn: with flip -1 the gate end (-20, -20) becomes (-20, 20) and
  // is then turned.
  Point at(double dx, double dy) const { return place.at(dx, dy * flip); }
};

GatedPlacement gatedPlacementOf(const ModelComponent& component) {
  const Placement place = placementOf(component, Facing::East);
  const bool mirrored = place.facing == Facing::West || place.facing == Facing::South;
  const bool below = textAttribute(component, "gate", "tl") == "br";
  // The two conditions cancel when both hold. Facing west with the gate on top gives -1: (-20,
  // -20) becomes (-20, 20), and the half turn takes it to (20, -20), still on top. With "br" as
  // well, flip is 1 and the gate lands below.
  return {place, below != mirrored ? -1.0 : 1.0};
}

void drawGated(Drawing& drawing, const GatedPlacement& gated, std::initializer_list<Point> points, double width) {
  std::vector<Point> turned;
  for (const Point& point : points) turned.push_back(gated.at(point.x, point.y));
  addPolyline(drawing, turned, inkStroke(width));
}

// A gate on the side `side` (-1 top, +1 bottom of the east form), with the
// bubble of a p-type gate.
void drawGate(Drawing& drawing, const GatedPlacement& gated, double side, bool pType) {
  // The side multiplies each y and the flip is applied on top of it, so one set of numbers serves
  // both gates.
  drawGated(drawing, gated, {{-31, 8 * side}, {-9, 8 * side}}, 1);
  drawGated(drawing, gated, {{-30, 10 * side}, {-10, 10 * side}}, 1);
  // A p-type lead stops at 15 to leave room for the bubble, which spans 10 to 14; otherwise it
  // runs on to 12.
  drawGated(drawing, gated, {{-20, 20 * side}, {-20, (pType ? 15 : 12) * side}}, 3);
  if (pType) {
    const Point a = gated.at(-22, 14 * side), b = gated.at(-18, 10 * side);
    // Turning or mirroring can swap the two corners, so they are sorted again to keep the box's
    // lower coordinates first.
    addEllipse(drawing, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
               ShapeStyle{false, kInk, true, inkStroke(1)});
  }
  drawPortDot(drawing, gated.at(-20, 20 * side));
}

void drawChannelEnds(Drawing& drawing, const GatedPlacement& gated) {
  drawPortDot(drawing, gated.at(-40, 0));
  drawPortDot(drawing, gated.at(0, 0));
}

}  // namespace

void drawTransistor(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const GatedPlacement gated = gatedPlacementOf(component);
  // Each end runs along the axis and then bends 6 towards the gate, leaving a gap between -29 and
  // -11 for the arrow.
  drawGated(drawing, gated, {{-40, 0}, {-29, 0}, {-29, -6}}, 3);
  drawGated(drawing, gated, {{0, 0}, {-11, 0}, {-11, -6}}, 3);
  drawGated(drawing, gated, {{-21, -6}, {-18, -3}, {-21, 0}}, 1);
  // Any type but "n" is drawn as p-type, a missing one included.
  drawGate(drawing, gated, -1, textAttribute(component, "type", "p") != "n");
  drawChannelEnds(drawing, gated);
}

ComponentGeometry transistorGeometry(const ModelComponent& component, const EditorContext&) {
  const GatedPlacement gated = gatedPlacementOf(component);
  const int bits = widthAttribute(component);
  // The box is turned by the placement alone, which knows nothing of the flip, so the half holding
  // the gate is picked here: -20 to 0 for flip 1, 0 to 20 for flip -1. The gate port goes through
  // the flip itself and is 1 bit wide whatever the channel's width.
  return {gated.place.box({-40, gated.flip > 0 ? -20.0 : 0.0, 0, gated.flip > 0 ? 0.0 : 20.0}),
          {{filePointOf(gated.at(-40, 0)), bits}, {component.loc, bits}, {filePointOf(gated.at(-20, -20)), 1}}};
}

void drawTransmissionGate(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const GatedPlacement gated = gatedPlacementOf(component);
  drawGated(drawing, gated, {{-40, 0}, {-29, 0}}, 3);
  drawGated(drawing, gated, {{-29, -6}, {-29, 6}}, 3);
  drawGated(drawing, gated, {{0, 0}, {-11, 0}}, 3);
  drawGated(drawing, gated, {{-11, -6}, {-11, 6}}, 3);
  drawGated(drawing, gated, {{-22, -3}, {-19, 0}, {-22, 3}}, 1);
  // The p-type gate is on side -1 and the plain one on side 1; a flip swaps them.
  drawGate(drawing, gated, -1, true);
  drawGate(drawing, gated, 1, false);
  drawChannelEnds(drawing, gated);
}

ComponentGeometry transmissionGateGeometry(const ModelComponent& component, const EditorContext&) {
  const GatedPlacement gated = gatedPlacementOf(component);
  const int bits = widthAttribute(component);
  // The figure reaches 20 to both sides of the axis, so the box needs no choice by flip as the
  // transistor's does. The gate ports still go through it.
  return {gated.place.box({-40, -20, 0, 20}),
          {{filePointOf(gated.at(-40, 0)), bits},
           {component.loc, bits},
           {filePointOf(gated.at(-20, -20)), 1},
           {filePointOf(gated.at(-20, 20)), 1}}};
}

namespace {

std::string_view extensionText(const ModelComponent& component) {
  const std::string_view type = textAttribute(component, "type", "zero");
  if (type == "one") return "1";
  if (type == "sign") return "sign";
  if (type == "input") return "input";
  // "zero" and unknown types both end here.
  return "0";
}

}  // namespace

// The bit extender does not turn: a box with the widths in and out, the
// extension above and "extend" below.
void drawBitExtender(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Point loc = locationOf(component);
  addRectangle(drawing, {loc.x - 40, loc.y - 20, loc.x, loc.y + 20}, ShapeStyle{false, kInk, true, inkStroke(2)});
  // The fallback widths 8 and 16 are repeated in the geometry and must stay equal there.
  const std::string in = std::to_string(widthAttribute(component, "in_width", 8));
  const std::string out = std::to_string(widthAttribute(component, "out_width", 16));
  drawPlainText(drawing, in, {loc.x - 37, loc.y}, HAlign::Left, VAlign::Middle);
  drawPlainText(drawing, out, {loc.x - 3, loc.y}, HAlign::Right, VAlign::Middle);
  drawPlainText(drawing, extensionText(component), {loc.x - 20, loc.y - 10}, HAlign::Centre, VAlign::Middle);
  drawPlainText(drawing, "extend", {loc.x - 20, loc.y + 10}, HAlign::Centre, VAlign::Middle);
  drawPortDot(drawing, {loc.x - 40, loc.y});
  drawPortDot(drawing, loc);
}

ComponentGeometry bitExtenderGeometry(const ModelComponent& component, const EditorContext&) {
  const Point loc = locationOf(component);
  ComponentGeometry geometry{{loc.x - 40, loc.y - 20, loc.x, loc.y + 20},
                             {{{component.loc.x - 40, component.loc.y}, widthAttribute(component, "in_width", 8)},
                              {component.loc, widthAttribute(component, "out_width", 16)}}};
  // Only the "input" type has a third port, 1 bit wide, at the middle of the top edge.
  if (textAttribute(component, "type") == "input") geometry.ports.push_back({{component.loc.x - 20, component.loc.y - 20}, 1});
  return geometry;
}
