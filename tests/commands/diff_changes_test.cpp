// What --diff says changed in a circuit: the listing's marks, the summary
// line and the JSON of the listing and of --all, through the program, in
// both styles.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/rgb_image.h"
#include "support/velvis_process.h"

namespace {

std::string project(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<project source=\"2.7.1\" version=\"1.0\">\n"
         "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n  <lib desc=\"#Base\" name=\"6\"/>\n"
         "  <main name=\"main\"/>\n  <circuit name=\"main\">\n" +
         body + "  </circuit>\n</project>\n";
}

std::string at(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

std::string gate(int x, int y) { return "    <comp lib=\"1\" loc=\"" + at(x, y) + "\" name=\"AND Gate\"/>\n"; }

std::string clock(const char* highDuration) {
  return "    <comp lib=\"0\" loc=\"(60,200)\" name=\"Clock\">\n      <a name=\"highDuration\" val=\"" +
         std::string(highDuration) + "\"/>\n    </comp>\n";
}

std::string text(const char* value) {
  return "    <comp lib=\"6\" loc=\"(150,40)\" name=\"Text\">\n      <a name=\"text\" val=\"" + std::string(value) +
         "\"/>\n    </comp>\n";
}

std::string wire(int x0, int y0, int x1, int y1) {
  return "    <wire from=\"" + at(x0, y0) + "\" to=\"" + at(x1, y1) + "\"/>\n";
}

std::string writeFile(const std::string& text, const char* role) {
  const std::string path = process::temporaryPath(role) + ".circ";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::string kBase = wire(20, 100, 200, 100) + gate(300, 150);

std::string circuitAttribute(const char* name, const char* value) {
  return "    <a name=\"" + std::string(name) + "\" val=\"" + value + "\"/>\n";
}

std::string appearance(int height) {
  return "    <appear>\n      <rect height=\"" + std::to_string(height) +
         "\" stroke=\"#000000\" width=\"30\" x=\"50\" y=\"50\"/>\n"
         "      <circ-anchor facing=\"east\" height=\"6\" width=\"6\" x=\"77\" y=\"57\"/>\n    </appear>\n";
}

// Whether `actual` holds what `expected` says: every member of an object
// (others may be there too), every element of an array (as many), every
// other value equal. `where` names the first place that does not.
bool holds(const rapidjson::Value& expected, const rapidjson::Value& actual, std::string& where) {
  if (expected.IsObject()) {
    if (!actual.IsObject()) return false;
    for (const auto& member : expected.GetObject()) {
      const std::string name = member.name.GetString();
      where += "." + name;
      if (!actual.HasMember(name.c_str()) || !holds(member.value, actual[name.c_str()], where)) return false;
      where.resize(where.size() - name.size() - 1);
    }
    return true;
  }
  if (expected.IsArray()) {
    if (!actual.IsArray() || actual.Size() != expected.Size()) return false;
    for (rapidjson::SizeType i = 0; i < expected.Size(); ++i) {
      where += "[" + std::to_string(i) + "]";
      if (!holds(expected[i], actual[i], where)) return false;
      where.resize(where.rfind('['));
    }
    return true;
  }
  return expected == actual;
}

struct Case {
  const char* what;
  std::string older, newer;
  int exitStatus;
  const char* listing;  // the same in both styles
  const char* json;     // what the circuit's member of --format json holds, beside its mark and summary
};

const char kNoChange[] =
    R"({"differs":false,"added":[],"removed":[],"moved":[],"changed":[],"wires":{"removed":[],"added":[]},)"
    R"("circuitAttributes":[],"appearanceChanged":false})";

const Case kCases[] = {
    {"nothing", kBase, kBase, 0, "=\tmain\n", kNoChange},
    {"a gate added", kBase, kBase + gate(300, 250), 1, "!\tmain\nmain: 1 added, wires -0 +0\n",
     R"({"picturesDiffer":true,"added":[{"kind":"AND Gate","library":"#Gates","label":"","at":[300,250]}],"removed":[]})"},
    {"a gate removed", kBase + gate(300, 250), kBase, 1, "!\tmain\nmain: 1 removed, wires -0 +0\n",
     R"({"removed":[{"kind":"AND Gate","at":[300,250]}],"added":[],"moved":[]})"},
    {"a gate moved", kBase, wire(20, 100, 200, 100) + gate(350, 170), 1, "!\tmain\nmain: 1 moved, wires -0 +0\n",
     R"({"moved":[{"kind":"AND Gate","from":[300,150],"to":[350,170],"attributes":[]}],"added":[],"removed":[]})"},
    {"an attribute changed, the same picture", kBase + clock("1"), kBase + clock("2"), 1,
     "~\tmain\nmain: 1 changed (highDuration \"1\" -> \"2\"), wires -0 +0\n",
     R"({"picturesDiffer":false,"differs":true,"moved":[],)"
     R"("changed":[{"kind":"Clock","from":[60,200],"to":[60,200],"attributes":[{"name":"highDuration","old":"1","new":"2"}]}]})"},
    {"a text changed", kBase + text("old"), kBase + text("new &quot;one&quot;"), 1,
     "!\tmain\nmain: 1 changed (text \"old\" -> \"new \\\"one\\\"\"), wires -0 +0\n",
     R"({"changed":[{"kind":"Text","attributes":[{"name":"text","old":"old","new":"new \"one\""}]}],"added":[]})"},
    {"a wire removed", kBase + wire(20, 200, 120, 200), kBase, 1, "!\tmain\nmain: wires -1 +0\n",
     R"({"wires":{"removed":[[20,200,120,200]],"added":[]},"added":[],"removed":[]})"},
    {"a wire split at a point, no change", kBase, wire(20, 100, 90, 100) + wire(90, 100, 200, 100) + gate(300, 150), 0,
     "=\tmain\n", kNoChange},
    {"the circuit's label given, the same picture", circuitAttribute("clabel", "") + kBase,
     circuitAttribute("clabel", "ALU") + kBase, 1,
     "~\tmain\nmain: circuit attribute \"clabel\" \"\" -> \"ALU\", wires -0 +0\n",
     R"({"picturesDiffer":false,"differs":true,"changed":[],)"
     R"("circuitAttributes":[{"name":"clabel","old":"","new":"ALU"}],"appearanceChanged":false})"},
    {"a circuit attribute added", kBase, circuitAttribute("clabelup", "north") + kBase, 1,
     "~\tmain\nmain: circuit attribute \"clabelup\" (none) -> \"north\", wires -0 +0\n",
     R"({"circuitAttributes":[{"name":"clabelup","old":null,"new":"north"}]})"},
    {"the appearance changed", kBase + appearance(40), kBase + appearance(50), 1,
     "~\tmain\nmain: appearance changed, wires -0 +0\n",
     R"({"picturesDiffer":false,"circuitAttributes":[],"appearanceChanged":true,"added":[],"changed":[]})"},
    {"the same appearance further down the file", appearance(40) + kBase, kBase + "\n" + appearance(40), 0,
     "=\tmain\n", kNoChange},
};

