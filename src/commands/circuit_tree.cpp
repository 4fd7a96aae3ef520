/*
 * Works out which circuits of a file place which others: downwards as a tree, upwards as lists of
 * placers and as the ways from a root. An instance places a circuit when its lib is empty and its
 * name is that of a circuit; of several circuits with one name, the first is meant. circuitTree
 * needs its name index and child lists complete before it walks, and waysTo needs the lists that
 * placersOfEach makes. Both walks recurse and keep the path they are on, which stops them at a
 * cycle.
 */
#include "commands/circuit_tree.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct TreeWalk {
  const ModelFile& file;
  // The keys are views, not copies, so the text of the names must outlive the walk.
  std::unordered_map<std::string_view, int> indexOf;  // the first circuit of each name
  std::vector<std::vector<int>> placed;              // per circuit, the circuits it places, each once
  // Shared by the walks from all roots, so a circuit's children are listed under one entry only.
  std::vector<bool> expanded;
  std::vector<int> way;  // the circuits from the root down to the one being walked
  std::vector<CircuitTreeEntry> entries;
};

std::vector<int> placedBy(const TreeWalk& walk, const ModelCircuit& circuit) {
  std::vector<int> placed;
  for (const ModelComponent& component : circuit.components) {
    if (!component.lib.empty()) continue;
    const auto found = walk.indexOf.find(component.name);
    if (found == walk.indexOf.end()) continue;
    if (std::find(placed.begin(), placed.end(), found->second) == placed.end()) placed.push_back(found->second);
  }
  return placed;
}

void walkFrom(TreeWalk& walk, int circuit, int parent) {
  CircuitTreeEntry entry{circuit, static_cast<int>(walk.way.size()), parent, false, false};
  // A circuit on the way down is already expanded too, so the cycle is tested first and `repeated`
  // is left for the rest. If A places B and B places A, the entries are A at depth 0, B at 1, and
  // A at 2 marked as a cycle.
  entry.cycle = std::find(walk.way.begin(), walk.way.end(), circuit) != walk.way.end();
  entry.repeated = !entry.cycle && walk.expanded[circuit];
  walk.entries.push_back(entry);
  if (entry.cycle || entry.repeated) return;
  walk.expanded[circuit] = true;
  // Kept as an index, since the recursion appends to the entries and may move them.
  const int self = static_cast<int>(walk.entries.size()) - 1;
  walk.way.push_back(circuit);
  for (const int child : walk.placed[circuit]) walkFrom(walk, child, self);
  walk.way.pop_back();
}

}  // namespace

int placedCircuit(const ModelFile& file, const ModelComponent& component) {
  if (!component.lib.empty()) return -1;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    if (file.circuits[i].name == component.name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<CircuitTreeEntry> circuitTree(const ModelFile& file) {
  TreeWalk walk{file, {}, {}, {}, {}, {}};
  const int count = static_cast<int>(file.circuits.size());
  for (int i = 0; i < count; ++i) walk.indexOf.try_emplace(file.circuits[i].name, i);
  for (const ModelCircuit& circuit : file.circuits) walk.placed.push_back(placedBy(walk, circuit));
  walk.expanded.assign(count, false);
  // Without circuits there is no index 0 for the main circuit to fall back on.
  if (count == 0) return {};
  const auto main = walk.indexOf.find(file.mainCircuit);
  walkFrom(walk, main != walk.indexOf.end() ? main->second : 0, -1);
  std::vector<bool> isPlaced(count, false);
  for (int i = 0; i < count; ++i) {
    // A circuit that places itself does not count as placed by that, so it can still become a root
    // in the next pass.
    for (const int child : walk.placed[i]) isPlaced[child] = isPlaced[child] || child != i;
  }
  for (int i = 0; i < count; ++i) {
    if (!walk.expanded[i] && !isPlaced[i]) walkFrom(walk, i, -1);
  }
  // What is left is placed only inside cycles that no root reaches.
  for (int i = 0; i < count; ++i) {
    if (!walk.expanded[i]) walkFrom(walk, i, -1);
  }
  return walk.entries;
}

std::vector<int> placersOf(const ModelFile& file, int index) {
  std::vector<int> placers;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    for (const ModelComponent& component : file.circuits[i].components) {
      if (placedCircuit(file, component) != index) continue;
      placers.push_back(static_cast<int>(i));
      break;
    }
  }
  return placers;
}

std::vector<std::vector<int>> placersOfEach(const ModelFile& file) {
  std::unordered_map<std::string_view, int> indexOf;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) indexOf.try_emplace(file.circuits[i].name, i);
  std::vector<std::vector<int>> placers(file.circuits.size());
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    for (const ModelComponent& component : file.circuits[i].components) {
      if (!component.lib.empty()) continue;
      const auto found = indexOf.find(component.name);
      if (found == indexOf.end()) continue;
      std::vector<int>& list = placers[found->second];
      // The circuits are visited in rising order, so an earlier instance in this same circuit can
      // only have left i at the back; looking there is enough to keep each placer once.
      if (list.empty() || list.back() != static_cast<int>(i)) list.push_back(static_cast<int>(i));
    }
  }
  return placers;
}

namespace {

struct WaySearch {
  const std::vector<std::vector<int>>& placers;
  int root;
  std::size_t limit;
  std::vector<int> upwards;  // from the circuit asked for up to the one being looked at
  std::vector<std::vector<int>> ways;
};

// Climbs from the circuit asked for to its placers and stores the path reversed on reaching a
// root. If 0 places 1 and 2, and both place 3, the ways to 3 are 0, 1, 3 and 0, 2, 3. A circuit
// whose placers only lead round a cycle without the root gets no way.
void searchUp(WaySearch& search, int circuit) {
  if (search.ways.size() >= search.limit) return;
  search.upwards.push_back(circuit);
  const std::vector<int>& above = search.placers[circuit];
  // The main circuit ends a way even when another circuit places it.
  const bool isRoot = circuit == search.root || above.empty();
  if (isRoot) search.ways.emplace_back(search.upwards.rbegin(), search.upwards.rend());
  for (const int placer : isRoot ? std::vector<int>() : above) {
    if (std::find(search.upwards.begin(), search.upwards.end(), placer) == search.upwards.end()) searchUp(search, placer);
  }
  search.upwards.pop_back();
}

}  // namespace

std::vector<std::vector<int>> waysTo(const std::vector<std::vector<int>>& placers, int index, int root,
                                     std::size_t limit) {
  WaySearch search{placers, root, limit, {}, {}};
  searchUp(search, index);
  return search.ways;
}
