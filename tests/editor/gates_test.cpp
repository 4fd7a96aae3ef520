#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace {

// A gate of the Gates library at (300,300) with `attributes` given as
// "name=value;name=value".
std::string gateElement(const std::string& name, const std::string& attributes) {
  std::string text = "<comp lib=\"1\" loc=\"(300,300)\" name=\"" + name + "\">";
  std::size_t start = 0;
  while (start < attributes.size()) {
    std::size_t end = attributes.find(';', start);
    if (end == std::string::npos) end = attributes.size();
    const std::string pair = attributes.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    text += "<a name=\"" + pair.substr(0, equals) + "\" val=\"" + pair.substr(equals + 1) + "\"/>";
    start = end + 1;
  }
  return text + "</comp>";
}

// Facts measured from the editor's own pictures: each row one circuit of a
// gate alone at (300,300), exported with editor-export (a tl and a br file, as
// editor-facts.md section 1 describes), numbers relative to the location.
// Rows named r_... were exported with the editor's gate shape preference set
// to rectangular, the others under its default (shaped) preferences.
struct BoundsCase {
  const char* what;  // the measured circuit
  const char* name;
  const char* attributes;
  bool rectangularGates;
  Box bounds;  // the editor's bounds
  Box ink;     // the editor's ink box
};

