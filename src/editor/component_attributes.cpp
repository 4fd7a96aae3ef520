/*
 * Turns the text of a component's attributes into typed values and works out where its turned
 * shapes and its label stand on the page. The readers look the text up through attributeOf and
 * return the caller's fallback when it is missing or does not parse. Labels go from
 * labelAnchorBeside to drawLabel, which adds the text to the drawing and returns its box for
 * unitedBox to merge into a component's bounds. Where measuring is too costly, textBoundAt gives a
 * larger box instead. No state is kept between calls.
 */
#include "editor/component_attributes.h"

#include <algorithm>
#include <charconv>

namespace {

struct NamedFacing {
  std::string_view name;
  Facing facing;
};
constexpr NamedFacing kFacings[] = {
    {"east", Facing::East}, {"west", Facing::West}, {"north", Facing::North}, {"south", Facing::South}};

struct NamedPlace {
  std::string_view name;
  LabelPlace place;
};
constexpr NamedPlace kPlaces[] = {{"north", LabelPlace::North}, {"south", LabelPlace::South},
                                  {"east", LabelPlace::East},   {"west", LabelPlace::West},
                                  {"center", LabelPlace::Centre}};

const std::string_view* attributeOf(const ModelComponent& component, std::string_view name) {
  return findAttribute(component.attributes, name);
}

}  // namespace

// Names match exactly, case included: "East" gives `fallback`.
Facing parseFacing(std::string_view text, Facing fallback) {
  for (const NamedFacing& row : kFacings) {
    if (row.name == text) return row.facing;
  }
  return fallback;
}

Facing facingAttribute(const ModelComponent& component, Facing fallback) {
  const std::string_view* value = attributeOf(component, "facing");
  return value ? parseFacing(*value, fallback) : fallback;
}

int integerAttribute(const ModelComponent& component, std::string_view name, int fallback, int minimum,
                     int maximum) {
  const std::string_view* value = attributeOf(component, name);
  if (value == nullptr) return fallback;
  int number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // from_chars skips no blanks and takes no plus sign, and fails on empty or overflowing text.
  // `stop != end` refuses trailing characters, as in "12px". A number out of range is not clamped:
  // a width of 33 gives the fallback, not 32.
  if (error != std::errc() || stop != end || number < minimum || number > maximum) return fallback;
  return number;
}

int widthAttribute(const ModelComponent& component, std::string_view name, int fallback) {
  return integerAttribute(component, name, fallback, 1, 32);
}

bool booleanAttribute(const ModelComponent& component, std::string_view name, bool fallback) {
  const std::string_view* value = attributeOf(component, name);
  if (value == nullptr) return fallback;
  if (*value == "true") return true;
  if (*value == "false") return false;
  return fallback;
}

// An attribute present but empty returns its empty text, not `fallback`. The view owns nothing, so
// the text behind it must outlive it.
std::string_view textAttribute(const ModelComponent& component, std::string_view name, std::string_view fallback) {
  const std::string_view* value = attributeOf(component, name);
  return value ? std::string_view(*value) : fallback;
}

FontSpec fontAttribute(const ModelComponent& component, std::string_view name) {
  FontSpec font;
  if (const std::string_view* value = attributeOf(component, name)) parseFontSpec(*value, font);
  return font;
}

// The editor turns a component about its location in quarter turns; east is
// the unturned form, north a quarter turn counter-clockwise on the page.
Point turnedPoint(Point origin, double dx, double dy, Facing facing) {
  // With y growing downwards, origin (100, 50) and an offset of (30, 10) give (130, 60) east, (70,
  // 40) west, (110, 20) north and (90, 80) south.
  switch (facing) {
    case Facing::East: return {origin.x + dx, origin.y + dy};
    case Facing::West: return {origin.x - dx, origin.y - dy};
    case Facing::North: return {origin.x + dy, origin.y - dx};
    case Facing::South: return {origin.x - dy, origin.y + dx};
  }
  return {origin.x + dx, origin.y + dy};
}

// Must agree with turnedPoint: its north case applied twice takes (dx, dy) to (dy, -dx) and then
// (-dx, -dy), which is west, hence 2.
int quarterTurnsOf(Facing facing) {
  switch (facing) {
    case Facing::East: return 0;
    case Facing::North: return 1;
    case Facing::West: return 2;
    case Facing::South: return 3;
  }
  return 0;
}

