/*
 * Builds the inventory of a circuit file from its model. Each circuit is first taken by itself:
 * its pins with their sides, its components, the counts of names and the wires. The links between
 * circuits follow, worked out by name from the `subcircuits` counts: first who places whom, then
 * the tree from the root and the circuits nobody places. Narrowing the result to one circuit comes
 * last, because those links need the whole list.
 */
#include "inventory/inventory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/circuit_drawing.h"
#include "editor/component_attributes.h"
#include "editor/subcircuit.h"
#include "editor/subcircuit_appearance.h"
#include "model/model_reader.h"

namespace {

// The attributes of the model go through these two, so that a change in
// how the model stores them is one edit here.
const std::string* attributeValue(const std::vector<Attribute>& attributes, std::string_view name) {
  return findAttribute(attributes, name);
}

// Callers take null as "not given" and only then use a default; an attribute written with an empty
// value is kept as empty.
const std::string_view* attributeValue(AttributeList attributes, std::string_view name) {
  return findAttribute(attributes, name);
}

template <typename Visit>
void forEachAttribute(AttributeList attributes, Visit visit) {
  for (const AttributeView& attribute : attributes) visit(attribute.name, attribute.value);
}

// Kinds the editor does not face east unless told.
struct DefaultFacing {
  std::string_view kind, facing;
};
constexpr DefaultFacing kDefaultFacings[] = {
    {"Tunnel", "west"}, {"LED", "west"}, {"Power", "north"}, {"Ground", "south"}, {"Pull Resistor", "south"},
};

std::string defaultFacing(std::string_view kind) {
  for (const DefaultFacing& row : kDefaultFacings)
    if (row.kind == kind) return std::string(row.facing);
  return "east";
}

// Accepts a whole decimal number from 1 to 64: "8" gives 8, while "8x", "0" and "65" give none.
// The view is copied because strtol needs a NUL at the end, and errno is cleared because strtol
// sets it on overflow but does not reset it.
std::optional<int> parsedWidth(const std::string_view* view) {
  if (view == nullptr || view->empty()) return std::nullopt;
  const std::string text(*view);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || value < 1 || value > 64) return std::nullopt;
  return static_cast<int>(value);
}

// A repeated name keeps its first position and takes its last value: a=1, b=2, a=3 becomes a=3,
// b=2.
std::vector<Attribute> lastOfEachName(AttributeList attributes) {
  std::vector<Attribute> kept;
  forEachAttribute(attributes, [&](std::string_view name, std::string_view value) {
    auto same = std::find_if(kept.begin(), kept.end(), [&](const Attribute& a) { return a.name == name; });
    if (same == kept.end()) kept.push_back({std::string(name), std::string(value)});
    else same->value = value;
  });
  return kept;
}

// An empty `lib` is not enough, the circuit must also be in the file. This keeps undefined names
// out of `subcircuits`, from which the hierarchy is built.
bool isOwnCircuit(const ModelFile& file, const ModelComponent& component) {
  return component.lib.empty() && findCircuit(file, component.name) != nullptr;
}

InventoryComponent inventoryComponent(const ModelFile& file, const ModelComponent& component) {
  InventoryComponent out;
  out.kind = component.name;
  out.loc = component.loc;
  // Here an empty `lib` does suffice, unlike in isOwnCircuit, so a component naming a circuit the
  // file lacks also gets no library and no width.
  const bool own = component.lib.empty();
  if (!own) {
    const ModelLibrary* library = libraryOf(file, component);
    // When the library is not found, the raw reference is kept, so the component still shows as
    // coming from one.
    out.lib = library != nullptr ? library->desc : component.lib;
  }
  const std::string_view* facing = attributeValue(component.attributes, "facing");
  out.facing = facing != nullptr ? std::string(*facing) : defaultFacing(component.name);
  if (const std::string_view* label = attributeValue(component.attributes, "label")) out.label = *label;
  // A missing or unusable width reads as 1 for a library component.
  if (!own) out.width = parsedWidth(attributeValue(component.attributes, "width")).value_or(1);
  out.attributes = lastOfEachName(component.attributes);
  return out;
}

// Each name gets a single entry, which placersOf relies on to list a placing circuit once.
void countName(NameCounts& counts, std::string_view name) {
  auto same = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == name; });
  if (same == counts.end()) counts.emplace_back(name, 1);
  else ++same->second;
}

// Compares the distances to the lines of the four edges, with y growing downwards; the two arrays
// must keep the same order. In a box from 0,0 to 30,20 the point 30,10 has distances 10, 10, 0 and
// 30, so East. The strict comparison lets the earlier side win a tie: the corner 0,0 is North.
PinSide nearestSide(Point at, Box box) {
  const double distances[] = {at.y - box.y0, box.y1 - at.y, box.x1 - at.x, at.x - box.x0};
  const PinSide sides[] = {PinSide::North, PinSide::South, PinSide::East, PinSide::West};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (std::abs(distances[i]) < std::abs(distances[best])) best = i;
  return sides[best];
}

