// --screen fit: the origin and size from the box of the ink, and the picture
// as the circuit drawn on an unbounded screen, cropped to that rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/changed_corpus.h"
#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "viewer/screen_fit.h"

namespace {

namespace fs = std::filesystem;
using fixture::attribute;
using fixture::circuit;
using fixture::component;
using fixture::wire;

// The circuit drawn on the unbounded (sparse) screen, which shows the file
// from (kMeasuredFrom, kMeasuredFrom) on; the ink in file coordinates.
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
  out.drawn = findMeasuredInk(out.screen, out.ink);
}

// The pixel of the unbounded screen that shows the file's (x, y).
std::uint8_t unboundedPixel(const Unbounded& unbounded, int x, int y) {
  return pixelAt(unbounded.screen, x - kMeasuredFrom, y - kMeasuredFrom);
}

std::unique_ptr<fixture::Viewer> runFitted(const std::string& path, const char* name, RunOutcome& result,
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
      if (pixelAt(screen, x, y) == unboundedPixel(unbounded, origin.x + x, origin.y + y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  EXPECT_EQ(differing, 0) << "the first at (" << firstX << ", " << firstY << ") of the " << screen.width << " x "
                          << screen.height << " screen at (" << origin.x << ", " << origin.y << ")";
}

// Rounding to the scroll grid and the margin, on both sides of the file's origin.
TEST(FitAroundInk, OriginOnTheGridWithTheMarginAndSizeAfterTheInk) {
  struct Case {
    PixelBox ink;
    long long x0, y0;
    long long width, height;
  };
  const Case kCases[] = {
      {{0, 0, 0, 0}, -10, -10, 21, 21},         // ink at the origin: the margin left of and above it
      {{19, 5, 100, 50}, 0, -10, 111, 71},      // less than 20 from the origin: the margin reaches past it
      {{20, 20, 100, 100}, 10, 10, 101, 101},   // exactly the margin before the ink
      {{29, 35, 29, 35}, 10, 20, 30, 26},       // rounded down onto the grid of 10
      {{-25, -3, 40, 40}, -40, -20, 91, 71},    // left of and above the origin: rounded down there too
      {{-30, -20, -30, -20}, -40, -30, 21, 21},  // on the grid left of the origin: the margin exactly 10
      {{1000, 2000, 1500, 2300}, 990, 1990, 521, 321},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ink.left << "," << c.ink.top);
    const ScreenFit fit = fitAroundInk(&c.ink);
    EXPECT_EQ(fit.check, FitCheck::Fits);
    EXPECT_EQ(fit.x0, c.x0);
    EXPECT_EQ(fit.y0, c.y0);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
  }
  const ScreenFit empty = fitAroundInk(nullptr);
  EXPECT_EQ(empty.width, 640);
  EXPECT_EQ(empty.height, 350);
  EXPECT_EQ(empty.x0, 0);
}

// A fit larger than a screen may be, or one that would show more than was
// measured: ink at or past an edge of the measured columns and rows, or a
// location or wire end read beyond them, which drew nothing there.
TEST(FitAroundInk, RefusesWhatNoScreenHoldsOrTheMeasureDidNotSee) {
  const PixelBox wide = {0, 0, 32756, 10};
  EXPECT_EQ(fitAroundInk(&wide).check, FitCheck::TooLarge);
  EXPECT_EQ(fitAroundInk(&wide).width, 32777);
  const PixelBox big = {0, 0, 20000, 20000};  // each side allowed, too many pixels
  EXPECT_EQ(fitAroundInk(&big).check, FitCheck::TooLarge);
  struct Case {
    const char* what;
    PixelBox ink;
    FileCoordinateBox reach;
    FitCheck check;
  };
  const int right = kMeasuredTo - 10, left = kMeasuredFrom + 10;  // the last ink with the margin measured
  const Case kCases[] = {
      {"the margin at the right edge", {20000, 0, right, 10}, {}, FitCheck::Fits},
      {"one column further", {20000, 0, right + 1, 10}, {}, FitCheck::PastMeasuredEdge},
      {"the margin at the bottom edge", {0, 20000, 10, right}, {}, FitCheck::Fits},
      {"one row further", {0, 20000, 10, right + 1}, {}, FitCheck::PastMeasuredEdge},
      {"the margin at the left edge", {left, 0, 100, 10}, {}, FitCheck::Fits},
      {"one column further left", {left - 1, 0, 100, 10}, {}, FitCheck::PastMeasuredEdge},
      {"one row further up", {0, left - 1, 100, 100}, {}, FitCheck::PastMeasuredEdge},
      {"points read where the ink is", {100, 100, 200, 200}, {110, 110, 190, 190}, FitCheck::Fits},
      {"a point read at the last measured column", {100, 100, 200, 200}, {110, 110, kMeasuredTo, 190},
       FitCheck::Fits},
      {"a point read past the last measured column", {100, 100, 200, 200}, {110, 110, kMeasuredTo + 1, 190},
       FitCheck::PastMeasuredEdge},
      {"a point read above the first measured row", {100, 100, 200, 200}, {110, kMeasuredFrom - 1, 190, 190},
       FitCheck::PastMeasuredEdge},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fitAroundInk(&c.ink, c.reach).check, c.check);
  }
}

