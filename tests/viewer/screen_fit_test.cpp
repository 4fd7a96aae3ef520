// --screen fit: the origin and size from the box of the ink, and the picture
// as the circuit drawn on an unbounded screen, cropped to that rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "viewer/screen_fit.h"

namespace {

namespace fs = std::filesystem;
using fixture::attribute;
using fixture::circuit;
using fixture::component;
using fixture::wire;

// The circuit drawn at scroll (0, 0) on the unbounded (sparse) screen.
struct Unbounded {
  Surface screen;
  bool found = false;
  bool drawn = false;
  PixelBox ink = {};
};

void drawUnbounded(const std::string& path, const char* name, Unbounded& out) {
  fixture::Viewer viewer;
  viewer.state.fileName = path.c_str();
  viewer.state.requestedCircuit = name;
  ASSERT_EQ(runMeasuringPass(viewer.state, out.screen, out.found), PassOutcome::Finished);
  out.drawn = findInk(*out.screen.tiles, out.ink);
}

std::unique_ptr<fixture::Viewer> runFitted(const std::string& path, const char* name, int& result,
                                           const char* keys = "") {
  auto viewer = std::make_unique<fixture::Viewer>();
  viewer->state.fitScreen = true;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  if (keys[0] != '\0') {
    EXPECT_TRUE(parseKeyList(keys, viewer->keys, bad, badLength));
  }
  const char* arguments[2] = {path.c_str(), name};
  result = runViewer(viewer->state, 2, arguments);
  return viewer;
}

// The fitted screen is exactly the unbounded picture inside the rectangle at
// the scroll offset, and the unbounded picture has no ink outside it.
void expectCropOfUnbounded(const Unbounded& unbounded, const fixture::Viewer& fitted) {
  const Surface& screen = fitted.screen;
  const ScrollOffset origin = fitted.state.schematic.view.scroll;
  if (unbounded.drawn) {
    EXPECT_GE(unbounded.ink.left, origin.x);
    EXPECT_GE(unbounded.ink.top, origin.y);
    EXPECT_LT(unbounded.ink.right, origin.x + screen.width);
    EXPECT_LT(unbounded.ink.bottom, origin.y + screen.height);
  }
  long long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (pixelAt(screen, x, y) == pixelAt(unbounded.screen, origin.x + x, origin.y + y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  EXPECT_EQ(differing, 0) << "the first at (" << firstX << ", " << firstY << ") of the " << screen.width << " x "
                          << screen.height << " screen at (" << origin.x << ", " << origin.y << ")";
}

// Rounding to the scroll grid, the margin and the left and top limit at 0.
TEST(FitAroundInk, OriginOnTheGridWithTheMarginAndSizeAfterTheInk) {
  struct Case {
    PixelBox ink;
    int x0, y0;
    long long width, height;
  };
  const Case kCases[] = {
      {{0, 0, 0, 0}, 0, 0, 11, 11},            // ink at the origin: no room for a margin before it
      {{19, 5, 100, 50}, 0, 0, 111, 61},       // less than 20: the origin stays at 0
      {{20, 20, 100, 100}, 10, 10, 101, 101},  // exactly the margin before the ink
      {{29, 35, 29, 35}, 10, 20, 30, 26},      // rounded down onto the grid of 10
      {{1000, 2000, 1500, 2300}, 990, 1990, 521, 321},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ink.left << "," << c.ink.top);
    const ScreenFit fit = fitAroundInk(&c.ink);
    EXPECT_EQ(fit.check, FitCheck::Fits);
    EXPECT_EQ(fit.origin.x, c.x0);
    EXPECT_EQ(fit.origin.y, c.y0);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
  }
  const ScreenFit empty = fitAroundInk(nullptr);
  EXPECT_EQ(empty.width, 640);
  EXPECT_EQ(empty.height, 350);
  EXPECT_EQ(empty.origin.x, 0);
}

// A fit larger than a screen may be, or one that would show more than was measured.
TEST(FitAroundInk, RefusesWhatNoScreenHolds) {
  const PixelBox wide = {0, 0, 32766, 10};
  EXPECT_EQ(fitAroundInk(&wide).check, FitCheck::TooLarge);
  EXPECT_EQ(fitAroundInk(&wide).width, 32777);
  const PixelBox big = {0, 0, 20000, 20000};  // each side allowed, too many pixels
  EXPECT_EQ(fitAroundInk(&big).check, FitCheck::TooLarge);
  const PixelBox far = {20000, 0, 32760, 10};  // 12781 wide, but past column 32766
  EXPECT_EQ(fitAroundInk(&far).check, FitCheck::PastMeasuredEdge);
  const PixelBox edge = {20000, 0, 32756, 10};
  EXPECT_EQ(fitAroundInk(&edge).check, FitCheck::Fits);
}

struct FixtureCase {
  const char* what;
  std::string body;
  int result;
  ScreenSize size;
  ScrollOffset origin;
};

const FixtureCase kFixtures[] = {
    {"a circuit at the origin", wire(0, 0, 50, 0) + component("AND Gate", 60, 30), 0, {71, 66}, {0, 0}},
    {"far from the origin", component("AND Gate", 1050, 825) + wire(1060, 840, 1200, 840), 0, {221, 71}, {990, 790}},
    {"a box on the grid, the margin exactly 10", component("Register", 130, 120), 0, {51, 61}, {90, 90}},
    {"a box touching the left and top edge", component("Button", 10, 5), 0, {21, 21}, {0, 0}},
    {"only a wire", wire(305, 407, 305, 600), 0, {26, 221}, {290, 390}},
    {"an empty circuit", "", 0, {640, 350}, {0, 0}},
    {"components beyond the limit draw nothing", component("AND Gate", 70050, 70025) + wire(100, 100, 200, 100),
     0, {121, 21}, {90, 90}},
    {"a wire past the limit", wire(0, 10, 40000, 10), 2, {640, 350}, {0, 0}},
    {"a wire far out to the measured edge", wire(20000, 10, 32760, 10), 2, {640, 350}, {0, 0}},
    {"a label, a text and a splitter",
     component("Register", 430, 220) + attribute("label", "PC") + component("Text", 200, 300) +
         attribute("text", "hello") + component("Splitter", 250, 250) + attribute("fanout", "4"),
     0, {271, 133}, {170, 180}},
};

// The fit rule and the crop on small circuits, one per kind of edge.
TEST(ScreenFit, FixturesAreCropsOfTheUnboundedPicture) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(circuit("main", c.body));
    int result = 0;
    auto fitted = runFitted(file.path(), "main", result);
    EXPECT_EQ(result, c.result);
    if (c.result != 0) {
      EXPECT_FALSE(fitted->state.graphicsReady) << "drew although it does not fit";
      continue;
    }
    EXPECT_EQ(fitted->screen.width, c.size.width);
    EXPECT_EQ(fitted->screen.height, c.size.height);
    EXPECT_EQ(fitted->state.schematic.view.scroll.x, c.origin.x);
    EXPECT_EQ(fitted->state.schematic.view.scroll.y, c.origin.y);
    Unbounded unbounded;
    drawUnbounded(file.path(), "main", unbounded);
    expectCropOfUnbounded(unbounded, *fitted);
    auto redrawn = runFitted(file.path(), "main", result, "space");
    expectCropOfUnbounded(unbounded, *redrawn);
  }
}

