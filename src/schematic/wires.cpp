/*
 * Turns a wire's two ends into pixels: file coordinates become screen coordinates in the shared
 * box slots, and drawWire then culls the wire, marks junctions and clamps the ends. Junctions are
 * found from pixels already on the screen, so the dots depend on the order in which things are
 * drawn.
 */
#include "schematic/wires.h"

#include "circuitfile/fields.h"
#include "graphics/surface.h"
#include "schematic/view_window.h"

namespace {

bool isBlack(const Surface& screen, ViewCoord x, ViewCoord y) { return getpixel(screen, low16(x), low16(y)) == 0; }

}  // namespace

void handleWireLine(SchematicState& schematic, const LineBuffer& line) {
  handleWireEnds(schematic, readPointPair(line, kFromField, kToField));
}

void handleWireEnds(SchematicState& schematic, const FieldPointPair& points) {
  ComponentBox& ends = schematic.component.box;
  storeViewPoint(schematic.view, points.first, ends.x1, ends.y1);
  storeViewPoint(schematic.view, points.second, ends.x2, ends.y2);
  noteReach(schematic, points.first);
  noteReach(schematic, points.second);
  if (points.second.found == PointFound::XAndY) drawWire(schematic, {ends.x1, ends.y1}, {ends.x2, ends.y2});
}

void drawWire(SchematicState& schematic, ViewPoint from, ViewPoint to) {
  const ViewWindow& view = schematic.view;
  if (!wireMayShow(view, from, to)) return;
  Surface& screen = *schematic.screen;
  setfillstyle(screen, 1, 0);
  // Must come before the line is drawn, or the wire's own pixels would count as earlier drawing.
  // The ends are still unclamped here, so one beyond the screen gets no dot at the edge.
  markJunction(schematic, from.x, from.y);
  markJunction(schematic, to.x, to.y);
  // The cull already keeps from.x, from.y below the extent and to.x, to.y at or above 0.
  if (from.x < 0) from.x = 0;
  if (from.y < 0) from.y = 0;
  if (to.x > view.extent.maxX) to.x = view.extent.maxX;
  if (to.y > view.extent.maxY) to.y = view.extent.maxY;
  schematic.component.box = {from.x, from.y, to.x, to.y};
  line(screen, low16(from.x), low16(from.y), low16(to.x), low16(to.y));
}

void markJunction(SchematicState& schematic, ViewCoord x, ViewCoord y) {
  if (!insideScreen(schematic.view, x, y)) return;
  Surface& screen = *schematic.screen;
  if (!isBlack(screen, x, y)) return;
  const int blackNeighbours = isBlack(screen, x - 1, y) + isBlack(screen, x + 1, y) + isBlack(screen, x, y - 1) +
                              isBlack(screen, x, y + 1);
  // A line passing through the point gives two black neighbours and a dot; a line merely ending
  // there gives one and none.
  if (blackNeighbours > 1) fillellipse(screen, low16(x), low16(y), 2, 2);
}
