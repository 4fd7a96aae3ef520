#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "render/drawing.h"
#include "render/font.h"
#include "render/render.h"

// What the measure, the bounds and the renderers do alike on a cairo context.

// The face that draws `font`: its resolved family and style, matched by
// fontconfig once for the process, so that how a text looks does not depend on
// which sizes were drawn before it. Owned by the cache (releaseFontCaches).
cairo_font_face_t* fontFaceOf(const FontSpec& font, bool antialias);

// The font options the renderer draws with: hinted metrics, and without
// anti-aliasing unless `antialias`.
void fontOptionsFor(cairo_font_options_t* options, bool antialias);

// Makes `font` the context's font: its resolved family, style and size, hinted
// metrics, and without anti-aliasing unless `antialias`.
void selectFont(cairo_t* context, const FontSpec& font, bool antialias);

// `utf8` with each byte that starts no well-formed sequence (and each NUL)
// replaced by U+FFFD: cairo refuses to draw anything after a malformed text.
std::string wellFormedText(std::string_view utf8);

// The extent of `utf8` in the context's font, in its user units.
TextExtent measureSelectedText(cairo_t* context, std::string_view utf8);

// A text's origin as drawn without anti-aliasing: on whole units, as the
// editor's texts are, a half rounded towards +x and +y.
Point wholeUnitOrigin(Point origin);

// Where a text is laid out before it is turned: the anchor it turns about and
// the left end of its baseline. Without anti-aliasing both lie on whole units,
// so that a quarter turn keeps the glyphs' pixels on the grid; an upright
// text keeps its anchor as given, only its origin rounded.
struct TextPlacement {
  Point anchor;
  Point origin;
};
TextPlacement placeText(const DrawText& text, const TextExtent& extent, bool antialias);

// Replaces the context's path with `path`, every point moved by `shift` in x and y.
void tracePath(cairo_t* context, const std::vector<PathStep>& path, double shift);

// Sets the width, caps and joins of `stroke` on the context, the width as given.
void setStrokeStyle(cairo_t* context, const StrokeStyle& stroke, double width);

// Paints the view's background and replays every item of `drawing` onto
// `context`, whose device units are the picture's pixels.
void replayDrawing(cairo_t* context, const Drawing& drawing, const RenderView& view);

// The same without the background: the items over what the context holds.
void replayItems(cairo_t* context, const Drawing& drawing, const RenderView& view);

// Two drawings over each other as a comparison shows them: the older as it
// is, the newer drawn into a group of its own (its background too, which
// multiplies to nothing) and multiplied onto it; `marks` over both in their
// own colours.
void replayOverlay(cairo_t* context, const Drawing& older, const Drawing& newer, const Drawing& marks,
                   const RenderView& view);

// Whether the view makes a picture: a size of 1 to 32767 pixels a side and a
// finite origin and positive scale.
bool viewHasPixels(const RenderView& view);
