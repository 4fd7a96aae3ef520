#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

// Two pictures of the same size shown over each other: what both show, what
// only the first (the old one) shows, what only the second shows.

inline constexpr std::uint8_t kBackgroundColour = 15;  // white: no ink
inline constexpr std::uint8_t kInkInBothColour = 0;    // black
inline constexpr std::uint8_t kInkOnlyInOldColour = 4;  // red
inline constexpr std::uint8_t kInkOnlyInNewColour = 2;  // green

// What the overlay found, in pixels.
struct OverlayCounts {
  std::size_t inkOnlyInOld = 0;
  std::size_t inkOnlyInNew = 0;
  std::size_t differing = 0;  // pixels whose two colours are not the same
};

// Writes the overlay of `older` and `newer`, which have the same size, into
// `overlay`, opened at that size: ink (any colour but the background) in both
// black, only in `older` red, only in `newer` green, else the background.
// False, with `overlay` closed, when its memory cannot be had.
bool overlaySurfaces(const Surface& older, const Surface& newer, Surface& overlay, OverlayCounts& counts);