Box turnedBox(Point origin, Box eastBox, Facing facing) {
  const Point a = turnedPoint(origin, eastBox.x0, eastBox.y0, facing);
  const Point b = turnedPoint(origin, eastBox.x1, eastBox.y1, facing);
  // A turn can swap which corner is the smaller: (-30, -10, 0, 10) facing north about (0, 0) gives
  // corners (-10, 30) and (10, 0), sorted into (-10, 0, 10, 30). The sorting would also make an
  // empty box a real one, so `eastBox` must not be empty.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A value that matches no row gives `fallback` too, as a missing one does.
LabelPlace labelPlaceAttribute(const ModelComponent& component, LabelPlace fallback) {
  const std::string_view* value = attributeOf(component, "labelloc");
  if (value == nullptr) return fallback;
  for (const NamedPlace& row : kPlaces) {
    if (row.name == *value) return row.place;
  }
  return fallback;
}

Box drawLabel(const ModelComponent& component, Point anchor, HAlign h, VAlign v, Drawing& drawing) {
  const std::string_view label = textAttribute(component, "label");
  if (label.empty()) return kEmptyBox;
  DrawText text{std::string(label), fontAttribute(component, "labelfont"), anchor.x, anchor.y, h, v, kInk};
  // Measured before addText, since `text` is moved from there.
  const TextExtent extent = measureText(text.font, text.text);
  const Point origin = textOrigin(text, extent);
  addText(drawing, std::move(text));
  // `origin` is on the baseline, so the ascent is taken off y and the descent added.
  return {origin.x, origin.y - extent.ascent, origin.x + extent.advance, origin.y + extent.descent};
}

LabelAnchor labelAnchorBeside(Box body, LabelPlace place, double gap) {
  const double middleX = (body.x0 + body.x1) / 2;
  const double middleY = (body.y0 + body.y1) / 2;
  switch (place) {
    case LabelPlace::North: return {{middleX, body.y0 - gap}, HAlign::Centre, VAlign::Bottom};
    case LabelPlace::South: return {{middleX, body.y1 + gap}, HAlign::Centre, VAlign::Top};
    case LabelPlace::East: return {{body.x1 + gap, middleY}, HAlign::Left, VAlign::Middle};
    case LabelPlace::West: return {{body.x0 - gap, middleY}, HAlign::Right, VAlign::Middle};
    case LabelPlace::Centre: break;
  }
  return {{middleX, middleY}, HAlign::Centre, VAlign::Middle};
}

Box drawLabelBeside(const ModelComponent& component, Box body, LabelPlace place, double gap, Drawing& drawing) {
  const LabelAnchor anchor = labelAnchorBeside(body, place, gap);
  return drawLabel(component, anchor.at, anchor.h, anchor.v, drawing);
}

// Aligned left, centred or right, the text's advance lies within its
// advance of the anchor on either side; aligned at its top, middle, baseline
// or bottom, its ascent and descent within their sum above or below.
Box textBoundAt(const FontSpec& font, std::string_view utf8, Point anchor) {
  if (utf8.empty()) return kEmptyBox;
  const TextExtent widest = widestGlyphExtent(font);
  // Five bytes with a widest advance of 10 reach 52 units to either side of the anchor.
  const double across = static_cast<double>(utf8.size()) * widest.advance + 2;
  const double up = widest.ascent + widest.descent + 2;
  return {anchor.x - across, anchor.y - up, anchor.x + across, anchor.y + up};
}

double widestOf(const FontSpec& font, std::string_view characters) {
  double widest = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // Measures one byte at a time, which is why the characters must be ASCII.
    widest = std::max(widest, measureText(font, characters.substr(i, 1)).advance);
  }
  return widest;
}

Box labelBoundAt(const ModelComponent& component, Point anchor) {
  return textBoundAt(fontAttribute(component, "labelfont"), textAttribute(component, "label"), anchor);
}

// Emptiness is judged by x alone, so a box of zero width still counts. Two empty boxes give an
// empty one, so a union can start from kEmptyBox.
Box unitedBox(Box a, Box b) {
  if (a.x0 > a.x1) return b;
  if (b.x0 > b.x1) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
