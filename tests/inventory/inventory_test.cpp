// The inventory of a circuit file: components with their attributes as
// written and the editor's defaults, counts, tunnels, subcircuits and the
// hierarchy, wires, pins and their sides; the JSON and CSV writers.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "inventory/inventory.h"
#include "inventory/inventory_writers.h"
#include "model/model_reader.h"

namespace {

std::vector<std::string> corpusFiles() {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(VELVIS_CORPUS_DIR, error))
    if (entry.path().extension() == ".circ") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <lib desc=\"#Gates\" name=\"1\"/>\n"
    "  <lib desc=\"#I/O\" name=\"5\"/>\n"
    "  <lib desc=\"#Base\" name=\"6\"/>\n"
    "  <main name=\"top\"/>\n";

std::string project(const std::string& body) { return kHeader + body + "</project>\n"; }

InventoryFile inventoryOf(const std::string& text, const std::string& path = "class/a.circ") {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile file;
  readModelFromBytes(text.data(), text.size(), request, file);
  return buildInventory(path, file);
}

const InventoryCircuit& circuitNamed(const InventoryFile& file, const std::string& name) {
  static const InventoryCircuit kNone;
  for (const InventoryCircuit& circuit : file.circuits)
    if (circuit.name == name) return circuit;
  ADD_FAILURE() << "no circuit " << name;
  return kNone;
}

std::string valueOf(const InventoryComponent& component, const std::string& name) {
  for (const Attribute& attribute : component.attributes)
    if (attribute.name == name) return attribute.value;
  return "<none>";
}

const std::string kTwoLevels = project(
    "  <circuit name=\"top\">\n"
    "    <wire from=\"(100,100)\" to=\"(150,100)\"/>\n"
    "    <wire from=\"(150,100)\" to=\"(150,130)\"/>\n"
    "    <comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\"/>\n"
    "    <comp loc=\"(300,100)\" name=\"half\"/>\n"
    "    <comp loc=\"(300,200)\" name=\"half\"/>\n"
    "    <comp lib=\"0\" loc=\"(80,100)\" name=\"Tunnel\"><a name=\"label\" val=\"clk\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(80,140)\" name=\"Tunnel\"><a name=\"label\" val=\"clk\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(80,180)\" name=\"Tunnel\"><a name=\"label\" val=\"rst\"/></comp>\n"
    "  </circuit>\n"
    "  <circuit name=\"half\">\n"
    "    <comp lib=\"1\" loc=\"(200,100)\" name=\"XOR Gate\"/>\n"
    "    <comp lib=\"1\" loc=\"(200,200)\" name=\"AND Gate\"/>\n"
    "    <comp loc=\"(300,100)\" name=\"leaf\"/>\n"
    "  </circuit>\n"
    "  <circuit name=\"leaf\">\n"
    "    <comp lib=\"1\" loc=\"(200,100)\" name=\"NOT Gate\"/>\n"
    "  </circuit>\n"
    "  <circuit name=\"spare\">\n"
    "  </circuit>\n");

// Catches entities left encoded, lines of a value joined or cut, and an
// attribute dropped or renamed on its way to the inventory.
TEST(BuildInventory, KeepsEveryAttributeAsWrittenAfterDecoding) {
  const InventoryFile file = inventoryOf(project(
      "  <circuit name=\"main &amp; more\">\n"
      "    <comp lib=\"6\" loc=\"(50,60)\" name=\"Text\">\n"
      "      <a name=\"text\" val=\"first &lt;line&gt;&#10;second &quot;line&quot;\"/>\n"
      "      <a name=\"font\" val=\"SansSerif bold 16\"/>\n"
      "      <a name=\"halign\" val=\"left\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"5\" loc=\"(100,60)\" name=\"LED\">\n"
      "      <a name=\"color\" val=\"#ff0000\"/>\n"
      "      <a name=\"active\" val=\"false\"/>\n"
      "      <a name=\"label\" val=\"a&#9;b\"/>\n"
      "      <a name=\"labelloc\" val=\"north\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"0\" loc=\"(150,60)\" name=\"Splitter\">\n"
      "      <a name=\"fanout\" val=\"2\"/><a name=\"incoming\" val=\"4\"/>\n"
      "      <a name=\"bit0\" val=\"1\"/><a name=\"bit3\" val=\"none\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"0\" loc=\"(200,60)\" name=\"Constant\">\n"
      "      <a name=\"width\" val=\"8\"/><a name=\"value\" val=\"0xff\"/><a name=\"value\" val=\"0x0f\"/>\n"
      "    </comp>\n"
      "  </circuit>\n"));
  ASSERT_EQ(file.circuits.size(), 1u);
  const InventoryCircuit& circuit = file.circuits[0];
  EXPECT_EQ(circuit.name, "main & more");
  ASSERT_EQ(circuit.components.size(), 4u);
  const InventoryComponent& text = circuit.components[0];
  EXPECT_EQ(valueOf(text, "text"), "first <line>\nsecond \"line\"");
  EXPECT_EQ(valueOf(text, "font"), "SansSerif bold 16");
  EXPECT_EQ(valueOf(text, "halign"), "left");
  const InventoryComponent& led = circuit.components[1];
  EXPECT_EQ(led.label, "a\tb");
  EXPECT_EQ(valueOf(led, "color"), "#ff0000");
  EXPECT_EQ(valueOf(led, "active"), "false");
  EXPECT_EQ(valueOf(led, "labelloc"), "north");
  const InventoryComponent& splitter = circuit.components[2];
  EXPECT_EQ(splitter.attributes.size(), 4u);
  EXPECT_EQ(valueOf(splitter, "bit3"), "none");
  const InventoryComponent& constant = circuit.components[3];
  EXPECT_EQ(constant.width, 8);
  ASSERT_EQ(constant.attributes.size(), 2u);  // one per name, the last kept as the editor keeps it
  EXPECT_EQ(valueOf(constant, "value"), "0x0f");
}

// Catches a default taken as east for the kinds the editor turns otherwise,
// and a subcircuit given a library or a width.
TEST(BuildInventory, FillsTheEditorsDefaults) {
  const InventoryFile file = inventoryOf(kTwoLevels);
  const InventoryCircuit& top = circuitNamed(file, "top");
  ASSERT_EQ(top.components.size(), 6u);
  const InventoryComponent& gate = top.components[0];
  EXPECT_EQ(gate.lib, "#Gates");
  EXPECT_EQ(gate.facing, "east");
  EXPECT_EQ(gate.width, 1);
  EXPECT_EQ(gate.label, "");
  const InventoryComponent& instance = top.components[1];
  EXPECT_FALSE(instance.lib.has_value());
  EXPECT_FALSE(instance.width.has_value());
  EXPECT_EQ(top.components[3].facing, "west");  // a Tunnel
}

// Catches counts by kind, tunnels by label or placements lost or merged.
TEST(BuildInventory, CountsKindsTunnelsAndPlacements) {
  const InventoryFile file = inventoryOf(kTwoLevels);
  const InventoryCircuit& top = circuitNamed(file, "top");
  EXPECT_EQ(top.counts, (NameCounts{{"AND Gate", 1}, {"half", 2}, {"Tunnel", 3}}));
  EXPECT_EQ(top.tunnels, (NameCounts{{"clk", 2}, {"rst", 1}}));
  EXPECT_EQ(top.subcircuits, (NameCounts{{"half", 2}}));
  EXPECT_EQ(circuitNamed(file, "half").placedBy, std::vector<std::string>{"top"});
  EXPECT_EQ(circuitNamed(file, "leaf").placedBy, std::vector<std::string>{"half"});
  EXPECT_TRUE(top.placedBy.empty());
}

// Catches a tree that does not start at <main>, repeats a child, or leaves
// out the circuits placed nowhere.
TEST(BuildInventory, HierarchyFromTheMainCircuit) {
  const InventoryFile file = inventoryOf(kTwoLevels);
  ASSERT_TRUE(file.hierarchy.has_value());
  EXPECT_EQ(file.hierarchy->name, "top");
  ASSERT_EQ(file.hierarchy->children.size(), 1u);
  EXPECT_EQ(file.hierarchy->children[0].name, "half");
  ASSERT_EQ(file.hierarchy->children[0].children.size(), 1u);
  EXPECT_EQ(file.hierarchy->children[0].children[0].name, "leaf");
  EXPECT_EQ(file.unplaced, std::vector<std::string>{"spare"});
}

// Catches endless recursion on a circuit that places itself.
TEST(BuildInventory, CircuitThatPlacesItselfIsALeafMarkedCycle) {
  const InventoryFile file = inventoryOf(project(
      "  <circuit name=\"top\">\n"
      "    <comp loc=\"(300,100)\" name=\"top\"/>\n"
      "  </circuit>\n"));
  ASSERT_TRUE(file.hierarchy.has_value());
  ASSERT_EQ(file.hierarchy->children.size(), 1u);
  EXPECT_TRUE(file.hierarchy->children[0].cycle);
  EXPECT_TRUE(file.hierarchy->children[0].children.empty());
}

// Catches wire lengths summed wrong and a box for a circuit with nothing in it.
TEST(BuildInventory, WiresCountLengthAndBox) {
  const InventoryFile file = inventoryOf(kTwoLevels);
  const InventoryWires& wires = circuitNamed(file, "top").wires;
  EXPECT_EQ(wires.count, 2);
  EXPECT_EQ(wires.length, 80);
  ASSERT_TRUE(wires.box.has_value());
  EXPECT_LE(wires.box->x0, 80);
  EXPECT_GE(wires.box->x1, 300);
  EXPECT_FALSE(circuitNamed(file, "spare").wires.box.has_value());
}

// Catches pins put on the side they face instead of the side they sit on,
// and a custom appearance's ports ignored.
TEST(BuildInventory, PinSidesInDefaultAndOwnAppearance) {
  const InventoryFile file = inventoryOf(project(
      "  <circuit name=\"top\">\n"
      "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"A\"/></comp>\n"
      "    <comp lib=\"0\" loc=\"(300,100)\" name=\"Pin\">\n"
      "      <a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/><a name=\"width\" val=\"8\"/>\n"
      "      <a name=\"label\" val=\"S\"/>\n"
      "    </comp>\n"
      "    <comp lib=\"0\" loc=\"(200,50)\" name=\"Pin\"><a name=\"facing\" val=\"south\"/></comp>\n"
      "  </circuit>\n"
      "  <circuit name=\"own\">\n"
      "    <appear>\n"
      "      <rect height=\"40\" stroke=\"#000000\" width=\"40\" x=\"50\" y=\"50\"/>\n"
      "      <circ-port height=\"8\" pin=\"100,100\" width=\"8\" x=\"66\" y=\"46\"/>\n"
      "      <circ-anchor facing=\"east\" height=\"6\" width=\"6\" x=\"47\" y=\"67\"/>\n"
      "    </appear>\n"
      "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"/>\n"
      "  </circuit>\n"));
  const InventoryCircuit& top = circuitNamed(file, "top");
  ASSERT_EQ(top.pins.size(), 3u);
  EXPECT_EQ(top.pins[0].label, "A");
  EXPECT_EQ(top.pins[0].side, PinSide::West);
  EXPECT_TRUE(top.pins[1].output);
  EXPECT_EQ(top.pins[1].width, 8);
  EXPECT_EQ(top.pins[1].side, PinSide::East);
  EXPECT_EQ(top.pins[2].side, PinSide::North);
  const InventoryCircuit& own = circuitNamed(file, "own");
  ASSERT_EQ(own.pins.size(), 1u);
  EXPECT_EQ(own.pins[0].side, PinSide::North);
}

// Catches a broken file reported as empty or as unreadable.
TEST(BuildInventory, BrokenXmlKeepsWhatCameBeforeAndSaysWhere) {
  const InventoryFile file = inventoryOf(std::string(kHeader) +
                                         "  <circuit name=\"top\">\n"
                                         "    <comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\"/>\n"
                                         "    <comp lib=\"1\" <<\n");
  ASSERT_TRUE(file.problem.has_value());
  EXPECT_EQ(file.problem->line, 10);
  ASSERT_EQ(file.circuits.size(), 1u);
  EXPECT_EQ(file.circuits[0].components.size(), 1u);
}

// Catches an unreadable file that stops the run or has no reason.
TEST(InventoryOfPath, UnreadableFileGetsAnError) {
  const InventoryFile file = inventoryOfPath("/nonexistent/velvis/a.circ");
  ASSERT_TRUE(file.error.has_value());
  EXPECT_EQ(*file.error, "No such file or directory");
}

// Catches a circuit kept that --circuit did not name.
TEST(BuildInventory, OnlyTheCircuitAsked) {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile model;
  readModelFromBytes(kTwoLevels.data(), kTwoLevels.size(), request, model);
  const InventoryFile file = buildInventory("a.circ", model, "half");
  ASSERT_EQ(file.circuits.size(), 1u);
  EXPECT_EQ(file.circuits[0].placedBy, std::vector<std::string>{"top"});
  EXPECT_EQ(file.unplaced, std::vector<std::string>{"spare"});
}

// Catches bytes that make the document invalid JSON or lose what they were.
TEST(AppendJsonString, EscapesWhatJsonMustAndKeepsEveryByte) {
  struct Case {
    std::string bytes, json;
  };
  const Case kCases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},                         // quote and backslash
      {"one\ntwo\r\tend", "\"one\\ntwo\\r\\tend\""},             // the usual controls
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},  // other controls
      {std::string("\0", 1), "\"\\u0000\""},                   // a NUL inside
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},  // UTF-8 as it is
      {"\xff", "\"\\udcff\""},                                 // a byte that is no UTF-8
      {"\xe2\x82", "\"\\udce2\\udc82\""},                      // a sequence cut short
      {"\xc0\x80", "\"\\udcc0\\udc80\""},                      // an overlong NUL
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},           // an encoded surrogate
      {"\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},  // past U+10FFFF
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    std::string out;
    appendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json);
  }
}

