// --all: the safe names, the path pattern, and the run over every circuit of
// a file, against the pictures that runs for one circuit write.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/changed_corpus.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"
#include "commands/all_circuits.h"

namespace {

namespace fs = std::filesystem;
using fixture::circuit;
using fixture::wire;

// A byte kept that should be replaced, or a name that could climb out of its folder.
TEST(SafeName, KeepsOnlyPortableBytesAndNeverNamesAFolder) {
  const std::string kFourBytes = "\xf0\x9f\x98\x80";  // U+1F600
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
      // A four-byte character at every place around the limit: never cut inside.
      {std::string(196, 'x') + kFourBytes + "y", std::string(196, 'x') + kFourBytes},  // ends at the limit
      {std::string(196, 'x') + kFourBytes + kFourBytes, std::string(196, 'x') + kFourBytes},
      {std::string(196, 'x') + kFourBytes, std::string(196, 'x') + kFourBytes},
      {std::string(197, 'x') + kFourBytes, std::string(197, 'x')},
      {std::string(198, 'x') + kFourBytes + "y", std::string(198, 'x')},
      {std::string(199, 'x') + kFourBytes, std::string(199, 'x')},
      {std::string(200, 'x') + kFourBytes, std::string(200, 'x')},
      {std::string(198, 'x') + "\xc3\xa9\x80y", std::string(198, 'x') + "\xc3\xa9"},  // a stray byte after it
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
  // A number remembered past one that a later circuit's own name took.
  EXPECT_EQ(uniqueSafeNames({"c", "c", "c-3", "c", "c"}), (std::vector<std::string>{"c", "c-2", "c-3", "c-4", "c-5"}));
}

// Two pictures given one path: with %c%n, "a1" first and "a" eleventh both
// gave a11; the later one takes a number as a repeated name does.
TEST(SafeName, NoTwoPicturesShareAPath) {
  PictureNames names = {"out/%c%n.png", "board.circ", {}, {}, {}};
  struct Case {
    const char* name;
    int position;
    const char* path;
  };
  const Case kCases[] = {
      {"a1", 1, "out/a11.png"},  {"a", 11, "out/a-211.png"}, {"a-2", 11, "out/a-2-211.png"},
      {"a", 12, "out/a12.png"},  // the name itself was free, only the path had been taken
      {"b", 1, "out/b1.png"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(takePictureName(names, c.name, c.position).path, c.path);
  }
  PictureNames byPosition = {"%n.png", "board.circ", {}, {}, {}};
  EXPECT_EQ(takePictureName(byPosition, "a", 1).path, "1.png");
  EXPECT_EQ(takePictureName(byPosition, "a", 2).path, "2.png");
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
    EXPECT_EQ(runAllCircuits(viewer.state, request), RunOutcome::Done);
    EXPECT_EQ(gOpens, c.opens);
    for (const char* n : {"1", "2", "3", "4"}) {
      EXPECT_EQ(std::remove((file.folder() + "/" + n + ".png").c_str()), 0) << n;
    }
  }
}

// A file that loses its last circuit after the first open: the listing
// pass, or the one pass for all, still sees it.
std::string gFirstContents, gLaterContents;
std::FILE* shrinkingOpen(const char*) {
  const std::string& contents = gOpens++ == 0 ? gFirstContents : gLaterContents;
  return fmemopen(const_cast<char*>(contents.data()), contents.size(), "r");
}

// A circuit gone between the listing and its own run written all the same,
// with the screen the previous circuit's run left.
TEST(AllCircuits, ACircuitGoneBeforeItsOwnRunIsNotWritten) {
  fixture::CircuitFile folder("");
  const std::string kept = circuit("a", wire(10, 10, 600, 10)) + "  <circuit name=\"closed\"/>\n";
  gFirstContents = kept + circuit("b", wire(20, 20, 20, 300));
  struct Case {
    const char* keys;  // with a key that redraws, each circuit has a run of its own after the listing
    bool fit;
    std::string later;
  };
  const Case kCases[] = {
      {"space", false, kept},
      {"space", true, kept},
      {"", false, kept},  // "b", after the header that closes itself, has a run of its own after the pass
      {"", true, kept},
      {"space", false, kept + circuit("z", wire(30, 30, 200, 200))},  // another circuit in its place
      {"", false, kept + circuit("z", wire(30, 30, 200, 200))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys << (c.fit ? " fit " : " ") << c.later.size());
    fixture::Viewer viewer;
    const char* bad = nullptr;
    std::size_t badLength = 0;
    if (c.keys[0] != '\0') {
      ASSERT_TRUE(parseKeyList(c.keys, viewer.keys, bad, badLength));
    }
    gLaterContents = c.later;
    viewer.state.openCircuit = shrinkingOpen;
    gOpens = 0;
    const std::string pattern = folder.folder() + "/%n.png";
    const AllCircuitsRequest request = {"board.circ", pattern.c_str(), {}, c.fit, &viewer.keys, nullptr};
    EXPECT_EQ(runAllCircuits(viewer.state, request), RunOutcome::PictureFailed);
    EXPECT_EQ(filesUnder(folder.folder()), (std::set<std::string>{"1.png", "2.png", "circuit.circ"}));
    for (const char* n : {"/1.png", "/2.png"}) std::remove((folder.folder() + n).c_str());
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

  // A folder that is not there: one message for all the pictures, not one each.
  const std::string missing = "velvis: cannot write the pictures in '" + file.folder() +
                              "/none': No such file or directory\n";
  process::Outcome missingFolder =
      process::runVelvis({"--all", "--snapshot", file.folder() + "/none/%c.png", file.path()});
  EXPECT_EQ(missingFolder.exitStatus, 1);
  EXPECT_EQ(missingFolder.err, missing);
  process::Outcome missingForDiff =
      process::runVelvis({"--diff", "--all", "--snapshot", file.folder() + "/none/%c.png", named.path(), file.path()});
  EXPECT_EQ(missingForDiff.exitStatus, 2);
  EXPECT_EQ(missingForDiff.err, missing);
}

// A picture that replaced an earlier one of the same run, both lines naming
// one path: circuit 1 "a1" and circuit 11 "a" with %c%n, also with --diff.
TEST(AllCircuits, NoTwoPicturesOfARunShareAPath) {
  std::string body = circuit("a1", wire(10, 10, 50, 10));
  for (int i = 2; i <= 10; ++i) body += circuit("g" + std::to_string(i), wire(10, 10, 50, 10));
  body += circuit("a", wire(10, 10, 60, 10));
  fixture::CircuitFile file(body, "board.circ");
  fixture::CircuitFile empty("<project>\n", "empty.circ");
  const std::string pattern = file.folder() + "/%c%n.png";
  const std::vector<std::vector<std::string>> kRuns = {{"--all", "--snapshot", pattern, file.path()},
                                                       {"--diff", "--all", "--snapshot", pattern, empty.path(),
                                                        file.path()}};
  for (const std::vector<std::string>& arguments : kRuns) {
    SCOPED_TRACE(arguments[0]);
    process::Outcome outcome = process::runVelvis(arguments);
    EXPECT_NE(outcome.out.find("1\t" + file.folder() + "/a11.png\ta1\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("11\t" + file.folder() + "/a-211.png\ta\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(filesUnder(file.folder()).size(), 12u);  // the circuit file and eleven pictures
    for (const std::string& name : filesUnder(file.folder())) {
      if (name != "board.circ") std::remove((file.folder() + "/" + name).c_str());
    }
  }
}

// A tab in a name, or a newline in the pattern, that broke the line into
// other fields or lines; a backslash that made the escapes ambiguous.
TEST(AllCircuits, LinesEscapeTabNewlineAndBackslash) {
  fixture::CircuitFile file(circuit("a\tb\\c", wire(10, 10, 50, 10)), "board.circ");
  fixture::CircuitFile empty("<project>\n", "empty.circ");
  const std::string pattern = file.folder() + "/x\ny %c.png";
  const std::string line = "1\t" + file.folder() + "/x\\ny a_b_c.png\ta\\tb\\\\c\n";
  process::Outcome all = process::runVelvis({"--all", "--snapshot", pattern, file.path()});
  EXPECT_EQ(all.out, "Load \"" + file.path() + "\"\n" + line);
  process::Outcome diff = process::runVelvis({"--diff", "--all", "--snapshot", pattern, empty.path(), file.path()});
  EXPECT_EQ(diff.out.substr(0, line.size()), line);
  EXPECT_EQ(std::remove((file.folder() + "/x\ny a_b_c.png").c_str()), 0);
}

// Standard output redirected to a picture's own path: the picture streamed
// into it, then the lines appended to the PNG.
TEST(AllCircuits, LinesMakeWayForAPictureOnStandardOutput) {
  fixture::CircuitFile file(circuit("a", wire(10, 10, 600, 10)) + circuit("b", wire(20, 20, 20, 300)));
  const std::string pattern = file.folder() + "/%n.png";
  process::Outcome plain = process::runVelvis({"--all", "--snapshot", pattern, file.path()});
  ASSERT_EQ(plain.exitStatus, 0);
  const std::string first = process::readWholeFile(file.folder() + "/1.png");
  std::remove((file.folder() + "/1.png").c_str());
  std::ofstream(file.folder() + "/1.png").flush();  // the shell's redirection makes it before the run
  process::Outcome redirected =
      process::runVelvis({"--all", "--snapshot", pattern, file.path()}, file.folder() + "/1.png");
  EXPECT_EQ(redirected.exitStatus, 0);
  EXPECT_EQ(redirected.err, plain.out);
  EXPECT_TRUE(process::readWholeFile(file.folder() + "/1.png") == first);
  for (const char* name : {"/1.png", "/2.png"}) std::remove((file.folder() + name).c_str());

  // The file read from a pipe, standard output a file beside the pictures:
  // the pass that looks for standard output's path must not take the pipe.
  const std::string listing = file.folder() + "/list.txt";
  const std::string command = "cat '" + file.path() + "' | '" VELVIS_BINARY "' --all --snapshot '" + pattern +
                              "' /dev/stdin > '" + listing + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(process::readWholeFile(listing), "Load \"/dev/stdin\"\n1\t" + file.folder() + "/1.png\ta\n2\t" +
                                                 file.folder() + "/2.png\tb\n");
  for (const char* name : {"/1.png", "/2.png", "/list.txt"}) std::remove((file.folder() + name).c_str());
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

using changed_corpus::corpusFiles;

// Every picture of --all over `files` against the run for its circuit alone,
// byte for byte, at each screen, the pictures in the format of `extension`.
// `picture` without its lines of links ("<a xlink:href=..."), as an SVG of
// one circuit alone is written.
std::string withoutLinks(const std::string& picture) {
  std::string kept;
  for (std::size_t start = 0; start < picture.size();) {
    const std::size_t end = std::min(picture.find('\n', start), picture.size() - 1) + 1;
    if (picture.compare(start, 14, "<a xlink:href=") != 0) kept.append(picture, start, end - start);
    start = end;
  }
  return kept;
}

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
          // The links of an SVG to the other circuits' pictures are --all's own.
          EXPECT_TRUE(withoutLinks(process::readWholeFile(picture)) == process::readWholeFile(single))
              << "pictures differ";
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
