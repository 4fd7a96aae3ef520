#pragma once

#include <cstdio>

#include "viewer/viewer_state.h"

enum class LineOutcome { GoOn, EndOfPass };

// Reads the open circuit file line by line and hands each line to its handler,
// until the end of the file or the end tag of the selected circuit.
void scanFile(ViewerState& state, std::FILE* stream);

// Decides what the current line is by its marker texts and hands it on.
LineOutcome classifyLine(ViewerState& state);

// A circuit header line outside the selected circuit: listed, or matched by name.
void selectCircuit(ViewerState& state);
