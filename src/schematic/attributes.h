#pragma once

struct ViewerState;

// An attribute line: draws a label, a text, a ROM's contents header or a
// multiplexer outline next to the current component, or records a splitter or
// pull-resistor setting.
void handleAttributeLine(ViewerState& state);
