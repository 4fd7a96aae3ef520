#include "graphics/svg.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "graphics/font.h"
#include "graphics/overlay.h"
#include "graphics/text_glyphs.h"

namespace {

// The shapes' coordinates are 16-bit values or a little past them: whole numbers.
void appendNumber(std::string& out, std::int64_t value) { out += std::to_string(value); }

// The centre of pixel `value`, value + 0.5.
void appendCentre(std::string& out, std::int64_t value) {
  std::int64_t twice = 2 * value + 1;
  if (twice < 0) {
    out += '-';
    twice = -twice;
  }
  out += std::to_string(twice / 2);
  out += ".5";
}

void appendAttribute(std::string& out, const char* name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendNumber(out, value);
  out += '"';
}

// The attribute at the centre of pixel `value`.
void appendCentreAttribute(std::string& out, const char* name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendCentre(out, value);
  out += '"';
}

void appendColour(std::string& out, const char* name, std::uint8_t colour) {
  char text[48];
  std::snprintf(text, sizeof text, " %s=\"#%06x\"", name, static_cast<unsigned>(kEgaPalette[colour & 15]));
  out += text;
}

void appendUtf8(std::string& out, std::uint32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | character >> 6);
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | character >> 12);
    out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | character >> 18);
    out += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// One glyph's text as XML character data: the character read, or where that
// is none XML allows (a lone byte, a control code, U+FFFE, U+FFFF) or DEL,
// what the glyph shows; the markup characters escaped.
void appendGlyphText(std::string& out, const TextGlyph& glyph) {
  std::uint32_t character = glyph.character;
  if (character == kNotWellFormed || character < 0x20 || character == 0x7F) character = kCodePage437[glyph.code];
  if (character == 0xFFFE || character == 0xFFFF) character = '?';
  switch (character) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: appendUtf8(out, character);
  }
}

void appendEscaped(std::string& out, std::string_view text) {
  const std::string bytes(text);  // firstGlyph reads up to a NUL
  for (const char* c = bytes.c_str(); *c != '\0';) {
    const TextGlyph glyph = firstGlyph(c);
    appendGlyphText(out, glyph);
    c += glyph.length;
  }
}

struct Box {
  std::int64_t left, top, right, bottom;
};

Box normalised(const Shape& shape) {
  return {std::min(shape.x1, shape.x2), std::min(shape.y1, shape.y2), std::max(shape.x1, shape.x2),
          std::max(shape.y1, shape.y2)};
}

// The part of the box on the screen; right < left when there is none.
Box clipped(const Surface& screen, Box box) {
  return {std::max<std::int64_t>(box.left, 0), std::max<std::int64_t>(box.top, 0),
          std::min<std::int64_t>(box.right, screen.width - 1), std::min<std::int64_t>(box.bottom, screen.height - 1)};
}

// The default screen was shown on a 4:3 monitor: its pixels are taller than
// wide, and the picture is declared 640 x 480 for its 350 rows.
bool isFourToThree(const Surface& screen) {
  return screen.width == kDefaultScreenWidth && screen.height == kDefaultScreenHeight;
}

// There a row of the screen is 480 / 350 pixels of the declared picture, so
// a stroke one row wide would cover one or two pixel rows by where it lies.
// Strokes along a row are 350 / 480 wide instead (class "h", see the style):
// one pixel of the declared size, and still the one row at 640 x 350.
constexpr char kAlongRowClass[] = " class=\"h\"";

// Outlines are drawn in black unless they say otherwise (see the root element).
void appendStroke(std::string& out, std::uint8_t colour) {
  if ((colour & 15) != 0) appendColour(out, "stroke", colour);
}

// A line through the centres of its end pixels; the square caps cover the
// end pixels whole, so a straight line is exactly its pixels.
void appendLine(std::string& out, const Surface& screen, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                std::int64_t y2, std::uint8_t colour) {
  if (x1 == x2 && y1 == y2) {  // a line of no length shows no caps: the pixel as a square
    out += "<rect";
    appendAttribute(out, "x", x1);
    appendAttribute(out, "y", y1);
    out += " width=\"1\" height=\"1\"";
    appendColour(out, "fill", colour);
    out += " stroke=\"none\"/>\n";
    return;
  }
  out += "<line";
  appendCentreAttribute(out, "x1", x1);
  appendCentreAttribute(out, "y1", y1);
  appendCentreAttribute(out, "x2", x2);
  appendCentreAttribute(out, "y2", y2);
  if (y1 == y2 && isFourToThree(screen)) out += kAlongRowClass;
  appendStroke(out, colour);
  out += "/>\n";
}