const BoundsCase kBoundsCases[] = {
    {"and_def", "AND Gate", "", false, {-50, -25, 0, 25}, {-50, -26, 0, 25}},
    {"and_s30_i2", "AND Gate", "size=30;inputs=2", false, {-30, -15, 0, 15}, {-30, -16, 0, 15}},
    {"and_s30_i5", "AND Gate", "size=30;inputs=5", false, {-30, -25, 0, 25}, {-30, -26, 0, 25}},
    {"and_s70_i3", "AND Gate", "size=70;inputs=3", false, {-70, -35, 0, 35}, {-70, -36, 0, 35}},
    {"and_s70_i4", "AND Gate", "size=70;inputs=4", false, {-70, -35, 0, 35}, {-70, -36, 0, 35}},
    {"and_s50_i6", "AND Gate", "size=50;inputs=6", false, {-50, -35, 0, 35}, {-50, -36, 0, 35}},
    {"and_s70_i8", "AND Gate", "size=70;inputs=8", false, {-70, -45, 0, 45}, {-70, -46, 0, 45}},
    {"and_i32", "AND Gate", "inputs=32", false, {-50, -165, 0, 165}, {-50, -166, 0, 165}},
    {"and_s30_i32", "AND Gate", "size=30;inputs=32", false, {-30, -165, 0, 165}, {-30, -166, 0, 165}},
    {"and_neg02", "AND Gate", "inputs=3;negate0=true;negate2=true", false, {-60, -25, 0, 25}, {-60, -26, 0, 25}},
    {"and_s30_neg1", "AND Gate", "size=30;inputs=3;negate1=true", false, {-40, -15, 0, 15}, {-40, -16, 0, 15}},
    {"and_west", "AND Gate", "facing=west;inputs=3", false, {0, -25, 50, 25}, {-1, -26, 49, 25}},
    {"and_south", "AND Gate", "facing=south;inputs=3", false, {-25, -50, 25, 0}, {-26, -50, 25, 0}},
    {"and_label_n", "AND Gate", "inputs=3;label=HIxg;facing=north", false, {-25, 0, 25, 50}, {-26, -1, 25, 49}},
    {"and_longlabel", "AND Gate", "label=HIxgHIxgHIxgHIxg;inputs=3", false, {-77, -25, 27, 25}, {-76, -26, 25, 25}},
    {"and_font", "AND Gate", "label=HIxg;labelfont=SansSerif bold 16;inputs=3",
      false, {-50, -25, 0, 25}, {-50, -26, 0, 25}},
    {"or_def", "OR Gate", "", false, {-50, -25, 0, 25}, {-51, -26, 0, 25}},
    {"or_s30_i9", "OR Gate", "size=30;inputs=9", false, {-30, -45, 0, 45}, {-31, -46, 0, 45}},
    {"or_s70_i9", "OR Gate", "size=70;inputs=9", false, {-70, -45, 0, 45}, {-71, -46, 0, 45}},
    {"or_i32", "OR Gate", "inputs=32", false, {-50, -165, 0, 165}, {-51, -166, 0, 165}},
    {"or_north", "OR Gate", "facing=north;inputs=3", false, {-25, 0, 25, 50}, {-26, -1, 25, 51}},
    {"or_neg02", "OR Gate", "inputs=3;negate0=true;negate2=true", false, {-60, -25, 0, 25}, {-58, -26, 0, 25}},
    {"or_s30_neg1", "OR Gate", "size=30;inputs=3;negate1=true", false, {-40, -15, 0, 15}, {-37, -16, 0, 15}},
    {"or_neg_west", "OR Gate", "facing=west;inputs=3;negate0=true", false, {0, -25, 60, 25}, {-1, -26, 60, 25}},
    {"or_neg_south", "OR Gate", "facing=south;inputs=3;negate0=true", false, {-25, -60, 25, 0}, {-26, -60, 25, 0}},
    {"nand_def", "NAND Gate", "", false, {-60, -25, 0, 25}, {-60, -26, 0, 25}},
    {"nand_s70_i3", "NAND Gate", "size=70;inputs=3", false, {-80, -35, 0, 35}, {-80, -36, 0, 35}},
    {"nand_s30_neg", "NAND Gate", "size=30;inputs=2;negate0=true;negate1=true",
      false, {-50, -15, 0, 15}, {-50, -16, 0, 15}},
    {"nand_west", "NAND Gate", "facing=west;inputs=3", false, {0, -25, 60, 25}, {-1, -26, 59, 25}},
    {"nor_def", "NOR Gate", "", false, {-60, -25, 0, 25}, {-61, -26, 0, 25}},
    {"nor_north", "NOR Gate", "facing=north;inputs=3", false, {-25, 0, 25, 60}, {-26, -1, 25, 61}},
    {"nor_s30_i32", "NOR Gate", "size=30;inputs=32", false, {-40, -165, 0, 165}, {-41, -166, 0, 165}},
    {"nor_neg02", "NOR Gate", "inputs=3;negate0=true;negate2=true", false, {-70, -25, 0, 25}, {-68, -26, 0, 25}},
    {"xor_def", "XOR Gate", "", false, {-60, -25, 0, 25}, {-61, -26, 0, 26}},
    {"xor_s30_i9", "XOR Gate", "size=30;inputs=9", false, {-40, -45, 0, 45}, {-41, -46, 0, 45}},
    {"xor_s70_i5", "XOR Gate", "size=70;inputs=5", false, {-80, -35, 0, 35}, {-81, -36, 0, 36}},
    {"xor_i32", "XOR Gate", "inputs=32", false, {-60, -165, 0, 165}, {-61, -166, 0, 165}},
    {"xor_south", "XOR Gate", "facing=south;inputs=3", false, {-25, -60, 25, 0}, {-26, -61, 26, 0}},
    {"xor_i9_west", "XOR Gate", "facing=west;inputs=9", false, {0, -45, 60, 45}, {-1, -46, 60, 45}},
    {"xor_neg02", "XOR Gate", "inputs=3;negate0=true;negate2=true", false, {-70, -25, 0, 25}, {-68, -26, 0, 26}},
    {"xnor_def", "XNOR Gate", "", false, {-70, -25, 0, 25}, {-71, -26, 0, 26}},
    {"xnor_s70_i2", "XNOR Gate", "size=70;inputs=2", false, {-90, -35, 0, 35}, {-91, -36, 0, 36}},
    {"xnor_south", "XNOR Gate", "facing=south;inputs=3", false, {-25, -70, 25, 0}, {-26, -71, 26, 0}},
    {"xnor_s70_i9_neg", "XNOR Gate", "size=70;inputs=9;negate0=true;negate8=true",
      false, {-100, -45, 0, 45}, {-100, -46, 0, 45}},
    {"xnor_s30_neg1", "XNOR Gate", "size=30;inputs=3;negate1=true", false, {-60, -15, 0, 15}, {-57, -16, 0, 16}},
    {"odd_def", "Odd Parity", "", false, {-50, -25, 0, 25}, {-51, -26, 0, 25}},
    {"odd_s30_i2", "Odd Parity", "size=30;inputs=2", false, {-30, -15, 0, 15}, {-31, -16, 0, 15}},
    {"odd_s70_i9", "Odd Parity", "size=70;inputs=9", false, {-70, -45, 0, 45}, {-71, -46, 0, 45}},
    {"odd_north", "Odd Parity", "facing=north;inputs=3", false, {-25, 0, 25, 50}, {-26, -1, 25, 50}},
    {"odd_neg02", "Odd Parity", "inputs=3;negate0=true;negate2=true", false, {-60, -25, 0, 25}, {-60, -26, 0, 25}},
    {"even_def", "Even Parity", "", false, {-50, -25, 0, 25}, {-51, -26, 0, 25}},
    {"even_s30_i9", "Even Parity", "size=30;inputs=9", false, {-30, -45, 0, 45}, {-31, -46, 0, 45}},
    {"even_west", "Even Parity", "facing=west;inputs=3", false, {0, -25, 50, 25}, {-1, -26, 50, 25}},
    {"even_i32", "Even Parity", "inputs=32", false, {-50, -165, 0, 165}, {-51, -166, 0, 165}},
    {"not_def", "NOT Gate", "", false, {-30, -9, 0, 9}, {-32, -8, 1, 8}},
    {"not_s20", "NOT Gate", "size=20", false, {-20, -9, 0, 9}, {-22, -7, 1, 7}},
    {"not_north", "NOT Gate", "facing=north", false, {-9, 0, 9, 30}, {-8, -1, 7, 31}},
    {"not_west", "NOT Gate", "facing=west", false, {0, -9, 30, 9}, {-2, -8, 31, 7}},
    {"not_label", "NOT Gate", "label=HIxg", false, {-30, -21, 0, 9}, {-32, -18, 1, 8}},
    {"not_s20_label", "NOT Gate", "size=20;label=HIxg", false, {-23, -21, 3, 9}, {-22, -18, 1, 7}},
    {"not_label_n", "NOT Gate", "label=HIxg;facing=north", false, {-9, -14, 28, 30}, {-8, -11, 26, 31}},
    {"not_label_west", "NOT Gate", "label=HIxg;facing=west", false, {0, -21, 30, 9}, {-2, -18, 31, 7}},
    {"not_label_south", "NOT Gate", "label=HIxg;facing=south", false, {-9, -44, 28, 0}, {-8, -41, 26, 1}},
    {"not_font", "NOT Gate", "label=HIxg;labelfont=SansSerif bold 16", false, {-34, -24, 5, 9}, {-33, -21, 3, 8}},
    {"not_s20_south", "NOT Gate", "facing=south;size=20", false, {-9, -20, 9, 0}, {-7, -21, 7, 1}},
    {"buf_def", "Buffer", "", false, {-20, -9, 0, 9}, {-22, -8, 1, 8}},
    {"buf_south", "Buffer", "facing=south", false, {-9, -20, 9, 0}, {-8, -21, 8, 1}},
    {"buf_label", "Buffer", "label=HIxg", false, {-23, -21, 3, 9}, {-22, -18, 1, 8}},
    {"buf_label_west", "Buffer", "label=HIxg;facing=west", false, {-3, -21, 23, 9}, {-2, -18, 21, 7}},
    {"buf_label_south", "Buffer", "label=HIxg;facing=south", false, {-9, -34, 28, 0}, {-8, -31, 26, 1}},
    {"cbuf_def", "Controlled Buffer", "", false, {-20, -10, 0, 10}, {-20, -8, 0, 11}},
    {"cbuf_west", "Controlled Buffer", "facing=west", false, {0, -10, 20, 10}, {-1, -11, 19, 7}},
    {"cbuf_left", "Controlled Buffer", "control=left", false, {-20, -10, 0, 10}, {-20, -11, 0, 8}},
    {"cbuf_left_n", "Controlled Buffer", "control=left;facing=north", false, {-10, 0, 10, 20}, {-11, -1, 7, 19}},
    {"cbuf_label", "Controlled Buffer", "label=HIxg", false, {-23, -22, 3, 10}, {-22, -19, 1, 11}},
    {"cbuf_label_west", "Controlled Buffer", "label=HIxg;facing=west", false, {0, -22, 38, 10}, {-1, -19, 36, 7}},
    {"cbuf_label_south", "Controlled Buffer", "label=HIxg;facing=south", false, {-10, -34, 28, 0}, {-11, -31, 26, 0}},
    {"cinv_def", "Controlled Inverter", "", false, {-30, -10, 0, 10}, {-30, -8, 0, 11}},
    {"cinv_s20", "Controlled Inverter", "size=20", false, {-20, -10, 0, 10}, {-20, -7, 0, 11}},
    {"cinv_north", "Controlled Inverter", "facing=north", false, {-10, 0, 10, 30}, {-8, -1, 11, 29}},
    {"cinv_left_west", "Controlled Inverter", "facing=west;control=left", false, {0, -10, 30, 10}, {-1, -8, 29, 11}},
    {"cinv_s20_label", "Controlled Inverter", "size=20;label=HIxg", false, {-23, -22, 3, 10}, {-22, -19, 1, 11}},
    {"cinv_label", "Controlled Inverter", "label=HIxg", false, {-30, -22, 0, 10}, {-30, -19, 0, 11}},
    {"r_and", "AND Gate", "inputs=3", true, {-50, -25, 0, 25}, {-52, -26, 1, 25}},
    {"r_or_s30", "OR Gate", "inputs=3;size=30", true, {-30, -15, 0, 15}, {-32, -16, 1, 15}},
    {"r_nand_i9", "NAND Gate", "inputs=9", true, {-60, -45, 0, 45}, {-62, -46, 1, 45}},
    {"r_xor_neg", "XOR Gate", "inputs=3;negate0=true", true, {-70, -25, 0, 25}, {-72, -26, 1, 25}},
    {"r_xnor", "XNOR Gate", "inputs=3", true, {-70, -25, 0, 25}, {-72, -26, 1, 25}},
    {"r_odd_neg", "Odd Parity", "inputs=3;negate0=true", true, {-60, -25, 0, 25}, {-62, -26, 1, 25}},
    {"r_even_label", "Even Parity", "inputs=3;label=HIxg", true, {-50, -25, 0, 25}, {-52, -26, 1, 25}},
    {"r_and_label", "AND Gate", "inputs=3;label=HIxg", true, {-50, -25, 0, 25}, {-52, -26, 1, 25}},
    {"r_not", "NOT Gate", "", true, {-30, -9, 0, 9}, {-32, -10, 1, 9}},
    {"r_not20", "NOT Gate", "size=20", true, {-20, -9, 0, 9}, {-22, -10, 1, 9}},
    {"r_not_label", "NOT Gate", "label=HIxg", true, {-30, -23, 0, 9}, {-32, -20, 1, 9}},
    {"r_not_label_west", "NOT Gate", "label=HIxg;facing=west", true, {0, -23, 30, 9}, {-2, -20, 31, 9}},
    {"r_not_label_south", "NOT Gate", "label=HIxg;facing=south", true, {-9, -44, 28, 0}, {-10, -41, 26, 1}},
    {"r_buf_label", "Buffer", "label=HIxg", true, {-23, -21, 3, 9}, {-22, -18, 1, 8}},
    {"r_cbuf", "Controlled Buffer", "", true, {-20, -10, 0, 10}, {-20, -8, 0, 11}},
    {"r_cinv_label", "Controlled Inverter", "label=HIxg", true, {-30, -22, 0, 10}, {-30, -19, 0, 11}},
    {"r_and_label_north", "AND Gate", "label=HIxg;facing=north;inputs=3", true, {-25, 0, 25, 50}, {-26, -1, 25, 51}},
    {"r_or_neg_west", "OR Gate", "facing=west;inputs=3;negate0=true", true, {0, -25, 60, 25}, {-2, -26, 61, 25}},
    {"r_xor_i9_south", "XOR Gate", "facing=south;inputs=9", true, {-45, -60, 45, 0}, {-46, -61, 45, 1}},
    {"r_not_s20_north", "NOT Gate", "facing=north;size=20", true, {-9, 0, 9, 20}, {-10, -1, 9, 21}},
    {"r_nand_s30_neg", "NAND Gate", "size=30;inputs=2;negate0=true;negate1=true",
      true, {-50, -15, 0, 15}, {-52, -16, 1, 15}},
    {"r_xnor_s70_i9_neg", "XNOR Gate", "size=70;inputs=9;negate0=true;negate8=true",
      true, {-100, -45, 0, 45}, {-102, -46, 1, 45}},
    {"r_not_font", "NOT Gate", "label=HIxg;labelfont=SansSerif bold 16", true, {-34, -26, 5, 9}, {-33, -23, 3, 9}},
};

