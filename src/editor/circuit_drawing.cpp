#include "editor/circuit_drawing.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "editor/component_attributes.h"
#include "editor/nets.h"
#include "editor/unknown_component.h"

namespace {

// How one component of the circuit is drawn: by its library's row, as an
// instance of a circuit, or as an unknown kind.
struct PlacedComponent {
  const ModelComponent* component = nullptr;
  const ComponentRule* rule = nullptr;
  const ModelCircuit* definition = nullptr;
  ComponentGeometry geometry;
  std::size_t firstPort = 0;  // its ports in the circuit's list, once moved there
};

bool isWiringKind(const ModelFile& file, const ModelComponent& component, std::string_view name) {
  if (component.name != name) return false;  // most are not: the library is looked up only for those that are
  const ModelLibrary* library = libraryOf(file, component);
  return library != nullptr && (library->desc == "#Wiring" || library->desc == "#Base");
}

// The rows found for the kinds (library and name) of one circuit's
// components: a large circuit holds many components of few kinds, and
// finding a row looks up the library and compares names along its table.
class RuleLookup {
 public:
  const ComponentRule* find(const ModelFile& file, const ModelComponent& component) {
    const Kind kind{component.lib, component.name};
    const auto [it, added] = rules_.try_emplace(kind, nullptr);
    if (added) it->second = findComponentRule(file, component);
    return it->second;
  }