rapidjson::Document parsed(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  EXPECT_FALSE(document.HasParseError()) << "offset " << document.GetErrorOffset() << " in " << text;
  return document;
}

// Catches several files written as several documents, an unreadable file
// that ends the document, and members named otherwise than scripts expect.
TEST(InventoryJson, OneDocumentWithAnEntryPerFile) {
  std::vector<InventoryFile> files{inventoryOf(kTwoLevels, "a \"quoted\"\xff.circ"), inventoryOfPath("/nonexistent/b.circ")};
  const rapidjson::Document document = parsed(inventoryJson(files));
  ASSERT_TRUE(document.IsObject());
  EXPECT_EQ(document["version"].GetInt(), 1);
  const auto& entries = document["files"];
  ASSERT_EQ(entries.Size(), 2u);
  EXPECT_STREQ(entries[0]["source"].GetString(), "2.7.1");
  EXPECT_STREQ(entries[0]["main"].GetString(), "top");
  EXPECT_STREQ(entries[0]["libraries"][1]["desc"].GetString(), "#Gates");
  const auto& top = entries[0]["circuits"][0];
  EXPECT_EQ(top["position"].GetInt(), 1);
  EXPECT_EQ(top["subcircuits"]["half"].GetInt(), 2);
  EXPECT_EQ(top["tunnels"]["clk"].GetInt(), 2);
  EXPECT_TRUE(top["components"][1]["lib"].IsNull());
  EXPECT_EQ(top["components"][0]["loc"][0].GetInt(), 200);
  EXPECT_EQ(top["wires"]["length"].GetInt(), 80);
  EXPECT_EQ(top["wires"]["box"].Size(), 4u);
  EXPECT_STREQ(entries[0]["hierarchy"]["children"][0]["name"].GetString(), "half");
  EXPECT_STREQ(entries[0]["unplaced"][0].GetString(), "spare");
  EXPECT_STREQ(entries[1]["path"].GetString(), "/nonexistent/b.circ");
  EXPECT_STREQ(entries[1]["error"].GetString(), "No such file or directory");
  EXPECT_FALSE(entries[1].HasMember("circuits"));
}

