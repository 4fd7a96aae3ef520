// The renderer's speed on large drawings: renderPixels of 100,000 line shapes
// on a 2000 x 2000 picture at scale 1, with and without anti-aliasing, wires
// (across and down) and sloped lines, and 10,000 labels.
//
//   velvis_render_bench [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/render.h"

namespace {

constexpr int kSide = 2000;

enum class Lines { Wires, Sloped };

// The fixed seed gives the same drawing in each run with the same library, so timings can be
// compared.
Drawing linesDrawing(Lines kind, int count) {
  std::mt19937 random(25);
  // Starts fall on a grid of 10 from 0 to 1990 and runs are 10 to 200 long, so a line may reach
  // 2190, past the picture's edge.
  std::uniform_int_distribution<int> place(0, kSide / 10 - 1), length(1, 20);
  Drawing drawing;
  drawing.items.reserve(static_cast<std::size_t>(count));
  StrokeStyle wire;
  wire.width = 3;
  for (int i = 0; i < count; ++i) {
    const Point from{place(random) * 10.0, place(random) * 10.0};
    const double run = length(random) * 10.0;
    Point to{from.x + run, from.y};
    // The rise is drawn separately from the run, 7 to 140 in steps of 7, so the slopes vary. Wires
    // instead alternate: even ones go across, odd ones down.
    if (kind == Lines::Sloped) to.y += length(random) * 7.0;
    else if (i % 2) to = {from.x, from.y + run};
    addLine(drawing, from, to, wire);
  }
  return drawing;
}

Drawing labelsDrawing(int count) {
  std::mt19937 random(27);
  std::uniform_int_distribution<int> place(0, kSide / 10 - 1);
  Drawing drawing;
  for (int i = 0; i < count; ++i) {
    // The index makes each label's text different, from clk_0 upwards.
    addText(drawing, DrawText{"clk_" + std::to_string(i), FontSpec{}, place(random) * 10.0, place(random) * 10.0,
                              HAlign::Centre, VAlign::Middle, {}});
  }
  return drawing;
}

void renderInto(benchmark::State& state, const Drawing& drawing, bool antialias) {
  RenderView view;
  view.width = kSide;
  view.height = kSide;
  view.antialias = antialias;
  // Allocated once before the timed loop and drawn over by each iteration, so the allocation is
  // not measured. The last argument of renderPixels matches the row length used here.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    if (!renderPixels(drawing, view, pixels.data(), kSide)) state.SkipWithError("renderPixels failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawing.items.size()));
}

void BM_BuildWires(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(linesDrawing(Lines::Wires, 100000));
  // The count must match the one passed to linesDrawing, or the reported items per second would be
  // off.
  state.SetItemsProcessed(state.iterations() * 100000);
}

// The drawing is built as an argument, before renderInto starts its loop, so only rendering is
// timed. range(0) is the registered 0 or 1 and becomes the antialias flag.
void BM_RenderWires(benchmark::State& state) { renderInto(state, linesDrawing(Lines::Wires, 100000), state.range(0)); }
void BM_RenderSloped(benchmark::State& state) {
  renderInto(state, linesDrawing(Lines::Sloped, 100000), state.range(0));
}
void BM_RenderLabels(benchmark::State& state) { renderInto(state, labelsDrawing(10000), state.range(0)); }
void BM_Bounds(benchmark::State& state) {
  // Built outside the loop, so that only drawingBounds is timed.
  const Drawing drawing = linesDrawing(Lines::Wires, 100000);
  for (auto _ : state) benchmark::DoNotOptimize(drawingBounds(drawing));
}

BENCHMARK(BM_BuildWires)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWires)->ArgName("antialias")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSloped)->ArgName("antialias")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLabels)->ArgName("antialias")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
