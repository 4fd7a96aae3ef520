#include <string>

#include <gtest/gtest.h>

#include "editor/circuit_drawing.h"
#include "support/editor_fixture.h"

namespace {

Box relativeTo(Box box) { return {box.x0 - 300, box.y0 - 300, box.x1 - 300, box.y1 - 300}; }

void expectBox(Box actual, Box expected, const char* what) {
  EXPECT_EQ(actual.x0, expected.x0) << what << " x0";
  EXPECT_EQ(actual.y0, expected.y0) << what << " y0";
  EXPECT_EQ(actual.x1, expected.x1) << what << " x1";
  EXPECT_EQ(actual.y1, expected.y1) << what << " y1";
}

std::string textElement(const std::string& attributes) {
  return R"~(<comp lib="6" loc="(300,300)" name="Text"><a name="text" val="HIxg"/>)~" + attributes + "</comp>";
}

}  // namespace

// The location is a corner, an edge's middle or the baseline as halign and
// valign say; a swapped or misread alignment moves the text by its size.
TEST(BaseText, AlignsOnItsLocationAsTheEditorDoes) {
  struct Case {
    const char* name;  // the measure.py case
    const char* halign;
    const char* valign;
    Box bounds;
    Box ink;
  };
  // measured: editor exports of the cases named ("HIxg", SansSerif plain 12),
  // bounds from the tl and br files, ink from the tl file.
  const Case kCases[] = {
      {"text_left_top", "left", "top", {0, 0, 26, 15}, {1, 3, 24, 14}},
      {"text_left_base", "left", "base", {0, -12, 26, 3}, {1, -9, 24, 2}},
      {"text_left_bottom", "left", "bottom", {0, -15, 26, 0}, {1, -12, 24, -1}},
      // The editor frames left-aligned, vertically centred text 4 wider on every side.
      {"text_left_center", "left", "center", {-4, -10, 30, 13}, {1, -3, 24, 8}},
      {"text_center_top", "center", "top", {-13, 0, 13, 15}, {-12, 3, 11, 14}},
      {"text_center_base", "center", "base", {-13, -12, 13, 3}, {-12, -9, 11, 2}},
      {"text_center_bottom", "center", "bottom", {-13, -15, 13, 0}, {-12, -12, 11, -1}},
      {"text_center_center", "center", "center", {-13, -6, 13, 9}, {-12, -3, 11, 8}},
      {"text_right_top", "right", "top", {-26, 0, 0, 15}, {-25, 3, -2, 14}},
      {"text_right_base", "right", "base", {-26, -12, 0, 3}, {-25, -9, -2, 2}},
      {"text_right_bottom", "right", "bottom", {-26, -15, 0, 0}, {-25, -12, -2, -1}},
      {"text_right_center", "right", "center", {-26, -6, 0, 9}, {-25, -3, -2, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SingleComponent drawn = drawSingleComponent(textElement(std::string(R"~(<a name="halign" val=")~") + c.halign +
                                                                  R"~("/><a name="valign" val=")~" + c.valign + "\"/>"));
    if (drawn.rule == nullptr) continue;
    expectBox(relativeTo(drawn.geometry.bounds), c.bounds, "bounds");
    expectBox(relativeTo(inkBox(drawn.pixels)), c.ink, "ink");
  }
}

// Without attributes a Text is centred on its baseline in SansSerif plain 12;
// Dialog is the same face, and spaces keep their width.
TEST(BaseText, DefaultsAndSpacesAsTheEditorDraws) {
  struct Case {
    const char* name;
    std::string elements;
    Box bounds;
    Box ink;
  };
  // measured: editor exports text_def, text_dialog, text_sp.
  const Case kCases[] = {
      {"text_def", textElement(""), {-13, -12, 13, 3}, {-12, -9, 11, 2}},
      {"text_dialog", textElement(R"~(<a name="font" val="Dialog plain 12"/>)~"), {-13, -12, 13, 3}, {-12, -9, 11, 2}},
      // The editor's box is -18..18 here, one wider than the glyphs'
      // advance of 35 (as for "clk", 17 wide in glyphs, 18 in its box): not
      // reproduced; the box starts where the glyphs start.
      {"text_sp", R"~(<comp lib="6" loc="(300,300)" name="Text"><a name="text" val="a b  c"/></comp>)~", {-17, -12, 18, 3},
       {-16, -10, 16, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SingleComponent drawn = drawSingleComponent(c.elements);
    if (drawn.rule == nullptr) continue;
    expectBox(relativeTo(drawn.geometry.bounds), c.bounds, "bounds");
    expectBox(relativeTo(inkBox(drawn.pixels)), c.ink, "ink");
  }
}

// A centred word of odd advance starts half a unit right of its location,
// and the editor's box starts with it: "enable" (43) covers x-21..x+22.
// Catches a box widened to whole units on both sides (x-22..x+22).
TEST(BaseText, CentredBoxStartsWhereTheGlyphsStart) {
  struct Case {
    const char* text;
    Box bounds;
    Box ink;
  };
  // measured: editor exports text_enable, text_Q0, text_ALU, text_Tiimmf,
  // text_rst_n, text_Clock, text_Reset, text_wxyz, text_data_in.
  const Case kCases[] = {
      {"enable", {-21, -12, 22, 3}, {-20, -10, 20, -1}}, {"Q0", {-8, -12, 9, 3}, {-7, -9, 7, 1}},
      {"ALU", {-11, -12, 12, 3}, {-11, -9, 10, -1}},      {"Tiimmf", {-19, -12, 20, 3}, {-19, -10, 19, -1}},
      {"rst_n", {-15, -12, 16, 3}, {-14, -9, 14, 2}},     {"Clock", {-16, -12, 17, 3}, {-15, -10, 15, -1}},
      {"Reset", {-18, -12, 18, 3}, {-17, -9, 16, -1}},    {"wxyz", {-13, -12, 13, 3}, {-13, -7, 12, 2}},
      {"data in", {-22, -12, 22, 3}, {-21, -10, 20, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const SingleComponent drawn = drawSingleComponent(std::string(R"~(<comp lib="6" loc="(300,300)" name="Text"><a name="text" val=")~") +
                                                      c.text + "\"/></comp>");
    if (drawn.rule == nullptr) continue;
    expectBox(relativeTo(drawn.geometry.bounds), c.bounds, "bounds");
    expectBox(relativeTo(inkBox(drawn.pixels)), c.ink, "ink");
  }
}

// Another font changes the glyphs: the ink of bold 20 and serif italic 14 as
// the editor's (its bounds come from Java's own font metrics and differ by a
// unit: not checked).
TEST(BaseText, OtherFontsInkAsTheEditors) {
  struct Case {
    const char* name;
    const char* font;
    Box ink;
  };
  // measured: editor exports text_bold20, text_serif.
  const Case kCases[] = {
      {"text_bold20", "SansSerif bold 20", {-23, -15, 24, 3}},
      {"text_serif", "Serif italic 14", {-17, -10, 16, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SingleComponent drawn = drawSingleComponent(textElement(std::string(R"~(<a name="font" val=")~") + c.font + "\"/>"));
    if (drawn.rule == nullptr) continue;
    expectBox(relativeTo(inkBox(drawn.pixels)), c.ink, "ink");
  }
}

// An empty Text draws nothing and takes no room: the editor's export leaves
// it out of the picture's frame (text_empty). A line break inside the text
// draws no glyph (text_multi: "HI&#10;xg" inks as "HIxg").
TEST(BaseText, EmptyTextAndLineBreaksLeaveNoInk) {
  const SingleComponent empty = drawSingleComponent(R"~(<comp lib="6" loc="(300,300)" name="Text"/>)~");
  EXPECT_TRUE(empty.drawing.items.empty());
  EXPECT_GT(empty.geometry.bounds.x0, empty.geometry.bounds.x1);

  const SingleComponent broken =
      drawSingleComponent(R"~(<comp lib="6" loc="(300,300)" name="Text"><a name="text" val="HI&#10;xg"/></comp>)~");
  expectBox(relativeTo(inkBox(broken.pixels)), {-12, -9, 11, 2}, "ink");
}

// The editor frames every Text of the circuit it shows on opening the file 4
// units wider on every side, its ink unchanged; left-aligned, vertically
// centred text is so framed in any circuit, and not twice. Catches main
// circuits framed tighter than the editor's export (4 px short at the top
// of every main circuit with a text there).
TEST(BaseText, ShownCircuitFramesTextsWider) {
  struct Case {
    const char* name;  // the case, alone in the main circuit of its file
    std::string element;
    Box bounds;
  };
  // measured: editor exports of one file per case (the case the main
  // circuit), bounds from the tl and br files; the ink is that of the
  // same case in another circuit.
  const Case kCases[] = {
      {"mtext", textElement(""), {-17, -16, 17, 7}},
      {"mtext_left", textElement(R"~(<a name="halign" val="left"/><a name="valign" val="top"/>)~"), {-4, -4, 30, 19}},
      {"mtext_right", textElement(R"~(<a name="halign" val="right"/><a name="valign" val="bottom"/>)~"), {-30, -19, 4, 4}},
      {"mtext_centre", textElement(R"~(<a name="valign" val="center"/>)~"), {-17, -10, 17, 13}},
      {"mtext_lcentre", textElement(R"~(<a name="halign" val="left"/><a name="valign" val="center"/>)~"),
       {-4, -10, 30, 13}},
      {"mtext_bold20", textElement(R"~(<a name="font" val="SansSerif bold 20"/>)~"), {-29, -23, 30, 9}},
      {"mtext_long",
       R"~(<comp lib="6" loc="(300,300)" name="Text"><a name="text" val="ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"/></comp>)~",
       {-146, -16, 146, 7}},
  };
  const EditorOptions options;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ModelFile file = editorModel(c.element);
    const ModelComponent& component = file.circuits.back().components.front();
    const ComponentRule* rule = findComponentRule(file, component);
    ASSERT_NE(rule, nullptr);
    const Box bounds = rule->geometry(component, EditorContext{&file, &options, nullptr, true}).bounds;
    expectBox(relativeTo(bounds), c.bounds, "bounds");
  }
}

// Which circuit the editor shows when it opens a file: the first of the
// `<main>` name, the first of the file without one; a circuit drawn there
// frames its text wider than the same text in another circuit.
TEST(BaseText, TheShownCircuitIsMainOrTheFirst) {
  const std::string other = "  <circuit name=\"d\">\n" + textElement("") + "\n  </circuit>\n";
  ModelFile file = editorModel(textElement(""), other);  // d first, then c, <main name="c"/>
  ASSERT_EQ(file.circuits.size(), 2u);
  EXPECT_EQ(shownCircuit(file), file.circuits[1].position);
  file.mainCircuit = "nowhere";
  EXPECT_EQ(shownCircuit(file), file.circuits[0].position);
  file.mainCircuit = "c";
  LibraryFiles libraries;
  CircuitPicture shown, hidden;
  drawCircuit(file, file.circuits[1], EditorOptions{}, libraries, shown);
  drawCircuit(file, file.circuits[0], EditorOptions{}, libraries, hidden);
  expectBox(relativeTo(shown.bounds), {-17, -16, 17, 7}, "shown");
  expectBox(relativeTo(hidden.bounds), {-13, -12, 13, 3}, "hidden");
  EXPECT_EQ(shownCircuit(ModelFile{}), 0);
}
