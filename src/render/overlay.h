#pragma once

#include <string>

#include "render/drawing.h"
#include "render/render.h"

// Two drawings shown over each other as a comparison shows two pictures,
// drawn as vectors: each drawing with every colour but the view's background
// as the ink of its side, the second multiplied onto the first, so that ink
// in both comes out as the product of the two inks (black, for the red and
// green of the overlay's rule) and ink in one as that side's ink.

struct OverlayInks {
  Colour older;
  Colour newer;
};

// `drawing` with every colour of its strokes, fills and texts that is not
// `background` made `ink`; shapes in the background's colour stay as they
// are, so that what they cover stays covered.
Drawing inkedDrawing(const Drawing& drawing, Colour ink, Colour background);

// The overlay as the bytes of an SVG document (the second side a group
// with mix-blend-mode multiply) or a one-page PDF (a multiplied group),
// `view.width` x `view.height` as renderSvg and renderPdf give them. On
// failure returns false with the reason in `error`.
bool renderSvgOverlay(const Drawing& older, const Drawing& newer, const RenderView& view, OverlayInks inks,
                      std::string& bytes, std::string& error);
bool renderPdfOverlay(const Drawing& older, const Drawing& newer, const RenderView& view, OverlayInks inks,
                      std::string& bytes, std::string& error);

// The PDF with `marks` drawn over the overlay in their own colours.
bool renderPdfOverlay(const Drawing& older, const Drawing& newer, const Drawing& marks, const RenderView& view,
                      OverlayInks inks, std::string& bytes, std::string& error);