// A null `pinAt` takes the first element with the tag. Otherwise the `pin` text must match
// exactly, so "10,20" does not find "10, 20".
const AppearanceElement* elementOf(const ModelCircuit& circuit, std::string_view tag, const std::string* pinAt) {
  for (const AppearanceElement& element : circuit.appearance) {
    if (element.tag != tag) continue;
    if (pinAt == nullptr) return &element;
    const std::string* pin = attributeValue(element.attributes, "pin");
    if (pin != nullptr && *pin == *pinAt) return &element;
  }
  return nullptr;
}

// A missing attribute gives 0, and so does text that does not start with a number.
double numberOf(const AppearanceElement& element, std::string_view name) {
  const std::string* text = attributeValue(element.attributes, name);
  return text != nullptr ? std::atof(text->c_str()) : 0;
}

// In a circuit's own appearance the pin's port is the `circ-port` that names
// the pin's location; its side is the nearest edge of the appearance's box.
std::optional<PinSide> appearanceSide(const ModelCircuit& circuit, const ModelPin& pin) {
  const std::string at = std::to_string(pin.loc.x) + "," + std::to_string(pin.loc.y);
  const AppearanceElement* port = elementOf(circuit, "circ-port", &at);
  if (port == nullptr) return std::nullopt;
  // The box is asked for through a made-up instance of the circuit, placed at the anchor and
  // facing as the anchor does, so that it can be compared with the port's own x and y.
  ModelComponent instance;
  instance.name = circuit.name;
  std::vector<AttributeView> anchorFacing;
  if (const AppearanceElement* anchor = elementOf(circuit, "circ-anchor", nullptr)) {
    instance.loc = {static_cast<std::int32_t>(numberOf(*anchor, "x")), static_cast<std::int32_t>(numberOf(*anchor, "y"))};
    if (const std::string* facing = attributeValue(anchor->attributes, "facing")) anchorFacing.push_back({"facing", *facing});
  }
  instance.attributes = anchorFacing;
  instance.located = true;
  const Box box = appearanceGeometry(circuit, instance).bounds;
  // The port's x and y are the corner of its square mark; its middle is on the edge.
  const Point middle{numberOf(*port, "x") + numberOf(*port, "width") / 2, numberOf(*port, "y") + numberOf(*port, "height") / 2};
  return nearestSide(middle, box);
}

std::vector<InventoryPin> inventoryPins(const ModelCircuit& circuit) {
  const DefaultLayout layout = defaultLayout(circuit);
  std::vector<InventoryPin> pins;
  for (std::size_t i = 0; i < circuit.pins.size(); ++i) {
    const ModelPin& pin = circuit.pins[i];
    InventoryPin out{std::string(pin.label), pin.output, pin.width, std::string(pin.facing), pin.loc, PinSide::West};
    // The side is sought in three steps: the port in the circuit's own appearance, then the place
    // in the default layout, then West. A drawn appearance without a port for this pin therefore
    // still gets a side from the layout.
    std::optional<PinSide> side = circuit.hasAppearance ? appearanceSide(circuit, pin) : std::nullopt;
    // Places in the layout are matched to pins by index, and the bound is tested because the two
    // lists are separate.
    if (!side && i < layout.pinPlaces.size()) side = nearestSide(layout.pinPlaces[i], layout.body);
    out.side = side.value_or(PinSide::West);
    pins.push_back(std::move(out));
  }
  return pins;
}

InventoryWires inventoryWires(const ModelFile& file, const ModelCircuit& circuit, LibraryFiles& libraries) {
  InventoryWires wires;
  for (const ModelWire& wire : circuit.wires) {
    ++wires.count;
    // Horizontal plus vertical distance: a wire from 10,20 to 10,50 adds 30. Widening to 64 bits
    // before subtracting keeps far-apart coordinates from overflowing.
    wires.length += std::abs(std::int64_t{wire.to.x} - wire.from.x) + std::abs(std::int64_t{wire.to.y} - wire.from.y);
  }
  // The box of the drawing with the editor's own defaults (shaped gates,
  // thin buses), whatever a picture of the run is asked to look like.
  const Box bounds = circuitBounds(file, circuit, EditorOptions{}, libraries);
  // Bounds with x0 beyond x1 mean that nothing was drawn, and `box` stays unset.
  if (bounds.x0 <= bounds.x1) wires.box = InventoryBox{bounds.x0, bounds.y0, bounds.x1, bounds.y1};
  return wires;
}

