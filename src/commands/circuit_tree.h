#pragma once

// The circuits of a file as a tree: from the main circuit down through the
// circuits each places, then every circuit that none places, each with what
// it places. Shared by the outline of a PDF of every circuit and the index
// of a site.

#include <string>
#include <vector>

#include "model/model.h"

// A circuit of the tree, in the order a reader meets them (depth first).
// A circuit placed in several others is under each of them, with what it
// places under its first entry only: `repeated` marks the later entries, and
// `cycle` one that lies on its own way down from the root.
struct CircuitTreeEntry {
  int circuit = 0;  // its index in the file's circuits
  int depth = 0;    // 0 for a root
  int parent = -1;  // the index of its parent's entry, -1 for a root
  bool repeated = false;
  bool cycle = false;
};

// The index of the circuit an instance places, in the file's circuits (the
// first of that name), or -1 for a component that is no circuit of the file.
int placedCircuit(const ModelFile& file, const ModelComponent& component);

// The tree of a file read with every circuit in detail: the main circuit
// (`<main>`, else the first circuit) as its first root; every circuit is in it.
std::vector<CircuitTreeEntry> circuitTree(const ModelFile& file);

// The circuits that place circuit `index`, each once, in file order.
std::vector<int> placersOf(const ModelFile& file, int index);

// placersOf of every circuit, in one walk over the file.
std::vector<std::vector<int>> placersOfEach(const ModelFile& file);

// The ways down to circuit `index`: each a list of circuits from a root of
// the tree (the main circuit, or one that nothing places) to `index`
// itself, none twice; at most `limit` of them, the first found depth first
// through `placers` (placersOfEach).
std::vector<std::vector<int>> waysTo(const std::vector<std::vector<int>>& placers, int index, int root,
                                     std::size_t limit);
