#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "model/model_reader.h"
#include "support/changed_corpus.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> examplesAndCorpus() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(VELVIS_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::vector<fs::path> corpus = changed_corpus::corpusFiles();
  files.insert(files.end(), corpus.begin(), corpus.end());
  return files;
}

// Catches the box without a drawing drifting from the drawing's own (a
// component's geometry chosen otherwise, a wire left out, the wire ends
// that some components look at forgotten, a label's bound taken for its
// measure), under every choice of gates and buses, and with the labels of
// every circuit bounded where they cannot reach the box's edge.
TEST(CircuitBounds, SameAsTheDrawingsOverExamplesAndCorpus) {
  EditorOptions rectangularThick;
  rectangularThick.rectangularGates = true;
  rectangularThick.thickBuses = true;
  EditorOptions bounded;  // labels bounded, then the edge ones measured, whatever the circuit's size
  bounded.boundedLabelsFrom = 0;
  const EditorOptions kOptions[] = {EditorOptions{}, rectangularThick, bounded};
  int circuits = 0;
  for (const fs::path& path : examplesAndCorpus()) {
    SCOPED_TRACE(path.string());
    ModelRequest request;
    request.detail = ModelDetail::AllCircuits;
    ModelFile file;
    int fileErrno = 0;
    ASSERT_NE(readModelFromFile(path.c_str(), request, file, fileErrno), ModelReadOutcome::Unreadable);
    for (const ModelCircuit& circuit : file.circuits) {
      SCOPED_TRACE(circuit.name);
      for (const EditorOptions& options : kOptions) {
        LibraryFiles drawnLibraries, measuredLibraries;
        drawnLibraries.folder = measuredLibraries.folder = folderOf(path.string());
        CircuitPicture picture;
        drawCircuit(file, circuit, options, drawnLibraries, picture);
        const Box measured = circuitBounds(file, circuit, options, measuredLibraries);
        EXPECT_EQ(measured.x0, picture.bounds.x0);
        EXPECT_EQ(measured.y0, picture.bounds.y0);
        EXPECT_EQ(measured.x1, picture.bounds.x1);
        EXPECT_EQ(measured.y1, picture.bounds.y1);
      }
      ++circuits;
    }
  }
  EXPECT_GT(circuits, 0) << "no circuit looked at";
}

}  // namespace