// The first picture taken from anything but the measure. A text whose blanks
// put its anchor more than the margin away from its ink is the one known case
// where a later pass at the fitted origin differs: the anchor is off the
// screen there, so a redraw leaves the text out (the drawing rule tests only
// the anchor).
TEST(ScreenFit, FirstPictureIsTheMeasuredOneEvenWhereARedrawDiffers) {
  const std::string blanks(40, ' ');
  fixture::CircuitFile file(circuit("main", component("Text", 300, 100) + attribute("text", "X" + blanks)));
  int result = 0;
  auto fitted = runFitted(file.path(), "main", result);
  ASSERT_EQ(result, 0);
  Unbounded unbounded;
  drawUnbounded(file.path(), "main", unbounded);
  ASSERT_TRUE(unbounded.drawn);
  EXPECT_LT(unbounded.ink.right + 10, 300);
  expectCropOfUnbounded(unbounded, *fitted);
  auto redrawn = runFitted(file.path(), "main", result, "space");
  EXPECT_TRUE(picture::allAre(redrawn->screen, 15));
}

// Keys after the fit: arrows from the fitted origin, never below 0, the size kept.
TEST(ScreenFit, ArrowsScrollFromTheFittedOrigin) {
  fixture::CircuitFile file(circuit("main", component("AND Gate", 1050, 825)));
  int result = 0;
  auto fitted = runFitted(file.path(), "main", result, "left,up,up,space,right,right,right");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fitted->state.schematic.view.scroll.x, 1010);
  EXPECT_EQ(fitted->state.schematic.view.scroll.y, 770);
  EXPECT_EQ(fitted->screen.width, 71);
  EXPECT_EQ(fitted->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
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

// The names the listing gives, each once (a repeated name draws its first circuit).
std::vector<std::string> circuitNames(const std::string& path) {
  fixture::Viewer viewer;
  std::vector<std::string> names;
  viewer.state.listedNames = &names;
  const char* arguments[1] = {path.c_str()};
  EXPECT_EQ(runViewer(viewer.state, 1, arguments), 0);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Something cut off, or drawn only because of the crop, on real circuits: in
// the first picture, made from the measure, and in a redraw, a pass of its own
// at the fitted size and origin.
TEST(ScreenFit, EveryCorpusCircuitIsACropOfTheUnboundedPicture) {
  const std::vector<fs::path> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const fs::path& path : files) {
    for (const std::string& name : circuitNames(path.string())) {
      SCOPED_TRACE(path.filename().string() + ": " + name);
      int result = 0;
      auto fitted = runFitted(path.string(), name.c_str(), result);
      if (result == kDoesNotFitResult) continue;  // said on stderr, checked above
      ASSERT_EQ(result, 0);
      Unbounded unbounded;
      drawUnbounded(path.string(), name.c_str(), unbounded);
      expectCropOfUnbounded(unbounded, *fitted);
      auto redrawn = runFitted(path.string(), name.c_str(), result, "space");
      expectCropOfUnbounded(unbounded, *redrawn);
    }
  }
}

}  // namespace
