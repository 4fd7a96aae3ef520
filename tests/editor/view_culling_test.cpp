// The drawing of a screen onto a circuit keeps only what can reach it: these
// tests hold it to the pixels of the whole drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "editor/circuit_drawing.h"
#include "support/changed_corpus.h"
#include "support/editor_fixture.h"

namespace {

struct Culled {
  CircuitPicture whole, shown;
};

Culled drawBoth(const ModelFile& file, const ModelCircuit& circuit, const RenderView& view,
                const EditorOptions& options = {}) {
  Culled both;
  LibraryFiles wholeLibraries, shownLibraries;
  drawCircuit(file, circuit, options, wholeLibraries, both.whole);
  const Box shown{view.originX, view.originY, view.originX + view.width / view.scale,
                  view.originY + view.height / view.scale};
  drawCircuit(file, circuit, options, shownLibraries, both.shown, shown);
  return both;
}

std::vector<std::uint32_t> pixelsOf(const Drawing& drawing, const RenderView& view) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(view.width) * view.height, 0);
  EXPECT_TRUE(renderPixels(drawing, view, argb.data(), view.width));
  return argb;
}

RenderView viewAt(double x, double y, int width, int height, double scale = 1, bool antialias = false) {
  RenderView view;
  view.originX = x;
  view.originY = y;
  view.width = static_cast<int>(width * scale);
  view.height = static_cast<int>(height * scale);
  view.scale = scale;
  view.antialias = antialias;
  return view;
}

// Views over a circuit's bounds whose edges cut through it: the default
// screen at the origin, small odd screens at a grid of places, one at scale
// 2 with anti-aliasing.
std::vector<RenderView> viewsOver(Box bounds) {
  std::vector<RenderView> views = {viewAt(0, 0, 640, 350)};
  if (bounds.x0 > bounds.x1) return views;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double x = bounds.x0 - 20 + (bounds.x1 - bounds.x0) * i / 4 + 3;
      const double y = bounds.y0 - 20 + (bounds.y1 - bounds.y0) * j / 3 + 7;
      views.push_back(viewAt(std::floor(x), std::floor(y), 97, 61));
    }
  }
  views.push_back(viewAt(std::floor((bounds.x0 + bounds.x1) / 2) - 40, std::floor((bounds.y0 + bounds.y1) / 2) - 25,
                         83, 47, 2, true));
  return views;
}

void expectSamePixels(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options = {}) {
  LibraryFiles libraries;
  CircuitPicture whole;
  drawCircuit(file, circuit, options, libraries, whole);
  for (const RenderView& view : viewsOver(whole.bounds)) {
    SCOPED_TRACE(std::to_string(view.originX) + "," + std::to_string(view.originY) + " " + std::to_string(view.width) +
                 "x" + std::to_string(view.height));
    const Culled both = drawBoth(file, circuit, view, options);
    EXPECT_LE(both.shown.drawing.items.size(), both.whole.drawing.items.size());
    EXPECT_EQ(both.shown.bounds.x0, both.whole.bounds.x0);
    EXPECT_EQ(both.shown.bounds.y0, both.whole.bounds.y0);
    EXPECT_EQ(both.shown.bounds.x1, both.whole.bounds.x1);
    EXPECT_EQ(both.shown.bounds.y1, both.whole.bounds.y1);
    EXPECT_TRUE(pixelsOf(both.shown.drawing, view) == pixelsOf(both.whole.drawing, view));
  }
}

// Catches a reach smaller than the ink (a text's glyphs past the editor's
// bounds, a mitred corner, a thick stroke): every item of every corpus
// circuit, alone, inks nothing outside its reach.
TEST(ItemsReach, HoldsTheInkOfEveryItemOfTheCorpus) {
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    LibraryFiles libraries;
    libraries.folder = folderOf(path.string());
    for (const ModelCircuit& circuit : file.circuits) {
      CircuitPicture picture;
      drawCircuit(file, circuit, EditorOptions{}, libraries, picture);
      for (const DrawItem& item : picture.drawing.items) {
        Drawing alone;
        alone.items.push_back(item);
        const Box ink = drawingBounds(alone), reach = itemsReach(alone.items);
        if (ink.x0 > ink.x1) continue;
        ASSERT_TRUE(reach.x0 <= ink.x0 && reach.y0 <= ink.y0 && ink.x1 <= reach.x1 && ink.y1 <= reach.y1)
            << circuit.name << ": ink " << ink.x0 << "," << ink.y0 << " to " << ink.x1 << "," << ink.y1;
      }
    }
  }
}

