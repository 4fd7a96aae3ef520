#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace {

// Facts measured from the editor's own pictures: one component at (300,300)
// per circuit, exported with editor-export (tl and br reference wires, as in
// editor-facts.md section 1); numbers relative to the location. "shaped" rows
// are the editor's default preferences, "rectangular" rows the same export with
// its gate shape preference set to rectangular.
struct BoundsCase {
  const char* what;  // measured case
  const char* elements;
  bool rectangularGates;
  Box bounds;
  Box ink;  // the editor's ink box
};

const BoundsCase kBoundsCases[] = {
    {"and_def", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"/>)x", false, {-50, -25, 0, 25}, {-50, -26, 0, 25}},
    {"and_s30_i5", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="size" val="30"/><a name="inputs" val="5"/></comp>)x", false, {-30, -25, 0, 25}, {-30, -26, 0, 25}},
    {"and_s70_i4", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="size" val="70"/><a name="inputs" val="4"/></comp>)x", false, {-70, -35, 0, 35}, {-70, -36, 0, 35}},
    {"and_s50_i6", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="6"/></comp>)x", false, {-50, -35, 0, 35}, {-50, -36, 0, 35}},
    {"and_i32", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="32"/></comp>)x", false, {-50, -165, 0, 165}, {-50, -166, 0, 165}},
    {"and_neg02", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="3"/><a name="negate0" val="true"/><a name="negate2" val="true"/></comp>)x", false, {-60, -25, 0, 25}, {-60, -26, 0, 25}},
    {"and_west", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="facing" val="west"/><a name="inputs" val="3"/></comp>)x", false, {0, -25, 50, 25}, {-1, -26, 49, 25}},
    {"or_s70_i9", R"x(<comp lib="1" loc="(300,300)" name="OR Gate"><a name="size" val="70"/><a name="inputs" val="9"/></comp>)x", false, {-70, -45, 0, 45}, {-71, -46, 0, 45}},
    {"or_s30_neg1", R"x(<comp lib="1" loc="(300,300)" name="OR Gate"><a name="size" val="30"/><a name="inputs" val="3"/><a name="negate1" val="true"/></comp>)x", false, {-40, -15, 0, 15}, {-37, -16, 0, 15}},
    {"nand_s70_i3", R"x(<comp lib="1" loc="(300,300)" name="NAND Gate"><a name="size" val="70"/><a name="inputs" val="3"/></comp>)x", false, {-80, -35, 0, 35}, {-80, -36, 0, 35}},
    {"nor_north", R"x(<comp lib="1" loc="(300,300)" name="NOR Gate"><a name="facing" val="north"/><a name="inputs" val="3"/></comp>)x", false, {-25, 0, 25, 60}, {-26, -1, 25, 61}},
    {"xor_s30_i9", R"x(<comp lib="1" loc="(300,300)" name="XOR Gate"><a name="size" val="30"/><a name="inputs" val="9"/></comp>)x", false, {-40, -45, 0, 45}, {-41, -46, 0, 45}},
    {"xnor_south", R"x(<comp lib="1" loc="(300,300)" name="XNOR Gate"><a name="facing" val="south"/><a name="inputs" val="3"/></comp>)x", false, {-25, -70, 25, 0}, {-26, -71, 26, 0}},
    {"xnor_s70_i2", R"x(<comp lib="1" loc="(300,300)" name="XNOR Gate"><a name="size" val="70"/><a name="inputs" val="2"/></comp>)x", false, {-90, -35, 0, 35}, {-91, -36, 0, 36}},
    {"odd_def", R"x(<comp lib="1" loc="(300,300)" name="Odd Parity"/>)x", false, {-50, -25, 0, 25}, {-51, -26, 0, 25}},
    {"even_s30_i9", R"x(<comp lib="1" loc="(300,300)" name="Even Parity"><a name="size" val="30"/><a name="inputs" val="9"/></comp>)x", false, {-30, -45, 0, 45}, {-31, -46, 0, 45}},
    {"not_def", R"x(<comp lib="1" loc="(300,300)" name="NOT Gate"/>)x", false, {-30, -9, 0, 9}, {-32, -8, 1, 8}},
    {"not_s20_label", R"x(<comp lib="1" loc="(300,300)" name="NOT Gate"><a name="size" val="20"/><a name="label" val="HIxg"/></comp>)x", false, {-23, -21, 3, 9}, {-22, -18, 1, 7}},
    {"not_label_n", R"x(<comp lib="1" loc="(300,300)" name="NOT Gate"><a name="label" val="HIxg"/><a name="facing" val="north"/></comp>)x", false, {-9, -14, 28, 30}, {-8, -11, 26, 31}},
    {"buf_south", R"x(<comp lib="1" loc="(300,300)" name="Buffer"><a name="facing" val="south"/></comp>)x", false, {-9, -20, 9, 0}, {-8, -21, 8, 1}},
    {"cbuf_def", R"x(<comp lib="1" loc="(300,300)" name="Controlled Buffer"/>)x", false, {-20, -10, 0, 10}, {-20, -8, 0, 11}},
    {"cbuf_left_n", R"x(<comp lib="1" loc="(300,300)" name="Controlled Buffer"><a name="control" val="left"/><a name="facing" val="north"/></comp>)x", false, {-10, 0, 10, 20}, {-11, -1, 7, 19}},
    {"cinv_def", R"x(<comp lib="1" loc="(300,300)" name="Controlled Inverter"/>)x", false, {-30, -10, 0, 10}, {-30, -8, 0, 11}},
    {"cinv_s20_label", R"x(<comp lib="1" loc="(300,300)" name="Controlled Inverter"><a name="size" val="20"/><a name="label" val="HIxg"/></comp>)x", false, {-23, -22, 3, 10}, {-22, -19, 1, 11}},
    {"r_and", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="3"/></comp>)x", true, {-50, -25, 0, 25}, {-52, -26, 1, 25}},
    {"r_xnor_neg", R"x(<comp lib="1" loc="(300,300)" name="XNOR Gate"><a name="inputs" val="3"/><a name="negate0" val="true"/></comp>)x", true, {-80, -25, 0, 25}, {-82, -26, 1, 25}},
    {"r_not_label", R"x(<comp lib="1" loc="(300,300)" name="NOT Gate"><a name="label" val="HIxg"/></comp>)x", true, {-30, -23, 0, 9}, {-32, -20, 1, 9}},
};

