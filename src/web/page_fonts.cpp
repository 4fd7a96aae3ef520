// The fonts of the editor's style on the page: the page's script measures
// texts on its canvas in the font files the program draws with (bundled with
// the page from Debian's font packages), and names the family fontconfig
// gives a family that is no logical name, as the page's build found it.

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "render/font.h"

namespace {

// Module.measureText(family, bold, italic, size, text) gives [advance,
// ascent, descent, inkLeft, inkTop, inkRight, inkBottom], written to `out`.
EM_JS(void, pageMeasureText, (const char* family, int bold, int italic, double size, const char* text, int length,
                              double* out), {
  const measured = Module.measureText(UTF8ToString(family), bold !== 0, italic !== 0, size,
                                      UTF8ToString(text, length));
  HEAPF64.set(measured, out >> 3);
});

// Module.fontFamilyOf(name): the family the page has for it.
EM_JS(char*, pageFontFamily, (const char* family), {
  const found = Module.fontFamilyOf(UTF8ToString(family));
  const size = lengthBytesUTF8(found) + 1;
  const pointer = _malloc(size);
  stringToUTF8(found, pointer, size);
  return pointer;
});

}  // namespace

std::string resolvedFontFamily(std::string_view family) {
  if (const char* logical = logicalFontFamily(family)) return logical;
  const std::string name(family);
  char* found = pageFontFamily(name.c_str());
  std::string resolved(found);
  std::free(found);
  return resolved;
}

TextExtent measureText(const FontSpec& font, std::string_view utf8) {
  const std::string family = resolvedFontFamily(font.family);
  double measured[7] = {};
  pageMeasureText(family.c_str(), font.bold, font.italic, font.size, utf8.data(), static_cast<int>(utf8.size()),
                  measured);
  return {measured[0], measured[1], measured[2], measured[3], measured[4], measured[5], measured[6]};
}

TextExtent widestGlyphExtent(const FontSpec& font) {
  TextExtent extent = measureText(font, {});
  extent.advance = std::numeric_limits<double>::infinity();
  return extent;
}

double widestAdvance(const FontSpec& font) { return widestGlyphExtent(font).advance; }

void releaseFontCaches() {}
