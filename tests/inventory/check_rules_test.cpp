// A course's rules read from JSON (refused with the reason and where), and
// the check of an inventory against each kind of rule, as lines and as JSON.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inventory/check_rules.h"
#include "model/model_reader.h"

namespace {

// Builds small circuit projects in memory, turns them into inventories, checks those against rules
// written as JSON text, and compares the findings word for word. Helpers carry the shared path:
// project bytes become a model, the model becomes an inventory, and parsed rules plus that
// inventory give the findings. The same findings are then rendered as text and as JSON, so a
// changed message breaks tests at several levels. Refused rules are tested apart, by the place and
// reason they report.
const std::string kSubmission =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <lib desc=\"#Gates\" name=\"1\"/>\n"
    "  <lib desc=\"#Arithmetic\" name=\"3\"/>\n"
    "  <main name=\"ALU\"/>\n"
    "  <circuit name=\"ALU\">\n"
    "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"A\"/><a name=\"width\" val=\"8\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(500,100)\" name=\"Pin\">\n"
    "      <a name=\"label\" val=\"S\"/><a name=\"width\" val=\"8\"/><a name=\"output\" val=\"true\"/>\n"
    "      <a name=\"facing\" val=\"west\"/>\n"
    "    </comp>\n"
    "    <comp lib=\"0\" loc=\"(100,200)\" name=\"Pin\"><a name=\"label\" val=\"debug\"/></comp>\n"
    "    <comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\"/>\n"
    "    <comp loc=\"(300,100)\" name=\"adder\"/>\n"
    "    <comp loc=\"(300,200)\" name=\"adder\"/>\n"
    "  </circuit>\n"
    "  <circuit name=\"adder\">\n"
    "    <comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\"/>\n"
    "    <comp lib=\"1\" loc=\"(200,200)\" name=\"AND Gate\"/>\n"
    "    <comp lib=\"3\" loc=\"(300,100)\" name=\"Adder\"/>\n"
    "  </circuit>\n"
    "</project>\n";

// Every expected count below follows from this project. ALU has pins A (in, 8 bits), S (out, 8
// bits) and debug, which sets neither width nor output and so counts as in, 1 bit. It holds one
// AND Gate and places adder twice, and each adder holds two AND Gates and one Adder. Changing a
// component there shifts the numbers in several tests.
InventoryFile submission() {
  ModelRequest request;
  // The rules look inside adder as well as the main circuit ALU, so the model has to hold the
  // contents of both.
  request.detail = ModelDetail::AllCircuits;
  ModelFile file;
  readModelFromBytes(kSubmission.data(), kSubmission.size(), request, file);
  // No file of this name is read. The name is only a label, which comes back as the line prefix in
  // the text report and as the path in the JSON one.
  return buildInventory("alice.circ", file);
}

// For rules that are meant to be valid. The check is an EXPECT because googletest's ASSERT macros
// cannot be used in a function that returns a value; after a refusal the test is marked failed,
// with the place and reason, but still runs on with whatever the rules hold.
CheckRules rulesOf(const std::string& text) {
  CheckRules rules;
  RulesError error;
  EXPECT_EQ(parseCheckRules(text, rules, error), RulesParse::Valid) << error.where << ": " << error.reason;
  return rules;
}

// Flattens each finding to "circuit: what", so that a case can list its expectation as plain
// strings. The submission is built anew on each call, so no case can affect the next.
std::vector<std::string> findingsOf(const std::string& rulesText) {
  std::vector<std::string> lines;
  // The loop runs over a member of the returned temporary, which keeps the whole result alive
  // until the loop ends. Going through a function that returns a reference into that result would
  // not.
  for (const Finding& finding : checkInventory(submission(), rulesOf(rulesText)).findings)
    lines.push_back(finding.circuit + ": " + finding.what);
  return lines;
}

using Lines = std::vector<std::string>;

// Catches each kind of rule passing what breaks it, or failing what keeps it.
TEST(CheckInventory, EachRulePassingAndFailing) {
  struct Case {
    const char* rules;
    // In the form findingsOf gives, in order; empty when the rules are kept.
    Lines findings;
  };
  // Unlisted pins are tolerated unless extra-pins is false: debug goes unreported in the case that
  // lists only A and S. Forbidding Adder in ALU alone finds nothing, although ALU places two
  // circuits named adder; with subcircuits it finds 2, one inside each placement. The AND Gate
  // total is likewise 1 + 2 x 2 = 5, so a maximum of 5 passes and 4 fails. A forbid at the top
  // level is applied to each circuit by itself, hence 1 AND Gate for ALU and 2 for adder.
  const Case kCases[] = {
      {R"({"circuits": {"ALU": {}, "adder": {}}})", {}},
      {R"({"circuits": {"CPU": {}}})", {"CPU: no such circuit in the file"}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "direction": "in", "width": 8},
                                          {"label": "S", "direction": "out", "width": 8}]}}})",
       {}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "B", "direction": "in", "width": 8}]}}})",
       {"ALU: no pin \"B\" (in, 8 bits)"}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "direction": "in", "width": 4}]}}})",
       {"ALU: pin \"A\" is in, 8 bits, not in, 4 bits"}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "S", "direction": "in", "width": 8}]}}})",
       {"ALU: pin \"S\" is out, 8 bits, not in, 8 bits"}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "direction": "in", "width": 8},
                                          {"label": "S", "direction": "out", "width": 8}],
                                 "extra-pins": false}}})",
       {"ALU: extra pin \"debug\" (in, 1 bit)"}},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "direction": "in", "width": 8}], "extra-pins": true}}})", {}},
      {R"({"circuits": {"ALU": {"forbid": ["Adder", "XOR Gate"]}}})", {}},
      {R"({"circuits": {"ALU": {"forbid": ["Adder"], "with-subcircuits": true}}})",
       {"ALU: uses Adder (2), which is forbidden"}},
      {R"({"circuits": {"ALU": {"max": {"AND Gate": 1}}}})", {}},
      {R"({"circuits": {"ALU": {"max": {"AND Gate": 0}}}})", {"ALU: uses 1 AND Gate, at most 0 allowed"}},
      // once per placement: 1 in ALU and 2 in each of the two adders
      {R"({"circuits": {"ALU": {"max": {"AND Gate": 5}, "with-subcircuits": true}}})", {}},
      {R"({"circuits": {"ALU": {"max": {"AND Gate": 4}, "with-subcircuits": true}}})",
       {"ALU: uses 5 AND Gate, at most 4 allowed"}},
      {R"({"forbid": ["Multiplier"]})", {}},
      {R"({"forbid": ["Adder", "AND Gate"]})",
       {"ALU: uses AND Gate (1), which is forbidden", "adder: uses Adder (1), which is forbidden",
        "adder: uses AND Gate (2), which is forbidden"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rules);
    // Compares whole lists, so a missing, additional or reordered finding fails the case too.
    EXPECT_EQ(findingsOf(c.rules), c.findings);
  }
}