// Catches a culled screen that differs from the whole drawing anywhere: a
// component, wire or dot at a screen's edge left out, or drawn in another
// order. Every circuit of the corpus, under views that cut through it.
TEST(CulledDrawing, GivesTheWholeDrawingsPixelsOnTheCorpus) {
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const ModelCircuit& circuit : file.circuits) {
      SCOPED_TRACE(circuit.name);
      expectSamePixels(file, circuit);
    }
  }
}

// Cells as the bench files hold them, each component kind with its label,
// splitters, texts, tunnels and a subcircuit, side by side so that the
// screens' edges cut through all of them.
std::string benchShapedCells() {
  std::string text;
  for (int cell = 0; cell < 12; ++cell) {
    const int x = (cell % 4) * 230, y = (cell / 4) * 160;
    const auto at = [&](int dx, int dy) { return "(" + std::to_string(x + dx) + "," + std::to_string(y + dy) + ")"; };
    const std::string n = std::to_string(cell);
    text += "<wire from=\"" + at(20, 40) + "\" to=\"" + at(70, 40) + "\"/>\n";
    text += "<wire from=\"" + at(70, 40) + "\" to=\"" + at(70, 110) + "\"/>\n";
    text += "<wire from=\"" + at(40, 110) + "\" to=\"" + at(150, 110) + "\"/>\n";
    text += "<wire from=\"" + at(100, 80) + "\" to=\"" + at(100, 140) + "\"/>\n";
    text += "<comp lib=\"0\" loc=\"" + at(20, 40) + "\" name=\"Pin\"><a name=\"width\" val=\"8\"/>"
            "<a name=\"label\" val=\"a long label of pin " + n + "\"/></comp>\n";
    text += "<comp lib=\"4\" loc=\"" + at(130, 60) + "\" name=\"Register\"><a name=\"label\" val=\"R" + n + "\"/></comp>\n";
    text += "<comp lib=\"1\" loc=\"" + at(200, 85) + "\" name=\"NAND Gate\"><a name=\"facing\" val=\"north\"/></comp>\n";
    text += "<comp lib=\"0\" loc=\"" + at(60, 130) + "\" name=\"Splitter\"><a name=\"fanout\" val=\"4\"/>"
            "<a name=\"incoming\" val=\"8\"/></comp>\n";
    text += "<comp lib=\"2\" loc=\"" + at(170, 140) + "\" name=\"Multiplexer\"><a name=\"select\" val=\"2\"/></comp>\n";
    text += "<comp lib=\"6\" loc=\"" + at(110, 20) + "\" name=\"Text\"><a name=\"text\" val=\"cell " + n +
            " of the bench\"/><a name=\"font\" val=\"SansSerif bold 20\"/></comp>\n";
    text += "<comp lib=\"0\" loc=\"" + at(150, 110) + "\" name=\"Tunnel\"><a name=\"label\" val=\"t" + n + "\"/></comp>\n";
    text += "<comp loc=\"" + at(40, 90) + "\" name=\"inner\"/>\n";
    text += "<comp lib=\"9\" loc=\"" + at(210, 30) + "\" name=\"Some Kind Of Later Component " + n + "\"/>\n";
  }
  return text;
}

// Catches culling faults in the shapes of the bench files, at the default
// size, scrolled, and with thick buses.
TEST(CulledDrawing, GivesTheWholeDrawingsPixelsOnBenchShapedCells) {
  const std::string inner =
      "<circuit name=\"inner\"><comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"in\"/></comp>"
      "<comp lib=\"0\" loc=\"(200,100)\" name=\"Pin\"><a name=\"facing\" val=\"west\"/>"
      "<a name=\"output\" val=\"true\"/></comp></circuit>\n";
  const ModelFile file = editorModel(benchShapedCells(), inner);
  const ModelCircuit* circuit = selectedCircuit(file);
  ASSERT_NE(circuit, nullptr);
  expectSamePixels(file, *circuit);
  EditorOptions thick;
  thick.thickBuses = true;
  expectSamePixels(file, *circuit, thick);
  for (int x = -30; x < 900; x += 67) {
    SCOPED_TRACE(x);
    const RenderView view = viewAt(x, x / 3 - 10, 211, 133);
    const Culled both = drawBoth(file, *circuit, view);
    EXPECT_LT(both.shown.drawing.items.size(), both.whole.drawing.items.size());
    EXPECT_TRUE(pixelsOf(both.shown.drawing, view) == pixelsOf(both.whole.drawing, view));
  }
}

