#include "render/font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "render/cairo_context.h"

namespace {

constexpr std::string_view kFallbackFamily = "DejaVu Sans";

// Asks fontconfig whether it has `family` itself, not a substitute.
// The family fontconfig gives for `family` by its own rules of substitution
// (Courier to a metric twin such as Nimbus Mono PS, Arial to Liberation
// Sans), as the editor's runtime finds its fonts; the fallback when it gives none.
std::string matchedFontFamily(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string found(kFallbackFamily);
  FcChar8* matched = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
    found = reinterpret_cast<const char*>(matched);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

// The families asked of fontconfig, and what each resolved to.
std::mutex familiesMutex;
std::map<std::string, std::string, std::less<>> familiesFound;

// Faces made so far, by family, style and anti-aliasing.
struct FaceKey {
  std::string family;
  bool bold, italic, antialias;
  auto operator<=>(const FaceKey&) const = default;
};
std::map<FaceKey, cairo_font_face_t*> facesMade;

// The measures of the texts measured so far, by font and text: a circuit's
// labels are measured for its bounds and again where they are drawn, and a
// large circuit repeats its texts; a surface and a context for each cost as
// much as the measure.
std::mutex measuresMutex;
std::unordered_map<std::string, TextExtent> measuresMade;
cairo_t* measuringContext = nullptr;  // on a surface of one pixel, made on first use
std::unordered_map<std::string, TextExtent> widestMade;  // by measureKey of the font and no text
struct LastWidest {
  bool known = false;
  FontSpec font;
  TextExtent widest;
} lastWidest;

bool sameFont(const FontSpec& a, const FontSpec& b) {
  return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

std::string measureKey(const FontSpec& font, std::string_view utf8) {
  std::string key = font.family;
  key.push_back('\0');
  key.push_back(static_cast<char>((font.bold ? 1 : 0) | (font.italic ? 2 : 0)));
  key.append(reinterpret_cast<const char*>(&font.size), sizeof font.size);
  key.append(utf8);
  return key;
}

// A toy face of cairo is matched by fontconfig at the size it is first drawn
// at and keeps that match for every size, and fontconfig's rules differ by
// size: a label of 7 units drawn first looked otherwise than after one of 12.
// The match is made here once, at the editor's label size of 12 units and
// with the options the renderer draws with.
cairo_font_face_t* matchedFace(const FaceKey& key) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 12);
  cairo_font_options_t* options = cairo_font_options_create();
  fontOptionsFor(options, key.antialias);
  cairo_ft_font_options_substitute(options, pattern);
  cairo_font_options_destroy(options);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match ? match : pattern);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

// The measuring context with `font` selected; under measuresMutex.
cairo_t* measuringContextFor(const FontSpec& font) {
  if (measuringContext == nullptr) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
    measuringContext = cairo_create(surface);
    cairo_surface_destroy(surface);  // the context keeps it
  }
  selectFont(measuringContext, font, false);
  return measuringContext;
}

// Every glyph of the face, the missing-glyph glyph among them, since a text
// is laid out one glyph a character; a face that is not FreeType's (every
// face here is) or lists no glyphs gives no bound, infinity.
double widestGlyphAdvance(cairo_scaled_font_t* scaled) {
  FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
  if (face == nullptr) return std::numeric_limits<double>::infinity();
  const long glyphs = face->num_glyphs;
  cairo_ft_scaled_font_unlock_face(scaled);
  if (glyphs <= 0) return std::numeric_limits<double>::infinity();
  double widest = 0;
  for (long index = 0; index < glyphs; ++index) {
    const cairo_glyph_t glyph{static_cast<unsigned long>(index), 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &extents);
    widest = std::max(widest, extents.x_advance);
  }
  return widest;
}

}  // namespace

std::string resolvedFontFamily(std::string_view family) {
  if (const char* logical = logicalFontFamily(family)) return logical;
  const std::lock_guard lock(familiesMutex);
  if (const auto found = familiesFound.find(family); found != familiesFound.end()) return found->second;
  std::string name(family);
  std::string resolved = matchedFontFamily(name);
  familiesFound.emplace(std::move(name), resolved);
  return resolved;
}

cairo_font_face_t* fontFaceOf(const FontSpec& font, bool antialias) {
  FaceKey key{resolvedFontFamily(font.family), font.bold, font.italic, antialias};
  const std::lock_guard lock(familiesMutex);
  if (const auto found = facesMade.find(key); found != facesMade.end()) return found->second;
  cairo_font_face_t* face = matchedFace(key);
  facesMade.emplace(std::move(key), face);
  return face;
}

void releaseFontCaches() {
  {
    const std::lock_guard measures(measuresMutex);
    measuresMade.clear();
    widestMade.clear();
    lastWidest = {};
    if (measuringContext != nullptr) cairo_destroy(measuringContext);
    measuringContext = nullptr;
  }
  const std::lock_guard lock(familiesMutex);
  familiesFound.clear();
  for (auto& [key, face] : facesMade) cairo_font_face_destroy(face);
  facesMade.clear();
  cairo_debug_reset_static_data();
  FcFini();
}

TextExtent measureText(const FontSpec& font, std::string_view utf8) {
  std::string key = measureKey(font, utf8);
  const std::lock_guard lock(measuresMutex);
  if (const auto found = measuresMade.find(key); found != measuresMade.end()) return found->second;
  const TextExtent extent = measureSelectedText(measuringContextFor(font), utf8);
  measuresMade.emplace(std::move(key), extent);
  return extent;
}

TextExtent widestGlyphExtent(const FontSpec& font) {
  const std::lock_guard lock(measuresMutex);
  // A large circuit asks for one font after another of its labels, mostly the same.
  if (lastWidest.known && sameFont(lastWidest.font, font)) return lastWidest.widest;
  std::string key = measureKey(font, {});
  if (const auto found = widestMade.find(key); found != widestMade.end()) {
    lastWidest = {true, font, found->second};
    return found->second;
  }
  cairo_t* context = measuringContextFor(font);
  TextExtent widest = measureSelectedText(context, {});
  widest.advance = cairo_status(context) == CAIRO_STATUS_SUCCESS ? widestGlyphAdvance(cairo_get_scaled_font(context))
                                                                 : std::numeric_limits<double>::infinity();
  widestMade.emplace(std::move(key), widest);
  lastWidest = {true, font, widest};
  return widest;
}

double widestAdvance(const FontSpec& font) { return widestGlyphExtent(font).advance; }
