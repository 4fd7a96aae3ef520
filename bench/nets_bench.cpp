// The nets of a large circuit: findNets over a board of cells, each a bus
// along a row with taps down to a pin, a wire across the taps and a wire of
// no length, as generated circuits and real boards draw them; a tunnel link
// per row joins the rows' buses.
//
//   velvis_nets_bench [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "editor/nets.h"

namespace {

struct Board {
  std::vector<ModelWire> wires;
  std::vector<Port> ports;
  std::vector<PointLink> links;
};

ModelWire wire(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y1}, true, 0}; }

// About eight wires and three ports a cell; cells of 60 by 40 units.
Board board(int cells) {
  Board b;
  const int across = 200;
  b.wires.reserve(static_cast<std::size_t>(cells) * 8);
  for (int cell = 0; cell < cells; ++cell) {
    const int x = (cell % across) * 60, y = (cell / across) * 40;
    b.wires.push_back(wire(x, y, x + 60, y));  // the row's bus, end to end
    for (int tap = 10; tap <= 50; tap += 20) {
      b.wires.push_back(wire(x + tap, y, x + tap, y + 30));
      b.ports.push_back({{x + tap, y + 30}, tap == 30 ? 8 : 1});
    }
    b.wires.push_back(wire(x, y + 20, x + 60, y + 20));  // across the taps: crossings, no joins
    b.wires.push_back(wire(x + 20, y + 30, x + 40, y + 30));
    b.wires.push_back(wire(x + 40, y + 30, x + 40, y + 30));
    b.wires.push_back(wire(x + 5, y + 5, x + 15, y + 15));
    if (cell % across == 0 && cell > 0) b.links.push_back({{x, y}, {x, y - 40}});
  }
  return b;
}

void findNetsOfBoard(benchmark::State& state) {
  const Board b = board(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CircuitNets nets = findNets(b.wires, b.ports, b.links);
    benchmark::DoNotOptimize(nets.junctions.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(b.wires.size()));
}

}  // namespace

BENCHMARK(findNetsOfBoard)->Arg(1 << 10)->Arg(1 << 17)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
