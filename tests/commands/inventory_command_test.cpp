// `velvis --inventory` and `velvis --check` run as the program: what they
// write, where, and with which exit status, for the files a course hands in.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/velvis_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VELVIS_SOURCE_DIR;
// The checked-in rules serve as a real --check input here, and as a forbidden --output target,
// since a rules file counts as an input too. The finding counts in JsonForMachines rest on its
// contents.
const std::string kRulesExample = kSource + "/docs/check-rules.example.json";
// A circuit file with neither 'top' nor anything close to 'Half' in it, which the tests use for
// the no-such-circuit lines. Its Pin counts (5 in ALU, 4 in full adder) are written into the
// expected check output, so an edit to the drawing can change them.
const std::string kAlice = kSource + "/docs/alice.circ";

// A folder of the test's own files, removed at the end.
struct Folder {
  // Owned by this object: a copy of a Folder would remove the same directory when it goes, so a
  // test keeps one and passes the paths on as strings.
  fs::path path;
  Folder() {
    // mkdtemp overwrites the six X's in place with a unique ending, so the pattern has to be a
    // writable string ending in exactly those; each test then gets a directory of its own even
    // when tests run side by side.
    std::string pattern = (fs::temp_directory_path() / "velvis-inventory-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  // Runs as well when an ASSERT returns early from the test. remove_all does not follow symbolic
  // links, so a link in the folder goes and its target stays.
  ~Folder() { fs::remove_all(path); }
  std::string write(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the path is handed to a velvis run. Binary mode keeps them as given, and a file of the same
    // name is emptied first.
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
  std::vector<std::string> names() const {
    // Hidden names are listed too, so a leftover temporary file shows up whatever it is called.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path)) found.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order; sorting lets a test compare the result with
    // a fixed list.
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Two circuits, the first placing the second twice; a pin in each.
const std::string kTwoCircuits =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\"/>\n"
    "  <lib desc=\"#Gates\" name=\"1\"/>\n"
    "  <main name=\"top\"/>\n"
    "  <circuit name=\"top\">\n"
    "    <wire from=\"(40,50)\" to=\"(80,50)\"/>\n"
    "    <comp lib=\"0\" loc=\"(40,50)\" name=\"Pin\"><a name=\"label\" val=\"x &amp; y\"/></comp>\n"
    "    <comp loc=\"(200,50)\" name=\"half\"/>\n"
    "    <comp loc=\"(200,150)\" name=\"half\"/>\n"
    "  </circuit>\n"
    "  <circuit name=\"half\">\n"
    "    <comp lib=\"0\" loc=\"(40,50)\" name=\"Pin\"><a name=\"width\" val=\"4\"/><a name=\"label\" val=\"in\"/></comp>\n"
    "    <comp lib=\"1\" loc=\"(120,50)\" name=\"AND Gate\"><a name=\"facing\" val=\"north\"/></comp>\n"
    "  </circuit>\n"
    "</project>\n";

// Parses a report and hands back the document, which keeps its own copy of the strings and so may
// outlive the text.
rapidjson::Document parsed(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  // EXPECT rather than ASSERT, because an ASSERT can only return from a function that returns
  // void. After a parse error the caller therefore still gets a document, and the checks on its
  // members come next.
  EXPECT_FALSE(document.HasParseError()) << text;
  return document;
}

// Catches the command writing something other than the inventory's JSON:
// members for the file, its circuits, pins, components and hierarchy.
TEST(InventoryCommand, WritesTheJsonOfEachCircuit) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  const process::Outcome run = process::runVelvis({"--inventory", file});
  // Stops here on a failed run, with its error text shown, as the output would then be no use to
  // the checks below.
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const rapidjson::Document document = parsed(run.out);
  // Looking up a member by name in anything but an object trips rapidjson's own assertion, which
  // would end the test program instead of failing one test.
  ASSERT_TRUE(document.IsObject());
  EXPECT_EQ(document["version"].GetInt(), 1);
  const auto& entry = document["files"][0];
  EXPECT_EQ(std::string(entry["path"].GetString()), file);
  EXPECT_STREQ(entry["main"].GetString(), "top");
  const auto& top = entry["circuits"][0];
  EXPECT_STREQ(top["name"].GetString(), "top");
  // The file holds "x &amp;amp; y"; the report has to give the label as XML reads it, with a plain
  // ampersand.
  EXPECT_STREQ(top["pins"][0]["label"].GetString(), "x & y");
  // Instances are counted, not distinct names: 'half' is placed at (200,50) and at (200,150),
  // which makes 2.
  EXPECT_EQ(top["subcircuits"]["half"].GetInt(), 2);
  EXPECT_EQ(top["wires"]["count"].GetInt(), 1);
  // The one wire runs from (40,50) to (80,50), so its length is 80 - 40 = 40.
  EXPECT_EQ(top["wires"]["length"].GetInt(), 40);
  const auto& half = entry["circuits"][1];
  EXPECT_EQ(half["pins"][0]["width"].GetInt(), 4);
  // Index 1 because the pin comes first: pins are listed among the components as well as under
  // "pins".
  EXPECT_STREQ(half["components"][1]["facing"].GetString(), "north");
  EXPECT_STREQ(half["placed-by"][0].GetString(), "top");
  EXPECT_STREQ(entry["hierarchy"]["children"][0]["name"].GetString(), "half");
}

// Catches a file that cannot be read ending the run, losing its entry, or
// leaving the status at 0; and broken XML reported as if it were whole.
TEST(InventoryCommand, EveryFileReportedAndOneUnreadableEndsWith1) {
  Folder folder;
  const std::string good = folder.write("good.circ", kTwoCircuits);
  // Cut just before the second circuit, so 'top' is complete but the project element is never
  // closed: a fault that shows after one circuit has been read.
  const std::string broken = folder.write("broken.circ", kTwoCircuits.substr(0, kTwoCircuits.find("  <circuit name=\"half\">")));
  const std::string missing = (folder.path / "missing.circ").string();
  // The missing file stands in the middle, so the entry for the broken one proves that the run
  // went on past it.
  const process::Outcome run = process::runVelvis({"--inventory", good, missing, broken});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("velvis: cannot read '" + missing + "': No such file or directory\n"), std::string::npos)
      << run.err;
  // Held to the file name and the start of the position, leaving the line number and the wording
  // of the XML fault free to change.
  EXPECT_NE(run.err.find("velvis: '" + broken + "' line "), std::string::npos) << run.err;
  const rapidjson::Document document = parsed(run.out);
  const auto& files = document["files"];
  // Entries follow the order of the arguments. The size has to be settled first, since an index
  // past the end trips rapidjson's assertion.
  ASSERT_EQ(files.Size(), 3u);
  EXPECT_EQ(files[0]["circuits"].Size(), 2u);
  EXPECT_STREQ(files[1]["error"].GetString(), "No such file or directory");
  EXPECT_FALSE(files[1].HasMember("circuits"));
  EXPECT_TRUE(files[2].HasMember("problem"));
  EXPECT_STREQ(files[2]["circuits"][0]["name"].GetString(), "top");  // what was read before the fault
}

// Catches CSV rows that are not one per component, fields unquoted, or a
// subcircuit given a library and a width.
TEST(InventoryCommand, CsvHasARowPerComponent) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  const process::Outcome run = process::runVelvis({"--inventory", "--format=csv", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Three components in 'top' and two in 'half' give five rows after the header, each ended by CR
  // LF; the wire gets none. Attributes the file leaves out appear as their defaults, facing east
  // and width 1, while a placed circuit has its library, label and width empty.
  EXPECT_EQ(run.out,
            "file,circuit,kind,library,x,y,facing,label,width\r\n" +
                file + ",top,Pin,#Wiring,40,50,east,x & y,1\r\n" +
                file + ",top,half,,200,50,east,,\r\n" +
                file + ",top,half,,200,150,east,,\r\n" +
                file + ",half,Pin,#Wiring,40,50,east,in,4\r\n" +
                file + ",half,AND Gate,#Gates,120,50,north,,1\r\n");
}

// Catches --circuit keeping the wrong circuits, cutting the hierarchy, or a
// name that is in no file passing silently.
TEST(InventoryCommand, CircuitKeepsThatOneAndSaysWhenAFileLacksIt) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  const process::Outcome run = process::runVelvis({"--inventory", "--circuit", "half", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const rapidjson::Document document = parsed(run.out);
  const auto& entry = document["files"][0];
  ASSERT_EQ(entry["circuits"].Size(), 1u);
  EXPECT_STREQ(entry["circuits"][0]["name"].GetString(), "half");
  // The filter shortens the list of circuits only; the hierarchy still starts from 'top', which
  // was not asked for.
  EXPECT_STREQ(entry["hierarchy"]["name"].GetString(), "top");

  // Names are matched by case, so 'Half' is in neither file. The first has the near name 'half' to
  // suggest; the message for the second ends right after the file name.
  const process::Outcome misspelt = process::runVelvis({"--inventory", "--circuit=Half", file, kAlice});
  EXPECT_EQ(misspelt.exitStatus, 1);
  EXPECT_NE(misspelt.err.find("velvis: no circuit 'Half' in '" + file + "'; did you mean 'half'?\n"), std::string::npos)
      << misspelt.err;
  EXPECT_NE(misspelt.err.find("velvis: no circuit 'Half' in '" + kAlice + "'\n"), std::string::npos) << misspelt.err;
  const rapidjson::Document both = parsed(misspelt.out);
  // A file without the circuit keeps its entry, with an empty list, beside the exit status of 1.
  ASSERT_EQ(both["files"].Size(), 2u);
  EXPECT_EQ(both["files"][0]["circuits"].Size(), 0u);
}

// Catches --output written in place (a partial file), left beside a
// temporary file, or written over one of the circuit files given.
TEST(InventoryCommand, OutputReplacesTheFileWholeAndNeverAnInput) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  const std::string output = folder.write("out.json", "old");
  const process::Outcome run = process::runVelvis({"--inventory", "--output", output, file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // A second run to standard output gives the expected bytes, so --output must change where the
  // report goes and nothing in it.
  EXPECT_EQ(process::readWholeFile(output), process::runVelvis({"--inventory", file}).out);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.json", "two.circ"}));

  // The hard link shares the input's inode and the symbolic link resolves to it, so comparing the
  // paths as text would miss both.
  ASSERT_EQ(link(file.c_str(), (folder.path / "hard.circ").c_str()), 0);
  ASSERT_EQ(symlink("two.circ", (folder.path / "soft.json").c_str()), 0);
  const std::string kOverInputs[] = {file, (folder.path / "hard.circ").string(), (folder.path / "soft.json").string()};
  for (const std::string& target : kOverInputs) {
    SCOPED_TRACE(target);
    // The input at risk is given second, after another file, so looking at the first argument
    // alone is not enough. The message names the input as it was given, whichever name the target
    // goes by.
    const process::Outcome refused = process::runVelvis({"--inventory", "--output=" + target, kAlice, file});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "velvis: refusing to write the output '" + target + "' over the input file '" + file + "'\n");
    EXPECT_EQ(process::readWholeFile(file), kTwoCircuits);
  }
  const process::Outcome rules = process::runVelvis({"--check", kRulesExample, "--output", kRulesExample, file});
  EXPECT_EQ(rules.exitStatus, 2);
  EXPECT_NE(rules.err.find("refusing to write the output"), std::string::npos) << rules.err;
}

// Catches a report that never reached its reader ending as a success: a
// full disk behind standard output or behind --output, a folder not there.
TEST(InventoryCommand, AWriteThatFailsIsSaidAndNotZero) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  struct Case {
    std::vector<std::string> arguments;
    // Where the run's standard output goes; empty leaves it captured in the outcome. Writes to
    // /dev/full fail with "No space left on device".
    std::string standardOutput;
    // A failed write is 1 for --inventory but 2 for --check, where 1 already means that files
    // failed the rules.
    int status;
    const char* said;
  };
  const Case kCases[] = {
      {{"--inventory", file}, "/dev/full", 1, "velvis: cannot write to standard output: No space left on device\n"},
      {{"--inventory", "--format=csv", file}, "/dev/full", 1, "cannot write to standard output"},
      {{"--inventory", "--output", "/dev/full", file}, "", 1, "/dev/full"},
      {{"--inventory", "--output", (folder.path / "gone/out.json").string(), file}, "", 1, "gone/out.json"},
      // the verdict of a check that nobody read is no verdict: trouble
      {{"--check", kRulesExample, kAlice}, "/dev/full", 2, "velvis: cannot write to standard output: No space left on device\n"},
      {{"--check", kRulesExample, "--output=/dev/full", kAlice}, "", 2, "/dev/full"},
  };
  for (const Case& c : kCases) {
    // The argument before the last tells the rows apart; a row needs at least two arguments for
    // this index.
    SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
    const process::Outcome run = process::runVelvis(c.arguments, c.standardOutput);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  // Neither a temporary file nor the folder 'gone' may be left behind by the failed writes.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"two.circ"}));
}

// Catches options that mean nothing to a report taken silently, or the
// report's own options taken without it; each refusal names both.
TEST(InventoryCommand, RefusesOptionsThatDoNotGoTogether) {
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  // The test creates none of the files named here, so each refusal has to come from the arguments
  // alone. The order typed does not matter to the message: "--diff --inventory" is still reported
  // as --inventory and --diff.
  const Case kCases[] = {
      {{"--inventory", "--snapshot", "x.png", "f.circ"}, "velvis: --inventory and --snapshot do not go together"},
      {{"--diff", "--inventory", "f.circ", "g.circ"}, "velvis: --inventory and --diff do not go together"},
      {{"--inventory", "--style=classic", "f.circ"}, "velvis: --inventory and --style do not go together"},
      {{"--inventory", "--watch", "f.circ"}, "velvis: --inventory and --watch do not go together"},
      {{"--check", "r.json", "--all", "f.circ"}, "velvis: --check and --all do not go together"},
      {{"--check", "r.json", "--scale=2", "f.circ"}, "velvis: --check and --scale do not go together"},
      {{"--inventory", "--check", "r.json", "f.circ"}, "velvis: --inventory and --check do not go together"},
      {{"--check", "r.json", "--circuit", "ALU", "f.circ"}, "velvis: --circuit works with --inventory only"},
      {{"--circuit", "ALU", "f.circ"}, "velvis: --circuit works with --inventory only"},
      {{"--output", "o.json", "f.circ"}, "velvis: --output works with --inventory or --check only"},
      {{"--format=csv", "f.circ"}, "velvis: --format works with --inventory or --check only"},
      {{"--inventory", "--format", "text", "f.circ"}, "invalid --format value 'text' for --inventory: use 'json' or 'csv'"},
      {{"--check", "r.json", "--format", "csv", "f.circ"}, "invalid --format value 'csv' for --check: use 'text' or 'json'"},
      {{"--inventory"}, "velvis: --inventory needs at least one circuit file"},
      {{"--check", "r.json"}, "velvis: --check needs at least one circuit file"},
      {{"--inventory", "--output=", "f.circ"}, "invalid --output value '': the file name is empty"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    const process::Outcome run = process::runVelvis(c.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

// Catches the check's verdict and lines going wrong end to end: a passing
// file, the documented failing one, and rules files that are no rules.
TEST(CheckCommand, StatusAndLinesForPassFailAndBadRules) {
  Folder folder;
  const std::string file = folder.write("two.circ", kTwoCircuits);
  // Passes by exact fit: 'half' has the one pin 'in' of width 4, no extra pin, and one AND Gate
  // where 1 is allowed.
  const std::string passing = folder.write("pass.json",
                                           "{\"circuits\": {\"half\": {\"pins\": [{\"label\": \"in\", \"width\": 4}],"
                                           " \"extra-pins\": false, \"max\": {\"AND Gate\": 1}}}}");
  // 'top' holds no AND Gate itself; with-subcircuits adds the one in each of its two 'half'
  // instances, 2 against a limit of 1. The forbidden Pin is looked for in each circuit of the
  // file, named in the rules or not.
  const std::string counted = folder.write("deep.json",
                                           "{\"circuits\": {\"top\": {\"max\": {\"AND Gate\": 1},"
                                           " \"with-subcircuits\": true}}, \"forbid\": [\"Pin\"]}");
  const std::string badKey = folder.write("bad.json", "{\"circuits\": {\"half\": {\"pin\": []}}}");
  const std::string badJson = folder.write("broken.json", "{\"circuits\":\n  {\"half\" {}}}");
  const std::string missing = (folder.path / "none.json").string();
  struct Case {
    const std::string& rules;
    std::vector<std::string> files;
    int status;
    // The output is compared whole, the error text by its beginning; an empty err means that
    // nothing may be said.
    std::string out, err;
  };
  // In the second row each file has three findings, a circuit the rules name but the file lacks
  // being one of them, which makes the 6 of the summary.
  const Case kCases[] = {
      {passing, {file}, 0, "1 file checked: 1 passed, 0 failed, 0 findings\n", ""},
      {counted, {file, kAlice}, 1,
       file + ": top: uses 2 AND Gate, at most 1 allowed\n" + file + ": top: uses Pin (1), which is forbidden\n" +
           file + ": half: uses Pin (1), which is forbidden\n" + kAlice + ": top: no such circuit in the file\n" +
           kAlice + ": ALU: uses Pin (5), which is forbidden\n" + kAlice +
           ": full adder: uses Pin (4), which is forbidden\n" + "2 files checked: 0 passed, 2 failed, 6 findings\n",
       ""},
      {badKey, {file}, 2, "", "velvis: " + badKey + ": circuits.half: unknown key \"pin\"\n"},
      {badJson, {file}, 2, "", "velvis: " + badJson + ":2:11: "},
      {missing, {file}, 2, "", "velvis: cannot read the rules '" + missing + "': No such file or directory\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rules);
    std::vector<std::string> arguments{"--check", c.rules};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const process::Outcome run = process::runVelvis(arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err.empty()) EXPECT_EQ(run.err, "");
    else EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
  }
}

// Catches --format json of the check not parsing, or losing the verdict of
// a file that cannot be read among those that can.
TEST(CheckCommand, JsonForMachines) {
  const std::string missing = kSource + "/docs/nobody.circ";
  const process::Outcome run = process::runVelvis({"--check", kRulesExample, "--format", "json", kAlice, missing});
  // An unreadable circuit file is a failed file, status 1; status 2 is kept for rules that cannot
  // be used.
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  const rapidjson::Document document = parsed(run.out);
  const auto& files = document["files"];
  ASSERT_EQ(files.Size(), 2u);
  EXPECT_FALSE(files[0]["pass"].GetBool());
  EXPECT_EQ(files[0]["findings"].Size(), 5u);
  EXPECT_STREQ(files[0]["findings"][2]["message"].GetString(), "uses Adder (1), which is forbidden");
  // The file that cannot be read gets a finding tied to no circuit, so its circuit is null. It is
  // one finding on top of the five of the first file, giving the total of 6.
  EXPECT_TRUE(files[1]["findings"][0]["circuit"].IsNull());
  EXPECT_EQ(document["summary"]["failed"].GetInt(), 2);
  EXPECT_EQ(document["summary"]["findings"].GetInt(), 6);
}

}  // namespace
