#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/drawing.h"

// Where a drawing is shown: the file point at the top-left corner of the
// picture's first pixel, the picture's size in pixels, the pixels per file
// unit, and whether edges are anti-aliased (without, as the editor exports,
// every pixel is the background or one of the drawing's colours).
struct RenderView {
  double originX = 0;
  double originY = 0;
  int width = 0;
  int height = 0;
  double scale = 1;
  bool antialias = false;
  Colour background{255, 255, 255};
};

// Draws `drawing` into the caller's pixels: `view.height` rows of
// `stridePixels` 32-bit pixels 0xAARRGGBB (alpha 255 throughout), of which
// the first `view.width` of each row are written. False, with nothing
// written, for a view without pixels or a stride shorter than a row.
bool renderPixels(const Drawing& drawing, const RenderView& view, std::uint32_t* argb, int stridePixels);

// The drawing as the bytes of a PNG file (8-bit RGB, no alpha), of an SVG
// document or of a one-page PDF document, each `view.width` x `view.height`
// (pixels, SVG pixels, PDF points). SVG and PDF are vector drawings of the
// same shapes and glyphs. The same drawing and view give the same bytes (the
// PDF carries no creation date). On failure returns false with the reason in
// `error`.
bool renderPng(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error);
bool renderSvg(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error);
bool renderPdf(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error);

// The SVG of renderSvg with the drawing's links: each link of `drawing.links`
// whose address in `linkAddresses` (one per link, in order) is not empty
// becomes an invisible box over the drawing, a link to that address titled
// with the circuit's name. The pixels are those of the SVG without links.
bool renderLinkedSvg(const Drawing& drawing, const RenderView& view, std::span<const std::string> linkAddresses,
                     std::string& bytes, std::string& error);

// A page of a PDF document of several: a drawing shown at `view` on a page of
// the view's size in points, or else `pixels` (view.width x view.height,
// 0x00RRGGBB, a row after the other) shown as they are, stretched to a page
// of `pageWidth` x `pageHeight` points (the view's size when 0). Each of
// `links` (boxes in file units, seen through the view; a drawing's own links
// for a drawing's page) whose entry in `linkPages` (one per link) is a page
// number (from 1) leads to the top of that page.
struct PdfPage {
  const Drawing* drawing = nullptr;
  // With `drawing`: the newer side of a comparison multiplied over it, and
  // the marks over both (the overlay's inks are the drawings' colours).
  const Drawing* overlaid = nullptr;
  const Drawing* marks = nullptr;
  RenderView view;
  std::span<const std::uint32_t> pixels;
  double pageWidth = 0, pageHeight = 0;
  std::span<const DrawLink> links;
  std::vector<int> linkPages;
};

// An entry of the document's outline, leading to the top of `page` (from 1),
// under the entry `parent` (an index of an earlier entry), or at the top when -1.
struct PdfOutlineEntry {
  std::string title;
  int page = 1;
  int parent = -1;
};

// One PDF document of `pages`, in their order, with `outline`. False, with
// the reason in `error`, for no pages, a page without pixels, or cairo's failure.
bool renderPdfBook(std::span<const PdfPage> pages, std::span<const PdfOutlineEntry> outline, std::string& bytes,
                   std::string& error);

// Where a stroke of `width` file units is drawn at `scale`: its width, and the
// shift of its path in x and y, both in file units. The editor's strokes sit
// on its pixels as a stroke of a whole odd width centred on the middle of the
// pixel right of and below the coordinate (1 pixel at c covers pixel c, 3
// cover c-1..c+1) and one of an even width centred on the coordinate's pixel
// edge (2 pixels cover c-1 and c): the shift is half a unit for odd widths
// and none for even ones. It is the same at every scale, so that a picture at
// scale F is the picture at scale 1 enlarged F times. Without anti-aliasing a
// stroke is at least one pixel wide, so that none vanishes when zoomed out.
struct StrokePlacement {
  double width = 0;
  double shift = 0;
};
StrokePlacement strokePlacement(double width, double scale, bool antialias);
