#pragma once

#include <cstdint>

#include "schematic/view_coord.h"

struct Surface;

// The further branches of a splitter: lines from one fan point to ends that
// all lie 10 pixels across from it and step 10 pixels apart along one axis.
struct SplitterFan {
  std::int16_t fanX, fanY;  // where every branch starts
  bool stepsAlongX;         // the ends step along x (they lie on one row)
  ViewCoord firstEndX, firstEndY;  // end of branch 1, in 32 bits
  std::int32_t stepX, stepY;       // from one branch end to the next
  std::int32_t branchCount;
};

// Draws the branches, pixel for pixel as drawing each with `line` would, at a
// cost that does not grow with the number of branches once there are many.
void drawSplitterFan(Surface& screen, const SplitterFan& fan);
