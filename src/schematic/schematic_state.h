#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "circuitfile/fields.h"
#include "graphics/surface.h"
#include "schematic/view_coord.h"
#include "schematic/view_window.h"

// The box of the current component, or the two ends of the last wire.
// -1 in x2, y2 marks a component without a box, -1 in x1, y1 one without a location.
struct ComponentBox {
  ViewCoord x1, y1, x2, y2;
};

// A component box is drawn only when both corners are on the screen.
inline bool boxOnScreen(const ViewWindow& view, const ComponentBox& box) {
  return onScreen(view, box.x1, box.y1) && onScreen(view, box.x2, box.y2);
}

// The text printed in a component's box; also the kind marker that the
// attribute lines and the pending figures test ("REG", "S", "R", ...).
struct ComponentTag {
  char text[8];
};

// -2 XOR, -1 AND/OR, 0 not a gate, 1 NOT, 2 NAND/NOR, 3 XNOR.
using GateKind = std::int16_t;

struct CurrentComponent {
  ComponentTag tag;
  ComponentBox box;
  GateKind gateKind;
};

struct SplitterState {
  std::int16_t facing;  // a character code
  std::int16_t fanout;
  std::int16_t appearLeft;
  std::int16_t appearRight;
};

// The smallest and largest file coordinates of the locations and wire ends
// read; an axis with none has left > right (top > bottom).
struct FileCoordinateBox {
  std::int32_t left = INT32_MAX, top = INT32_MAX;
  std::int32_t right = INT32_MIN, bottom = INT32_MIN;
};

// A component as the pass drew it, for pointing at it: the screen's box of
// its drawing (x0..x1 by y0..y1, inclusive), its name, and whether it names
// no library (a circuit of the file can only be placed so).
struct DrawnComponent {
  std::int32_t x0, y0, x1, y1;
  std::string name;
  bool withoutLibrary;
  std::string label = {};  // its label attribute, if it has one
};

// What the line handlers draw on and carry from one line to the next: the
// last component read (its box, or the last wire's ends), the settings of a
// splitter or pull resistor still waiting for its figure, and the view.
// While `notesReach` is set (a measure), `reach` takes in every location and
// wire end, also those that draw nothing on the screen.
struct SchematicState {
  Surface* screen = nullptr;
  ViewWindow view = {};
  CurrentComponent component = {};
  SplitterState splitter = {};
  std::int16_t pullValue = 0;
  bool notesReach = false;
  FileCoordinateBox reach = {};
  // Set: each component box or circle drawn is noted there (null: none).
  std::vector<DrawnComponent>* drawnComponents = nullptr;
  bool lastComponentNoted = false;  // the component being read is the last one noted there
};

// Takes a point read from the file into the reach, when one is kept.
inline void noteReach(SchematicState& schematic, const FieldPoint& point) {
  if (!schematic.notesReach || point.found == PointFound::NoMarker) return;
  FileCoordinateBox& box = schematic.reach;
  if (point.x < box.left) box.left = point.x;
  if (point.x > box.right) box.right = point.x;
  if (point.found != PointFound::XAndY) return;
  if (point.y < box.top) box.top = point.y;
  if (point.y > box.bottom) box.bottom = point.y;
}

// A pass starts with no component read: nothing left from the previous one applies.
inline void startPass(SchematicState& schematic) {
  schematic.component.tag.text[0] = '\0';
  schematic.lastComponentNoted = false;
}
