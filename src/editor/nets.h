#pragma once

// The nets of a circuit as the editor joins them, for the colour and the
// thickness of its wires and for its junction dots. Wires meet where an end
// of one touches an end or the run of another, and where a component's port
// touches them; two wires that only cross do not meet.

#include <span>
#include <vector>

#include "editor/component_rule.h"
#include "model/model.h"

// The width a net's ports give it: 0 when none gives one, and whether two of
// them disagree (the editor then draws the whole net in its mismatch colour).
struct NetWidth {
  int width = 0;
  bool conflicting = false;
};

struct CircuitNets {
  std::vector<int> wireNet;     // the net of each wire, by the wire's index
  std::vector<NetWidth> nets;   // by net: those a wire is in (ports that no wire reaches make none)
  // Where the editor draws a dot: three or more connections at one point (a
  // wire's end, a port, a wire running through counts twice), a wire among them.
  std::vector<FilePoint> junctions;
  std::vector<int> junctionNet;  // the net of each junction
};

// Two points the circuit joins without a wire (tunnels of one label).
struct PointLink {
  FilePoint a, b;
};

CircuitNets findNets(std::span<const ModelWire> wires, std::span<const Port> ports,
                     std::span<const PointLink> links);
