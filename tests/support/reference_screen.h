#pragma once

// An expected screen drawn with the graphics operations themselves, so that a
// drawn circuit can be compared with what its lines should give, pixel for
// pixel over the whole screen.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface.h"
#include "support/picture.h"

namespace reference {

// The screen as the selected circuit starts it: white, drawing in black, solid white fill.
inline std::unique_ptr<Surface> whiteScreen(ScreenSize size = {}) {
  auto screen = picture::openScreen(size);
  setcolor(*screen, 0);
  setfillstyle(*screen, 1, 15);
  bar(*screen, 0, 0, getmaxx(*screen), getmaxy(*screen));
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
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << "a " << actual.width << " x " << actual.height << " screen, expected "
                                         << expected.width << " x " << expected.height;
  }
  int differing = 0;
  int firstX = 0, firstY = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (pixelAt(actual, x, y) == pixelAt(expected, x, y)) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                                       << "): colour " << int{pixelAt(actual, firstX, firstY)} << ", expected "
                                       << int{pixelAt(expected, firstX, firstY)};
}

}  // namespace reference
