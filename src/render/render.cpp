/*
 * Draws a Drawing through cairo into pixels, PNG, SVG or PDF. replayDrawing paints the background
 * and hands over to replayItems, which sets the view's scale and shift and draws the items in
 * order, with a ContextState to skip repeated settings and to gather box-like strokes into one
 * fill. The render functions check the view, make a surface, replay onto it and collect what cairo
 * or libpng writes. An SVG then has its surface names renumbered, and a PDF book gets its links
 * once the document is finished.
 */
#include "render/render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cmath>
#include <numbers>

#include "render/cairo_context.h"
#include "render/pdf_links.h"

namespace {

// What the replay last set on the context, so that a run of shapes in one
// style sets it once.
struct ContextState {
  bool haveColour = false;
  Colour colour;
  bool haveFont = false;
  FontSpec font;
  int pendingBoxes = 0;  // in the context's path, to be filled in pendingColour
  Colour pendingColour;
};

// Boxes gathered into one path before it is filled: enough to pay for the fill,
// few enough that the path stays small.
constexpr int kBoxesPerFill = 4096;

// While items are replayed, colours must go through here: a source set directly on the context
// would leave `state` wrong, and the next colour equal to the recorded one would not be set.
void setColour(cairo_t* context, ContextState& state, Colour colour) {
  if (state.haveColour && state.colour == colour) return;
  cairo_set_source_rgb(context, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
  state.haveColour = true;
  state.colour = colour;
}

// A stroke of one line across or down with butt or square caps covers a box:
// filled as one, such strokes (the wires, mostly) take cairo's fast path for
// boxes, and a run of them in one colour is filled at once.
bool strokeIsBox(const DrawShape& shape, const RenderView& view, Box& box) {
  const ShapeStyle& style = shape.style;
  if (style.filled || !style.stroked || shape.path.size() != 2 || style.stroke.cap == LineCap::Round) return false;
  const PathStep& from = shape.path[0];
  const PathStep& to = shape.path[1];
  if (from.verb != PathStep::Move || to.verb != PathStep::Line) return false;
  // A line of no length is neither across nor down and goes through cairo's own stroke.
  const bool across = from.y1 == to.y1 && from.x1 != to.x1;
  const bool down = from.x1 == to.x1 && from.y1 != to.y1;
  if (!across && !down) return false;
  const StrokePlacement placement = strokePlacement(style.stroke.width, view.scale, view.antialias);
  const double half = placement.width / 2;
  const double cap = style.stroke.cap == LineCap::Square ? half : 0;
  // Along the line the box grows by the cap, across it by half the width: a line from (10, 5) to
  // (30, 5), placed with width 2 and no shift, covers 10 to 30 by 4 to 6 with butt caps and 9 to
  // 31 by 4 to 6 with square ones.
  const double alongX = across ? cap : half, alongY = across ? half : cap;
  box = {std::min(from.x1, to.x1) - alongX + placement.shift, std::min(from.y1, to.y1) - alongY + placement.shift,
         std::max(from.x1, to.x1) + alongX + placement.shift, std::max(from.y1, to.y1) + alongY + placement.shift};
  return true;
}

// Whatever else paints or builds a path must call this first: the gathered boxes sit in the
// context's current path, and they belong under what comes after them.
void fillPendingBoxes(cairo_t* context, ContextState& state) {
  if (state.pendingBoxes == 0) return;
  setColour(context, state, state.pendingColour);
  cairo_fill(context);
  state.pendingBoxes = 0;
}

void addPendingBox(cairo_t* context, ContextState& state, const Box& box, Colour colour) {
  // Another colour ends the run, which keeps the order of painting; cairo_fill empties the path,
  // so the new run starts from nothing.
  if (state.pendingBoxes > 0 && !(state.pendingColour == colour)) fillPendingBoxes(context, state);
  if (state.pendingBoxes == 0) cairo_new_path(context);
  state.pendingColour = colour;
  cairo_rectangle(context, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  if (++state.pendingBoxes == kBoxesPerFill) fillPendingBoxes(context, state);
}

void drawShape(cairo_t* context, ContextState& state, const DrawShape& shape, const RenderView& view) {
  const ShapeStyle& style = shape.style;
  Box box;
  if (strokeIsBox(shape, view, box)) {
    addPendingBox(context, state, box, style.stroke.colour);
    return;
  }
  fillPendingBoxes(context, state);
  if (style.filled) {
    tracePath(context, shape.path, 0);
    setColour(context, state, style.fillColour);
    cairo_fill(context);
  }
  if (style.stroked) {
    const StrokePlacement placement = strokePlacement(style.stroke.width, view.scale, view.antialias);
    // cairo_fill used up the path, so the outline is traced again, this time with the shift that
    // goes with the stroke's width.
    tracePath(context, shape.path, placement.shift);
    setColour(context, state, style.stroke.colour);
    setStrokeStyle(context, style.stroke, placement.width);
    cairo_stroke(context);
  }
}

bool sameFont(const FontSpec& a, const FontSpec& b) {
  return a.family == b.family && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

void drawText(cairo_t* context, ContextState& state, const DrawText& text, const RenderView& view) {
  fillPendingBoxes(context, state);
  if (!state.haveFont || !sameFont(state.font, text.font)) {
    selectFont(context, text.font, view.antialias);
    state.haveFont = true;
    state.font = text.font;
  }
  // cairo puts a context into a lasting error on text that is not valid UTF-8, and nothing drawn
  // later would show. The same string is measured and shown, so the placement fits it.
  const std::string utf8 = wellFormedText(text.text);
  const TextPlacement place = placeText(text, measureSelectedText(context, utf8), view.antialias);
  // Set outside the save and restore below, which would otherwise take the colour back while
  // `state` still recorded it.
  setColour(context, state, text.colour);
  const int turns = normalQuarterTurns(text.quarterTurns);
  if (turns == 0) {
    cairo_move_to(context, place.origin.x, place.origin.y);
    cairo_show_text(context, utf8.c_str());
    return;
  }
  // Laid out upright about the anchor, then turned.
  cairo_save(context);
  // The turn is anticlockwise, as cairo's positive angles go clockwise with y down. With one turn,
  // anchor (10, 20) and origin (12, 20), the text starts 2 to the right of the anchor before
  // turning and 2 above it after, at (10, 18).
  cairo_translate(context, place.anchor.x, place.anchor.y);
  cairo_rotate(context, -turns * std::numbers::pi / 2);
  cairo_move_to(context, place.origin.x - place.anchor.x, place.origin.y - place.anchor.y);
  cairo_show_text(context, utf8.c_str());
  cairo_restore(context);
}

}  // namespace

void replayDrawing(cairo_t* context, const Drawing& drawing, const RenderView& view) {
  cairo_set_source_rgb(context, view.background.r / 255.0, view.background.g / 255.0, view.background.b / 255.0);
  cairo_paint(context);
  replayItems(context, drawing, view);
}

void replayItems(cairo_t* context, const Drawing& drawing, const RenderView& view) {
  cairo_set_antialias(context, view.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // A point is shifted by the origin first and then scaled, so with origin 100 and scale 2 an x of
  // 110 lands on pixel 20. The context keeps this transform: a caller that draws more must save
  // and restore around the call.
  cairo_scale(context, view.scale, view.scale);
  cairo_translate(context, -view.originX, -view.originY);
  // reachPad counts on this limit: 10 times half the width is its 5 times the width.
  cairo_set_miter_limit(context, 10);
  ContextState state;
  for (const DrawItem& item : drawing.items) {
    if (const auto* shape = std::get_if<DrawShape>(&item)) drawShape(context, state, *shape, view);
    else drawText(context, state, std::get<DrawText>(item), view);
  }
  // Without this the boxes gathered at the end of the drawing would never be painted.
  fillPendingBoxes(context, state);
}

bool viewHasPixels(const RenderView& view) {
  // A NaN scale fails the comparison with 0, and the finite check turns away infinity. With sides
  // up to 32767 their product, 1073676289, still fits a 32-bit int.
  return view.width > 0 && view.height > 0 && view.width <= 32767 && view.height <= 32767 && view.scale > 0 &&
         std::isfinite(view.scale) && std::isfinite(view.originX) && std::isfinite(view.originY);
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // cairo hands over the document in pieces; the string is the closure and must outlive the
  // surface's writing, which goes on until the finish.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Replays onto `surface`, then finishes it: a vector surface writes its
// document then. False with cairo's reason when either failed.
bool replayAndFinish(cairo_surface_t* surface, const Drawing& drawing, const RenderView& view, std::string& error) {
  cairo_t* context = cairo_create(surface);
  replayDrawing(context, drawing, view);
  cairo_status_t status = cairo_status(context);
  cairo_destroy(context);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) error = std::string("cairo: ") + cairo_status_to_string(status);
  return status == CAIRO_STATUS_SUCCESS;
}

using VectorSurfaceMaker = cairo_surface_t* (*)(std::string& bytes, const RenderView& view);

bool renderVector(VectorSurfaceMaker make, const Drawing& drawing, const RenderView& view, std::string& bytes,
                  std::string& error) {
  bytes.clear();
  if (!viewHasPixels(view)) {
    error = "the picture has no size";
    return false;
  }
  cairo_surface_t* surface = make(bytes, view);
  const bool drawn = replayAndFinish(surface, drawing, view, error);
  cairo_surface_destroy(surface);
  // The document is complete only after the finish inside replayAndFinish; after a failure `bytes`
  // may hold part of one, so it is dropped.
  if (!drawn) bytes.clear();
  return drawn;
}

// `text` as the value of an XML attribute between double quotes.
std::string xmlAttribute(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The links of the drawing as SVG, in picture pixels: invisible boxes on top
// of everything, so that the whole instance can be clicked.
std::string svgLinks(const Drawing& drawing, const RenderView& view, std::span<const std::string> addresses) {
  std::string out;
  char box[160];
  for (std::size_t i = 0; i < drawing.links.size() && i < addresses.size(); ++i) {
    if (addresses[i].empty()) continue;
    const Box& at = drawing.links[i].box;
    // The same mapping as in replayItems: less the origin, times the scale. Four numbers of at
    // most 13 characters and 28 characters of labels fit in the 160.
    std::snprintf(box, sizeof box, "x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"", (at.x0 - view.originX) * view.scale,
                  (at.y0 - view.originY) * view.scale, (at.x1 - at.x0) * view.scale, (at.y1 - at.y0) * view.scale);
    // The box is filled with zero opacity, not left unfilled, since by default SVG sends clicks to
    // a shape's inside only when it has a fill.
    out += "<a xlink:href=\"" + xmlAttribute(addresses[i]) + "\"><title>" +
           xmlAttribute(wellFormedText(drawing.links[i].circuit)) + "</title><rect " + box +
           " fill=\"#ffffff\" fill-opacity=\"0\"/></a>\n";
  }
  return out;
}

void paintPixels(cairo_t* context, const PdfPage& page, double width, double height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, page.view.width);
  if (stride != page.view.width * 4) return;
  // cairo reads the pixels and never writes them.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(page.pixels.data()));
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, page.view.width, page.view.height, stride);
  cairo_save(context);
  cairo_scale(context, width / page.view.width, height / page.view.height);
  cairo_set_source_surface(context, image, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source; nearest keeps the
  // pixels' edges hard when they are enlarged.
  cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
  cairo_paint(context);
  cairo_restore(context);
  cairo_surface_destroy(image);
}

// The page's links, in points from its top left corner, those on the page.
std::vector<PdfLinkBox> pageLinks(const PdfPage& page, double width, double height) {
  // From file units to points: a view 800 pixels wide at scale 2 on a page 400 points wide gives
  // 400 / 800 * 2 = 1, so 50 units right of the origin is 50 points.
  const double toPageX = width / page.view.width * page.view.scale, toPageY = height / page.view.height * page.view.scale;
  std::vector<PdfLinkBox> boxes;
  for (std::size_t i = 0; i < page.links.size() && i < page.linkPages.size(); ++i) {
    if (page.linkPages[i] < 1) continue;
    const Box& at = page.links[i].box;
    // Cut to the page: an instance off it is no link.
    const PdfLinkBox box{std::max(0.0, (at.x0 - page.view.originX) * toPageX),
                         std::max(0.0, (at.y0 - page.view.originY) * toPageY),
                         std::min(width, (at.x1 - page.view.originX) * toPageX),
                         std::min(height, (at.y1 - page.view.originY) * toPageY), page.linkPages[i]};
    if (box.x0 < box.x1 && box.y0 < box.y1) boxes.push_back(box);
  }
  return boxes;
}

void addOutline(cairo_surface_t* surface, std::span<const PdfOutlineEntry> outline) {
  std::vector<int> ids;
  char attributes[40];
  for (const PdfOutlineEntry& entry : outline) {
    // ids[i] is cairo's id for entry i, so a parent must come before its children; an entry whose
    // parent is negative or not yet added goes to the top level.
    const bool nested = entry.parent >= 0 && static_cast<std::size_t>(entry.parent) < ids.size();
    std::snprintf(attributes, sizeof attributes, "page=%d", entry.page);
    ids.push_back(cairo_pdf_surface_add_outline(surface, nested ? ids[entry.parent] : CAIRO_PDF_OUTLINE_ROOT,
                                                wellFormedText(entry.title).c_str(), attributes,
                                                CAIRO_PDF_OUTLINE_FLAG_OPEN));
  }
}

// Without a positive size asked for, one pixel makes one point.
double pageSide(double asked, int pixels) { return asked > 0 ? asked : pixels; }

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The pixels of an RGB24 image surface (0x00RRGGBB words) as an 8-bit RGB
// PNG. Without filters: the drawings are flat colours, whose rows deflate
// well as they are, and choosing a filter per row cost more than the rest
// of the picture.
bool encodeRgbPng(const unsigned char* data, int stride, int width, int height, std::string& bytes,
                  std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Made before setjmp: an error in libpng jumps back there, and the jump must not pass over the
  // building of the vector.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng cannot write the picture";
    return false;
  }
  png_set_write_fn(png, &bytes, appendPngBytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Z_RLE looks only for repeats of the byte before, which is quick; a stretch of white is one
  // such run, its three channels being equal.
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // The word 0x00FF8040 gives 255, 128 and 64: each cast keeps the low eight bits of the
      // shifted word.
      row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool renderPixels(const Drawing& drawing, const RenderView& view, std::uint32_t* argb, int stridePixels) {
  // The stride is given in pixels and passed on in bytes; the limit of INT_MAX / 4 keeps the
  // product by 4 within an int.
  if (!viewHasPixels(view) || stridePixels < view.width || stridePixels > INT_MAX / 4 || argb == nullptr) {
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(argb),
                                                                 CAIRO_FORMAT_ARGB32, view.width, view.height,
                                                                 stridePixels * 4);
  std::string error;
  const bool drawn = replayAndFinish(surface, drawing, view, error);
  cairo_surface_destroy(surface);
  return drawn;
}

bool renderPng(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error) {
  bytes.clear();
  if (!viewHasPixels(view)) {
    error = "the picture has no size";
    return false;
  }
  // RGB24 is written as 8-bit RGB without an alpha channel.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width, view.height);
  cairo_t* context = cairo_create(surface);
  replayDrawing(context, drawing, view);
  cairo_status_t status = cairo_status(context);
  cairo_destroy(context);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    error = std::string("cairo: ") + cairo_status_to_string(status);
    return false;
  }
  // The surface is flushed and not finished, as a finished image surface no longer gives out its
  // data.
  cairo_surface_flush(surface);
  const bool encoded = encodeRgbPng(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                                    view.width, view.height, bytes, error);
  cairo_surface_destroy(surface);
  if (!encoded) bytes.clear();
  return encoded;
}

namespace {

// cairo numbers the surfaces of a process in one sequence and names an SVG's
// groups after them, so the same drawing drawn after others (or beside
// them, on another thread) got other ids: they are numbered afresh in each
// document, in the order they appear.
void numberSurfacesAfresh(std::string& svg) {
  constexpr std::string_view kName = "surface";
  std::vector<std::pair<std::string, std::string>> renamed;
  std::string out;
  out.reserve(svg.size());
  std::size_t from = 0;
  for (std::size_t at = svg.find(kName); at != std::string::npos; at = svg.find(kName, from)) {
    std::size_t end = at + kName.size();
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    // Copies up to and including the old number, which is cut off again once its new one is known.
    // Numbers 12, 15, 12 become 1, 2, 1.
    out.append(svg, from, end - from);
    from = end;
    if (end == at + kName.size()) continue;
    const std::string number = svg.substr(at + kName.size(), end - at - kName.size());
    auto found = std::find_if(renamed.begin(), renamed.end(), [&](const auto& entry) { return entry.first == number; });
    if (found == renamed.end()) found = renamed.insert(renamed.end(), {number, std::to_string(renamed.size() + 1)});
    out.resize(out.size() - number.size());
    out += found->second;
  }
  out.append(svg, from, std::string::npos);
  svg = std::move(out);
}

}  // namespace

bool renderSvg(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error) {
  const bool drawn = renderVector(
      [](std::string& out, const RenderView& size) {
        cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendBytes, &out, size.width, size.height);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
        return surface;
      },
      drawing, view, bytes, error);
  if (drawn) numberSurfacesAfresh(bytes);
  return drawn;
}

bool renderPdf(const Drawing& drawing, const RenderView& view, std::string& bytes, std::string& error) {
  return renderVector(
      [](std::string& out, const RenderView& size) {
        // A PDF's unit is the point, so one pixel of the view becomes one point of the page.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, size.width, size.height);
        // No creation date: the same drawing gives the same bytes, as its PNG and SVG do.
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
        return surface;
      },
      drawing, view, bytes, error);
}

bool renderLinkedSvg(const Drawing& drawing, const RenderView& view, std::span<const std::string> linkAddresses,
                     std::string& bytes, std::string& error) {
  if (!renderSvg(drawing, view, bytes, error)) return false;
  const std::size_t end = bytes.rfind("</svg>");
  if (end == std::string::npos) {
    error = "cairo wrote no SVG end tag";
    bytes.clear();
    return false;
  }
  // Put in after renderSvg has renumbered the surfaces, so a circuit or address with "surface12"
  // in its name keeps it; coming last, the boxes lie over the drawing.
  bytes.insert(end, svgLinks(drawing, view, linkAddresses));
  return true;
}

bool renderPdfBook(std::span<const PdfPage> pages, std::span<const PdfOutlineEntry> outline, std::string& bytes,
                   std::string& error) {
  bytes.clear();
  if (pages.empty()) {
    error = "the document has no pages";
    return false;
  }
  for (const PdfPage& page : pages) {
    // paintPixels reads width times height words unchecked, so a page of pixels must hold exactly
    // that many. The pages are all checked before cairo starts, which leaves `bytes` empty on
    // these failures.
    const bool pixelsFit = page.drawing != nullptr ||
                           page.pixels.size() == static_cast<std::size_t>(page.view.width) * page.view.height;
    if (!viewHasPixels(page.view) || !pixelsFit) {
      error = "a page of the picture has no size";
      return false;
    }
  }
  // The size of 1 by 1 stays on no page, as each sets its own before anything is drawn on it.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, 1, 1);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* context = cairo_create(surface);
  std::vector<std::vector<PdfLinkBox>> links;
  std::vector<double> heights;
  for (const PdfPage& page : pages) {
    const double width = pageSide(page.pageWidth, page.view.width), height = pageSide(page.pageHeight, page.view.height);
    cairo_pdf_surface_set_size(surface, width, height);
    cairo_save(context);
    if (page.drawing != nullptr && page.overlaid != nullptr) {
      replayOverlay(context, *page.drawing, *page.overlaid, page.marks ? *page.marks : Drawing{}, page.view);
    } else if (page.drawing != nullptr) {
      replayDrawing(context, *page.drawing, page.view);
    } else {
      paintPixels(context, page, width, height);
    }
    cairo_restore(context);
    cairo_show_page(context);
    // One entry for each page, linking or not: addPdfLinks pairs links and heights with the pages
    // by index and wants as many heights as pages.
    links.push_back(pageLinks(page, width, height));
    heights.push_back(height);
  }
  addOutline(surface, outline);
  cairo_status_t status = cairo_status(context);
  cairo_destroy(context);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // The links are appended behind the complete document, which exists only after the finish above.
  if (status == CAIRO_STATUS_SUCCESS) return addPdfLinks(bytes, links, heights, error);
  error = std::string("cairo: ") + cairo_status_to_string(status);
  bytes.clear();
  return false;
}
