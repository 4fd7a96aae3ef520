#include "schematic/wires.h"

#include "graphics/surface.h"
#include "schematic/view_window.h"
#include "viewer/viewer_state.h"

namespace {

bool isBlack(const Surface& screen, ViewCoord x, ViewCoord y) { return getpixel(screen, low16(x), low16(y)) == 0; }

}  // namespace

void drawWire(ViewerState& state, ViewPoint from, ViewPoint to) {
  if (!wireMayShow(state, from, to)) return;
  Surface& screen = *state.screen;
  setfillstyle(screen, 1, 0);
  markJunction(state, from.x, from.y);
  markJunction(state, to.x, to.y);
  // The cull already keeps from.x, from.y below the extent and to.x, to.y at or above 0.
  if (from.x < 0) from.x = 0;
  if (from.y < 0) from.y = 0;
  if (to.x > state.extent.maxX) to.x = state.extent.maxX;
  if (to.y > state.extent.maxY) to.y = state.extent.maxY;
  state.component.box = {from.x, from.y, to.x, to.y};
  line(screen, low16(from.x), low16(from.y), low16(to.x), low16(to.y));
}

void markJunction(ViewerState& state, ViewCoord x, ViewCoord y) {
  if (!insideScreen(state, x, y)) return;
  const Surface& screen = *state.screen;
  if (!isBlack(screen, x, y)) return;
  int blackNeighbours = isBlack(screen, x - 1, y) + isBlack(screen, x + 1, y) + isBlack(screen, x, y - 1) +
                        isBlack(screen, x, y + 1);
  if (blackNeighbours > 1) fillellipse(*state.screen, low16(x), low16(y), 2, 2);
}
