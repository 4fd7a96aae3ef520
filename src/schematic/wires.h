#pragma once

#include "schematic/view_coord.h"

struct ViewerState;

// Draws one wire of the selected circuit, with junction dots at its ends where
// earlier drawing already meets. The clamped ends are left in the box slots.
void drawWire(ViewerState& state, ViewPoint from, ViewPoint to);

// A filled dot at (x, y) when the point is black and two or more of its four
// neighbours are black.
void markJunction(ViewerState& state, ViewCoord x, ViewCoord y);
