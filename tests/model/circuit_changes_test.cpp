// What changed in a circuit between two versions, component by component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/circuit_changes.h"
#include "model/model_reader.h"

namespace {

// The same library numbered apart in the two files: matching goes by what
// the library is, not by its number.
std::string project(const std::string& body, bool gatesFirst = false) {
  std::string text = "<?xml version=\"1.0\"?>\n<project source=\"2.7.1\" version=\"1.0\">\n";
  text += gatesFirst ? "  <lib desc=\"#Gates\" name=\"0\"/>\n  <lib desc=\"#Wiring\" name=\"1\"/>\n"
                     : "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n";
  text += "  <lib desc=\"#Base\" name=\"6\"/>\n  <circuit name=\"main\">\n" + body + "  </circuit>\n</project>\n";
  return text;
}

std::string gate(const char* lib, int x, int y, const std::string& attributes = "") {
  const std::string start = "    <comp lib=\"" + std::string(lib) + "\" loc=\"(" + std::to_string(x) + "," +
                            std::to_string(y) + ")\" name=\"AND Gate\"";
  return attributes.empty() ? start + "/>\n" : start + ">\n" + attributes + "    </comp>\n";
}

std::string attribute(const char* name, const char* value) {
  return "      <a name=\"" + std::string(name) + "\" val=\"" + value + "\"/>\n";
}

std::string wire(int x0, int y0, int x1, int y1) {
  return "    <wire from=\"(" + std::to_string(x0) + "," + std::to_string(y0) + ")\" to=\"(" + std::to_string(x1) + "," +
         std::to_string(y1) + ")\"/>\n";
}

std::string text(int x, int y, const char* value) {
  return "    <comp lib=\"6\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"Text\">\n" +
         attribute("text", value) + "    </comp>\n";
}

CircuitChanges changesBetween(const std::string& older, const std::string& newer) {
  ModelFile files[2];
  const std::string texts[2] = {older, newer};
  ModelRequest request;
  request.circuitName = "main";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(readModelFromBytes(texts[i].data(), texts[i].size(), request, files[i]), ModelReadOutcome::Complete);
  }
  return compareCircuitModels(files[0], selectedCircuit(files[0]), files[1], selectedCircuit(files[1]));
}

// What each list holds, as "x,y" of the place (moved: "from>to"), and the
// changed attributes as "name:before>after".
struct Told {
  std::vector<std::string> added, removed, moved, changed;
  std::size_t wiresAdded = 0, wiresRemoved = 0;
};

