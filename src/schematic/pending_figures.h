#pragma once

#include "schematic/schematic_state.h"

// Draws a splitter or pull resistor that is still waiting for its attribute
// lines to end, and ends the waiting.
void drawPendingFigure(SchematicState& schematic);

// The same when one waits: called before every wire, component or circuit
// end line of the selected circuit is handled, and for most of them the tag
// ("S" or "R" while one waits) tells at once that none does.
inline void finishPendingFigure(SchematicState& schematic) {
  const char* tag = schematic.component.tag.text;
  if ((tag[0] == 'S' || tag[0] == 'R') && tag[1] == '\0') drawPendingFigure(schematic);
}
