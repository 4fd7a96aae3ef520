// --all: the safe names, the path pattern, and the run over every circuit of
// a file, against the pictures that runs for one circuit write.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/velvis_process.h"
#include "support/viewer_fixture.h"
#include "viewer/all_circuits.h"

namespace {

namespace fs = std::filesystem;
using fixture::circuit;
using fixture::wire;

// A byte kept that should be replaced, or a name that could climb out of its folder.
TEST(SafeName, KeepsOnlyPortableBytesAndNeverNamesAFolder) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case kCases[] = {
      {"main", "main"},
      {"Adder_4-bit.v2", "Adder_4-bit.v2"},
      {"a b\tc\"d'e", "a_b_c_d_e"},
      {"../../x", "_.._.._x"},
      {"/etc/x", "_etc_x"},
      {"..", "_.."},
      {".", "_."},
      {"a/b", "a_b"},
      {"", "_"},
      {"-rf", "_-rf"},
      {"_ok", "_ok"},
      {"\xd0\x90\xd0\x9b\xd0\xa3", "\xd0\x90\xd0\x9b\xd0\xa3"},  // Cyrillic, kept as it is
      {"a\x01\x7f", "a__"},
      {std::string(300, 'x'), std::string(200, 'x')},
      {std::string(199, 'x') + "\xd0\x90", std::string(199, 'x')},             // never half a letter
      {std::string(198, 'x') + "\xe2\x82\xac" + "y", std::string(198, 'x')},   // nor two thirds of one
      {std::string(197, 'x') + "\xe2\x82\xac" + "y", std::string(197, 'x') + "\xe2\x82\xac"},
      {"." + std::string(250, 'x'), "_." + std::string(198, 'x')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    EXPECT_EQ(safeName(c.name), c.safe);
  }
}

// Two circuits that would share a path, or a number given twice.
TEST(SafeName, RepeatsGetTheNextFreeNumber) {
  const std::vector<std::string> names = {"a", "a", "a b", "a-2", "a_b", "x", "a"};
  const std::vector<std::string> expected = {"a", "a-2", "a_b", "a-2-2", "a_b-2", "x", "a-3"};
  EXPECT_EQ(uniqueSafeNames(names), expected);
}

// A pattern that can give two pictures one path, or an escape that means nothing.
TEST(PicturePattern, NeedsCOrNAndKnowsFourEscapes) {
  struct Case {
    const char* pattern;
    bool usable;
  };
  const Case kCases[] = {{"out/%c.png", true}, {"%n.png", true},  {"%f-%n-%c.png", true}, {"100%%-%c.png", true},
                         {"out.png", false},   {"%f.png", false}, {"%%c.png", false},     {"%c%", false},
                         {"%x%c.png", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    std::string problem;
    EXPECT_EQ(checkPicturePattern(c.pattern, problem), c.usable) << problem;
    EXPECT_EQ(problem.empty(), c.usable);
  }
  EXPECT_EQ(picturePath("out/%f/%n-%c-100%%.png", "main", 3, "dir/board.circ"), "out/board/3-main-100%.png");
  EXPECT_EQ(picturePath("%f_%c", "m", 1, "../.circ"), "__m");  // a file named ".circ" has no stem
  EXPECT_EQ(picturePath("%f_%c", "m", 1, "x/my file"), "my_file_m");
}

// Every file under `root`, as paths relative to it.
std::set<std::string> filesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// A picture written outside the pattern's folder, or under a name the rule does not give.
TEST(AllCircuits, HostileNamesStayInTheFolder) {
  const std::vector<std::string> names = {"../../x", "/etc/x", "..", "a/b", "", std::string(300, 'n'), "main",
                                          "main"};
  std::string body;
  for (const std::string& name : names) body += circuit(name, wire(10, 10, 50, 10));
  fixture::CircuitFile file(body, "board.circ");
  const std::string deep = file.folder() + "/one/two";
  fs::create_directories(deep + "/out");
  process::Outcome outcome = process::runVelvis({"--all", "--snapshot", deep + "/out/%c.png", file.path()});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");

  // The header line is cut at 255 characters: the long name is read as its first 238 bytes.
  std::vector<std::string> read = names;
  read[5].resize(238);
  const std::vector<std::string> safe = uniqueSafeNames(read);
  EXPECT_EQ(safe[5], std::string(200, 'n'));
  std::set<std::string> expectedFiles = {"board.circ"};
  std::string expectedOut = "Load \"" + file.path() + "\"\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    expectedFiles.insert("one/two/out/" + safe[i] + ".png");
    expectedOut += std::to_string(i + 1) + "\t" + deep + "/out/" + safe[i] + ".png\t" + read[i] + "\n";
  }
  EXPECT_EQ(filesUnder(file.folder()), expectedFiles);
  EXPECT_EQ(outcome.out, expectedOut);
  fs::remove_all(file.folder() + "/one");
}

// A repeated name's later circuit drawn as its first, the keys used up by the
// first picture, or the one pass for all drawing a circuit otherwise than its
// own run: after a header that closes itself, a run draws the next circuit's
// lines; a circuit without an end tag is drawn to the end of the file.
// Also as SVG: a PNG written to an .svg path, or a record that holds another
// circuit's shapes or the measuring screen's uncropped ones.
TEST(AllCircuits, EachPictureIsTheRunOfItsCircuitAlone) {
  fixture::CircuitFile file(circuit("a", wire(10, 10, 600, 10)) + circuit("b", wire(20, 20, 20, 300)) +
                            circuit("a", wire(30, 30, 200, 200)) + "  <circuit name=\"closed\"/>\n" +
                            circuit("c", wire(40, 40, 40, 90) + fixture::component("AND Gate", 100, 100)) +
                            "  <circuit name=\"open\">\n" + wire(50, 60, 300, 60));
  const char* const names[] = {"a", "b", "", "closed", "c", "open"};  // "" for the second "a"
  for (const std::string extension : {".png", ".svg"}) {
    const std::string out = file.folder() + "/%n" + extension;
    for (const char* keys : {"", "esc,right", "space", "right,down,space"}) {
      for (const char* screen : {"640x350", "fit", "100x80"}) {
        SCOPED_TRACE(std::string(keys) + " " + screen + " " + extension);
        std::vector<std::string> arguments = {"--all", "--screen", screen, "--snapshot", out, file.path()};
        if (keys[0] != '\0') arguments.insert(arguments.begin(), {"--keys", keys});
        process::Outcome all = process::runVelvis(arguments);
        ASSERT_EQ(all.exitStatus, 0) << all.err;
        for (int position = 1; position <= 6; ++position) {
          const std::string picture = file.folder() + "/" + std::to_string(position) + extension;
          const char* name = names[position - 1];
          if (name[0] != '\0') {
            const std::string single = file.folder() + "/single" + extension;
            arguments = {"--screen", screen, "--snapshot", single, file.path(), name};
            if (keys[0] != '\0') arguments.insert(arguments.begin(), {"--keys", keys});
            process::Outcome one = process::runVelvis(arguments);
            ASSERT_EQ(one.exitStatus, 0) << one.err;
            EXPECT_TRUE(process::readWholeFile(picture) == process::readWholeFile(single)) << name;
            std::remove(single.c_str());
          }
        }
        // The third circuit, the second "a", is drawn by its own lines.
        EXPECT_NE(process::readWholeFile(file.folder() + "/3" + extension),
                  process::readWholeFile(file.folder() + "/1" + extension));
        for (int position = 1; position <= 6; ++position) {
          std::remove((file.folder() + "/" + std::to_string(position) + extension).c_str());
        }
      }
    }
  }
}

// A pattern whose paths end in .svg for some circuits only: a PNG written as
// SVG, or the record of an SVG circuit kept for the next PNG one.
TEST(AllCircuits, EachPathChoosesItsOwnFormat) {
  fixture::CircuitFile file(circuit("a.svg", wire(10, 10, 600, 10)) + circuit("b", wire(20, 20, 20, 300)) +
                            circuit("c.SVG", wire(30, 30, 200, 200)));
  process::Outcome all = process::runVelvis({"--all", "--snapshot", file.folder() + "/%c", file.path()});
  ASSERT_EQ(all.exitStatus, 0) << all.err;
  for (const char* name : {"a.svg", "b", "c.SVG"}) {
    SCOPED_TRACE(name);
    const std::string single = file.folder() + "/single-" + name;
    process::Outcome one = process::runVelvis({"--snapshot", single, file.path(), name});
    ASSERT_EQ(one.exitStatus, 0) << one.err;
    const std::string written = process::readWholeFile(file.folder() + "/" + name);
    EXPECT_TRUE(written == process::readWholeFile(single));
    EXPECT_EQ(written.rfind("<?xml", 0) == 0, name[0] != 'b');
    std::remove(single.c_str());
    std::remove((file.folder() + "/" + name).c_str());
  }
}


// A header line inside another circuit, read for its name, handed on with
// the name's closing quote overwritten: the rest of the line is drawn as the
// circuit whose lines it is draws it alone, where a component on it takes
// the first catalogue row whose `name="..."` (quote and all) the line holds,
// here the header's own name.
TEST(AllCircuits, AHeaderLineThatCarriesMoreIsDrawnWhole) {
  const std::string closed = "  <circuit name=\"closed\"/>\n";
  const std::string rest = wire(20, 20, 20, 200) + "  </circuit>\n";
  fixture::CircuitFile file(closed + "  <circuit name=\"Button\"><comp loc=\"(100,100)\" name=\"Foo\"/>\n" + rest);
  const std::string folder = file.folder();
  process::Outcome all = process::runVelvis({"--all", "--snapshot", folder + "/%n.png", file.path()});
  ASSERT_EQ(all.exitStatus, 0) << all.err;
  EXPECT_EQ(all.out, "Load \"" + file.path() + "\"\n1\t" + folder + "/1.png\tclosed\n2\t" + folder +
                         "/2.png\tButton\n");
  process::Outcome one = process::runVelvis({"--snapshot", folder + "/single.png", file.path(), "closed"});
  ASSERT_EQ(one.exitStatus, 0) << one.err;
  const std::string single = process::readWholeFile(folder + "/single.png");
  EXPECT_TRUE(process::readWholeFile(folder + "/1.png") == single);
  // Alone, the component is drawn as a Button, not as the unknown Foo it is without the header's name.
  fixture::CircuitFile unknown(closed + "  <circuit name=\"Other\"><comp loc=\"(100,100)\" name=\"Foo\"/>\n" + rest);
  process::Outcome foo = process::runVelvis({"--snapshot", folder + "/foo.png", unknown.path(), "closed"});
  ASSERT_EQ(foo.exitStatus, 0) << foo.err;
  EXPECT_FALSE(process::readWholeFile(folder + "/foo.png") == single);
  for (const char* name : {"/1.png", "/2.png", "/single.png", "/foo.png"}) std::remove((folder + name).c_str());
}

int gOpens = 0;
std::FILE* countingOpen(const char* path) {
  ++gOpens;
  return std::fopen(path, "rb");
}

// More passes over the file than circuits, or more than one where no key redraws.
TEST(AllCircuits, PassesOverTheFile) {
  fixture::CircuitFile file(circuit("a", wire(10, 10, 600, 10)) + circuit("b", wire(20, 20, 20, 300)) +
                            "  <circuit name=\"closed\"/>\n" + circuit("c", wire(40, 40, 40, 90)));
  struct Case {
    const char* keys;
    bool fit;
    int opens;
  };
  const Case kCases[] = {
      {"", false, 2},      // one for all, one more for the circuit after the closed header
      {"", true, 2},       // fitted from the same measure
      {"esc", false, 2},   // Esc at the first key wait: the first pass is the run
      {"space", false, 9}, // a redraw: a run of two passes each, after the listing
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys << (c.fit ? " fit" : ""));
    fixture::Viewer viewer;
    const char* bad = nullptr;
    std::size_t badLength = 0;
    if (c.keys[0] != '\0') {
      ASSERT_TRUE(parseKeyList(c.keys, viewer.keys, bad, badLength));
    }
    viewer.state.openCircuit = countingOpen;
    gOpens = 0;
    const std::string pattern = file.folder() + "/%n.png";
    const AllCircuitsRequest request = {file.path().c_str(), pattern.c_str(), {}, c.fit, &viewer.keys, nullptr};
    EXPECT_EQ(runAllCircuits(viewer.state, request), 0);
    EXPECT_EQ(gOpens, c.opens);
    for (const char* n : {"1", "2", "3", "4"}) {
      EXPECT_EQ(std::remove((file.folder() + "/" + n + ".png").c_str()), 0) << n;
    }
  }
}

