/*
 * Finds the box a drawing's ink covers by asking cairo for the extents of shapes and measuring
 * texts, then merging the boxes item by item. Nothing is painted: the one-pixel context only holds
 * the path and stroke settings. Everything is taken at scale 1 and without anti-aliasing, and an
 * item without extents leaves the result as it was.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "render/cairo_context.h"
#include "render/drawing.h"
#include "render/render.h"

namespace {

void include(Box& bounds, double x0, double y0, double x1, double y1) {
  // One side with length is enough, so a box of no width but some height counts; merging an
  // all-zero box would stretch the bounds to (0, 0).
  if (!(x0 < x1 || y0 < y1)) return;  // cairo's extents of nothing
  bounds.x0 = std::min(bounds.x0, x0);
  bounds.y0 = std::min(bounds.y0, y0);
  bounds.x1 = std::max(bounds.x1, x1);
  bounds.y1 = std::max(bounds.y1, y1);
}

void includeShape(cairo_t* context, const DrawShape& shape, Box& bounds) {
  double x0, y0, x1, y1;
  if (shape.style.filled) {
    tracePath(context, shape.path, 0);
    cairo_fill_extents(context, &x0, &y0, &x1, &y1);
    include(bounds, x0, y0, x1, y1);
  }
  if (shape.style.stroked) {
    const StrokePlacement placement = strokePlacement(shape.style.stroke.width, 1, false);
    // Traced again because the stroke's path may be shifted, while the fill's is not.
    tracePath(context, shape.path, placement.shift);
    setStrokeStyle(context, shape.style.stroke, placement.width);
    cairo_stroke_extents(context, &x0, &y0, &x1, &y1);
    include(bounds, x0, y0, x1, y1);
  }
}

// The box of `box` turned about `centre`.
Box turnedBoxAbout(Point centre, const Box& box, int quarterTurns) {
  // Opposite corners stay opposite after a quarter turn but may swap order: (0, -10)-(20, 2)
  // turned once about (0, 0) gives (-10, 0) and (2, -20), hence the min and max.
  const Point a = turnedAbout(centre, {box.x0, box.y0}, quarterTurns);
  const Point b = turnedAbout(centre, {box.x1, box.y1}, quarterTurns);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void includeText(const DrawText& text, Box& bounds) {
  const TextExtent extent = measureText(text.font, text.text);
  const TextPlacement place = placeText(text, extent, false);
  const Point o = place.origin;
  const Box frame{o.x, o.y - extent.ascent, o.x + extent.advance, o.y + extent.descent};
  const Box ink{o.x + extent.inkLeft, o.y + extent.inkTop, o.x + extent.inkRight, o.y + extent.inkBottom};
  for (const Box& box : {frame, ink}) {
    const Box turned = turnedBoxAbout(place.anchor, box, text.quarterTurns);
    include(bounds, turned.x0, turned.y0, turned.x1, turned.y1);
  }
}

}  // namespace

Box drawingBounds(const Drawing& drawing) {
  Box bounds{1, 1, 0, 0};
  bool any = false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
  cairo_t* context = cairo_create(surface);
  cairo_set_miter_limit(context, 10);
  for (const DrawItem& item : drawing.items) {
    Box one{1e300, 1e300, -1e300, -1e300};
    if (const auto* shape = std::get_if<DrawShape>(&item)) includeShape(context, *shape, one);
    else includeText(std::get<DrawText>(item), one);
    if (one.x0 > one.x1) continue;
    // The first box replaces the empty start, whose corners 1 and 0 would otherwise be merged in.
    if (!any) bounds = one;
    include(bounds, one.x0, one.y0, one.x1, one.y1);
    any = true;
  }
  cairo_destroy(context);
  cairo_surface_destroy(surface);
  return bounds;
}
