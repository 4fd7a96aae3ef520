// The circuit file read as XML into the model: decoding, the circuit asked
// for, pins with their defaults, appearances, faults in the XML.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "model/file_values.h"
#include "model/model_reader.h"
#include "support/model_compare.h"
#include "support/viewer_fixture.h"

namespace {

const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <lib desc=\"#Gates\" name=\"1\"/>\n"
    "  <lib desc=\"#Base\" name=\"6\"/>\n"
    "  <main name=\"main\"/>\n";

std::string project(const std::string& body) { return kHeader + body + "</project>\n"; }

ModelRequest byName(const char* name, ModelDetail detail = ModelDetail::SelectedCircuit) {
  ModelRequest request;
  request.detail = detail;
  request.circuitName = name;
  return request;
}

ModelRequest byPosition(int position) {
  ModelRequest request;
  request.circuitPosition = position;
  return request;
}

ModelFile readText(const std::string& text, const ModelRequest& request, ModelReadOutcome expected =
                                                                             ModelReadOutcome::Complete) {
  ModelFile file;
  EXPECT_EQ(readModelFromBytes(text.data(), text.size(), request, file), expected) << file.problem.message;
  return file;
}

const ModelCircuit& circuitAt(const ModelFile& file, std::size_t index) {
  static const ModelCircuit kNone;
  EXPECT_LT(index, file.circuits.size());
  return index < file.circuits.size() ? file.circuits[index] : kNone;
}

std::string valueOr(AttributeList attributes, const char* name, const char* absent = "<none>") {
  const std::string_view* value = findAttribute(attributes, name);
  return value ? std::string(*value) : std::string(absent);
}

std::string valueOr(const std::vector<Attribute>& attributes, const char* name, const char* absent = "<none>") {
  const std::string* value = findAttribute(attributes, name);
  return value ? *value : std::string(absent);
}

// Catches entities left undecoded, or decoded only in some places.
TEST(ReadModel, DecodesEntitiesInNamesLabelsAndValues) {
  const std::string text = project(
      "  <circuit name=\"A &amp; B &lt;1&gt; &quot;q&quot; &apos;&#65;&#x42;\">\n"
      "    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\">\n"
      "      <a name=\"label\" val=\"x&lt;y &#228;\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"6\" loc=\"(30,40)\" name=\"Text\">\n"
      "      <a name=\"text\" val=\"one&#10;two&#9;&amp;\"/>\n"
      "    </comp>\n"
      "  </circuit>\n");
  const ModelFile file = readText(text, byPosition(1));
  const ModelCircuit& circuit = circuitAt(file, 0);
  EXPECT_EQ(circuit.name, "A & B <1> \"q\" 'AB");
  ASSERT_EQ(circuit.pins.size(), 1u);
  EXPECT_EQ(circuit.pins[0].label, "x<y \xc3\xa4");
  ASSERT_EQ(circuit.components.size(), 2u);
  EXPECT_EQ(valueOr(circuit.components[1].attributes, "text"), "one\ntwo\t&");
}

// Catches a reader that expects double quotes or the editor's attribute order.
TEST(ReadModel, TakesEitherQuoteAndAnyAttributeOrder) {
  const std::string usual = project(
      "  <circuit name=\"main\">\n"
      "    <wire from=\"(10,20)\" to=\"(30,20)\"/>\n"
      "    <comp lib=\"1\" loc=\"(50,60)\" name=\"AND Gate\">\n"
      "      <a name=\"label\" val=\"it's &quot;on&quot;\"/>\n"
      "    </comp>\n"
      "  </circuit>\n");
  const std::string unusual = project(
      "  <circuit name='main'>\n"
      "    <wire to = '(30,20)'  from='(10,20)' />\n"
      "    <comp name='AND Gate' loc='(50,60)'\n"
      "          lib='1'>\n"
      "      <a val='it&apos;s \"on\"' name='label'></a>\n"
      "    </comp>\n"
      "  </circuit>\n");
  const ModelFile a = readText(usual, byName("main"));
  const ModelFile b = readText(unusual, byName("main"));
  for (const ModelFile* file : {&a, &b}) {
    const ModelCircuit& circuit = circuitAt(*file, 0);
    ASSERT_EQ(circuit.wires.size(), 1u);
    EXPECT_EQ(circuit.wires[0].from.x, 10);
    EXPECT_EQ(circuit.wires[0].to.x, 30);
    ASSERT_EQ(circuit.components.size(), 1u);
    const ModelComponent& gate = circuit.components[0];
    EXPECT_EQ(gate.name, "AND Gate");
    EXPECT_EQ(gate.lib, "1");
    EXPECT_EQ(gate.loc.x, 50);
    EXPECT_EQ(gate.loc.y, 60);
    EXPECT_EQ(valueOr(gate.attributes, "label"), "it's \"on\"");
  }
}

// Catches values over several lines read other than as XML reads them: a line
// break written in a value is a space (attribute-value normalisation), one
// written as &#10; stays; a value in the element's text keeps its lines.
TEST(ReadModel, ReadsMultiLineAndTextContentValues) {
  const std::string text = project(
      "  <circuit name=\"main\">\n"
      "    <comp lib=\"6\" loc=\"(0,0)\" name=\"Text\">\n"
      "      <a name=\"text\" val=\"first\n"
      "second\"/>\n"
      "      <a name=\"coded\" val=\"first&#10;second\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"4\" loc=\"(0,0)\" name=\"ROM\">\n"
      "      <a name=\"contents\">addr/data: 8 8\r\n"
      "0 &amp; 1\n"
      "</a>\n"
      "      <a name=\"both\" val=\"from val\">from text</a>\n"
      "    </comp>\n"
      "  </circuit>\n");
  const ModelFile file = readText(text, byName("main"));
  const ModelCircuit& circuit = circuitAt(file, 0);
  ASSERT_EQ(circuit.components.size(), 2u);
  EXPECT_EQ(valueOr(circuit.components[0].attributes, "text"), "first second");
  EXPECT_EQ(valueOr(circuit.components[0].attributes, "coded"), "first\nsecond");
  EXPECT_EQ(valueOr(circuit.components[1].attributes, "contents"), "addr/data: 8 8\n0 & 1\n");
  EXPECT_EQ(valueOr(circuit.components[1].attributes, "both"), "from val");
}

// Catches a lost, reordered or textless element of a custom appearance.
TEST(ReadModel, KeepsTheAppearanceInOrder) {
  const std::string text = project(
      "  <circuit name=\"main\">\n"
      "    <appear>\n"
      "      <rect fill=\"none\" height=\"40\" stroke=\"#000000\" width=\"30\" x=\"50\" y=\"50\"/>\n"
      "      <text font-family=\"SansSerif\" font-size=\"12\" x=\"60\" y=\"70\">A&amp;B</text>\n"
      "      <circ-port height=\"8\" pin=\"100,120\" width=\"8\" x=\"46\" y=\"56\"/>\n"
      "      <circ-anchor facing=\"east\" height=\"6\" width=\"6\" x=\"77\" y=\"67\"/>\n"
      "    </appear>\n"
      "  </circuit>\n"
      "  <circuit name=\"plain\">\n"
      "  </circuit>\n");
  const ModelFile file = readText(text, byName("plain"));
  const ModelCircuit& circuit = circuitAt(file, 0);
  EXPECT_TRUE(circuit.hasAppearance);
  EXPECT_FALSE(circuitAt(file, 1).hasAppearance);
  ASSERT_EQ(circuit.appearance.size(), 4u);
  const char* const tags[] = {"rect", "text", "circ-port", "circ-anchor"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(circuit.appearance[i].tag, tags[i]);
  EXPECT_EQ(circuit.appearance[0].line, 9);
  EXPECT_EQ(valueOr(circuit.appearance[0].attributes, "height"), "40");
  EXPECT_EQ(circuit.appearance[1].text, "A&B");
  EXPECT_EQ(valueOr(circuit.appearance[2].attributes, "pin"), "100,120");
  EXPECT_EQ(circuit.appearance[3].text, "");
}

// Catches the editor's defaults of a pin not applied, or a component taken
// for a pin by its name alone.
TEST(ReadModel, ReadsPinsWithTheEditorsDefaults) {
  const std::string text = project(
      "  <lib desc=\"#Base\" name=\"9\"/>\n"
      "  <circuit name=\"main\">\n"
      "    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"/>\n"
      "    <comp lib=\"0\" loc=\"(30,40)\" name=\"Pin\">\n"
      "      <a name=\"facing\" val=\"west\"/>\n"
      "      <a name=\"output\" val=\"true\"/>\n"
      "      <a name=\"width\" val=\"8\"/>\n"
      "      <a name=\"label\" val=\"sum\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"9\" loc=\"(50,60)\" name=\"Pin\">\n"
      "      <a name=\"width\" val=\"wide\"/>\n"
      "      <a name=\"output\" val=\"TRUE\"/>\n"
      "    </comp>\n"
      "    <comp loc=\"(70,80)\" name=\"Pin\"/>\n"
      "    <comp lib=\"1\" loc=\"(70,80)\" name=\"Pin\"/>\n"
      "    <comp lib=\"7\" loc=\"(70,80)\" name=\"Pin\"/>\n"
      "  </circuit>\n");
  for (const ModelRequest& request : {byName("main"), byName("other")}) {
    SCOPED_TRACE(request.circuitName);
    const ModelFile file = readText(text, request);
    const ModelCircuit& circuit = circuitAt(file, 0);
    ASSERT_EQ(circuit.pins.size(), 3u) << "a subcircuit, a gate or an unknown library taken for a pin";
    const ModelPin& plain = circuit.pins[0];
    EXPECT_EQ(plain.label, "");
    EXPECT_FALSE(plain.output);
    EXPECT_EQ(plain.width, 1);
    EXPECT_EQ(plain.facing, "east");
    EXPECT_EQ(plain.loc.x, 10);
    EXPECT_EQ(plain.loc.y, 20);
    EXPECT_EQ(plain.line, 9);
    const ModelPin& set = circuit.pins[1];
    EXPECT_EQ(set.label, "sum");
    EXPECT_TRUE(set.output);
    EXPECT_EQ(set.width, 8);
    EXPECT_EQ(set.facing, "west");
    EXPECT_EQ(set.attributes.size(), 4u);
    const ModelPin& old = circuit.pins[2];  // Base, as old files have it
    EXPECT_EQ(old.width, 1);
    EXPECT_FALSE(old.output);
    EXPECT_EQ(valueOr(old.attributes, "width"), "wide");
  }
}

// Catches the circuits not asked for read in detail (memory that grows with
// the file), or losing their pins and appearance.
TEST(ReadModel, ReadsOnlyTheSelectedCircuitInDetail) {
  std::string body;
  for (const char* name : {"first", "second", "third"}) {
    body += std::string("  <circuit name=\"") + name + "\">\n    <a name=\"circuit\" val=\"" + name + "\"/>\n" +
            fixture::wire(0, 0, 10, 0) + "    <comp lib=\"0\" loc=\"(0,0)\" name=\"Pin\"/>\n" +
            "    <comp lib=\"1\" loc=\"(40,0)\" name=\"AND Gate\"/>\n" +
            "    <appear>\n      <rect x=\"1\"/>\n    </appear>\n  </circuit>\n";
  }
  const ModelFile file = readText(project(body), byName("second"));
  ASSERT_EQ(file.circuits.size(), 3u);
  EXPECT_EQ(file.selected, 1);
  ASSERT_EQ(selectedCircuit(file), &file.circuits[1]);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ModelCircuit& circuit = file.circuits[i];
    EXPECT_EQ(circuit.position, static_cast<int>(i) + 1);
    EXPECT_EQ(circuit.detailed, i == 1);
    EXPECT_EQ(circuit.wires.size(), i == 1 ? 1u : 0u);
    EXPECT_EQ(circuit.components.size(), i == 1 ? 2u : 0u);
    EXPECT_EQ(circuit.pins.size(), 1u);
    EXPECT_EQ(circuit.appearance.size(), 1u);
    EXPECT_EQ(valueOr(circuit.attributes, "circuit"), circuit.name);
  }
  const ModelFile all = readText(project(body), byName("", ModelDetail::AllCircuits));
  EXPECT_EQ(all.selected, -1);
  for (const ModelCircuit& circuit : all.circuits) EXPECT_EQ(circuit.components.size(), 2u);
}

// Catches the wrong one of two circuits of the same name drawn, and a
// position counted other than from 1 in file order.
TEST(ReadModel, SelectsTheFirstOfANameOrByPosition) {
  const std::string text = project(
      "  <circuit name=\"twin\">\n" + fixture::wire(1, 0, 2, 0) + "  </circuit>\n" +
      "  <circuit name=\"twin\">\n" + fixture::wire(3, 0, 4, 0) + "  </circuit>\n" +
      "  <circuit name=\"other\">\n" + fixture::wire(5, 0, 6, 0) + "  </circuit>\n");
  struct Case {
    ModelRequest request;
    int selected;  // index, -1 for none
  };
  const Case kCases[] = {
      {byName("twin"), 0},   // the first of the name
      {byName("other"), 2},  //
      {byName("none"), -1},  // not in the file
      {byName(""), -1},      // no name asks for none
      {byPosition(2), 1},    // the second twin, by position
      {byPosition(4), -1},   // past the last
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.request.circuitName << "\" #" << c.request.circuitPosition);
    const ModelFile file = readText(text, c.request);
    EXPECT_EQ(file.selected, c.selected);
    for (std::size_t i = 0; i < file.circuits.size(); ++i) {
      EXPECT_EQ(file.circuits[i].detailed, static_cast<int>(i) == c.selected);
    }
    if (c.selected >= 0) {
      ASSERT_EQ(selectedCircuit(file)->wires.size(), 1u);
      EXPECT_EQ(selectedCircuit(file)->wires[0].from.x, 2 * c.selected + 1);
    }
  }
}

