#pragma once

#include "circuitfile/fields.h"
#include "circuitfile/line_buffer.h"
#include "schematic/schematic_state.h"
#include "schematic/view_coord.h"

// A wire line of the selected circuit: its two ends go to the box slots as
// far as they are found, and the wire is drawn when all four numbers are there.
void handleWireLine(SchematicState& schematic, const LineBuffer& line);

// The same for the two ends once they are read.
void handleWireEnds(SchematicState& schematic, const FieldPointPair& points);

// Draws one wire, with junction dots at its ends where earlier drawing
// already meets. The clamped ends are left in the box slots.
void drawWire(SchematicState& schematic, ViewPoint from, ViewPoint to);

// A filled dot at (x, y) when the point is black and two or more of its four
// neighbours are black.
void markJunction(SchematicState& schematic, ViewCoord x, ViewCoord y);