Box relative(Box box) { return {box.x0 - 300, box.y0 - 300, box.x1 - 300, box.y1 - 300}; }

// Catches bounds that do not follow the editor's box (size, wings, bubbles,
// XOR's second back, labels, facings) and outlines drawn off the editor's.
TEST(GatesRules, BoundsAndInkAsTheEditorDrawsThem) {
  for (const BoundsCase& row : kBoundsCases) {
    SCOPED_TRACE(row.what);
    EditorOptions options;
    options.rectangularGates = row.rectangularGates;
    const SingleComponent single = drawSingleComponent(row.elements, options);
    const Box bounds = relative(single.geometry.bounds);
    EXPECT_EQ(bounds.x0, row.bounds.x0);
    EXPECT_EQ(bounds.y0, row.bounds.y0);
    EXPECT_EQ(bounds.x1, row.bounds.x1);
    EXPECT_EQ(bounds.y1, row.bounds.y1);
    // Within 2: the editor marks the ports of NOT gates, buffers and
    // rectangular symbols with 1- to 2-unit ticks that are not drawn here.
    const Box ink = relative(inkBox(single.pixels));
    EXPECT_NEAR(ink.x0, row.ink.x0, 2);
    EXPECT_NEAR(ink.y0, row.ink.y0, 2);
    EXPECT_NEAR(ink.x1, row.ink.x1, 2);
    EXPECT_NEAR(ink.y1, row.ink.y1, 2);
  }
}

// Input offsets measured by wiring a 1-bit pin to each row of a 2-bit gate
// and seeing which wires the editor showed orange (width clash: connected).
struct PortCase {
  const char* what;
  const char* elements;
  int inputX;
  std::vector<int> inputYs;
};

const PortCase kPortCases[] = {
    {"p_and_def: 5 inputs by default", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"/>)x", -50, {-20, -10, 0, 10, 20}},
    {"p_and_s30_i2", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="size" val="30"/><a name="inputs" val="2"/></comp>)x", -30, {-10, 10}},
    {"p_and_s50_i2", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="2"/></comp>)x", -50, {-20, 20}},
    {"p_or_s50_i3", R"x(<comp lib="1" loc="(300,300)" name="OR Gate"><a name="inputs" val="3"/></comp>)x", -50, {-20, 0, 20}},
    {"p_or_s70_i3", R"x(<comp lib="1" loc="(300,300)" name="OR Gate"><a name="size" val="70"/><a name="inputs" val="3"/></comp>)x", -70, {-30, 0, 30}},
    {"p_and_s70_i4", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="size" val="70"/><a name="inputs" val="4"/></comp>)x", -70, {-20, 0, 20, 40}},
    {"p_nand_s30_i4", R"x(<comp lib="1" loc="(300,300)" name="NAND Gate"><a name="size" val="30"/><a name="inputs" val="4"/></comp>)x", -40, {-20, -10, 10, 20}},
    {"p_and_s50_i6", R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="6"/></comp>)x", -50, {-30, -20, -10, 10, 20, 30}},
    {"p_xor_s70_i9", R"x(<comp lib="1" loc="(300,300)" name="XOR Gate"><a name="size" val="70"/><a name="inputs" val="9"/></comp>)x", -80, {-40, -30, -20, -10, 0, 10, 20, 30, 40}},
    {"p_odd_s70_i2", R"x(<comp lib="1" loc="(300,300)" name="Odd Parity"><a name="size" val="70"/><a name="inputs" val="2"/></comp>)x", -70, {-20, 20}},
    {"p_xnor_i3", R"x(<comp lib="1" loc="(300,300)" name="XNOR Gate"><a name="inputs" val="3"/></comp>)x", -70, {-20, 0, 20}},
};

