#include "schematic/pending_figures.h"

#include <cstdio>
#include <cstring>

#include "graphics/line_fan.h"
#include "graphics/surface.h"
#include "schematic/schematic_state.h"
#include "schematic/view_window.h"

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

void drawSplitterShape(SchematicState& schematic, const SplitterShape& shape) {
  Surface& screen = *schematic.screen;
  std::int16_t x = low16(schematic.component.box.x1), y = low16(schematic.component.box.y1);
  lineFrom(screen, x, y, 0, 0, shape.trunkX, shape.trunkY);
  lineFrom(screen, x, y, shape.fanX, shape.fanY, shape.branchX, shape.branchY);
  lineFrom(screen, x, y, shape.tickFromX, shape.tickFromY, shape.tickToX, shape.tickToY);
  // Counted without 16-bit wrap: every fanout below 3 has no further branch.
  const std::int32_t furtherBranches = std::int32_t{schematic.splitter.fanout} - 2;
  if (furtherBranches <= 0) return;
  // The branch ends, counted in 32 bits from the anchor, are handed over as
  // their low 16 bits: the same as counting in 16 bits from the anchor's.
  const LineFan fan = {add16(x, shape.fanX),
                       add16(y, shape.fanY),
                       add16(x, shape.furtherX + shape.stepX),
                       add16(y, shape.furtherY + shape.stepY),
                       static_cast<std::int16_t>(shape.stepX),
                       static_cast<std::int16_t>(shape.stepY),
                       furtherBranches};
  drawLineFan(screen, fan);
}

// Facing west with the left appearance: only for two branches.
void drawWestLeftSplitter(SchematicState& schematic) {
  Surface& screen = *schematic.screen;
  std::int16_t x = low16(schematic.component.box.x1), y = low16(schematic.component.box.y1);
  lineFrom(screen, x, y, 0, 0, -10, -10);
  lineFrom(screen, x, y, -10, -10, -20, -10);
  lineFrom(screen, x, y, -10, -10, -20, 0);
  lineFrom(screen, x, y, -13, -10, -13, -7);
}

void drawSplitter(SchematicState& schematic) {
  const SplitterState& splitter = schematic.splitter;
  if (splitter.facing == 'w' && splitter.appearLeft) {
    if (splitter.fanout == 2) drawWestLeftSplitter(schematic);
    return;
  }
  if (const SplitterShape* shape = splitterShape(splitter)) drawSplitterShape(schematic, *shape);
}

void drawPullResistor(SchematicState& schematic) {
  Surface& screen = *schematic.screen;
  std::int16_t x = low16(schematic.component.box.x1), y = low16(schematic.component.box.y1);
  lineFrom(screen, x, y, 0, 0, 0, -5);
  lineFrom(screen, x, y, -5, -5, 5, -5);
  lineFrom(screen, x, y, -5, -5, -5, -25);
  lineFrom(screen, x, y, 5, -5, 5, -25);
  lineFrom(screen, x, y, -5, -25, 5, -25);
  lineFrom(screen, x, y, 0, -25, 0, -30);
  ComponentTag& text = schematic.component.tag;
  std::snprintf(text.text, sizeof text.text, "%i", static_cast<int>(schematic.pullValue));
  outtextxy(screen, add16(x, -4), add16(y, -38), text.text);
}

bool tagIs(const SchematicState& schematic, const char* tag) { return std::strcmp(schematic.component.tag.text, tag) == 0; }

}  // namespace

void drawPendingFigure(SchematicState& schematic) {
  const ComponentBox& box = schematic.component.box;
  if (tagIs(schematic, "S")) {
    schematic.component.tag.text[0] = '\0';
    if (onScreenAboveBottom(schematic.view, box.x1, box.y1)) drawSplitter(schematic);
  } else if (tagIs(schematic, "R")) {
    if (onScreenAboveBottom(schematic.view, box.x1, box.y1)) drawPullResistor(schematic);
    schematic.component.tag.text[0] = '\0';
  }
}
