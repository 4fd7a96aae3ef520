/*
 * Turns a circuit's list of appearance elements into shapes on the page for one instance, and
 * measures the same elements for its bounds and ports. Both entry points run layOut, which first
 * works out a Placement and then sends each element through drawElement, so drawing and measuring
 * share one set of box calculations. Element coordinates stay in the appearance's own system until
 * Placement::at moves them to the page. Port marks and the two labels come after the elements,
 * because the labels are placed against the union of the element boxes.
 */
#include "editor/subcircuit_appearance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "editor/component_attributes.h"
#include "editor/file_point.h"
#include "editor/subcircuit.h"
#include "model/file_values.h"

namespace {

// A missing or unreadable attribute gives the fallback. The read is judged only by whether it
// yielded a number, not by where it stopped.
double number(const AppearanceElement& element, std::string_view name, double fallback = 0) {
  const std::string* value = findAttribute(element.attributes, name);
  if (value == nullptr) return fallback;
  double result = fallback;
  return readDecimal(value->data(), value->data() + value->size(), result) ? result : fallback;
}

// The view points into the element's own attribute string, or into the fallback, so it must not
// outlive either of them.
std::string_view text(const AppearanceElement& element, std::string_view name, std::string_view fallback = {}) {
  const std::string* value = findAttribute(element.attributes, name);
  return value ? std::string_view(*value) : fallback;
}

// "#rrggbb", or none ("none", missing, unreadable).
bool parseColour(std::string_view value, Colour& colour) {
  // On any failure `colour` is left as it was, so callers decide by the returned bool whether it
  // holds something usable.
  if (value.size() != 7 || value[0] != '#') return false;
  unsigned rgb = 0;
  const auto [stop, error] = std::from_chars(value.data() + 1, value.data() + 7, rgb, 16);
  // from_chars succeeds on a valid prefix, so the stop position is checked too: "#12345g" would
  // otherwise pass with five digits.
  if (error != std::errc() || stop != value.data() + 7) return false;
  // The casts keep the low byte of each shift: for "#ff8000", rgb >> 8 is 0xff80 and becomes 0x80.
  colour = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
  return true;
}

// Numbers of a "points" or path attribute, whatever separates them.
std::vector<double> numbersIn(std::string_view list) {
  std::vector<double> numbers;
  const char* at = list.data();
  const char* end = at + list.size();
  while (at < end) {
    // Command letters, commas and spaces are all stepped over alike, so "M10,20 Q30,40 50,60"
    // gives 10, 20, 30, 40, 50, 60. The commands themselves are not checked.
    if (!(std::isdigit(static_cast<unsigned char>(*at)) || *at == '-' || *at == '.')) {
      ++at;
      continue;
    }
    double value = 0;
    const char* stop = readDecimal(at, end, value);
    // A character that looks like the start of a number but cannot be read ends the list; the
    // numbers before it are kept.
    if (!stop) break;
    numbers.push_back(value);
    at = stop;
  }
  return numbers;
}

// How appearance points land on the page: about the anchor, turned by the
// quarter turns between the anchor's facing and the instance's.
struct Placement {
  Point location, anchor;
  Facing turn = Facing::East;
  // Subtracting the anchor first makes the anchor itself land exactly on the instance's location,
  // whatever the turn.
  Point at(double x, double y) const { return turnedPoint(location, x - anchor.x, y - anchor.y, turn); }
};

// The numbering must match the order of kByTurns in placementOf, which maps a count back to a
// facing.
int quarterTurns(Facing facing) {
  switch (facing) {
    case Facing::East: return 0;
    case Facing::North: return 1;
    case Facing::West: return 2;
    case Facing::South: return 3;
  }
  return 0;
}

// A circ-anchor decides the anchor wherever it stands in the list. Until one is found, the centre
// of the first circ-port serves, with the anchor's facing taken as east.
Placement placementOf(const ModelCircuit& definition, const ModelComponent& instance) {
  Placement placement;
  placement.location = {static_cast<double>(instance.loc.x), static_cast<double>(instance.loc.y)};
  Facing anchorFacing = Facing::East;
  bool anchored = false;
  for (const AppearanceElement& element : definition.appearance) {
    const bool anchor = element.tag == "circ-anchor";
    // Ports after the first are skipped through `anchored`, but the search goes on, since a later
    // circ-anchor still replaces the port's centre.
    if (!anchor && !(element.tag == "circ-port" && !anchored)) continue;
    placement.anchor = {number(element, "x") + number(element, "width") / 2,
                        number(element, "y") + number(element, "height") / 2};
    anchored = true;
    if (!anchor) continue;
    anchorFacing = parseFacing(text(element, "facing"), Facing::East);
    break;
  }
  // Adding 4 keeps the remainder from going negative: an instance facing east with an anchor
  // facing north gives (0 - 1 + 4) % 4 = 3, which is South.
  const int turns = (quarterTurns(facingAttribute(instance)) - quarterTurns(anchorFacing) + 4) % 4;
  constexpr Facing kByTurns[] = {Facing::East, Facing::North, Facing::West, Facing::South};
  placement.turn = kByTurns[turns];
  return placement;
}

// A missing fill or stroke counts as "none", so an element with neither attribute has no visible
// paint, though its box is still measured.
ShapeStyle styleOf(const AppearanceElement& element) {
  ShapeStyle style;
  style.filled = parseColour(text(element, "fill", "none"), style.fillColour);
  style.stroked = parseColour(text(element, "stroke", "none"), style.stroke.colour);
  style.stroke.width = number(element, "stroke-width", 1);
  return style;
}

Box boxOf(const Placement& placement, double x0, double y0, double x1, double y1) {
  // A turn can swap which corner is left or top, so the corners are sorted again. Two opposite
  // corners are enough because quarter turns keep the sides parallel to the axes.
  const Point a = placement.at(x0, y0), b = placement.at(x1, y1);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<Point> pointsOf(const Placement& placement, std::string_view list) {
  const std::vector<double> numbers = numbersIn(list);
  std::vector<Point> points;
  // Numbers are taken in pairs and an odd one at the end is dropped. Writing the test as i + 1 <
  // size also keeps an empty list from wrapping below zero.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back(placement.at(numbers[i], numbers[i + 1]));
  return points;
}

// The path of a curve: "M x,y Q cx,cy x,y" as the editor writes it.
void addCurve(Drawing& drawing, const Placement& placement, std::string_view d, const ShapeStyle& style) {
  // The first three points are the start, the control point and the end; further ones are ignored,
  // and with fewer nothing is drawn.
  const std::vector<Point> p = pointsOf(placement, d);
  if (p.size() < 3) return;
  DrawShape shape;
  shape.path.push_back({PathStep::Move, p[0].x, p[0].y});
  // A quadratic curve becomes a cubic one when each control point lies two thirds of the way from
  // its end to the bend: x values 0, 30, 60 give controls at 20 and 40.
  shape.path.push_back({PathStep::Curve, p[0].x + 2 * (p[1].x - p[0].x) / 3, p[0].y + 2 * (p[1].y - p[0].y) / 3,
                        p[2].x + 2 * (p[1].x - p[2].x) / 3, p[2].y + 2 * (p[1].y - p[2].y) / 3, p[2].x, p[2].y});
  shape.style = style;
  // A curve is only ever stroked, even when its element names a fill.
  shape.style.filled = false;
  drawing.items.push_back(std::move(shape));
}

Box boxAround(std::span<const Point> points) {
  // The empty box adds nothing to a union, so a list without points returns it unchanged, and
  // layOut can recognise that case.
  Box box = kEmptyBox;
  for (const Point& p : points) box = unitedBox(box, {p.x, p.y, p.x, p.y});
  return box;
}

// The box of the curve itself, not of its control point.
Box curveBox(std::span<const Point> p) {
  if (p.size() < 3) return boxAround(p);
  Box box = boxAround(std::array<Point, 2>{p[0], p[2]});
  // Along one axis the curve turns back where its derivative is zero, at t = (a - b) / (a - 2b +
  // c). For 0, 10, 0 that is t = 0.5 and the value 5, so the box reaches 5 and not the control
  // point's 10.
  const auto extreme = [](double a, double b, double c) {
    const double bend = a - 2 * b + c;
    // A zero `bend` means steady movement with no turning point, and clamping handles one outside
    // the curve. Both then give an end point, which the box already holds.
    const double t = bend == 0 ? 0 : std::clamp((a - b) / bend, 0.0, 1.0);
    return (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * c;
  };
  const double x = extreme(p[0].x, p[1].x, p[2].x), y = extreme(p[0].y, p[1].y, p[2].y);
  // The two extremes may belong to different moments of the curve; joining them as one point works
  // because the union treats x and y separately.
  return unitedBox(box, {x, y, x, y});
}

Box grown(Box box, double by) { return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by}; }

// An element's box on the page, and its part of the editor's bounds.
struct ElementBoxes {
  Box shape = kEmptyBox;
  Box bounds = kEmptyBox;
};

ElementBoxes shapeBoxes(Box shape, double halfStroke) { return {shape, grown(shape, halfStroke)}; }

// Indexed by text-anchor: 0 for start, 1 for middle, 2 for end.
constexpr HAlign kAnchors[] = {HAlign::Left, HAlign::Centre, HAlign::Right};

// A text at its baseline; the editor's bounds of it stop at the baseline
// (measured: a bold 10 "xy" whose descender ink lies past the picture's frame).
ElementBoxes drawAppearanceText(const AppearanceElement& element, const Placement& placement, Drawing& drawing) {
  if (element.text.empty()) return {};
  DrawText line;
  line.text = element.text;
  line.font.family = std::string(text(element, "font-family", "SansSerif"));
  line.font.size = number(element, "font-size", 12);
  line.font.bold = text(element, "font-weight") == "bold";
  line.font.italic = text(element, "font-style") == "italic";
  const std::string_view anchor = text(element, "text-anchor", "start");
  line.h = kAnchors[anchor == "middle" ? 1 : anchor == "end" ? 2 : 0];
  line.v = VAlign::Baseline;
  line.x = number(element, "x");
  line.y = number(element, "y");
  // Text whose fill is "none" or unreadable is drawn in kInk, unlike a shape, which would go
  // unfilled.
  if (!parseColour(text(element, "fill", "#000000"), line.colour)) line.colour = kInk;
  // The extent, origin and box are worked out while `line` still holds appearance coordinates.
  // This must come before the branches below, which overwrite its position and alignment with page
  // values.
  const TextExtent extent = measureText(line.font, line.text);
  const Point origin = textOrigin(line, extent);
  Box box = boxOf(placement, origin.x, origin.y - extent.ascent, origin.x + extent.advance, origin.y);
  if (placement.turn == Facing::East) {
    const Point at = placement.at(line.x, line.y);
    line.x = at.x;
    line.y = at.y;
  } else {
    // FIXME: the editor turns the glyphs with the instance; drawings have no
    // turned text, so the text stands upright about the turned middle.
    const Point middle = placement.at(origin.x + extent.advance / 2, origin.y - extent.ascent / 2);
    line.x = middle.x;
    line.y = middle.y;
    line.h = HAlign::Centre;
    line.v = VAlign::Middle;
  }
  addText(drawing, std::move(line));
  return {box, box};
}

// Draws one element (when `drawing` is given) and returns its boxes: the
// bounds are a shape's box and half its stroke.
ElementBoxes drawElement(const AppearanceElement& element, const Placement& placement, Drawing* drawing) {
  // The shape helpers need somewhere to write, so a measuring call lets them fill a local drawing
  // that is then thrown away.
  Drawing scratch;
  Drawing& out = drawing ? *drawing : scratch;
  const ShapeStyle style = styleOf(element);
  const double halfStroke = style.stroked ? style.stroke.width / 2 : 0;
  const std::string_view tag = element.tag;
  if (tag == "rect") {
    const double x = number(element, "x"), y = number(element, "y");
    const Box box = boxOf(placement, x, y, x + number(element, "width"), y + number(element, "height"));
    const double rx = number(element, "rx"), ry = number(element, "ry", rx);
    if (rx > 0) addRoundedRectangle(out, box, rx, ry, style);
    else addRectangle(out, box, style);
    return shapeBoxes(box, halfStroke);
  }
  if (tag == "ellipse") {
    const double cx = number(element, "cx"), cy = number(element, "cy");
    const double rx = number(element, "rx"), ry = number(element, "ry", rx);
    const Box box = boxOf(placement, cx - rx, cy - ry, cx + rx, cy + ry);
    addEllipse(out, box, style);
    return shapeBoxes(box, halfStroke);
  }
  if (tag == "polyline" || tag == "polygon" || tag == "line") {
    std::vector<Point> points = tag == "line" ? std::vector<Point>{placement.at(number(element, "x1"), number(element, "y1")),
                                                                    placement.at(number(element, "x2"), number(element, "y2"))}
                                              : pointsOf(placement, text(element, "points"));
    // Only a polygon takes the fill; lines and polylines are left out of the drawing when they
    // have no stroke, yet their points still count in the boxes.
    if (tag == "polygon") addPolygon(out, points, style);
    else if (style.stroked) addPolyline(out, points, style.stroke);
    return shapeBoxes(boxAround(points), halfStroke);
  }
  if (tag == "path") {
    addCurve(out, placement, text(element, "d"), style);
    return shapeBoxes(curveBox(pointsOf(placement, text(element, "d"))), halfStroke);
  }
  if (tag == "text") return drawAppearanceText(element, placement, out);
  // Other tags, circ-port and circ-anchor among them, return empty boxes and so leave the bounds
  // alone. Their positions are used by placementOf and appearancePorts.
  return {};
}

}  // namespace

namespace {

// The pins' places: each circ-port's centre, for the pin at its `pin` point.
std::vector<Port> appearancePorts(const ModelCircuit& definition, const Placement& placement) {
  // Ports follow the order of the circ-port elements, not that of the definition's pins.
  std::vector<Port> ports;
  for (const AppearanceElement& element : definition.appearance) {
    if (element.tag != "circ-port") continue;
    const std::vector<double> pin = numbersIn(text(element, "pin"));
    // A circ-port whose `pin` matches no pin of the definition still gives a port, one bit wide.
    int width = 1;
    for (const ModelPin& candidate : definition.pins) {
      if (pin.size() == 2 && candidate.loc.x == pin[0] && candidate.loc.y == pin[1]) width = candidate.width;
    }
    const Point at = placement.at(number(element, "x") + number(element, "width") / 2,
                                  number(element, "y") + number(element, "height") / 2);
    ports.push_back({wrappedFilePoint(at), width});
  }
  return ports;
}

// Draws the appearance into `drawing` (or only measures it) and returns the bounds.
Box layOut(const ModelCircuit& definition, const ModelComponent& instance, Drawing* drawing) {
  const Placement placement = placementOf(definition, instance);
  Box shapes = kEmptyBox, bounds = kEmptyBox;
  for (const AppearanceElement& element : definition.appearance) {
    const ElementBoxes boxes = drawElement(element, placement, drawing);
    shapes = unitedBox(shapes, boxes.shape);
    bounds = unitedBox(bounds, boxes.bounds);
  }
  Drawing scratch;
  Drawing& out = drawing ? *drawing : scratch;
  for (const Port& port : appearancePorts(definition, placement)) {
    // Marks are drawn after the elements so that they lie on top, and at the port's file point.
    // They add nothing to either box.
    drawPortMark({static_cast<double>(port.at.x), static_cast<double>(port.at.y)}, out);
  }
  // No element gave a box, as when the appearance holds only ports. The box then shrinks to the
  // instance's location, so the labels have a real place to go.
  if (shapes.x0 > shapes.x1) shapes = {placement.location.x, placement.location.y, placement.location.x, placement.location.y};
  // The circuit's own label shows in its appearance too (measured: corpus
  // ungood-logisim-cpu counter_4bit, "CNT" in an appearance without texts).
  if (drawing) drawCircuitLabel(definition, shapes, out);
  // The instance label is laid out even when only measuring, because its box is part of the
  // bounds.
  return unitedBox(bounds, drawInstanceLabel(instance, shapes, out));
}

}  // namespace

void drawAppearance(const ModelCircuit& definition, const ModelComponent& instance, Drawing& drawing) {
  layOut(definition, instance, &drawing);
}

// layOut returns only the bounds, so the placement is worked out again for the ports; the same
// inputs give the same result, which keeps both in step.
ComponentGeometry appearanceGeometry(const ModelCircuit& definition, const ModelComponent& instance) {
  return {layOut(definition, instance, nullptr), appearancePorts(definition, placementOf(definition, instance))};
}