// Catches inputs placed where the editor would not connect a wire.
TEST(GatesRules, InputsWhereTheEditorConnectsWires) {
  for (const PortCase& row : kPortCases) {
    SCOPED_TRACE(row.what);
    const SingleComponent single = drawSingleComponent(row.elements);
    ASSERT_EQ(single.geometry.ports.size(), row.inputYs.size() + 1);
    EXPECT_EQ(single.geometry.ports[0].at.x, 300);
    EXPECT_EQ(single.geometry.ports[0].at.y, 300);
    for (std::size_t index = 0; index < row.inputYs.size(); ++index) {
      EXPECT_EQ(single.geometry.ports[index + 1].at.x - 300, row.inputX);
      EXPECT_EQ(single.geometry.ports[index + 1].at.y - 300, row.inputYs[index]);
    }
  }
}

// Catches 32 inputs laid out other than the editor's 10 apart without a middle row.
TEST(GatesRules, ThirtyTwoInputsLeaveTheMiddleRowFree) {
  const SingleComponent single =
      drawSingleComponent(R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="32"/></comp>)x");
  ASSERT_EQ(single.geometry.ports.size(), 33u);
  EXPECT_EQ(single.geometry.ports[1].at.y - 300, -160);
  EXPECT_EQ(single.geometry.ports[16].at.y - 300, -10);
  EXPECT_EQ(single.geometry.ports[17].at.y - 300, 10);
  EXPECT_EQ(single.geometry.ports[32].at.y - 300, 160);
}

// Catches a negated input left on the back instead of the bubble's far end
// (measured: p_and_neg02, wires to x-60 connect inputs 0 and 2 only).
TEST(GatesRules, NegatedInputsMoveOutToTheBubble) {
  const SingleComponent single = drawSingleComponent(
      R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="3"/><a name="negate0" val="true"/><a name="negate2" val="true"/></comp>)x");
  ASSERT_EQ(single.geometry.ports.size(), 4u);
  EXPECT_EQ(single.geometry.ports[1].at.x - 300, -60);
  EXPECT_EQ(single.geometry.ports[2].at.x - 300, -50);
  EXPECT_EQ(single.geometry.ports[3].at.x - 300, -60);
}

// Catches ports of the data width lost, and the control taken for a data port
// (measured: v_cbuf, an 8-bit pin wired up to y+10 clashes only at x-10;
// v_cinv gives x-20 for the inverter of size 30).
TEST(GatesRules, PortWidthsFollowDataBits) {
  const SingleComponent single = drawSingleComponent(
      R"x(<comp lib="1" loc="(300,300)" name="Controlled Buffer"><a name="width" val="8"/></comp>)x");
  ASSERT_EQ(single.geometry.ports.size(), 3u);
  EXPECT_EQ(single.geometry.ports[0].width, 8);
  EXPECT_EQ(single.geometry.ports[1].width, 8);
  EXPECT_EQ(single.geometry.ports[1].at.x - 300, -20);
  EXPECT_EQ(single.geometry.ports[2].width, 1);
  EXPECT_EQ(single.geometry.ports[2].at.x - 300, -10);
  EXPECT_EQ(single.geometry.ports[2].at.y - 300, 10);
}

std::vector<std::string> rowsOf(const EditorPixels& pixels, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += pixels.inked(300 + x, 300 + y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Catches the rectangular preference ignored: the shaped AND has no right
// edge at its top corner, the rectangular box has (editor: r_and, and_def).
TEST(GatesRules, RectangularPreferenceDrawsTheBox) {
  const char* elements = R"x(<comp lib="1" loc="(300,300)" name="AND Gate"><a name="inputs" val="3"/></comp>)x";
  EditorOptions rectangular;
  rectangular.rectangularGates = true;
  const SingleComponent shaped = drawSingleComponent(elements);
  const SingleComponent boxed = drawSingleComponent(elements, rectangular);
  EXPECT_FALSE(shaped.pixels.inked(299, 280));
  EXPECT_TRUE(boxed.pixels.inked(299, 280));
}

// Catches the AND's straight back drawn a unit off: the editor's back covers
// columns x-50 and x-49 and its top rows y-26 and y-25 (and_def, tl picture).
TEST(GatesRules, AndBackCornerAsTheEditorDrawsIt) {
  const SingleComponent single = drawSingleComponent(R"x(<comp lib="1" loc="(300,300)" name="AND Gate"/>)x");
  const std::vector<std::string> expected = {
      ".............",  // y-27, x-52 .. x-40
      "..###########", "..###########", "..##.........", "..##.........", "..##.........", "..##.........",
  };
  EXPECT_EQ(rowsOf(single.pixels, -52, -27, -40, -21), expected);
}

}  // namespace
