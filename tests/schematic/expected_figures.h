#pragma once

// The figures a component line should leave on the screen, drawn straight from
// the component's location with the graphics operations: the expected side of
// the component, gate and display tests.

#include <cstdint>

#include "graphics/surface.h"

namespace expected {

// A component box and its tag in the upper-left corner.
inline void taggedBox(Surface& screen, int x1, int y1, int x2, int y2, const char* tag) {
  rectangle(screen, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
            static_cast<std::int16_t>(y2));
  outtextxy(screen, static_cast<std::int16_t>(x1 + 2), static_cast<std::int16_t>(y1 + 2), tag);
}

inline void segment(Surface& screen, int x1, int y1, int x2, int y2) {
  line(screen, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
       static_cast<std::int16_t>(y2));
}

// A negation bubble centred at (bx, y) with its output line to the location x,
// and the white stroke over the box edge inside it.
inline void bubble(Surface& screen, int bx, int y, int x) {
  circle(screen, static_cast<std::int16_t>(bx), static_cast<std::int16_t>(y), 4);
  segment(screen, bx + 4, y, x, y);
  setcolor(screen, 15);
  segment(screen, bx, y - 2, bx, y + 2);
  setcolor(screen, 0);
}

// What a gate adds to its box, by its kind, relative to its location (x, y).
inline void gateFigure(Surface& screen, std::int16_t gateKind, int x, int y) {
  switch (gateKind) {
    case -1:  // AND, OR
      segment(screen, x - 10, y, x, y);
      break;
    case -2:  // XOR
      segment(screen, x - 20, y, x, y);
      break;
    case 1:  // NOT
      bubble(screen, x - 10, y, x);
      break;
    case 2:  // NAND, NOR
      bubble(screen, x - 20, y, x);
      break;
    case 3:  // XNOR
      bubble(screen, x - 30, y, x);
      break;
    default:
      break;
  }
}

// The seven segments of a digit display in its 40 x 60 box.
inline void displayStrokes(Surface& screen, int x1, int y1) {
  for (int dy : {10, 30, 50}) segment(screen, x1 + 10, y1 + dy, x1 + 30, y1 + dy);
  for (int dx : {8, 32}) {
    segment(screen, x1 + dx, y1 + 12, x1 + dx, y1 + 28);
    segment(screen, x1 + dx, y1 + 32, x1 + dx, y1 + 48);
  }
}

}  // namespace expected
