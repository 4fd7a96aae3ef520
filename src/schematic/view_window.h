#pragma once

#include "schematic/view_coord.h"
#include "viewer/viewer_state.h"

// The only tests by which drawing decides whether to draw a thing. Each has its
// own strict and inclusive bounds; the screen extent is (maxX, maxY).

// Labels, texts and the circle of an unknown component: inclusive on all sides.
inline bool onScreen(const ViewerState& state, ViewCoord x, ViewCoord y) {
  return x >= 0 && x <= state.extent.maxX && y >= 0 && y <= state.extent.maxY;
}

// A component box is drawn only when both corners are on the screen.
inline bool boxOnScreen(const ViewerState& state, const ComponentBox& box) {
  return onScreen(state, box.x1, box.y1) && onScreen(state, box.x2, box.y2);
}

// Splitter and pull-resistor anchors: the bottom row does not count.
inline bool onScreenAboveBottom(const ViewerState& state, ViewCoord x, ViewCoord y) {
  return x >= 0 && x <= state.extent.maxX && y >= 0 && y < state.extent.maxY;
}

// Junction points: strictly inside, so all four neighbours are on the screen.
inline bool insideScreen(const ViewerState& state, ViewCoord x, ViewCoord y) {
  return x > 0 && x < state.extent.maxX && y > 0 && y < state.extent.maxY;
}

// The from end is taken as the top-left end, the to end as the bottom-right one.
inline bool wireMayShow(const ViewerState& state, ViewPoint from, ViewPoint to) {
  return from.x < state.extent.maxX && to.x >= 0 && from.y < state.extent.maxY && to.y >= 0;
}