InventoryCircuit inventoryCircuit(const ModelFile& file, const ModelCircuit& circuit, LibraryFiles& libraries) {
  InventoryCircuit out;
  out.name = circuit.name;
  out.position = circuit.position;
  out.pins = inventoryPins(circuit);
  for (const ModelComponent& component : circuit.components) {
    out.components.push_back(inventoryComponent(file, component));
    // Counts placed circuits as well as library components, so a subcircuit appears both here and
    // in `subcircuits`.
    countName(out.counts, component.name);
    // The `lib` test leaves out a circuit of the file that happens to be named "Tunnel". Tunnels
    // without a label are counted together under the empty name.
    if (component.name == "Tunnel" && !component.lib.empty()) {
      const std::string_view* label = attributeValue(component.attributes, "label");
      countName(out.tunnels, label != nullptr ? *label : std::string_view());
    }
    if (isOwnCircuit(file, component)) countName(out.subcircuits, component.name);
  }
  out.wires = inventoryWires(file, circuit, libraries);
  return out;
}

// A circuit that places itself is among its own placers, and so does not end up in `unplaced`.
std::vector<std::string> placersOf(const std::vector<InventoryCircuit>& circuits, const std::string& name) {
  std::vector<std::string> placers;
  for (const InventoryCircuit& circuit : circuits)
    for (const auto& [placed, count] : circuit.subcircuits)
      if (placed == name) placers.push_back(circuit.name);
  return placers;
}

const InventoryCircuit* circuitNamed(const std::vector<InventoryCircuit>& circuits, const std::string& name) {
  for (const InventoryCircuit& circuit : circuits)
    if (circuit.name == name) return &circuit;
  return nullptr;
}

// `path` holds the names from the root down to the parent. If A places B and B places A, the
// result is A, B, then a leaf A marked as a cycle. The name is popped after its children, so a
// circuit placed on two branches is expanded in both.
HierarchyNode hierarchyFrom(const std::vector<InventoryCircuit>& circuits, const std::string& name,
                            std::vector<std::string>& path) {
  HierarchyNode node{name, false, {}};
  if (std::find(path.begin(), path.end(), name) != path.end()) {
    node.cycle = true;
    return node;
  }
  const InventoryCircuit* circuit = circuitNamed(circuits, name);
  if (circuit == nullptr) return node;
  path.push_back(name);
  for (const auto& [placed, count] : circuit->subcircuits) node.children.push_back(hierarchyFrom(circuits, placed, path));
  path.pop_back();
  return node;
}

void addHierarchy(InventoryFile& out) {
  // A main name that matches no circuit leaves `hierarchy` unset, and then no circuit is exempt
  // from `unplaced` as the root.
  std::string root = out.main.value_or(out.circuits.empty() ? std::string() : out.circuits.front().name);
  if (circuitNamed(out.circuits, root) != nullptr) {
    std::vector<std::string> path;
    out.hierarchy = hierarchyFrom(out.circuits, root, path);
  }
  // Needs `placedBy` to be filled in already. Two circuits that place only each other are not
  // listed, even when the root does not reach them.
  for (const InventoryCircuit& circuit : out.circuits)
    if (circuit.placedBy.empty() && !(out.hierarchy && circuit.name == root)) out.unplaced.push_back(circuit.name);
}

}  // namespace

InventoryFile buildInventory(const std::string& path, const ModelFile& file, const std::string& onlyCircuit) {
  InventoryFile out;
  out.path = path;
  if (file.problem.failed) out.problem = file.problem;
  out.source = file.source;
  for (const ModelLibrary& library : file.libraries) out.libraries.push_back({library.name, library.desc});
  if (!file.mainCircuit.empty()) out.main = file.mainCircuit;
  LibraryFiles libraries;
  libraries.folder = folderOf(path);
  for (const ModelCircuit& circuit : file.circuits) out.circuits.push_back(inventoryCircuit(file, circuit, libraries));
  // A second pass, since a placer may come later in the file than the circuit it places. Only
  // `placedBy` is written, while placersOf reads names and `subcircuits`.
  for (InventoryCircuit& circuit : out.circuits) circuit.placedBy = placersOf(out.circuits, circuit.name);
  addHierarchy(out);
  // A name that matches nothing leaves `circuits` empty, without an error.
  if (!onlyCircuit.empty())
    std::erase_if(out.circuits, [&](const InventoryCircuit& circuit) { return circuit.name != onlyCircuit; });
  return out;
}

InventoryFile inventoryOfPath(const std::string& path, const std::string& onlyCircuit) {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile file;
  int fileErrno = 0;
  // Only an unreadable file stops here; other outcomes go on to buildInventory, which passes
  // broken XML on as `problem`.
  if (readModelFromFile(path.c_str(), request, file, fileErrno) == ModelReadOutcome::Unreadable) {
    InventoryFile out;
    out.path = path;
    out.error = std::strerror(fileErrno);
    return out;
  }
  return buildInventory(path, file, onlyCircuit);
}

const char* pinSideName(PinSide side) {
  switch (side) {
    case PinSide::North: return "north";
    case PinSide::South: return "south";
    case PinSide::East: return "east";
    case PinSide::West: return "west";
  }
  // Reached only by a value outside the enum; West is also the default side of InventoryPin.
  return "west";
}