// Catches a subcircuit that holds itself sending the deep count round for ever.
TEST(CheckInventory, SelfPlacingCircuitCountedOnce) {
  // The circuit holds one AND Gate and a placement of itself. With a maximum of 0, the finding has
  // to appear and its number shows how often the circuit was counted: 1 means that the inner
  // placement added nothing.
  const std::string text =
      "<project source=\"2.7.1\"><lib desc=\"#Gates\" name=\"1\"/>\n"
      "<circuit name=\"loop\"><comp lib=\"1\" loc=\"(200,100)\" name=\"AND Gate\"/><comp loc=\"(300,100)\" name=\"loop\"/></circuit>\n"
      "</project>\n";
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile model;
  readModelFromBytes(text.data(), text.size(), request, model);
  const FileFindings findings =
      checkInventory(buildInventory("loop.circ", model), rulesOf(R"({"circuits": {"loop": {"max": {"AND Gate": 0}, "with-subcircuits": true}}})"));
  // Stops the test here when the count is wrong, since the next line reads the first element.
  ASSERT_EQ(findings.findings.size(), 1u);
  EXPECT_EQ(findings.findings[0].what, "uses 1 AND Gate, at most 0 allowed");
}

// Catches a bad rules file taken as no rules, or refused without saying where.
TEST(ParseCheckRules, RefusesBadRulesWithTheReasonAndWhere) {
  struct Case {
    const char* text;
    // Either line:column, for text that is not JSON, or the path of keys to the offending value,
    // for JSON that is not a valid rules file.
    const char* where;
    const char* reason;
  };
  // Lines and columns count from 1: in the first case the stray comma is the 11th character of the
  // second line, so 2:11. Array indexes count from 0, as in pins[0], and forbid[1] is the second
  // entry. An unknown key is reported at the object that holds it, a bad value at its own key. The
  // reasons of the first three cases are RapidJSON's own messages, so a change of wording in the
  // library would show up here.
  const Case kCases[] = {
      {"{\"circuits\": {\n  \"ALU\": {,}}}", "2:11", "Missing a name for object member."},
      {"", "1:1", "The document is empty."},
      {"{} {}", "1:4", "The document root must not be followed by other values."},
      {"[]", "top level", "not an object"},
      {R"({"circuit": {}})", "top level", "unknown key \"circuit\""},
      {R"({"circuits": []})", "circuits", "not an object of circuits by name"},
      {R"({"circuits": {"ALU": {"pin": []}}})", "circuits.ALU", "unknown key \"pin\""},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "size": 8}]}}})", "circuits.ALU.pins[0]", "unknown key \"size\""},
      {R"({"circuits": {"ALU": {"pins": [{"direction": "in"}]}}})", "circuits.ALU.pins[0]", "no \"label\" string"},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "direction": "inout"}]}}})", "circuits.ALU.pins[0].direction",
       "not \"in\" or \"out\""},
      {R"({"circuits": {"ALU": {"pins": [{"label": "A", "width": 0}]}}})", "circuits.ALU.pins[0].width",
       "not a width from 1 to 64"},
      {R"({"circuits": {"ALU": {"extra-pins": "no"}}})", "circuits.ALU.extra-pins", "not true or false"},
      {R"({"circuits": {"ALU": {"forbid": "Adder"}}})", "circuits.ALU.forbid", "not an array of component names"},
      {R"({"forbid": ["Adder", 3]})", "forbid[1]", "not a string"},
      {R"({"circuits": {"ALU": {"max": {"AND Gate": -1}}}})", "circuits.ALU.max.AND Gate",
       "not a count (a whole number from 0)"},
      {R"({"circuits": {"ALU": {"with-subcircuits": 1}}})", "circuits.ALU.with-subcircuits", "not true or false"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    CheckRules rules;
    RulesError error;
    EXPECT_EQ(parseCheckRules(c.text, rules, error), RulesParse::Bad);
    EXPECT_EQ(error.where, c.where);
    EXPECT_EQ(error.reason, c.reason);
  }
}