Box relative(Box box) { return {box.x0 - 300, box.y0 - 300, box.x1 - 300, box.y1 - 300}; }

// Catches bounds that stray from the editor's box (sizes, wings, bubbles,
// XOR's second back, labels and their fonts, facings) and outlines drawn
// away from the editor's: its ink box within a unit (curves and circles are
// rasterised a little differently).
TEST(GatesRules, BoundsAndInkAsTheEditorDrawsThem) {
  for (const BoundsCase& row : kBoundsCases) {
    SCOPED_TRACE(row.what);
    EditorOptions options;
    options.rectangularGates = row.rectangularGates;
    const SingleComponent single = drawSingleComponent(gateElement(row.name, row.attributes), options);
    const Box bounds = relative(single.geometry.bounds);
    EXPECT_EQ(bounds.x0, row.bounds.x0);
    EXPECT_EQ(bounds.y0, row.bounds.y0);
    EXPECT_EQ(bounds.x1, row.bounds.x1);
    EXPECT_EQ(bounds.y1, row.bounds.y1);
    const Box ink = relative(inkBox(single.pixels));
    EXPECT_NEAR(ink.x0, row.ink.x0, 1);
    EXPECT_NEAR(ink.y0, row.ink.y0, 1);
    EXPECT_NEAR(ink.x1, row.ink.x1, 1);
    EXPECT_NEAR(ink.y1, row.ink.y1, 1);
  }
}

