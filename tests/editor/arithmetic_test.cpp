/*
 * Draws one arithmetic component at a time in the editor style and compares the result with
 * measurements kept as tables and as text pictures. The two string helpers build the circuit
 * element, drawSingleComponent turns it into geometry and pixels, and each test checks one view of
 * that result. The fact table covers bounds, ink and ports as numbers, while the picture tests
 * compare characters, one per pixel. Everything hangs on the point (300,300): the element is
 * placed there, and expected values are offsets from it, with x growing to the right and y
 * downwards. The tests share no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/editor_picture_rows.h"

// The Arithmetic library against the editor's own pictures. Unless a row
// says otherwise, each fact was measured from the editor's export (PNG,
// 100 %, printer view) of a circuit holding that one component at (300,300):
// the bounds from the tl and br files as measure.py gives them, the ink box
// from the tl file, the ports from the marks the editor draws on them. The
// widths of the ports are those the user guide gives the attributes.

namespace {

// Without attributes the element leaves every setting to its default, which is how the cases with
// no width come to expect 8-bit ports. The name and attributes are pasted in unescaped, so a quote
// or an ampersand in them would break the XML. The location is fixed here and must stay equal to
// the point the tests subtract and the one they hand to pictureRows; moving only one of them
// shifts every comparison.
std::string component(std::string_view name, std::string_view attributes = {}) {
  return "<comp lib=\"3\" loc=\"(300,300)\" name=\"" + std::string(name) + "\">" + std::string(attributes) + "</comp>";
}

// The result is meant to be passed as the second argument of component. Several results can be
// joined into one string, since component copies its attributes between the tags as they are.
std::string attribute(std::string_view name, std::string_view value) {
  return "<a name=\"" + std::string(name) + "\" val=\"" + std::string(value) + "\"/>";
}

// Both corners move by the same amount, so the size is kept. An adder whose bounds are (260,280)
// to (300,320) becomes (-40,-20) to (0,20), the form the table uses.
Box relative(Box box, FilePoint loc) { return {box.x0 - loc.x, box.y0 - loc.y, box.x1 - loc.x, box.y1 - loc.y}; }

// The position is an offset from the component's location, and the width is in bits.
struct PortFact {
  int x, y, width;
};

struct Fact {
  const char* what;  // the measured case
  std::string elements;
  Box bounds;  // the editor's, relative to the location
  // Ink reaches past the bounds because the outline is two pixels thick and the port marks stick
  // out. For the adder, the outline's top rows are y -21 and -20 and its bottom rows 19 and 20,
  // while the marks reach x -42 on the left and x 1 on the right. A port on the bottom edge adds
  // one more row: the adder ends at 21, the negator, which has none there, at 20.
  Box ink;     // the editor's ink box, relative to the location
  // The order counts, as the test compares port i of the rule with entry i here. An empty list
  // means that the ports of this case are not compared, not that the component has none.
  std::vector<PortFact> ports;
};

// The port widths follow from what each port must be able to hold. A 32-bit shifter needs 5 bits
// for its distance, 0 to 31. A BitAdder counts ones: one 8-bit input gives 0 to 8, so 4 bits; two
// give up to 16, so 5; four give up to 32, so 6. A BitFinder on 8 bits gives a position from 0 to
// 7, so 3 bits. The BitAdder's height is 10 per input: three would need only 30 and get 40, eight
// get 80 (-35 to 45), nine get 90 (-45 to 45).
const Fact kFacts[] = {
    // editor-facts.md: adder.
    {"adder", component("Adder"), {-40, -20, 0, 20}, {-42, -21, 1, 21},
     {{-40, -10, 8}, {-40, 10, 8}, {0, 0, 8}, {-20, -20, 1}, {-20, 20, 1}}},
    // measure.py: adder_west: the kinds of this library have no facing.
    {"adder_west", component("Adder", attribute("facing", "west")), {-40, -20, 0, 20}, {-42, -21, 1, 21}, {}},
    {"sub_w32", component("Subtractor", attribute("width", "32")), {-40, -20, 0, 20}, {-42, -21, 1, 21},
     {{-40, -10, 32}, {-40, 10, 32}, {0, 0, 32}, {-20, -20, 1}, {-20, 20, 1}}},
    {"mul", component("Multiplier"), {-40, -20, 0, 20}, {-42, -21, 1, 21},
     {{-40, -10, 8}, {-40, 10, 8}, {0, 0, 8}, {-20, -20, 8}, {-20, 20, 8}}},
    {"div", component("Divider"), {-40, -20, 0, 20}, {-42, -21, 1, 21},
     {{-40, -10, 8}, {-40, 10, 8}, {0, 0, 8}, {-20, -20, 8}, {-20, 20, 8}}},
    {"neg", component("Negator"), {-40, -20, 0, 20}, {-42, -21, 1, 20}, {{-40, 0, 8}, {0, 0, 8}}},
    {"cmp", component("Comparator"), {-40, -20, 0, 20}, {-42, -21, 1, 20},
     {{-40, -10, 8}, {-40, 10, 8}, {0, -10, 1}, {0, 0, 1}, {0, 10, 1}}},
    {"shift_w32", component("Shifter", attribute("width", "32")), {-40, -20, 0, 20}, {-42, -21, 1, 20},
     {{-40, -10, 32}, {-40, 10, 5}, {0, 0, 32}}},
    // measure.py: bitadd, bitadd_in2, bitadd_in3, bitadd_in4, bitadd_in8,
    // bitadd_in9 (the editor's name of the kind, "BitAdder"): the box grows
    // about the inputs, 40 high at the least.
    {"bitadd", component("BitAdder"), {-40, -20, 0, 20}, {-42, -21, 1, 20}, {{-40, 0, 8}, {0, 0, 4}}},
    {"bitadd_in2", component("BitAdder", attribute("inputs", "2")), {-40, -20, 0, 20}, {-42, -21, 1, 20},
     {{-40, -10, 8}, {-40, 10, 8}, {0, 0, 5}}},
    {"bitadd_in3", component("BitAdder", attribute("inputs", "3")), {-40, -20, 0, 20}, {-42, -21, 1, 20},
     {{-40, -10, 8}, {-40, 0, 8}, {-40, 10, 8}, {0, 0, 5}}},
    {"bitadd_in4", component("BitAdder", attribute("inputs", "4")), {-40, -15, 0, 25}, {-42, -16, 1, 25},
     {{-40, -10, 8}, {-40, 0, 8}, {-40, 10, 8}, {-40, 20, 8}, {0, 0, 6}}},
    {"bitadd_in8", component("BitAdder", attribute("inputs", "8")), {-40, -35, 0, 45}, {-42, -36, 1, 45}, {}},
    {"bitadd_in9", component("BitAdder", attribute("inputs", "9")), {-40, -45, 0, 45}, {-42, -46, 1, 45}, {}},
    // measure.py: bitfind ("BitFinder").
    {"bitfind", component("BitFinder"), {-40, -20, 0, 20}, {-42, -21, 1, 21},
     {{-40, 0, 8}, {0, 0, 3}, {-20, 20, 1}}},
};

// Each edge has its own expectation, so a failure shows which sides are off: two opposite edges
// wrong by the same amount mean a shifted box, a single one a wrong size. None of them stops the
// calling test, so ink and ports are still checked after wrong bounds.
void expectBox(Box actual, Box expected, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(actual.x0, expected.x0);
  EXPECT_EQ(actual.y0, expected.y0);
  EXPECT_EQ(actual.x1, expected.x1);
  EXPECT_EQ(actual.y1, expected.y1);
}

// Catches a box of the wrong size, a port out of place or of the wrong
// width, and ink beyond the editor's (the ink boxes match exactly).
TEST(ArithmeticRules, MatchTheEditorsBoundsPortsAndInk) {
  for (const Fact& fact : kFacts) {
    SCOPED_TRACE(fact.what);
    const SingleComponent single = drawSingleComponent(fact.elements);
    if (single.rule == nullptr) continue;
    // Geometry and ink come back in the circuit's coordinates, so both need this point taken off
    // before they can be compared with the table. It must match the loc that component writes.
    const FilePoint loc{300, 300};
    expectBox(relative(single.geometry.bounds, loc), fact.bounds, "bounds");
    expectBox(relative(inkBox(single.pixels), loc), fact.ink, "ink");
    if (fact.ports.empty()) continue;
    // This has to be an ASSERT, since the loop below indexes the rule's ports by the length of the
    // expected list and would read past the end of a shorter one. A wrong count therefore ends the
    // whole test, and the later rows of the table are not tried.
    ASSERT_EQ(single.geometry.ports.size(), fact.ports.size());
    for (std::size_t i = 0; i < fact.ports.size(); ++i) {
      SCOPED_TRACE("port " + std::to_string(i));
      EXPECT_EQ(single.geometry.ports[i].at.x - loc.x, fact.ports[i].x);
      EXPECT_EQ(single.geometry.ports[i].at.y - loc.y, fact.ports[i].y);
      EXPECT_EQ(single.geometry.ports[i].width, fact.ports[i].width);
    }
  }
}

// Catches the grey "c in" and "c out" out of place or black, the plus sign
// and the port marks. Measured: editor export of `adder`, tl file, the whole
// component (rows y-22..y+22, columns x-43..x+2).
TEST(ArithmeticRules, DrawTheAdderAsTheEditor) {
  const SingleComponent single = drawSingleComponent(component("Adder"));
  // Row i is y = i - 22 and column j is x = j - 43. The plus sign, for instance, has its upright
  // in columns 32 and 33, x -11 and -10, and in rows 16 to 27, y -6 to 5. A g is a grey pixel, a #
  // a black one, and a dot has no ink.
  const std::vector<std::string> expected = {
      "..............................................",
      "..##########################################..",
      "..##########################################..",
      "..##..................###.................##..",
      "..##......................................##..",
      "..##......................................##..",
      "..##......................................##..",
      "..##......................................##..",
      "..##....................g.................##..",
      "..##......................................##..",
      "..##..........ggg.......g..g.ggg..........##..",
      "..###........gg..g......g..gg...g.........##..",
      ".####........g..........g..g....g.........##..",
      "..###........g..........g..g....g.........##..",
      "..##.........g..........g..g....g.........##..",
      "..##.........gg..g......g..g....g.........##..",
      "..##..........ggg.......g..g....##........##..",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##.......................############...###.",
      "..##.......................############..####.",
      "..##............................##........###.",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##............................##........##..",
      "..##......................................##..",
      "..##......................................##..",
      "..##...............................g......##..",
      "..###..............................g......##..",
      ".####....ggg........gggg...g....g.gggg....##..",
      "..###...gg..g......gg..gg..g....g..g......##..",
      "..##....g..........g....g..g....g..g......##..",
      "..##....g..........g....g..g....g..g......##..",
      "..##....g..........g....g..g....g..g......##..",
      "..##....gg..g......gg..gg..g...gg..g......##..",
      "..##.....ggg........gggg....ggg.g..ggg....##..",
      "..##......................................##..",
      "..##......................................##..",
      "..##########################################..",
      "..##########################################..",
      "......................###.....................",
      "..............................................",
  };
  // Both ends of each range are included, which gives 46 columns and 45 rows. The window is one
  // pixel larger than the adder's ink box on each side, so the blank frame of the expected picture
  // also catches ink that strays just outside it.
  EXPECT_EQ(pictureRows(single.pixels, {300, 300}, -43, -22, 2, 22), expected);
}

// Catches a symbol of the wrong operator or shift, or one out of place.
// Measured: editor exports of the cases named, tl files, pixel for pixel.
TEST(ArithmeticRules, DrawEachSymbolAsTheEditor) {
  // One symbol cut out of its component, so that a failure points at the symbol rather than at the
  // outline or the labels around it.
  struct Case {
    const char* what;
    std::string elements;
    // The window as offsets from the location, both ends included. It has to agree with rows,
    // which needs y1 - y0 + 1 strings of x1 - x0 + 1 characters: the subtractor's -18 to -2 by -2
    // to 1 makes 4 strings of 17. Changing a window means cutting the rows anew.
    int x0, y0, x1, y1;
    std::vector<std::string> rows;
  };
  // Some windows take in more than the symbol. Where x1 is -2, the lone # in the last column is
  // the left tip of an output port's mark, at y 0, and for the comparator also at -10 and 10. The
  // grey pixels in the first row of the multiplier and the divider belong to a label above the
  // symbol. The shifter windows end at x -3 and so leave the mark out. Their "lr" and "ar"
  // pictures differ only in three pixels at x -13, the gap in the arrow's tail.
  const Case kCases[] = {
      {"sub", component("Subtractor"), -18, -2, -2, 1, {
        ".................",
        "..############...",
        "..############..#",
        ".................",
      }},
      {"mul", component("Multiplier"), -18, -6, -2, 5, {
        "..g#...g.....#...",
        "..###.......##...",
        "...###.....##....",
        "....###...##.....",
        ".....###.##......",
        "......####.......",
        ".......###......#",
        "......#####......",
        ".....##..###.....",
        "....##....###....",
        "...##......###...",
        "..##........##...",
      }},
      {"div", component("Divider"), -18, -6, -2, 6, {
        "gg....g##g...g...",
        "......####.......",
        ".......##........",
        ".................",
        ".................",
        "..############...",
        "..############..#",
        ".................",
        ".................",
        ".................",
        ".......##........",
        "......####.......",
        ".......##........",
      }},
      {"neg", component("Negator"), -18, -2, -2, 6, {
        ".................",
        ".........#....#..",
        "..........#..#..#",
        "..........#..#...",
        "......###..##....",
        "..........#..#...",
        "..........#..#...",
        ".........#....#..",
        ".................",
      }},
      {"cmp", component("Comparator"), -18, -12, -2, 15, {
        ".................",
        "......##.........",
        ".......####.....#",
        "...........###...",
        "...........###...",
        ".......####......",
        "......##.........",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        "................#",
        "......########...",
        ".................",
        "......########...",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        "............##...",
        ".........####...#",
        "......###........",
        "......###........",
        ".........####....",
        "............##...",
        ".................",
      }},
      {"shift_ll", component("Shifter", attribute("shift", "ll")), -17, -8, -3, 4, {
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
        ".....#.........",
        "....##.........",
        "...#########...",
        "..##########...",
        "...#########...",
        "....##.........",
        ".....#.........",
        "...............",
      }},
      {"shift_lr", component("Shifter", attribute("shift", "lr")), -17, -8, -3, 4, {
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
        "........#......",
        "........##.....",
        "..#########....",
        "..##########...",
        "..#########....",
        "........##.....",
        "........#......",
        "...............",
      }},
      {"shift_ar", component("Shifter", attribute("shift", "ar")), -17, -8, -3, 4, {
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
        "........#......",
        "........##.....",
        "..##.######....",
        "..##.#######...",
        "..##.######....",
        "........##.....",
        "........#......",
        "...............",
      }},
      {"shift_rl", component("Shifter", attribute("shift", "rl")), -17, -8, -3, 4, {
        "...............",
        "..##########...",
        "..##########...",
        "..##......##...",
        "..##......##...",
        "..##....#.##...",
        "..##...##.##...",
        "..##..######...",
        "..##.#######...",
        "......######...",
        ".......##......",
        "........#......",
        "...............",
      }},
      {"shift_rr", component("Shifter", attribute("shift", "rr")), -17, -8, -3, 4, {
        "...............",
        "..##########...",
        "..##########...",
        "..##......##...",
        "..##......##...",
        "..##..#...##...",
        "..##..##..##...",
        "..#######.##...",
        "..##########...",
        "..#######......",
        "......##.......",
        "......#........",
        "...............",
      }},
      {"bitadd", component("BitAdder"), -18, -7, -2, 6, {
        ".................",
        ".....##..##......",
        ".....##..##......",
        ".....##..##......",
        "..############...",
        "..############...",
        ".....##..##......",
        ".....##..##.....#",
        "..############...",
        "..############...",
        ".....##..##......",
        ".....##..##......",
        ".....##..##......",
        ".................",
      }},
      {"bitfind_high0", component("BitFinder", attribute("type", "high0")), -38, -17, -2, 18, {
        ".....................................",
        ".........##.................#........",
        "........#...#...............#........",
        "........#...................#........",
        ".......####.#..#.###....#####........",
        "........#...#..##...#..##..##........",
        "........#...#..#....#..#....#........",
        "........#...#..#....#..#....#........",
        "........#...#..#....#..#....#........",
        "........#...#..#....#..##..##........",
        "........#...#..#....#...#####........",
        ".....................................",
        ".....................................",
        "......#..................#...........",
        "......#.......#..........#...........",
        "......#..................#...........",
        "......#.###...#...#####..#.###.......",
        "......##...#..#..##..##..##...#.....#",
        "......#....#..#..#....#..#....#......",
        "......#....#..#..#....#..#....#......",
        "......#....#..#..#....#..#....#......",
        "......#....#..#..##..##..#....#......",
        "......#....#..#...#####..#....#......",
        "......................#..............",
        "..................#..##..............",
        "...................###...............",
        "................####.................",
        "................#..#.................",
        "...............#....#................",
        "...............#....#................",
        "...............#....#................",
        "...............#....#................",
        "...............#....#................",
        "................#..#.................",
        "................####.................",
        ".....................................",
      }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const SingleComponent single = drawSingleComponent(c.elements);
    // Whole rows are compared, so a symbol that is right but one pixel off fails as well. The
    // expectation lets the loop go on, and one run shows every symbol that differs.
    EXPECT_EQ(pictureRows(single.pixels, {300, 300}, c.x0, c.y0, c.x1, c.y1), c.rows);
  }
}

// Catches a shift type the editor does not know drawn as anything but its
// default, the logical left shift.
TEST(ArithmeticRules, DrawAnUnknownShiftAsTheLogicalLeftShift) {
  // The reference has no shift attribute at all, so it shows what the rule draws by default.
  // Comparing two fresh drawings needs no stored picture, and the test holds even if the look of
  // the shifter changes.
  const SingleComponent known = drawSingleComponent(component("Shifter"));
  const SingleComponent unknown = drawSingleComponent(component("Shifter", attribute("shift", "sideways")));
  // The window is that of the whole component, as for the adder, so an unknown value may not
  // disturb the outline or the port marks either.
  EXPECT_EQ(pictureRows(unknown.pixels, {300, 300}, -43, -22, 2, 22),
            pictureRows(known.pixels, {300, 300}, -43, -22, 2, 22));
}

}  // namespace
