// Every circuit of every real circuit file against a copy with a few lines
// changed: the overlay of --diff is, pixel for pixel, the two single pictures
// over each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "circuitfile/circuit_lines.h"
#include "support/changed_corpus.h"
#include "support/overlay_check.h"
#include "support/picture.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"
#include "commands/diff_run.h"

namespace {

namespace fs = std::filesystem;

using changed_corpus::changedCopy;
using changed_corpus::circuitNames;
using changed_corpus::corpusFiles;

// The single picture, white where the file does not have the circuit.
std::unique_ptr<Surface> singlePicture(const std::string& path, const std::string& circuit) {
  fixture::RunResult single = fixture::run(path, circuit.c_str());
  auto screen = picture::openScreen();
  picture::fill(*screen, kBackgroundColour);
  if (single.viewer->state.graphicsReady) {
    std::memcpy(screen->pixels, single.viewer->screen.pixels, picture::pixelCount(*screen));
  }
  return screen;
}

using overlay_check::overlayOf;

class DiffCorpusFile : public testing::TestWithParam<fs::path> {};

// One pass drawn over the other's screen, a colour left from the previous
// circuit, or a side that lacks a circuit not white.
TEST_P(DiffCorpusFile, OverlayIsTheTwoSinglePicturesOverEachOther) {
  const fs::path& path = GetParam();
  fixture::CircuitFile changed(changedCopy(path), "changed.circ");
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, path.c_str(), changed.path().c_str(), {});
  int differing = 0;
  for (const std::string& circuit : circuitNames(path)) {
    SCOPED_TRACE(path.filename().string() + ": circuit \"" + circuit + "\"");
    ASSERT_EQ(drawDiff(*run, circuit.c_str()), DiffDrawOutcome::Drawn);
    EXPECT_TRUE(overlayOf(run->overlay, *singlePicture(path.string(), circuit),
                          *singlePicture(changed.path(), circuit)));
    differing += run->counts.differing != 0;
  }
  RecordProperty("circuits_that_differ", differing);
}

struct ListingCheck {
  std::string older, newer;
  std::size_t visited = 0;
};

// The line changes of a circuit as a collection from the start of each file finds them.
LineChanges linesFromTheStart(const ListingCheck& check, const std::string& circuit) {
  std::FILE* streams[2] = {std::fopen(check.older.c_str(), "rb"), std::fopen(check.newer.c_str(), "rb")};
  FileCircuits files[2];
  for (int i = 0; i < 2; ++i) collectCircuitLines(streams[i], files[i], circuit.c_str());
  const auto only = [](FileCircuits& file) { return file.circuits.empty() ? nullptr : &file.circuits[0]; };
  LineChanges changes;
  std::FILE* unreadable = nullptr;
  EXPECT_TRUE(compareCircuitLines(only(files[0]), streams[0], only(files[1]), streams[1], changes, unreadable));
  for (std::FILE* stream : streams) std::fclose(stream);
  return changes;
}

bool checkListedCircuit(DiffRun& run, CircuitDiff& circuit, void* context) {
  auto& check = *static_cast<ListingCheck*>(context);
  ++check.visited;
  SCOPED_TRACE("circuit \"" + circuit.name + "\"");
  EXPECT_TRUE(overlayOf(run.overlay, *singlePicture(check.older, circuit.name), *singlePicture(check.newer, circuit.name)));
  if (circuit.picturesDiffer) {
    const LineChanges expected = linesFromTheStart(check, circuit.name);
    EXPECT_EQ(circuit.summary.lines.wiresOnlyInOld, expected.wiresOnlyInOld);
    EXPECT_EQ(circuit.summary.lines.wiresOnlyInNew, expected.wiresOnlyInNew);
    EXPECT_EQ(circuit.summary.lines.componentsOnlyInOld, expected.componentsOnlyInOld);
    EXPECT_EQ(circuit.summary.lines.componentsOnlyInNew, expected.componentsOnlyInNew);
  }
  return true;
}

// The listing's passes, each started at its circuit's first header and ended
// with it, draw or count what passes from the start of the files do not.
TEST_P(DiffCorpusFile, ListingStartsEachCircuitWhereItsPassesWould) {
  const fs::path& path = GetParam();
  SCOPED_TRACE(path.filename().string());
  fixture::CircuitFile changed(changedCopy(path), "changed.circ");
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, path.c_str(), changed.path().c_str(), {});
  run->console = std::tmpfile();
  ListingCheck check{path.string(), changed.path()};
  EXPECT_NE(listDiffCircuits(*run, checkListedCircuit, &check), RunOutcome::DiffTrouble);
  EXPECT_EQ(check.visited, circuitNames(path).size());
  std::fclose(run->console);
}

// The SVG of an overlay whose sides' records are stale, drawn in their own
// colours, or missing a side: every circuit of each file, rasterised.
TEST_P(DiffCorpusFile, OverlaySvgDrawsAsTheOverlay) {
  SKIP_WITHOUT_SVG_TOOLS();
  const fs::path& path = GetParam();
  fixture::CircuitFile changed(changedCopy(path), "changed.circ");
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, path.c_str(), changed.path().c_str(), {});
  recordDiffSides(*run);
  const std::vector<std::string> circuits = circuitNames(path);
  const std::string svgPath = changed.folder() + "/overlay.svg";
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    SCOPED_TRACE(path.filename().string() + ": circuit \"" + circuits[i] + "\"");
    ASSERT_EQ(drawDiff(*run, circuits[i].c_str()), DiffDrawOutcome::Drawn);
    {
      std::ofstream out(svgPath, std::ios::binary);
      out << svgOverlayDocument(run->overlay, run->olderRecord, run->newerRecord, circuits[i].c_str());
    }
    EXPECT_TRUE(svgcheck::svgDrawsPicture(svgPath, svgcheck::imageOf(run->overlay)));
  }
  std::remove(svgPath.c_str());
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, DiffCorpusFile, testing::ValuesIn(corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DiffCorpusFile);

}  // namespace
