/*
 * Finds the rule for a component by its library's description and then its name, and answers small
 * questions about a drawing: how far ink reaches, whether a wire ends at a point, which circuit to
 * show. wireEndsAt does a binary search, so its list must come from sortedWireEnds or be in the
 * same order.
 */
#include "editor/component_rule.h"

#include <algorithm>

#include "editor/radix_sort.h"

namespace {

struct LibraryRules {
  std::string_view desc;
  std::span<const ComponentRule> (*rules)();
};

// Files of 2.7 name their libraries by these descriptions; later versions of
// the editor keep them for the same libraries.
constexpr LibraryRules kLibraries[] = {
    {"#Wiring", wiringRules},         {"#Gates", gatesRules},        {"#Plexers", plexersRules},
    {"#Arithmetic", arithmeticRules}, {"#Memory", memoryRules},      {"#I/O", inputOutputRules},
    {"#Input/Output", inputOutputRules}, {"#Base", baseRules},
};

const ComponentRule* findInRows(std::span<const ComponentRule> rows, std::string_view name) {
  for (const ComponentRule& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

const ComponentRule* findComponentRule(const ModelFile& file, const ModelComponent& component) {
  const ModelLibrary* library = libraryOf(file, component);
  if (library == nullptr) return nullptr;
  for (const LibraryRules& row : kLibraries) {
    // The first matching description decides: a name absent from that table gives null, and later
    // rows are not tried.
    if (row.desc == library->desc) return findInRows(row.rules(), component.name);
  }
  return nullptr;
}

bool knownInkReach(const ComponentRule& rule, const ComponentGeometry& geometry, Box& reach) {
  const double margin = rule.inkMargin >= 0 ? rule.inkMargin : geometry.inkMargin;
  // Written as a negation so that NaN fails like a negative margin; reach then stays untouched.
  if (!(margin >= 0)) return false;
  reach = {geometry.bounds.x0 - margin, geometry.bounds.y0 - margin, geometry.bounds.x1 + margin,
           geometry.bounds.y1 + margin};
  return true;
}

namespace {

bool before(FilePoint a, FilePoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace

std::vector<FilePoint> sortedWireEnds(const std::vector<ModelWire>& wires) {
  std::vector<FilePoint> ends;
  ends.reserve(wires.size() * 2);
  for (const ModelWire& wire : wires) {
    if (!wire.located) continue;
    ends.push_back(wire.from);
    ends.push_back(wire.to);
  }
  sortByRow(ends);  // the order of `before`
  return ends;
}

bool wireEndsAt(const std::vector<FilePoint>& sortedEnds, FilePoint point) {
  const auto found = std::lower_bound(sortedEnds.begin(), sortedEnds.end(), point, before);
  // lower_bound gives the first end not before the point, which may be another one: with ends
  // (5,0) and (2,10), looking for (3,0) lands on (5,0).
  return found != sortedEnds.end() && found->x == point.x && found->y == point.y;
}

int shownCircuit(const ModelFile& file) {
  for (const ModelCircuit& circuit : file.circuits) {
    if (circuit.name == file.mainCircuit) return circuit.position;
  }
  // Without a name match the first circuit stands in, or 0 when there are none.
  return file.circuits.empty() ? 0 : file.circuits.front().position;
}
