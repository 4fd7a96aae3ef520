#include "schematic/pending_figures.h"

#include <cstdio>
#include <cstring>

#include "graphics/surface.h"
#include "schematic/splitter_fan.h"
#include "schematic/view_window.h"
#include "viewer/viewer_state.h"

namespace {

// One splitter shape, relative to the anchor: trunk, first branch, tick, and
// further branches from the fan point to ends that step 10 pixels along a line.
struct SplitterShape {
  int trunkX, trunkY;      // trunk end
  int fanX, fanY;          // fan point, on the trunk
  int branchX, branchY;    // first branch end
  int tickFromX, tickFromY, tickToX, tickToY;
  int furtherX, furtherY;  // end of the trunk, from which further branch ends step
  int stepX, stepY;        // 10-pixel step of further branch ends
};

constexpr SplitterShape kNorthRight = {20, -20, 10, -10, 10, -20, 10, -13, 13, -13, 20, -20, 10, 0};
constexpr SplitterShape kEast = {20, -20, 10, -10, 20, -10, 13, -10, 13, -13, 20, -20, 0, -10};
constexpr SplitterShape kEastRight = {20, 20, 10, 10, 20, 10, 13, 10, 13, 13, 20, 20, 0, 10};
constexpr SplitterShape kWest = {-20, 20, -10, 10, -20, 10, -13, 10, -13, 13, -20, 20, 0, 10};
constexpr SplitterShape kWestRight = {-20, -20, -10, -10, -20, -10, -13, -10, -13, -13, -20, -20, 0, -10};

const SplitterShape* splitterShape(const SplitterState& splitter) {
  if (splitter.appearLeft) return nullptr;
  bool right = splitter.appearRight != 0;
  switch (splitter.facing) {
    case 'n':
      return right ? &kNorthRight : nullptr;
    case 'e':
      return right ? &kEastRight : &kEast;
    case 'w':
      return right ? &kWestRight : &kWest;
    default:
      return nullptr;
  }
}

void lineFrom(Surface& screen, std::int16_t x, std::int16_t y, int x1, int y1, int x2, int y2) {
  line(screen, add16(x, x1), add16(y, y1), add16(x, x2), add16(y, y2));
}

void drawSplitterShape(ViewerState& state, const SplitterShape& shape) {
  Surface& screen = *state.screen;
  const ViewCoord anchorX = state.component.box.x1, anchorY = state.component.box.y1;
  std::int16_t x = low16(anchorX), y = low16(anchorY);
  lineFrom(screen, x, y, 0, 0, shape.trunkX, shape.trunkY);
  lineFrom(screen, x, y, shape.fanX, shape.fanY, shape.branchX, shape.branchY);
  lineFrom(screen, x, y, shape.tickFromX, shape.tickFromY, shape.tickToX, shape.tickToY);
  // Counted without 16-bit wrap: every fanout below 3 has no further branch.
  const std::int32_t furtherBranches = std::int32_t{state.splitter.fanout} - 2;
  if (furtherBranches <= 0) return;
  SplitterFan fan;
  fan.fanX = add16(x, shape.fanX);
  fan.fanY = add16(y, shape.fanY);
  fan.stepsAlongX = shape.stepX != 0;
  fan.firstEndX = wrapAdd(anchorX, shape.furtherX + shape.stepX);
  fan.firstEndY = wrapAdd(anchorY, shape.furtherY + shape.stepY);
  fan.stepX = shape.stepX;
  fan.stepY = shape.stepY;
  fan.branchCount = furtherBranches;
  drawSplitterFan(screen, fan);
}

// Facing west with the left appearance: only for two branches.
void drawWestLeftSplitter(ViewerState& state) {
  Surface& screen = *state.screen;
  std::int16_t x = low16(state.component.box.x1), y = low16(state.component.box.y1);
  lineFrom(screen, x, y, 0, 0, -10, -10);
  lineFrom(screen, x, y, -10, -10, -20, -10);
  lineFrom(screen, x, y, -10, -10, -20, 0);
  lineFrom(screen, x, y, -13, -10, -13, -7);
}

void drawSplitter(ViewerState& state) {
  const SplitterState& splitter = state.splitter;
  if (splitter.facing == 'w' && splitter.appearLeft) {
    if (splitter.fanout == 2) drawWestLeftSplitter(state);
    return;
  }
  if (const SplitterShape* shape = splitterShape(splitter)) drawSplitterShape(state, *shape);
}

void drawPullResistor(ViewerState& state) {
  Surface& screen = *state.screen;
  std::int16_t x = low16(state.component.box.x1), y = low16(state.component.box.y1);
  lineFrom(screen, x, y, 0, 0, 0, -5);
  lineFrom(screen, x, y, -5, -5, 5, -5);
  lineFrom(screen, x, y, -5, -5, -5, -25);
  lineFrom(screen, x, y, 5, -5, 5, -25);
  lineFrom(screen, x, y, -5, -25, 5, -25);
  lineFrom(screen, x, y, 0, -25, 0, -30);
  ComponentTag& text = state.component.tag;
  std::snprintf(text.text, sizeof text.text, "%i", static_cast<int>(state.pullValue));
  outtextxy(screen, add16(x, -4), add16(y, -38), text.text);
}

bool tagIs(const ViewerState& state, const char* tag) { return std::strcmp(state.component.tag.text, tag) == 0; }

}  // namespace

void finishPendingFigure(ViewerState& state) {
  const ComponentBox& box = state.component.box;
  if (tagIs(state, "S")) {
    state.component.tag.text[0] = '\0';
    if (onScreenAboveBottom(state, box.x1, box.y1)) drawSplitter(state);
  } else if (tagIs(state, "R")) {
    if (onScreenAboveBottom(state, box.x1, box.y1)) drawPullResistor(state);
    state.component.tag.text[0] = '\0';
  }
}
