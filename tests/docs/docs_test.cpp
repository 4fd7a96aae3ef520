// What ships beside the program: the README's picture and usage text, and the
// example circuits, checked against the current build.

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "schematic/catalogue.h"
#include "support/stored_line.h"
#include "support/velvis_process.h"
#include "commands/options.h"

namespace {

const std::string kSourceDir = VELVIS_SOURCE_DIR;

// A PNG decoded to 8-bit RGB, whatever its colour type and palette.
struct RgbImage {
  bool decoded = false;
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> pixels;
};

RgbImage decodePng(const std::string& path) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  image.decoded = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
  image.width = png.width;
  image.height = png.height;
  png_image_free(&png);
  return image;
}

// How many pixels differ, and where the first one is, for the failure message.
std::string describeDifference(const RgbImage& committed, const RgbImage& drawn) {
  if (committed.width != drawn.width || committed.height != drawn.height) {
    return "sizes differ: " + std::to_string(committed.width) + " x " + std::to_string(committed.height) +
           " committed, " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) + " drawn";
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < drawn.pixels.size(); i += 3) {
    if (std::equal(drawn.pixels.begin() + i, drawn.pixels.begin() + i + 3, committed.pixels.begin() + i)) continue;
    if (differing++ == 0) first = i / 3;
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % drawn.width) + ", " +
         std::to_string(first / drawn.width) + ")";
}

std::string readText(const std::string& path) { return process::readWholeFile(path); }

std::vector<std::string> exampleFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/examples")) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The circuit names of a file, from the header lines that listing mode prints.
std::vector<std::string> circuitNames(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path);
  const std::string marker = "<circuit name=\"";
  for (std::string line; std::getline(in, line);) {
    std::size_t start = line.find(marker);
    if (start == std::string::npos) continue;
    start += marker.size();
    names.push_back(line.substr(start, line.find('"', start) - start));
  }
  return names;
}

// Draws the picture again with `options` and compares it with the one in docs/.
void expectDocsPictureIsCurrent(const std::string& picture, std::vector<std::string> options) {
  const std::string committedPath = kSourceDir + "/docs/" + picture;
  const std::string drawnPath = process::temporaryPath("docs") + ".png";
  options.insert(options.begin(), {"--snapshot", drawnPath});
  process::Outcome outcome = process::runVelvis(options);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;

  const RgbImage committed = decodePng(committedPath);
  const RgbImage drawn = decodePng(drawnPath);
  std::remove(drawnPath.c_str());
  ASSERT_TRUE(committed.decoded) << "cannot decode " << committedPath;
  ASSERT_TRUE(drawn.decoded) << "cannot decode the snapshot";
  EXPECT_EQ(describeDifference(committed, drawn), "")
      << "docs/" << picture << " is stale; run scripts/update-docs-picture";
}

// The README's picture went stale: the drawing or the example changed and
// scripts/update-docs-picture was not run.
TEST(DocsPicture, ShowcaseIsWhatTheBuildDraws) {
  expectDocsPictureIsCurrent("showcase.png", {kSourceDir + "/examples/showcase.circ", "main"});
}

// The README's whole board went stale, or --screen fit changed its size or place.
TEST(DocsPicture, WholeBoardIsWhatTheBuildFits) {
  expectDocsPictureIsCurrent("computer-machine.png",
                             {"--screen", "fit", kSourceDir + "/examples/computer.circ", "machine"});
}

// The README's pair of styles went stale: either style's drawing, its fit, or
// examples/processor.circ changed and scripts/update-docs-picture was not run.
TEST(DocsPicture, BothStylesAreWhatTheBuildFits) {
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    expectDocsPictureIsCurrent("processor-" + std::string(style) + ".png",
                               {"--style", style, "--screen", "fit", kSourceDir + "/examples/processor.circ", "main"});
    EXPECT_NE(readText(kSourceDir + "/README.md").find("](docs/processor-" + std::string(style) + ".png)"),
              std::string::npos);
  }
}

// The README's comparison picture went stale, as the one above.
TEST(DocsPicture, DiffIsWhatTheBuildDraws) {
  const std::string committedPath = kSourceDir + "/docs/diff.png";
  const std::string drawnPath = process::temporaryPath("diff") + ".png";
  process::Outcome outcome = process::runVelvis({"--diff", "--snapshot", drawnPath, kSourceDir + "/examples/showcase.circ",
                                                 kSourceDir + "/docs/showcase-edited.circ", "main"});
  ASSERT_EQ(outcome.exitStatus, 1) << outcome.err;
  EXPECT_EQ(outcome.out, "main: 2 moved, wires -2 +2\n");

  const RgbImage committed = decodePng(committedPath);
  const RgbImage drawn = decodePng(drawnPath);
  std::remove(drawnPath.c_str());
  ASSERT_TRUE(committed.decoded) << "cannot decode " << committedPath;
  ASSERT_TRUE(drawn.decoded) << "cannot decode the snapshot";
  EXPECT_EQ(describeDifference(committed, drawn), "") << "docs/diff.png is stale; run scripts/update-docs-picture";
}

