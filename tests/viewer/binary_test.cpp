// The velvis program itself: exit statuses, options and the snapshot, seen
// from outside through its standard output, standard error and files.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

// Results turned into wrong exit statuses, console text on the wrong stream,
// a file that cannot be read without the file and the system's reason, a
// listing written twice because --screen fit measured first, or a snapshot
// of a circuit not in the file reported as success.
TEST(VelvisProgram, ExitStatusIsTheLowByteOfTheResult) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string load = "Load \"" + file.path() + "\"\n";
  const std::string missing = file.folder() + "/missing.circ";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    std::string err;
  };
  const Case kCases[] = {
      {{}, 255, "\nUsage:\n\tvelvis filename.circ [circuit]\n\n", "Try 'velvis --help'.\n"},
      {{missing}, 254, "Load \"" + missing + "\"\n",
       "velvis: cannot open '" + missing + "': No such file or directory\n"},
      {{file.folder()}, 254, "Load \"" + file.folder() + "\"\n",
       "velvis: cannot read '" + file.folder() + "': Is a directory\n"},
      {{"--screen", "fit", "--snapshot", file.folder() + "/shot.png", missing, "main"}, 254, "Load \"" + missing + "\"\n",
       "velvis: cannot open '" + missing + "': No such file or directory\n"},
      {{file.path()}, 0, load + "  <circuit name=\"main\">\n<circuit name=\"other\">\n", ""},
      {{"--screen", "fit", file.path()}, 0, load + "  <circuit name=\"main\">\n<circuit name=\"other\">\n", ""},
      {{"--snapshot", file.folder() + "/shot.png", file.path(), "nosuch"}, 1, load,
       "velvis: no circuit 'nosuch' in '" + file.path() + "'; nothing written\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.out);
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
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
  EXPECT_EQ(version.out.rfind(std::string("velvis ") + VELVIS_VERSION + " (window: ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

// A --version that names a window the program could not open, or none where
// the installed layout (bin/ and lib/velvis/) has one.
TEST(VelvisProgram, VersionNamesTheWindowModuleWhereTheProgramFindsIt) {
  namespace fs = std::filesystem;
  const std::string sdl = std::string("velvis ") + VELVIS_VERSION + " \\(window: SDL [0-9]+\\.[0-9]+\\.[0-9]+\\)\n";
  const std::string none = std::string("velvis ") + VELVIS_VERSION + " \\(window: none\\)\n";
  const std::string withModule = VELVIS_WINDOW_MODULE[0] != '\0' ? sdl : none;
  struct Case {
    const char* layout;
    const char* modulePlace;  // where a module goes, relative to the program's folder; empty for none
    bool damaged;             // a module file that is not a shared object
    std::string expected;     // a regular expression for standard output
  };
  const Case kCases[] = {
      {"beside the program, as in a build", "velvis-window.so", false, withModule},
      {"installed under ../lib/velvis", "../lib/velvis/velvis-window.so", false, withModule},
      {"no module anywhere", "", false, none},
      {"a damaged module", "velvis-window.so", true, none},
  };
  fixture::CircuitFile scratch("");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.layout);
    const fs::path root = fs::path(scratch.folder()) / "tree";
    fs::create_directories(root / "bin");
    const fs::path program = root / "bin" / "velvis";
    fs::copy_file(VELVIS_BINARY, program);
    if (c.modulePlace[0] != '\0') {
      const fs::path module = root / "bin" / c.modulePlace;
      fs::create_directories(module.parent_path());
      if (c.damaged || VELVIS_WINDOW_MODULE[0] == '\0') std::ofstream(module) << "not ELF";
      else fs::copy_file(VELVIS_WINDOW_MODULE, module);
    }
    process::Outcome version = process::runVelvis({"--version"}, "", program.string());
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex(c.expected))) << version.out;
    EXPECT_EQ(version.err, "");
    fs::remove_all(root);
  }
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
      {{file.path(), "-xy"}, "unknown option '-x'"},  // not the argument before the group
      {{file.path(), "--all=yes"}, "unknown option '--all=yes'"},
      {{file.path(), "main", "--snapshot"}, "--snapshot"},
      {{"--keys", "right,bogus,left", file.path(), "main"}, "bogus"},
      {{"--keys", "right,,left", file.path(), "main"}, "''"},
      {{"--keys"}, "--keys"},
      {{"--snapshot", "", file.path(), "main"}, "invalid --snapshot value '': the file name is empty"},
      {{"--snapshot=", file.path(), "main"}, "invalid --snapshot value ''"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.arguments));
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
  }
}

