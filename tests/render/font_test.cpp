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

}  // namespace
