#include <gtest/gtest.h>

#include "editor/measured_component.h"
#include "support/changed_corpus.h"
#include "support/editor_fixture.h"

namespace {

// Every fact below was measured from the editor's own exports (Logisim
// 2.7.1, printer view, scale 100%) of one-component circuits at (300,300):
// bounds from the picture's frame (x0, y0 from the "br" file, x1, y1 from
// the "tl" file), ink from the tl picture; ports where the picture shows
// their marks and clock triangles, their widths as the user guide gives them.
// Each row is named after its circuit in the measurement; rows named
// corpus_* hold a component with the attributes a corpus file gives it.

// Catches a box, a text, a mark or a label placed away from where the editor
// puts it, and ports in the wrong place or of the wrong width.
TEST(MemoryRules, MatchTheEditorsBoundsPortsAndInk) {
  const MeasuredComponent kCases[] = {
      {"dff",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"D Flip-Flop\"/>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 20, 1}, {-40, 0, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"dff_falling",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"D Flip-Flop\"><a name=\"trigger\" val=\"falling\"/></comp>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 20, 1}, {-40, 0, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"dff_high",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"D Flip-Flop\"><a name=\"trigger\" val=\"high\"/></comp>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 20, 1}, {-40, 0, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"dff_label",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"D Flip-Flop\"><a name=\"label\" val=\"HIxg\"/></comp>",
       {-40, -25, 0, 30}, {-42, -22, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 20, 1}, {-40, 0, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"tff",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"T Flip-Flop\"/>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 20, 1}, {-40, 0, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"jkff",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"J-K Flip-Flop\"/>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 0, 1}, {-40, 20, 1}, {-40, 10, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"jkff_falling",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"J-K Flip-Flop\"><a name=\"trigger\" val=\"falling\"/></comp>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 0, 1}, {-40, 20, 1}, {-40, 10, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"srff",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"S-R Flip-Flop\"/>",
       {-40, -10, 0, 30}, {-42, -11, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 0, 1}, {-40, 20, 1}, {-40, 10, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"register",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"/>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 8}, {-30, 0, 8}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"register_w32",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"width\" val=\"32\"/></comp>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 32}, {-30, 0, 32}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"register_w1",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"width\" val=\"1\"/></comp>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 1}, {-30, 0, 1}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"register_w16_falling",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"width\" val=\"16\"/><a name=\"trigger\" val=\"falling\"/></comp>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 16}, {-30, 0, 16}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"register_label10",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"width\" val=\"32\"/><a name=\"label\" val=\"PC\"/><a name=\"labelfont\" val=\"SansSerif plain 10\"/></comp>",
       {-30, -33, 0, 20}, {-32, -30, 1, 21},
       {{0, 0, 32}, {-30, 0, 32}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"counter",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Counter\"/>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 8}, {0, 10, 1}, {-30, -10, 1}, {-30, 0, 8}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"counter_w16",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Counter\"><a name=\"width\" val=\"16\"/><a name=\"max\" val=\"0xffff\"/></comp>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 16}, {0, 10, 1}, {-30, -10, 1}, {-30, 0, 16}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"counter_w4_label",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Counter\"><a name=\"width\" val=\"4\"/><a name=\"max\" val=\"0xf\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-30, -35, 0, 20}, {-32, -32, 1, 21},
       {{0, 0, 4}, {0, 10, 1}, {-30, -10, 1}, {-30, 0, 4}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"counter_falling",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Counter\"><a name=\"trigger\" val=\"falling\"/></comp>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 8}, {0, 10, 1}, {-30, -10, 1}, {-30, 0, 8}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"shiftreg",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Shift Register\"/>",
       {0, -20, 100, 20}, {-2, -21, 101, 21},
       {{0, -10, 1}, {0, 0, 1}, {0, 10, 1}, {100, 0, 1}, {10, -20, 1}, {10, 20, 1}, {20, -20, 1}, {20, 20, 1}, {30, -20, 1}, {30, 20, 1}, {40, -20, 1}, {40, 20, 1}, {50, -20, 1}, {50, 20, 1}, {60, -20, 1}, {60, 20, 1}, {70, -20, 1}, {70, 20, 1}, {80, -20, 1}, {80, 20, 1}, {90, -20, 1}, {90, 20, 1}}},
      {"shiftreg_par",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Shift Register\"><a name=\"parallel\" val=\"true\"/></comp>",
       {0, -20, 100, 20}, {-2, -21, 101, 21},
       {{0, -10, 1}, {0, 0, 1}, {0, 10, 1}, {100, 0, 1}, {10, -20, 1}, {10, 20, 1}, {20, -20, 1}, {20, 20, 1}, {30, -20, 1}, {30, 20, 1}, {40, -20, 1}, {40, 20, 1}, {50, -20, 1}, {50, 20, 1}, {60, -20, 1}, {60, 20, 1}, {70, -20, 1}, {70, 20, 1}, {80, -20, 1}, {80, 20, 1}, {90, -20, 1}, {90, 20, 1}}},
      {"shiftreg_par4_w8",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Shift Register\"><a name=\"width\" val=\"8\"/><a name=\"length\" val=\"4\"/><a name=\"parallel\" val=\"true\"/></comp>",
       {0, -20, 60, 20}, {-2, -21, 61, 21},
       {{0, -10, 1}, {0, 0, 8}, {0, 10, 1}, {60, 0, 8}, {10, -20, 1}, {10, 20, 1}, {20, -20, 8}, {20, 20, 8}, {30, -20, 8}, {30, 20, 8}, {40, -20, 8}, {40, 20, 8}, {50, -20, 8}, {50, 20, 8}}},
      {"shiftreg_len8",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Shift Register\"><a name=\"length\" val=\"8\"/></comp>",
       {0, -20, 100, 20}, {-2, -21, 101, 21},
       {{0, -10, 1}, {0, 0, 1}, {0, 10, 1}, {100, 0, 1}, {10, -20, 1}, {10, 20, 1}, {20, -20, 1}, {20, 20, 1}, {30, -20, 1}, {30, 20, 1}, {40, -20, 1}, {40, 20, 1}, {50, -20, 1}, {50, 20, 1}, {60, -20, 1}, {60, 20, 1}, {70, -20, 1}, {70, 20, 1}, {80, -20, 1}, {80, 20, 1}, {90, -20, 1}, {90, 20, 1}}},
      {"random",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Random\"/>",
       {-30, -20, 0, 20}, {-32, -21, 1, 21},
       {{0, 0, 8}, {-30, -10, 1}, {-30, 10, 1}, {-20, 20, 1}}},
      {"random_w16",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Random\"><a name=\"width\" val=\"16\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-30, -35, 0, 20}, {-32, -32, 1, 21},
       {{0, 0, 16}, {-30, -10, 1}, {-30, 10, 1}, {-20, 20, 1}}},
      {"ram",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"/>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 8}, {-140, 0, 8}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}}},
      {"ram_a4",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"addrWidth\" val=\"4\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 8}, {-140, 0, 4}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}}},
      {"ram_sep",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"bus\" val=\"separate\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 8}, {-140, 0, 8}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}, {-140, 20, 8}, {-110, 40, 1}}},
      {"ram_a12_d16_sep",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"addrWidth\" val=\"12\"/><a name=\"bus\" val=\"separate\"/><a name=\"dataWidth\" val=\"16\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 16}, {-140, 0, 12}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}, {-140, 20, 16}, {-110, 40, 1}}},
      {"ram_a10_d32",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"addrWidth\" val=\"10\"/><a name=\"dataWidth\" val=\"32\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 32}, {-140, 0, 10}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}}},
      {"ram_a16_d32_label",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"addrWidth\" val=\"16\"/><a name=\"dataWidth\" val=\"32\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 32}, {-140, 0, 16}, {-90, 40, 1}, {-70, 40, 1}, {-50, 40, 1}, {-30, 40, 1}}},
      {"ram_async",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"RAM\"><a name=\"bus\" val=\"asynch\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 8}, {-140, 0, 8}, {-90, 40, 1}, {-50, 40, 1}, {-30, 40, 1}}},
      {"rom",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"ROM\"/>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 8}, {-140, 0, 8}, {-90, 40, 1}}},
      {"rom_a4_d5",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"ROM\"><a name=\"addrWidth\" val=\"4\"/><a name=\"dataWidth\" val=\"5\"/><a name=\"contents\">addr/data: 4 5\n0 1 2 3 4\n5\n</a></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 5}, {-140, 0, 4}, {-90, 40, 1}}},
      {"rom_a16_d32",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"ROM\"><a name=\"addrWidth\" val=\"16\"/><a name=\"dataWidth\" val=\"32\"/><a name=\"contents\">addr/data: 16 32\n300 1\n</a></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 32}, {-140, 0, 16}, {-90, 40, 1}}},
      {"rom_a6_d10",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"ROM\"><a name=\"addrWidth\" val=\"6\"/><a name=\"dataWidth\" val=\"10\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-140, -40, 0, 40}, {-142, -41, 1, 41},
       {{0, 0, 10}, {-140, 0, 6}, {-90, 40, 1}}},
      {"register_longlabel",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"label\" val=\"HHHHHHHHHH\"/></comp>",
       {-60, -35, 30, 20}, {-59, -32, 28, 21},
       {{0, 0, 8}, {-30, 0, 8}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
      {"jkff_label",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"J-K Flip-Flop\"><a name=\"label\" val=\"HIxg\"/></comp>",
       {-40, -25, 0, 30}, {-42, -22, 1, 31},
       {{0, 0, 1}, {0, 20, 1}, {-40, 0, 1}, {-40, 20, 1}, {-40, 10, 1}, {-30, 30, 1}, {-20, 30, 1}, {-10, 30, 1}}},
      {"shiftreg_label",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Shift Register\"><a name=\"label\" val=\"HIxg\"/></comp>",
       {0, -20, 100, 20}, {-2, -21, 101, 21},
       {{0, -10, 1}, {0, 0, 1}, {0, 10, 1}, {100, 0, 1}, {10, -20, 1}, {10, 20, 1}, {20, -20, 1}, {20, 20, 1}, {30, -20, 1}, {30, 20, 1}, {40, -20, 1}, {40, 20, 1}, {50, -20, 1}, {50, 20, 1}, {60, -20, 1}, {60, 20, 1}, {70, -20, 1}, {70, 20, 1}, {80, -20, 1}, {80, 20, 1}, {90, -20, 1}, {90, 20, 1}}},
      // A label of odd width (67 units) as a corpus file has it: its box
      // starts on a whole unit, half a unit right of a centred box.
      {"corpus_Register_2",
       "<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"><a name=\"width\" val=\"32\"/><a name=\"label\" val=\"Instruction\"/></comp>",
       {-48, -35, 19, 20}, {-47, -32, 17, 21},
       {{0, 0, 32}, {-30, 0, 32}, {-30, 10, 1}, {-20, 20, 1}, {-10, 20, 1}}},
  };
  for (const MeasuredComponent& measured : kCases) expectMeasured(measured);
}

// Catches the clock triangle drawn as a smooth shape (the editor's lines fall
// on these pixels, one more on the upper leg than on the lower) or off the
// west edge. Golden rows: the editor's export of `dff`, columns x-42..x-34,
// rows y-5..y+4.
TEST(MemoryRules, DrawTheClockTriangleAsTheEditorDoes) {
  const SingleComponent single = drawSingleComponent("<comp lib=\"4\" loc=\"(300,300)\" name=\"D Flip-Flop\"/>");
  const std::vector<std::string> expected = {
      ".##......",  // y-5: only the west edge
      ".###.....",  //
      ".####....",  //
      ".#####...",  //
      ".##.###..",  //
      ".##..##..",  // y: the clock's row
      ".##.##...",  //
      ".####....",  //
      ".###.....",  //
      ".##......",  // y+4
  };
  EXPECT_EQ(inkRows(single, -42, -5, -34, 4), expected);
}

// Catches the small pin names drawn black, or the kind's text drawn grey:
// the editor's register shows "en" and "0" in #808080 and "reg" in black
// (measured: `register`, pixels of "e" at (x-26, y+10) and of "r" at
// (x-24, y-12)).
TEST(MemoryRules, DrawPinNamesGrey) {
  const SingleComponent single = drawSingleComponent("<comp lib=\"4\" loc=\"(300,300)\" name=\"Register\"/>");
  EXPECT_EQ(pixelColour(single, -26, 10), 0x808080u);
  EXPECT_EQ(pixelColour(single, -24, -12), 0x000000u);
}

// Catches a RAM or ROM that shows its label: the editor's exports of
// `ram_a16_d32_label` and `rom_a6_d10` draw the same pixels as without one.
TEST(MemoryRules, LeaveTheLabelOfMemoriesOut) {
  for (std::string_view name : {"RAM", "ROM"}) {
    SCOPED_TRACE(name);
    const std::string plain = "<comp lib=\"4\" loc=\"(300,300)\" name=\"" + std::string(name) + "\"/>";
    const std::string labelled = "<comp lib=\"4\" loc=\"(300,300)\" name=\"" + std::string(name) +
                                 "\"><a name=\"label\" val=\"HIxg\"/></comp>";
    EXPECT_EQ(drawSingleComponent(plain).pixels.argb, drawSingleComponent(labelled).pixels.argb);
  }
}

std::vector<std::string> textsOf(const Drawing& drawing) {
  std::vector<std::string> texts;
  for (const DrawItem& item : drawing.items) {
    if (const auto* text = std::get_if<DrawText>(&item)) texts.push_back(text->text);
  }
  return texts;
}

bool holdsText(const Drawing& drawing, std::string_view wanted) {
  for (const std::string& text : textsOf(drawing)) {
    if (text == wanted) return true;
  }
  return false;
}

// Catches a size written in bits or in the wrong unit: the editor writes the
// number of words, in B, KB or MB (measured: ram_a4 "16B", ram "256B",
// ram_a10_d32 "1KB", ram_a12_d16_sep "4KB", ram_a16_d32_label "64KB",
// rom_a6_d10 "64B"; the MB row follows the same rule, not measured).
TEST(MemoryRules, WriteTheSizeInWords) {
  struct Case {
    std::string_view kind;
    int addressBits;
    std::string_view text;
  };
  const Case kCases[] = {
      {"RAM", 4, "16B RAM"},   {"RAM", 8, "256B RAM"},  {"RAM", 10, "1KB RAM"},
      {"RAM", 12, "4KB RAM"},  {"RAM", 16, "64KB RAM"}, {"ROM", 6, "64B ROM"},
      {"ROM", 20, "1MB ROM"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string element = "<comp lib=\"4\" loc=\"(300,300)\" name=\"" + std::string(c.kind) +
                                "\"><a name=\"addrWidth\" val=\"" + std::to_string(c.addressBits) + "\"/></comp>";
    EXPECT_TRUE(holdsText(drawSingleComponent(element).drawing, c.text));
  }
}

// Catches a kind of the editor's Memory or I/O library that real files use
// and no row draws. Kinds that 2.7.1 does not have (later editors' Register
// Bank, Big ROM, LedBar, RGB Video) are left to the caller's fallback.
TEST(MemoryRules, CoverTheKindsOfTheCorpus) {
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  const std::vector<std::string_view> notIn271 = {"Register Bank", "Big ROM", "LedBar", "RGB Video"};
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const ModelCircuit& circuit : file.circuits) {
      for (const ModelComponent& component : circuit.components) {
        const ModelLibrary* library = libraryOf(file, component);
        if (library == nullptr || (library->desc != "#Memory" && library->desc != "#I/O")) continue;
        if (std::find(notIn271.begin(), notIn271.end(), component.name) != notIn271.end()) continue;
        EXPECT_NE(findComponentRule(file, component), nullptr) << component.name << " line " << component.line;
      }
    }
  }
}

}  // namespace