// Catches a fault in the XML that loses what came before it, or names no line.
TEST(ReadModel, KeepsWhatWasReadBeforeAFault) {
  const std::string text = project(
      "  <circuit name=\"main\">\n" + fixture::wire(0, 0, 10, 0) +
      "    <comp lib=\"1\" loc=\"(40,0)\" name=\"AND Gate\">\n"
      "      <a name=\"size\" val=\"30\"/>\n"
      "    </wrong>\n" +
      fixture::wire(10, 0, 20, 0) + "  </circuit>\n");
  const ModelFile file = readText(text, byName("main"), ModelReadOutcome::BadXml);
  EXPECT_TRUE(file.problem.failed);
  EXPECT_EQ(file.problem.line, 11);
  EXPECT_EQ(file.problem.column, 7);
  EXPECT_EQ(file.problem.message, "mismatched tag");
  EXPECT_EQ(file.source, "2.7.1");
  const ModelCircuit& circuit = circuitAt(file, 0);
  EXPECT_EQ(circuit.wires.size(), 1u);
  ASSERT_EQ(circuit.components.size(), 1u);
  EXPECT_EQ(valueOr(circuit.components[0].attributes, "size"), "30");
}

// Catches a file cut off midway read as a complete one, or dropping the
// component it was cut in.
TEST(ReadModel, KeepsWhatWasReadOfATruncatedFile) {
  const std::string whole = project("  <circuit name=\"main\">\n" + fixture::wire(0, 0, 10, 0) +
                                    "    <comp lib=\"0\" loc=\"(40,0)\" name=\"Pin\">\n"
                                    "      <a name=\"label\" val=\"in\"/>\n"
                                    "      <a name=\"width\" val=\"4\"/>\n"
                                    "    </comp>\n  </circuit>\n");
  const std::string cut = whole.substr(0, whole.find("<a name=\"width\"") + 12);
  fixture::CircuitFile circuitFile(cut);
  ModelFile file;
  int fileErrno = -1;
  EXPECT_EQ(readModelFromFile(circuitFile.path().c_str(), byName("main"), file, fileErrno), ModelReadOutcome::BadXml);
  EXPECT_EQ(fileErrno, 0);
  EXPECT_TRUE(file.problem.failed);
  EXPECT_EQ(file.problem.line, 11);
  EXPECT_FALSE(file.problem.message.empty());
  const ModelCircuit& circuit = circuitAt(file, 0);
  EXPECT_EQ(circuit.wires.size(), 1u);
  ASSERT_EQ(circuit.components.size(), 1u);
  ASSERT_EQ(circuit.pins.size(), 1u);
  EXPECT_EQ(circuit.pins[0].label, "in");
  EXPECT_EQ(circuit.pins[0].width, 1);
}

