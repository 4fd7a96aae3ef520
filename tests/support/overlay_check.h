#pragma once

// Whether an overlay of --diff follows, pixel by pixel, from the two single
// pictures it was made of.

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/overlay.h"
#include "graphics/surface.h"
#include "support/picture.h"

namespace overlay_check {

// Black where both have ink, red where only the old one has, green where
// only the new one has, white elsewhere; the three of one size.
inline ::testing::AssertionResult overlayOf(const Surface& overlay, const Surface& older, const Surface& newer) {
  if (overlay.width != older.width || overlay.height != older.height || newer.width != older.width ||
      newer.height != older.height) {
    return ::testing::AssertionFailure() << "the pictures differ in size";
  }
  for (int y = 0; y < overlay.height; ++y) {
    for (int x = 0; x < overlay.width; ++x) {
      const bool a = picture::pixel(older, x, y) != kBackgroundColour;
      const bool b = picture::pixel(newer, x, y) != kBackgroundColour;
      const std::uint8_t want = a && b ? kInkInBothColour
                                : a    ? kInkOnlyInOldColour
                                : b    ? kInkOnlyInNewColour
                                       : kBackgroundColour;
      if (picture::pixel(overlay, x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int{picture::pixel(overlay, x, y)} << ", not " << int{want};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace overlay_check
