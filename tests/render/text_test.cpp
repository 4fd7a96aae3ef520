#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/drawing.h"
#include "render/font.h"
#include "render/render.h"
#include "support/argb_picture.h"

namespace {

const FontSpec kLabelFont{"SansSerif", false, false, 12};

// The editor's label font, DejaVu Sans at 12 units: capital H 7 wide, 9 high
// on the baseline, advance 9; ten of them 88 of ink and 90 of advance; ascent
// 12 and descent 3 (its text bounds). Catches unhinted metrics (advance
// 9.02) and a fallback font.
TEST(MeasureText, LabelFontAsTheEditorMeasuresIt) {
  const TextExtent h = measureText(kLabelFont, "H");
  EXPECT_EQ(h.advance, 9);
  EXPECT_EQ(h.inkRight - h.inkLeft, 7);
  EXPECT_EQ(h.inkTop, -9);
  EXPECT_EQ(h.inkBottom, 0);
  EXPECT_EQ(h.ascent, 12);
  EXPECT_EQ(h.descent, 3);
  const TextExtent ten = measureText(kLabelFont, "HHHHHHHHHH");
  EXPECT_EQ(ten.advance, 90);
  EXPECT_EQ(ten.inkRight - ten.inkLeft, 88);
}

// "HIxg" as in the editor's pictures of a Text component: 24 units of ink
// from 1 past the origin, bounds 26 wide, the descender 3 below the baseline.
// Catches the hinting off: unhinted advances make it 28 wide.
TEST(MeasureText, MixedLettersWithDescender) {
  const TextExtent extent = measureText(kLabelFont, "HIxg");
  EXPECT_EQ(extent.advance, 26);
  EXPECT_EQ(extent.inkLeft, 1);
  EXPECT_EQ(extent.inkRight, 25);
  EXPECT_EQ(extent.inkTop, -9);
  EXPECT_EQ(extent.inkBottom, 3);
}

// The size and the style reach the font: bold is wider, 20 is larger, the
// monospaced face gives every letter one advance.
TEST(MeasureText, StyleSizeAndFamilyChangeTheMeasure) {
  const double plain = measureText(kLabelFont, "HIxg").advance;
  EXPECT_GT(measureText({"SansSerif", true, false, 12}, "HIxg").advance, plain);
  const TextExtent large = measureText({"SansSerif", false, false, 20}, "HIxg");
  EXPECT_GT(large.advance, plain * 1.5);
  EXPECT_EQ(large.ascent, 19);
  const FontSpec mono{"Monospaced", false, false, 12};
  EXPECT_EQ(measureText(mono, "iiii").advance, measureText(mono, "WWWW").advance);
}

DrawText textAt(std::string text, double x, double y, HAlign h, VAlign v) {
  return DrawText{std::move(text), kLabelFont, x, y, h, v, {}};
}

// Catches a kept measure handed to another font or text (a key that leaves
// out the size, the style, or the text's end): each case measured after all
// the others equals its measure taken first, with nothing kept.
TEST(MeasureText, KeptMeasuresAreThoseOfTheirOwnFontAndText) {
  struct Case {
    FontSpec font;
    std::string text;
  };
  const Case kCases[] = {
      {kLabelFont, "WWW"},
      {kLabelFont, "WWWW"},                         // a text the last one's start
      {{"SansSerif", true, false, 12}, "WWW"},      // bold
      {{"SansSerif", false, true, 12}, "WWW"},      // italic
      {{"SansSerif", false, false, 13}, "WWW"},     // one size up
      {{"Monospaced", false, false, 12}, "WWW"},    // another family
      {{"SansSerif", false, false, 12}, "WW W"},     // a space inside
  };
  std::vector<TextExtent> fresh;
  for (const Case& c : kCases) {
    releaseFontCaches();
    fresh.push_back(measureText(c.font, c.text));
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
      SCOPED_TRACE(i);
      const TextExtent kept = measureText(kCases[i].font, kCases[i].text);
      EXPECT_EQ(kept.advance, fresh[i].advance);
      EXPECT_EQ(kept.ascent, fresh[i].ascent);
      EXPECT_EQ(kept.inkRight, fresh[i].inkRight);
      EXPECT_EQ(kept.inkTop, fresh[i].inkTop);
    }
  }
  EXPECT_NE(fresh[0].advance, fresh[1].advance);
  EXPECT_NE(fresh[0].advance, fresh[2].advance);
  EXPECT_NE(fresh[0].advance, fresh[4].advance);
}

