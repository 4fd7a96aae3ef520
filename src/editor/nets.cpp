#include "editor/nets.h"

#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {

std::uint64_t pointKey(FilePoint p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

// Every point where something attaches, with what attaches there.
struct PointTable {
  std::unordered_map<std::uint64_t, int> ids;
  std::vector<FilePoint> points;
  std::vector<int> wireEnds, ports, throughWires;

  int idOf(FilePoint p) {
    const auto [it, added] = ids.try_emplace(pointKey(p), static_cast<int>(points.size()));
    if (added) {
      points.push_back(p);
      wireEnds.push_back(0);
      ports.push_back(0);
      throughWires.push_back(0);
    }
    return it->second;
  }
};

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(std::size_t size) : parent(size) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void join(int a, int b) { parent[find(a)] = find(b); }
};

bool isHorizontal(const ModelWire& wire) { return wire.from.y == wire.to.y && wire.from.x != wire.to.x; }
bool isVertical(const ModelWire& wire) { return wire.from.x == wire.to.x && wire.from.y != wire.to.y; }

// Whether `p` lies strictly between the ends of the straight wire.
bool runsThrough(const ModelWire& wire, FilePoint p) {
  if (isHorizontal(wire)) {
    return p.y == wire.from.y && std::min(wire.from.x, wire.to.x) < p.x && p.x < std::max(wire.from.x, wire.to.x);
  }
  return p.x == wire.from.x && std::min(wire.from.y, wire.to.y) < p.y && p.y < std::max(wire.from.y, wire.to.y);
}

// A point on the run of a wire joins it (the editor splits the wire there).
void joinRuns(std::span<const ModelWire> wires, const std::vector<int>& wireEnd, PointTable& table, UnionFind& sets) {
  std::unordered_map<std::int32_t, std::vector<int>> rows, columns;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located) continue;
    if (isHorizontal(wires[i])) rows[wires[i].from.y].push_back(static_cast<int>(i));
    if (isVertical(wires[i])) columns[wires[i].from.x].push_back(static_cast<int>(i));
  }
  for (std::size_t id = 0; id < table.points.size(); ++id) {
    const FilePoint p = table.points[id];
    for (const auto* lines : {&rows, &columns}) {
      const auto found = lines->find(lines == &rows ? p.y : p.x);
      if (found == lines->end()) continue;
      for (int wire : found->second) {
        if (!runsThrough(wires[wire], p)) continue;
        ++table.throughWires[id];
        sets.join(static_cast<int>(id), wireEnd[wire]);
      }
    }
  }
}

}  // namespace

CircuitNets findNets(std::span<const ModelWire> wires, std::span<const Port> ports, std::span<const PointLink> links) {
  PointTable table;
  std::vector<int> wireEnd(wires.size(), -1);
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located) continue;
    const int from = table.idOf(wires[i].from), to = table.idOf(wires[i].to);
    wireEnd[i] = from;
    ++table.wireEnds[from];
    if (to != from) ++table.wireEnds[to];
  }
  std::vector<int> portPoint;
  for (const Port& port : ports) {
    portPoint.push_back(table.idOf(port.at));
    ++table.ports[portPoint.back()];
  }
  std::vector<std::pair<int, int>> linked;
  for (const PointLink& link : links) linked.emplace_back(table.idOf(link.a), table.idOf(link.b));

  UnionFind sets(table.points.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (wireEnd[i] >= 0) sets.join(wireEnd[i], table.idOf(wires[i].to));
  }
  for (const auto& [a, b] : linked) sets.join(a, b);
  joinRuns(wires, wireEnd, table, sets);

  CircuitNets nets;
  std::vector<int> netOfRoot(table.points.size(), -1);
  auto netOf = [&](int id) {
    int& net = netOfRoot[sets.find(id)];
    if (net < 0) {
      net = static_cast<int>(nets.nets.size());
      nets.nets.emplace_back();
    }
    return net;
  };
  for (int end : wireEnd) nets.wireNet.push_back(end >= 0 ? netOf(end) : -1);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (ports[i].width <= 0) continue;
    NetWidth& net = nets.nets[netOf(portPoint[i])];
    if (net.width == 0) net.width = ports[i].width;
    else if (net.width != ports[i].width) net.conflicting = true;
  }
  for (std::size_t id = 0; id < table.points.size(); ++id) {
    const int ends = table.wireEnds[id], through = table.throughWires[id];
    if (ends + through == 0 || ends + table.ports[id] == 0) continue;
    if (ends + table.ports[id] + 2 * through < 3) continue;
    nets.junctions.push_back(table.points[id]);
    nets.junctionNet.push_back(netOf(static_cast<int>(id)));
  }
  return nets;
}
