#pragma once

#include <cstdint>

#include "circuitfile/fields.h"
#include "schematic/view_coord.h"

// File coordinate shown at screen column 0 and row 0; multiples of 10 unless
// a drag or a zoom moved it, and negative only where a fitted view starts
// left of or above the file's (0, 0).
struct ScrollOffset {
  std::int32_t x, y;
};

// The largest column and row of the screen.
struct ScreenExtent {
  std::int16_t maxX, maxY;
};

// The part of the file's plane that the screen shows. The viewer sets the
// extent when the screen opens and moves the scroll offset between passes.
struct ViewWindow {
  ScrollOffset scroll;
  ScreenExtent extent;
};

// A coordinate read from the file, as a screen coordinate.
inline ViewCoord viewX(const ViewWindow& view, std::int32_t fileX) { return wrapSub(fileX, view.scroll.x); }
inline ViewCoord viewY(const ViewWindow& view, std::int32_t fileY) { return wrapSub(fileY, view.scroll.y); }

// Writes the coordinates of a point read from the file that were found.
inline void storeViewPoint(const ViewWindow& view, const FieldPoint& point, ViewCoord& x, ViewCoord& y) {
  if (point.found != PointFound::NoMarker) x = viewX(view, point.x);
  if (point.found == PointFound::XAndY) y = viewY(view, point.y);
}

// The only tests by which drawing decides whether to draw a thing. Each has its
// own strict and inclusive bounds.

// Labels, texts and the circle of an unknown component: inclusive on all sides.
inline bool onScreen(const ViewWindow& view, ViewCoord x, ViewCoord y) {
  return x >= 0 && x <= view.extent.maxX && y >= 0 && y <= view.extent.maxY;
}

// Splitter and pull-resistor anchors: the bottom row does not count.
inline bool onScreenAboveBottom(const ViewWindow& view, ViewCoord x, ViewCoord y) {
  return x >= 0 && x <= view.extent.maxX && y >= 0 && y < view.extent.maxY;
}

// Junction points: strictly inside, so all four neighbours are on the screen.
inline bool insideScreen(const ViewWindow& view, ViewCoord x, ViewCoord y) {
  return x > 0 && x < view.extent.maxX && y > 0 && y < view.extent.maxY;
}

// The from end is taken as the top-left end, the to end as the bottom-right one.
inline bool wireMayShow(const ViewWindow& view, ViewPoint from, ViewPoint to) {
  return from.x < view.extent.maxX && to.x >= 0 && from.y < view.extent.maxY && to.y >= 0;
}
