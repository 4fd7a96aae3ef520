#include "editor/nets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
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

// Catches a net made for ports that no wire reaches (they are never drawn),
// and a wired net that loses the width of a port joined to it by a link.
TEST(FindNets, OnlyNetsThatAWireIsIn) {
  const std::vector<ModelWire> wires = {wire(100, 100, 200, 100)};
  const std::vector<Port> ports = {
      {{400, 400}, 8},  // alone
      {{500, 500}, 4},  {{500, 500}, 2},  // touching each other only
      {{600, 600}, 3},  // linked to a point of the wire
      {{700, 700}, 1},  // linked to a port that no wire reaches
  };
  const std::vector<PointLink> links = {{{600, 600}, {200, 100}}, {{700, 700}, {400, 400}}};
  const CircuitNets nets = findNets(wires, ports, links);
  ASSERT_EQ(nets.nets.size(), 1u);
  EXPECT_EQ(nets.wireNet[0], 0);
  EXPECT_EQ(nets.nets[0].width, 3);
  EXPECT_FALSE(nets.nets[0].conflicting);
  EXPECT_TRUE(nets.junctions.empty());
}

// The nets by their definition, every point against every wire: what the
// fast tables and sweeps of findNets must agree with.
CircuitNets plainNets(const std::vector<ModelWire>& wires, const std::vector<Port>& ports,
                      const std::vector<PointLink>& links) {
  std::vector<FilePoint> points;
  auto idOf = [&](FilePoint p) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].x == p.x && points[i].y == p.y) return static_cast<int>(i);
    }
    points.push_back(p);
    return static_cast<int>(points.size() - 1);
  };
  std::vector<std::pair<int, int>> joins;
  std::vector<int> wireEnd(wires.size(), -1);
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].located) continue;
    wireEnd[i] = idOf(wires[i].from);
    joins.push_back({wireEnd[i], idOf(wires[i].to)});
  }
  std::vector<int> portPoint;
  for (const Port& port : ports) portPoint.push_back(idOf(port.at));
  for (const PointLink& link : links) joins.push_back({idOf(link.a), idOf(link.b)});
  std::vector<int> ends(points.size()), through(points.size()), portCount(points.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (wireEnd[i] < 0) continue;
    ++ends[wireEnd[i]];
    if (idOf(wires[i].to) != wireEnd[i]) ++ends[idOf(wires[i].to)];
  }
  for (int point : portPoint) ++portCount[point];
  for (std::size_t id = 0; id < points.size(); ++id) {
    const FilePoint p = points[id];
    for (std::size_t i = 0; i < wires.size(); ++i) {
      const ModelWire& w = wires[i];
      if (wireEnd[i] < 0) continue;
      const bool horizontal = w.from.y == w.to.y && w.from.x != w.to.x && p.y == w.from.y &&
                              std::min(w.from.x, w.to.x) < p.x && p.x < std::max(w.from.x, w.to.x);
      const bool vertical = w.from.x == w.to.x && w.from.y != w.to.y && p.x == w.from.x &&
                            std::min(w.from.y, w.to.y) < p.y && p.y < std::max(w.from.y, w.to.y);
      if (!horizontal && !vertical) continue;
      ++through[id];
      joins.push_back({static_cast<int>(id), wireEnd[i]});
    }
  }
  // Sets by repeated relabelling until nothing changes.
  std::vector<int> set(points.size());
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = static_cast<int>(i);
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [a, b] : joins) {
      const int low = std::min(set[a], set[b]);
      if (set[a] != low || set[b] != low) {
        const int oldA = set[a], oldB = set[b];
        for (int& s : set) {
          if (s == oldA || s == oldB) s = low;
        }
        changed = true;
      }
    }
  }
  CircuitNets nets;
  std::vector<int> netOfSet(points.size(), -1);
  auto netOf = [&](int id) {
    int& net = netOfSet[set[id]];
    if (net < 0) {
      net = static_cast<int>(nets.nets.size());
      nets.nets.emplace_back();
    }
    return net;
  };
  for (int end : wireEnd) nets.wireNet.push_back(end >= 0 ? netOf(end) : -1);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (ports[i].width <= 0 || netOfSet[set[portPoint[i]]] < 0) continue;  // no wire reaches it: no net
    NetWidth& net = nets.nets[netOf(portPoint[i])];
    if (net.width == 0) net.width = ports[i].width;
    else if (net.width != ports[i].width) net.conflicting = true;
  }
  for (std::size_t id = 0; id < points.size(); ++id) {
    if (ends[id] + through[id] == 0 || ends[id] + portCount[id] == 0) continue;
    if (ends[id] + portCount[id] + 2 * through[id] < 3) continue;
    nets.junctions.push_back(points[id]);
    nets.junctionNet.push_back(netOf(static_cast<int>(id)));
  }
  return nets;
}