// Input offsets measured by wiring a 1-bit pin to each row of a 2-bit gate
// and seeing which wires the editor drew orange (a width clash: connected);
// p_... circuits, rows 5 apart from y-60 to y+60 (y-170 to y+170 for 32).
struct PortCase {
  const char* what;
  const char* name;
  const char* attributes;
  int inputX;
  std::vector<int> inputYs;
};

const PortCase kPortCases[] = {
    {"p_and_def: 5 inputs by default", "AND Gate", "", -50, {-20, -10, 0, 10, 20}},
    {"p_xor_def: 5 inputs by default", "XOR Gate", "", -60, {-20, -10, 0, 10, 20}},
    {"p_odd_def: 5 inputs by default", "Odd Parity", "", -50, {-20, -10, 0, 10, 20}},
    {"p_and_s30_i2", "AND Gate", "size=30;inputs=2", -30, {-10, 10}},
    {"p_and_s30_i3", "AND Gate", "size=30;inputs=3", -30, {-10, 0, 10}},
    {"p_and_s50_i2", "AND Gate", "inputs=2", -50, {-20, 20}},
    {"p_or_s50_i3", "OR Gate", "inputs=3", -50, {-20, 0, 20}},
    {"p_or_s70_i2", "OR Gate", "size=70;inputs=2", -70, {-20, 20}},
    {"p_or_s70_i3", "OR Gate", "size=70;inputs=3", -70, {-30, 0, 30}},
    {"p_and_s70_i4", "AND Gate", "size=70;inputs=4", -70, {-20, 0, 20, 40}},
    {"p_nand_s30_i4", "NAND Gate", "size=30;inputs=4", -40, {-20, -10, 10, 20}},
    {"p_and_s50_i6", "AND Gate", "inputs=6", -50, {-30, -20, -10, 10, 20, 30}},
    {"p_and_s70_i7", "AND Gate", "size=70;inputs=7", -70, {-30, -20, -10, 0, 10, 20, 30}},
    {"p_and_s30_i8", "AND Gate", "size=30;inputs=8", -30, {-40, -30, -20, -10, 10, 20, 30, 40}},
    {"p_xor_s70_i9", "XOR Gate", "size=70;inputs=9", -80, {-40, -30, -20, -10, 0, 10, 20, 30, 40}},
    {"p_odd_s70_i2", "Odd Parity", "size=70;inputs=2", -70, {-20, 20}},
    {"p_xnor_i3", "XNOR Gate", "inputs=3", -70, {-20, 0, 20}},
};