// A screen size that is malformed or out of range but runs anyway, or is
// refused without naming what is wrong.
TEST(VelvisProgram, BadScreenSizesExitWithTwoAndNameTheLimit) {
  fixture::CircuitFile file(kCircuitFile);
  struct Case {
    const char* value;
    const char* named;  // what the message must say
  };
  const Case kCases[] = {
      {"0x350", "1 to 32767"},        {"640x0", "1 to 32767"},    {"640", "WxH"},
      {"x350", "WxH"},                {"640x350x2", "WxH"},       {"99999x10", "1 to 32767"},
      {"20000x20000", "134217728"},   {"-5x10", "WxH"},           {"640x 350", "WxH"},
      {"", "WxH"},                    {"1e3x10", "WxH"},          {"9999999999x1", "WxH"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--screen", c.value, file.path(), "main"},
          std::vector<std::string>{std::string("--screen=") + c.value, file.path(), "main"}}) {
      process::Outcome outcome = process::runVelvis(arguments);
      EXPECT_EQ(outcome.exitStatus, 2);
      EXPECT_EQ(outcome.out, "") << "nothing is read before the options are checked";
      EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
      EXPECT_NE(outcome.err.find(std::string("'") + c.value + "'"), std::string::npos) << outcome.err;
    }
  }
}

// A snapshot of the default size whatever the screen asked for.
TEST(VelvisProgram, SnapshotHasTheSizeOfTheScreen) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/sized.png";
  const struct {
    const char* value;
    unsigned width, height;
  } kCases[] = {{"1x1", 1, 1}, {"1280x700", 1280, 700}, {"641X351", 641, 351}, {"32767x1", 32767, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    process::Outcome outcome = process::runVelvis({"--screen", c.value, "--snapshot", png, file.path(), "main"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::string bytes = process::readWholeFile(png);
    ASSERT_GE(bytes.size(), 24u);
    auto bigEndian = [&](std::size_t at) {
      return unsigned{static_cast<unsigned char>(bytes[at])} << 24 | unsigned{static_cast<unsigned char>(bytes[at + 1])} << 16 |
             unsigned{static_cast<unsigned char>(bytes[at + 2])} << 8 | unsigned{static_cast<unsigned char>(bytes[at + 3])};
    };
    EXPECT_EQ(bigEndian(16), c.width);
    EXPECT_EQ(bigEndian(20), c.height);
  }
  std::remove(png.c_str());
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
    const std::string opened = c.exitStatus == 254 ? c.out.substr(6, c.out.size() - 8) : "";
    EXPECT_EQ(outcome.err, opened.empty() ? "" : "velvis: cannot open '" + opened + "': No such file or directory\n");
    EXPECT_EQ(exists(png), c.snapshot);
  }
  std::remove(png.c_str());
}

// Every mode with its options before, between and after the positional
// arguments: how many of them were kept was decided before a later --diff
// was seen, and the run read a circuit name that was never set (SIGSEGV).
TEST(VelvisProgram, EveryModeTakesItsOptionsAnywhere) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string changed = file.folder() + "/changed.circ";
  std::ofstream(changed) << "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 90, 10));
  const std::string png = file.folder() + "/shot.png";
  const std::string pattern = file.folder() + "/all-%c.png";
  using Words = std::vector<std::string>;
  struct Case {
    const char* mode;
    std::vector<Words> options;  // each group stays together
    Words positional;
    int exitStatus;
  };
  const Case kCases[] = {
      {"listing", {{"--keys", "esc"}, {"--screen", "800x400"}}, {file.path()}, 0},
      {"snapshot", {{"--snapshot", png}, {"--keys", "right"}}, {file.path(), "main"}, 0},
      {"all", {{"--all"}, {"--snapshot", pattern}}, {file.path()}, 0},
      {"diff listing", {{"--diff"}}, {file.path(), changed}, 1},
      {"diff snapshot", {{"--diff"}, {"--snapshot", png}}, {file.path(), changed, "main"}, 1},
      {"diff all", {{"--all"}, {"--snapshot", pattern}, {"--diff"}}, {file.path(), changed}, 1},
  };
  for (const Case& c : kCases) {
    process::Outcome first;
    for (std::size_t at = 0; at <= c.positional.size(); ++at) {  // the options go in before positional `at`
      Words arguments(c.positional.begin(), c.positional.begin() + at);
      for (const Words& group : c.options) arguments.insert(arguments.end(), group.begin(), group.end());
      arguments.insert(arguments.end(), c.positional.begin() + at, c.positional.end());
      SCOPED_TRACE(std::string(c.mode) + ":" + joined(arguments));
      process::Outcome outcome = process::runVelvis(arguments);
      EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.err;
      if (at == 0) first = outcome;
      EXPECT_EQ(outcome.out, first.out);
      EXPECT_EQ(outcome.err, first.err);
    }
    std::filesystem::remove(png);
    for (const char* name : {"/all-main.png", "/all-other.png"}) std::filesystem::remove(file.folder() + name);
  }
  std::filesystem::remove(changed);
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
      {{file.path()}, 1, false},      // a listing: no circuit named
      {{file.path(), ""}, 1, false},
      {{file.path(), "nosuch"}, 1, false},  // a script must not take nothing for a picture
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

// A snapshot asked for without a circuit name: the listing ended with 0 and
// no word that nothing was written.
TEST(VelvisProgram, SnapshotWithoutACircuitSaysNothingWasWritten) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/shot.png";
  const std::string listing = "Load \"" + file.path() + "\"\n  <circuit name=\"main\">\n<circuit name=\"other\">\n";
  const std::string said = "velvis: no circuit named; nothing written\n";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    std::string err;
  };
  const Case kCases[] = {
      {{"--snapshot", png, file.path()}, 1, listing, said},
      {{"--snapshot", png, "--watch", file.path(), ""}, 1, listing, said},
      {{"--snapshot", "-", file.path()}, 1, "", listing + said},  // the listing makes way for the picture
      {{"--diff", "--snapshot", png, file.path(), file.path()}, 2, "=\tmain\n=\tother\n", said},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.arguments));
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_FALSE(exists(png));
  }
}

