#include "editor/nets.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

#include "editor/radix_sort.h"

// Every place where something attaches (a wire's end, a port, a linked
// point) is one occurrence: wire i's ends are 2 i and 2 i + 1, then the
// ports, then the links' two points. The occurrences are sorted once by their
// point, row by row and along each row, with a radix sort; the points are
// numbered in that order. A wire along a row then holds exactly the points
// numbered between its two ends, and one along a column those between its
// ends in the points sorted again, stably, by their column alone. The dots
// and nets keep the order in which their points are first met.

namespace {

struct Occurrences {
  std::span<const ModelWire> wires;
  std::span<const Port> ports;
  std::span<const PointLink> links;

  std::size_t portsStart() const { return 2 * wires.size(); }
  std::size_t linksStart() const { return portsStart() + ports.size(); }
  std::size_t size() const { return linksStart() + 2 * links.size(); }
  bool isWireEnd(std::size_t o) const { return o < portsStart(); }
  bool isPort(std::size_t o) const { return o >= portsStart() && o < linksStart(); }
  FilePoint at(std::size_t o) const {
    if (isWireEnd(o)) return o % 2 == 0 ? wires[o / 2].from : wires[o / 2].to;
    if (isPort(o)) return ports[o - portsStart()].at;
    const PointLink& link = links[(o - linksStart()) / 2];
    return (o - linksStart()) % 2 == 0 ? link.a : link.b;
  }
  template <typename Visit>
  void forEach(Visit visit) const {
    for (std::size_t i = 0; i < wires.size(); ++i) {
      if (!wires[i].located) continue;
      visit(wires[i].from, 2 * i);
      visit(wires[i].to, 2 * i + 1);
    }
    for (std::size_t o = portsStart(); o < size(); ++o) visit(at(o), o);
  }
};

// The smallest ordered coordinates of the occurrences and how many bits their
// spans take above those.
struct Spread {
  std::uint32_t minColumn = ~0u, minRow = ~0u;
  int columnBits = 0, rowBits = 0;

  std::uint64_t row(FilePoint p) const { return orderedCoordinate(p.y) - minRow; }
  std::uint64_t column(FilePoint p) const { return orderedCoordinate(p.x) - minColumn; }
};

Spread spreadOf(const Occurrences& occurrences) {
  Spread spread;
  std::uint32_t maxColumn = 0, maxRow = 0;
  occurrences.forEach([&](FilePoint p, std::size_t) {
    spread.minColumn = std::min(spread.minColumn, orderedCoordinate(p.x));
    spread.minRow = std::min(spread.minRow, orderedCoordinate(p.y));
    maxColumn = std::max(maxColumn, orderedCoordinate(p.x));
    maxRow = std::max(maxRow, orderedCoordinate(p.y));
  });
  if (spread.minColumn > maxColumn) return {};  // nothing attaches
  spread.columnBits = std::bit_width(maxColumn - spread.minColumn);
  spread.rowBits = std::bit_width(maxRow - spread.minRow);
  return spread;
}

// A point and its occurrence in one word, row above column above occurrence,
// when their spans fit in 64 bits together (they do for any real circuit).
struct PackedLayout {
  using Item = std::uint64_t;
  Spread spread;
  int occurrenceBits = 0;

  Item item(FilePoint p, std::size_t o) const {
    return ((spread.row(p) << spread.columnBits | spread.column(p)) << occurrenceBits) | o;
  }
  std::uint64_t point(Item item) const { return item >> occurrenceBits; }
  std::uint32_t occurrence(Item item) const {
    return static_cast<std::uint32_t>(item & ((std::uint64_t{1} << occurrenceBits) - 1));
  }
  std::uint32_t column(Item item) const {
    return static_cast<std::uint32_t>(point(item) & ((std::uint64_t{1} << spread.columnBits) - 1));
  }
  int keyLow() const { return occurrenceBits; }
  int keyBits() const { return spread.rowBits + spread.columnBits; }
  static std::uint64_t key(Item item) { return item; }
};

// The same for points that spread too far to share a word with their occurrence.
struct WideLayout {
  struct Item {
    std::uint64_t point;
    std::uint32_t occurrence;
  };
  Spread spread;

