// The velvis program itself: exit statuses, options and the snapshot, seen
// from outside through its standard output, standard error and files.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

const std::string kCircuitFile =
    "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + "<circuit name=\"other\">\n</circuit>\n";

std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A PNG of the 640 x 350 screen: signature, then IHDR with width and height.
bool isScreenPng(const std::string& path) {
  const std::string bytes = process::readWholeFile(path);
  const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\x5e", 24);
  return bytes.compare(0, header.size(), header) == 0;
}

// Results turned into wrong exit statuses, or console text on the wrong stream.
TEST(VelvisProgram, ExitStatusIsTheLowByteOfTheResult) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string load = "Load \"" + file.path() + "\"\n";
  const std::string missing = file.folder() + "/missing.circ";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
  };
  const Case kCases[] = {
      {{}, 255, "\nUsage:\n\tvelvis filename.circ [circuit]\n\n"},
      {{missing}, 254, "Load \"" + missing + "\"\n"},
      {{file.folder()}, 254, "Load \"" + file.folder() + "\"\n"},
      {{file.path()}, 0, load + "  <circuit name=\"main\">\n<circuit name=\"other\">\n"},
      {{"--snapshot", file.folder() + "/shot.png", file.path(), "nosuch"}, 0, load},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.out);
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
  }
}

// --help and --version that run the viewer, fail, or write to standard error.
TEST(VelvisProgram, HelpAndVersionExitWithZero) {
  process::Outcome help = process::runVelvis({"--help", "missing.circ"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("Usage: velvis", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--snapshot"), std::string::npos);
  EXPECT_EQ(help.err, "");

  process::Outcome version = process::runVelvis({"missing.circ", "--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, std::string("velvis ") + VELVIS_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

// A bad command line that runs anyway, prints to standard output, or hides what was wrong.
TEST(VelvisProgram, BadOptionsExitWithTwoAndSayWhy) {
  fixture::CircuitFile file(kCircuitFile);
  struct Case {
    std::vector<std::string> arguments;
    const char* named;  // what the message must name
  };
  const Case kCases[] = {
      {{"--bogus", file.path()}, "--bogus"},
      {{file.path(), "main", "--snapshot"}, "--snapshot"},
      {{"--keys", "right,bogus,left", file.path(), "main"}, "bogus"},
      {{"--keys", "right,,left", file.path(), "main"}, "''"},
      {{"--keys"}, "--keys"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.arguments));
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
  }
}

// Options only taken before the positional arguments, or "--" not ending them.
TEST(VelvisProgram, OptionsGoAnywhereUntilDoubleDash) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/shot.png";
  const std::string drawn = "Load \"" + file.path() + "\"\nFound: \"main\"\n";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    bool snapshot;
  };
  const Case kCases[] = {
      {{"--snapshot", png, file.path(), "main"}, 0, drawn, true},
      {{file.path(), "main", "--snapshot", png}, 0, drawn, true},
      {{file.path(), "--snapshot", png, "main"}, 0, drawn, true},
      {{"--keys", "right,down", "--snapshot", png, "--", file.path(), "main"}, 0, drawn, true},
      {{"--snapshot", png, "--", "--keys", "main"}, 254, "Load \"--keys\"\n", false},
      {{"--snapshot", png, "--", "--help"}, 254, "Load \"--help\"\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.arguments));
    std::remove(png.c_str());
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(exists(png), c.snapshot);
  }
  std::remove(png.c_str());
}

// A picture written when nothing was drawn, or not written when something was.
TEST(VelvisProgram, SnapshotIsWrittenOnlyWhenGraphicsOpened) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/shot.png";
  struct Case {
    std::vector<std::string> positional;
    int exitStatus;
    bool snapshot;
  };
  const Case kCases[] = {
      {{file.path(), "main"}, 0, true},
      {{file.path()}, 0, false},
      {{file.path(), ""}, 0, false},
      {{file.path(), "nosuch"}, 0, false},
      {{file.folder() + "/missing.circ", "main"}, 254, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.positional));
    std::remove(png.c_str());
    std::vector<std::string> arguments = {"--snapshot", png};
    arguments.insert(arguments.end(), c.positional.begin(), c.positional.end());
    process::Outcome outcome = process::runVelvis(arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(exists(png), c.snapshot);
    if (c.snapshot) {
      EXPECT_TRUE(isScreenPng(png));
    }
  }
  std::remove(png.c_str());
}

// A snapshot that cannot be written reported as success, or without the file's name.
TEST(VelvisProgram, UnwritableSnapshotExitsWithOneNamingTheFile) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/no-such-folder/shot.png";
  process::Outcome outcome = process::runVelvis({"--snapshot", png, file.path(), "main"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.out, "Load \"" + file.path() + "\"\nFound: \"main\"\n");
  EXPECT_NE(outcome.err.find(png), std::string::npos) << outcome.err;
  EXPECT_FALSE(exists(png));
}

}  // namespace