// Catches a file that is not there, or not a file, taken for an empty one.
TEST(ReadModel, SaysWhyAFileCannotBeRead) {
  struct Case {
    std::string path;
    int fileErrno;
  };
  const Case kCases[] = {{"/nonexistent/velvis.circ", ENOENT}, {"/tmp", EISDIR}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    ModelFile file;
    int fileErrno = 0;
    EXPECT_EQ(readModelFromFile(c.path.c_str(), byName("main"), file, fileErrno), ModelReadOutcome::Unreadable);
    EXPECT_EQ(fileErrno, c.fileErrno);
  }
}

// Catches a file read from disk in 64 KiB blocks other than the same bytes in
// memory: elements, values and line numbers across block ends.
TEST(ReadModel, ReadsAFileAsItsBytes) {
  std::string body = "  <circuit name=\"main\">\r\n";
  for (int i = 0; i < 3000; ++i) {
    body += "    <comp lib=\"1\" loc=\"(" + std::to_string(i) + ",7)\" name=\"AND Gate\">\r\n"
            "      <a name=\"label\" val=\"gate &amp; " + std::to_string(i) + "\"/>\r\n    </comp>\r\n";
  }
  const std::string text = project(body + "  </circuit>\n");
  ASSERT_GT(text.size(), 3 * 64 * 1024u);
  fixture::CircuitFile circuitFile(text);
  ModelFile fromDisk;
  int fileErrno = -1;
  ASSERT_EQ(readModelFromFile(circuitFile.path().c_str(), byName("main"), fromDisk, fileErrno),
            ModelReadOutcome::Complete);
  const ModelFile inMemory = readText(text, byName("main"));
  const ModelCircuit& a = circuitAt(fromDisk, 0);
  const ModelCircuit& b = circuitAt(inMemory, 0);
  ASSERT_EQ(a.components.size(), 3000u);
  ASSERT_EQ(b.components.size(), 3000u);
  for (std::size_t i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.components[i].loc.x, static_cast<int>(i));
    EXPECT_EQ(a.components[i].line, static_cast<std::int64_t>(8 + 3 * i));  // CR LF is one line end
    EXPECT_EQ(b.components[i].line, a.components[i].line);
    EXPECT_EQ(valueOr(a.components[i].attributes, "label"), "gate & " + std::to_string(i));
    EXPECT_EQ(valueOr(b.components[i].attributes, "label"), valueOr(a.components[i].attributes, "label"));
  }
}

