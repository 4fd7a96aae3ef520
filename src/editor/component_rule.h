#pragma once

// How the editor style draws one kind of component: one row per kind, each
// library of the editor (Wiring, Gates, Plexers, Arithmetic, Memory,
// Input/Output, Base) a unit with a table of its rows. A row draws the
// component into a drawing in file units and says where its ports are and
// which box the editor gives it (the box an exported picture is framed by).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "render/drawing.h"

enum class Facing { East, West, North, South };

// Choices that change how components are drawn (--gates, --buses).
struct EditorOptions {
  bool rectangularGates = false;  // --gates rectangular
  bool thickBuses = false;        // --buses thick
  // From how many components a circuit takes the labels of what lies off
  // the screen by a bound (EditorContext::boundsLabels): where measuring
  // them costs more than finding the widest glyph of their font once, which
  // measures every glyph of the face (as long as some 15,000 labels take).
  // No option sets it; tests bound the labels of small circuits with 0.
  std::size_t boundedLabelsFrom = 20000;
};

// What a rule may consult besides its component: the whole file (the pins
// and appearances of every circuit, for subcircuit instances) and the options.
struct EditorContext {
  const ModelFile* file = nullptr;
  const EditorOptions* options = nullptr;
  // The end points of the wires of the circuit being drawn, sorted (see
  // sortedWireEnds); null when a component is drawn alone. A rule asks about
  // its component's ports only, and only a rule with an inkMargin asks: for
  // a screen onto a circuit only the ends at the ports of the components
  // whose reach meets it are here.
  const std::vector<FilePoint>* wireEnds = nullptr;
  // The circuit drawn is the one the editor shows when it opens the file
  // (shownCircuit): it frames the texts of that one more widely.
  bool shownOnOpening = false;
  // The geometry may bound a label's width instead of measuring it (the
  // bounds then hold the exact ones and are marked not exact): for the
  // components of a large circuit that lie far off the screen.
  bool boundsLabels = false;
};

// The circuit the editor shows when it opens the file: the first of the
// `<main>` name, else the first of the file; its position (from 1), or 0 for
// a file without circuits.
int shownCircuit(const ModelFile& file);

// Both ends of every located wire, sorted by y then x, so that a rule can ask
// whether a wire ends at a point without a pass over all the wires.
std::vector<FilePoint> sortedWireEnds(const std::vector<ModelWire>& wires);
bool wireEndsAt(const std::vector<FilePoint>& sortedEnds, FilePoint point);

// A point where wires attach, with the bit width the component gives it (0
// when the component takes the width of what it is connected to).
struct Port {
  FilePoint at;
  int width = 0;
};

// The editor's bounds of a component, its label included, and its ports.
struct ComponentGeometry {
  Box bounds;
  std::vector<Port> ports;
  bool exact = true;  // false: `bounds` hold the editor's, a label's width bounded (boundsLabels)
  // For a kind whose rule gives no inkMargin: this component's, found from
  // its texts' lengths (a splitter's bit labels); negative when unknown.
  double inkMargin = -1;
};

struct ComponentRule {
  std::string_view name;  // the component's `name=` in the file, e.g. "AND Gate"
  // Appends the component's shapes and texts, its label included.
  void (*draw)(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
  ComponentGeometry (*geometry)(const ModelComponent& component, const EditorContext& context);
  // How far past `geometry`'s bounds the drawing can ink at any scale, in
  // file units (stroke ends, glyphs past the measured label); negative for a
  // kind whose texts can stand anywhere, which only its drawing tells.
  double inkMargin = -1;
};

// The box a component of `rule` with `geometry` can ink, found without
// drawing it: the bounds widened by the rule's inkMargin, else by the
// geometry's; false when neither gives one.
bool knownInkReach(const ComponentRule& rule, const ComponentGeometry& geometry, Box& reach);

// The rows of each library, by the library's `desc` (#Wiring, #Gates, ...).
std::span<const ComponentRule> wiringRules();
std::span<const ComponentRule> gatesRules();
std::span<const ComponentRule> plexersRules();
std::span<const ComponentRule> arithmeticRules();
std::span<const ComponentRule> memoryRules();
std::span<const ComponentRule> inputOutputRules();
std::span<const ComponentRule> baseRules();

// The row that draws `component`: by its library's `desc` and its name, or
// null for a kind no row knows (a subcircuit, a component of a library the
// editor style does not know).
const ComponentRule* findComponentRule(const ModelFile& file, const ModelComponent& component);
