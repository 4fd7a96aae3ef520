/*
 * Feeds component lines to a viewer set inside a circuit and checks both results of reading them:
 * the state left for later lines (box, tag, gate kind, splitter and pull settings) and the pixels
 * drawn at once. kRows lists the wanted result for each catalogue row, and drawExpected turns such
 * a row into a reference picture. Several tests plant odd values in the state before feeding, so
 * that a field that is reset can be told from one that is left alone. One test needs no viewer and
 * compares two ways of looking up the same line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/fields.h"
#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "schematic/catalogue.h"
#include "schematic/expected_figures.h"
#include "support/picture.h"
#include "support/reference_screen.h"
#include "support/stored_line.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::component;

// What a catalogue row draws at the moment its line is read.
enum class Drawn { TaggedBox, Display, Nothing, Ground };

// One wanted row. Boxes are given in screen coordinates, not as offsets: a Register at (300, 200)
// reaches 30 left and 20 up and down, giving {270, 180, 300, 220}. An x2 and y2 of -1 mean that
// the figure has no box.
struct RowCase {
  const char* name;  // as the component line gives it
  ComponentBox box;  // for a location of (300, 200)
  const char* tag;
  // Zero except for the gate rows. The boxes of gates with inputs also end short of the location:
  // AND by 10 pixels, NAND by 20, XNOR by 30.
  std::int16_t gateKind;
  // Kept apart from the tag, because a tag does not imply a drawing: Text, Splitter and Pull
  // Resistor set one and still draw nothing when their line is read.
  Drawn drawn;
};

// Every row of the catalogue, in table order, placed at (300, 200).
const RowCase kRows[] = {
    {"Button", {290, 195, 300, 205}, " ", 0, Drawn::TaggedBox},
    {"Constant", {290, 195, 300, 205}, "0", 0, Drawn::TaggedBox},
    {"n", {290, 195, 300, 205}, "N", 0, Drawn::TaggedBox},
    {"o", {290, 195, 300, 205}, "O", 0, Drawn::TaggedBox},
    {"p", {290, 195, 300, 205}, "P", 0, Drawn::TaggedBox},
    {"clk", {270, 195, 300, 205}, "CLK", 0, Drawn::TaggedBox},
    {"not", {270, 195, 300, 205}, "NOT", 0, Drawn::TaggedBox},
    {"bln", {270, 195, 300, 205}, "BLN", 0, Drawn::TaggedBox},
    {"blp", {270, 195, 300, 205}, "BLP", 0, Drawn::TaggedBox},
    {"e12", {270, 195, 300, 225}, "E12", 0, Drawn::TaggedBox},
    {"e21", {270, 195, 300, 225}, "E21", 0, Drawn::TaggedBox},
    {"dmux", {270, 195, 300, 235}, "DMX", 0, Drawn::TaggedBox},
    {"mux", {270, 195, 300, 235}, "MUX", 0, Drawn::TaggedBox},
    {"mem", {260, 195, 300, 225}, "MEM", 0, Drawn::TaggedBox},
    {"max", {270, 195, 300, 215}, "MAX", 0, Drawn::TaggedBox},
    {"min", {270, 195, 300, 215}, "MIN", 0, Drawn::TaggedBox},
    {"HalfAdder", {270, 195, 300, 215}, "H.A", 0, Drawn::TaggedBox},
    {"halfadder", {270, 195, 300, 215}, "HA2", 0, Drawn::TaggedBox},
    {"xor", {270, 185, 300, 215}, "XOR", 0, Drawn::TaggedBox},
    {"and9", {270, 155, 300, 245}, "&", 0, Drawn::TaggedBox},
    {"alu", {270, 185, 300, 305}, "ALU", 0, Drawn::TaggedBox},
    {"dmux8", {270, 195, 300, 275}, "DM8", 0, Drawn::TaggedBox},
    {"Multiplexer", {270, 185, 300, 220}, "MX", 0, Drawn::TaggedBox},
    {"Register", {270, 180, 300, 220}, "REG", 0, Drawn::TaggedBox},
    {"D Flip-Flop", {260, 190, 300, 230}, "Dtrg", 0, Drawn::TaggedBox},
    {"S-R Flip-Flop", {260, 190, 300, 230}, "SR", 0, Drawn::TaggedBox},
    {"AND Gate", {250, 175, 290, 225}, "&", -1, Drawn::TaggedBox},
    {"OR Gate", {250, 175, 290, 225}, "1", -1, Drawn::TaggedBox},
    {"XOR Gate", {240, 175, 280, 225}, "=1", -2, Drawn::TaggedBox},
    {"NAND Gate", {240, 175, 280, 225}, "&", 2, Drawn::TaggedBox},
    {"NOR Gate", {240, 175, 280, 225}, "1", 2, Drawn::TaggedBox},
    {"XNOR Gate", {230, 175, 270, 225}, "=1", 3, Drawn::TaggedBox},
    {"NOT Gate", {270, 195, 290, 205}, "1", 1, Drawn::TaggedBox},
    {"triada7seg_v2", {270, 195, 300, 275}, "7SG", 0, Drawn::TaggedBox},
    {"7-Segment Display", {295, 200, 335, 260}, "", 0, Drawn::Display},
    {"Hex Digit Display", {285, 140, 325, 200}, "", 0, Drawn::Display},
    {"ROM", {160, 165, 300, 235}, "ROM", 0, Drawn::TaggedBox},
    {"Text", {300, 200, -1, -1}, "T", 0, Drawn::Nothing},
    {"Splitter", {300, 200, -1, -1}, "S", 0, Drawn::Nothing},
    {"Pull Resistor", {300, 200, -1, -1}, "R", 0, Drawn::Nothing},
    {"Ground", {300, 200, -1, -1}, "", 0, Drawn::Ground},
};

// The location (300, 200) is written out here, so it has to agree with the boxes in kRows and with
// the location that the row test feeds.
void drawExpected(Surface& screen, const RowCase& row) {
  const ComponentBox& b = row.box;
  switch (row.drawn) {
    case Drawn::TaggedBox:
      expected::taggedBox(screen, b.x1, b.y1, b.x2, b.y2, row.tag);
      // The gate figure is placed from the location, not from the box, since the distance between
      // the two differs from gate to gate.
      expected::gateFigure(screen, row.gateKind, 300, 200);
      break;
    case Drawn::Display:
      // Displays have an empty tag, so they get strokes and a plain rectangle, both measured from
      // the box corner, in place of a tagged box.
      expected::displayStrokes(screen, b.x1, b.y1);
      rectangle(screen, static_cast<std::int16_t>(b.x1), static_cast<std::int16_t>(b.y1),
                static_cast<std::int16_t>(b.x2), static_cast<std::int16_t>(b.y2));
      break;
    case Drawn::Ground:
      // A stem 5 pixels down from the location, then a bar reaching 5 pixels to each side of its
      // foot.
      expected::segment(screen, 300, 200, 300, 205);
      expected::segment(screen, 295, 205, 305, 205);
      break;
    case Drawn::Nothing:
      break;
  }
}

// Uses EXPECT rather than ASSERT, so a wrong box reports each corner value that differs and the
// calling test goes on.
void expectBox(const ComponentBox& actual, const ComponentBox& wanted) {
  EXPECT_EQ(actual.x1, wanted.x1);
  EXPECT_EQ(actual.y1, wanted.y1);
  EXPECT_EQ(actual.x2, wanted.x2);
  EXPECT_EQ(actual.y2, wanted.y2);
}

// Catches a wrong box, tag or gate kind in any row, or a row that takes
// another's name; and an SVG of the row that is not its picture.
TEST(ComponentCatalogue, EveryRowGivesItsBoxTagAndKind) {
  for (const RowCase& row : kRows) {
    SCOPED_TRACE(row.name);
    // Declared before the viewer, which is given its address: locals are destroyed in reverse
    // order, so the record outlives the viewer.
    DrawingRecord record;
    auto viewer = fixture::insideCircuit({}, &record);
    // No row has gate kind 7, so a row of kind 0 passes only if reading its line really writes the
    // 0.
    viewer->state.schematic.component.gateKind = 7;
    fixture::feed(*viewer, component(row.name, 300, 200));
    expectBox(viewer->state.schematic.component.box, row.box);
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, row.tag);
    EXPECT_EQ(viewer->state.schematic.component.gateKind, row.gateKind);
    auto wanted = reference::whiteScreen();
    drawExpected(*wanted, row);
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *wanted));
    // The SVG comparison needs outside tools. Without them the row is still checked by its state
    // and its pixels.
    if (svgcheck::haveTools()) {
      EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(viewer->screen, record));
    }
  }
}

// Catches a match on part of a quoted name ("dmux8" as "dmux"), or one that ignores case.
TEST(ComponentCatalogue, MatchesTheWholeQuotedNameExceptForPrefixRows) {
  struct Case {
    const char* name;
    // Null and "" differ here: the display rows match and have an empty tag.
    const char* tag;  // null: no row matches
  };
  // "triada7seg", "7-Segment" and "Hex Digit" are beginnings of longer names that still match,
  // because their rows ask only for a prefix. "Hex" is shorter than its row's prefix and finds
  // nothing. The other names must be whole, so "dmux80" is neither "dmux" nor "dmux8".
  const Case kCases[] = {
      {"dmux8", "DM8"},   {"dmux", "DMX"},      {"mux", "MUX"},          {"Mux", nullptr},
      {"dmux80", nullptr}, {"xor", "XOR"},      {"XOR Gate", "=1"},      {"register", nullptr},
      {"AND Gate2", nullptr}, {"ROM2", nullptr}, {"triada7seg", "7SG"}, {"7-Segment", ""},
      {"Hex Digit", ""},  {"Hex", nullptr},     {"alu4", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, component(c.name, 300, 200));
    if (c.tag) {
      EXPECT_STREQ(viewer->state.schematic.component.tag.text, c.tag);
      // An empty tag alone cannot tell a display from no match, so the box decides: a matched row
      // at (300, 200) moves x1 away from -1.
      EXPECT_NE(viewer->state.schematic.component.box.x1, -1);
    } else {
      EXPECT_STREQ(viewer->state.schematic.component.tag.text, "");
      EXPECT_EQ(viewer->state.schematic.component.box.x1, -1);
    }
  }
}

// Catches a lookup that takes the first or last name of the line instead of the earliest row.
TEST(ComponentCatalogue, FirstRowInTableOrderWinsWhenALineHoldsTwoNames) {
  struct Case {
    const char* line;
    const char* tag;
  };
  // The first two lines hold the same names in opposite order and both give "MUX", since the mux
  // row stands before the ROM row. Position in the line therefore plays no part.
  const Case kCases[] = {
      {"<comp lib=\"4\" loc=\"(300,200)\" name=\"ROM\" label=\"x\" name=\"mux\">", "MUX"},
      {"<comp lib=\"4\" loc=\"(300,200)\" name=\"mux\" label=\"x\" name=\"ROM\">", "MUX"},
      {"<comp lib=\"4\" loc=\"(300,200)\" name=\"Register\" name=\"Button\">", " "},
      {"<comp lib=\"4\" loc=\"(300,200)\" name=\"Pull Resistor\" name=\"Splitter\">", "S"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, c.line);
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, c.tag);
  }
}

// Catches the editor's form of a component line, read at once, finding
// another row than the general way finds in the same line: every row's name,
// names that only begin like one, and names that end in `name=`.
TEST(ComponentCatalogue, EditorFormFindsTheRowOfTheGeneralWay) {
  // With a name such as "x name=", its own closing quote completes a second name=" inside the
  // line. The general search meets that one too, while the editor's form looks at a single place.
  std::vector<std::string> names = {"", "Pin", "x name=", "Button name=", "name="};
  for (std::size_t row = 0; row < kComponentCatalogueSize; ++row) {
    // Skips the name=" that each matchText starts with. A row that wants the whole name also ends
    // in a quote, which is dropped next; a prefix row has none and stays as it is.
    std::string name = kComponentCatalogue[row].matchText + std::strlen("name=\"");
    if (name.back() == '"') name.pop_back();
    // Four variants for each row: exact, with a digit added, with a word added, and one character
    // short. "ROM" gives "ROM", "ROM2", "ROM Display" and "RO", so prefix rows and whole-name rows
    // are both tried on either side of a match.
    names.insert(names.end(), {name, name + "2", name + " Display", name.substr(0, name.size() - 1)});
  }
  for (const std::string& name : names) {
    for (const char* end : {"\">", "\"/>"}) {
      const std::string text = "    <comp lib=\"0\" loc=\"(300,200)\" name=\"" + name + end;
      SCOPED_TRACE(text);
      StoredLine stored;
      const LineBuffer& line = setLine(stored, text.data(), text.size());
      EditorComponent editor;
      // An ASSERT, because editor.name is used as an offset into the line just below and has a
      // meaning only if the read succeeded.
      ASSERT_TRUE(readEditorComponent(line, editor));
      // Compares the lookup at one known position with the search through the whole line. Names
      // without a row count as well: both ways must then give the same answer.
      EXPECT_EQ(findCatalogueRowAt(line.text + editor.name), findCatalogueRow(line));
    }
  }
}

// Catches strokes off their corner, a "Hex" test on the name only, or strokes that wait for the box test.
TEST(ComponentDisplay, DrawsItsStrokesWithOrWithoutTheBox) {
  struct Case {
    const char* name;
    std::string line;
    reference::Drawing expected;
  };
  const Case kCases[] = {
      {"7-Segment at (300, 200)", component("7-Segment Display", 300, 200),
       [](Surface& s) {
         // The corner is 5 left of the location, (295, 200). Level strokes run from corner x + 10
         // to x + 30, at 10, 30 and 50 below the corner.
         for (int y : {210, 230, 250}) expected::segment(s, 305, y, 325, y);
         expected::segment(s, 303, 212, 303, 228);
         expected::segment(s, 303, 232, 303, 248);
         expected::segment(s, 327, 212, 327, 228);
         expected::segment(s, 327, 232, 327, 248);
         rectangle(s, 295, 200, 335, 260);
       }},
      {"Hex Digit at (300, 200)", component("Hex Digit Display", 300, 200),
       [](Surface& s) {
         // The same strokes from another corner, 15 left of and 60 above the location: (285, 140).
         for (int y : {150, 170, 190}) expected::segment(s, 295, y, 315, y);
         expected::segment(s, 293, 152, 293, 168);
         expected::segment(s, 293, 172, 293, 188);
         expected::segment(s, 317, 152, 317, 168);
         expected::segment(s, 317, 172, 317, 188);
         rectangle(s, 285, 140, 325, 200);
       }},
      {"7-Segment line holding \"Hex\" elsewhere",
       "<comp lib=\"5\" loc=\"(300,200)\" name=\"7-Segment Display\" label=\"Hex\">",
       [](Surface& s) {
         // "Hex" anywhere in the line selects the Hex Digit corner, so this 7-Segment starts at
         // (285, 140) and not at (295, 200). In the cases after this one the box does not fit on
         // the screen, so the rectangle is left out while the strokes are still drawn and clipped.
         expected::displayStrokes(s, 285, 140);
         rectangle(s, 285, 140, 325, 200);
       }},
      {"7-Segment at (620, 200), box off the right edge", component("7-Segment Display", 620, 200),
       [](Surface& s) { expected::displayStrokes(s, 615, 200); }},
      {"Hex Digit at (300, 30), box off the top edge", component("Hex Digit Display", 300, 30),
       [](Surface& s) { expected::displayStrokes(s, 285, -30); }},
      {"7-Segment without a location", "<comp lib=\"5\" name=\"7-Segment Display\">",
       [](Surface& s) { expected::displayStrokes(s, -6, -1); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, c.line);
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, "");
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen(c.expected)));
  }
}

// Catches a ground symbol that waits for a visibility test, or is drawn away from its location.
TEST(ComponentGround, IsDrawnAndClippedAtTheBottomEdge) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, component("Ground", 10, 348));
  // The stem runs from y = 348 to 353, but the last row is 349, so two pixels remain and the bar
  // at 353 is lost. Column 7 of the window is x = 3 + 7 = 10.
  EXPECT_EQ(picture::render(viewer->screen, 3, 346, 15, 4, picture::inkOf(0)),
            "...............\n"
            "...............\n"
            ".......#.......\n"
            ".......#.......\n");
  // The window shows only the surroundings, so the rest of the screen is checked separately for
  // ink.
  EXPECT_TRUE(picture::outsideIs(viewer->screen, 10, 348, 1, 2, 15));

  // Without a location the symbol hangs from (-1, -1): only its bar's right end shows.
  auto unplaced = fixture::insideCircuit();
  fixture::feed(*unplaced, "<comp lib=\"0\" name=\"Ground\">");
  // The stem at x = -1 is off the screen. The bar lies at y = -1 + 5 = 4 and runs from x = -6 to
  // 4, which leaves the five pixels 0 to 4.
  EXPECT_EQ(picture::render(unplaced->screen, 0, 3, 7, 3, picture::inkOf(0)),
            ".......\n"
            "#####..\n"
            ".......\n");
  EXPECT_TRUE(picture::outsideIs(unplaced->screen, 0, 4, 5, 1, 15));
}

// Catches a box test with a strict bound, or a box clipped instead of left out.
TEST(ComponentBoxes, AreDrawnOnlyWhenWhollyOnTheScreen) {
  struct Case {
    int x, y;
    reference::Drawing expected;
  };
  // A ROM box reaches 140 left of its location and 35 up and down. At (140, 35) it starts exactly
  // at (0, 0); at x = 139 it would start at -1. At y = 314 it ends on the last row, 349, and at
  // 315 it would end on 350. A null drawing means that the screen stays blank.
  const Case kCases[] = {
      {140, 35, [](Surface& s) { expected::taggedBox(s, 0, 0, 140, 70, "ROM"); }},
      {139, 35, nullptr},
      {639, 314, [](Surface& s) { expected::taggedBox(s, 499, 279, 639, 349, "ROM"); }},
      {639, 315, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ROM at (" << c.x << ", " << c.y << ")");
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, component("ROM", c.x, c.y));
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen(c.expected)));
  }
}

// Catches a circle test with wrong bounds, or an unrecognised component that keeps its location.
TEST(ComponentUnrecognised, GetsACircleAtItsLocation) {
  struct Case {
    int x, y;
    reference::Drawing expected;
  };
  // The test looks at the centre only. A circle at (0, 0) or (639, 349) is drawn although part of
  // it is cut off, while one at (-3, 60) is left out although its radius of 5 would reach the
  // screen.
  const Case kCases[] = {
      {50, 60, [](Surface& s) { circle(s, 50, 60, 5); }},
      {639, 349, [](Surface& s) { circle(s, 639, 349, 5); }},
      {0, 0, [](Surface& s) { circle(s, 0, 0, 5); }},
      {640, 349, nullptr},
      {-3, 60, nullptr},
      {50, 350, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    auto viewer = fixture::insideCircuit();
    // Planted so that the check below can tell the two halves of the box apart: x1 and y1 go back
    // to -1, while x2 and y2 keep the 3 and 4 from before.
    viewer->state.schematic.component.box = {1, 2, 3, 4};
    fixture::feed(*viewer, component("cpu_core", c.x, c.y));
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen(c.expected)));
    expectBox(viewer->state.schematic.component.box, {-1, -1, 3, 4});
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, "");
    EXPECT_EQ(viewer->state.schematic.component.gateKind, 0);
  }
}

// Catches a scroll offset that is not subtracted from the location.
TEST(ComponentUnrecognised, LocationMovesWithTheScrollOffset) {
  auto viewer = fixture::insideCircuit();
  // The location (10, 5) becomes (10 - 10, 5 - 0) = (0, 5) on the screen, still inside it, so the
  // circle is drawn there.
  viewer->state.schematic.view.scroll = {10, 0};
  fixture::feed(*viewer, component("cpu_core", 10, 5));
  EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen([](Surface& s) { circle(s, 0, 5, 5); })));
}

// Catches a line without a location that keeps the previous corner, or draws a box from -1, -1.
TEST(ComponentBoxes, LineWithoutLocationStartsFromMinusOne) {
  struct Case {
    const char* line;
    ComponentBox box;
    const char* tag;
  };
  // Without a location the figure is placed at (-1, -1). A Button then has the box {-1 - 10, -1 -
  // 5, -1, -1 + 5} = {-11, -6, -1, 4}. The unrecognised component keeps the planted 7 and 8, but
  // the Splitter sets its second corner to -1.
  const Case kCases[] = {
      {"<comp lib=\"0\" name=\"cpu_core\">", {-1, -1, 7, 8}, ""},
      {"<comp lib=\"0\" name=\"Button\">", {-11, -6, -1, 4}, " "},
      {"<comp lib=\"0\" name=\"Splitter\">", {-1, -1, -1, -1}, "S"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto viewer = fixture::insideCircuit();
    viewer->state.schematic.component.box = {100, 100, 7, 8};
    fixture::feed(*viewer, c.line);
    expectBox(viewer->state.schematic.component.box, c.box);
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, c.tag);
    // The Button did get a box and a tag, but that box is not wholly on the screen, so nothing is
    // drawn for it either.
    EXPECT_TRUE(picture::allAre(viewer->screen, 15));
  }
}

// Catches a text, splitter or pull resistor with a box, or keeping the settings of the one before it.
TEST(ComponentNoBox, SetsTheDefaultsOfItsFigure) {
  // One viewer serves all three lines on purpose: each component must set its own defaults over
  // what came before it and leave the settings of the other kinds alone.
  auto viewer = fixture::insideCircuit();
  ViewerState& state = viewer->state;
  state.schematic.splitter = {'n', 9, 1, 1};
  state.schematic.pullValue = 77;
  fixture::feed(*viewer, component("Text", 120, 80));
  expectBox(state.schematic.component.box, {120, 80, -1, -1});
  // A text has no pull value, so the planted 77 stays.
  EXPECT_EQ(state.schematic.pullValue, 77);

  fixture::feed(*viewer, component("Splitter", 130, 90));
  expectBox(state.schematic.component.box, {130, 90, -1, -1});
  // The planted {'n', 9, 1, 1} is replaced as a whole by the defaults: facing 'e', fanout 2 and
  // both appear flags cleared.
  EXPECT_EQ(state.schematic.splitter.facing, 'e');
  EXPECT_EQ(state.schematic.splitter.fanout, 2);
  EXPECT_EQ(state.schematic.splitter.appearLeft, 0);
  EXPECT_EQ(state.schematic.splitter.appearRight, 0);
  EXPECT_EQ(state.schematic.pullValue, 77);
  // Neither the text nor the splitter has drawn anything: with no attribute line after it, a Text
  // has no characters to show.
  EXPECT_TRUE(picture::allAre(viewer->screen, 15));

  fixture::feed(*viewer, component("Pull Resistor", 140, 100));
  expectBox(state.schematic.component.box, {140, 100, -1, -1});
  // This is the line that finally clears the 77, which had survived both the text and the
  // splitter.
  EXPECT_EQ(state.schematic.pullValue, 0);
}

}  // namespace