 private:
  struct Kind {
    std::string_view lib, name;
    bool operator==(const Kind&) const = default;
  };
  struct KindHash {
    std::size_t operator()(const Kind& kind) const {
      const std::hash<std::string_view> hash;
      return hash(kind.lib) * 31 + hash(kind.name);
    }
  };
  std::unordered_map<Kind, const ComponentRule*, KindHash> rules_;
};

PlacedComponent place(const ModelFile& file, const ModelComponent& component, const EditorContext& context,
                      LibraryFiles& libraries, RuleLookup& rules) {
  PlacedComponent placed;
  placed.component = &component;
  placed.rule = rules.find(file, component);
  if (placed.rule != nullptr) {
    placed.geometry = placed.rule->geometry(component, context);
    return placed;
  }
  placed.definition = component.lib.empty() ? findCircuit(file, component.name) : libraryCircuit(libraries, file, component);
  if (placed.definition != nullptr) {
    placed.geometry = subcircuitGeometry(*placed.definition, component);
    return placed;
  }
  placed.geometry = unknownComponentGeometry(component);
  // A Pin's port is known without its drawing: its width joins the net's.
  const ModelLibrary* library = libraryOf(file, component);
  if (library != nullptr && isPinKind(library->desc, component.name)) {
    placed.geometry.ports.push_back({component.loc, widthAttribute(component)});
  }
  return placed;
}

// Tunnels of one label join their nets.
std::vector<PointLink> tunnelLinks(const ModelFile& file, std::span<const PlacedComponent> placed) {
  std::unordered_map<std::string_view, FilePoint> first;
  std::vector<PointLink> links;
  for (const PlacedComponent& each : placed) {
    if (!isWiringKind(file, *each.component, "Tunnel")) continue;
    const std::string_view label = textAttribute(*each.component, "label");
    if (label.empty()) continue;
    const auto [it, added] = first.try_emplace(label, each.component->loc);
    if (!added) links.push_back({it->second, each.component->loc});
  }
  return links;
}

Box wireBounds(const ModelWire& wire) {
  return {static_cast<double>(std::min(wire.from.x, wire.to.x)), static_cast<double>(std::min(wire.from.y, wire.to.y)),
          std::max(wire.from.x, wire.to.x) + 1.0, std::max(wire.from.y, wire.to.y) + 1.0};
}

Box wiresBounds(const ModelCircuit& circuit) {
  Box bounds = kEmptyBox;
  for (const ModelWire& wire : circuit.wires) {
    if (wire.located) bounds = unitedBox(bounds, wireBounds(wire));
  }
  return bounds;
}

Colour netColour(const CircuitNets& nets, int net) {
  return net >= 0 && nets.nets[net].conflicting ? kMismatch : kInk;
}

// Drops the items from `first` on when none of them can reach `shown`.
void keepIfShown(Drawing& drawing, std::size_t first, const Box* shown) {
  if (shown == nullptr || first == drawing.items.size()) return;
  const std::span<const DrawItem> added(drawing.items.data() + first, drawing.items.size() - first);
  if (!boxesMeet(itemsReach(added), *shown)) drawing.items.resize(first);
}

// What itemsReach gives a wire's line, found before the line is made: most
// wires of a large circuit lie off the screen.
Box lineReach(const ModelWire& wire, double width) {
  const double pad = reachPad(true, width);
  return {std::min(wire.from.x, wire.to.x) - pad, std::min(wire.from.y, wire.to.y) - pad,
          std::max(wire.from.x, wire.to.x) + pad, std::max(wire.from.y, wire.to.y) + pad};
}

void drawWires(const ModelCircuit& circuit, const CircuitNets& nets, const EditorOptions& options, const Box* shown,
               Drawing& drawing) {
  for (std::size_t i = 0; i < circuit.wires.size(); ++i) {
    const ModelWire& wire = circuit.wires[i];
    if (!wire.located) continue;
    const int net = nets.wireNet[i];
    const StrokeStyle stroke{netColour(nets, net), wireThickness(net >= 0 ? nets.nets[net].width : 0, options)};
    if (shown != nullptr && !boxesMeet(lineReach(wire, stroke.width), *shown)) continue;
    addLine(drawing, {static_cast<double>(wire.from.x), static_cast<double>(wire.from.y)},
            {static_cast<double>(wire.to.x), static_cast<double>(wire.to.y)}, stroke);
  }
  for (std::size_t i = 0; i < nets.junctions.size(); ++i) {
    const double x = nets.junctions[i].x + 0.25, y = nets.junctions[i].y + 0.25, r = 2.875;
    const Colour colour = netColour(nets, nets.junctionNet[i]);
    const std::size_t first = drawing.items.size();
    addEllipse(drawing, {x - r, y - r, x + r, y + r}, ShapeStyle{true, colour, true, {colour, 2}});
    keepIfShown(drawing, first, shown);
  }
}

void drawPlacedComponent(const PlacedComponent& each, const EditorContext& context, CircuitPicture& picture) {
  if (each.rule != nullptr) each.rule->draw(*each.component, context, picture.drawing);
  else if (each.definition != nullptr) drawSubcircuit(*each.definition, *each.component, picture.drawing);
  else {
    drawUnknownComponent(*each.component, picture.drawing);
    picture.boxedKinds.emplace_back(each.component->name);
  }
}

bool boundsLabelsOf(const ModelCircuit& circuit, const EditorOptions& options) {
  return circuit.components.size() >= options.boundedLabelsFrom;
}

bool holds(const Box& outer, const Box& inner) {
  return inner.x0 > inner.x1 ||
         (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

// `bounds` (exact ones) united with the components' exact bounds. A
// component placed with its labels bounded is placed again, exactly, only
// where its bounds reach past the union of the exact ones so far: the union
// only grows, so one held by it when tried is held by the end, and the end
// is a union of exact bounds. Few lie at the edge of a large circuit.
Box exactUnion(const ModelFile& file, Box bounds, std::span<PlacedComponent> placed, const EditorContext& exact,
               LibraryFiles& libraries, RuleLookup& rules) {
  for (const PlacedComponent& each : placed) {
    if (each.geometry.exact) bounds = unitedBox(bounds, each.geometry.bounds);
  }
  for (PlacedComponent& each : placed) {
    if (each.geometry.exact || holds(bounds, each.geometry.bounds)) continue;
    each.geometry.bounds = place(file, *each.component, exact, libraries, rules).geometry.bounds;
    each.geometry.exact = true;
    bounds = unitedBox(bounds, each.geometry.bounds);
  }
  return bounds;
}

// Whether the component can be left undrawn: its kind's ink reach, known
// from its geometry, misses `shown`. Most components of a large circuit lie
// off the screen, and drawing them only to drop them cost more than finding
// the nets.
bool missesShown(const PlacedComponent& each, const Box* shown) {
  Box reach;
  return shown != nullptr && each.rule != nullptr && knownInkReach(*each.rule, each.geometry, reach) &&
         !boxesMeet(reach, *shown);
}

// The wire ends a drawing asks about (wireEndsAt) are at the ports of the
// components drawn whose reach is known (EditorContext::wireEnds): for a
// screen, only the ends about the ports of those that meet it are sorted.
std::vector<FilePoint> wireEndsFor(const ModelCircuit& circuit, std::span<const PlacedComponent> placed,
                                   std::span<const Port> ports, const Box* shown) {
  if (shown == nullptr) return sortedWireEnds(circuit.wires);
  Box asked = kEmptyBox;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    Box reach;
    const ComponentRule* rule = placed[i].rule;
    if (rule == nullptr || !knownInkReach(*rule, placed[i].geometry, reach) || !boxesMeet(reach, *shown)) continue;
    const std::size_t end = i + 1 < placed.size() ? placed[i + 1].firstPort : ports.size();
    for (std::size_t port = placed[i].firstPort; port < end; ++port) {
      const FilePoint at = ports[port].at;
      asked = unitedBox(asked, {static_cast<double>(at.x), static_cast<double>(at.y), at.x + 0.0, at.y + 0.0});
    }
  }
  std::vector<ModelWire> near;
  const auto inAsked = [&](FilePoint at) {
    return asked.x0 <= at.x && at.x <= asked.x1 && asked.y0 <= at.y && at.y <= asked.y1;
  };
  for (const ModelWire& wire : circuit.wires) {
    if (wire.located && (inAsked(wire.from) || inAsked(wire.to))) near.push_back(wire);
  }
  return sortedWireEnds(near);
}

void drawCircuitIn(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                   LibraryFiles& libraries, CircuitPicture& picture, const Box* shown) {
  EditorContext context{&file, &options, nullptr, circuit.position == shownCircuit(file)};
  // For a screen onto a large circuit, what lies off it needs bounds that
  // only hold the exact ones, but for the circuit's box (exactUnion).
  EditorContext placing = context;
  placing.boundsLabels = shown != nullptr && boundsLabelsOf(circuit, options);
  RuleLookup rules;
  std::vector<PlacedComponent> placed;
  placed.reserve(circuit.components.size());
  std::vector<Port> ports;
  ports.reserve(circuit.components.size() * 4);  // most kinds have 2 to 5
  for (const ModelComponent& component : circuit.components) {
    if (!component.located) continue;
    placed.push_back(place(file, component, placing, libraries, rules));
    placed.back().firstPort = ports.size();
    std::vector<Port>& own = placed.back().geometry.ports;
    ports.insert(ports.end(), own.begin(), own.end());
    std::vector<Port>().swap(own);  // a large circuit's ports are held once, in `ports`
  }
  const CircuitNets nets = findNets(circuit.wires, ports, tunnelLinks(file, placed));
  picture.bounds = unitedBox(picture.bounds, exactUnion(file, wiresBounds(circuit), placed, context, libraries, rules));
  const std::vector<FilePoint> wireEnds = wireEndsFor(circuit, placed, ports, shown);
  context.wireEnds = &wireEnds;
  // Wires first: the components' white fills cover them (measured with a
  // wire through a Button).
  drawWires(circuit, nets, options, shown, picture.drawing);
  picture.parts.reserve(picture.parts.size() + (shown == nullptr ? placed.size() : 0));
  for (const PlacedComponent& each : placed) {
    if (!missesShown(each, shown)) {
      const std::size_t first = picture.drawing.items.size();
      drawPlacedComponent(each, context, picture);
      keepIfShown(picture.drawing, first, shown);
    }
    const bool opens = each.definition != nullptr && each.component->lib.empty();
    // A screen's picture keeps the parts a click opens, all that its
    // exploration asks of them; their bounds are exact.
    if (shown == nullptr || opens) {
      picture.parts.push_back({each.geometry.bounds, std::string(each.component->name),
                               std::string(textAttribute(*each.component, "label")),
                               opens ? each.definition->name : std::string()});
    }
    // An instance of a circuit of this file is a link to it, over its box and
    // label; one of a library file's circuit has no picture of this file to lead to.
    if (opens) picture.drawing.links.push_back({each.geometry.bounds, each.definition->name});
  }
}

}  // namespace

Box componentBounds(const ModelFile& file, const ModelComponent& component, const EditorContext& context,
                    LibraryFiles& libraries) {
  RuleLookup rules;
  return place(file, component, context, libraries, rules).geometry.bounds;
}

double wireThickness(int netWidth, const EditorOptions& options) {
  return options.thickBuses && netWidth > 1 ? 5 : 3;
}

void drawCircuit(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                 LibraryFiles& libraries, CircuitPicture& picture) {
  drawCircuitIn(file, circuit, options, libraries, picture, nullptr);
}

void drawCircuit(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                 LibraryFiles& libraries, CircuitPicture& picture, const Box& shown) {
  drawCircuitIn(file, circuit, options, libraries, picture, &shown);
}

Box circuitBounds(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                  LibraryFiles& libraries) {
  const EditorContext context{&file, &options, nullptr, circuit.position == shownCircuit(file)};
  EditorContext placing = context;
  placing.boundsLabels = boundsLabelsOf(circuit, options);
  Box bounds = wiresBounds(circuit);
  RuleLookup rules;
  std::vector<PlacedComponent> bounded;  // placed with a label bounded
  for (const ModelComponent& component : circuit.components) {
    if (!component.located) continue;
    PlacedComponent placed = place(file, component, placing, libraries, rules);
    if (placed.geometry.exact) {
      bounds = unitedBox(bounds, placed.geometry.bounds);
    } else {
      std::vector<Port>().swap(placed.geometry.ports);
      bounded.push_back(std::move(placed));
    }
  }
  return exactUnion(file, bounds, bounded, context, libraries, rules);
}

RenderView exportView(Box bounds, double scale) {
  RenderView view;
  view.scale = scale;
  if (bounds.x0 > bounds.x1) {
    view.width = static_cast<int>(640 * scale);
    view.height = static_cast<int>(350 * scale);
    return view;
  }
  view.originX = bounds.x0 - 5;
  view.originY = bounds.y0 - 5;
  // Past what an int holds the size stays at its largest: too large to draw,
  // which the caller tells.
  const auto pixels = [](double size) {
    return size >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(size);
  };
  view.width = pixels((bounds.x1 - bounds.x0 + 10) * scale);
  view.height = pixels((bounds.y1 - bounds.y0 + 10) * scale);
  return view;
}