// Catches the room a large file's circuit in detail takes at once going
// wrong (elements lost or kept twice, a pointer into a vector that moved,
// the room taken for the wrong circuit): a file past 1 MiB read from disk,
// each circuit in detail in turn and all of them, against the same bytes
// read from memory, where no room is taken.
TEST(ReadModel, ReadsALargeFileFromDiskAsFromMemory) {
  std::string body;
  for (const char* name : {"first", "main", "last"}) {
    body += std::string("  <circuit name=\"") + name + "\">\n";
    for (int i = 0; i < 6000; ++i) {
      const std::string x = std::to_string(i * 10);
      body += "    <wire from=\"(" + x + ",10)\" to=\"(" + x + ",20)\"/>\n"
              "    <comp lib=\"0\" loc=\"(" + x + ",10)\" name=\"Pin\">\n      <a name=\"label\" val=\"p" + x +
              "\"/>\n    </comp>\n    <comp lib=\"1\" loc=\"(" + x + ",20)\" name=\"AND Gate\"/>\n";
    }
    body += "  </circuit>\n";
  }
  const std::string text = project(body);
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  fixture::CircuitFile circuitFile(text);
  for (const ModelRequest& request :
       {byName("first"), byName("main"), byName("last"), byName("", ModelDetail::AllCircuits), byName("")}) {
    SCOPED_TRACE(std::string(request.circuitName));
    ModelFile fromDisk;
    int fileErrno = -1;
    ASSERT_EQ(readModelFromFile(circuitFile.path().c_str(), request, fromDisk, fileErrno),
              ModelReadOutcome::Complete);
    const ModelFile inMemory = readText(text, request);
    EXPECT_EQ(model_compare::modelsDiffer(fromDisk, inMemory), "");
    const ModelCircuit* selected = selectedCircuit(fromDisk);
    if (selected) {
      EXPECT_EQ(selected->wires.size(), 6000u);
      EXPECT_EQ(selected->components.size(), 12000u);
    }
  }
}

