#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/component_attributes.h"

#include "support/editor_fixture.h"
#include "support/measured_fact.h"
#include "support/editor_picture_rows.h"

// The Plexers library against the editor's own pictures. Unless a row says
// otherwise, each fact was measured from the editor's export (PNG, 100 %,
// printer view) of a circuit holding that one component at (300,300): the
// bounds from the tl and br files as measure.py gives them, the ink box from
// the tl file, the ports from the marks the editor draws on them. The widths
// of the ports are those the user guide gives the attributes.

namespace {

std::string component(std::string_view name, std::string_view attributes = {}) {
  return "<comp lib=\"2\" loc=\"(300,300)\" name=\"" + std::string(name) + "\">" + std::string(attributes) + "</comp>";
}

// The slanted edges' corners and the ends of the select lines land up to a
// pixel away from the editor's (its strokes are normalised in ways a
// rectangle of whole pixels cannot follow exactly at every corner).
constexpr double kInkTolerance = 1;

const Fact kFacts[] = {
    // editor-facts.md: mux, mux_sel2, mux_w8.
    {"mux", component("Multiplexer"), {-30, -20, 0, 20}, {-32, -21, 1, 21},
     {{-30, -10, 1}, {-30, 10, 1}, {0, 0, 1}, {-20, 20, 1}, {-10, 20, 1}}},
    {"mux_sel2", component("Multiplexer", attribute("select", "2")), {-40, -30, 0, 30}, {-42, -31, 1, 31},
     {{-40, -20, 1}, {-40, -10, 1}, {-40, 0, 1}, {-40, 10, 1}, {0, 0, 1}, {-20, 20, 2}, {-10, 20, 1}}},
    {"mux_w8", component("Multiplexer", attribute("width", "8")), {-30, -20, 0, 20}, {-32, -21, 1, 21},
     {{-30, -10, 8}, {-30, 10, 8}, {0, 0, 8}, {-20, 20, 1}, {-10, 20, 1}}},
    // measure.py: mux_west, mux_north, mux_south: the first input stays at
    // the top or the left, the select lines below or left.
    {"mux_west", component("Multiplexer", attribute("facing", "west")), {0, -20, 30, 20}, {-2, -21, 31, 21},
     {{30, -10, 1}, {30, 10, 1}, {0, 0, 1}, {20, 20, 1}, {10, 20, 1}}},
    {"mux_north", component("Multiplexer", attribute("facing", "north")), {-20, 0, 20, 30}, {-22, -1, 20, 31},
     {{-10, 30, 1}, {10, 30, 1}, {0, 0, 1}, {-20, 20, 1}, {-20, 10, 1}}},
    {"mux_south", component("Multiplexer", attribute("facing", "south")), {-20, -30, 20, 0}, {-22, -31, 21, 1},
     {{-10, -30, 1}, {10, -30, 1}, {0, 0, 1}, {-20, -20, 1}, {-20, -10, 1}}},
    // measure.py: mux_tr, mux_tr_north: "tr" moves the select lines across.
    {"mux_tr", component("Multiplexer", attribute("selloc", "tr")), {-30, -20, 0, 20}, {-32, -21, 1, 21},
     {{-30, -10, 1}, {-30, 10, 1}, {0, 0, 1}, {-20, -20, 1}, {-10, -20, 1}}},
    {"mux_tr_north", component("Multiplexer", attribute("facing", "north") + attribute("selloc", "tr")),
     {-20, 0, 20, 30}, {-21, -1, 21, 31},
     {{-10, 30, 1}, {10, 30, 1}, {0, 0, 1}, {20, 20, 1}, {20, 10, 1}}},
    // measure.py: mux_noen: without the enable input.
    {"mux_noen", component("Multiplexer", attribute("enable", "false")), {-30, -20, 0, 20}, {-32, -21, 1, 21},
     {{-30, -10, 1}, {-30, 10, 1}, {0, 0, 1}, {-20, 20, 1}}},
    // measure.py: mux_sel4_n (as in the corpus), mux_sel5: 10 per input and 20 to spare.
    {"mux_sel4_n", component("Multiplexer", attribute("select", "4") + attribute("facing", "north")),
     {-90, 0, 90, 40}, {-91, -1, 90, 41}, {}},
    {"mux_sel5", component("Multiplexer", attribute("select", "5")), {-40, -170, 0, 170}, {-42, -171, 1, 171}, {}},
    // measure.py: mux_size20: the editor 2.7.1 has no size for a multiplexer.
    {"mux_size20", component("Multiplexer", attribute("size", "20") + attribute("select", "2")),
     {-40, -30, 0, 30}, {-42, -31, 1, 31}, {}},
    // measure.py: demux, demux_north, demux_sel3_w: the multiplexer turned
    // round, its location at the data input.
    {"demux", component("Demultiplexer"), {0, -20, 30, 20}, {-2, -21, 31, 21},
     {{30, -10, 1}, {30, 10, 1}, {0, 0, 1}, {20, 20, 1}, {10, 20, 1}}},
    {"demux_north", component("Demultiplexer", attribute("facing", "north")), {-20, -30, 20, 0}, {-22, -31, 21, 1},
     {{-10, -30, 1}, {10, -30, 1}, {0, 0, 1}, {-20, -20, 1}, {-20, -10, 1}}},
    {"demux_sel3_w", component("Demultiplexer", attribute("select", "3") + attribute("facing", "west")),
     {-40, -50, 0, 50}, {-42, -51, 1, 51}, {}},
    // measure.py: dec, dec_sel2, dec_tr, dec_sel4_s_noen: a demultiplexer
    // without data input, its location at the select input.
    {"dec", component("Decoder"), {-20, -40, 10, 0}, {-21, -41, 11, 1},
     {{10, -30, 1}, {10, -10, 1}, {0, 0, 1}, {-10, 0, 1}}},
    {"dec_sel2", component("Decoder", attribute("select", "2")), {-20, -50, 20, 10}, {-21, -51, 21, 10},
     {{20, -40, 1}, {20, -30, 1}, {20, -20, 1}, {20, -10, 1}, {0, 0, 2}, {-10, 0, 1}}},
    {"dec_tr", component("Decoder", attribute("selloc", "tr")), {-20, 0, 10, 40}, {-21, -1, 11, 40},
     {{10, 10, 1}, {10, 30, 1}, {0, 0, 1}, {-10, 0, 1}}},
    {"dec_sel4_s_noen",
     component("Decoder", attribute("facing", "south") + attribute("select", "4") + attribute("enable", "false")),
     {-10, -20, 170, 20}, {-11, -21, 170, 21}, {}},
    // measure.py: pri, pri_north, pri_sel1: a box of 2^select inputs.
    {"pri", component("Priority Encoder"), {-40, -40, 0, 50}, {-42, -41, 1, 51},
     {{-40, -30, 1}, {-40, -20, 1}, {-40, -10, 1}, {-40, 0, 1}, {-40, 10, 1}, {-40, 20, 1}, {-40, 30, 1},
      {-40, 40, 1}, {0, 0, 3}, {0, 10, 1}, {-20, -40, 1}, {-20, 50, 1}}},
    {"pri_north", component("Priority Encoder", attribute("facing", "north")), {-40, 0, 50, 40}, {-42, -1, 51, 41},
     {}},
    {"pri_sel1", component("Priority Encoder", attribute("select", "1")), {-40, -10, 0, 20}, {-42, -11, 1, 21},
     {{-40, 0, 1}, {-40, 10, 1}, {0, 0, 1}, {0, 10, 1}, {-20, -10, 1}, {-20, 20, 1}}},
    // measure.py: bitsel, bitsel_south, bitsel_g4w16 (the editor's name of
    // the kind, "BitSelector"); it has no select location.
    {"bitsel", component("BitSelector"), {-30, -15, 0, 15}, {-32, -16, 1, 16}, {{-30, 0, 8}, {0, 0, 1}, {-10, 10, 3}}},
    {"bitsel_south", component("BitSelector", attribute("facing", "south")), {-15, -30, 15, 0}, {-16, -31, 16, 1},
     {}},
    {"bitsel_g4w16", component("BitSelector", attribute("group", "4") + attribute("width", "16")),
     {-30, -15, 0, 15}, {-32, -16, 1, 16}, {{-30, 0, 16}, {0, 0, 4}, {-10, 10, 2}}},
    {"bitsel_tr", component("BitSelector", attribute("selloc", "tr")), {-30, -15, 0, 15}, {-32, -16, 1, 16},
     {{-30, 0, 8}, {0, 0, 1}, {-10, 10, 3}}},
};

void expectBox(Box actual, Box expected, double tolerance, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.x0, expected.x0, tolerance);
  EXPECT_NEAR(actual.y0, expected.y0, tolerance);
  EXPECT_NEAR(actual.x1, expected.x1, tolerance);
  EXPECT_NEAR(actual.y1, expected.y1, tolerance);
}

