#include "render/cairo_context.h"

#include <cmath>
#include <string>

namespace {

// A lead byte of UTF-8: the lengths it starts and the range of the byte after
// it (narrower after E0, ED, F0 and F4, which would otherwise begin overlong
// forms, surrogates or code points past U+10FFFF).
struct LeadByte {
  unsigned char first, last;
  std::size_t length;
  unsigned char secondLow, secondHigh;
};
constexpr LeadByte kLeadBytes[] = {
    {0x00, 0x7f, 1, 0, 0},       {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf},
    {0xe1, 0xec, 3, 0x80, 0xbf}, {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf},
    {0xf0, 0xf0, 4, 0x90, 0xbf}, {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f}};

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (const LeadByte& lead : kLeadBytes) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    if (lead.length == 1) return 1;
    if (text.size() < lead.length || byte(1) < lead.secondLow || byte(1) > lead.secondHigh) return 0;
    for (std::size_t i = 2; i < lead.length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return lead.length;
  }
  return 0;
}

}  // namespace

std::string wellFormedText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t length = sequenceLength(utf8);
    if (length == 0 || utf8[0] == '\0') {
      text += "\xef\xbf\xbd";  // U+FFFD, the replacement character
      utf8.remove_prefix(1);
    } else {
      text.append(utf8.substr(0, length));
      utf8.remove_prefix(length);
    }
  }
  return text;
}

void fontOptionsFor(cairo_font_options_t* options, bool antialias) {
  // Whole-pixel advances and metrics, and hinted glyphs: without hinting
  // "HIxg" is 28 units wide, with any hinting 26, as the editor draws it. The
  // style is fixed so that no machine's settings change it.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, antialias ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void selectFont(cairo_t* context, const FontSpec& font, bool antialias) {
  cairo_set_font_face(context, fontFaceOf(font, antialias));
  cairo_set_font_size(context, font.size);
  cairo_font_options_t* options = cairo_font_options_create();
  fontOptionsFor(options, antialias);
  cairo_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

TextExtent measureSelectedText(cairo_t* context, std::string_view utf8) {
  const std::string text = wellFormedText(utf8);
  cairo_text_extents_t ink;
  cairo_text_extents(context, text.c_str(), &ink);
  cairo_font_extents_t metrics;
  cairo_font_extents(context, &metrics);
  TextExtent extent;
  extent.advance = ink.x_advance;
  extent.ascent = metrics.ascent;
  extent.descent = metrics.descent;
  extent.inkLeft = ink.x_bearing;
  extent.inkTop = ink.y_bearing;
  extent.inkRight = ink.x_bearing + ink.width;
  extent.inkBottom = ink.y_bearing + ink.height;
  return extent;
}

namespace {

// cairo's angles turn clockwise on the page, the path's counter-clockwise. A
// circle is cairo's own arc, an ellipse that arc on a unit circle stretched.
void traceArc(cairo_t* context, const PathStep& arc, double shift) {
  const double cx = arc.x1 + shift, cy = arc.y1 + shift, rx = arc.x2, ry = arc.y2;
  const double from = -arc.x3, to = -(arc.x3 + arc.y3);
  const auto trace = arc.y3 > 0 ? cairo_arc_negative : cairo_arc;
  if (rx == ry) {
    trace(context, cx, cy, rx, from, to);
    return;
  }
  if (!(rx > 0 && ry > 0)) {
    cairo_line_to(context, cx + rx * std::cos(from), cy + ry * std::sin(from));
    cairo_line_to(context, cx + rx * std::cos(to), cy + ry * std::sin(to));
    return;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(context, &saved);
  cairo_translate(context, cx, cy);
  cairo_scale(context, rx, ry);
  trace(context, 0, 0, 1, from, to);
  cairo_set_matrix(context, &saved);
}

}  // namespace

Point wholeUnitOrigin(Point origin) { return {std::floor(origin.x + 0.5), std::floor(origin.y + 0.5)}; }

TextPlacement placeText(const DrawText& text, const TextExtent& extent, bool antialias) {
  const Point anchor{text.x, text.y};
  const Point origin = textOrigin(text, extent);
  if (antialias) return {anchor, origin};
  if (normalQuarterTurns(text.quarterTurns) == 0) return {anchor, wholeUnitOrigin(origin)};
  const Point turnsAbout = wholeUnitOrigin(anchor);
  const Point offset = wholeUnitOrigin({origin.x - anchor.x, origin.y - anchor.y});
  return {turnsAbout, {turnsAbout.x + offset.x, turnsAbout.y + offset.y}};
}

void tracePath(cairo_t* context, const std::vector<PathStep>& path, double shift) {
  cairo_new_path(context);
  for (const PathStep& step : path) {
    switch (step.verb) {
      case PathStep::Move: cairo_move_to(context, step.x1 + shift, step.y1 + shift); break;
      case PathStep::Line: cairo_line_to(context, step.x1 + shift, step.y1 + shift); break;
      case PathStep::Curve:
        cairo_curve_to(context, step.x1 + shift, step.y1 + shift, step.x2 + shift, step.y2 + shift, step.x3 + shift,
                       step.y3 + shift);
        break;
      case PathStep::Arc: traceArc(context, step, shift); break;
      case PathStep::Close: cairo_close_path(context); break;
    }
  }
}

void setStrokeStyle(cairo_t* context, const StrokeStyle& stroke, double width) {
  static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
  static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                 CAIRO_LINE_JOIN_BEVEL};
  cairo_set_line_width(context, width);
  cairo_set_line_cap(context, kCaps[static_cast<int>(stroke.cap)]);
  cairo_set_line_join(context, kJoins[static_cast<int>(stroke.join)]);
}
