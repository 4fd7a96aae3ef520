#include "editor/circuit_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <variant>

#include "editor/component_attributes.h"
#include "support/editor_fixture.h"
#include "support/viewer_fixture.h"

namespace {

std::string wireText(int x0, int y0, int x1, int y1) {
  return "<wire from=\"(" + std::to_string(x0) + "," + std::to_string(y0) + ")\" to=\"(" + std::to_string(x1) + "," +
         std::to_string(y1) + ")\"/>\n";
}

std::string pinText(int x, int y, int width, bool output = false) {
  std::string text = "<comp lib=\"0\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"Pin\">";
  if (output) text += "<a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/>";
  return text + "<a name=\"width\" val=\"" + std::to_string(width) + "\"/></comp>\n";
}

struct DrawnCircuit {
  ModelFile file;
  CircuitPicture picture;
};

DrawnCircuit drawn(std::string_view elements, const EditorOptions& options = {}, std::string_view others = {}) {
  DrawnCircuit result;
  result.file = editorModel(elements, others);
  LibraryFiles libraries;
  if (const ModelCircuit* circuit = selectedCircuit(result.file)) {
    drawCircuit(result.file, *circuit, options, libraries, result.picture);
  }
  return result;
}

std::uint32_t colourAt(const EditorPixels& pixels, int x, int y) {
  const int column = x - static_cast<int>(pixels.view.originX), row = y - static_cast<int>(pixels.view.originY);
  return pixels.argb[static_cast<std::size_t>(row) * pixels.view.width + column] & 0xFFFFFF;
}

void expectBox(Box actual, Box expected) {
  EXPECT_EQ(actual.x0, expected.x0);
  EXPECT_EQ(actual.y0, expected.y0);
  EXPECT_EQ(actual.x1, expected.x1);
  EXPECT_EQ(actual.y1, expected.y1);
}

// Catches a frame off by the margin or the wire's extra unit (measured:
// editor exports of `ref`, 31 x 11, and `ref2`, 71 x 111; editor-facts section 1).
TEST(ExportView, FramesTheBoundsWithTheEditorsMargin) {
  const DrawnCircuit one = drawn(wireText(40, 40, 60, 40));
  expectBox(one.picture.bounds, {40, 40, 61, 41});
  const RenderView view = exportView(one.picture.bounds, 1);
  EXPECT_EQ(view.originX, 35);
  EXPECT_EQ(view.originY, 35);
  EXPECT_EQ(view.width, 31);
  EXPECT_EQ(view.height, 11);
  const DrawnCircuit two = drawn(wireText(40, 40, 60, 40) + wireText(100, 100, 100, 140));
  const RenderView both = exportView(two.picture.bounds, 1);
  EXPECT_EQ(both.width, 71);
  EXPECT_EQ(both.height, 111);
  const RenderView doubled = exportView(two.picture.bounds, 2);
  EXPECT_EQ(doubled.width, 142);
  EXPECT_EQ(doubled.height, 222);
  EXPECT_EQ(doubled.originX, 35);
}

// Catches an empty circuit framed at a nonsense size: the default screen.
TEST(ExportView, EmptyCircuitGetsTheDefaultScreen) {
  const DrawnCircuit empty = drawn("");
  EXPECT_GT(empty.picture.bounds.x0, empty.picture.bounds.x1);
  EXPECT_TRUE(empty.picture.drawing.items.empty());
  const RenderView view = exportView(empty.picture.bounds, 1);
  EXPECT_EQ(view.originX, 0);
  EXPECT_EQ(view.originY, 0);
  EXPECT_EQ(view.width, 640);
  EXPECT_EQ(view.height, 350);
}

// Catches a wire of another thickness or without its square caps (measured:
// `ref`, ink columns 4..26 and rows 4..6 of the 31 x 11 picture, nothing else).
TEST(DrawCircuit, WireAsTheEditorExportsIt) {
  const DrawnCircuit one = drawn(wireText(40, 40, 60, 40));
  const RenderView view = exportView(one.picture.bounds, 1);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(view.width) * view.height);
  ASSERT_TRUE(renderPixels(one.picture.drawing, view, argb.data(), view.width));
  for (int row = 0; row < view.height; ++row) {
    for (int column = 0; column < view.width; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      const bool inked = (argb[static_cast<std::size_t>(row) * view.width + column] & 0xFFFFFF) != 0xFFFFFF;
      EXPECT_EQ(inked, row >= 4 && row <= 6 && column >= 4 && column <= 26);
    }
  }
}

