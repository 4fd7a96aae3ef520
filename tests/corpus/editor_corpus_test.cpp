// Every circuit of every real circuit file in the corpus, drawn in the editor
// style and turned to pixels: no component may come out as nothing, and only
// kinds the 2.7.1 editor does not have may fall back to the named box. The
// sanitizer build runs this too, so that no real file makes a rule or the
// renderer read or write out of bounds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/circuit_drawing.h"
#include "editor/subcircuit.h"
#include "model/model_reader.h"
#include "support/changed_corpus.h"
#include "support/editor_fixture.h"
#include "support/velvis_process.h"

namespace {

namespace fs = std::filesystem;

// Kinds of later editors that 2.7.1 has no picture of (docs/editor-components.md).
const std::set<std::string_view> kLaterKinds = {
    "Mini Bit Extender", "Mini Bit Selector", "NoConnect", "ALU", "Big ROM", "Register Bank", "LedBar", "RGB Video"};

// The libraries the editor style has a table for.
const std::set<std::string_view> kBuiltInLibraries = {"#Wiring", "#Gates", "#Plexers", "#Arithmetic",
                                                        "#Memory", "#I/O",   "#Base"};

bool isBuiltIn(const ModelFile& file, const ModelComponent& component) {
  const ModelLibrary* library = libraryOf(file, component);
  return library != nullptr && kBuiltInLibraries.count(library->desc) != 0;
}

// A Text without text: the editor shows nothing for it either.
bool isEmptyText(const ModelFile& file, const ModelComponent& component) {
  const ModelLibrary* library = libraryOf(file, component);
  const std::string_view* text = findAttribute(component.attributes, "text");
  return library != nullptr && library->desc == "#Base" && component.name == "Text" &&
         (text == nullptr || text->empty());
}

// What one component draws by itself: the items its rule or its circuit's
// appearance adds, or none when neither knows it (the box is drawCircuit's).
std::size_t itemsOfComponent(const ModelFile& file, const ModelComponent& component, const EditorContext& context,
                             LibraryFiles& libraries) {
  Drawing drawing;
  if (const ComponentRule* rule = findComponentRule(file, component)) {
    rule->draw(component, context, drawing);
  } else if (const ModelCircuit* definition = component.lib.empty() ? findCircuit(file, component.name)
                                                                    : libraryCircuit(libraries, file, component)) {
    drawSubcircuit(*definition, component, drawing);
  }
  return drawing.items.size();
}

// The export's view of the picture at scale 1, cut to a size the test can
// afford under the sanitizers; the rules' clipping is what counts, not the area.
RenderView smallView(const CircuitPicture& picture) {
  RenderView view = exportView(picture.bounds, 1);
  view.width = std::clamp(view.width, 1, 1200);
  view.height = std::clamp(view.height, 1, 1200);
  return view;
}

// Catches a real component drawn as nothing (a rule that draws no ink, a
// subcircuit not found and not boxed), a kind the 2.7.1 editor has falling
// to the box, and any crash or sanitizer report while a real file is drawn
// and rendered, in either gate style and with thick buses.
TEST(EditorCorpus, EveryComponentIsDrawnInItsShapeOrANamedBox) {
  const std::vector<fs::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const ModelFile file = wholeModelOf(path.c_str());
    for (const bool rectangular : {false, true}) {
      const EditorOptions options{rectangular, rectangular};
      for (const ModelCircuit& circuit : file.circuits) {
        SCOPED_TRACE(circuit.name);
        LibraryFiles libraries;
        libraries.folder = folderOf(path.string());
        CircuitPicture picture;
        drawCircuit(file, circuit, options, libraries, picture);
        std::multiset<std::string_view> boxed(picture.boxedKinds.begin(), picture.boxedKinds.end());
        const std::vector<FilePoint> wireEnds = sortedWireEnds(circuit.wires);
        const EditorContext context{&file, &options, &wireEnds};
        for (const ModelComponent& component : circuit.components) {
          if (!component.located) continue;
          const std::size_t items = itemsOfComponent(file, component, context, libraries);
          if (items > 0 || isEmptyText(file, component)) continue;
          const auto box = boxed.find(component.name);
          EXPECT_NE(box, boxed.end()) << component.name << " line " << component.line << " drawn as nothing";
          if (box != boxed.end()) boxed.erase(box);
          EXPECT_FALSE(isBuiltIn(file, component) && kLaterKinds.count(component.name) == 0)
              << component.name << " line " << component.line << " of a built-in library drawn as a box";
        }
        std::vector<std::uint32_t> pixels;
        const RenderView view = smallView(picture);
        pixels.resize(static_cast<std::size_t>(view.width) * view.height);
        EXPECT_TRUE(renderPixels(picture.drawing, view, pixels.data(), view.width));
      }
    }
  }
}

// The paths of the pictures that a run of --all lists, a line each after the
// Load line: position, tab, path, tab, name.
std::vector<std::string> listedPictures(const std::string& output) {
  std::vector<std::string> paths;
  std::istringstream lines(output);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    if (tab1 != std::string::npos && tab2 != std::string::npos) paths.push_back(line.substr(tab1 + 1, tab2 - tab1 - 1));
  }
  return paths;
}

// The same through the command line, as a user draws a whole file: catches a
// corpus file for which --all in the editor style crashes, reports trouble,
// or lists a picture it did not write as a PNG (the sanitizer build runs the
// program it built, so its reports fail this too).
TEST(EditorCorpus, EveryFileDrawsWithAllInTheEditorStyle) {
  const std::vector<fs::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  char folder[] = "/tmp/velvis-editor-corpus-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const process::Outcome outcome = process::runVelvis(
        {"--style", "editor", "--all", "--screen", "fit", "--snapshot", std::string(folder) + "/%n.png", path.string()});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("velvis:"), std::string::npos) << outcome.err;
    const std::vector<std::string> pictures = listedPictures(outcome.out);
    EXPECT_FALSE(pictures.empty()) << outcome.out;
    for (const std::string& picture : pictures) {
      EXPECT_EQ(process::readWholeFile(picture).substr(0, 4), "\x89PNG") << picture;
      std::remove(picture.c_str());
    }
  }
  rmdir(folder);
}

}  // namespace