// Catches a wrong size, turn or mirror of a kind, a port out of place or of
// the wrong width, and ink that strays from the editor's.
TEST(PlexersRules, MatchTheEditorsBoundsPortsAndInk) {
  for (const Fact& fact : kFacts) {
    SCOPED_TRACE(fact.what);
    const SingleComponent single = drawSingleComponent(fact.elements);
    if (single.rule == nullptr) continue;
    const FilePoint loc{300, 300};
    expectBox(relative(single.geometry.bounds, loc), fact.bounds, 0, "bounds");
    expectBox(relative(inkBox(single.pixels), loc), fact.ink, kInkTolerance, "ink");
    if (fact.ports.empty()) continue;
    ASSERT_EQ(single.geometry.ports.size(), fact.ports.size());
    for (std::size_t i = 0; i < fact.ports.size(); ++i) {
      SCOPED_TRACE("port " + std::to_string(i));
      EXPECT_EQ(single.geometry.ports[i].at.x - loc.x, fact.ports[i].x);
      EXPECT_EQ(single.geometry.ports[i].at.y - loc.y, fact.ports[i].y);
      EXPECT_EQ(single.geometry.ports[i].width, fact.ports[i].width);
    }
  }
}

// Catches slanted edges off by the quarter unit the editor moves them, the
// grey "0" of the first input out of place and the "MUX" text. Measured:
// editor export of `mux`, tl file, rows y-22..y+11, columns x-33..x+2.
TEST(PlexersRules, DrawTheMultiplexersUpperHalfAsTheEditor) {
  const SingleComponent single = drawSingleComponent(component("Multiplexer"));
  const std::vector<std::string> expected = {
      "....................................",
      "..##................................",
      "..#####.............................",
      "..########..........................",
      "..##...######.......................",
      "..##......######....................",
      "..##.........######.................",
      "..##............######..............",
      "..##....gggg.......######...........",
      "..##....g..g..........######........",
      "..##...g....g............######.....",
      "..##...g....g...............######..",
      ".####..g....g..................###..",
      "..##...g....g...................##..",
      "..##...g....g...................##..",
      "..##....g..g....................##..",
      "..##....gggg....................##..",
      "..##............................##..",
      "..##............................##..",
      "..##..#......#..#.....#.##...##.##..",
      "..##..##....##..#.....#..#...#..##..",
      "..##..##....##..#.....#...#.#...##..",
      "..##..#.#..#.#..#.....#...#.#..####.",
      "..##..#.#..#.#..#.....#....#....##..",
      "..##..#..##..#..#.....#...#.#...##..",
      "..##..#..##..#..#.....#...#.#...##..",
      "..##..#......#..##...##..#...#..##..",
      "..##..#......#...#####..#.....#.##..",
      "..##............................##..",
      "..##............................##..",
      "..##............................##..",
      "..##............................##..",
      ".####......ccccc.............#####..",
      "..##.......ccccc..........#######...",
  };
  EXPECT_EQ(pictureRows(single.pixels, {300, 300}, -33, -22, 2, 11), expected);
}