void appendBar(std::string& out, const Surface& screen, const Shape& shape) {
  const Box box = clipped(screen, normalised(shape));
  if (box.left > box.right || box.top > box.bottom) return;
  out += "<rect";
  appendAttribute(out, "x", box.left);
  appendAttribute(out, "y", box.top);
  appendAttribute(out, "width", box.right - box.left + 1);
  appendAttribute(out, "height", box.bottom - box.top + 1);
  appendColour(out, "fill", shape.fillColor);
  out += " stroke=\"none\"/>\n";
}

// Straight lines are cut to the screen, exactly as drawn; a sloped one keeps
// its ends, so that its slope is the one drawn.
void appendLineShape(std::string& out, const Surface& screen, const Shape& shape) {
  if (shape.x1 != shape.x2 && shape.y1 != shape.y2) {
    appendLine(out, screen, shape.x1, shape.y1, shape.x2, shape.y2, shape.color);
    return;
  }
  const Box box = clipped(screen, normalised(shape));
  if (box.left > box.right || box.top > box.bottom) return;
  appendLine(out, screen, box.left, box.top, box.right, box.bottom, shape.color);
}

// One path of two sides: from (x, y) along the row to column `end` (`H`), or
// along the column to row `end` (`V`), and again `second` rows or columns
// further.
void appendTwoSides(std::string& out, bool alongRows, std::int64_t x, std::int64_t y, std::int64_t end,
                    std::int64_t second, std::uint8_t colour) {
  out += "<path";
  if (alongRows) out += kAlongRowClass;
  out += " d=\"";
  for (int side = 0; side < 2; ++side) {
    out += 'M';
    appendCentre(out, x + (alongRows ? 0 : side * second));
    out += ' ';
    appendCentre(out, y + (alongRows ? side * second : 0));
    out += alongRows ? 'H' : 'V';
    appendCentre(out, end);
  }
  out += '"';
  appendStroke(out, colour);
  out += "/>\n";
}

void appendRectangle(std::string& out, const Surface& screen, const Shape& shape) {
  const Box box = normalised(shape);
  if (box.left == box.right || box.top == box.bottom) {  // its sides are one line
    appendLine(out, screen, box.left, box.top, box.right, box.bottom, shape.color);
    return;
  }
  if (isFourToThree(screen)) {  // the sides along rows and those across them, each with its width
    appendTwoSides(out, true, box.left, box.top, box.right, box.bottom - box.top, shape.color);
    appendTwoSides(out, false, box.left, box.top, box.bottom, box.right - box.left, shape.color);
    return;
  }
  out += "<rect";
  appendCentreAttribute(out, "x", box.left);
  appendCentreAttribute(out, "y", box.top);
  appendAttribute(out, "width", box.right - box.left);
  appendAttribute(out, "height", box.bottom - box.top);
  appendStroke(out, shape.color);
  out += "/>\n";
}

