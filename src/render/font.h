#pragma once

#include <string>
#include <string_view>

// A font as circuit files name it ("SansSerif plain 12"): a family, a style
// and a size in file units.
struct FontSpec {
  std::string family = "SansSerif";
  bool bold = false;
  bool italic = false;
  double size = 12;
};

// Reads "FAMILY STYLE SIZE" (the family may hold spaces; STYLE is plain,
// bold, italic or bolditalic, any case, and may be left out; SIZE a positive
// number). Returns false, leaving `font` as it was, when the text is not one.
bool parseFontSpec(std::string_view text, FontSpec& font);

// The family of DejaVu that a logical name stands for (SansSerif and Dialog:
// DejaVu Sans, Serif: DejaVu Serif, Monospaced and DialogInput: DejaVu Sans
// Mono), in any case; null for another name.
const char* logicalFontFamily(std::string_view family);

// The family that fontconfig is asked for: DejaVu Sans, Serif and Sans Mono
// for the logical names SansSerif (and Dialog), Serif and Monospaced (and
// DialogInput); for another name the family fontconfig matches it with, by
// its aliases (Courier to a monospaced face of Courier's metrics), and DejaVu
// Sans when it matches none.
std::string resolvedFontFamily(std::string_view family);

// A text's size in file units, the origin on the baseline at its left end:
// the advance, the font's ascent and descent (both positive), and the box of
// its ink (y down, so inkTop is negative above the baseline).
struct TextExtent {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
  double inkLeft = 0;
  double inkTop = 0;
  double inkRight = 0;
  double inkBottom = 0;
};

// Measures UTF-8 text as renderPixels draws it at scale 1: glyph advances and
// the font's metrics rounded to whole units (hinted metrics). On the web page
// the page measures it, on its canvas, in the same fonts (web/page_fonts.cpp).
TextExtent measureText(const FontSpec& font, std::string_view utf8);

// The widest advance of any glyph of the face that draws `font`, as
// measureText measures advances: no text of n characters measures wider than
// n times it. Found once per font by measuring every glyph of the face; on
// the page, which cannot list a face's glyphs, it is infinite.
double widestAdvance(const FontSpec& font);

// The font's ascent and descent with widestAdvance as the advance, in one
// look-up, for a text's bound.
TextExtent widestGlyphExtent(const FontSpec& font);

// Frees what cairo and fontconfig keep for the process (the faces found, the
// fonts' configuration), for a leak checker at exit. No drawing, surface or
// context of cairo may still exist; the next text loads everything afresh.
void releaseFontCaches();
