// The model reader over one input held in memory: the fast reader of plain
// XML and expat must agree. Wherever the fast reader reads the input to its
// end, expat must too, into the same model; either way nothing may crash.
// Then the first circuits of what expat read are drawn in the editor's style
// and turned to pixels at a small scale, with the options the input's last
// byte chooses, so that no attribute value can crash a drawing rule or the
// renderer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "model/expat_xml.h"
#include "model/model_builder.h"
#include "model/plain_xml.h"
#include "render/font.h"
#include "support/model_compare.h"

namespace {

// Enough circuits to reach subcircuit instances of the file's own circuits;
// every input stays fast.
constexpr std::size_t kMaxCircuitsDrawn = 4;
// Pixels at most on each side of a picture: the rules and the renderer's
// clipping are what is fuzzed, not the filling of large pictures.
constexpr int kMaxPictureSide = 160;

// No `file#` library is read: the fuzzer must not open files the input names.
const char kNoLibraryFolder[] = "/nonexistent-velvis-fuzz-libraries/";

void drawInEditorStyle(const ModelFile& file, std::uint8_t choice) {
  EditorOptions options;
  options.rectangularGates = (choice & 1) != 0;
  options.thickBuses = (choice & 2) != 0;
  const double scale = (choice & 4) != 0 ? 0.5 : 0.25;
  std::vector<std::uint32_t> pixels;
  const std::size_t count = std::min(file.circuits.size(), kMaxCircuitsDrawn);
  for (std::size_t i = 0; i < count; ++i) {
    LibraryFiles libraries;
    libraries.folder = kNoLibraryFolder;
    CircuitPicture picture;
    drawCircuit(file, file.circuits[i], options, libraries, picture);
    RenderView view = exportView(picture.bounds, scale);
    view.antialias = (choice & 8) != 0;
    view.width = std::clamp(view.width, 1, kMaxPictureSide);
    view.height = std::clamp(view.height, 1, kMaxPictureSide);
    pixels.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), 0);
    if (!renderPixels(picture.drawing, view, pixels.data(), view.width)) {
      std::fprintf(stderr, "a %d x %d picture of circuit %zu was not drawn\n", view.width, view.height, i);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(releaseFontCaches);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile plain;
  ModelBuilder builder;
  startModel(builder, request, plain);
  const PlainXmlOutcome outcome = readPlainXml(bytes, size, builder);
  ModelFile expat;
  const ModelReadOutcome expatOutcome = readExpatXml(bytes, size, request, expat);
  // Whatever was read, as far as the XML goes, is drawn, as the command does.
  drawInEditorStyle(expat, size > 0 ? data[size - 1] : 0);
  if (outcome != PlainXmlOutcome::Complete) return 0;
  if (expatOutcome != ModelReadOutcome::Complete) {
    std::fprintf(stderr, "the plain reader read what expat did not: line %lld: %s\n",
                 static_cast<long long>(expat.problem.line), expat.problem.message.c_str());
    std::abort();
  }
  const std::string difference = model_compare::modelsDiffer(plain, expat);
  if (!difference.empty()) {
    std::fprintf(stderr, "the readers differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