// Each kind of change named in the listing, its summary and its JSON, in
// both styles. Catches a moved component told as removed and added, a change
// that shows in no picture (a component's attribute, the circuit's own, its
// appearance) taken for no change, a wire split taken for a change, a text's
// value quoted wrong, or JSON that tells other than the text.
TEST(DiffChanges, ListingSummaryAndJsonOfEachKind) {
  for (const Case& c : kCases) {
    const std::string older = writeFile(project(c.older), "changes-old");
    const std::string newer = writeFile(project(c.newer), "changes-new");
    rapidjson::Document expected;
    ASSERT_FALSE(expected.Parse(c.json).HasParseError()) << c.json;
    const std::string listing = c.listing;
    for (const char* style : {"classic", "editor"}) {
      SCOPED_TRACE(std::string(c.what) + " in the " + style + " style");
      const process::Outcome run = process::runVelvis({"--style", style, "--diff", older, newer});
      EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
      EXPECT_EQ(run.out, c.listing);
      const process::Outcome json = process::runVelvis({"--style", style, "--diff", "--format", "json", older, newer});
      EXPECT_EQ(json.exitStatus, c.exitStatus) << json.err;
      rapidjson::Document document;
      ASSERT_FALSE(document.Parse(json.out.c_str()).HasParseError()) << json.out;
      ASSERT_TRUE(document["circuits"].IsArray() && document["circuits"].Size() == 1u) << json.out;
      const rapidjson::Value& main = document["circuits"][0];
      EXPECT_EQ(std::string(main["mark"].GetString()), listing.substr(0, 1));
      const std::string summaryLine = listing.substr(listing.find('\n') + 1);
      if (summaryLine.empty()) {
        EXPECT_FALSE(main.HasMember("summary"));
      } else {
        ASSERT_TRUE(main.HasMember("summary")) << json.out;
        EXPECT_EQ(main["summary"].GetString() + std::string("\n"), summaryLine);
      }
      std::string where;
      EXPECT_TRUE(holds(expected, main, where)) << "at " << where << " in " << json.out;
    }
    std::remove(older.c_str());
    std::remove(newer.c_str());
  }
}