// Catches a decoder placed by its data side instead of its select input, and
// its outputs' grey "0" and "Decd" text. Measured: editor export of `dec`, tl
// file, rows y-43..y-11, columns x-23..x+12.
TEST(PlexersRules, DrawTheDecoderAboveItsSelectInput) {
  const SingleComponent single = drawSingleComponent(component("Decoder"));
  const std::vector<std::string> expected = {
      "....................................",
      "....................................",
      "................................##..",
      ".............................#####..",
      "..........................########..",
      ".......................#######..##..",
      "....................#######.....##..",
      ".................#######........##..",
      "..............#######...........##..",
      "...........#######......gggg....##..",
      "........#######.........g..g....##..",
      ".....#######...........g....g...##..",
      "..#######..............g....g...##..",
      "..####.................g....g..####.",
      "..##...................g....g...##..",
      "..##...................g....g...##..",
      "..##....................g..g....##..",
      "..##....................gggg....##..",
      "..##............................##..",
      "..##............................##..",
      "..######........................##..",
      "..##....#.......................##..",
      "..##.....#...####....###....######..",
      "..##.....#..##..##..##..#..##..###..",
      "..##.....#..#....#..#......#....##..",
      "..##.....#..######..#......#....##..",
      "..##.....#..#.......#......#....##..",
      "..##....#...##...#..##..#..##..###..",
      "..######.....####....###....######..",
      "..##............................##..",
      "..##............................##..",
      "..##............................##..",
      "..##............................##..",
  };
  EXPECT_EQ(pictureRows(single.pixels, {300, 300}, -23, -43, 12, -11), expected);
}