// Catches a run missed or joined twice along rows and columns (overlapping
// runs, a point at a run's very end, wires of no length, slanted ones), dots
// or nets numbered in another order than the points are met, and points
// sorted wrongly when their coordinates take many bits or the whole range.
TEST(FindNets, AgreesWithEveryPointAgainstEveryWire) {
  struct Case {
    const char* name;
    std::vector<int> coordinates;  // each point's x and y are drawn from these
    int rounds;
  };
  const Case kCases[] = {
      {"a small grid", {-20, -10, 0, 10, 20, 30, 40}, 300},
      {"far apart, columns alike in their low 16 bits", {-70000, -10, 0, 10, 65536, 300000, 1 << 22}, 100},
      {"the whole 32-bit range", {INT32_MIN, -(1 << 30), -1, 0, 1, 1 << 30, INT32_MAX}, 100},
  };
  std::mt19937 random(25);
  for (const Case& c : kCases) {
    auto coordinate = [&] { return c.coordinates[random() % c.coordinates.size()]; };
    for (int round = 0; round < c.rounds; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      std::vector<ModelWire> wires;
      const int wireCount = static_cast<int>(random() % 40);
      for (int i = 0; i < wireCount; ++i) {
        const int x = coordinate(), y = coordinate();
        switch (random() % 5) {
          case 0: wires.push_back(wire(x, y, x, y)); break;
          case 1: wires.push_back(wire(x, y, coordinate(), coordinate())); break;
          case 2: wires.push_back(wire(x, y, x, coordinate())); break;
          default: wires.push_back(wire(x, y, coordinate(), y)); break;
        }
        wires.back().located = random() % 10 != 0;
      }
      std::vector<Port> ports;
      for (int i = static_cast<int>(random() % 8); i > 0; --i) ports.push_back({{coordinate(), coordinate()}, static_cast<int>(random() % 3)});
      std::vector<PointLink> links;
      for (int i = static_cast<int>(random() % 3); i > 0; --i) links.push_back({{coordinate(), coordinate()}, {coordinate(), coordinate()}});
      const CircuitNets fast = findNets(wires, ports, links), plain = plainNets(wires, ports, links);
      ASSERT_EQ(fast.wireNet, plain.wireNet);
      ASSERT_EQ(fast.nets.size(), plain.nets.size());
      for (std::size_t i = 0; i < fast.nets.size(); ++i) {
        EXPECT_EQ(fast.nets[i].width, plain.nets[i].width);
        EXPECT_EQ(fast.nets[i].conflicting, plain.nets[i].conflicting);
      }
      ASSERT_EQ(fast.junctions.size(), plain.junctions.size());
      for (std::size_t i = 0; i < fast.junctions.size(); ++i) {
        EXPECT_EQ(fast.junctions[i].x, plain.junctions[i].x);
        EXPECT_EQ(fast.junctions[i].y, plain.junctions[i].y);
      }
      EXPECT_EQ(fast.junctionNet, plain.junctionNet);
    }
  }
}

}  // namespace