// Words after the circuit name dropped without a word: an unquoted name with
// spaces drew another circuit, or nothing, and the user was not told why.
TEST(VelvisProgram, ExtraArgumentsAreNamedAndIgnored) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/shot.png";
  process::Outcome outcome = process::runVelvis({"--snapshot", png, file.path(), "main", "Bit", "--", "two words"});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.out, "Load \"" + file.path() + "\"\nFound: \"main\"\n");
  EXPECT_EQ(outcome.err,
            "velvis: ignoring extra argument 'Bit'; quote a circuit name that has spaces\n"
            "velvis: ignoring extra argument 'two words'; quote a circuit name that has spaces\n");
  EXPECT_TRUE(isScreenPng(png));
  std::remove(png.c_str());

  process::Outcome listing = process::runVelvis({file.path(), "", "x"});
  EXPECT_EQ(listing.exitStatus, 0);
  EXPECT_EQ(listing.out, "Load \"" + file.path() + "\"\n  <circuit name=\"main\">\n<circuit name=\"other\">\n");
  EXPECT_EQ(listing.err, "velvis: ignoring extra argument 'x'; quote a circuit name that has spaces\n");
}

// A listing or a help text lost on a full disk reported as success: the
// console's writes were never checked.
TEST(VelvisProgram, ConsoleThatCannotBeWrittenFailsTheRun) {
  fixture::CircuitFile file(kCircuitFile);
  const std::string png = file.folder() + "/shot.png";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
  };
  const Case kCases[] = {
      {{file.path()}, 1},
      {{"--help"}, 1},
      {{"--version"}, 1},
      {{"--snapshot", png, file.path(), "main"}, 1},
      {{"--diff", file.path(), file.path()}, 1},  // the listing of two files
      {{file.folder() + "/missing.circ"}, 254},  // the earlier failure keeps its status
      {{}, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(joined(c.arguments));
    process::Outcome outcome = process::runVelvis(c.arguments, "/dev/full");
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_NE(outcome.err.find("velvis: cannot write to standard output"), std::string::npos) << outcome.err;
  }
  // The picture takes standard output and the console goes to standard error.
  process::Outcome streamed = process::runVelvis({"--snapshot", "-", file.path(), "main"}, "/dev/full");
  EXPECT_EQ(streamed.exitStatus, 1);
  EXPECT_NE(streamed.err.find("velvis: cannot write -: No space left on device"), std::string::npos) << streamed.err;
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