// Catches inputs placed where the editor would not connect a wire.
TEST(GatesRules, InputsWhereTheEditorConnectsWires) {
  for (const PortCase& row : kPortCases) {
    SCOPED_TRACE(row.what);
    const SingleComponent single = drawSingleComponent(gateElement(row.name, row.attributes));
    ASSERT_EQ(single.geometry.ports.size(), row.inputYs.size() + 1);
    EXPECT_EQ(single.geometry.ports[0].at.x, 300);
    EXPECT_EQ(single.geometry.ports[0].at.y, 300);
    for (std::size_t index = 0; index < row.inputYs.size(); ++index) {
      EXPECT_EQ(single.geometry.ports[index + 1].at.x - 300, row.inputX);
      EXPECT_EQ(single.geometry.ports[index + 1].at.y - 300, row.inputYs[index]);
    }
  }
}

// Catches 32 inputs laid out other than 10 apart with the middle row free
// (measured: p_and_i32).
TEST(GatesRules, ThirtyTwoInputsLeaveTheMiddleRowFree) {
  const SingleComponent single = drawSingleComponent(gateElement("AND Gate", "inputs=32"));
  ASSERT_EQ(single.geometry.ports.size(), 33u);
  EXPECT_EQ(single.geometry.ports[1].at.y - 300, -160);
  EXPECT_EQ(single.geometry.ports[16].at.y - 300, -10);
  EXPECT_EQ(single.geometry.ports[17].at.y - 300, 10);
  EXPECT_EQ(single.geometry.ports[32].at.y - 300, 160);
}

