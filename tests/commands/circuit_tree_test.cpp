#include "commands/circuit_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_reader.h"

namespace {

// A file of circuits given as "name:placed,placed" (a component of each
// placed name, without a library); `main` names the main circuit, if any.
ModelFile fileOf(const std::vector<std::string>& circuits, const std::string& main = "") {
  std::string text = "<?xml version=\"1.0\"?>\n<project version=\"1.0\">\n";
  if (!main.empty()) text += "<main name=\"" + main + "\"/>\n";
  for (const std::string& circuit : circuits) {
    const std::size_t colon = circuit.find(':');
    text += "<circuit name=\"" + circuit.substr(0, colon) + "\">\n";
    std::size_t from = colon == std::string::npos ? circuit.size() : colon + 1;
    for (int x = 0; from < circuit.size(); x += 100) {
      const std::size_t comma = std::min(circuit.find(',', from), circuit.size());
      text += "<comp loc=\"(" + std::to_string(x) + ",0)\" name=\"" + circuit.substr(from, comma - from) + "\"/>\n";
      from = comma + 1;
    }
    text += "</circuit>\n";
  }
  text += "</project>\n";
  ModelFile file;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  EXPECT_EQ(readModelFromBytes(text.data(), text.size(), request, file), ModelReadOutcome::Complete);
  return file;
}

// The tree written as lines of "depth name" with '+' for a repeated entry
// and '@' for a cycle.
std::string treeText(const ModelFile& file) {
  std::string text;
  for (const CircuitTreeEntry& entry : circuitTree(file)) {
    text += std::string(entry.depth, ' ') + file.circuits[entry.circuit].name + (entry.repeated ? "+" : "") +
            (entry.cycle ? "@" : "") + "\n";
  }
  return text;
}

// The order and nesting a reader of the outline or the index meets. Catches
// a circuit left out, expanded twice (the tree of a design that places an
// adder in many places grows without end), or walked round a cycle.
TEST(CircuitTree, FromTheMainCircuitThenTheUnplaced) {
  struct Case {
    const char* what;
    std::vector<std::string> circuits;
    const char* main;
    const char* tree;
  };
  const Case kCases[] = {
      {"placed in file order of first placement", {"top:b,a,b", "a", "b"}, "", "top\n b\n a\n"},
      {"the main circuit first, wherever it stands", {"a", "top:a"}, "top", "top\n a\n"},
      {"without main, the first circuit", {"x:y", "y"}, "", "x\n y\n"},
      {"placed twice: what it places only once", {"top:a,b", "a:c", "b:a", "c"}, "", "top\n a\n  c\n b\n  a+\n"},
      {"a circuit that places itself", {"top:top,a", "a"}, "", "top\n top@\n a\n"},
      {"a cycle below the root", {"top:a", "a:b", "b:a"}, "", "top\n a\n  b\n   a@\n"},
      {"placed by nobody: after, with what it places", {"top", "spare:part", "part"}, "", "top\nspare\n part\n"},
      {"a cycle no root reaches", {"top", "p:q", "q:p"}, "", "top\np\n q\n  p@\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(treeText(fileOf(c.circuits, c.main)), c.tree);
  }
}

// Catches a placer listed once per instance, or a circuit listed as its own placer only when asked.
TEST(CircuitTree, PlacersOnceEachInFileOrder) {
  const ModelFile file = fileOf({"top:a,a,b", "b:a", "a:a"});
  EXPECT_EQ(placersOf(file, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(placersOf(file, 1), (std::vector<int>{0}));
  EXPECT_TRUE(placersOf(file, 0).empty());
}

}  // namespace
