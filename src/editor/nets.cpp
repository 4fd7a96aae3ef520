#include "editor/nets.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

namespace {

std::uint64_t pointKey(FilePoint p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

// Every point where something attaches, with what attaches there. Ids go in
// the order the points are first met, which orders the junction dots. The
// ids are found by open addressing in one flat table: a circuit of a million
// wires meets two million points, and a node per point cost most of the time.
struct PointTable {
  std::vector<std::uint64_t> keys;
  std::vector<int> slots;  // the id at each slot of `keys`, -1 when free
  std::uint64_t mask = 0;
  int shift = 0;  // the hash's top bits pick the slot
  std::vector<FilePoint> points;
  std::vector<int> wireEnds, ports, throughWires;

  explicit PointTable(std::size_t expected) {
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    keys.resize(size);
    slots.assign(size, -1);
    mask = size - 1;
    shift = 64 - std::countr_zero(size);
    points.reserve(expected);
  }

  std::uint64_t slotOf(std::uint64_t key) const { return (key * 0x9e3779b97f4a7c15ull) >> shift; }

  int idOf(FilePoint p) {
    const std::uint64_t key = pointKey(p);
    std::uint64_t slot = slotOf(key);
    while (slots[slot] >= 0) {
      if (keys[slot] == key) return slots[slot];
      slot = (slot + 1) & mask;
    }
    if (points.size() * 2 >= keys.size()) {
      grow();
      return idOf(p);
    }
    const int id = static_cast<int>(points.size());
    keys[slot] = key;
    slots[slot] = id;
    points.push_back(p);
    wireEnds.push_back(0);
    ports.push_back(0);
    throughWires.push_back(0);
    return id;
  }

  void grow() {
    std::vector<std::uint64_t> oldKeys = std::move(keys);
    std::vector<int> oldSlots = std::move(slots);
    keys.assign(oldKeys.size() * 2, 0);
    slots.assign(oldKeys.size() * 2, -1);
    mask = keys.size() - 1;
    --shift;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldSlots[i] < 0) continue;
      std::uint64_t slot = slotOf(oldKeys[i]);
      while (slots[slot] >= 0) slot = (slot + 1) & mask;
      keys[slot] = oldKeys[i];
      slots[slot] = oldSlots[i];
    }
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

// A straight wire's run on its line (`line` its y when horizontal, its x when
// vertical), or a point on such a line (start = end); sorted by `order`, the
// line and then the start as one unsigned number.
struct LinePiece {
  std::uint64_t order;
  std::int32_t start, end;
  int index;  // the wire's, or the point's id
};

LinePiece linePiece(std::int32_t line, std::int32_t start, std::int32_t end, int index) {
  const auto biased = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u); };
  return {biased(line) << 32 | biased(start), start, end, index};
}

std::int64_t lineOf(const LinePiece& piece) { return static_cast<std::int64_t>(piece.order >> 32); }

// The points that lie strictly inside a run join its wire (the editor splits
// the wire there): one sweep along each line, the runs that have begun and
// not yet ended before each point in `open`.
void joinRunsOnLines(std::vector<LinePiece>& runs, std::vector<LinePiece>& points, const std::vector<int>& wireEnd,
                     PointTable& table, UnionFind& sets) {
  const auto inOrder = [](const LinePiece& a, const LinePiece& b) { return a.order < b.order; };
  std::sort(runs.begin(), runs.end(), inOrder);
  std::sort(points.begin(), points.end(), inOrder);
  std::vector<const LinePiece*> open;
  std::size_t next = 0;
  std::int64_t line = -1;
  for (const LinePiece& point : points) {
    if (lineOf(point) != line) open.clear();
    line = lineOf(point);
    while (next < runs.size() && lineOf(runs[next]) < line) ++next;
    for (; next < runs.size() && runs[next].order < point.order; ++next) open.push_back(&runs[next]);
    std::erase_if(open, [&](const LinePiece* run) { return run->end <= point.start; });
    for (const LinePiece* run : open) {
      ++table.throughWires[point.index];
      sets.join(point.index, wireEnd[run->index]);
    }
  }
}

// The lines that hold a run, by the low 16 bits of their number: most points
// lie on no such line and need not be sorted into the sweep.
struct LineFilter {
  std::vector<std::uint64_t> bits = std::vector<std::uint64_t>(1024);
  void add(std::int32_t line) {
    const std::uint32_t low = static_cast<std::uint32_t>(line) & 0xffff;
    bits[low >> 6] |= std::uint64_t{1} << (low & 63);
  }
  bool mayHold(std::int32_t line) const {
    const std::uint32_t low = static_cast<std::uint32_t>(line) & 0xffff;
    return (bits[low >> 6] >> (low & 63)) & 1;
  }
};

void joinRuns(std::span<const ModelWire> wires, const std::vector<int>& wireEnd, PointTable& table, UnionFind& sets) {
  std::vector<LinePiece> rows, columns, pointsByRow, pointsByColumn;
  LineFilter rowLines, columnLines;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const ModelWire& wire = wires[i];
    if (!wire.located) continue;
    const int index = static_cast<int>(i);
    if (isHorizontal(wire)) {
      rows.push_back(linePiece(wire.from.y, std::min(wire.from.x, wire.to.x), std::max(wire.from.x, wire.to.x), index));
      rowLines.add(wire.from.y);
    }
    if (isVertical(wire)) {
      columns.push_back(linePiece(wire.from.x, std::min(wire.from.y, wire.to.y), std::max(wire.from.y, wire.to.y), index));
      columnLines.add(wire.from.x);
    }
  }
  for (std::size_t id = 0; id < table.points.size(); ++id) {
    const FilePoint p = table.points[id];
    if (rowLines.mayHold(p.y)) pointsByRow.push_back(linePiece(p.y, p.x, p.x, static_cast<int>(id)));
    if (columnLines.mayHold(p.x)) pointsByColumn.push_back(linePiece(p.x, p.y, p.y, static_cast<int>(id)));
  }
  joinRunsOnLines(rows, pointsByRow, wireEnd, table, sets);
  joinRunsOnLines(columns, pointsByColumn, wireEnd, table, sets);
}

}  // namespace

CircuitNets findNets(std::span<const ModelWire> wires, std::span<const Port> ports, std::span<const PointLink> links) {
  PointTable table(2 * wires.size() + ports.size() + 2 * links.size());
  std::vector<int> wireEnd(wires.size(), -1), wireOtherEnd(wires.size(), -1);
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located) continue;
    const int from = table.idOf(wires[i].from), to = table.idOf(wires[i].to);
    wireEnd[i] = from;
    wireOtherEnd[i] = to;
    ++table.wireEnds[from];
    if (to != from) ++table.wireEnds[to];
  }
  std::vector<int> portPoint;
  portPoint.reserve(ports.size());
  for (const Port& port : ports) {
    portPoint.push_back(table.idOf(port.at));
    ++table.ports[portPoint.back()];
  }
  std::vector<std::pair<int, int>> linked;
  for (const PointLink& link : links) linked.emplace_back(table.idOf(link.a), table.idOf(link.b));

  UnionFind sets(table.points.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (wireEnd[i] >= 0) sets.join(wireEnd[i], wireOtherEnd[i]);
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
  nets.wireNet.reserve(wireEnd.size());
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