// Catches a negated input left on the back instead of the bubble's far end
// (measured: p_and_neg02, wires ending at x-60 connect inputs 0 and 2 only).
TEST(GatesRules, NegatedInputsMoveOutToTheBubble) {
  const SingleComponent single = drawSingleComponent(gateElement("AND Gate", "inputs=3;negate0=true;negate2=true"));
  ASSERT_EQ(single.geometry.ports.size(), 4u);
  EXPECT_EQ(single.geometry.ports[1].at.x - 300, -60);
  EXPECT_EQ(single.geometry.ports[2].at.x - 300, -50);
  EXPECT_EQ(single.geometry.ports[3].at.x - 300, -60);
}

// Catches inputs numbered in the east form's order on a gate facing west:
// the editor counts them down the page, so negate0 puts the bubble on top
// (measured: or_neg_west, ink x+60 on the upper rows only).
TEST(GatesRules, InputsAreNumberedDownThePage) {
  const SingleComponent single =
      drawSingleComponent(gateElement("OR Gate", "facing=west;inputs=3;negate0=true"));
  ASSERT_EQ(single.geometry.ports.size(), 4u);
  EXPECT_EQ(single.geometry.ports[1].at.x - 300, 60);
  EXPECT_EQ(single.geometry.ports[1].at.y - 300, -20);
  EXPECT_EQ(single.geometry.ports[3].at.x - 300, 50);
  EXPECT_EQ(single.geometry.ports[3].at.y - 300, 20);
  bool upperBubble = false, lowerBubble = false;
  for (int y = -25; y <= 25; ++y) (y < 0 ? upperBubble : lowerBubble) |= single.pixels.inked(359, 300 + y);
  EXPECT_TRUE(upperBubble);
  EXPECT_FALSE(lowerBubble);
}

