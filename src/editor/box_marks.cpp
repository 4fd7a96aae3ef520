/*
 * Draws the small marks on component boxes by appending filled or stroked shapes to the caller's
 * drawing. Clock triangles are tables of pixel runs that become one-unit-high rectangles, while
 * port marks are built directly from two rectangles. The remaining helpers choose fonts, snap
 * label boxes to whole units and parse colours; nothing is kept between calls.
 */
#include "editor/box_marks.h"

#include <charconv>
#include <cmath>

#include "editor/component_attributes.h"

void drawBoxOutline(Drawing& drawing, Box box) {
  addRectangle(drawing, box, ShapeStyle{false, kInk, true, {kInk, 2}});
}

void drawPortMark(Drawing& drawing, FilePoint at) {
  const double x = at.x, y = at.y;
  const ShapeStyle fill{true, kInk, false, {}};
  addRectangle(drawing, {x - 1, y - 1, x + 2, y + 2}, fill);
  addRectangle(drawing, {x - 2, y, x - 1, y + 1}, fill);
}

// Skips a port only when both coordinates equal the clock's, so the default point, far outside
// normal coordinates, leaves every port marked.
void drawPortMarks(Drawing& drawing, const ComponentGeometry& geometry, FilePoint clock) {
  for (const Port& port : geometry.ports) {
    if (port.at.x != clock.x || port.at.y != clock.y) drawPortMark(drawing, port.at);
  }
}

namespace {

// The editor's clock triangles, pixel by pixel as its exports show them (its
// lines fall on these pixels, not symmetric about the port's row): on a west
// edge (beside the edge's own columns dx -1 and 0) and on a south edge.
constexpr PixelRun kWestTriangle[] = {{-4, 1, 1}, {-3, 1, 2}, {-2, 1, 3}, {-1, 2, 4},
                                      {0, 3, 4},  {1, 2, 3},  {2, 1, 2},  {3, 1, 1}};
// Row -2 takes two runs, leaving columns -1 and 0 unpainted between the sides.
constexpr PixelRun kSouthTriangle[] = {{-5, 0, 0}, {-4, -1, 1}, {-3, -2, 2}, {-2, -3, -2}, {-2, 1, 3}};

}  // namespace

void drawPixelRuns(Drawing& drawing, Point at, std::span<const PixelRun> runs, Colour colour) {
  const ShapeStyle fill{true, colour, false, {}};
  for (const PixelRun& run : runs) {
    // Runs include their last column, hence the +1: {-4, 1, 1} at (100, 50) fills x 101 to 102, y
    // 46 to 47.
    addRectangle(drawing, {at.x + run.dx0, at.y + run.dy, at.x + run.dx1 + 1, at.y + run.dy + 1}, fill);
  }
}

void drawClockTriangle(Drawing& drawing, FilePoint at, ClockEdge edge) {
  if (edge == ClockEdge::West) {
    drawPixelRuns(drawing, {static_cast<double>(at.x), static_cast<double>(at.y)}, kWestTriangle);
  } else {
    drawPixelRuns(drawing, {static_cast<double>(at.x), static_cast<double>(at.y)}, kSouthTriangle);
  }
}

FontSpec boxTextFont() { return FontSpec{"SansSerif", false, false, 12}; }
FontSpec pinNameFont() { return FontSpec{"SansSerif", false, false, 12}; }

void drawBoxText(Drawing& drawing, std::string_view text, const FontSpec& font, Point anchor, HAlign h, VAlign v,
                 Colour colour) {
  addText(drawing, DrawText{std::string(text), font, anchor.x, anchor.y, h, v, colour});
}

// Rounds the top left corner, halves upwards, and keeps the size: 43 wide from 78.5 becomes 79 to
// 122. An empty box returns unchanged.
Box wholeLabelBox(Box label) {
  if (label.x0 > label.x1) return label;
  const double x0 = std::floor(label.x0 + 0.5), y0 = std::floor(label.y0 + 0.5);
  return {x0, y0, x0 + (label.x1 - label.x0), y0 + (label.y1 - label.y0)};
}

Colour colourAttribute(const ModelComponent& component, std::string_view name, Colour fallback) {
  const std::string_view text = textAttribute(component, name);
  if (text.size() != 7 || text[0] != '#') return fallback;
  unsigned value = 0;
  const auto [stop, error] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
  // Parsing "12g456" succeeds but stops at the g, so the end position must be checked too.
  if (error != std::errc() || stop != text.data() + 7) return fallback;
  // Each cast keeps the low byte: 0x1a2b3c shifted by 8 is 0x1a2b, giving green 0x2b.
  return Colour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
}
