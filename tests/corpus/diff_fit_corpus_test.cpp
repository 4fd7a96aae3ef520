// Every circuit of every real circuit file against a copy with a few lines
// changed, with --screen fit: the overlay lies on the union of the two fitted
// rectangles and is, pixel for pixel, the two single pictures drawn there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "circuitfile/circuit_lines.h"
#include "support/changed_corpus.h"
#include "support/overlay_check.h"
#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "commands/diff_fit.h"

namespace {

namespace fs = std::filesystem;

using changed_corpus::changedCopy;
using changed_corpus::circuitNames;
using changed_corpus::corpusFiles;

// `velvis --screen fit FILE circuit` alone: its origin and size; empty when
// the file lacks the circuit or it draws nothing.
ViewRectangle singleFit(const std::string& path, const std::string& circuit) {
  auto viewer = std::make_unique<fixture::Viewer>();
  viewer->state.fitScreen = true;
  const char* arguments[2] = {path.c_str(), circuit.c_str()};
  EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::Done);
  if (!viewer->state.graphicsReady || picture::allAre(viewer->screen, kBackgroundColour)) return {{0, 0}, {}, true};
  return {viewer->state.schematic.view.scroll, {viewer->screen.width, viewer->screen.height}, false};
}

// The single picture at the view's origin and size, as the arrows would
// scroll it there; white where the file does not have the circuit.
std::unique_ptr<Surface> singleAt(const std::string& path, const std::string& circuit, const ViewRectangle& view) {
  auto viewer = std::make_unique<fixture::Viewer>(view.size);
  viewer->state.schematic.view.scroll = view.origin;
  const char* arguments[2] = {path.c_str(), circuit.c_str()};
  EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::Done);
  auto screen = picture::openScreen(view.size);
  picture::fill(*screen, kBackgroundColour);
  if (viewer->state.graphicsReady) std::memcpy(screen->pixels, viewer->screen.pixels, picture::pixelCount(*screen));
  return screen;
}

using overlay_check::overlayOf;

class DiffFitCorpusFile : public testing::TestWithParam<fs::path> {};

// A side drawn at its own fit or at the previous circuit's, or a union that
// cuts off what either file draws.
TEST_P(DiffFitCorpusFile, OverlayIsBothSidesAtTheUnitedFit) {
  const fs::path& path = GetParam();
  fixture::CircuitFile changed(changedCopy(path), "changed.circ");
  auto run = std::make_unique<DiffRun>();
  std::FILE* console = std::tmpfile();
  run->console = console;
  run->fitScreen = true;
  startDiffRun(*run, path.c_str(), changed.path().c_str(), {});
  int unfitted = 0;
  for (const std::string& circuit : circuitNames(path)) {
    SCOPED_TRACE(path.filename().string() + ": circuit \"" + circuit + "\"");
    const DiffFitOutcome fit = fitDiffView(*run, circuit.c_str());
    ASSERT_NE(fit, DiffFitOutcome::Trouble);
    if (fit == DiffFitOutcome::DoesNotFit) {
      ++unfitted;
      continue;
    }
    ASSERT_EQ(drawDiff(*run, circuit.c_str()), DiffDrawOutcome::Drawn);
    const ViewRectangle view = {run->older.schematic.view.scroll, run->older.screenSize, false};
    const ViewRectangle united =
        uniteViewRectangles(singleFit(path.string(), circuit), singleFit(changed.path(), circuit));
    EXPECT_EQ(view.origin.x, united.origin.x);
    EXPECT_EQ(view.origin.y, united.origin.y);
    EXPECT_TRUE(view.size == united.size);
    EXPECT_EQ(run->overlay.width, view.size.width);
    EXPECT_EQ(run->overlay.height, view.size.height);
    EXPECT_TRUE(overlayOf(run->overlay, *singleAt(path.string(), circuit, view),
                          *singleAt(changed.path(), circuit, view)));
  }
  std::fclose(console);
  RecordProperty("circuits_too_large", unfitted);
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, DiffFitCorpusFile, testing::ValuesIn(corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DiffFitCorpusFile);

}  // namespace