// A circuit wholly past the measure, which drew nothing: refused with the
// size its locations and wire ends need at least, not fitted as an empty one.
TEST(FitAroundInk, PointsReadPastTheMeasureWithoutInkAreRefusedWithTheirSize) {
  const ScreenFit fit = fitAroundInk(nullptr, {40000, 100, 40500, 300});
  EXPECT_EQ(fit.check, FitCheck::PastMeasuredEdge);
  EXPECT_EQ(fit.x0, 39990);
  EXPECT_EQ(fit.y0, 90);
  EXPECT_EQ(fit.width, 521);
  EXPECT_EQ(fit.height, 221);
  const ScreenFit inside = fitAroundInk(nullptr, {100, 100, 200, 200});  // read, but nothing drawn
  EXPECT_EQ(inside.check, FitCheck::Fits);
  EXPECT_EQ(inside.width, 640);
}

struct FixtureCase {
  const char* what;
  std::string body;
  RunOutcome result;
  ScreenSize size;
  ScrollOffset origin;
};

const FixtureCase kFixtures[] = {
    {"a circuit at the origin", wire(0, 0, 50, 0) + component("AND Gate", 60, 30), RunOutcome::Done, {81, 76}, {-10, -10}},
    {"far from the origin", component("AND Gate", 1050, 825) + wire(1060, 840, 1200, 840), RunOutcome::Done, {221, 71}, {990, 790}},
    {"a box on the grid, the margin exactly 10", component("Register", 130, 120), RunOutcome::Done, {51, 61}, {90, 90}},
    {"a box touching the left and top edge", component("Button", 10, 5), RunOutcome::Done, {31, 31}, {-10, -10}},
    {"a text centred near the origin, standing left of and above it",
     component("Text", 20, 5) + attribute("text", "0010 - add"), RunOutcome::Done, {101, 28}, {-30, -10}},
    {"a wire left of and above the origin", wire(-500, -300, -100, -300), RunOutcome::Done, {421, 21}, {-510, -310}},
    {"a wire past the first measured column", wire(-5000, 10, 100, 10), RunOutcome::DoesNotFit, {640, 350}, {0, 0}},
    {"only a wire", wire(305, 407, 305, 600), RunOutcome::Done, {26, 221}, {290, 390}},
    {"an empty circuit", "", RunOutcome::Done, {640, 350}, {0, 0}},
    {"a component past the measured columns, drawing nothing there",
     component("AND Gate", 70050, 70025) + wire(100, 100, 200, 100), RunOutcome::DoesNotFit, {640, 350}, {0, 0}},
    {"a circuit wholly past the measured columns", component("AND Gate", 40000, 100), RunOutcome::DoesNotFit, {640, 350}, {0, 0}},
    {"a wire past the limit", wire(0, 10, 40000, 10), RunOutcome::DoesNotFit, {640, 350}, {0, 0}},
    {"a wire far out to the measured edge", wire(20000, 10, 32760, 10), RunOutcome::DoesNotFit, {640, 350}, {0, 0}},
    {"a label, a text and a splitter",
     component("Register", 430, 220) + attribute("label", "PC") + component("Text", 200, 300) +
         attribute("text", "hello") + component("Splitter", 250, 250) + attribute("fanout", "4"),
     RunOutcome::Done, {271, 133}, {170, 180}},
};

