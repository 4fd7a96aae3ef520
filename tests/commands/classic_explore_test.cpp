#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/velvis_process.h"

namespace {

const std::string kExamples = std::string(VELVIS_SOURCE_DIR) + "/examples";

// A run's snapshot and the one it must equal byte for byte: the same file,
// another circuit, options and keys.
struct SnapshotCase {
  const char* keys;
  std::vector<std::string> options;
  const char* circuit;  // the reference's
  std::vector<std::string> referenceOptions;
  std::string referenceKeys;
};

void expectSameSnapshots(const std::string& file, const SnapshotCase& c) {
  const std::string out = process::temporaryPath("classic-explore") + ".png";
  const std::string expected = process::temporaryPath("classic-explore-expected") + ".png";
  std::vector<std::string> arguments = c.options;
  arguments.insert(arguments.end(), {"--keys", c.keys, "--snapshot", out, file, "main"});
  const process::Outcome run = process::runVelvis(arguments);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> reference = c.referenceOptions;
  if (!c.referenceKeys.empty()) reference.insert(reference.end(), {"--keys", c.referenceKeys});
  reference.insert(reference.end(), {"--snapshot", expected, file, c.circuit});
  EXPECT_EQ(process::runVelvis(reference).exitStatus, 0);
  const std::string written = process::readWholeFile(out);
  EXPECT_FALSE(written.empty());
  EXPECT_TRUE(written == process::readWholeFile(expected));
  std::remove(out.c_str());
  std::remove(expected.c_str());
}

std::string repeated(const char* key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += std::string(keys.empty() ? "" : ",") + key;
  return keys;
}

// A click on a subcircuit's circle gives that circuit as its own snapshot
// draws it (fitted too), back the circuit above as it was viewed; a click
// elsewhere, and back or Enter at the top, only draw again. Catches the
// subcircuit drawn at the view above, a view lost on the way back, or a
// recorded place off by the scroll or the fitted origin.
TEST(ClassicExplore, ClickOpensTheSubcircuitAndBackReturns) {
  const SnapshotCase kCases[] = {
      {"click@400,200", {}, "alu4", {}, ""},  // its circle, at its location
      {"click@404,196", {}, "alu4", {}, ""},  // inside the circle's box
      {"click@400,200,back", {}, "main", {}, ""},
      {"click@400,200,right,down", {}, "alu4", {}, "right,down"},
      {"right,click@390,200,back", {}, "main", {}, "right"},
      {"click@380,100", {"--screen", "fit"}, "alu4", {"--screen", "fit"}, ""},
      {"click@380,100,back", {"--screen", "fit"}, "main", {"--screen", "fit"}, ""},
      {"click@660,300", {"--screen", "800x400"}, "zero4", {"--screen", "800x400"}, ""},
      {"click@10,10", {}, "main", {}, ""},   // nothing there
      {"click@410,200", {}, "main", {}, ""}, // beside the circle
      {"back", {}, "main", {}, ""},
      {"enter", {}, "main", {}, ""},  // no pointer in a script's keys
  };
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    expectSameSnapshots(kExamples + "/processor.circ", c);
  }
}

// Zoom draws the screen at a power of two of its size about the pointer;
// drag, Page Up and Down, Home and End move the view, never above or left of
// the origin. Catches a zoom about the wrong point, a pan by pixels instead of
// units, or a move past the origin.
TEST(ClassicExplore, ZoomAndPanDrawTheScreenOfThatView) {
  const SnapshotCase kCases[] = {
      {"wheelup@0,0", {}, "main", {"--screen", "320x175"}, ""},
      {"wheelup@0,0,wheelup@0,0", {}, "main", {"--screen", "160x88"}, ""},
      {"wheeldown@0,0", {}, "main", {"--screen", "1280x700"}, ""},
      {"wheelup@100,100,wheeldown@100,100", {}, "main", {}, ""},
      {"wheelup@200,100", {}, "main", {"--screen", "320x175"}, "right,right,right,right,right,right,right,right,right,right,down,down,down,down,down"},
      {"wheeldown@0,0,click@200,100", {}, "alu4", {}, ""},  // the pointer in pixels at zoom 1
      {"drag@300,100:-50,-30", {}, "main", {}, "right,right,right,right,right,down,down,down"},
      {"drag@300,100:50,30", {}, "main", {}, ""},  // held at the origin
      {"pgdn,end", {}, "main", {}, repeated("right", 64) + "," + repeated("down", 35)},
      {"pgdn,end,home,pgup", {}, "main", {}, ""},
      {"right,home", {}, "main", {}, ""},
  };
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    expectSameSnapshots(kExamples + "/processor.circ", c);
  }
}

// A subcircuit drawn as a box (its name is one the classic drawing knows)
// opens from anywhere in its box; a component of a library by that name does
// not. Catches a box not noted, or a library's component taken for a circuit.
TEST(ClassicExplore, BoxOfASubcircuitOpensItLibraryComponentsDoNot) {
  const std::string file = process::temporaryPath("classic-explore-box") + ".circ";
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<project source=\"2.7.1\" version=\"1.0\">\n"
         "  <circuit name=\"main\">\n"
         "    <comp loc=\"(200,100)\" name=\"alu\"/>\n"
         "    <comp lib=\"1\" loc=\"(400,100)\" name=\"alu\"/>\n"
         "    <wire from=\"(50,50)\" to=\"(150,50)\"/>\n"
         "  </circuit>\n"
         "  <circuit name=\"alu\">\n"
         "    <wire from=\"(60,60)\" to=\"(160,160)\"/>\n"
         "  </circuit>\n"
         "</project>\n";
  const SnapshotCase kCases[] = {
      {"click@185,150", {}, "alu", {}, ""},   // inside the 30 x 120 box left of and below its location
      {"click@385,150", {}, "main", {}, ""},  // the library's
      {"click@210,150", {}, "main", {}, ""},  // right of the box
  };
  for (const SnapshotCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    expectSameSnapshots(file, c);
  }
  std::remove(file.c_str());
}

// Pointer inputs explore one circuit's view: --all and --diff refuse them with a word.
TEST(ClassicExplore, PointerInputsRefusedWithAllAndDiff) {
  const std::string file = kExamples + "/processor.circ";
  const std::vector<std::vector<std::string>> kRuns = {
      {"--all", "--snapshot", "/tmp/velvis-never-%c.png", "--keys", "click@1,1", file},
      {"--diff", "--keys", "back", file, file, "main"},
  };
  for (const std::vector<std::string>& arguments : kRuns) {
    SCOPED_TRACE(arguments[0]);
    const process::Outcome run = process::runVelvis(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("not --all or --diff"), std::string::npos) << run.err;
  }
}

}  // namespace
