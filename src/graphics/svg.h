#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"

// A box of the picture, in screen pixels, that leads to `address` (a URI
// reference) when clicked; `title` (any bytes) says where.
struct SvgLink {
  std::int64_t x, y, width, height;
  std::string address, title;
};

// The screen as an SVG picture drawn from its record: each recorded shape one
// element, in drawing order, at pixel centres with crisp edges, so that a
// rasteriser at the screen's size gives the screen's pixels back (sloped
// lines and ellipses up to its rounding). Text is the font's glyphs, each
// defined once, and the same text again, invisible and selectable. `title`
// (any bytes; may be null) names the picture.
// `links`, if any, lie on top of it all as invisible boxes.
std::string svgDocument(const Surface& screen, const DrawingRecord& record, const char* title,
                        std::span<const SvgLink> links = {});

// Writes svgDocument to the open descriptor `fd`. On failure returns false
// with the reason (the system's words) in `reason`.
bool writeSvg(const Surface& screen, const DrawingRecord& record, const char* title, int fd, char* reason,
              std::size_t reasonSize, std::span<const SvgLink> links = {});

// `document`, an SVG of svgDocument, with `links` added as svgDocument adds them.
std::string withSvgLinks(std::string document, std::span<const SvgLink> links);

// The overlay of two pictures (graphics/overlay.h) as SVG, drawn from the
// records of the two screens: each side in a group of its own, white with
// every other colour as the side's ink (red for `older`, green for `newer`),
// the second multiplied onto the first (mix-blend-mode), so that ink in both
// comes out black, #aa0000 x #00aa00. `overlay` gives the size.
std::string svgOverlayDocument(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                               const char* title);

// The same with each side's ink one of the palette's colours.
std::string svgOverlayDocument(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                               const char* title, std::uint8_t olderInk, std::uint8_t newerInk);

// Writes svgOverlayDocument to `fd`, as writeSvg does.
bool writeSvgOverlay(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                     const char* title, int fd, char* reason, std::size_t reasonSize);
