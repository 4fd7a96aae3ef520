#include "circuitfile/circuit_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A file's text as a stream that the records' offsets can be read again from.
struct TextFile {
  std::string text;
  std::FILE* stream;
  explicit TextFile(std::string bytes) : text(std::move(bytes)), stream(fmemopen(text.data(), text.size(), "rb")) {
    EXPECT_NE(stream, nullptr);
  }
  ~TextFile() { std::fclose(stream); }
};

FileCircuits collect(TextFile& file, const char* onlyCircuit = nullptr, std::uint64_t offset = 0) {
  FileCircuits circuits;
  std::fseek(file.stream, static_cast<long>(offset), SEEK_SET);
  collectCircuitLines(file.stream, circuits, onlyCircuit, offset);
  return circuits;
}

std::vector<std::string> textsOf(const CircuitLines& circuit, const std::vector<LineRecord>& lines, std::FILE* stream) {
  std::vector<std::string> texts;
  for (const LineRecord line : lines) {
    std::string text;
    EXPECT_TRUE(readLineText(circuit, stream, line, text));
    texts.push_back(text);
  }
  return texts;
}

// Lines outside a circuit counted, an attribute line taken for an end tag or
// a component, a carriage return kept, or a repeated name listed twice.
TEST(CollectCircuitLines, KeepsEachCircuitsWireAndComponentLines) {
  TextFile text(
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
  const FileCircuits file = collect(text);
  ASSERT_FALSE(file.readFailed);
  ASSERT_EQ(file.circuits.size(), 2u);
  const CircuitLines& main = file.circuits[0];
  EXPECT_EQ(main.name, "main");
  EXPECT_EQ(textsOf(main, main.wires, text.stream), std::vector<std::string>{"  <wire from=\"(10,10)\" to=\"(50,10)\"/>"});
  EXPECT_EQ(textsOf(main, main.components, text.stream),
            std::vector<std::string>{"  <comp loc=\"(100,100)\" name=\"AND Gate\">"});
  EXPECT_EQ(file.circuits[1].name, "empty");
  EXPECT_TRUE(file.circuits[1].wires.empty());
  EXPECT_EQ(findCircuit(file, "main"), &file.circuits[0]);
  EXPECT_EQ(findCircuit(file, "other"), nullptr);
}

// The circuit asked for lost, its lines taken from a later one of the same
// name, or from its first header at the top level where a pass meets one
// inside another circuit first.
TEST(CollectCircuitLines, KeepsOnlyTheCircuitAskedFor) {
  TextFile text(
      "<circuit name=\"a\">\n<wire from=\"(1,1)\" to=\"(2,1)\"/>\n</circuit>\n"
      "<circuit name=\"b\">\n<wire from=\"(3,3)\" to=\"(4,3)\"/>\n</circuit>\n"
      "<circuit name=\"b\">\n<wire from=\"(5,5)\" to=\"(6,5)\"/>\n</circuit>\n"
      "<circuit name=\"c\">\n<circuit name=\"d\">\n<wire from=\"(7,7)\" to=\"(8,7)\"/>\n</circuit>\n"
      "<circuit name=\"d\">\n<wire from=\"(9,9)\" to=\"(10,9)\"/>\n</circuit>\n");
  const FileCircuits b = collect(text, "b");
  ASSERT_EQ(b.circuits.size(), 1u);
  EXPECT_EQ(b.circuits[0].name, "b");
  EXPECT_EQ(textsOf(b.circuits[0], b.circuits[0].wires, text.stream),
            std::vector<std::string>{"<wire from=\"(3,3)\" to=\"(4,3)\"/>"});
  const FileCircuits d = collect(text, "d");
  ASSERT_EQ(d.circuits.size(), 1u);
  EXPECT_EQ(textsOf(d.circuits[0], d.circuits[0].wires, text.stream),
            std::vector<std::string>{"<wire from=\"(7,7)\" to=\"(8,7)\"/>"});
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

// A pass start that misses the circuit's first header (one inside another
// circuit, one behind a dropped carriage return) or does not begin a line:
// reading from it gives the circuit's lines as reading from the start does.
TEST(CollectCircuitNames, PassStartsLeadToTheCircuitsFirstHeader) {
  const std::string filler = "<a name=\"x\" val=\"" + std::string(70000, 'y') + "\"/>\n";
  TextFile text("<project>\r\n<circuit name=\"one\">\r\n<wire from=\"(1,1)\" to=\"(2,1)\"/>\r\n</circuit>\r\n" + filler +
                "<circuit name=\"outer\">\n<circuit name=\"inner\">\n<comp loc=\"(3,3)\" name=\"Pin\">\n</circuit>\n"
                "<circuit name=\"inner\">\n</circuit>\n<circuit name=\"outer2\">\n"
                "<circuit name=\"closed\"></circuit>\n<wire from=\"(11,11)\" to=\"(12,11)\"/>\n</circuit>\n"
                "<circuit name=\"closed\">\n<wire from=\"(13,13)\" to=\"(14,13)\"/>\n</circuit>\n" + filler +
                "<circuit name=\"lone\rcr\">\n"
                "<wire from=\"(5,5)\" to=\"(6,5)\"/>\n</circuit>\n" + filler +
                "<circuit name=\"after\">\n<wire from=\"(7,7)\" to=\"(8,7)\"/>\n</circuit>\n");
  FileCircuits names;
  collectCircuitNames(text.stream, names);
  for (const char* name : {"one", "inner", "closed", "lonecr", "after"}) {
    SCOPED_TRACE(name);
    const CircuitLines* listed = findCircuit(names, name);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->passStart, names.headers.at(name).passStart);
    FileCircuits fromStart = collect(text, name);
    FileCircuits fromPassStart = collect(text, name, listed->passStart);
    ASSERT_EQ(fromStart.circuits.size(), 1u);
    ASSERT_EQ(fromPassStart.circuits.size(), 1u);
    const CircuitLines& expected = fromStart.circuits[0];
    const CircuitLines& got = fromPassStart.circuits[0];
    EXPECT_EQ(textsOf(got, got.wires, text.stream), textsOf(expected, expected.wires, text.stream));
    EXPECT_EQ(textsOf(got, got.components, text.stream), textsOf(expected, expected.components, text.stream));
  }
  EXPECT_NE(names.headers.at("after").passStart, 0u) << "past the dropped carriage return's block";
  // A pass for "closed" selects it at the header that closes outer2 and
  // draws the lines after it, up to the next end tag.
  FileCircuits closed = collect(text, "closed", findCircuit(names, "closed")->passStart);
  ASSERT_EQ(closed.circuits.size(), 1u);
  EXPECT_EQ(textsOf(closed.circuits[0], closed.circuits[0].wires, text.stream),
            std::vector<std::string>{"<wire from=\"(11,11)\" to=\"(12,11)\"/>"});
}

struct LineTable {
  std::vector<std::string> oldWires, newWires, oldComponents, newComponents;
};

// The circuits holding the texts, each line's hash made by `hash`.
CircuitLines heldCircuit(const std::vector<std::string>& wires, const std::vector<std::string>& components,
                         std::uint64_t (*hash)(std::string_view)) {
  CircuitLines circuit;
  for (const std::string& text : wires) circuit.wires.push_back(holdLineText(circuit, text, hash(text)));
  for (const std::string& text : components) circuit.components.push_back(holdLineText(circuit, text, hash(text)));
  return circuit;
}

LineChanges compareTable(const LineTable& table, std::uint64_t (*hash)(std::string_view)) {
  CircuitLines older = heldCircuit(table.oldWires, table.oldComponents, hash);
  CircuitLines newer = heldCircuit(table.newWires, table.newComponents, hash);
  LineChanges changes;
  std::FILE* unreadable = nullptr;
  EXPECT_TRUE(compareCircuitLines(&older, nullptr, &newer, nullptr, changes, unreadable));
  return changes;
}

void expectChanges(const LineChanges& changes, const LineChanges& expected) {
  EXPECT_EQ(changes.wiresOnlyInOld, expected.wiresOnlyInOld);
  EXPECT_EQ(changes.wiresOnlyInNew, expected.wiresOnlyInNew);
  EXPECT_EQ(changes.componentsOnlyInOld, expected.componentsOnlyInOld);
  EXPECT_EQ(changes.componentsOnlyInNew, expected.componentsOnlyInNew);
}

std::uint64_t sharedHash(std::string_view) { return 7; }
std::uint64_t lengthHash(std::string_view text) { return text.size(); }

// Lines counted as a set (a repeated line lost), by position (a reordered
// file taken for a changed one), or by hash alone: different lines that
// share a hash taken for one line.
TEST(CompareCircuitLines, CountsEachLineAsOftenAsItStands) {
  struct Case {
    const char* what;
    LineTable lines;
    LineChanges expected;
  };
  const Case kCases[] = {
      {"reordered", {{"a", "b"}, {"b", "a"}, {"x"}, {"x"}}, {0, 0, 0, 0}},
      {"one of two copies gone", {{"a", "a"}, {"a"}, {}, {}}, {1, 0, 0, 0}},
      {"changed and added", {{"a", "b"}, {"a", "c", "d"}, {"x"}, {"y"}}, {1, 2, 1, 1}},
      {"copies and changes mixed", {{"a", "a", "b", "cc"}, {"b", "b", "a", "dd", "cc"}, {}, {"x"}}, {1, 2, 0, 1}},
  };
  for (auto* hash : {hashLineText, sharedHash, lengthHash}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (hash == sharedHash ? ", every hash shared" : hash == lengthHash ? ", hashes by length" : ""));
      expectChanges(compareTable(c.lines, hash), c.expected);
    }
  }
}