// Drawn text has the ink that measureText promises, where the alignments put
// it: a Text component's default (centred on the baseline: "HHHHHHHHHH" at x
// covers x-44..x+43, caps from y-9 to y-1, as in the editor's pictures), the
// top-left corner (caps from y+3) and the others. Catches an alignment off by
// the ascent or by half the advance.
TEST(DrawTextAlignment, InkWhereTheAnchorSays) {
  struct Case {
    HAlign h;
    VAlign v;
    argb::InkBox ink;  // relative to the anchor at (50, 30)
  };
  const Case kCases[] = {
      {HAlign::Centre, VAlign::Baseline, {-44, -9, 43, -1}},
      {HAlign::Left, VAlign::Top, {1, 3, 88, 11}},
      {HAlign::Right, VAlign::Bottom, {-89, -12, -2, -4}},
      {HAlign::Left, VAlign::Middle, {1, -3, 88, 5}},  // caps y-3..y+5, as a pin's label beside it
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.h) << " " << static_cast<int>(c.v));
    Drawing drawing;
    addText(drawing, textAt("HHHHHHHHHH", 50, 30, c.h, c.v));
    const argb::InkBox ink = argb::inkBox(argb::rendered(drawing, argb::viewAt(-50, 0, 200, 60)));
    EXPECT_EQ(ink, (argb::InkBox{c.ink.left + 100, c.ink.top + 30, c.ink.right + 100, c.ink.bottom + 30}));
  }
}

// The glyph of H as the editor's pictures show it, without anti-aliasing.
TEST(DrawTextGlyphs, CapitalH) {
  Drawing drawing;
  addText(drawing, textAt("H", 0, 10, HAlign::Left, VAlign::Baseline));
  EXPECT_EQ(argb::rows(argb::rendered(drawing, argb::viewAt(0, 0, 10, 11))),
            "..........\n"
            ".#.....#..\n"
            ".#.....#..\n"
            ".#.....#..\n"
            ".#.....#..\n"
            ".#######..\n"
            ".#.....#..\n"
            ".#.....#..\n"
            ".#.....#..\n"
            ".#.....#..\n"
            "..........\n");
}

// A Text component's "HIxg" (default font, centred on the baseline at
// (300,300)) pixel for pixel as the editor exported it (File > Export Image,
// 100 %, printer view), columns x-13..x+12, rows y-10..y+3. Catches any
// change of face, hinting, size or placement.
TEST(DrawTextGlyphs, TextComponentAsTheEditorExportsIt) {
  Drawing drawing;
  addText(drawing, textAt("HIxg", 300, 300, HAlign::Centre, VAlign::Baseline));
  EXPECT_EQ(argb::rows(argb::rendered(drawing, argb::viewAt(287, 290, 26, 14))),
            "..........................\n"
            ".#.....#..#...............\n"
            ".#.....#..#...............\n"
            ".#.....#..#.#....#..#####.\n"
            ".#.....#..#..#..#..##..##.\n"
            ".#######..#..#..#..#....#.\n"
            ".#.....#..#...##...#....#.\n"
            ".#.....#..#..#..#..#....#.\n"
            ".#.....#..#..#..#..##..##.\n"
            ".#.....#..#.#....#..#####.\n"
            "........................#.\n"
            "....................#..##.\n"
            ".....................###..\n"
            "..........................\n");
}

// The pixel of the upright text at (x, y), seen turned `turns` quarter turns
// counter-clockwise about the whole-unit anchor (ax, ay): the pixel whose
// square the upright one's square turns onto.
struct PixelAt {
  int x, y;
};
PixelAt uprightSquareOf(int x, int y, int turns, int ax, int ay) {
  const int dx = x - ax, dy = y - ay;
  switch (turns) {
    case 1: return {ax - dy - 1, ay + dx};  // turned back clockwise
    case 2: return {ax - dx - 1, ay - dy - 1};
    default: return {ax + dy, ay - dx - 1};
  }
}

