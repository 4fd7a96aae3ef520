#include "editor/nets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ModelWire wire(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y1}, true, 0}; }

bool hasJunctionAt(const CircuitNets& nets, FilePoint p) {
  for (const FilePoint& at : nets.junctions) {
    if (at.x == p.x && at.y == p.y) return true;
  }
  return false;
}

// Catches dots drawn where the editor draws none (a corner, a crossing) or
// missed where it draws one (an end on another wire's run, a port among ends).
TEST(FindNets, JunctionDotsWhereTheEditorDrawsThem) {
  struct Case {
    const char* name;  // measured: editor exports of the circuits j_NAME, all at (300,300)
    std::vector<ModelWire> wires;
    std::vector<Port> ports;
    bool dot;
  };
  const Case kCases[] = {
      {"corner: two ends", {wire(200, 300, 300, 300), wire(300, 300, 300, 400)}, {}, false},
      {"collinear: two ends", {wire(200, 300, 300, 300), wire(300, 300, 400, 300)}, {}, false},
      {"tee of three ends", {wire(200, 300, 300, 300), wire(300, 300, 400, 300), wire(300, 300, 300, 400)}, {}, true},
      {"end on a run", {wire(200, 300, 400, 300), wire(300, 300, 300, 400)}, {}, true},
      {"cross of four ends",
       {wire(200, 300, 300, 300), wire(300, 300, 400, 300), wire(300, 300, 300, 400), wire(300, 200, 300, 300)},
       {},
       true},
      {"two runs crossing", {wire(200, 300, 400, 300), wire(300, 200, 300, 400)}, {}, false},
      {"two ends and a pin", {wire(200, 300, 300, 300), wire(300, 300, 300, 400)}, {{{300, 300}, 1}}, true},
      {"one end and a pin", {wire(300, 300, 400, 300)}, {{{300, 300}, 1}}, false},
      {"a pin on a run", {wire(200, 300, 400, 300)}, {{{300, 300}, 1}}, true},
      {"one end and two pins", {wire(300, 300, 400, 300)}, {{{300, 300}, 1}, {{300, 300}, 1}}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CircuitNets nets = findNets(c.wires, c.ports, {});
    EXPECT_EQ(hasJunctionAt(nets, {300, 300}), c.dot);
    EXPECT_EQ(nets.junctions.size(), c.dot ? 1u : 0u);
  }
}

// Catches a width conflict that stays on one wire instead of the whole net
// (measured: mismatch_chain, every wire orange) or a net joined across a crossing.
TEST(FindNets, ConflictingWidthsMarkTheWholeNet) {
  const std::vector<ModelWire> wires = {wire(200, 300, 250, 300), wire(250, 300, 300, 300), wire(250, 300, 250, 350),
                                        wire(240, 200, 240, 400)};
  const std::vector<Port> ports = {{{200, 300}, 8}, {{300, 300}, 1}, {{240, 400}, 4}};
  const CircuitNets nets = findNets(wires, ports, {});
  ASSERT_EQ(nets.wireNet.size(), 4u);
  EXPECT_EQ(nets.wireNet[0], nets.wireNet[1]);
  EXPECT_EQ(nets.wireNet[0], nets.wireNet[2]);
  EXPECT_NE(nets.wireNet[0], nets.wireNet[3]);
  EXPECT_TRUE(nets.nets[nets.wireNet[0]].conflicting);
  EXPECT_FALSE(nets.nets[nets.wireNet[3]].conflicting);
  EXPECT_EQ(nets.nets[nets.wireNet[3]].width, 4);
}

// Catches ports that "take the width of the wire" (0) counted as a conflict.
TEST(FindNets, PortsWithoutAWidthTakeTheNets) {
  const std::vector<ModelWire> wires = {wire(200, 300, 300, 300)};
  const std::vector<Port> ports = {{{200, 300}, 8}, {{300, 300}, 0}};
  const CircuitNets nets = findNets(wires, ports, {});
  EXPECT_EQ(nets.nets[nets.wireNet[0]].width, 8);
  EXPECT_FALSE(nets.nets[nets.wireNet[0]].conflicting);
}

// Catches links (tunnels of one label) that do not join their nets.
TEST(FindNets, LinkedPointsJoinTheirNets) {
  const std::vector<ModelWire> wires = {wire(100, 100, 200, 100), wire(100, 300, 200, 300)};
  const std::vector<Port> ports = {{{100, 100}, 8}, {{100, 300}, 1}};
  const std::vector<PointLink> links = {{{200, 100}, {200, 300}}};
  const CircuitNets nets = findNets(wires, ports, links);
  EXPECT_EQ(nets.wireNet[0], nets.wireNet[1]);
  EXPECT_TRUE(nets.nets[nets.wireNet[0]].conflicting);
}

}  // namespace
