#include "schematic/gates.h"

#include "graphics/surface.h"
#include "schematic/schematic_state.h"

namespace {

// A bubble on the box's right edge at (x, y) and the output line after it. The
// white stroke erases the piece of the box edge inside the bubble.
void drawBubble(Surface& screen, std::int16_t x, std::int16_t y, int outputEnd) {
  circle(screen, x, y, 4);
  line(screen, add16(x, 4), y, add16(x, outputEnd), y);
  setcolor(screen, 15);
  line(screen, x, add16(y, -2), x, add16(y, 2));
  setcolor(screen, 0);
}

}  // namespace

void drawGateFigure(SchematicState& schematic) {
  Surface& screen = *schematic.screen;
  std::int16_t x1 = low16(schematic.component.box.x1);
  std::int16_t y1 = low16(schematic.component.box.y1);
  std::int16_t middle = add16(y1, 25);
  switch (schematic.component.gateKind) {
    case -2:
      line(screen, add16(x1, 40), middle, add16(x1, 60), middle);
      break;
    case -1:
      line(screen, add16(x1, 40), middle, add16(x1, 50), middle);
      break;
    case 1:
      drawBubble(screen, add16(x1, 20), add16(y1, 5), 10);
      break;
    case 2:
      drawBubble(screen, add16(x1, 40), middle, 20);
      break;
    case 3:
      drawBubble(screen, add16(x1, 40), middle, 30);
      break;
    default:
      break;
  }
}
