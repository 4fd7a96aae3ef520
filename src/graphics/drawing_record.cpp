/*
 * Keeps a list of the shapes drawn on a surface, so that the picture can be redrawn without its
 * pixels. Each record function works out the bounds of its operation and passes them to
 * recordShape, which drops what misses the screen; screen.record must not be null. The bytes of
 * all texts share one string, into which Text shapes point by offset. cropRecord applies the same
 * rules to a finished record for a smaller screen.
 */
#include "graphics/drawing_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/font.h"
#include "graphics/text_glyphs.h"

namespace {

Shape shapeOf(const Surface& screen, ShapeKind kind, int x1, int y1, int x2, int y2) {
  return {kind, screen.drawColor, screen.fillColor, x1, y1, x2, y2, 0, 0};
}

// The corners may come in either order and are inclusive, so a screen 320 wide is covered from x =
// 0 to 319.
bool coversScreen(const Surface& screen, int left, int top, int right, int bottom) {
  return std::min(left, right) <= 0 && std::min(top, bottom) <= 0 && std::max(left, right) >= screen.width - 1 &&
         std::max(top, bottom) >= screen.height - 1;
}

// Puts the shape in the surface's record when its bounds (left..right,
// top..bottom, inclusive) touch the screen.
void recordShape(Surface& screen, const Shape& shape, std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom) {
  // Edges are inclusive: a shape ending at 0 still touches the screen, one ending at -1 does not.
  if (right < 0 || bottom < 0 || left >= screen.width || top >= screen.height) return;
  screen.record->shapes.push_back(shape);
}

}  // namespace

void recordBar(Surface& screen, int left, int top, int right, int bottom) {
  // What the clear paints over is gone from the picture, so from the record.
  if (coversScreen(screen, left, top, right, bottom)) clearRecord(*screen.record);
  // Recorded after the clearing, so a covering bar becomes the first shape of the emptied record.
  recordShape(screen, shapeOf(screen, ShapeKind::Bar, left, top, right, bottom), std::min(left, right),
              std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void recordLine(Surface& screen, int x1, int y1, int x2, int y2) {
  recordShape(screen, shapeOf(screen, ShapeKind::Line, x1, y1, x2, y2), std::min(x1, x2), std::min(y1, y2),
              std::max(x1, x2), std::max(y1, y2));
}

void recordRectangle(Surface& screen, int left, int top, int right, int bottom) {
  recordShape(screen, shapeOf(screen, ShapeKind::Rectangle, left, top, right, bottom), std::min(left, right),
              std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void recordEllipse(Surface& screen, ShapeKind kind, int x, int y, int xRadius, int yRadius) {
  const int rx = std::abs(xRadius), ry = std::abs(yRadius);
  // Widened before adding, since a centre plus a radius could overflow an int.
  recordShape(screen, shapeOf(screen, kind, x, y, rx, ry), std::int64_t{x} - rx, std::int64_t{y} - ry,
              std::int64_t{x} + rx, std::int64_t{y} + ry);
}

void recordText(Surface& screen, int x, int y, const char* text) {
  const int glyphs = glyphCount(text);
  if (glyphs == 0) return;
  DrawingRecord& record = *screen.record;
  Shape shape = shapeOf(screen, ShapeKind::Text, x, y, x, y);
  // The offset is where the text will be appended below, so nothing may be added to `texts` in
  // between.
  shape.textStart = static_cast<std::uint32_t>(record.texts.size());
  shape.textLength = static_cast<std::uint32_t>(std::strlen(text));
  const std::size_t before = record.shapes.size();
  // The width counts glyphs, not bytes, as a glyph can take several bytes: 3 glyphs at x = 10
  // reach 10 + 24 - 1 = 33.
  recordShape(screen, shape, x, y, std::int64_t{x} + std::int64_t{glyphs} * kGlyphWidth - 1, y + kGlyphHeight - 1);
  // A grown list means that the shape was kept; the bytes of a text off the screen are not stored.
  if (record.shapes.size() > before) record.texts.append(text, shape.textLength);
}

namespace {

struct Bounds {
  std::int64_t left, top, right, bottom;
};

// What a shape can paint, as recordShape takes it.
Bounds boundsOf(const DrawingRecord& record, const Shape& shape) {
  if (shape.kind == ShapeKind::Circle || shape.kind == ShapeKind::FilledEllipse) {
    return {std::int64_t{shape.x1} - shape.x2, std::int64_t{shape.y1} - shape.y2, std::int64_t{shape.x1} + shape.x2,
            std::int64_t{shape.y1} + shape.y2};
  }
  if (shape.kind == ShapeKind::Text) {
    // Copied because glyphCount needs a terminated string, while textOf gives a view into the
    // middle of `texts`.
    const std::string text(textOf(record, shape));
    return {shape.x1, shape.y1, std::int64_t{shape.x1} + std::int64_t{glyphCount(text.c_str())} * kGlyphWidth - 1,
            std::int64_t{shape.y1} + kGlyphHeight - 1};
  }
  return {std::min(shape.x1, shape.x2), std::min(shape.y1, shape.y2), std::max(shape.x1, shape.x2),
          std::max(shape.y1, shape.y2)};
}

// Works on a copy, so the source record keeps its coordinates. For a cut at (100, 50), a line end
// at (120, 60) becomes (20, 10).
Shape moved(Shape shape, int left, int top) {
  shape.x1 -= left;
  shape.y1 -= top;
  if (shape.kind != ShapeKind::Circle && shape.kind != ShapeKind::FilledEllipse) {  // (x2, y2) are radii there
    shape.x2 -= left;
    shape.y2 -= top;
  }
  return shape;
}

}  // namespace

void cropRecord(DrawingRecord& record, const DrawingRecord& source, const Surface& screen, int left, int top) {
  // Built apart from `record`, which may be the source still being read by the loop.
  DrawingRecord cropped;
  for (const Shape& original : source.shapes) {
    const Shape shape = moved(original, left, top);
    // The moved shape still has its old textStart, so its text must be looked up in `source`.
    const Bounds b = boundsOf(source, shape);
    if (b.right < 0 || b.bottom < 0 || b.left >= screen.width || b.top >= screen.height) continue;
    if (shape.kind == ShapeKind::Bar && coversScreen(screen, shape.x1, shape.y1, shape.x2, shape.y2)) {
      clearRecord(cropped);
    }
    cropped.shapes.push_back(shape);
    if (shape.kind != ShapeKind::Text) continue;
    // The offset now has to count within the new string; it is taken before the bytes are
    // appended.
    cropped.shapes.back().textStart = static_cast<std::uint32_t>(cropped.texts.size());
    cropped.texts += textOf(source, original);
  }
  record = std::move(cropped);
}

// Both go together, because the offsets in the shapes are valid only for this `texts`.
void clearRecord(DrawingRecord& record) {
  record.shapes.clear();
  record.texts.clear();
}
