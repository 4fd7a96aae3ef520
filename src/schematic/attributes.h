#pragma once

#include "circuitfile/line_buffer.h"
#include "schematic/schematic_state.h"

// An attribute line: draws a label, a text, a ROM's contents header or a
// multiplexer outline next to the current component, or records a splitter or
// pull-resistor setting.
void handleAttributeLine(SchematicState& schematic, LineBuffer& line);