// A radius less 0.45: the outline, one pixel wide, then covers the pixels
// from 0.95 inside the radius to just past it, which are the outline pixels
// the screen draws up to the rasteriser's rounding of the curve.
void appendRadius(std::string& out, const char* name, std::int64_t radius) {
  const std::int64_t hundredths = radius * 100 - 45;
  char text[48];
  std::snprintf(text, sizeof text, " %s=\"%lld.%02lld\"", name, static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  out += text;
}

void appendEllipse(std::string& out, const Surface& screen, const Shape& shape) {
  const std::int64_t rx = shape.x2, ry = shape.y2;
  if (rx == 0 || ry == 0) {  // a flat ellipse is one row or column of outline
    appendLine(out, screen, shape.x1 - rx, shape.y1 - ry, std::int64_t{shape.x1} + rx, std::int64_t{shape.y1} + ry,
               shape.color);
    return;
  }
  out += "<ellipse";
  appendCentreAttribute(out, "cx", shape.x1);
  appendCentreAttribute(out, "cy", shape.y1);
  appendRadius(out, "rx", rx);
  appendRadius(out, "ry", ry);
  appendStroke(out, shape.color);
  if (shape.kind == ShapeKind::FilledEllipse) appendColour(out, "fill", shape.fillColor);
  out += "/>\n";
}

// The glyphs of a text shape whose cells touch the screen: from `first`
// (an offset into the text, at glyph `firstIndex`) for `count` glyphs.
struct VisibleGlyphs {
  std::size_t first = 0;
  std::size_t end = 0;
  std::int64_t firstIndex = 0;
  std::int64_t count = 0;
};

VisibleGlyphs visibleGlyphs(const Surface& screen, const Shape& shape, const std::string& text) {
  VisibleGlyphs visible;
  if (shape.y1 + kGlyphHeight <= 0 || shape.y1 >= screen.height) return visible;
  std::int64_t index = 0;
  for (std::size_t at = 0; at < text.size(); ++index) {
    const std::int64_t left = shape.x1 + index * kGlyphWidth;
    const int length = firstGlyph(text.c_str() + at).length;
    if (left + kGlyphWidth > 0 && left < screen.width) {
      if (visible.count++ == 0) {
        visible.first = at;
        visible.firstIndex = index;
      }
      visible.end = at + static_cast<std::size_t>(length);
    }
    at += static_cast<std::size_t>(length);
  }
  return visible;
}

bool hasInk(unsigned char code) {
  for (int row = 0; row < kGlyphHeight; ++row) {
    if (glyphRow(code, row) != 0) return true;
  }
  return false;
}

// The glyphs, each placed where the screen draws it, then the same text as
// selectable characters over them, invisible, stretched to the glyphs' width.
void appendText(std::string& out, const Surface& screen, const Shape& shape, const std::string& text) {
  const VisibleGlyphs visible = visibleGlyphs(screen, shape, text);
  if (visible.count == 0) return;
  out += "<g";
  appendColour(out, "fill", shape.color);
  out += " stroke=\"none\">";
  std::int64_t index = visible.firstIndex;
  for (std::size_t at = visible.first; at < visible.end; ++index) {
    const TextGlyph glyph = firstGlyph(text.c_str() + at);
    at += static_cast<std::size_t>(glyph.length);
    if (!hasInk(glyph.code)) continue;
    char id[16];
    std::snprintf(id, sizeof id, "#g%02x\"", glyph.code);
    out += "<use xlink:href=\"";
    out += id;
    appendAttribute(out, "x", shape.x1 + index * kGlyphWidth);
    appendAttribute(out, "y", shape.y1);
    out += "/>";
  }
  out += "<text";
  appendAttribute(out, "x", shape.x1 + visible.firstIndex * kGlyphWidth);
  appendAttribute(out, "y", std::int64_t{shape.y1} + kGlyphHeight - 1);
  appendAttribute(out, "textLength", visible.count * kGlyphWidth);
  out += " class=\"t\">";
  appendEscaped(out, std::string_view(text).substr(visible.first, visible.end - visible.first));
  out += "</text></g>\n";
}

// One glyph of the font as pixel squares, row by row, in runs.
void appendGlyphDefinition(std::string& out, unsigned char code) {
  char text[48];
  std::snprintf(text, sizeof text, "<path id=\"g%02x\" d=\"", code);
  out += text;
  for (int row = 0; row < kGlyphHeight; ++row) {
    const unsigned bits = glyphRow(code, row);
    for (int column = 0; column < kGlyphWidth;) {
      if (!(bits & (0x80u >> column))) {
        ++column;
        continue;
      }
      int run = 0;
      while (column + run < kGlyphWidth && (bits & (0x80u >> (column + run)))) ++run;
      std::snprintf(text, sizeof text, "M%d %dh%dv1h-%dz", column, row, run, run);
      out += text;
      column += run;
    }
  }
  out += "\"/>\n";
}

void appendHeader(std::string& out, const Surface& screen, const char* title) {
  const bool fourToThree = isFourToThree(screen);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
  appendAttribute(out, "width", screen.width);
  appendAttribute(out, "height", fourToThree ? screen.width * 3 / 4 : screen.height);
  out += " viewBox=\"0 0 ";
  appendNumber(out, screen.width);
  out += ' ';
  appendNumber(out, screen.height);
  out += "\" preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\" fill=\"none\" stroke=\"#000000\""
         " stroke-width=\"1\" stroke-linecap=\"square\">\n";
  if (title != nullptr) {
    out += "<title>";
    appendEscaped(out, title);
    out += "</title>\n";
  }
  // Where strokes can keep one device pixel at any size the picture is
  // shown, they do; elsewhere they are one pixel at the declared size and
  // its multiples, as the class "h" makes them on the 4:3 screen.
  out += "<style>.t{font-family:monospace;font-size:8px;fill:#000000;fill-opacity:0;stroke:none;"
         "white-space:pre}";
  if (fourToThree) out += ".h{stroke-width:0.7291667}";
  out += "@supports (vector-effect:non-scaling-stroke){line,rect,path,ellipse,.h{vector-effect:non-scaling-stroke;"
         "stroke-width:1px}}</style>\n";
}

// The glyphs with ink that the texts show, each to be defined once.
void addGlyphsInUse(const Surface& screen, const DrawingRecord& record, std::bitset<256>& used) {
  for (const Shape& shape : record.shapes) {
    if (shape.kind != ShapeKind::Text) continue;
    const std::string text(textOf(record, shape));
    const VisibleGlyphs visible = visibleGlyphs(screen, shape, text);
    for (std::size_t at = visible.first; at < visible.end;) {
      const TextGlyph glyph = firstGlyph(text.c_str() + at);
      at += static_cast<std::size_t>(glyph.length);
      if (hasInk(glyph.code)) used.set(glyph.code);
    }
  }
}

void appendGlyphDefinitions(std::string& out, const std::bitset<256>& used) {
  if (used.none()) return;
  out += "<defs>\n";
  for (int code = 0; code < 256; ++code) {
    if (used.test(static_cast<std::size_t>(code))) appendGlyphDefinition(out, static_cast<unsigned char>(code));
  }
  out += "</defs>\n";
}

void appendShape(std::string& out, const Surface& screen, const DrawingRecord& record, const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Bar: appendBar(out, screen, shape); break;
    case ShapeKind::Line: appendLineShape(out, screen, shape); break;
    case ShapeKind::Rectangle: appendRectangle(out, screen, shape); break;
    case ShapeKind::Circle:
    case ShapeKind::FilledEllipse: appendEllipse(out, screen, shape); break;
    case ShapeKind::Text: appendText(out, screen, shape, std::string(textOf(record, shape))); break;
  }
}

