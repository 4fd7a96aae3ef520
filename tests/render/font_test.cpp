#include <gtest/gtest.h>

#include <string>

#include "render/font.h"

namespace {

// The font attributes of circuit files, and what is not one. Catches a
// family with spaces cut short, a style taken for a family, a bad size kept.
TEST(ParseFontSpec, ReadsFamilyStyleAndSize) {
  struct Case {
    const char* text;
    bool parsed;
    FontSpec font;
  };
  const Case kCases[] = {
      {"SansSerif plain 12", true, {"SansSerif", false, false, 12}},
      {"SansSerif bold 20", true, {"SansSerif", true, false, 20}},
      {"Monospaced italic 10", true, {"Monospaced", false, true, 10}},
      {"Serif bolditalic 14", true, {"Serif", true, true, 14}},
      {"Serif BOLD 14", true, {"Serif", true, false, 14}},              // styles in any case
      {"DejaVu Sans Mono plain 9", true, {"DejaVu Sans Mono", false, false, 9}},  // a family of words
      {"Courier 11", true, {"Courier", false, false, 11}},               // no style: plain
      {"  SansSerif plain 12\n", true, {"SansSerif", false, false, 12}},  // blanks around
      {"SansSerif plain 10.5", true, {"SansSerif", false, false, 10.5}},
      {"SansSerif plain", false, {}},  // no size
      {"plain 12", false, {}},         // no family
      {"12", false, {}},
      {"", false, {}},
      {"SansSerif plain 0", false, {}},
      {"SansSerif plain -3", false, {}},
      {"SansSerif plain 12px", false, {}},
      {"SansSerif plain 100000", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    FontSpec font{"unchanged", true, true, 99};
    ASSERT_EQ(parseFontSpec(c.text, font), c.parsed);
    const FontSpec& want = c.parsed ? c.font : FontSpec{"unchanged", true, true, 99};
    EXPECT_EQ(font.family, want.family);
    EXPECT_EQ(font.bold, want.bold);
    EXPECT_EQ(font.italic, want.italic);
    EXPECT_EQ(font.size, want.size);
  }
}

// The editor's logical families to the DejaVu faces, a family fontconfig has
// to itself, and one it has not to fontconfig's default face. Catches a
// logical name passed on as it is.
TEST(ResolvedFontFamily, LogicalNamesRealFamiliesAndUnknownOnes) {
  struct Case {
    const char* family;
    const char* resolved;
  };
  const Case kCases[] = {
      {"SansSerif", "DejaVu Sans"},       {"sansserif", "DejaVu Sans"},  {"Dialog", "DejaVu Sans"},
      {"Serif", "DejaVu Serif"},          {"Monospaced", "DejaVu Sans Mono"},
      {"DejaVu Serif", "DejaVu Serif"},   {"No Such Family 12345", "DejaVu Sans"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(resolvedFontFamily(c.family), c.resolved);
  }
}

// A label in "Courier bold 10" (18 LEDs of the corpus) is drawn by the
// editor in a monospaced face, 6 units a character ("HIxg" 24 wide, measured
// from its export); DejaVu Sans in its place is 25 and not monospaced.
TEST(ResolvedFontFamily, CourierTakesItsMetricTwin) {
  FontSpec courier;
  ASSERT_TRUE(parseFontSpec("Courier bold 10", courier));
  EXPECT_NEAR(measureText(courier, "HIxg").advance, 24, 0.01);
  EXPECT_NEAR(measureText(courier, "iiii").advance, measureText(courier, "WWWW").advance, 0.01);
}

// Catches a widest advance narrower than a glyph a text can hold (only the
// letters looked at, the face's unhinted widths taken, the missing-glyph
// glyph or a later face's forgotten): no text of n characters measures wider
// than n times it, in each family and style at small, usual and large sizes.
TEST(WidestAdvance, HoldsEveryTextOfItsLength) {
  struct Case {
    const char* text;
    int characters;
  };
  const Case kCases[] = {
      {"W", 1},                        // the widest Latin letter
      {"WWWWMMMM", 8},                 // widths add up
      {"\xe2\x80\x94\xe2\x80\xa6", 2},   // an em dash and an ellipsis
      {"\xe4\xb8\xad\xe6\x96\x87", 2},   // CJK, which DejaVu lacks: the missing glyph
      {"\xef\xb7\xbd", 1},              // U+FDFD, among the widest glyphs of DejaVu Sans
      {"\xff\xfe", 2},                 // malformed bytes, drawn as U+FFFD each
      {"a\tb\n", 4},                  // control characters take a glyph too
  };
  for (const char* family : {"SansSerif", "Serif", "Monospaced"}) {
    for (const int style : {0, 1, 2, 3}) {
      for (const double size : {7.0, 12.0, 31.0}) {
        FontSpec font;
        font.family = family;
        font.bold = (style & 1) != 0;
        font.italic = (style & 2) != 0;
        font.size = size;
        const double widest = widestAdvance(font);
        SCOPED_TRACE(std::string(family) + " " + std::to_string(style) + " " + std::to_string(size));
        for (const Case& c : kCases) {
          SCOPED_TRACE(c.text);
          EXPECT_LE(measureText(font, c.text).advance, c.characters * widest);
        }
      }
    }
  }
}

// Catches a bound that holds only by being far too wide (infinite, or the
// em of the font), which would bound no label usefully: in a monospaced face
// every glyph is as wide as a letter; and metrics other than the font's
// beside it.
TEST(WidestAdvance, IsTheAdvanceOfAMonospacedFacesGlyphs) {
  FontSpec font;
  font.family = "Monospaced";
  EXPECT_EQ(widestAdvance(font), measureText(font, "M").advance);
  const TextExtent widest = widestGlyphExtent(font), letter = measureText(font, "M");
  EXPECT_EQ(widest.advance, letter.advance);
  EXPECT_EQ(widest.ascent, letter.ascent);
  EXPECT_EQ(widest.descent, letter.descent);
}

}  // namespace