std::string place(FilePoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

Told toldOf(const CircuitChanges& changes) {
  Told told;
  for (const ComponentRef& ref : changes.added) told.added.push_back(place(ref.loc));
  for (const ComponentRef& ref : changes.removed) told.removed.push_back(place(ref.loc));
  for (const MatchedComponent& m : changes.moved) told.moved.push_back(place(m.before.loc) + ">" + place(m.after.loc));
  for (const MatchedComponent& m : changes.changed) {
    for (const AttributeChange& a : m.attributes) {
      told.changed.push_back(a.name + ":" + (a.inBefore ? a.before : "-") + ">" + (a.inAfter ? a.after : "-"));
    }
  }
  told.wiresAdded = changes.wiresAdded.size();
  told.wiresRemoved = changes.wiresRemoved.size();
  return told;
}

// Each kind of change from a fixture pair, and what is no change. Catches
// a component matched by place alone (a swap taken for two moves), by its
// library's number, a label change taken for a removal and an addition, a
// wire split at a point taken for a change, or a change lost.
TEST(CompareCircuitModels, EachKindOfChange) {
  const std::string labelled = attribute("label", "R");
  struct Case {
    const char* what;
    std::string older, newer;
    Told expected;
  };
  const Case kCases[] = {
      {"nothing", gate("1", 100, 100) + wire(10, 10, 50, 10), gate("1", 100, 100) + wire(10, 10, 50, 10), {}},
      {"added", gate("1", 100, 100), gate("1", 100, 100) + gate("1", 200, 100), {{"200,100"}, {}, {}, {}}},
      {"removed", gate("1", 100, 100) + gate("1", 200, 100), gate("1", 200, 100), {{}, {"100,100"}, {}, {}}},
      {"moved, the nearest of its kind", gate("1", 100, 100) + gate("1", 300, 100),
       gate("1", 100, 100) + gate("1", 310, 120), {{}, {}, {"300,100>310,120"}, {}}},
      {"moved and relabelled: matched by place first, label second", gate("1", 100, 100, labelled),
       gate("1", 150, 100, attribute("label", "R-type")), {{}, {}, {"100,100>150,100"}, {"label:R>R-type"}}},
      {"labels swapped: matched by place first", gate("1", 100, 100, labelled) + gate("1", 300, 100, attribute("label", "S")),
       gate("1", 300, 100, labelled) + gate("1", 100, 100, attribute("label", "S")),
       {{}, {}, {}, {"label:R>S", "label:S>R"}}},
      {"moved far, found by its label before the nearest", gate("1", 100, 100, labelled) + gate("1", 800, 500),
       gate("1", 900, 500, labelled) + gate("1", 110, 100), {{}, {}, {"100,100>900,500", "800,500>110,100"}, {}}},
      {"an attribute added", gate("1", 100, 100), gate("1", 100, 100, attribute("size", "30")),
       {{}, {}, {}, {"size:->30"}}},
      {"a text changed", text(50, 50, "old"), text(50, 50, "new"), {{}, {}, {}, {"text:old>new"}}},
      {"a wire removed", wire(10, 10, 50, 10) + wire(50, 10, 50, 60), wire(10, 10, 50, 10),
       {{}, {}, {}, {}, 0, 1}},
      {"a wire split at a point", wire(10, 10, 90, 10), wire(10, 10, 40, 10) + wire(40, 10, 90, 10), {}},
      {"two wires joined, ends swapped", wire(10, 10, 10, 40) + wire(10, 90, 10, 40), wire(10, 90, 10, 10), {}},
      {"a wire lengthened", wire(10, 10, 90, 10), wire(10, 10, 100, 10), {{}, {}, {}, {}, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Told told = toldOf(changesBetween(project(c.older), project(c.newer)));
    EXPECT_EQ(told.added, c.expected.added);
    EXPECT_EQ(told.removed, c.expected.removed);
    EXPECT_EQ(told.moved, c.expected.moved);
    EXPECT_EQ(told.changed, c.expected.changed);
    EXPECT_EQ(told.wiresAdded, c.expected.wiresAdded);
    EXPECT_EQ(told.wiresRemoved, c.expected.wiresRemoved);
  }
}

// The libraries numbered apart: the same gate in the same place is no
// change, and a gate is never matched with a pin. Catches matching by `lib`.
TEST(CompareCircuitModels, KindsByWhatTheLibraryIs) {
  const std::string pin = "    <comp lib=\"0\" loc=\"(40,40)\" name=\"Pin\"/>\n";
  std::string newerPin = pin;
  newerPin.replace(newerPin.find("lib=\"0\""), 7, "lib=\"1\"");
  const CircuitChanges same = changesBetween(project(gate("1", 100, 100) + pin),
                                             project(gate("0", 100, 100) + newerPin, true));
  EXPECT_FALSE(hasChanges(same));
  const CircuitChanges kinds = changesBetween(project(gate("1", 100, 100)), project(pin));
  EXPECT_EQ(kinds.removed.size(), 1u);
  EXPECT_EQ(kinds.added.size(), 1u);
  EXPECT_TRUE(kinds.moved.empty());
}

// A circuit in one file only: everything of the other added or removed.
TEST(CompareCircuitModels, CircuitInOneFileOnly) {
  ModelFile file;
  const std::string body = project(gate("1", 100, 100) + wire(10, 10, 50, 10));
  ModelRequest request;
  request.circuitName = "main";
  ASSERT_EQ(readModelFromBytes(body.data(), body.size(), request, file), ModelReadOutcome::Complete);
  const CircuitChanges gone = compareCircuitModels(file, selectedCircuit(file), file, nullptr);
  EXPECT_EQ(gone.removed.size(), 1u);
  EXPECT_EQ(gone.wiresRemoved.size(), 1u);
  EXPECT_TRUE(gone.added.empty());
  const CircuitChanges come = compareCircuitModels(file, nullptr, file, selectedCircuit(file));
  EXPECT_EQ(come.added.size(), 1u);
  EXPECT_EQ(come.wiresAdded.size(), 1u);
  // Nothing to compare its own attributes and appearance with.
  EXPECT_TRUE(gone.circuitAttributes.empty() && come.circuitAttributes.empty());
  EXPECT_FALSE(gone.appearanceChanged || come.appearanceChanged);
}

std::string circuitAttribute(const char* name, const char* value) {
  return "    <a name=\"" + std::string(name) + "\" val=\"" + value + "\"/>\n";
}

std::string appearance(const std::string& elements) { return "    <appear>\n" + elements + "    </appear>\n"; }

std::string rect(int height) {
  return "      <rect height=\"" + std::to_string(height) + "\" stroke=\"#000000\" width=\"30\" x=\"50\" y=\"50\"/>\n";
}

const std::string kAnchor = "      <circ-anchor facing=\"east\" height=\"6\" width=\"6\" x=\"77\" y=\"57\"/>\n";

// The circuit's own attributes (as "name:before>after", "-" for a side
// without) and its appearance, which no picture of the circuit shows.
// Catches an attribute's earlier value taken for its value, an appearance
// that moved down the file taken for a change, and one whose element
// changed, moved before another, or went, taken for none.
TEST(CompareCircuitModels, TheCircuitsOwnAttributesAndAppearance) {
  struct Case {
    const char* what;
    std::string older, newer;
    std::vector<std::string> attributes;
    bool appearanceChanged;
  };
  const std::string gate100 = gate("1", 100, 100);
  const Case kCases[] = {
      {"nothing", circuitAttribute("clabel", "") + appearance(rect(40) + kAnchor),
       circuitAttribute("clabel", "") + appearance(rect(40) + kAnchor), {}, false},
      {"a label given", circuitAttribute("clabel", ""), circuitAttribute("clabel", "ALU"), {"clabel:>ALU"}, false},
      {"an attribute added and one gone", circuitAttribute("clabelup", "east"), circuitAttribute("clabel", "ALU"),
       {"clabel:->ALU", "clabelup:east>-"}, false},
      {"the last value counts", circuitAttribute("clabel", "A") + circuitAttribute("clabel", "B"),
       circuitAttribute("clabel", "B"), {}, false},
      {"the appearance further down the file", appearance(rect(40) + kAnchor) + gate100,
       gate100 + "\n\n" + appearance(rect(40) + kAnchor), {}, false},
      {"an element of the appearance changed", appearance(rect(40) + kAnchor), appearance(rect(50) + kAnchor), {},
       true},
      {"its elements in another order", appearance(rect(40) + kAnchor), appearance(kAnchor + rect(40)), {}, true},
      {"an element gone", appearance(rect(40) + kAnchor), appearance(kAnchor), {}, true},
      {"the appearance gone", appearance(rect(40) + kAnchor), "", {}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CircuitChanges changes = changesBetween(project(c.older), project(c.newer));
    std::vector<std::string> attributes;
    for (const AttributeChange& a : changes.circuitAttributes) {
      attributes.push_back(a.name + ":" + (a.inBefore ? a.before : "-") + ">" + (a.inAfter ? a.after : "-"));
    }
    EXPECT_EQ(attributes, c.attributes);
    EXPECT_EQ(changes.appearanceChanged, c.appearanceChanged);
    EXPECT_EQ(hasChanges(changes), !c.attributes.empty() || c.appearanceChanged);
  }
}

}  // namespace
