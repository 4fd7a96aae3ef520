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

// The colours a comparison's picture is drawn in: each side's ink (ink in
// both stays black) and the marks over it. Red and green by default;
// blue and orange for readers who tell red from green poorly.
struct OverlayColours {
  std::uint8_t older = kInkOnlyInOldColour;
  std::uint8_t newer = kInkOnlyInNewColour;
  std::uint8_t marks = 6;  // amber, #aa5500
};
inline constexpr OverlayColours kRedGreenColours{};
inline constexpr OverlayColours kBlueOrangeColours{1, 6, 5};  // #0000aa, #aa5500, marks #aa00aa

// An overlay of the default colours (as overlaySurfaces makes it) in `colours`.
void recolourOverlay(Surface& overlay, const OverlayColours& colours);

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
