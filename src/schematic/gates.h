#pragma once

#include "schematic/schematic_state.h"

// The output line and, for inverting gates, the negation bubble of the current
// component's gate, from the box corner; nothing for a component that is not a gate.
void drawGateFigure(SchematicState& schematic);