  Item item(FilePoint p, std::size_t o) const {
    return {spread.row(p) << 32 | spread.column(p), static_cast<std::uint32_t>(o)};
  }
  static std::uint64_t point(const Item& item) { return item.point; }
  static std::uint32_t occurrence(const Item& item) { return item.occurrence; }
  static std::uint32_t column(const Item& item) { return static_cast<std::uint32_t>(item.point); }
  static int keyLow() { return 0; }
  int keyBits() const { return 32 + spread.rowBits; }
  static std::uint64_t key(const Item& item) { return item.point; }
};

// The columns that hold a vertical run, by the low 16 bits of their number:
// most points lie on no such column and need not be sorted by column.
struct ColumnFilter {
  std::vector<std::uint64_t> bits = std::vector<std::uint64_t>(1024);
  void add(std::uint32_t column) {
    const std::uint32_t low = column & 0xffff;
    bits[low >> 6] |= std::uint64_t{1} << (low & 63);
  }
  bool mayHold(std::uint32_t column) const {
    const std::uint32_t low = column & 0xffff;
    return (bits[low >> 6] >> (low & 63)) & 1;
  }
};

bool isHorizontal(const ModelWire& wire) { return wire.from.y == wire.to.y && wire.from.x != wire.to.x; }
bool isVertical(const ModelWire& wire) { return wire.from.x == wire.to.x && wire.from.y != wire.to.y; }

// Counts of what meets at a point, kept up to 3: the dots ask no more.
void bump(std::uint8_t& count, int by) { count = static_cast<std::uint8_t>(std::min(3, count + by)); }

// The distinct points, numbered in row order, and what meets at each.
struct Points {
  std::vector<int> ofOccurrence;                // -1 for the ends of a wire not located
  std::vector<std::uint32_t> firstOccurrence;   // by point
  std::vector<std::uint8_t> ends, ports, through;
  std::vector<std::uint64_t> byColumn;          // column above point, for points on a column of a vertical run
  int columnBits = 0;
};

// Numbers the sorted occurrences' points; a wire of no length counts as one end.
template <typename Layout>
void numberPoints(const std::vector<typename Layout::Item>& sorted, const Layout& layout,
                  const Occurrences& occurrences, const ColumnFilter& columns, Points& points) {
  points.ofOccurrence.assign(occurrences.size(), -1);
  // As many points as occurrences at most; pages never written cost nothing.
  points.firstOccurrence.reserve(sorted.size());
  points.ends.reserve(sorted.size());
  points.ports.reserve(sorted.size());
  points.byColumn.reserve(sorted.size());
  std::uint64_t previous = 0;
  std::uint32_t previousOccurrence = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::uint64_t point = layout.point(sorted[i]);
    const std::uint32_t o = layout.occurrence(sorted[i]);
    const bool newPoint = i == 0 || point != previous;
    if (newPoint) {
      const std::uint32_t column = layout.column(sorted[i]);
      if (columns.mayHold(column + layout.spread.minColumn))
        points.byColumn.push_back(std::uint64_t{column} << 32 | points.firstOccurrence.size());
      points.firstOccurrence.push_back(o);
      points.ends.push_back(0);
      points.ports.push_back(0);
    }
    points.ofOccurrence[o] = static_cast<int>(points.firstOccurrence.size() - 1);
    // A wire's two ends are neighbours in the sort when they are one point.
    const bool secondEndOfNoLength = !newPoint && o % 2 == 1 && o == previousOccurrence + 1;
    if (occurrences.isWireEnd(o) && !secondEndOfNoLength) bump(points.ends.back(), 1);
    else if (occurrences.isPort(o)) bump(points.ports.back(), 1);
    previous = point;
    previousOccurrence = o;
  }
  points.through.assign(points.firstOccurrence.size(), 0);
  points.columnBits = layout.spread.columnBits;
}

template <typename Layout>
void sortPoints(const Occurrences& occurrences, const Layout& layout, const ColumnFilter& columns, Points& points) {
  std::vector<typename Layout::Item> items, spare;
  items.reserve(occurrences.size());
  occurrences.forEach([&](FilePoint p, std::size_t o) { items.push_back(layout.item(p, o)); });
  radixSort(items, spare, [&](const typename Layout::Item& item) { return layout.key(item); }, layout.keyLow(),
            layout.keyBits());
  std::vector<typename Layout::Item>().swap(spare);
  numberPoints(items, layout, occurrences, columns, points);
}

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(std::size_t size) : parent(size) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  // b's set under a's root: a chain joined in order stays flat.
  void join(int a, int b) { parent[find(b)] = find(a); }
};

// Runs along one kind of line, as the places of their two ends in the line
// order `pointAt` gives: each joins every point from one end to the other and
// runs through those strictly between. Differences along the order, summed
// once, so a long run costs no more than a short one.
struct RunMarks {
  std::vector<int> cover, inside;
  explicit RunMarks(std::size_t count) : cover(count + 1), inside(count + 1) {}
  void add(int a, int b) {
    const int low = std::min(a, b), high = std::max(a, b);
    ++cover[low];
    --cover[high];
    ++inside[low + 1];
    --inside[high];
  }
  template <typename PointAt>
  void apply(PointAt pointAt, Points& points, UnionFind& sets) const {
    int covering = 0, running = 0;
    for (std::size_t k = 0; k + 1 < cover.size(); ++k) {
      covering += cover[k];
      running += inside[k];
      if (running > 0) bump(points.through[pointAt(k)], running);
      if (covering > 0) sets.join(pointAt(k), pointAt(k + 1));
    }
  }
};

void joinRows(std::span<const ModelWire> wires, Points& points, UnionFind& sets) {
  RunMarks marks(points.firstOccurrence.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located || !isHorizontal(wires[i])) continue;
    marks.add(points.ofOccurrence[2 * i], points.ofOccurrence[2 * i + 1]);
  }
  marks.apply([](std::size_t k) { return static_cast<int>(k); }, points, sets);
}