// Catches a screen's picture that loses an instance a click opens, or
// keeps it with other bounds: its parts are the whole picture's that open a
// circuit, in order, wherever they lie, and nothing else.
TEST(CulledDrawing, KeepsThePartsThatOpenACircuit) {
  const std::string inner =
      "<circuit name=\"inner\"><comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"in\"/></comp>"
      "</circuit>\n";
  const ModelFile file = editorModel(benchShapedCells(), inner);
  const Culled both = drawBoth(file, *selectedCircuit(file), viewAt(0, 0, 97, 61));
  std::vector<const PlacedPart*> opening;
  for (const PlacedPart& part : both.whole.parts) {
    if (!part.opens.empty()) opening.push_back(&part);
  }
  ASSERT_EQ(opening.size(), 12u);
  ASSERT_EQ(both.shown.parts.size(), opening.size());
  for (std::size_t i = 0; i < opening.size(); ++i) {
    SCOPED_TRACE(i);
    const PlacedPart& kept = both.shown.parts[i];
    EXPECT_EQ(kept.opens, "inner");
    EXPECT_EQ(kept.kind, opening[i]->kind);
    EXPECT_TRUE(kept.bounds.x0 == opening[i]->bounds.x0 && kept.bounds.y0 == opening[i]->bounds.y0 &&
                kept.bounds.x1 == opening[i]->bounds.x1 && kept.bounds.y1 == opening[i]->bounds.y1);
  }
}

// Catches a wire in view whose net width is taken from the components in
// view only: its 8-bit pin stands far outside the screen, joined to it by a
// long wire and a pair of tunnels, so the wire is drawn thick (5 units) all
// the same, and the pin's junction and label are left out.
TEST(CulledDrawing, AWireInViewTakesItsWidthFromAPinFarAway) {
  const std::string elements =
      "<wire from=\"(100,100)\" to=\"(300,100)\"/>\n"
      "<wire from=\"(300,100)\" to=\"(300,5000)\"/>\n"
      "<wire from=\"(300,5000)\" to=\"(5000,5000)\"/>\n"
      "<comp lib=\"0\" loc=\"(5000,5000)\" name=\"Pin\"><a name=\"width\" val=\"8\"/></comp>\n"
      "<wire from=\"(100,200)\" to=\"(300,200)\"/>\n"
      "<comp lib=\"0\" loc=\"(100,200)\" name=\"Tunnel\"><a name=\"label\" val=\"far\"/></comp>\n"
      "<comp lib=\"0\" loc=\"(7000,100)\" name=\"Tunnel\"><a name=\"label\" val=\"far\"/></comp>\n"
      "<wire from=\"(7000,100)\" to=\"(7100,100)\"/>\n"
      "<comp lib=\"0\" loc=\"(7100,100)\" name=\"Pin\"><a name=\"width\" val=\"4\"/>"
      "<a name=\"label\" val=\"far away\"/></comp>\n";
  const ModelFile file = editorModel(elements);
  EditorOptions thick;
  thick.thickBuses = true;
  const RenderView view = viewAt(0, 0, 640, 350);
  const Culled both = drawBoth(file, *selectedCircuit(file), view, thick);
  const std::vector<std::uint32_t> pixels = pixelsOf(both.shown.drawing, view);
  EXPECT_TRUE(pixels == pixelsOf(both.whole.drawing, view));
  const auto inked = [&](int x, int y) { return (pixels[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF) != 0xFFFFFF; };
  // A thick wire covers rows 98 to 102 of y = 100 (a thin one 99 to 101).
  for (const int y : {100, 200}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(inked(200, y - 2) && inked(200, y + 2));
    EXPECT_FALSE(inked(200, y - 3) || inked(200, y + 3));
  }
  EXPECT_LT(both.shown.drawing.items.size(), both.whole.drawing.items.size());
  EXPECT_EQ(both.shown.bounds.x1, both.whole.bounds.x1);
}

// Every component of `circuit` drawn alone by its rule inks nothing outside
// the reach its rule's margin gives its geometry.
void expectInkWithinKnownReach(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options) {
  const std::vector<FilePoint> wireEnds = sortedWireEnds(circuit.wires);
  const EditorContext context{&file, &options, &wireEnds, circuit.position == shownCircuit(file)};
  for (const ModelComponent& component : circuit.components) {
    const ComponentRule* rule = component.located ? findComponentRule(file, component) : nullptr;
    Box reach;
    if (rule == nullptr || !knownInkReach(*rule, rule->geometry(component, context), reach)) continue;
    Drawing drawing;
    rule->draw(component, context, drawing);
    // A kind whose margin its geometry gives was drawn to learn its reach
    // before: the margin holds that reach too, so that a screen keeps what it kept.
    const Box drawn = itemsReach(drawing.items);
    if (rule->inkMargin < 0 && drawn.x0 <= drawn.x1) {
      EXPECT_TRUE(reach.x0 <= drawn.x0 && reach.y0 <= drawn.y0 && drawn.x1 <= reach.x1 && drawn.y1 <= reach.y1)
          << circuit.name << ": " << rule->name << " at " << component.loc.x << "," << component.loc.y
          << " reaches " << drawn.x0 << "," << drawn.y0 << " to " << drawn.x1 << "," << drawn.y1 << " when drawn, "
          << reach.x0 << "," << reach.y0 << " to " << reach.x1 << "," << reach.y1 << " known";
    }
    const Box ink = drawingBounds(drawing);
    if (ink.x0 > ink.x1) continue;
    EXPECT_TRUE(reach.x0 <= ink.x0 && reach.y0 <= ink.y0 && ink.x1 <= reach.x1 && ink.y1 <= reach.y1)
        << circuit.name << ": " << rule->name << " at " << component.loc.x << "," << component.loc.y << " inks "
        << ink.x0 << "," << ink.y0 << " to " << ink.x1 << "," << ink.y1 << ", reach " << reach.x0 << "," << reach.y0
        << " to " << reach.x1 << "," << reach.y1;
  }
}

std::vector<EditorOptions> everyOptions() {
  std::vector<EditorOptions> all;
  for (const bool rectangular : {false, true}) {
    for (const bool thick : {false, true}) all.push_back({rectangular, thick});
  }
  return all;
}

// Catches a kind's margin smaller than what it draws past its bounds (a
// gate's input lines, a keyboard's text, a label's glyphs), which would leave
// a component at a screen's edge undrawn: every component of the corpus,
// under shaped and rectangular gates and thin and thick buses. The margins
// hold 3 units more than the worst ink found here at scale 1, for the ink of
// other scales and of anti-aliasing.
TEST(KnownInkReach, HoldsTheInkOfEveryComponentOfTheCorpus) {
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const EditorOptions& options : everyOptions()) {
      SCOPED_TRACE(std::to_string(options.rectangularGates) + std::to_string(options.thickBuses));
      for (const ModelCircuit& circuit : file.circuits) expectInkWithinKnownReach(file, circuit, options);
    }
  }
}