// Catches fields that break a spreadsheet's columns or rows.
TEST(InventoryCsv, QuotesAsRfc4180Says) {
  const InventoryFile file = inventoryOf(project(
      "  <circuit name=\"a,b\">\n"
      "    <comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\">\n"
      "      <a name=\"label\" val=\"say &quot;hi&quot;&#10;twice\"/><a name=\"width\" val=\"4\"/>\n"
      "    </comp>\n"
      "    <comp loc=\"(300,100)\" name=\"a,b\"/>\n"
      "  </circuit>\n"),
                                         "plain.circ");
  const InventoryFile files[] = {file};
  EXPECT_EQ(inventoryCsv(files),
            "file,circuit,kind,library,x,y,facing,label,width\r\n"
            "plain.circ,\"a,b\",AND Gate,#Gates,200,100,east,\"say \"\"hi\"\"\ntwice\",4\r\n"
            "plain.circ,\"a,b\",\"a,b\",,300,100,east,,\r\n");
}

// Catches the inventory's box drifting from the box the editor's style
// frames a circuit by, on every circuit of the corpus.
TEST(BuildInventory, BoxIsTheDrawingsBoundsOnTheCorpus) {
  const std::vector<std::string> paths = corpusFiles();
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ModelRequest request;
    request.detail = ModelDetail::AllCircuits;
    ModelFile model;
    int fileErrno = 0;
    readModelFromFile(path.c_str(), request, model, fileErrno);
    const InventoryFile file = buildInventory(path, model);
    ASSERT_EQ(file.circuits.size(), model.circuits.size());
    LibraryFiles libraries;
    libraries.folder = folderOf(path);
    for (std::size_t i = 0; i < model.circuits.size(); ++i) {
      SCOPED_TRACE(model.circuits[i].name);
      CircuitPicture picture;
      drawCircuit(model, model.circuits[i], EditorOptions{}, libraries, picture);
      const std::optional<InventoryBox>& box = file.circuits[i].wires.box;
      ASSERT_EQ(box.has_value(), picture.bounds.x0 <= picture.bounds.x1);
      if (!box) continue;
      EXPECT_EQ(box->x0, picture.bounds.x0);
      EXPECT_EQ(box->y0, picture.bounds.y0);
      EXPECT_EQ(box->x1, picture.bounds.x1);
      EXPECT_EQ(box->y1, picture.bounds.y1);
    }
  }
}

}  // namespace