// Catches ports of the data width lost, and the control taken for a data
// port (measured: v_cbuf, v_cinv, v_cinv20: an 8-bit pin wired up to y+10
// clashes only at x-10, x-20 and x-10; control left: v_cbuf_left, y-10).
TEST(GatesRules, ControlPortsAndWidths) {
  struct Case {
    const char* name;
    const char* attributes;
    int inputX;
    FilePoint control;
  };
  const Case kCases[] = {
      {"Controlled Buffer", "width=8", -20, {-10, 10}},
      {"Controlled Buffer", "width=8;control=left", -20, {-10, -10}},
      {"Controlled Inverter", "width=8", -30, {-20, 10}},
      {"Controlled Inverter", "width=8;size=20", -20, {-10, 10}},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(std::string(row.name) + " " + row.attributes);
    const SingleComponent single = drawSingleComponent(gateElement(row.name, row.attributes));
    ASSERT_EQ(single.geometry.ports.size(), 3u);
    EXPECT_EQ(single.geometry.ports[0].width, 8);
    EXPECT_EQ(single.geometry.ports[1].width, 8);
    EXPECT_EQ(single.geometry.ports[1].at.x - 300, row.inputX);
    EXPECT_EQ(single.geometry.ports[2].width, 1);
    EXPECT_EQ(single.geometry.ports[2].at.x - 300, row.control.x);
    EXPECT_EQ(single.geometry.ports[2].at.y - 300, row.control.y);
  }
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
// edge at its top corner, the rectangular box has, with the editor's 4-unit
// tick on each port (measured: and_def, r_and tl pictures).
TEST(GatesRules, RectangularPreferenceDrawsTheBoxWithPortTicks) {
  const std::string elements = gateElement("AND Gate", "inputs=3");
  EditorOptions rectangular;
  rectangular.rectangularGates = true;
  const SingleComponent shaped = drawSingleComponent(elements);
  const SingleComponent boxed = drawSingleComponent(elements, rectangular);
  EXPECT_FALSE(shaped.pixels.inked(299, 280));
  EXPECT_TRUE(boxed.pixels.inked(299, 280));
  const std::vector<std::string> input = {"...##.....", "..####....", "...##....."};  // x-54..x-45, y-21..y-19
  EXPECT_EQ(rowsOf(boxed.pixels, -54, -21, -45, -19), input);
  const std::vector<std::string> output = {"...##..", "..####.", "...##.."};  // x-4..x+2, y-1..y+1
  EXPECT_EQ(rowsOf(boxed.pixels, -4, -1, 2, 1), output);
}

// Catches the ticks of a rectangular gate turned with it: the editor draws
// them on the same pixels about the port whatever the side: facing west on
// the port's row, not a row above it; facing north or south two columns wide
// (measured: editor exports
// r_and_label_west, _north and _south, tl pictures, AND Gate of 3 inputs
// with the rectangular preference; 7 x 7 pixels about the port).
TEST(GatesRules, RectangularTicksSitOnTheEditorsPixelsInEveryFacing) {
  struct Case {
    const char* facing;
    int portX, portY;  // relative to loc
    std::vector<std::string> rows;
  };
  const std::vector<std::string> acrossVertical = {"..##...", "..##...", "..##...", ".####..",
                                                   "..##...", "..##...", "..##..."};
  const std::vector<std::string> acrossHorizontal = {".......", ".......", "#######", "#######",
                                                     "..##...", ".......", "......."};
  const Case kCases[] = {
      {"west", 0, 0, acrossVertical},      // the output
      {"west", 50, 20, acrossVertical},    // the last input
      {"north", 0, 0, acrossHorizontal},   // the output, rows y-1..y+1 of x-1..x
      {"north", -20, 50, acrossHorizontal},
      {"south", 0, 0, acrossHorizontal},
      {"south", 20, -50, acrossHorizontal},
  };
  EditorOptions rectangular;
  rectangular.rectangularGates = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.facing) + " port " + std::to_string(c.portX) + "," + std::to_string(c.portY));
    const SingleComponent boxed =
        drawSingleComponent(gateElement("AND Gate", std::string("inputs=3;facing=") + c.facing), rectangular);
    EXPECT_EQ(rowsOf(boxed.pixels, c.portX - 3, c.portY - 3, c.portX + 3, c.portY + 3), c.rows);
  }
}

// Catches the AND's straight back drawn a unit off: the editor's back covers
// columns x-50 and x-49 and its top rows y-26 and y-25 (and_def, tl picture).
TEST(GatesRules, AndBackCornerAsTheEditorDrawsIt) {
  const SingleComponent single = drawSingleComponent(gateElement("AND Gate", ""));
  const std::vector<std::string> expected = {
      ".............",  // y-27, x-52 .. x-40
      "..###########", "..###########", "..##.........", "..##.........", "..##.........", "..##.........",
  };
  EXPECT_EQ(rowsOf(single.pixels, -52, -27, -40, -21), expected);
}

