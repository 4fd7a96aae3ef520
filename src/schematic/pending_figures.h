#pragma once

#include "schematic/schematic_state.h"

// Draws a splitter or pull resistor that is still waiting for its attribute
// lines to end, and ends the waiting. Called before a wire, component or
// circuit end line of the selected circuit is handled.
void finishPendingFigure(SchematicState& schematic);
