#pragma once

// What a circuit file is made of, for graders' scripts: its libraries, and
// per circuit its pins, components, counts, tunnels, subcircuits and wires,
// with the hierarchy of the circuits from the main one. Built from a model
// read with every circuit in detail; strings as the file has them after XML
// decoding, everything in file order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"

struct InventoryLibrary {
  std::string name, desc;
};

enum class PinSide { North, South, East, West };

struct InventoryPin {
  std::string label;
  bool output = false;
  int width = 1;
  std::string facing;
  FilePoint loc;
  PinSide side = PinSide::West;  // the side of the circuit's appearance the pin is on
};

struct InventoryComponent {
  std::string kind;                // the component's `name=`
  std::optional<std::string> lib;  // the library's `desc`; none for a circuit of this file
  FilePoint loc;
  std::string facing;              // as written, else the editor's default for the kind
  std::string label;
  std::optional<int> width;        // none for a subcircuit
  std::vector<Attribute> attributes;  // one per name (the last of it), in file order
};

// Names with a count, in the order of their first appearance.
using NameCounts = std::vector<std::pair<std::string, std::int64_t>>;

struct InventoryBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct InventoryWires {
  std::int64_t count = 0;
  std::int64_t length = 0;          // the sum of the wires' lengths in file units
  std::optional<InventoryBox> box;  // the box of the circuit's drawing; none when it is empty
};

struct InventoryCircuit {
  std::string name;
  int position = 0;
  std::vector<InventoryPin> pins;
  std::vector<InventoryComponent> components;
  NameCounts counts, tunnels, subcircuits;
  std::vector<std::string> placedBy;
  InventoryWires wires;
};

// A circuit and those it places, each once, in the order of their first
// placement; a circuit already on the way from the root is a leaf marked `cycle`.
struct HierarchyNode {
  std::string name;
  bool cycle = false;
  std::vector<HierarchyNode> children;
};

struct InventoryFile {
  std::string path;
  std::optional<std::string> error;  // the file could not be read: why; nothing else is set
  std::optional<ReadProblem> problem;  // broken XML: where; the rest is what was read before it
  std::string source;
  std::vector<InventoryLibrary> libraries;
  std::optional<std::string> main;      // `<main name=>`
  std::vector<InventoryCircuit> circuits;
  std::optional<HierarchyNode> hierarchy;  // from the main circuit (the first without `<main>`)
  std::vector<std::string> unplaced;       // circuits no other places, the root aside
};

// The inventory of a model read with ModelDetail::AllCircuits; `onlyCircuit`
// non-empty keeps that circuit alone in `circuits` (the hierarchy stays whole).
InventoryFile buildInventory(const std::string& path, const ModelFile& file, const std::string& onlyCircuit = {});

// Reads `path` and builds its inventory; a file that cannot be read gets `error`.
InventoryFile inventoryOfPath(const std::string& path, const std::string& onlyCircuit = {});

const char* pinSideName(PinSide side);