// Catches a message that does not name the rules file or mixes the two forms of where.
TEST(RulesErrorText, NamesTheFileAndWhere) {
  // A line and column follow the file name directly, in the file:line:column form that compilers
  // use; a key path is set off by a space.
  EXPECT_EQ(rulesErrorText("course.json", {"2:11", "Missing a name for object member."}),
            "course.json:2:11: Missing a name for object member.");
  EXPECT_EQ(rulesErrorText("course.json", {"circuits.ALU", "unknown key \"pin\""}),
            "course.json: circuits.ALU: unknown key \"pin\"");
}

// One file that can be checked and one that cannot be read. The first breaks both rules, with 1
// AND Gate where 0 are allowed and no CPU circuit. The second gives a single finding about the
// file itself, not one per rule. That makes the 3 findings in 2 failed files that the text and
// JSON tests expect.
std::vector<FileFindings> twoSubmissions() {
  const CheckRules rules = rulesOf(R"({"circuits": {"ALU": {"max": {"AND Gate": 0}}, "CPU": {}}})");
  return {checkInventory(submission(), rules), checkInventory(inventoryOfPath("/nonexistent/bob.circ"), rules)};
}

// Catches findings without their file or circuit, and a summary that miscounts.
TEST(CheckText, ALinePerFindingThenTheSummary) {
  const std::vector<FileFindings> files = twoSubmissions();
  // The finding for the unreadable file belongs to no circuit, so its line goes from the path
  // straight to the message.
  EXPECT_EQ(checkText(files),
            "alice.circ: ALU: uses 1 AND Gate, at most 0 allowed\n"
            "alice.circ: CPU: no such circuit in the file\n"
            "/nonexistent/bob.circ: cannot be read: No such file or directory\n"
            "2 files checked: 0 passed, 2 failed, 3 findings\n");
  // The list holds both a broken rule and an unreadable file, and the broken rule decides the
  // outcome.
  EXPECT_EQ(checkOutcome(files), CheckOutcome::RuleBroken);
  // A file with no findings passes and gets no line of its own, only its place in the summary. One
  // file also checks the singular "1 file" beside the plural "0 findings".
  const std::vector<FileFindings> passing{{"carol.circ", {}}};
  EXPECT_EQ(checkText(passing), "1 file checked: 1 passed, 0 failed, 0 findings\n");
  EXPECT_EQ(checkOutcome(passing), CheckOutcome::Pass);
}