// A circuit in one file only: all of its lines are changes.
TEST(CompareCircuitLines, CountsEveryLineOfAMissingCircuit) {
  CircuitLines only = heldCircuit({"a", "b"}, {"x"}, hashLineText);
  LineChanges removed, added;
  std::FILE* unreadable = nullptr;
  ASSERT_TRUE(compareCircuitLines(&only, nullptr, nullptr, nullptr, removed, unreadable));
  EXPECT_EQ(removed.wiresOnlyInOld, 2u);
  EXPECT_EQ(removed.componentsOnlyInOld, 1u);
  ASSERT_TRUE(compareCircuitLines(nullptr, nullptr, &only, nullptr, added, unreadable));
  EXPECT_EQ(added.wiresOnlyInNew, 2u);
  EXPECT_EQ(added.componentsOnlyInNew, 1u);
}

// Lines kept by their file offsets that share a hash: read again from each
// file and told apart, not taken for copies of one line; a file cut short
// since is said, not counted.
TEST(CompareCircuitLines, ReadsLinesOfOneHashAgainFromTheirFiles) {
  TextFile older("<circuit name=\"m\">\n<wire from=\"(1,1)\" to=\"(2,1)\"/>\n<wire from=\"(3,3)\" to=\"(4,3)\"/>\n"
                 "<comp loc=\"(1,1)\" name=\"Pin\"/>\n</circuit>\n");
  TextFile newer("<circuit name=\"m\">\n<wire from=\"(3,3)\" to=\"(4,3)\"/>\n<wire from=\"(5,5)\" to=\"(6,5)\"/>\n"
                 "<wire from=\"(5,5)\" to=\"(6,5)\"/>\n<comp loc=\"(1,1)\" name=\"Pin\"/>\n</circuit>\n");
  FileCircuits oldFile = collect(older, "m");
  FileCircuits newFile = collect(newer, "m");
  ASSERT_EQ(oldFile.circuits.size(), 1u);
  ASSERT_EQ(newFile.circuits.size(), 1u);
  for (CircuitLines* circuit : {&oldFile.circuits[0], &newFile.circuits[0]}) {
    for (LineRecord& line : circuit->wires) line.hash = 7;
    for (LineRecord& line : circuit->components) line.hash = 7;
  }
  LineChanges changes;
  std::FILE* unreadable = nullptr;
  ASSERT_TRUE(compareCircuitLines(&oldFile.circuits[0], older.stream, &newFile.circuits[0], newer.stream, changes,
                                  unreadable));
  expectChanges(changes, {1, 2, 0, 0});
  TextFile shortened("<circuit name=\"m\">\n");
  EXPECT_FALSE(compareCircuitLines(&oldFile.circuits[0], older.stream, &newFile.circuits[0], shortened.stream, changes,
                                   unreadable));
  EXPECT_EQ(unreadable, shortened.stream);
}

}  // namespace