// The same over the components of the bench files, each kind with its
// attributes as the generator writes them.
TEST(KnownInkReach, HoldsTheInkOfTheBenchShapedCells) {
  const ModelFile file = editorModel(benchShapedCells());
  for (const EditorOptions& options : everyOptions()) expectInkWithinKnownReach(file, *selectedCircuit(file), options);
}

// The geometry of every located component of `circuit` that a rule draws,
// with its labels bounded, holds the exact geometry: the same ports, and
// bounds that hold the exact ones (the same ones when it says they are exact).
void expectBoundedLabelsHoldTheExact(const ModelFile& file, const ModelCircuit& circuit) {
  const EditorOptions options;
  const EditorContext exact{&file, &options, nullptr, circuit.position == shownCircuit(file)};
  EditorContext bounding = exact;
  bounding.boundsLabels = true;
  for (const ModelComponent& component : circuit.components) {
    const ComponentRule* rule = component.located ? findComponentRule(file, component) : nullptr;
    if (rule == nullptr) continue;
    const ComponentGeometry want = rule->geometry(component, exact), got = rule->geometry(component, bounding);
    const Box& a = want.bounds;
    const Box& b = got.bounds;
    const std::string where = circuit.name + ": " + std::string(rule->name) + " at " + std::to_string(component.loc.x) +
                              "," + std::to_string(component.loc.y);
    EXPECT_TRUE(want.exact) << where;
    EXPECT_TRUE(a.x0 > a.x1 || (b.x0 <= a.x0 && b.y0 <= a.y0 && a.x1 <= b.x1 && a.y1 <= b.y1))
        << where << ": exact " << a.x0 << "," << a.y0 << " to " << a.x1 << "," << a.y1 << ", bounded " << b.x0 << ","
        << b.y0 << " to " << b.x1 << "," << b.y1;
    if (got.exact) {
      EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1) << where;
    }
    ASSERT_EQ(want.ports.size(), got.ports.size()) << where;
    for (std::size_t i = 0; i < want.ports.size(); ++i) {
      EXPECT_TRUE(want.ports[i].at.x == got.ports[i].at.x && want.ports[i].at.y == got.ports[i].at.y &&
                  want.ports[i].width == got.ports[i].width)
          << where << ": port " << i;
    }
  }
}

