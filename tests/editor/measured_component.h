#pragma once

// Checks one component drawn by its rule against what the editor's export of
// the same one-component circuit showed: its bounds, its ports and the box of
// its ink, all relative to the component's loc (300,300).

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/editor_fixture.h"

struct RelativePort {
  int dx, dy, width;
  friend bool operator==(const RelativePort&, const RelativePort&) = default;
};

struct RelativeBox {
  int x0, y0, x1, y1;
};

struct MeasuredComponent {
  std::string_view name;      // the circuit's name in the measurement (the editor's picture)
  std::string_view elements;  // the component at (300,300)
  RelativeBox bounds;         // the editor's bounds (its export's frame)
  RelativeBox ink;            // the first and last inked column and row of its picture
  std::vector<RelativePort> ports;
  int inkSlack = 0;  // units the ink box may differ by (where the picture cuts the ink off)
};

inline std::vector<RelativePort> sortedPorts(std::vector<RelativePort> ports) {
  std::sort(ports.begin(), ports.end(), [](const RelativePort& a, const RelativePort& b) {
    return std::tie(a.dx, a.dy, a.width) < std::tie(b.dx, b.dy, b.width);
  });
  return ports;
}

inline void expectMeasured(const MeasuredComponent& measured) {
  SCOPED_TRACE(measured.name);
  const SingleComponent single = drawSingleComponent(measured.elements);
  if (single.rule == nullptr) return;
  const Box& bounds = single.geometry.bounds;
  EXPECT_EQ(bounds.x0 - 300, measured.bounds.x0);
  EXPECT_EQ(bounds.y0 - 300, measured.bounds.y0);
  EXPECT_EQ(bounds.x1 - 300, measured.bounds.x1);
  EXPECT_EQ(bounds.y1 - 300, measured.bounds.y1);
  // Large components (a TTY of 16 x 100) reach past the fixture's square.
  const double reach = std::max({300 - bounds.x0, bounds.x1 - 300, 300 - bounds.y0, bounds.y1 - 300});
  const Box ink = inkBox(renderAround(single.drawing, {300, 300}, std::max(200, static_cast<int>(reach) + 10)));
  EXPECT_NEAR(ink.x0 - 300, measured.ink.x0, measured.inkSlack);
  EXPECT_NEAR(ink.y0 - 300, measured.ink.y0, measured.inkSlack);
  EXPECT_NEAR(ink.x1 - 300, measured.ink.x1, measured.inkSlack);
  EXPECT_NEAR(ink.y1 - 300, measured.ink.y1, measured.inkSlack);
  std::vector<RelativePort> ports;
  for (const Port& port : single.geometry.ports) ports.push_back({port.at.x - 300, port.at.y - 300, port.width});
  EXPECT_TRUE(sortedPorts(ports) == sortedPorts(measured.ports));
}

// The pixels of `single` from file (x0, y0) to (x1, y1) relative to the loc,
// as rows of '#' (inked) and '.', for golden pictures.
inline std::vector<std::string> inkRows(const SingleComponent& single, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += single.pixels.inked(300 + x, 300 + y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The colour of one pixel relative to the loc, 0xRRGGBB.
inline std::uint32_t pixelColour(const SingleComponent& single, int dx, int dy) {
  const int column = 300 + dx - static_cast<int>(single.pixels.view.originX);
  const int row = 300 + dy - static_cast<int>(single.pixels.view.originY);
  return single.pixels.argb[static_cast<std::size_t>(row) * single.pixels.view.width + column] & 0xFFFFFF;
}