// The README's SVG went stale: the drawing, the SVG writer or the example
// changed and scripts/update-docs-picture was not run.
TEST(DocsPicture, LatchSvgIsWhatTheBuildWrites) {
  const std::string committedPath = kSourceDir + "/docs/latch.svg";
  const std::string base = process::temporaryPath("latch");
  const std::string drawnPath = base + ".svg";
  process::Outcome outcome =
      process::runVelvis({"--snapshot", drawnPath, kSourceDir + "/examples/gates.circ", "latch"});
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  const std::string committed = readText(committedPath);
  const std::string drawn = readText(drawnPath);
  std::remove(drawnPath.c_str());
  std::remove(base.c_str());
  ASSERT_FALSE(committed.empty()) << "cannot read " << committedPath;
  EXPECT_TRUE(committed == drawn) << "docs/latch.svg is stale; run scripts/update-docs-picture";
  EXPECT_NE(readText(kSourceDir + "/README.md").find("](docs/latch.svg)"), std::string::npos);
}

// An example that lists a circuit the viewer then cannot draw, or a renamed
// circuit that the README and scripts/run still open.
TEST(ExampleFiles, EveryCircuitDraws) {
  const std::vector<std::string> files = exampleFiles();
  ASSERT_FALSE(files.empty());
  const std::string shot = process::temporaryPath("example") + ".png";
  for (const std::string& file : files) {
    for (const std::string& name : circuitNames(file)) {
      SCOPED_TRACE(file + " " + name);
      std::remove(shot.c_str());
      process::Outcome outcome = process::runVelvis({"--snapshot", shot, file, name});
      EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
      EXPECT_NE(outcome.out.find("Found: \"" + name + "\"\n"), std::string::npos) << outcome.out;
      EXPECT_EQ(access(shot.c_str(), F_OK), 0) << "no snapshot written";
    }
  }
  std::remove(shot.c_str());
  const std::vector<std::string> showcase = circuitNames(kSourceDir + "/examples/showcase.circ");
  EXPECT_NE(std::find(showcase.begin(), showcase.end(), "main"), showcase.end());
}

// An example added to examples/ (and so installed) that the README's table, or
// the installed README's, does not describe.
TEST(ExampleFiles, EachHasARowInBothReadmeTables) {
  for (const std::string& readmePath : {kSourceDir + "/README.md", kSourceDir + "/packaging/README.md"}) {
    const std::string readme = readText(readmePath);
    ASSERT_FALSE(readme.empty()) << readmePath;
    for (const std::string& file : exampleFiles()) {
      const std::string row = "| `" + std::filesystem::path(file).filename().string() + "` |";
      EXPECT_NE(readme.find(row), std::string::npos) << readmePath << " has no row " << row;
    }
  }
}

// A component kind the viewer knows that no example shows, for instance a row
// added to the catalogue, or an example line that an earlier row hides.
TEST(ExampleFiles, ShowEveryCatalogueRow) {
  std::vector<bool> shown(kComponentCatalogueSize, false);
  for (const std::string& file : exampleFiles()) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (line.find("<comp") == std::string::npos) continue;
      StoredLine stored;
      const LineBuffer& current = setLine(stored, line.data(), line.size());
      const CatalogueRow* row = findCatalogueRow(current);
      if (row) shown[static_cast<std::size_t>(row - kComponentCatalogue)] = true;
    }
  }
  for (std::size_t i = 0; i < kComponentCatalogueSize; ++i) {
    EXPECT_TRUE(shown[i]) << "no example shows " << kComponentCatalogue[i].matchText;
  }
}

// The README's usage section drifted from what `velvis --help` prints.
TEST(Readme, HoldsTheHelpTextWordForWord) {
  const std::string readme = readText(kSourceDir + "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_NE(readme.find(kHelpText), std::string::npos)
      << "copy the output of `velvis --help` into README.md's usage block";
}

}  // namespace

namespace {

// The README's "For courses" drifted from the program: its rules example
// from docs/check-rules.example.json, or what it says --check prints for
// docs/alice.circ from what velvis prints, run as the README runs it.
TEST(Readme, ShowsTheRulesExampleAndWhatCheckPrints) {
  const std::string readme = readText(kSourceDir + "/README.md");
  const std::string rules = readText(kSourceDir + "/docs/check-rules.example.json");
  ASSERT_FALSE(rules.empty());
  EXPECT_NE(readme.find("```\n" + rules + "```\n"), std::string::npos) << "copy the rules example into README.md";
  const std::string command = "$ velvis --check docs/check-rules.example.json docs/alice.circ\n";
  const std::size_t shown = readme.find(command);
  ASSERT_NE(shown, std::string::npos) << "README.md shows no run of --check";
  const std::size_t start = shown + command.size();
  const std::string lines = readme.substr(start, readme.find("```", start) - start);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(kSourceDir.c_str()), 0);
  const process::Outcome run = process::runVelvis({"--check", "docs/check-rules.example.json", "docs/alice.circ"});
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, lines);
}

}  // namespace
