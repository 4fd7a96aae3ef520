#include "circuitfile/circuit_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

FileCircuits collect(std::string text, const char* onlyCircuit = nullptr) {
  FileCircuits file;
  std::FILE* stream = fmemopen(text.data(), text.size(), "rb");
  EXPECT_NE(stream, nullptr);
  collectCircuitLines(stream, file, onlyCircuit);
  std::fclose(stream);
  return file;
}

// Lines outside a circuit counted, an attribute line taken for an end tag or
// a component, a carriage return kept, or a repeated name listed twice.
TEST(CollectCircuitLines, KeepsEachCircuitsWireAndComponentLines) {
  const FileCircuits file = collect(
      "<project>\n"
      "<comp name=\"outside\"/>\n"
      "<circuit name=\"main\">\r\n"
      "  <wire from=\"(10,10)\" to=\"(50,10)\"/>\r\n"
      "  <comp loc=\"(100,100)\" name=\"AND Gate\">\n"
      "    <a name=\"label\" val=\"</circuit\"/>\n"
      "  </comp>\n"
      "</circuit>\n"
      "<wire from=\"(0,0)\" to=\"(9,0)\"/>\n"
      "<circuit name=\"empty\">\n"
      "</circuit>\n"
      "<circuit name=\"main\">\n"
      "  <wire from=\"(1,1)\" to=\"(2,1)\"/>\n"
      "</circuit>\n");
  ASSERT_FALSE(file.readFailed);
  ASSERT_EQ(file.circuits.size(), 2u);
  const CircuitLines& main = file.circuits[0];
  EXPECT_EQ(main.name, "main");
  ASSERT_EQ(main.wires.size(), 1u);
  EXPECT_EQ(main.wires[0], "  <wire from=\"(10,10)\" to=\"(50,10)\"/>");
  ASSERT_EQ(main.components.size(), 1u);
  EXPECT_EQ(main.components[0], "  <comp loc=\"(100,100)\" name=\"AND Gate\">");
  EXPECT_EQ(file.circuits[1].name, "empty");
  EXPECT_TRUE(file.circuits[1].wires.empty());
  EXPECT_EQ(findCircuit(file, "main"), &file.circuits[0]);
  EXPECT_EQ(findCircuit(file, "other"), nullptr);
}

// The circuit asked for lost, or its lines taken from a later one of the same name.
TEST(CollectCircuitLines, KeepsOnlyTheCircuitAskedFor) {
  const FileCircuits file = collect(
      "<circuit name=\"a\">\n<wire from=\"(1,1)\" to=\"(2,1)\"/>\n</circuit>\n"
      "<circuit name=\"b\">\n<wire from=\"(3,3)\" to=\"(4,3)\"/>\n</circuit>\n"
      "<circuit name=\"b\">\n<wire from=\"(5,5)\" to=\"(6,5)\"/>\n</circuit>\n",
      "b");
  ASSERT_EQ(file.circuits.size(), 1u);
  EXPECT_EQ(file.circuits[0].name, "b");
  ASSERT_EQ(file.circuits[0].wires.size(), 1u);
  EXPECT_EQ(file.circuits[0].wires[0], "<wire from=\"(3,3)\" to=\"(4,3)\"/>");
}

// A listing that holds every line of a large file, or loses a name.
TEST(CollectCircuitNames, KeepsTheNamesWithoutLines) {
  std::string text = "<circuit name=\"a\">\n<wire from=\"(1,1)\" to=\"(2,1)\"/>\n</circuit>\n<circuit name=\"b\">\n";
  FileCircuits file;
  std::FILE* stream = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(stream, nullptr);
  collectCircuitNames(stream, file);
  std::fclose(stream);
  ASSERT_EQ(file.circuits.size(), 2u);
  EXPECT_EQ(file.circuits[0].name, "a");
  EXPECT_TRUE(file.circuits[0].wires.empty());
  EXPECT_EQ(file.circuits[1].name, "b");
}

// Lines counted as a set (a repeated line lost), or by position (a reordered
// file taken for a changed one).
TEST(CompareCircuitLines, CountsEachLineAsOftenAsItStands) {
  struct Case {
    const char* what;
    std::vector<std::string> oldWires, newWires, oldComponents, newComponents;
    LineChanges expected;
  };
  const Case kCases[] = {
      {"reordered", {"a", "b"}, {"b", "a"}, {"x"}, {"x"}, {0, 0, 0, 0}},
      {"one of two copies gone", {"a", "a"}, {"a"}, {}, {}, {1, 0, 0, 0}},
      {"changed and added", {"a", "b"}, {"a", "c", "d"}, {"x"}, {"y"}, {1, 2, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CircuitLines older{"main", c.oldWires, c.oldComponents};
    const CircuitLines newer{"main", c.newWires, c.newComponents};
    const LineChanges changes = compareCircuitLines(&older, &newer);
    EXPECT_EQ(changes.wiresOnlyInOld, c.expected.wiresOnlyInOld);
    EXPECT_EQ(changes.wiresOnlyInNew, c.expected.wiresOnlyInNew);
    EXPECT_EQ(changes.componentsOnlyInOld, c.expected.componentsOnlyInOld);
    EXPECT_EQ(changes.componentsOnlyInNew, c.expected.componentsOnlyInNew);
  }
}

// A circuit in one file only: all of its lines are changes.
TEST(CompareCircuitLines, CountsEveryLineOfAMissingCircuit) {
  const CircuitLines only{"gone", {"a", "b"}, {"x"}};
  const LineChanges removed = compareCircuitLines(&only, nullptr);
  EXPECT_EQ(removed.wiresOnlyInOld, 2u);
  EXPECT_EQ(removed.componentsOnlyInOld, 1u);
  const LineChanges added = compareCircuitLines(nullptr, &only);
  EXPECT_EQ(added.wiresOnlyInNew, 2u);
  EXPECT_EQ(added.componentsOnlyInNew, 1u);
}

}  // namespace
