#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/wiring_parts.h"

namespace {

// The box of a 1-bit pin, probe or clock: 20 x 20 on the far side of the
// location from its facing. Wider pins grow 10 per bit up to 8 bits and a row
// of 20 per 8 bits; the box does not turn, only its side of the location.
Box bodyBox(Point loc, Facing facing, double width, double height) {
  switch (facing) {
    case Facing::East: return {loc.x - width, loc.y - height / 2, loc.x, loc.y + height / 2};
    case Facing::West: return {loc.x, loc.y - height / 2, loc.x + width, loc.y + height / 2};
    case Facing::North: return {loc.x - width / 2, loc.y, loc.x + width / 2, loc.y + height};
    case Facing::South: return {loc.x - width / 2, loc.y - height, loc.x + width / 2, loc.y};
  }
  return {};
}

Box pinBox(const ModelComponent& component) {
  const int bits = widthAttribute(component);
  const double width = 10.0 * std::clamp(bits, 2, 8);
  const double height = 20.0 * ((bits + 7) / 8);
  return bodyBox(locationOf(component), facingAttribute(component), width, height);
}

Box squareBox(const ModelComponent& component) {
  return bodyBox(locationOf(component), facingAttribute(component), 20, 20);
}

bool labelOnPortSide(Facing facing, LabelPlace place) {
  return (facing == Facing::East && place == LabelPlace::East) ||
         (facing == Facing::West && place == LabelPlace::West) ||
         (facing == Facing::North && place == LabelPlace::North) ||
         (facing == Facing::South && place == LabelPlace::South);
}

// The label of a pin, probe or clock: beside the box, 2 units away, except on
// the side of the port, where it moves off the wire to sit beside the port.
LabelAnchor pinLabelAnchor(const ModelComponent& component, Box body) {
  const Facing facing = facingAttribute(component);
  const LabelPlace place = labelPlaceAttribute(component, LabelPlace::West);
  if (!labelOnPortSide(facing, place)) return labelAnchorBeside(body, place, 2);
  const Point loc = locationOf(component);
  switch (facing) {
    case Facing::East: return {{loc.x + 2, loc.y - 2}, HAlign::Left, VAlign::Bottom};
    case Facing::West: return {{loc.x - 2, loc.y - 2}, HAlign::Right, VAlign::Bottom};
    case Facing::North: return {{loc.x + 2, loc.y - 2}, HAlign::Left, VAlign::Bottom};
    case Facing::South: break;
  }
  return {{loc.x + 2, loc.y + 2}, HAlign::Left, VAlign::Top};
}

Box drawPinLabel(const ModelComponent& component, Box body, Drawing& drawing) {
  const LabelAnchor anchor = pinLabelAnchor(component, body);
  return drawLabel(component, anchor.at, anchor.h, anchor.v, drawing);
}

// The editor keeps a label's box in whole units, cut towards the top left.
// A bounded label's box holds that of any text as long.
ComponentGeometry withPinLabel(const ModelComponent& component, const EditorContext& context, Box body, int width) {
  ComponentGeometry geometry{body, {{component.loc, width}}};
  Box box = kEmptyBox;
  if (context.boundsLabels && !textAttribute(component, "label").empty()) {
    box = labelBoundAt(component, pinLabelAnchor(component, body).at);
    geometry.exact = false;
  } else {
    Drawing scratch;
    box = drawPinLabel(component, body, scratch);
  }
  if (box.x0 <= box.x1) box = {std::floor(box.x0), std::floor(box.y0), std::floor(box.x1), std::floor(box.y1)};
  geometry.bounds = unitedBox(body, box);
  return geometry;
}

// The port of a pin or clock shows as a short line across its edge.
void drawEdgePort(Drawing& drawing, const ModelComponent& component) {
  const Placement place = placementOf(component, Facing::East);
  const Box mark = place.facing == Facing::North ? Box{place.loc.x, place.loc.y - 1, place.loc.x + 1, place.loc.y + 3}
                                                 : place.box({-2, 0, 2, 1});
  addRectangle(drawing, mark, ShapeStyle{true, kInk, false, {}});
}

FontSpec widthFont() {
  FontSpec font;
  font.family = "Monospaced";
  return font;
}

// The printer view writes an input's width, "x8", in the middle of the box.
void drawWidthText(Drawing& drawing, Box body, int bits) {
  const std::string text = "x" + std::to_string(bits);
  const FontSpec font = widthFont();
  const TextExtent extent = measureText(font, text);
  const double centreX = (body.x0 + body.x1) / 2, centreY = (body.y0 + body.y1) / 2;
  const Point origin{std::floor(centreX - extent.advance / 2) - 1, centreY + 6};
  drawPlainText(drawing, text, origin, HAlign::Left, VAlign::Baseline, font);
}

}  // namespace