// --format json: the listing as one document with the same marks and
// summaries, and what changed as data. Catches JSON that does not parse,
// a circuit missing from it, or a change that the text tells and it does not.
TEST(DiffChanges, ListingAsJson) {
  const std::string older = writeFile(project(kBase + clock("1") + wire(20, 200, 120, 200)), "json-old");
  const std::string newer = writeFile(project(wire(20, 100, 200, 100) + gate(350, 170) + clock("2")), "json-new");
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const process::Outcome run = process::runVelvis({"--style", style, "--diff", "--format", "json", older, newer});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(run.out.c_str()).HasParseError()) << run.out;
    ASSERT_TRUE(document["circuits"].IsArray());
    ASSERT_EQ(document["circuits"].Size(), 1u);
    const rapidjson::Value& main = document["circuits"][0];
    EXPECT_STREQ(main["name"].GetString(), "main");
    EXPECT_STREQ(main["mark"].GetString(), "!");
    EXPECT_STREQ(main["summary"].GetString(),
                 "main: 1 moved, 1 changed (highDuration \"1\" -> \"2\"), wires -1 +0");
    ASSERT_EQ(main["moved"].Size(), 1u);
    EXPECT_STREQ(main["moved"][0]["kind"].GetString(), "AND Gate");
    EXPECT_EQ(main["moved"][0]["from"][0].GetInt(), 300);
    EXPECT_EQ(main["moved"][0]["to"][1].GetInt(), 170);
    ASSERT_EQ(main["changed"].Size(), 1u);
    EXPECT_STREQ(main["changed"][0]["attributes"][0]["old"].GetString(), "1");
    EXPECT_STREQ(main["changed"][0]["attributes"][0]["new"].GetString(), "2");
    ASSERT_EQ(main["wires"]["removed"].Size(), 1u);
    EXPECT_EQ(main["wires"]["removed"][0][2].GetInt(), 120);
  }
  std::remove(older.c_str());
  std::remove(newer.c_str());
}

// --diff-colours blue-orange: OLD's ink blue, NEW's orange, the marks
// magenta, in both styles; no red or green left. Catches a picture or a
// style that keeps the default colours.
TEST(DiffColours, BlueOrangeInBothStyles) {
  const std::string older = writeFile(project(kBase + gate(300, 250)), "colours-old");
  const std::string newer = writeFile(project(kBase + gate(320, 260)), "colours-new");
  const std::string out = process::temporaryPath("colours") + ".png";
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const process::Outcome run = process::runVelvis(
        {"--style", style, "--diff", "--diff-colours", "blue-orange", "--snapshot", out, older, newer, "main"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const rgb::RgbImage picture = rgb::decodePngBytes(process::readWholeFile(out));
    ASSERT_TRUE(picture.decoded);
    std::size_t blue = 0, orange = 0, magenta = 0, redOrGreen = 0;
    for (std::uint32_t pixel : picture.pixels) {
      blue += pixel == 0x0000aa;
      orange += pixel == 0xaa5500;
      magenta += pixel == 0xaa00aa;
      redOrGreen += pixel == 0xaa0000 || pixel == 0x00aa00;
    }
    EXPECT_GT(blue, 0u);
    EXPECT_GT(orange, 0u);
    EXPECT_GT(magenta, 0u);  // the moved gate's box
    EXPECT_EQ(redOrGreen, 0u);
  }
  const process::Outcome refused = process::runVelvis({"--diff", "--diff-colours", "pink", older, newer});
  EXPECT_EQ(refused.exitStatus, 2);
  for (const std::string& path : {older, newer, out}) std::remove(path.c_str());
}

}  // namespace

// --format json for a named circuit: the listing's document narrowed to it,
// in both styles, the circuit compared whole. Catches a named circuit
// refused, written as text, compared on the first screen alone, or a name
// not in either file taken for "no changes"; a picture asked for beside
// JSON is refused, and so is a watch, whose rounds would be several documents.
TEST(DiffChanges, NamedCircuitAsJson) {
  const std::string older = writeFile(project(kBase + clock("1")), "json-named-old");
  const std::string newer = writeFile(project(kBase + clock("2")), "json-named-new");
  const std::string farOlder = writeFile(project(kBase + gate(1300, 900)), "json-far-old");
  const std::string farNewer = writeFile(project(kBase + gate(1320, 900)), "json-far-new");
  struct Refusal { std::vector<std::string> arguments; const char* message; };
  const Refusal refusals[] = {
      {{"--diff", "--format", "json", older, newer, "nosuch"}, "no circuit 'nosuch'"},
      {{"--diff", "--format", "json", older, newer, "mian"}, "did you mean 'main'?"},
      {{"--diff", "--format", "json", "--snapshot", "out.png", older, newer, "main"}, "--format json is written by"},
      {{"--diff", "--format", "json", "--watch", older, newer}, "writes one document: not with --watch"},
  };
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const process::Outcome run = process::runVelvis({"--style", style, "--diff", "--format", "json", older, newer, "main"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(run.out.c_str()).HasParseError()) << run.out;
    ASSERT_EQ(document["circuits"].Size(), 1u);
    EXPECT_STREQ(document["circuits"][0]["name"].GetString(), "main");
    EXPECT_STREQ(document["circuits"][0]["summary"].GetString(),
                 "main: 1 changed (highDuration \"1\" -> \"2\"), wires -0 +0");
    // Compared whole, as the listing compares it: a gate moved off the first screen is in the pictures.
    const process::Outcome far = process::runVelvis({"--style", style, "--diff", "--format", "json", farOlder, farNewer, "main"});
    ASSERT_FALSE(document.Parse(far.out.c_str()).HasParseError()) << far.out;
    EXPECT_STREQ(document["circuits"][0]["mark"].GetString(), "!");
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(refusal.message);
      std::vector<std::string> arguments = {"--style", style};
      arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
      const process::Outcome refused = process::runVelvis(arguments);
      EXPECT_EQ(refused.exitStatus, 2);
      EXPECT_NE(refused.err.find(refusal.message), std::string::npos) << refused.err;
    }
  }
  for (const std::string& path : {older, newer, farOlder, farNewer}) std::remove(path.c_str());
}

