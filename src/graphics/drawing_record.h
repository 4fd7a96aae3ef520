#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

// What the graphics operations drew, one shape an operation, in drawing
// order, for outputs that redraw the picture as vectors. A surface records
// only while its `record` points to one; operations that draw nothing on the
// screen leave no shape, and a bar over the whole screen erases every shape
// before it, as it does their pixels.

enum class ShapeKind : std::uint8_t { Bar, Line, Rectangle, Circle, FilledEllipse, Text };

// The coordinates as the operation took them: the corners of a bar or
// rectangle and the ends of a line in (x1, y1, x2, y2); the centre of an
// ellipse in (x1, y1) and its radii, as drawn, in (x2, y2); the top left of a
// text's first glyph in (x1, y1), its bytes in the record's `texts`.
struct Shape {
  ShapeKind kind;
  std::uint8_t color;      // of lines, outlines and text
  std::uint8_t fillColor;  // of bars and the inside of filled ellipses
  std::int32_t x1, y1, x2, y2;
  std::uint32_t textStart, textLength;
};

struct DrawingRecord {
  std::vector<Shape> shapes;
  std::string texts;
};

// The shapes of the graphics operations; the operations call these only
// when the surface has a record, so drawing without one costs nothing more.
void recordBar(Surface& screen, int left, int top, int right, int bottom);
void recordLine(Surface& screen, int x1, int y1, int x2, int y2);
void recordRectangle(Surface& screen, int left, int top, int right, int bottom);
void recordEllipse(Surface& screen, ShapeKind kind, int x, int y, int xRadius, int yRadius);
void recordText(Surface& screen, int x, int y, const char* text);

// The record of `source` as the record of a screen cut from it at (left, top):
// every shape moved by (-left, -top), those that miss `screen` left out, and
// what a bar over the whole of `screen` paints over erased, as if the shapes
// had been drawn there. `record` may be `source` itself.
void cropRecord(DrawingRecord& record, const DrawingRecord& source, const Surface& screen, int left, int top);

// Empties the record.
void clearRecord(DrawingRecord& record);

// The text a Text shape draws.
inline std::string_view textOf(const DrawingRecord& record, const Shape& shape) {
  return std::string_view(record.texts).substr(shape.textStart, shape.textLength);
}