void joinColumns(std::span<const ModelWire> wires, Points& points, UnionFind& sets) {
  if (points.byColumn.empty()) return;  // no vertical run
  std::vector<std::uint64_t> spare;
  radixSort(points.byColumn, spare, [](std::uint64_t item) { return item; }, 32, points.columnBits);
  std::vector<std::uint64_t>().swap(spare);
  std::vector<int> place(points.firstOccurrence.size(), -1);
  for (std::size_t k = 0; k < points.byColumn.size(); ++k)
    place[static_cast<std::uint32_t>(points.byColumn[k])] = static_cast<int>(k);
  RunMarks marks(points.byColumn.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located || !isVertical(wires[i])) continue;
    marks.add(place[points.ofOccurrence[2 * i]], place[points.ofOccurrence[2 * i + 1]]);
  }
  marks.apply([&](std::size_t k) { return static_cast<int>(static_cast<std::uint32_t>(points.byColumn[k])); }, points,
              sets);
}

Points findPoints(const Occurrences& occurrences) {
  ColumnFilter columns;
  for (const ModelWire& wire : occurrences.wires) {
    if (wire.located && isVertical(wire)) columns.add(orderedCoordinate(wire.from.x));
  }
  const Spread spread = spreadOf(occurrences);
  const int occurrenceBits = std::bit_width(occurrences.size());
  Points points;
  if (spread.rowBits + spread.columnBits + occurrenceBits <= 64) {
    sortPoints(occurrences, PackedLayout{spread, occurrenceBits}, columns, points);
  } else {
    sortPoints(occurrences, WideLayout{spread}, columns, points);
  }
  return points;
}

bool isJunction(const Points& points, std::size_t id) {
  const int ends = points.ends[id], through = points.through[id], ports = points.ports[id];
  return ends + through > 0 && ends + ports > 0 && ends + ports + 2 * through >= 3;
}

// The dots in the order their points are first met: marked by that occurrence.
std::vector<std::uint32_t> junctionOccurrences(const Points& points, std::size_t occurrenceCount) {
  std::vector<std::uint64_t> marked((occurrenceCount + 63) / 64);
  for (std::size_t id = 0; id < points.firstOccurrence.size(); ++id) {
    const std::uint32_t o = points.firstOccurrence[id];
    if (isJunction(points, id)) marked[o / 64] |= std::uint64_t{1} << (o % 64);
  }
  std::vector<std::uint32_t> occurrences;
  for (std::size_t word = 0; word < marked.size(); ++word) {
    for (std::uint64_t bits = marked[word]; bits != 0; bits &= bits - 1)
      occurrences.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
  }
  return occurrences;
}

// Nets numbered as first met along the wires; the ports give them widths.
// Every dot has a wire among its connections, so its net is already numbered.
CircuitNets numberNets(const Occurrences& occurrences, const Points& points, UnionFind& sets) {
  CircuitNets nets;
  std::vector<int> netOfRoot(points.firstOccurrence.size(), -1);
  auto netOf = [&](int id) {
    int& net = netOfRoot[sets.find(id)];
    if (net < 0) {
      net = static_cast<int>(nets.nets.size());
      nets.nets.emplace_back();
    }
    return net;
  };
  nets.wireNet.reserve(occurrences.wires.size());
  nets.nets.reserve(points.firstOccurrence.size());  // pages never written cost nothing
  for (std::size_t i = 0; i < occurrences.wires.size(); ++i) {
    const int end = points.ofOccurrence[2 * i];
    nets.wireNet.push_back(end >= 0 ? netOf(end) : -1);
  }
  for (std::size_t i = 0; i < occurrences.ports.size(); ++i) {
    const Port& port = occurrences.ports[i];
    if (port.width <= 0) continue;
    // Ports that no wire reaches make no net: nothing draws one (most of a
    // large circuit's ports meet no wire).
    const int wired = netOfRoot[sets.find(points.ofOccurrence[occurrences.portsStart() + i])];
    if (wired < 0) continue;
    NetWidth& net = nets.nets[wired];
    if (net.width == 0) net.width = port.width;
    else if (net.width != port.width) net.conflicting = true;
  }
  for (const std::uint32_t o : junctionOccurrences(points, occurrences.size())) {
    nets.junctions.push_back(occurrences.at(o));
    nets.junctionNet.push_back(netOf(points.ofOccurrence[o]));
  }
  return nets;
}

}  // namespace

CircuitNets findNets(std::span<const ModelWire> wires, std::span<const Port> ports, std::span<const PointLink> links) {
  const Occurrences occurrences{wires, ports, links};
  Points points = findPoints(occurrences);
  UnionFind sets(points.firstOccurrence.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (wires[i].located) sets.join(points.ofOccurrence[2 * i], points.ofOccurrence[2 * i + 1]);
  }
  for (std::size_t o = occurrences.linksStart(); o < occurrences.size(); o += 2)
    sets.join(points.ofOccurrence[o], points.ofOccurrence[o + 1]);
  joinRows(wires, points, sets);
  joinColumns(wires, points, sets);
  return numberNets(occurrences, points, sets);
}