// Catches JSON findings that do not parse or lose their file.
TEST(CheckJson, FilesFindingsAndSummary) {
  const std::string text = checkJson(twoSubmissions());
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  // Must stop the test: looking up members in a document that failed to parse would trip
  // RapidJSON's own assertions instead of reporting the text.
  ASSERT_FALSE(document.HasParseError()) << text;
  EXPECT_EQ(document["version"].GetInt(), 1);
  const auto& files = document["files"];
  ASSERT_EQ(files.Size(), 2u);
  EXPECT_STREQ(files[0]["path"].GetString(), "alice.circ");
  EXPECT_FALSE(files[0]["pass"].GetBool());
  // Findings keep their order within a file: index 0 is the AND Gate maximum in ALU, index 1 the
  // absent CPU.
  EXPECT_STREQ(files[0]["findings"][1]["circuit"].GetString(), "CPU");
  // A finding about the whole file has null as its circuit, so a reader of the JSON can tell it
  // from a circuit whose name is empty.
  EXPECT_TRUE(files[1]["findings"][0]["circuit"].IsNull());
  EXPECT_EQ(document["summary"]["findings"].GetInt(), 3);
  EXPECT_EQ(document["summary"]["failed"].GetInt(), 2);
}

// Catches the documented rules example going stale: it must parse, and give
// for the documented submission the lines the README shows.
TEST(CheckRulesExample, ParsesAndGivesTheDocumentedFindings) {
  // Read from the source tree, so the test needs that tree at run time. If the file cannot be
  // opened the text stays empty, and rulesOf reports it as an empty document at 1:1.
  std::ifstream in(std::string(VELVIS_SOURCE_DIR) + "/docs/check-rules.example.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const CheckRules rules = rulesOf(text.str());
  // Made to go against the example rules in several ways: op is left at the default 1 bit, debug
  // is an output nobody asked for, ALU uses an Adder directly, and full adder has no cout pin and
  // holds a Multiplier.
  const std::string alice =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <lib desc=\"#Gates\" name=\"1\"/>\n"
    "  <lib desc=\"#Arithmetic\" name=\"3\"/>\n"
    "  <main name=\"ALU\"/>\n"
    "  <circuit name=\"ALU\">\n"
    "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"A\"/><a name=\"width\" val=\"8\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(100,150)\" name=\"Pin\"><a name=\"label\" val=\"B\"/><a name=\"width\" val=\"8\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(100,200)\" name=\"Pin\"><a name=\"label\" val=\"op\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(500,100)\" name=\"Pin\"><a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/><a name=\"width\" val=\"8\"/><a name=\"label\" val=\"S\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(500,200)\" name=\"Pin\"><a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/><a name=\"label\" val=\"debug\"/></comp>\n"
    "    <comp lib=\"3\" loc=\"(300,120)\" name=\"Adder\"/>\n"
    "    <comp loc=\"(300,250)\" name=\"full adder\"/>\n"
    "  </circuit>\n"
    "  <circuit name=\"full adder\">\n"
    "    <comp lib=\"0\" loc=\"(100,100)\" name=\"Pin\"><a name=\"label\" val=\"a\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(100,150)\" name=\"Pin\"><a name=\"label\" val=\"b\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(100,200)\" name=\"Pin\"><a name=\"label\" val=\"cin\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(500,100)\" name=\"Pin\"><a name=\"facing\" val=\"west\"/><a name=\"output\" val=\"true\"/><a name=\"label\" val=\"s\"/></comp>\n"
    "    <comp lib=\"1\" loc=\"(300,100)\" name=\"XOR Gate\"/>\n"
    "    <comp lib=\"1\" loc=\"(300,200)\" name=\"AND Gate\"/>\n"
    "    <comp lib=\"3\" loc=\"(300,300)\" name=\"Multiplier\"/>\n"
    "  </circuit>\n"
    "</project>\n";
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile model;
  readModelFromBytes(alice.data(), alice.size(), request, model);
  const std::vector<FileFindings> files{checkInventory(buildInventory("alice.circ", model), rules)};
  // Findings come circuit by circuit, pins before components: three for ALU and two for full
  // adder, 5 in all. The Multiplier is reported under full adder, which holds it, and not under
  // ALU, which places full adder. Editing the example rules means updating these lines along with
  // the README.
  EXPECT_EQ(checkText(files),
            "alice.circ: ALU: pin \"op\" is in, 1 bit, not in, 2 bits\n"
            "alice.circ: ALU: extra pin \"debug\" (out, 1 bit)\n"
            "alice.circ: ALU: uses Adder (1), which is forbidden\n"
            "alice.circ: full adder: no pin \"cout\" (out, 1 bit)\n"
            "alice.circ: full adder: uses Multiplier (1), which is forbidden\n"
            "1 file checked: 0 passed, 1 failed, 5 findings\n");
}

}  // namespace
