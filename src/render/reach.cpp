// How far a drawing's items can touch pixels, found from their coordinates
// alone (no cairo): the page culls with it as the program does.

#include <algorithm>
#include <cmath>

#include "render/drawing.h"

namespace {

void reachPoint(Box& reach, double x, double y, double pad) {
  reach.x0 = std::min(reach.x0, x - pad);
  reach.y0 = std::min(reach.y0, y - pad);
  reach.x1 = std::max(reach.x1, x + pad);
  reach.y1 = std::max(reach.y1, y + pad);
}

void reachShape(const DrawShape& shape, Box& reach) {
  const double pad = reachPad(shape.style.stroked, shape.style.stroke.width);
  for (const PathStep& step : shape.path) {
    switch (step.verb) {
      case PathStep::Close: break;
      case PathStep::Arc:
        reachPoint(reach, step.x1, step.y1, std::max(std::abs(step.x2), std::abs(step.y2)) + pad);
        break;
      case PathStep::Curve:
        reachPoint(reach, step.x2, step.y2, pad);
        reachPoint(reach, step.x3, step.y3, pad);
        [[fallthrough]];
      default: reachPoint(reach, step.x1, step.y1, pad);
    }
  }
}

}  // namespace

// A mitred join reaches out miter limit (10) times half the width; a stroke
// is at least a pixel wide and shifted by half a unit at most; anti-aliasing
// touches one pixel more.
double reachPad(bool stroked, double width) { return (stroked ? 5 * std::max(width, 1.0) : 0) + 2; }

Box itemsReach(std::span<const DrawItem> items) {
  Box reach{1e300, 1e300, -1e300, -1e300};
  for (const DrawItem& item : items) {
    if (const auto* shape = std::get_if<DrawShape>(&item)) {
      reachShape(*shape, reach);
    } else {
      const DrawText& text = std::get<DrawText>(item);
      reachPoint(reach, text.x, text.y, text.font.size * (2.0 * static_cast<double>(text.text.size()) + 4) + 2);
    }
  }
  return reach.x0 > reach.x1 ? Box{1, 1, 0, 0} : reach;
}

bool boxesMeet(const Box& a, const Box& b) {
  return a.x0 <= a.x1 && b.x0 <= b.x1 && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
