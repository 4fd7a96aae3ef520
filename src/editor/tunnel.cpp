#include <algorithm>
#include <cmath>

#include "editor/wiring_parts.h"

namespace {

// A tunnel is its label in a box 4 units wider on each side, pointed at the
// location. Lying (east, west) it is at least as long as it is high; standing
// (north, south) it is the text's height plus 8 long.
struct TunnelShape {
  double textWidth = 0;   // the label's advance
  double textHeight = 0;  // ascent and descent
  double ascent = 0;
  double length = 0;      // lying: from the point to the far edge
  double halfHeight = 0;  // lying: the outline's half height
};

TunnelShape shapeOf(const TextExtent& extent) {
  TunnelShape shape;
  shape.textWidth = extent.advance;
  shape.textHeight = extent.ascent + extent.descent;
  shape.ascent = extent.ascent;
  shape.length = std::max(extent.advance + 8, shape.textHeight + 3);
  shape.halfHeight = std::ceil((shape.textHeight + 4) / 2);
  return shape;
}

TunnelShape tunnelShape(const ModelComponent& component) {
  return shapeOf(measureText(fontAttribute(component), textAttribute(component, "label")));
}

// The shape of a label as wide as any text of its length (as textBoundAt
// bounds it): every edge of the bounds moves out as the text widens, so
// they hold the exact ones.
TunnelShape boundedTunnelShape(const ModelComponent& component) {
  TextExtent extent = widestGlyphExtent(fontAttribute(component));
  extent.advance *= static_cast<double>(textAttribute(component, "label").size());
  return shapeOf(extent);
}

bool isLying(Facing facing) { return facing == Facing::East || facing == Facing::West; }

double standingLeft(const TunnelShape& shape) { return std::ceil(-(std::max(shape.textWidth + 6, shape.textHeight + 3)) / 2); }
double standingRight(const TunnelShape& shape) { return std::ceil(std::max(shape.textWidth + 6, shape.textHeight + 3) / 2); }

// The outline relative to the location: the point at the location, the body
// on the side away from the facing.
void tunnelOutline(const TunnelShape& shape, Facing facing, Point (&points)[5]) {
  const double e = shape.halfHeight;
  if (isLying(facing)) {
    const double side = facing == Facing::West ? 1 : -1;
    // A 2-unit edge covers the unit before its coordinate and its own, so
    // the lower edge sits one further down to look the same as the upper.
    const double tip = -side, shoulder = facing == Facing::West ? 5 : -3, end = side * shape.length;
    points[0] = {tip, 0.5};
    points[1] = {shoulder, -e};
    points[2] = {end, -e};
    points[3] = {end, e + 1};
    points[4] = {shoulder, e + 1};
    return;
  }
  const double side = facing == Facing::North ? 1 : -1;
  const double shoulder = 4 * side, end = side * (shape.textHeight + 8);
  const double left = standingLeft(shape), right = standingRight(shape);
  points[0] = {0, facing == Facing::North ? 0.0 : 1.0};
  points[1] = {right, shoulder};
  points[2] = {right, end};
  points[3] = {left, end};
  points[4] = {left, shoulder};
}

}  // namespace

void drawTunnel(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const TunnelShape shape = tunnelShape(component);
  const Facing facing = facingAttribute(component, Facing::West);
  const Point loc = locationOf(component);
  Point outline[5];
  tunnelOutline(shape, facing, outline);
  for (Point& point : outline) point = {loc.x + point.x, loc.y + point.y};
  addPolygon(drawing, outline, ShapeStyle{false, kInk, true, inkStroke(2)});
  Point anchor{loc.x, loc.y + shape.ascent / 2 - 1};
  if (isLying(facing)) {
    anchor.x += facing == Facing::West ? (shape.length + 5) / 2 : -(shape.length + 3) / 2;
  } else if (facing == Facing::North) {
    anchor.y = loc.y + 5 + shape.ascent;
  } else {
    anchor.y = loc.y - shape.textHeight - 5 + shape.ascent;
  }
  addText(drawing, DrawText{std::string(textAttribute(component, "label")), fontAttribute(component), anchor.x,
                            anchor.y, HAlign::Centre, VAlign::Baseline, kInk});
}

namespace {

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The editor's bounds do not follow its outline: they allow half the font's
// size for every character (a label of narrow letters gets more room than it
// draws) or the label's width, whichever is more, plus a margin.
double boundsTextWidth(const ModelComponent& component, const TunnelShape& shape, double margin, double extra) {
  const double perCharacter = fontAttribute(component).size / 2;
  const double counted = perCharacter * static_cast<double>(characterCount(textAttribute(component, "label")));
  return std::max({shape.textHeight + 3, counted + margin, shape.textWidth + extra});
}

}  // namespace

ComponentGeometry tunnelGeometry(const ModelComponent& component, const EditorContext& context) {
  const bool bounded = context.boundsLabels && !textAttribute(component, "label").empty();
  const TunnelShape shape = bounded ? boundedTunnelShape(component) : tunnelShape(component);
  const Point loc = locationOf(component);
  const double e = shape.halfHeight - 1;
  const double length = boundsTextWidth(component, shape, 8, 5);
  const double width = boundsTextWidth(component, shape, 6, 0);
  const double left = -std::floor(width / 2);
  Box box;
  switch (facingAttribute(component, Facing::West)) {
    case Facing::West: box = {0, -e, length, e}; break;
    case Facing::East: box = {-length, -e, 1, e}; break;
    case Facing::North: box = {left, 0, left + width, shape.textHeight + 5}; break;
    case Facing::South: box = {left, -shape.textHeight - 5, left + width, 1}; break;
  }
  return {{loc.x + box.x0, loc.y + box.y0, loc.x + box.x1, loc.y + box.y1},
          {{component.loc, widthAttribute(component)}},
          !bounded};
}