// One unwritable picture stopping the others, the run ending as if all went
// well, or a picture written over the circuit file.
TEST(AllCircuits, AFailedPictureDoesNotStopTheOthers) {
  fixture::CircuitFile file(circuit("a", wire(10, 10, 600, 10)) + circuit("b", wire(0, 10, 40000, 10)) +
                            circuit("c", wire(20, 20, 20, 300)));
  const std::string out = file.folder() + "/%c.png";
  process::Outcome outcome = process::runVelvis({"--all", "--screen", "fit", "--snapshot", out, file.path()});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.err.find("circuit \"b\" needs a 40021 x 21 screen"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "Load \"" + file.path() + "\"\n1\t" + file.folder() + "/a.png\ta\n3\t" + file.folder() +
                             "/c.png\tc\n");
  for (const char* name : {"/a.png", "/c.png"}) std::remove((file.folder() + name).c_str());

  // A circuit named like its file, with a pattern that ends in .circ: never written over it.
  fixture::CircuitFile named(circuit("board", wire(10, 10, 600, 10)) + circuit("other", wire(10, 10, 60, 10)),
                             "board.circ");
  const std::string before = process::readWholeFile(named.path());
  process::Outcome over = process::runVelvis({"--all", "--snapshot", named.folder() + "/%c.circ", named.path()});
  EXPECT_EQ(over.exitStatus, 1);
  EXPECT_NE(over.err.find("refusing to write the snapshot"), std::string::npos) << over.err;
  EXPECT_EQ(process::readWholeFile(named.path()), before);
  EXPECT_EQ(std::remove((named.folder() + "/other.circ").c_str()), 0);

  process::Outcome missingFolder =
      process::runVelvis({"--all", "--snapshot", file.folder() + "/none/%c.png", file.path()});
  EXPECT_EQ(missingFolder.exitStatus, 1);
  EXPECT_EQ(std::count(missingFolder.err.begin(), missingFolder.err.end(), '\n'), 3) << missingFolder.err;
}