// The background stays, every other colour becomes `ink`.
std::uint8_t inkAs(std::uint8_t colour, std::uint8_t ink) { return (colour & 15) == kBackgroundColour ? colour : ink; }

Shape inkedAs(const Shape& shape, std::uint8_t ink) {
  Shape inked = shape;
  inked.color = inkAs(shape.color, ink);
  inked.fillColor = inkAs(shape.fillColor, ink);
  return inked;
}

// One record as drawn, or as one side of an overlay: its own group, the
// background first, every ink in the side's colour; the second side is
// multiplied onto the first, so that red over green gives black.
struct Layer {
  const DrawingRecord* record;
  bool inked;
  std::uint8_t ink;
  bool multiplied;
};

void appendLayerStart(std::string& out, const Surface& screen, const Layer& layer) {
  if (!layer.inked) return;
  out += layer.multiplied ? "<g style=\"mix-blend-mode:multiply\">\n" : "<g>\n";
  Shape background{ShapeKind::Bar, 0, kBackgroundColour, 0, 0, screen.width - 1, screen.height - 1, 0, 0};
  appendBar(out, screen, background);
}

constexpr std::size_t kPieceSize = 1 << 16;

// The document in pieces of about kPieceSize, each handed to `emit`, which
// empties it; false as soon as `emit` fails. A record of many shapes is then
// never held twice.
// Invisible boxes on top of everything, so that the whole box can be
// clicked; no stroke, which the document's own would give them.
void appendLinks(std::string& out, std::span<const SvgLink> links) {
  for (const SvgLink& link : links) {
    out += "<a xlink:href=\"";
    appendEscaped(out, link.address);
    out += "\"><title>";
    appendEscaped(out, link.title);
    out += "</title><rect x=\"" + std::to_string(link.x) + "\" y=\"" + std::to_string(link.y) + "\" width=\"" +
           std::to_string(link.width) + "\" height=\"" + std::to_string(link.height) +
           "\" fill=\"#ffffff\" fill-opacity=\"0\" stroke=\"none\"/></a>\n";
  }
}