namespace {

std::string circuitsOf(const std::string& circuits) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<project source=\"2.7.1\" version=\"1.0\">\n"
         "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n  <lib desc=\"#Base\" name=\"6\"/>\n"
         "  <main name=\"main\"/>\n" + circuits + "</project>\n";
}

std::string circuit(const char* name, const std::string& body) {
  return "  <circuit name=\"" + std::string(name) + "\">\n" + body + "  </circuit>\n";
}

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

// --diff --all --format json: the listing's document, each circuit with the
// path of its picture (null where none was written), and nothing else on
// standard output; a picture that cannot be written leaves its circuit's
// null and the run ends with 2. Catches the lines of --all mixed into the
// document, data that is not the listing's, a path for a picture not
// written, or a path that is not where the picture is.
TEST(DiffAll, JsonWithThePathOfEachPicture) {
  const std::string older = writeFile(
      circuitsOf(circuit("main", kBase) + circuit("same", kBase) + circuit("label", circuitAttribute("clabel", "")) +
                 circuit("gone", kBase)),
      "all-json-old");
  const std::string newer = writeFile(
      circuitsOf(circuit("main", kBase + gate(300, 250)) + circuit("same", kBase) +
                 circuit("label", circuitAttribute("clabel", "ALU")) + circuit("new", kBase)),
      "all-json-new");
  char pattern[] = "/tmp/velvis-all-json-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::map<std::string, std::string> kPictures = {
      {"main", folder + "/main.png"}, {"label", folder + "/label.png"}, {"gone", folder + "/gone.png"},
      {"new", folder + "/new.png"}};
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const process::Outcome listed = process::runVelvis({"--style", style, "--diff", "--format", "json", older, newer});
    const process::Outcome run = process::runVelvis(
        {"--style", style, "--diff", "--all", "--format", "json", "--snapshot", folder + "/%c.png", older, newer});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err, "");
    rapidjson::Document document, listing;
    ASSERT_FALSE(document.Parse(run.out.c_str()).HasParseError()) << run.out;
    ASSERT_FALSE(listing.Parse(listed.out.c_str()).HasParseError()) << listed.out;
    ASSERT_EQ(document["circuits"].Size(), 5u) << run.out;
    for (rapidjson::Value& member : document["circuits"].GetArray()) {
      const std::string name = member["name"].GetString();
      SCOPED_TRACE(name);
      const auto picture = kPictures.find(name);
      if (picture == kPictures.end()) {
        EXPECT_TRUE(member["picture"].IsNull());
      } else {
        ASSERT_TRUE(member["picture"].IsString());
        EXPECT_EQ(member["picture"].GetString(), picture->second);
      }
      member.RemoveMember("picture");
    }
    EXPECT_TRUE(document == listing) << run.out << "\nagainst the listing's\n" << listed.out;
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"main.png", "label.png", "gone.png", "new.png"}));
    std::filesystem::remove_all(folder);
    // A folder where main's picture should go: that one fails, the others are written.
    std::filesystem::create_directories(folder + "/main.png");
    const process::Outcome blocked = process::runVelvis(
        {"--style", style, "--diff", "--all", "--format", "json", "--snapshot", folder + "/%c.png", older, newer});
    EXPECT_EQ(blocked.exitStatus, 2);
    EXPECT_EQ(blocked.err.rfind("velvis: circuit 1 \"main\": ", 0), 0u) << blocked.err;
    ASSERT_FALSE(document.Parse(blocked.out.c_str()).HasParseError()) << blocked.out;
    EXPECT_TRUE(document["circuits"][0]["picture"].IsNull());
    EXPECT_STREQ(document["circuits"][3]["picture"].GetString(), kPictures.at("gone").c_str());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
  }
  std::filesystem::remove_all(folder);
  std::remove(older.c_str());
  std::remove(newer.c_str());
}
