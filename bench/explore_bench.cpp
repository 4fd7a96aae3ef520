// A step of exploring a design in the editor style, as the window takes it:
// one input (a wheel notch about a point, a drag, an arrow) applied to the
// view and the frame drawn anew at a 1280 x 700 window's size, on the
// circuit with the most components of the corpus (or the one named).
//
//   velvis_explore_bench [Google Benchmark flags] [FILE.circ CIRCUIT]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "explore/exploration.h"
#include "model/model_reader.h"
#include "render/font.h"

namespace {

std::string gPath = VELVIS_CORPUS_DIR "/or1k-cpu--cpu.circ";
std::string gCircuit = "main";
constexpr int kWindowWidth = 1280, kWindowHeight = 700;

struct Explored {
  std::unique_ptr<ModelFile> file = std::make_unique<ModelFile>();
  Exploration exploration;
};

bool startOn(Explored& explored) {
  ModelRequest request;
  request.circuitName = gCircuit;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  if (readModelFromFile(gPath.c_str(), request, *explored.file, fileErrno) == ModelReadOutcome::Unreadable) return false;
  const ModelCircuit* circuit = selectedCircuit(*explored.file);
  if (!circuit) return false;
  ExploreSettings settings;
  settings.folder = folderOf(gPath);
  startExploration(explored.exploration, settings, *explored.file, *circuit);
  return true;
}

// The frame as the window draws it: the 640 x 350 view at twice its size.
void drawWindowFrame(const Exploration& exploration, std::vector<std::uint32_t>& frame) {
  RenderView view = exploredView(exploration);
  view.scale *= static_cast<double>(kWindowWidth) / view.width;
  view.width = kWindowWidth;
  view.height = kWindowHeight;
  renderPixels(exploration.picture.drawing, view, frame.data(), kWindowWidth);
}

// Each iteration one input and one frame; the inputs go back and forth so
// that the view stays over the drawing.
void step(benchmark::State& state, const std::vector<ViewerInput>& inputs) {
  auto explored = std::make_unique<Explored>();
  if (!startOn(*explored)) {
    state.SkipWithError(("cannot read " + gPath + " " + gCircuit).c_str());
    return;
  }
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  std::size_t next = 0;
  for (auto _ : state) {
    applyInput(explored->exploration, inputs[next++ % inputs.size()]);
    drawWindowFrame(explored->exploration, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["items"] = static_cast<double>(explored->exploration.picture.drawing.items.size());
}

ViewerInput pointerInput(PointerAction action, double x, double y, double dx = 0, double dy = 0) {
  ViewerInput input;
  input.isPointer = input.pointerKnown = true;
  input.pointer = {action, x, y, dx, dy};
  return input;
}

ViewerInput arrow(KeyId id) {
  ViewerInput input;
  input.key = kKeyTable[id].key;
  return input;
}

void BM_ZoomStep(benchmark::State& state) {
  step(state, {pointerInput(PointerAction::ZoomIn, 320, 175), pointerInput(PointerAction::ZoomOut, 320, 175)});
}

// Zoomed out as far as it goes, the whole board in the frame: every shape drawn.
void BM_ZoomStepWholeBoard(benchmark::State& state) {
  std::vector<ViewerInput> inputs(8, pointerInput(PointerAction::ZoomOut, 0, 0));
  inputs.push_back(pointerInput(PointerAction::ZoomIn, 0, 0));
  inputs.push_back(pointerInput(PointerAction::ZoomOut, 0, 0));
  step(state, inputs);
}

void BM_DragStep(benchmark::State& state) {
  step(state, {pointerInput(PointerAction::Drag, 300, 150, -40, -25), pointerInput(PointerAction::Drag, 260, 125, 40, 25)});
}

void BM_ArrowStep(benchmark::State& state) { step(state, {arrow(kKeyRight), arrow(kKeyLeft)}); }

BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepWholeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc == 3) {
    gPath = argv[1];
    gCircuit = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: velvis_explore_bench [benchmark flags] [FILE.circ CIRCUIT]\n");
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  releaseFontCaches();
  return 0;
}