// A turned text is the upright text's pixels turned about its anchor, for
// each quarter turn and each alignment (-1 the same as 3). Catches a turn
// the wrong way, about another point, or glyphs drawn otherwise turned.
TEST(DrawTextTurns, PixelsAreTheUprightPixelsTurned) {
  struct Case {
    int turns;
    HAlign h;
    VAlign v;
  };
  const Case kCases[] = {{1, HAlign::Left, VAlign::Baseline}, {2, HAlign::Centre, VAlign::Top},
                         {3, HAlign::Right, VAlign::Middle}, {-1, HAlign::Centre, VAlign::Bottom},
                         {1, HAlign::Centre, VAlign::Baseline}};
  const int ax = 40, ay = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.turns);
    Drawing upright, turned;
    addText(upright, textAt("HIxg", ax, ay, c.h, c.v));
    DrawText text = textAt("HIxg", ax, ay, c.h, c.v);
    text.quarterTurns = c.turns;
    addText(turned, text);
    const argb::Picture straight = argb::rendered(upright, argb::viewAt(0, 0, 80, 80));
    const argb::Picture picture = argb::rendered(turned, argb::viewAt(0, 0, 80, 80));
    int inked = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 80; ++x) {
        const PixelAt from = uprightSquareOf(x, y, (c.turns + 4) % 4, ax, ay);
        ASSERT_EQ(picture.at(x, y), straight.at(from.x, from.y)) << x << "," << y;
        inked += picture.at(x, y) != argb::kWhite;
      }
    }
    EXPECT_GT(inked, 60);
  }
}

// The bounds of a turned text are its upright bounds turned about the
// anchor: "HIxg" on the baseline at (0, 0) spans x 0..26 and y -12..3
// upright. Catches bounds left upright for a turned text.
TEST(DrawTextTurns, BoundsTurnWithTheText) {
  struct Case {
    int turns;
    Box bounds;
  };
  const Case kCases[] = {
      {0, {0, -12, 26, 3}}, {1, {-12, -26, 3, 0}}, {2, {-26, -3, 0, 12}}, {3, {-3, 0, 12, 26}}, {-1, {-3, 0, 12, 26}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.turns);
    Drawing drawing;
    DrawText text = textAt("HIxg", 0, 0, HAlign::Left, VAlign::Baseline);
    text.quarterTurns = c.turns;
    addText(drawing, text);
    const Box bounds = drawingBounds(drawing);
    EXPECT_EQ(bounds.x0, c.bounds.x0);
    EXPECT_EQ(bounds.y0, c.bounds.y0);
    EXPECT_EQ(bounds.x1, c.bounds.x1);
    EXPECT_EQ(bounds.y1, c.bounds.y1);
  }
}

// A turned text at an anchor off the units turns about the anchor rounded
// as an upright text's origin is, so that its glyphs keep the units' pixels:
// at (40.5, 40.4) it is drawn as at (41, 40).
TEST(DrawTextTurns, AnchorOffTheUnitsIsRounded) {
  Drawing off, whole;
  DrawText text = textAt("HIxg", 40.5, 40.4, HAlign::Centre, VAlign::Baseline);
  text.quarterTurns = 1;
  addText(off, text);
  text.x = 41;
  text.y = 40;
  addText(whole, text);
  EXPECT_EQ(argb::rows(argb::rendered(off, argb::viewAt(0, 0, 80, 80))),
            argb::rows(argb::rendered(whole, argb::viewAt(0, 0, 80, 80))));
}

// A text with bytes that are no UTF-8 still draws, the items after it too
// (cairo stops drawing altogether after a malformed string).
TEST(DrawTextGlyphs, MalformedTextDoesNotStopTheDrawing) {
  Drawing drawing;
  addText(drawing, textAt(std::string("H\xff\xc0 I\0x", 7), 2, 12, HAlign::Left, VAlign::Baseline));
  StrokeStyle stroke;
  addLine(drawing, {2, 18}, {30, 18}, stroke);
  const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 60, 20));
  EXPECT_NE(picture.at(3, 8), argb::kWhite) << "the H";
  EXPECT_NE(picture.at(20, 18), argb::kWhite) << "the line after the text";
}

}  // namespace