void drawPin(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box body = pinBox(component);
  const int bits = widthAttribute(component);
  const ShapeStyle outline{false, kInk, true, inkStroke(2)};
  const Box edges{body.x0 + 1, body.y0 + 1, body.x1, body.y1};
  if (!booleanAttribute(component, "output", false)) {
    addRectangle(drawing, edges, outline);
  } else if (bits == 1) {
    addEllipse(drawing, edges, outline);
  } else {
    addRoundedRectangle(drawing, edges, 6, 6, outline);
  }
  drawWidthText(drawing, body, bits);
  drawEdgePort(drawing, component);
  drawPinLabel(component, body, drawing);
}

ComponentGeometry pinGeometry(const ModelComponent& component, const EditorContext& context) {
  return withPinLabel(component, context, pinBox(component), widthAttribute(component));
}

void drawProbe(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box body = squareBox(component);
  addEllipse(drawing, {body.x0 + 1, body.y0 + 1, body.x1 - 1, body.y1 - 1},
             ShapeStyle{false, kInk, true, StrokeStyle{kGrey, 1}});
  drawPortDot(drawing, locationOf(component));
  drawPinLabel(component, body, drawing);
}

ComponentGeometry probeGeometry(const ModelComponent& component, const EditorContext& context) {
  return withPinLabel(component, context, squareBox(component), 0);
}

void drawClock(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box body = squareBox(component);
  addRectangle(drawing, body, ShapeStyle{false, kInk, true, inkStroke(2)});
  // One period of a square wave, upright whatever the facing.
  const Point wave[] = {{body.x0 + 4, body.y0 + 10}, {body.x0 + 4, body.y0 + 6},  {body.x0 + 9, body.y0 + 6},
                        {body.x0 + 9, body.y0 + 14}, {body.x0 + 15, body.y0 + 14}, {body.x0 + 15, body.y0 + 10}};
  addPolyline(drawing, wave, inkStroke(2));
  drawEdgePort(drawing, component);
  drawPinLabel(component, body, drawing);
}

ComponentGeometry clockGeometry(const ModelComponent& component, const EditorContext& context) {
  return withPinLabel(component, context, squareBox(component), 1);
}

namespace {

int hexDigitsOf(int bits) { return (bits + 3) / 4; }

// A constant's box is 16 wide for up to two hex digits and 10 more per digit.
Box constantBox(const ModelComponent& component) {
  const double length = std::max(16, 10 * hexDigitsOf(widthAttribute(component)) - 4);
  return placementOf(component, Facing::East).box({-length, -8, 0, 8});
}

// The value in hex, as many digits as the width needs, zeros in front.
std::string constantText(const ModelComponent& component) {
  const int bits = widthAttribute(component);
  const std::string value(textAttribute(component, "value", "0x1"));
  unsigned long long number = std::strtoull(value.c_str(), nullptr, 0);
  if (bits < 64) number &= (1ULL << bits) - 1;
  std::string text;
  for (int digit = hexDigitsOf(bits) - 1; digit >= 0; --digit) text += "0123456789abcdef"[(number >> (4 * digit)) & 15];
  return text;
}

}  // namespace

void drawConstant(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box body = constantBox(component);
  drawPlainText(drawing, constantText(component), {(body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2 + 4},
                HAlign::Centre, VAlign::Baseline);
  drawPortDot(drawing, locationOf(component));
}

// The value is centred in the box: its ink, and what itemsReach gives its
// text about the anchor (two ems a character and four more), stand no
// further out than the latter, and the port's dot less far.
ComponentGeometry constantGeometry(const ModelComponent& component, const EditorContext&) {
  ComponentGeometry geometry{constantBox(component), {{component.loc, widthAttribute(component)}}};
  geometry.inkMargin = FontSpec{}.size * (2.0 * hexDigitsOf(widthAttribute(component)) + 4) + 10;
  return geometry;
}