// Catches a junction dot of another shape or place (measured: editor export
// of j_tee_split, rows y-4..y+4, columns x-8..x+8).
TEST(DrawCircuit, JunctionDotPixelForPixel) {
  const DrawnCircuit tee = drawn(wireText(200, 300, 300, 300) + wireText(300, 300, 400, 300) + wireText(300, 300, 300, 400));
  const EditorPixels pixels = renderAround(tee.picture.drawing, {300, 300}, 20);
  const char* const kRows[] = {
      "........#........",
      ".....######......",
      ".....#######.....",
      "#################",
      "#################",
      "#################",
      ".....######......",
      "......####.......",
      ".......###.......",
  };
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 17; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row - 4 << " column " << column - 8);
      EXPECT_EQ(pixels.inked(292 + column, 296 + row), kRows[row][column] == '#');
    }
  }
}

// Catches a width conflict drawn black, or only on the wire at the
// conflicting port (measured: mismatch_chain, every wire and the dot #ff7b00).
TEST(DrawCircuit, ConflictingWidthsInTheMismatchColour) {
  const DrawnCircuit chain = drawn(wireText(200, 300, 250, 300) + wireText(250, 300, 300, 300) +
                                   wireText(250, 300, 250, 350) + pinText(200, 300, 8) + pinText(300, 300, 1, true) +
                                   wireText(200, 400, 300, 400) + pinText(200, 400, 8));
  const EditorPixels pixels = renderAround(chain.picture.drawing, {250, 300}, 120);
  EXPECT_EQ(colourAt(pixels, 225, 300), 0xFF7B00u);
  EXPECT_EQ(colourAt(pixels, 255, 301), 0xFF7B00u);
  EXPECT_EQ(colourAt(pixels, 250, 330), 0xFF7B00u);
  EXPECT_EQ(colourAt(pixels, 250, 297), 0xFF7B00u);  // the dot's top row
  EXPECT_EQ(colourAt(pixels, 250, 400), 0x000000u);  // another net, one width
}

// Catches buses drawn thick without the option, or thin with it, or 1-bit
// nets thickened (the editor's printer view draws every wire 3 pixels).
TEST(DrawCircuit, ThickBusesOnlyForWideNetsWithTheOption) {
  const std::string elements = wireText(200, 300, 300, 300) + pinText(200, 300, 8) + wireText(200, 400, 300, 400) +
                               pinText(200, 400, 1);
  EditorOptions thick;
  thick.thickBuses = true;
  struct Case {
    const char* name;
    EditorOptions options;
    int y;
    int halfWidth;
  };
  const Case kCases[] = {{"bus, plain", {}, 300, 1}, {"bus, thick", thick, 300, 2}, {"one bit, thick", thick, 400, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const DrawnCircuit circuit = drawn(elements, c.options);
    const EditorPixels pixels = renderAround(circuit.picture.drawing, {250, c.y}, 20);
    for (int dy = -3; dy <= 3; ++dy) EXPECT_EQ(pixels.inked(250, c.y + dy), std::abs(dy) <= c.halfWidth) << dy;
  }
}

// Catches components drawn under the wires: a white fill must cover a wire
// (measured: order_button), so every wire comes first in the drawing.
TEST(DrawCircuit, WiresBeforeComponents) {
  const DrawnCircuit circuit = drawn("<comp lib=\"6\" loc=\"(300,300)\" name=\"Mystery\"/>\n" + wireText(200, 300, 400, 300));
  ASSERT_FALSE(circuit.picture.drawing.items.empty());
  const auto* first = std::get_if<DrawShape>(&circuit.picture.drawing.items.front());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->style.stroke.width, 3);
  expectBox(circuit.picture.bounds, {200, 279, 401, 321});
}

