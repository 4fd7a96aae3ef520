#pragma once

#include <cstdint>

#include "graphics/surface.h"

// Lines from one point to `count` ends: the first end, then each one `step`
// further (added in 16 bits). A splitter's further branches are such a fan,
// with every end 10 pixels across from the point and the ends 10 apart.
struct LineFan {
  std::int16_t fromX, fromY;
  std::int16_t firstEndX, firstEndY;
  std::int16_t stepX, stepY;
  std::int32_t count;
};

// Draws the fan in the drawing colour, pixel for pixel as a `line` to each
// end would, at a cost that does not grow with the number of lines once the
// ends lie in a row or column 10 pixels across from the point.
void drawLineFan(Surface& screen, const LineFan& fan);