// --all in a form that cannot work, taken as a run all the same.
TEST(AllCircuits, RefusesWhatCannotWork) {
  fixture::CircuitFile file(circuit("a", wire(10, 10, 600, 10)));
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case kCases[] = {
      {{"--all", file.path()}, "velvis: --all needs --snapshot"},
      {{"--all", "--snapshot", file.folder() + "/x.png", file.path()}, "neither %c nor %n"},
      {{"--all", "--snapshot", file.folder() + "/%q%c.png", file.path()}, "'%q' means nothing"},
      {{"--all", "--snapshot", file.folder() + "/%c.png", file.path(), "a"}, "no circuit name"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(filesUnder(file.folder()).size(), 1u);
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(VELVIS_CORPUS_DIR, error)) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every picture of --all over `files` against the run for its circuit alone,
// byte for byte, at each screen, the pictures in the format of `extension`.
void expectPicturesOfSingleRuns(const std::vector<fs::path>& files, const std::string& extension) {
  char folder[] = "/tmp/velvis-all-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string out = std::string(folder) + "/%n" + extension;
  const std::string single = std::string(folder) + "/single" + extension;
  for (const char* screen : {"640x350", "fit"}) {
    for (const fs::path& path : files) {
      SCOPED_TRACE(path.filename().string() + " at --screen " + screen);
      process::Outcome all = process::runVelvis({"--all", "--screen", screen, "--snapshot", out, path.string()});
      const bool tooLarge = all.err.find("screen to be seen whole") != std::string::npos;
      EXPECT_TRUE(all.exitStatus == 0 || (all.exitStatus == 1 && tooLarge)) << all.err;
      std::set<std::string> seen;
      std::size_t lineStart = all.out.find('\n') + 1;
      for (std::size_t end; (end = all.out.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
        const std::string line = all.out.substr(lineStart, end - lineStart);
        const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        const std::string picture = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string name = line.substr(tab2 + 1);
        if (seen.insert(name).second) {  // a repeat is drawn by position, which no single run asks for
          SCOPED_TRACE(name);
          process::Outcome one = process::runVelvis({"--screen", screen, "--snapshot", single, path.string(), name});
          ASSERT_EQ(one.exitStatus, 0);
          EXPECT_TRUE(process::readWholeFile(picture) == process::readWholeFile(single)) << "pictures differ";
        }
        std::remove(picture.c_str());
      }
    }
  }
  std::remove(single.c_str());
  rmdir(folder);
}

// On real files: a picture of --all that differs from the run for its circuit alone.
TEST(AllCircuits, CorpusPicturesAreThoseOfSingleRuns) {
  const std::vector<fs::path> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  expectPicturesOfSingleRuns(files, ".png");
}

// The same as SVG, over the examples and every tenth corpus file: an SVG of
// --all that is not the one its circuit's own run writes.
TEST(AllCircuits, SvgPicturesAreThoseOfSingleRuns) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(std::string(VELVIS_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path());
  }
  const std::vector<fs::path> corpus = corpusFiles();
  for (std::size_t i = 0; i < corpus.size(); i += 10) files.push_back(corpus[i]);
  expectPicturesOfSingleRuns(files, ".svg");
}

}  // namespace
