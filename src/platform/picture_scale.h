#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

// The screen scaled to an area of the window so that every line of it keeps
// one thickness: each side is first repeated a whole number of times (at
// least once), then one smooth step takes it to the area's size, each window
// pixel the average of what it covers. A line is never dropped, as nearest
// neighbour sampling drops lines when the area is smaller than the screen.

// One side: for each window pixel, the screen pixels it covers and by how much.
struct AxisScale {
  struct Tap {
    int source;
    std::uint32_t weight;
  };
  std::vector<Tap> taps;
  std::vector<int> first;   // window pixel i has the taps [first[i], first[i + 1])
  std::uint64_t total = 0;  // the sum of the weights of each window pixel
};

// The scale of `source` screen pixels over `shown` window pixels (both > 0).
void makeAxisScale(AxisScale& scale, int source, int shown);

// What scaling a picture needs besides the scales: screen rows scaled across,
// the last two kept (a window row uses the rows of the one before it and later
// ones), and a window row as it is summed.
struct ScaleWork {
  std::vector<std::uint32_t> across[2];
  int acrossRow[2] = {-1, -1};
  int older = 0;
  std::vector<std::uint64_t> sums;
};

// Readies `work` for a picture `width` window pixels wide; forgets the rows
// scaled across for an earlier picture.
void startScaling(ScaleWork& work, int width);

// Row `row` of the scaled picture as 0xRRGGBB, `columns.first.size() - 1`
// pixels into `out`. Rows are taken in order, from 0.
void scaleRow(const Surface& screen, const AxisScale& columns, const AxisScale& rows, int row, ScaleWork& work,
              std::uint32_t* out);
