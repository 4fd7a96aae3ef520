#pragma once

#include <cstdint>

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

// What the line handlers draw on and carry from one line to the next: the
// last component read (its box, or the last wire's ends), the settings of a
// splitter or pull resistor still waiting for its figure, and the view.
struct SchematicState {
  Surface* screen = nullptr;
  ViewWindow view = {};
  CurrentComponent component = {};
  SplitterState splitter = {};
  std::int16_t pullValue = 0;
};

// A pass starts with no component read: nothing left from the previous one applies.
inline void startPass(SchematicState& schematic) { schematic.component.tag.text[0] = '\0'; }
