#pragma once

// An expected screen drawn with the graphics operations themselves, so that a
// drawn circuit can be compared with what its lines should give, pixel for
// pixel over the whole screen.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface.h"

namespace reference {

// The screen as the selected circuit starts it: white, drawing in black, solid white fill.
inline std::unique_ptr<Surface> whiteScreen() {
  auto screen = std::make_unique<Surface>();
  initgraph(*screen, 3, 1, "");
  setcolor(*screen, 0);
  setfillstyle(*screen, 1, 15);
  bar(*screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
  return screen;
}

// A white screen with `draw` applied to it.
using Drawing = void (*)(Surface& screen);

inline std::unique_ptr<Surface> drawnScreen(Drawing draw) {
  auto screen = whiteScreen();
  if (draw) draw(*screen);
  return screen;
}

// Every pixel equal; otherwise the first one that differs and how many do.
inline ::testing::AssertionResult sameScreen(const Surface& actual, const Surface& expected) {
  int differing = 0;
  int firstX = 0, firstY = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (actual.pixels[y][x] == expected.pixels[y][x]) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                                       << "): colour " << int{actual.pixels[firstY][firstX]} << ", expected "
                                       << int{expected.pixels[firstY][firstX]};
}

}  // namespace reference
