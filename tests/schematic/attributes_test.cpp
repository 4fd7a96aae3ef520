/*
 * Checks what attribute lines add to the component read before them: labels, centred texts, the
 * select outline, the ROM contents line, and the recorded splitter and pull settings. Most tests
 * pair circuit lines with a lambda that draws the wanted picture and hand the table to
 * expectDrawings. The recording test feeds a viewer and reads its state instead, and two tests run
 * a whole circuit file and compare the final screen with a reference. Order matters in the input:
 * a component line leaves its kind and corner in the viewer state, and the attribute lines after
 * it act on those.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "circuitfile/line_buffer.h"
#include "graphics/surface.h"
#include "schematic/expected_figures.h"
#include "schematic/fed_drawing.h"
#include "support/picture.h"
#include "support/reference_screen.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::attribute;
using fixture::component;

using fed::DrawCase;
using fed::expectDrawings;

// Catches a label placed off the box corner, drawn for another kind, or a button label beyond its first character.
TEST(AttributeLabel, IsPlacedByTheComponentKind) {
  // The wanted pictures hold the component's own figure as well as the label, because both lines
  // are fed. The last three cases therefore show that the figure stays and that the label line
  // adds nothing to it.
  const DrawCase kCases[] = {
      {"register", component("Register", 100, 100) + attribute("label", "R1"),
       [](Surface& s) {
         expected::taggedBox(s, 70, 80, 100, 120, "REG");
         // The label starts 8 pixels left of and above the box corner: a register at (100, 100)
         // has its corner at (70, 80), which gives (62, 72).
         outtextxy(s, 62, 72, "R1");
       }},
      {"D flip-flop", component("D Flip-Flop", 200, 100) + attribute("label", "D1"),
       [](Surface& s) {
         expected::taggedBox(s, 160, 90, 200, 130, "Dtrg");
         outtextxy(s, 152, 82, "D1");
       }},
      {"button", component("Button", 100, 100) + attribute("label", "Start"),
       [](Surface& s) {
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         // The label line draws these two edges, one pixel outside the left and top sides of the
         // box; a Button line alone gives just the tagged box. The letter goes inside, at the
         // corner plus 2: (90, 95) gives (92, 97).
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
         outtextxy(s, 92, 97, "S");
       }},
      {"button, empty label", component("Button", 100, 100) + attribute("label", ""),
       [](Surface& s) {
         // The two edges do not depend on the label's value. An empty value, or no value at all as
         // in the next case, still draws them but puts no letter in the box.
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
       }},
      {"button, label without a value", component("Button", 100, 100) + "<a name=\"label\"/>",
       [](Surface& s) {
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
       }},
      {"S-R flip-flop has no label", component("S-R Flip-Flop", 200, 100) + attribute("label", "Q"),
       [](Surface& s) { expected::taggedBox(s, 160, 90, 200, 130, "SR"); }},
      {"subcircuit mux has no label", component("mux", 400, 200) + attribute("label", "M"),
       [](Surface& s) { expected::taggedBox(s, 370, 195, 400, 235, "MUX"); }},
      {"unrecognised component has no label", component("cpu_core", 100, 100) + attribute("label", "C"),
       [](Surface& s) { circle(s, 100, 100, 5); }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches a text not centred by its own length, or placed from anything but its location.
TEST(AttributeText, IsCentredByItsLength) {
  // A glyph is 8 pixels wide, so the start is x - 4 * length + 2, and the top is y - 4. Five
  // characters at (300, 200) start at 300 - 20 + 2 = 282 and one starts at 298. An empty text
  // draws nothing, hence the null drawing.
  const DrawCase kCases[] = {
      {"five characters", component("Text", 300, 200) + attribute("text", "Hello"),
       [](Surface& s) { outtextxy(s, 282, 196, "Hello"); }},
      {"one character", component("Text", 300, 200) + attribute("text", "A"),
       [](Surface& s) { outtextxy(s, 298, 196, "A"); }},
      {"empty", component("Text", 300, 200) + attribute("text", ""), nullptr},
      // 4 x 64 = 256: a half width kept in 8 bits would start the text at 298.
      {"64 characters", component("Text", 300, 200) + attribute("text", std::string(64, 'W')),
       [](Surface& s) { outtextxy(s, 46, 196, std::string(64, 'W').c_str()); }},
      {"150 characters", component("Text", 600, 200) + attribute("text", std::string(150, 'W')),
       [](Surface& s) { outtextxy(s, 2, 196, std::string(150, 'W').c_str()); }},
      {"text of a register is ignored", component("Register", 100, 100) + attribute("text", "Hello"),
       [](Surface& s) { expected::taggedBox(s, 70, 80, 100, 120, "REG"); }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches an outline for a select value other than 3, or for the "MUX" subcircuit.
TEST(AttributeSelect, DrawsTheOutlineOnlyForThree) {
  // The value is read as a decimal number, so "0x3" stops at the x and gives 0. The box is in
  // every picture because the component line draws it before select is read.
  const DrawCase kCases[] = {
      {"select 3", component("Multiplexer", 400, 200) + attribute("select", "3"),
       [](Surface& s) {
         expected::taggedBox(s, 370, 185, 400, 220, "MX");
         rectangle(s, 360, 155, 400, 240);
       }},
      {"select 2", component("Multiplexer", 400, 200) + attribute("select", "2"),
       [](Surface& s) { expected::taggedBox(s, 370, 185, 400, 220, "MX"); }},
      {"select 4", component("Multiplexer", 400, 200) + attribute("select", "4"),
       [](Surface& s) { expected::taggedBox(s, 370, 185, 400, 220, "MX"); }},
      {"select 0x3 reads as 0", component("Multiplexer", 400, 200) + attribute("select", "0x3"),
       [](Surface& s) { expected::taggedBox(s, 370, 185, 400, 220, "MX"); }},
      {"subcircuit mux", component("mux", 400, 200) + attribute("select", "3"),
       [](Surface& s) { expected::taggedBox(s, 370, 195, 400, 235, "MUX"); }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches a contents line printed without "addr", not from "addr", or past its value's closing quote.
TEST(AttributeContents, PrintsTheRomHeaderFromAddr) {
  const DrawCase kCases[] = {
      {"without a value", component("ROM", 300, 150) + "      <a name=\"contents\">addr/data: 8 8",
       [](Surface& s) {
         expected::taggedBox(s, 160, 115, 300, 185, "ROM");
         // With no val, the printed text runs from "addr" to the end of the line. It starts 10
         // pixels inside the left edge of the box: 160 + 10 = 170.
         outtextxy(s, 170, 147, "addr/data: 8 8");
       }},
      {"with a value", component("ROM", 300, 150) + "<a name=\"contents\" val=\"v2 addr/data: 4 4\" x=\"y\"/>",
       [](Surface& s) {
         expected::taggedBox(s, 160, 115, 300, 185, "ROM");
         // The "v2 " before "addr" is skipped, and the closing quote ends the text, so the x
         // attribute after it stays out. In the last case "addr" stands behind the closing quote,
         // so it does not count as part of the value.
         outtextxy(s, 170, 147, "addr/data: 4 4");
       }},
      {"without addr", component("ROM", 300, 150) + "<a name=\"contents\">0 1 2 3",
       [](Surface& s) { expected::taggedBox(s, 160, 115, 300, 185, "ROM"); }},
      {"with a value without addr", component("ROM", 300, 150) + "<a name=\"contents\" val=\"0 1\"/> addr",
       [](Surface& s) { expected::taggedBox(s, 160, 115, 300, 185, "ROM"); }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches a label anchor test with a strict bound on the last column and row, or none at all.
TEST(AttributeLabel, NeedsItsAnchorOnTheScreen) {
  // The anchor is the box corner, 30 left of and 20 above a register's location, and it alone
  // decides whether the label is drawn. At (669, 369) the box runs to (699, 389) and is left out,
  // yet its corner (639, 349) is the last pixel of the screen, so the label still appears. One
  // column further right nothing is drawn.
  const DrawCase kCases[] = {
      {"anchor (-10, -10)", component("Register", 20, 10) + attribute("label", "R1"), nullptr},
      {"anchor (639, 349)", component("Register", 669, 369) + attribute("label", "R1"),
       [](Surface& s) { outtextxy(s, 631, 341, "R1"); }},
      {"anchor (640, 349)", component("Register", 670, 369) + attribute("label", "R1"), nullptr},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches an anchor kept apart from the wire ends that a wire line in between leaves in the box slots.
TEST(AttributeLabel, FollowsAWireLineInBetween) {
  const DrawCase kCases[] = {
      {"register, wire, label",
       component("Register", 100, 100) + fixture::wire(200, 200, 300, 200) + attribute("label", "R1"),
       [](Surface& s) {
         expected::taggedBox(s, 70, 80, 100, 120, "REG");
         expected::segment(s, 200, 200, 300, 200);
         // The wire's first end (200, 200) has replaced the register's corner (70, 80), and the
         // usual offset of 8 then gives (192, 192).
         outtextxy(s, 192, 192, "R1");
       }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches wrong recorded values, cleared appear flags, recording for another kind or only on the screen.
TEST(AttributeRecording, KeepsSplitterAndPullSettings) {
  struct Case {
    const char* name;
    std::string lines;
    // The wanted state after all the lines, in the order facing, fanout, appearLeft, appearRight.
    // A splitter line sets {'e', 2, 0, 0}; kinds that are not splitters leave the zeros of a fresh
    // viewer.
    SplitterState splitter;
    std::int16_t pull;
  };
  // Facing keeps the first character of its value, 110 being 'n', and becomes 0 when the value is
  // empty or absent. Fanout keeps 16 bits, so 65540 - 65536 = 4, and a value that is no number
  // gives 0. Appear flags add up: right and then left leaves both at 1. Where two attribute names
  // come before one value, both take it, so facing becomes '3' and fanout 3.
  const Case kCases[] = {
      {"facing n", component("Splitter", 100, 100) + attribute("facing", "north"), {110, 2, 0, 0}, 0},
      {"facing empty", component("Splitter", 100, 100) + attribute("facing", ""), {0, 2, 0, 0}, 0},
      {"facing without a value", component("Splitter", 100, 100) + "<a name=\"facing\"/>", {0, 2, 0, 0}, 0},
      {"fanout 4", component("Splitter", 100, 100) + attribute("fanout", "4"), {'e', 4, 0, 0}, 0},
      {"fanout 65540", component("Splitter", 100, 100) + attribute("fanout", "65540"), {'e', 4, 0, 0}, 0},
      {"fanout not a number", component("Splitter", 100, 100) + attribute("fanout", "x4"), {'e', 0, 0, 0}, 0},
      {"appear r then l", component("Splitter", 100, 100) + attribute("appear", "right") + attribute("appear", "left"),
       {'e', 2, 1, 1}, 0},
      {"appear c", component("Splitter", 100, 100) + attribute("appear", "center"), {'e', 2, 0, 0}, 0},
      {"splitter off the screen", component("Splitter", -500, -500) + attribute("facing", "west"), {'w', 2, 0, 0}, 0},
      {"two markers before the value both act",
       component("Splitter", 100, 100) + "<a name=\"facing\" alt=\"<a name=\"fanout\"\" val=\"3\"/>", {'3', 3, 0, 0}, 0},
      {"of two elements in one line only the first acts",
       component("Splitter", 100, 100) + "<a name=\"fanout\" val=\"4\"/><a name=\"facing\" val=\"w\"/>",
       {'e', 4, 0, 0}, 0},
      {"pull 1", component("Pull Resistor", 100, 100) + attribute("pull", "1"), {0, 0, 0, 0}, 1},
      {"pull -5", component("Pull Resistor", 100, 100) + attribute("pull", "-5"), {0, 0, 0, 0}, -5},
      {"pull not a number", component("Pull Resistor", 100, 100) + attribute("pull", "one"), {0, 0, 0, 0}, 0},
      {"facing of a pull resistor", component("Pull Resistor", 100, 100) + attribute("facing", "n"), {0, 0, 0, 0}, 0},
      {"pull of a splitter", component("Splitter", 100, 100) + attribute("pull", "1"), {'e', 2, 0, 0}, 0},
      {"fanout of a register", component("Register", 100, 100) + attribute("fanout", "5"), {0, 0, 0, 0}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new viewer for each case, since these settings outlive the line that sets them and would
    // otherwise leak into the next case.
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, c.lines);
    const SplitterState& got = viewer->state.schematic.splitter;
    EXPECT_EQ(got.facing, c.splitter.facing);
    EXPECT_EQ(got.fanout, c.splitter.fanout);
    EXPECT_EQ(got.appearLeft, c.splitter.appearLeft);
    EXPECT_EQ(got.appearRight, c.splitter.appearRight);
    // Checked for splitter cases too, so a pull value recorded for the wrong kind fails here.
    EXPECT_EQ(viewer->state.schematic.pullValue, c.pull);
  }
}

// Catches a tag kept from the previous pass, which would draw another circuit's label at the last register.
TEST(AttributeLabel, OtherCircuitsDrawNothingInALaterPass) {
  // The label of "other" comes first in the file. If it were acted on while main's register was
  // still remembered from an earlier pass, "AAA" would land on "R1" at (62, 72).
  fixture::CircuitFile file(fixture::circuit("other", component("Register", 300, 300) + attribute("label", "AAA")) +
                            fixture::circuit("main", component("Register", 100, 100) + attribute("label", "R1") +
                                                         "    </comp>\n"));
  fixture::RunResult run = fixture::run(file.path(), "main", "x");
  EXPECT_EQ(run.result, RunOutcome::Done);
  // The reference holds main's figures alone, so a box drawn for the register of "other", at (270,
  // 280) to (300, 320), would fail the comparison as well.
  auto wanted = reference::whiteScreen();
  expected::taggedBox(*wanted, 70, 80, 100, 120, "REG");
  outtextxy(*wanted, 62, 72, "R1");
  EXPECT_TRUE(reference::sameScreen(run.viewer->screen, *wanted));
}

}  // namespace

namespace {

// Texts in UTF-8: the expected drawings give the font codes as lone bytes,
// which draw as their own glyphs.
// Catches a label, text or button drawn byte by byte, a text centred on its
// bytes, or a button that shows only the first byte of its character.
TEST(AttributeUtf8, DrawsCharactersAndCentresOnTheirGlyphs) {
  // Centring counts glyphs, not bytes: "caf" plus a two-byte character is 4 glyphs, so it starts
  // at 300 - 16 + 2 = 286, where 5 bytes would give 282. A character the font lacks becomes one
  // '?', so nine bytes of Chinese take three glyphs. Some literals are split in two because a hex
  // escape would otherwise swallow a following letter such as 'e' or 'b'.
  const DrawCase kCases[] = {
      {"French text", component("Text", 300, 200) + attribute("text", "caf\xc3\xa9"),
       [](Surface& s) { outtextxy(s, 286, 196, "caf\x82"); }},
      {"German text", component("Text", 300, 200) + attribute("text", "Gr\xc3\xb6\xc3\x9f" "e"),
       [](Surface& s) { outtextxy(s, 282, 196, "Gr\x94\xe1" "e"); }},
      {"Turkish text", component("Text", 300, 200) + attribute("text", "Giri\xc5\x9f"),
       [](Surface& s) { outtextxy(s, 282, 196, "Giri?"); }},
      {"Chinese text", component("Text", 300, 200) + attribute("text", "\xe5\x8a\xa0\xe6\xb3\x95\xe5\x99\xa8"),
       [](Surface& s) { outtextxy(s, 290, 196, "???"); }},
      {"text with a bad byte", component("Text", 300, 200) + attribute("text", "a\xff" "b"),
       [](Surface& s) { outtextxy(s, 290, 196, "a\xff" "b"); }},
      {"Greek register label", component("Register", 100, 100) + attribute("label", "\xce\xa3\x31"),
       [](Surface& s) {
         expected::taggedBox(s, 70, 80, 100, 120, "REG");
         outtextxy(s, 62, 72, "\xe4" "1");
       }},
      {"Portuguese flip-flop label", component("D Flip-Flop", 200, 100) + attribute("label", "A\xc3\xa7\xc3\xa3o"),
       [](Surface& s) {
         expected::taggedBox(s, 160, 90, 200, 130, "Dtrg");
         // Two characters of two bytes each: the first has a font code, the second has none and
         // turns into '?', while the plain letters around them stay as they are.
         outtextxy(s, 152, 82, "A\x87?o");
       }},
      {"Spanish button", component("Button", 100, 100) + attribute("label", "\xc3\x91" "and\xc3\xba"),
       [](Surface& s) {
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
         // The button shows one whole character: the two bytes C3 91 are decoded first and drawn
         // as the single font code A5.
         outtextxy(s, 92, 97, "\xa5");
       }},
      {"Chinese button", component("Button", 100, 100) + attribute("label", "\xe5\xbc\x80\xe5\x85\xb3"),
       [](Surface& s) {
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
         outtextxy(s, 92, 97, "?");
       }},
      {"button with a bad first byte", component("Button", 100, 100) + attribute("label", "\xe5\xbc" "x"),
       [](Surface& s) {
         expected::taggedBox(s, 90, 95, 100, 105, " ");
         expected::segment(s, 89, 94, 89, 104);
         expected::segment(s, 89, 94, 99, 94);
         // E5 announces a three-byte character, but 'x' comes where the third byte should be. The
         // sequence is not decoded, and its first byte alone is the button's letter.
         outtextxy(s, 92, 97, "\xe5");
       }},
  };
  expectDrawings(kCases, std::size(kCases));
}

// Catches a character that the 255-byte cut splits being decoded across the
// cut, or its first byte dropped: it is a bad byte, drawn as its own glyph.
TEST(AttributeUtf8, ACharacterCutAtByte255IsABadByte) {
  const std::string head = "<a name=\"text\" val=\"";
  // Head and letters fill the line up to one byte below the limit, so C3 is the last byte kept.
  // With a limit of 255 and a head of 20 bytes that makes 234 letters.
  const std::string letters(kLineLimit - head.size() - 1, 'a');
  const std::string line = head + letters + "\xc3\xa9\"/>";  // the cut falls between the two bytes of é
  fixture::CircuitFile file(fixture::circuit("main", component("Text", 1000, 20) + line + "\n"));
  // Wide enough for the whole text: 235 glyphs take 1880 pixels, from x = 62 to 1941, so a wrong
  // glyph at the very end would show.
  const ScreenSize wide{2000, 40};
  fixture::RunResult run = fixture::run(file.path(), "main", "", wide);
  // The screen is compared only after a completed run, so a run that ends otherwise stops the test
  // here.
  ASSERT_EQ(run.result, RunOutcome::Done);
  auto expected = reference::whiteScreen(wide);
  const int glyphs = static_cast<int>(letters.size()) + 1;
  // The lone C3 counts as one glyph: 234 + 1 = 235, and 1000 - 940 + 2 = 62. The text also has no
  // closing quote left after the cut, so it ends with the line.
  outtextxy(*expected, static_cast<std::int16_t>(1000 - 4 * glyphs + 2), 16, (letters + "\xc3").c_str());
  EXPECT_TRUE(reference::sameScreen(run.viewer->screen, *expected));
}

}  // namespace