// The fit rule and the crop on small circuits, one per kind of edge.
TEST(ScreenFit, FixturesAreCropsOfTheUnboundedPicture) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(circuit("main", c.body));
    RunOutcome result = RunOutcome::Done;
    auto fitted = runFitted(file.path(), "main", result);
    EXPECT_EQ(result, c.result);
    if (c.result != RunOutcome::Done) {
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
  RunOutcome result = RunOutcome::Done;
  auto fitted = runFitted(file.path(), "main", result);
  ASSERT_EQ(result, RunOutcome::Done);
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
  RunOutcome result = RunOutcome::Done;
  auto fitted = runFitted(file.path(), "main", result, "left,up,up,space,right,right,right");
  EXPECT_EQ(result, RunOutcome::Done);
  EXPECT_EQ(fitted->state.schematic.view.scroll.x, 1010);
  EXPECT_EQ(fitted->state.schematic.view.scroll.y, 770);
  EXPECT_EQ(fitted->screen.width, 71);
  EXPECT_EQ(fitted->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
}

// Arrows that go above or left of a fitted origin left of or above the
// file's (0, 0), or that stop at the fitted origin instead of at 0.
TEST(ScreenFit, ArrowsStopAtTheFittedOriginOrAtZeroWhicheverIsLess) {
  struct Case {
    const char* what;
    std::string body;
    const char* keys;
    ScrollOffset scroll;
  };
  const Case kCases[] = {
      {"an origin left of and above (0, 0)", wire(-500, -300, -100, -300), "left,up,right,left,left,down,up,up",
       {-510, -310}},
      {"an origin right of and below (0, 0)", wire(25, 25, 100, 25), "left,left,left,up,up,up", {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(circuit("main", c.body));
    RunOutcome result = RunOutcome::Done;
    auto fitted = runFitted(file.path(), "main", result, c.keys);
    EXPECT_EQ(result, RunOutcome::Done);
    EXPECT_EQ(fitted->state.schematic.view.scroll.x, c.scroll.x);
    EXPECT_EQ(fitted->state.schematic.view.scroll.y, c.scroll.y);
  }
}

using changed_corpus::corpusFiles;

// The names the listing gives, each once (a repeated name draws its first circuit).
std::vector<std::string> circuitNames(const std::string& path) {
  fixture::Viewer viewer;
  std::vector<std::string> names;
  viewer.state.listedNames = &names;
  const char* arguments[1] = {path.c_str()};
  EXPECT_EQ(runViewer(viewer.state, 1, arguments), RunOutcome::Done);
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
      RunOutcome result = RunOutcome::Done;
      auto fitted = runFitted(path.string(), name.c_str(), result);
      if (result == RunOutcome::DoesNotFit) continue;  // said on stderr, checked above
      ASSERT_EQ(result, RunOutcome::Done);
      Unbounded unbounded;
      drawUnbounded(path.string(), name.c_str(), unbounded);
      expectCropOfUnbounded(unbounded, *fitted);
      auto redrawn = runFitted(path.string(), name.c_str(), result, "space");
      expectCropOfUnbounded(unbounded, *redrawn);
    }
  }
}

}  // namespace
