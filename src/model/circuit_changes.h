#pragma once

// What changed in one circuit between two versions of a file, component by
// component: each component of the older circuit matched with one of the
// newer (the same kind at the same place first, then the same kind and
// label, then the nearest of the same kind), and what is left over added or
// removed; the wires compared as the lines they cover, so that a wire split
// in two at a point, or two joined, is no change; and the circuit's own
// attributes and custom appearance, which its picture does not show.

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

// A component as the comparison names it: its kind (the library's `desc`
// and the component's name, "#Gates" "AND Gate"; no desc for a circuit of
// the file), its label, its place and its line in the file.
struct ComponentRef {
  std::string library;
  std::string name;
  std::string label;
  FilePoint loc;
  std::int64_t line = 0;
};

// An attribute whose value is not the same on both sides; a side without
// the attribute has `inBefore` or `inAfter` false and an empty value.
struct AttributeChange {
  std::string name;
  std::string before, after;
  bool inBefore = true, inAfter = true;
};

// A component of the older circuit and the one of the newer it was matched with.
struct MatchedComponent {
  ComponentRef before, after;
  std::vector<AttributeChange> attributes;  // in the order of the newer side's, then the older's
};

// A wire as a stretch of a line: a horizontal or vertical stretch as long as
// the wires cover it without a gap, any other wire as it stands; the ends in
// order (from the smaller x, then y).
struct WireStretch {
  FilePoint from, to;
  friend bool operator==(const WireStretch& a, const WireStretch& b) {
    return a.from.x == b.from.x && a.from.y == b.from.y && a.to.x == b.to.x && a.to.y == b.to.y;
  }
};

struct CircuitChanges {
  std::vector<ComponentRef> added;
  std::vector<ComponentRef> removed;
  std::vector<MatchedComponent> moved;    // at another place (maybe changed too)
  std::vector<MatchedComponent> changed;  // with other attributes (maybe moved too)
  std::vector<WireStretch> wiresAdded;
  std::vector<WireStretch> wiresRemoved;
  std::vector<AttributeChange> circuitAttributes;  // the `<a>` directly in `<circuit>`
  bool appearanceChanged = false;  // its `<appear>`: an element or its order, or one side without it
};

// Whether anything changed.
bool hasChanges(const CircuitChanges& changes);

// The changes from `older` to `newer`, each a circuit of the file given
// beside it, or null where that file lacks the circuit (all the other's
// components and wires then added or removed, and its own attributes and
// appearance not compared). Components without a place are left out. Every
// list in the order of the file it comes from.
CircuitChanges compareCircuitModels(const ModelFile& olderFile, const ModelCircuit* older, const ModelFile& newerFile,
                                    const ModelCircuit* newer);

// The wires as their stretches, sorted: what compareCircuitModels compares.
std::vector<WireStretch> wireStretches(const std::vector<ModelWire>& wires);