// Catches entities that expand without bound, or an external entity that
// reads another file.
TEST(ReadModel, NeitherExplodesNorLoadsEntities) {
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE project [\n  <!ENTITY l0 \"laughs\">\n";
  for (int i = 1; i <= 9; ++i) {
    bomb += "  <!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) bomb += "&l" + std::to_string(i - 1) + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<project><circuit name=\"main\"><comp lib=\"0\" loc=\"(0,0)\" name=\"Pin\">"
          "<a name=\"label\" val=\"&l9;\"/></comp></circuit></project>\n";
  const ModelFile exploded = readText(bomb, byName("main"), ModelReadOutcome::BadXml);
  EXPECT_TRUE(exploded.problem.failed);
  EXPECT_EQ(exploded.problem.line, 14);
  for (const ModelCircuit& circuit : exploded.circuits) {
    for (const ModelPin& pin : circuit.pins) EXPECT_EQ(pin.label, "");
  }

  fixture::CircuitFile secret("SECRET\n", "secret.txt");
  const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE project [\n  <!ENTITY x SYSTEM \"" +
                               secret.path() + "\">\n]>\n<project><circuit name=\"main\">"
                               "<comp lib=\"4\" loc=\"(0,0)\" name=\"ROM\"><a name=\"contents\">[&x;]</a>"
                               "</comp></circuit></project>\n";
  const ModelFile file = readText(external, byName("main"));
  ASSERT_EQ(circuitAt(file, 0).components.size(), 1u);
  EXPECT_EQ(valueOr(circuitAt(file, 0).components[0].attributes, "contents"), "[]");
}

// Catches a file without the project element, or not XML at all, taken as read.
TEST(ReadModel, TellsWhatIsNotACircuitFile) {
  EXPECT_EQ(readText("", byName("main"), ModelReadOutcome::BadXml).problem.message, "no element found");
  const ModelFile other = readText("<svg><circuit name=\"main\"/></svg>", byName("main"));
  EXPECT_TRUE(other.circuits.empty());
  const ModelFile text = readText("main\n", byName("main"), ModelReadOutcome::BadXml);
  EXPECT_EQ(text.problem.line, 1);
}

// Catches the wrong one of repeated attributes, or a library found by its description.
TEST(ModelLookups, FindTheLastAttributeAndTheNamedLibrary) {
  const std::vector<Attribute> attributes = {{"width", "1"}, {"label", "a"}, {"width", "8"}};
  EXPECT_EQ(valueOr(attributes, "width"), "8");
  EXPECT_EQ(findAttribute(attributes, "facing"), nullptr);
  const ModelFile file = readText(project("  <lib desc=\"#Wiring\" name=\"0\"/>\n"), byName("main"));
  ASSERT_EQ(file.libraries.size(), 4u);
  ModelComponent component;
  component.lib = "0";
  ASSERT_NE(libraryOf(file, component), nullptr);
  EXPECT_EQ(libraryOf(file, component), &file.libraries[0]);
  component.lib = "#Gates";
  EXPECT_EQ(libraryOf(file, component), nullptr);
  component.lib = "";
  EXPECT_EQ(libraryOf(file, component), nullptr);
  EXPECT_EQ(file.mainCircuit, "main");
  EXPECT_EQ(file.version, "1.0");
}

// Catches locations misread: spaces, signs, numbers past 32 bits (which wrap),
// and text that is no point.
TEST(ParseFilePoint, ReadsTheEditorsLocations) {
  struct Case {
    const char* text;
    bool read;
    std::int32_t x, y;
  };
  const Case kCases[] = {
      {"(10,20)", true, 10, 20},
      {" ( -5 , +7 ) ", true, -5, 7},
      {"(4294967306,-4294967297)", true, 10, -1},  // wraps modulo 2^32
      {"(2147483648,0)", true, -2147483647 - 1, 0},
      {"(1,2", false, 0, 0},
      {"1,2", false, 0, 0},
      {"(a,b)", false, 0, 0},
      {"(1,2)x", false, 0, 0},
      {"(,2)", false, 0, 0},
      {"", false, 0, 0},
      {"(-30,-40)", true, -30, -40},   // the editor's own spelling, negative
      {"(1,2) ", true, 1, 2},          // a space after the editor's spelling
      {"(-,2)", false, 0, 0},          // a minus with no digits
      {"(--1,2)", false, 0, 0},
      {"(1,2))", false, 0, 0},
      {"(1;2)", false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    FilePoint point{99, 99};
    EXPECT_EQ(parseFilePoint(c.text, point), c.read);
    EXPECT_EQ(point.x, c.read ? c.x : 99);
    EXPECT_EQ(point.y, c.read ? c.y : 99);
  }
}

}  // namespace