template <typename Emit>
bool emitDocument(const Surface& screen, const Layer* layers, int layerCount, const char* title, Emit emit,
                  std::span<const SvgLink> links = {}) {
  std::string out;
  appendHeader(out, screen, title);
  std::bitset<256> used;
  for (int i = 0; i < layerCount; ++i) addGlyphsInUse(screen, *layers[i].record, used);
  appendGlyphDefinitions(out, used);
  for (int i = 0; i < layerCount; ++i) {
    const Layer& layer = layers[i];
    appendLayerStart(out, screen, layer);
    for (const Shape& shape : layer.record->shapes) {
      appendShape(out, screen, *layer.record, layer.inked ? inkedAs(shape, layer.ink) : shape);
      if (out.size() >= kPieceSize && !emit(out)) return false;
    }
    if (layer.inked) out += "</g>\n";
  }
  appendLinks(out, links);
  out += "</svg>\n";
  return emit(out);
}

// The collector of a whole document in memory.
auto collectInto(std::string& document) {
  return [&document](std::string& piece) {
    document += piece;
    piece.clear();
    return true;
  };
}

bool writeAll(int fd, const std::string& bytes, char* reason, std::size_t reasonSize) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::snprintf(reason, reasonSize, "%s", written < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string svgDocument(const Surface& screen, const DrawingRecord& record, const char* title,
                        std::span<const SvgLink> links) {
  const Layer layer{&record, false, 0, false};
  std::string document;
  emitDocument(screen, &layer, 1, title, collectInto(document), links);
  return document;
}

bool writeSvg(const Surface& screen, const DrawingRecord& record, const char* title, int fd, char* reason,
              std::size_t reasonSize, std::span<const SvgLink> links) {
  const Layer layer{&record, false, 0, false};
  return emitDocument(
      screen, &layer, 1, title,
      [&](std::string& piece) {
        const bool written = writeAll(fd, piece, reason, reasonSize);
        piece.clear();
        return written;
      },
      links);
}

std::string withSvgLinks(std::string document, std::span<const SvgLink> links) {
  const std::size_t end = document.rfind("</svg>");
  if (end == std::string::npos || links.empty()) return document;
  std::string elements;
  appendLinks(elements, links);
  document.insert(end, elements);
  return document;
}

namespace {

struct OverlayLayers {
  Layer sides[2];
};

OverlayLayers overlayLayers(const DrawingRecord& older, const DrawingRecord& newer,
                            std::uint8_t olderInk = kInkOnlyInOldColour, std::uint8_t newerInk = kInkOnlyInNewColour) {
  return {{{&older, true, olderInk, false}, {&newer, true, newerInk, true}}};
}

}  // namespace

std::string svgOverlayDocument(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                               const char* title) {
  const OverlayLayers layers = overlayLayers(older, newer);
  std::string document;
  emitDocument(overlay, layers.sides, 2, title, collectInto(document));
  return document;
}

std::string svgOverlayDocument(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                               const char* title, std::uint8_t olderInk, std::uint8_t newerInk) {
  const OverlayLayers layers = overlayLayers(older, newer, olderInk, newerInk);
  std::string document;
  emitDocument(overlay, layers.sides, 2, title, collectInto(document));
  return document;
}

bool writeSvgOverlay(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                     const char* title, int fd, char* reason, std::size_t reasonSize) {
  const OverlayLayers layers = overlayLayers(older, newer);
  return emitDocument(overlay, layers.sides, 2, title, [&](std::string& piece) {
    const bool written = writeAll(fd, piece, reason, reasonSize);
    piece.clear();
    return written;
  });
}
