/*
 * Draws two drawings over each other in the inks of their sides, as PDF or SVG. Both ways first
 * recolour copies through inkedDrawing. For a PDF, replayOverlay paints the older side, multiplies
 * the newer one onto it as a cairo group and then draws the marks. For an SVG each side goes
 * through renderSvg by itself, and the two bodies are joined as text, the newer one's ids
 * prefixed.
 */
#include "render/overlay.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string_view>

#include "render/cairo_context.h"

namespace {

Colour inkUnlessBackground(Colour colour, Colour ink, Colour background) {
  return colour == background ? colour : ink;
}

// The SVG's body: what lies between its opening <svg ...> tag and </svg>.
std::string_view svgBody(std::string_view document) {
  // The result is a view into `document`, which must outlive it; a missing tag gives an empty
  // view.
  const std::size_t open = document.find("<svg");
  const std::size_t start = open == std::string_view::npos ? open : document.find('>', open);
  const std::size_t end = document.rfind("</svg>");
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
  return document.substr(start + 1, end - start - 1);
}

// Both sides come from documents of their own, whose ids (glyphs, clips,
// surfaces) repeat: the second side's are given a prefix, with every
// reference to them.
std::string prefixedIds(std::string_view body, std::string_view prefix) {
  static constexpr std::string_view kMarks[] = {"id=\"", "href=\"#", "url(#"};
  std::string out;
  out.reserve(body.size() + body.size() / 16);
  // A mark is copied with the prefix behind it and skipped whole: with the prefix new-,
  // url(#clip1) becomes url(#new-clip1). The rest is copied character by character.
  for (std::size_t at = 0; at < body.size();) {
    bool marked = false;
    for (std::string_view mark : kMarks) {
      if (body.substr(at, mark.size()) != mark) continue;
      out.append(mark).append(prefix);
      at += mark.size();
      marked = true;
      break;
    }
    if (!marked) out += body[at++];
  }
  return out;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void replayOverlay(cairo_t* context, const Drawing& older, const Drawing& newer, const Drawing& marks,
                   const RenderView& view) {
  // replayDrawing leaves its scale and shift on the context, so each side is drawn between a save
  // and a restore; otherwise the second would be scaled twice.
  cairo_save(context);
  replayDrawing(context, older, view);
  cairo_restore(context);
  cairo_push_group(context);
  cairo_save(context);
  replayDrawing(context, newer, view);
  cairo_restore(context);
  cairo_pop_group_to_source(context);
  // Multiplying by a white background changes nothing: red (255, 0, 0) under white stays red, and
  // under green (0, 255, 0) it becomes black.
  cairo_set_operator(context, CAIRO_OPERATOR_MULTIPLY);
  cairo_paint(context);
  cairo_set_operator(context, CAIRO_OPERATOR_OVER);
  // Not replayDrawing, which would paint the background over the finished overlay. The scale set
  // here stays on the context, for the caller to undo or discard.
  replayItems(context, marks, view);
}

Drawing inkedDrawing(const Drawing& drawing, Colour ink, Colour background) {
  Drawing inked = drawing;
  for (DrawItem& item : inked.items) {
    if (auto* shape = std::get_if<DrawShape>(&item)) {
      shape->style.fillColour = inkUnlessBackground(shape->style.fillColour, ink, background);
      shape->style.stroke.colour = inkUnlessBackground(shape->style.stroke.colour, ink, background);
    } else {
      auto& text = std::get<DrawText>(item);
      text.colour = inkUnlessBackground(text.colour, ink, background);
    }
  }
  return inked;
}

// cairo's SVG surface draws a multiplied group as a picture of pixels: the
// two sides are drawn as documents of their own and put together, the
// second in a group that the SVG's own blending multiplies.
bool renderSvgOverlay(const Drawing& older, const Drawing& newer, const RenderView& view, OverlayInks inks,
                      std::string& bytes, std::string& error) {
  bytes.clear();
  std::string olderDocument, newerDocument;
  if (!renderSvg(inkedDrawing(older, inks.older, view.background), view, olderDocument, error) ||
      !renderSvg(inkedDrawing(newer, inks.newer, view.background), view, newerDocument, error)) {
    return false;
  }
  const std::string_view olderBody = svgBody(olderDocument);
  const std::string_view newerBody = svgBody(newerDocument);
  // Checked before the subtraction below, which needs olderBody to point into olderDocument; the
  // empty view that svgBody gives on failure does not.
  if (olderBody.empty() || newerBody.empty()) {
    error = "cairo wrote an SVG document without a body";
    return false;
  }
  const std::size_t bodyStart = olderBody.data() - olderDocument.data();
  // The older document's head, up to the end of its opening svg tag, serves the joined document
  // too.
  bytes.assign(olderDocument, 0, bodyStart);
  bytes.append(olderBody);
  bytes += "<g style=\"mix-blend-mode:multiply\">";
  bytes += prefixedIds(newerBody, "new-");
  bytes += "</g>\n</svg>\n";
  return true;
}

bool renderPdfOverlay(const Drawing& older, const Drawing& newer, const RenderView& view, OverlayInks inks,
                      std::string& bytes, std::string& error) {
  return renderPdfOverlay(older, newer, Drawing{}, view, inks, bytes, error);
}

bool renderPdfOverlay(const Drawing& older, const Drawing& newer, const Drawing& marks, const RenderView& view,
                      OverlayInks inks, std::string& bytes, std::string& error) {
  bytes.clear();
  if (!viewHasPixels(view)) {
    error = "the picture has no size";
    return false;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, view.width, view.height);
  // No creation date: the same drawings give the same bytes, as renderPdf's do.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* context = cairo_create(surface);
  replayOverlay(context, inkedDrawing(older, inks.older, view.background),
                inkedDrawing(newer, inks.newer, view.background), marks, view);
  // Read before the context goes, since its error goes with it; the surface's own status, after
  // the finish, tells of a failure while the document was written.
  cairo_status_t status = cairo_status(context);
  cairo_destroy(context);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = std::string("cairo: ") + cairo_status_to_string(status);
  bytes.clear();
  return false;
}