// Catches a bounded label's box that misses part of the measured one (an
// alignment or a rounding of where a text starts not allowed for, a tunnel's
// outline that does not widen with its text) or a bound that moves a port:
// every component of the corpus.
TEST(BoundedLabels, HoldTheExactGeometryOfEveryComponentOfTheCorpus) {
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const ModelCircuit& circuit : file.circuits) expectBoundedLabelsHoldTheExact(file, circuit);
  }
}

// The same over the bench files' components, and over each kind whose label
// may be bounded in every facing and place of its label, with labels of
// wide, narrow, missing and control characters in other fonts.
TEST(BoundedLabels, HoldTheExactGeometryOfEveryLabelledKind) {
  const ModelFile cells = editorModel(benchShapedCells());
  expectBoundedLabelsHoldTheExact(cells, *selectedCircuit(cells));
  const char* const kKinds[] = {"lib=\"0\" name=\"Pin\"", "lib=\"0\" name=\"Probe\"", "lib=\"0\" name=\"Clock\"",
                                "lib=\"0\" name=\"Tunnel\"", "lib=\"4\" name=\"Register\"", "lib=\"4\" name=\"Counter\"",
                                "lib=\"4\" name=\"D Flip-Flop\"", "lib=\"4\" name=\"Random\""};
  const char* const kLabels[] = {"", "i", "WWWWWWW", "a label &amp; more", "\xe4\xb8\xad\xe6\x96\x87", "tab&#9;&#xFFFD;"};
  const char* const kFonts[] = {"SansSerif plain 12", "Serif bolditalic 7", "Monospaced bold 31"};
  std::string elements;
  int x = 100;
  for (const char* kind : kKinds) {
    for (const char* facing : {"east", "west", "north", "south"}) {
      for (const char* place : {"north", "south", "east", "west", "center"}) {
        for (const char* label : kLabels) {
          for (const char* font : kFonts) {
            elements += "<comp " + std::string(kind) + " loc=\"(" + std::to_string(x += 10) +
                        ",200)\"><a name=\"facing\" val=\"" + facing + "\"/><a name=\"labelloc\" val=\"" + place +
                        "\"/><a name=\"label\" val=\"" + label + "\"/><a name=\"labelfont\" val=\"" + font +
                        "\"/></comp>\n";
          }
        }
      }
    }
  }
  for (const char* h : {"left", "center", "right"}) {
    for (const char* v : {"top", "center", "base", "bottom"}) {
      for (const char* label : kLabels) {
        elements += "<comp lib=\"6\" name=\"Text\" loc=\"(" + std::to_string(x += 10) + ",300)\"><a name=\"text\" val=\"" +
                    label + "\"/><a name=\"halign\" val=\"" + h + "\"/><a name=\"valign\" val=\"" + v +
                    "\"/><a name=\"font\" val=\"Serif bold 21\"/></comp>\n";
      }
    }
  }
  const ModelFile file = editorModel(elements);
  ASSERT_GT(selectedCircuit(file)->components.size(), 1000u);
  expectBoundedLabelsHoldTheExact(file, *selectedCircuit(file));
}

// Catches a culled screen onto a large circuit whose box or pixels differ
// from the whole drawing's when its labels off the screen are bounded: every
// corpus circuit and the bench cells, bounded whatever their size.
TEST(BoundedLabels, LeaveTheBoxAndPixelsOfCulledScreensAsTheyAre) {
  EditorOptions bounded;
  bounded.boundedLabelsFrom = 0;
  const std::string inner =
      "<circuit name=\"inner\"><comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"in\"/></comp>"
      "</circuit>\n";
  const ModelFile cells = editorModel(benchShapedCells(), inner);
  expectSamePixels(cells, *selectedCircuit(cells), bounded);
  const std::vector<std::filesystem::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const ModelCircuit& circuit : file.circuits) {
      SCOPED_TRACE(circuit.name);
      expectSamePixels(file, circuit, bounded);
    }
  }
}

}  // namespace
