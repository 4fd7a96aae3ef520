#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/drawing_record.h"
#include "graphics/raster.h"
#include "graphics/surface.h"

namespace {

// The screen's pixels are not square; circles are squashed to look round.
constexpr int kAspectNumerator = 7750;
constexpr int kAspectDenominator = 10000;

// The largest r in 0..upper with r * r <= value.
std::int64_t integerSqrt(std::int64_t value, std::int64_t upper) {
  std::int64_t lo = 0;
  std::int64_t hi = upper;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (mid * mid <= value) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// The ellipse as the set of offsets (dx, dy) with
// (dx * ry)^2 + (dy * rx)^2 <= (rx * ry)^2, radii >= 0.
struct EllipseShape {
  std::int64_t rx;
  std::int64_t ry;

  // The largest |dx| in row dy, or -1 when the row is empty.
  std::int64_t halfWidth(std::int64_t dy) const {
    if (dy < -ry || dy > ry) return -1;
    if (ry == 0) return rx;  // flat: a single row
    const std::int64_t room = rx * rx * (ry * ry - dy * dy);
    return integerSqrt(room / (ry * ry), rx);  // at most rx * rx
  }
};

// Row dy of an ellipse: the outline is |dx| = edge..width, the interior |dx| < edge.
struct EllipseRow {
  std::int64_t width;
  std::int64_t edge;
};

// A point is on the outline when one of its four neighbours is outside the
// shape: in row dy those are |dx| == halfWidth(dy), and the |dx| that the row
// above or below does not reach. Row -dy is row dy.
EllipseRow rowOf(const EllipseShape& shape, std::int64_t dy) {
  const std::int64_t width = shape.halfWidth(dy);
  const std::int64_t covered = std::min(shape.halfWidth(dy - 1), shape.halfWidth(dy + 1));
  return {width, std::min(covered + 1, width)};
}

// Junction dots and the circles of unknown components are the same few small
// shapes drawn again and again, tens of thousands of times a pass: the rows
// of the last few shapes less than kKeptRows high are kept.
constexpr std::int64_t kKeptRows = 32;
constexpr std::size_t kKeptShapes = 4;

struct KeptShape {
  std::int64_t rx = -1, ry = -1;
  EllipseRow rows[kKeptRows];  // row |dy|, 0..ry
};

// The rows of the shape, kept; null for a shape too high to keep.
const EllipseRow* keptRows(const EllipseShape& shape) {
  static KeptShape kept[kKeptShapes];
  static std::size_t next = 0;
  if (shape.ry >= kKeptRows) return nullptr;
  for (const KeptShape& known : kept) {
    if (known.rx == shape.rx && known.ry == shape.ry) return known.rows;
  }
  KeptShape& fresh = kept[next];
  next = (next + 1) % kKeptShapes;
  fresh.rx = shape.rx;
  fresh.ry = shape.ry;
  for (std::int64_t dy = 0; dy <= shape.ry; ++dy) fresh.rows[dy] = rowOf(shape, dy);
  return fresh.rows;
}

// Draws the ellipse around (cx, cy) row by row, only the rows of the surface
// (a radius can be 32767); `fill` is the colour of the interior, or -1 for none.
template <typename Store>
void drawEllipse(const Store& store, int cx, int cy, const EllipseShape& shape, int fill, std::uint8_t outline) {
  const std::int64_t top = std::max<std::int64_t>(cy - shape.ry, 0);
  const std::int64_t bottom = std::min<std::int64_t>(cy + shape.ry, store.height - 1);
  if (top > bottom) return;
  const EllipseRow* kept = keptRows(shape);
  for (std::int64_t y = top; y <= bottom; ++y) {
    const std::int64_t dy = y - cy;
    const EllipseRow row = kept != nullptr ? kept[dy < 0 ? -dy : dy] : rowOf(shape, dy);
    if (fill == outline) {  // a junction dot: the outline and the interior are one span
      fillSpan(store, y, cx - row.width, cx + row.width, outline);
      continue;
    }
    if (fill >= 0) fillSpan(store, y, cx - row.edge + 1, cx + row.edge - 1, static_cast<std::uint8_t>(fill));
    fillSpan(store, y, cx - row.width, cx - row.edge, outline);
    fillSpan(store, y, cx + row.edge, cx + row.width, outline);
  }
}

// Negative radii are taken as their size.
EllipseShape shapeOf(int rx, int ry) { return EllipseShape{std::abs(rx), std::abs(ry)}; }

}  // namespace

void circle(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t radius) {
  const int rx = std::abs(static_cast<int>(radius));
  const int ry = rx * kAspectNumerator / kAspectDenominator;
  if (screen.record != nullptr) recordEllipse(screen, ShapeKind::Circle, x, y, rx, ry);
  const std::uint8_t outline = screen.drawColor;
  onPixelStore(screen, [&](const auto& store) { drawEllipse(store, x, y, shapeOf(rx, ry), -1, outline); });
}

void fillellipse(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t xRadius, std::int16_t yRadius) {
  if (screen.record != nullptr) recordEllipse(screen, ShapeKind::FilledEllipse, x, y, xRadius, yRadius);
  const int fill = screen.fillColor;
  const std::uint8_t outline = screen.drawColor;
  onPixelStore(screen, [&](const auto& store) { drawEllipse(store, x, y, shapeOf(xRadius, yRadius), fill, outline); });
}