// Catches an unknown kind dropped or drawn anonymously: a box with its name
// and its label above, and its bounds in the circuit's.
TEST(DrawCircuit, UnknownKindIsANamedBox) {
  const DrawnCircuit circuit =
      drawn("<comp lib=\"6\" loc=\"(300,300)\" name=\"Mystery\"><a name=\"label\" val=\"HIxg\"/></comp>");
  bool named = false, labelled = false;
  for (const DrawItem& item : circuit.picture.drawing.items) {
    if (const auto* text = std::get_if<DrawText>(&item)) {
      named = named || text->text == "Mystery";
      labelled = labelled || text->text == "HIxg";
    }
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(labelled);
  EXPECT_EQ(circuit.picture.bounds.x0, 259);
  EXPECT_EQ(circuit.picture.bounds.x1, 301);
  EXPECT_EQ(circuit.picture.bounds.y1, 321);
  EXPECT_LT(circuit.picture.bounds.y0, 279);  // the label above
}

// Catches the row of one library's kind taken for the same name in another
// library (rows found once per kind: the library is part of the kind).
TEST(DrawCircuit, OneNameInTwoLibrariesDrawnByEach) {
  struct Case {
    const char* name;
    std::string elements;
  };
  const std::string wiring = "<comp lib=\"0\" loc=\"(100,100)\" name=\"Tunnel\"/>\n";
  const std::string gates = "<comp lib=\"1\" loc=\"(300,300)\" name=\"Tunnel\"/>\n";
  const Case kCases[] = {{"Wiring's first", wiring + gates + wiring}, {"Gates' first", gates + wiring + gates}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const DrawnCircuit circuit = drawn(c.elements);
    std::size_t unknown = 0;
    for (const ModelComponent& component : circuit.file.circuits[0].components) unknown += component.lib == "1";
    EXPECT_EQ(circuit.picture.boxedKinds, std::vector<std::string>(unknown, "Tunnel"));
  }
}

const char kLibraryFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <circuit name=\"half\">\n"
    "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"/>\n"
    "    <comp lib=\"0\" loc=\"(100,150)\" name=\"Pin\"/>\n"
    "    <comp lib=\"0\" loc=\"(300,120)\" name=\"Pin\"><a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/></comp>\n"
    "  </circuit>\n"
    "</project>\n";

// Catches a circuit of a `file#` library not found beside the file, or a
// missing library file not falling back to a box.
TEST(DrawCircuit, CircuitOfALibraryFileBesideIt) {
  std::string text = editorFileText("<comp lib=\"7\" loc=\"(300,300)\" name=\"half\"/>");
  text.replace(text.find("  <main"), 0, "  <lib desc=\"file#half_library.circ\" name=\"7\"/>\n");
  fixture::CircuitFile mainFile(text);
  const std::string libraryPath = mainFile.folder() + "/half_library.circ";
  struct Case {
    const char* name;
    bool present;
    Box bounds;
  };
  // present: as `sub2` (editor-facts section 6); absent: the unknown kind's box
  const Case kCases[] = {{"library beside the file", true, {269, 289, 301, 321}},
                         {"library missing", false, {259, 279, 301, 321}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.present) std::ofstream(libraryPath) << kLibraryFile;
    ModelFile file;
    ModelRequest request;
    request.detail = ModelDetail::AllCircuits;
    int fileErrno = 0;
    ASSERT_EQ(readModelFromFile(mainFile.path().c_str(), request, file, fileErrno), ModelReadOutcome::Complete);
    LibraryFiles libraries;
    libraries.folder = folderOf(mainFile.path());
    CircuitPicture picture;
    drawCircuit(file, file.circuits.front(), {}, libraries, picture);
    expectBox(picture.bounds, c.bounds);
    std::remove(libraryPath.c_str());
  }
}

// Catches an instance of a circuit of the same file not found by its name.
TEST(DrawCircuit, InstanceOfACircuitOfTheFile) {
  const std::string definition =
      "  <circuit name=\"sub2\">\n" + pinText(100, 100, 1) + pinText(100, 150, 1) + pinText(300, 120, 1, true) +
      "  </circuit>\n";
  const DrawnCircuit circuit = drawn("<comp loc=\"(300,300)\" name=\"sub2\"/>", {}, definition);
  expectBox(circuit.picture.bounds, {269, 289, 301, 321});  // measured: inst_sub2
}

}  // namespace

namespace {

// Catches an undefined conversion of a frame too large for an int.
TEST(ExportView, SizesPastAnIntStayAtTheLargest) {
  const RenderView view = exportView({-2147483648.0, 0, 2147483647.0, 10}, 4);
  EXPECT_EQ(view.width, std::numeric_limits<int>::max());
  EXPECT_EQ(view.height, 80);
}

}  // namespace

namespace {

// Catches tunnels that do not join their nets: a width conflict across two
// tunnels of one label marks both sides (measured: tunnel_mismatch, both orange).
TEST(DrawCircuit, TunnelsOfOneLabelShareTheirNet) {
  const DrawnCircuit circuit = drawn(
      wireText(200, 300, 250, 300) + pinText(200, 300, 8) +
      "<comp lib=\"0\" loc=\"(250,300)\" name=\"Tunnel\"><a name=\"facing\" val=\"east\"/><a name=\"label\" val=\"t\"/></comp>\n" +
      wireText(300, 350, 350, 350) + "<comp lib=\"0\" loc=\"(300,350)\" name=\"Tunnel\"><a name=\"label\" val=\"t\"/></comp>\n" +
      pinText(350, 350, 1, true));
  const EditorPixels pixels = renderAround(circuit.picture.drawing, {275, 325}, 100);
  EXPECT_EQ(colourAt(pixels, 205, 300), 0xFF7B00u);
  EXPECT_EQ(colourAt(pixels, 325, 350), 0xFF7B00u);
}

}  // namespace