// Catches leads drawn to unconnected inputs, or missing where a wire ends:
// the editor fills the gap from x-50 to an OR's curved back only for the
// inputs that have a wire (measured: or_wired_i5 against or_def; the lead
// of the middle input reaches x-43).
TEST(GatesRules, LeadsOnlyWhereWiresEnd) {
  const std::string gate = gateElement("OR Gate", "");
  const SingleComponent bare = drawSingleComponent(gate);
  EXPECT_FALSE(bare.pixels.inked(300 - 46, 300));
  SingleComponent wired;
  wired.file = editorModel(gate + R"x(<wire from="(200,300)" to="(250,300)"/>)x");
  const ModelCircuit* circuit = selectedCircuit(wired.file);
  ASSERT_NE(circuit, nullptr);
  ASSERT_EQ(circuit->components.size(), 1u);
  const ComponentRule* rule = findComponentRule(wired.file, circuit->components.front());
  ASSERT_NE(rule, nullptr);
  const EditorOptions options;
  rule->draw(circuit->components.front(), EditorContext{&wired.file, &options}, wired.drawing);
  const EditorPixels pixels = renderAround(wired.drawing, {300, 300});
  for (int x = -50; x <= -45; ++x) EXPECT_TRUE(pixels.inked(300 + x, 300)) << x;
  EXPECT_FALSE(pixels.inked(300 - 46, 290));  // the input at y-10 has no wire
}

// Catches wings bent other than the editor's: their curve leaves the back
// by a quarter of their length, at most 20.5 units, at the middle half that
// (measured: or_i32 tl picture, rows y-140, y-95 and y-60 from x-50).
TEST(GatesRules, LongWingsBendAsTheEditorDrawsThem) {
  const SingleComponent single = drawSingleComponent(gateElement("OR Gate", "inputs=32"));
  EXPECT_EQ(rowsOf(single.pixels, -50, -140, -35, -140)[0], ".....##.........");
  EXPECT_EQ(rowsOf(single.pixels, -50, -95, -35, -95)[0], ".........##.....");
  EXPECT_EQ(rowsOf(single.pixels, -50, -60, -35, -60)[0], ".......##.......");
}

}  // namespace

// The parity marks turn with the gate, reading up the page facing north and
// down it facing south, pixel for pixel (measured: odd_north, odd_south tl
// pictures, x-21..x-11, y+10..y+41 and x+11..x+21, y-41..y-10). Catches an
// upright mark, a turn the wrong way and a mark off the editor's units.
TEST(GatesRules, ParityMarkTurnsWithTheGate) {
  struct Case {
    const char* facing;
    int x0, y0, x1, y1;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {"north", -21, 10, -11, 41,
       {"...........", ".........#.", ".........#.", ".#########.", ".#.......#.", ".#.......#.", "...........",
        "...........", "...........", "......#....", "......#....", "......#....", "...#######.", "......#....",
        "......#....", "......#....", "...........", "...........", "...#.....#.", "....#...#..", ".....#.#...",
        "......#....", "##########.", "...........", "...........", "..###....#.", ".##..#...#.", ".#....#..#.",
        ".#.....#.#.", ".#......##.", "..#......#.", "..........."}},
      {"south", 11, -41, 21, -10,
       {"#......#...", "##......#..", "#.#.....#..", "#..#....#..", "#...#..##..", "#....###...", "...........",
        "...........", "##########.", "...#.......", "..#.#......", ".#...#.....", "#.....#....", "...........",
        "...........", "...#.......", "...#.......", "...#.......", "#######....", "...#.......", "...#.......",
        "...#.......", "...........", "...........", "...........", "#.......#..", "#.......#..", "#########..",
        "#..........", "#..........", "...........", "..........."}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.facing);
    const SingleComponent single = drawSingleComponent(gateElement("Odd Parity", std::string("facing=") + c.facing));
    EXPECT_EQ(rowsOf(single.pixels, c.x0, c.y0, c.x1, c.y1), c.rows);
  }
}