// The first and last column and row (inclusive) of the pixels of one colour,
// and how many there are; an empty box (x0 > x1) without any.
struct ColourSpread {
  Box box{1, 1, 0, 0};
  int count = 0;
};

ColourSpread colourSpread(const EditorPixels& pixels, std::uint32_t rgb, FilePoint origin) {
  ColourSpread spread;
  for (int row = 0; row < pixels.view.height; ++row) {
    for (int column = 0; column < pixels.view.width; ++column) {
      if ((pixels.argb[static_cast<std::size_t>(row) * pixels.view.width + column] & 0xFFFFFF) != rgb) continue;
      const double x = pixels.view.originX + column - origin.x, y = pixels.view.originY + row - origin.y;
      spread.box = spread.count == 0 ? Box{x, y, x, y} : unitedBox(spread.box, {x, y, x, y});
      ++spread.count;
    }
  }
  return spread;
}

// Catches the grey "0" of the first data port or the light grey select dot
// on the wrong side, at the wrong inset, or partly hidden where the editor
// shows it. Measured: the #808080 and #c0c0c0 pixels of the editor's exports
// of the cases named (tl files), their spread and count.
TEST(PlexersRules, PutTheGreyMarksWhereTheEditorDoes) {
  struct Case {
    const char* what;
    std::string elements;
    Box grey;
    int greyCount;
    Box lightGrey;
    int lightGreyCount;
  };
  const Case kCases[] = {
      {"mux", component("Multiplexer"), {-26, -14, -21, -6}, 22, {-23, 10, -18, 14}, 26},
      {"mux_west", component("Multiplexer", attribute("facing", "west")), {20, -14, 25, -6}, 22, {17, 10, 22, 14}, 26},
      {"mux_north", component("Multiplexer", attribute("facing", "north")),
       {-13, 19, -8, 27}, 20, {-15, 18, -10, 22}, 19},
      {"mux_south", component("Multiplexer", attribute("facing", "south")),
       {-13, -27, -8, -19}, 22, {-15, -22, -10, -18}, 19},
      {"mux_tr", component("Multiplexer", attribute("selloc", "tr")),
       {-26, -14, -21, -6}, 22, {-23, -14, -18, -10}, 21},
      {"mux_sel3", component("Multiplexer", attribute("select", "3")),
       {-36, -44, -31, -36}, 22, {-23, 32, -18, 36}, 26},
      {"demux", component("Demultiplexer"), {20, -14, 25, -6}, 22, {17, 10, 22, 14}, 26},
      {"demux_north", component("Demultiplexer", attribute("facing", "north")),
       {-13, -24, -8, -16}, 19, {-15, -22, -10, -18}, 18},
      {"demux_south", component("Demultiplexer", attribute("facing", "south")),
       {-13, 18, -8, 26}, 19, {-15, 18, -10, 22}, 16},
      {"demux_tr_west", component("Demultiplexer", attribute("facing", "west") + attribute("selloc", "tr")),
       {-26, -14, -21, -6}, 22, {-23, -14, -18, -10}, 21},
      {"dec", component("Decoder"), {0, -34, 5, -26}, 22, {-3, -10, 2, -6}, 26},
      {"dec_north", component("Decoder", attribute("facing", "north")), {7, -4, 12, 4}, 20, {5, -2, 10, 2}, 18},
      {"dec_tr_south", component("Decoder", attribute("facing", "south") + attribute("selloc", "tr")),
       {-33, -2, -28, 6}, 20, {-11, -2, -6, 2}, 17},
      {"pri_north", component("Priority Encoder", attribute("facing", "north")),
       {-33, 29, -28, 37}, 22, {1, 1, 0, 0}, 0},
      {"pri_west", component("Priority Encoder", attribute("facing", "west")), {30, -34, 35, -26}, 22, {1, 1, 0, 0}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const SingleComponent single = drawSingleComponent(c.elements);
    const ColourSpread grey = colourSpread(single.pixels, 0x808080, {300, 300});
    expectBox(grey.box, c.grey, 0, "grey");
    EXPECT_EQ(grey.count, c.greyCount);
    const ColourSpread lightGrey = colourSpread(single.pixels, 0xC0C0C0, {300, 300});
    if (c.lightGreyCount > 0) expectBox(lightGrey.box, c.lightGrey, 0, "light grey");
    EXPECT_EQ(lightGrey.count, c.lightGreyCount);
  }
}

// Catches the enable line drawn whatever the attribute says (or missing
// without it). Measured: editor exports of `mux` and `mux_noen`: the stub at
// x-10 covers rows y+16..y+21, columns x-11..x-9 only with the enable input.
TEST(PlexersRules, DrawTheEnableLineOnlyWithTheEnableInput) {
  const SingleComponent with = drawSingleComponent(component("Multiplexer"));
  const SingleComponent without = drawSingleComponent(component("Multiplexer", attribute("enable", "false")));
  for (int y = 316; y <= 321; ++y) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(with.pixels.inked(290, y));
    EXPECT_FALSE(without.pixels.inked(290, y));
  }
  // The select line stays at x-20 in both.
  EXPECT_TRUE(without.pixels.inked(280, 319));
}

// Catches a select value the editor would not take read as it stands: it
// keeps its default of one select bit.
TEST(PlexersRules, ReadAnUnusableSelectAsOneBit) {
  for (const char* value : {"0", "6", "two"}) {
    SCOPED_TRACE(value);
    const SingleComponent single = drawSingleComponent(component("Multiplexer", attribute("select", value)));
    expectBox(relative(single.geometry.bounds, {300, 300}), {-30, -20, 0, 20}, 0, "bounds");
  }
}

}  // namespace
