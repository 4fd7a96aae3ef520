// --diff with --screen fit and with --all: the comparison placed on the union
// of both files' fits, and a picture for every circuit that differs.

#include "commands/diff_all.h"
#include "commands/diff_fit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/overlay_check.h"
#include "support/picture.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kWire = fixture::wire(10, 10, 50, 10);
const std::string kGate = fixture::component("AND Gate", 200, 100);
const std::string kFarGate = fixture::component("AND Gate", 1500, 900);

std::string project(const std::string& circuits) { return "<project>\n" + circuits + "</project>\n"; }
std::string mainOf(const std::string& body) { return project(fixture::circuit("main", body)); }

// `velvis --screen fit FILE main` alone: its origin and size; empty when the
// file lacks the circuit.
ViewRectangle singleFit(const std::string& path) {
  fixture::Viewer viewer;
  viewer.state.fitScreen = true;
  const char* arguments[2] = {path.c_str(), "main"};
  EXPECT_EQ(runViewer(viewer.state, 2, arguments), RunOutcome::Done);
  // A circuit that draws nothing adds nothing to the union: its 640 x 350 at (0, 0) is no extent.
  if (!viewer.state.graphicsReady || picture::allAre(viewer.screen, kBackgroundColour)) return {{0, 0}, {}, true};
  return {viewer.state.schematic.view.scroll, {viewer.screen.width, viewer.screen.height}, false};
}

// The single picture at that origin and size, scrolled there by the arrows as
// a user would; white when the file lacks the circuit.
std::unique_ptr<Surface> singleAt(const std::string& path, const ViewRectangle& view) {
  std::string keys;
  for (int x = 0; x < view.origin.x; x += 10) keys += "right,";
  for (int y = 0; y < view.origin.y; y += 10) keys += "down,";
  if (!keys.empty()) keys.pop_back();
  fixture::RunResult single = fixture::run(path, "main", keys.c_str(), view.size);
  auto screen = picture::openScreen(view.size);
  if (single.viewer->state.graphicsReady) {
    EXPECT_EQ(single.viewer->state.schematic.view.scroll.x, view.origin.x);
    EXPECT_EQ(single.viewer->state.schematic.view.scroll.y, view.origin.y);
    std::memcpy(screen->pixels, single.viewer->screen.pixels, picture::pixelCount(*screen));
  } else {
    picture::fill(*screen, kBackgroundColour);
  }
  return screen;
}

using overlay_check::overlayOf;

struct FittedDiff {
  std::unique_ptr<DiffRun> run = std::make_unique<DiffRun>();
  std::FILE* console = std::tmpfile();
  KeyScript keys;
  std::unique_ptr<HeadlessFrontend> frontend;
  DiffFitOutcome fit = DiffFitOutcome::Trouble;
  RunOutcome status = RunOutcome::DiffTrouble;

  FittedDiff(const std::string& olderPath, const std::string& newerPath, const char* keyList = "") {
    run->console = console;
    run->fitScreen = true;
    startDiffRun(*run, olderPath.c_str(), newerPath.c_str(), {});
    if (keyList[0] != '\0') {
      const char* bad = nullptr;
      std::size_t badLength = 0;
      EXPECT_TRUE(parseKeyList(keyList, keys, bad, badLength));
      frontend = std::make_unique<HeadlessFrontend>(keys);
      run->frontend = frontend.get();
    }
    fit = fitDiffView(*run, "main");
    if (fit == DiffFitOutcome::Placed) status = runDiffViewer(*run, "main");
  }
  ~FittedDiff() { std::fclose(console); }
};

// A fit of one side only, a union that cuts the other side off, or a side
// drawn at its own fit instead of the united size and origin.
TEST(DiffScreenFit, OverlayOfBothSidesAtTheUnionOfTheirFits) {
  struct Case {
    const char* what;
    std::string older, newer;
    RunOutcome status;
  };
  const Case kCases[] = {
      {"a gate moved far", mainOf(kWire + kGate), mainOf(kWire + kFarGate), RunOutcome::PicturesDiffer},
      {"a gate moved far from the origin", mainOf(kFarGate), mainOf(fixture::component("AND Gate", 2500, 1300)), RunOutcome::PicturesDiffer},
      {"only in the old file", mainOf(kFarGate), project(""), RunOutcome::PicturesDiffer},
      {"only in the new file", project(fixture::circuit("other", kWire)), mainOf(kGate + kFarGate), RunOutcome::PicturesDiffer},
      {"identical", mainOf(kWire + kFarGate), mainOf(kWire + kFarGate), RunOutcome::Done},
      {"drawing nothing in one", mainOf(""), mainOf(kFarGate), RunOutcome::PicturesDiffer},
      {"drawing nothing in either", mainOf(""), mainOf(""), RunOutcome::Done},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(c.older, "old.circ");
    fixture::CircuitFile newer(c.newer, "new.circ");
    const ViewRectangle united = uniteViewRectangles(singleFit(older.path()), singleFit(newer.path()));
    FittedDiff diff(older.path(), newer.path());
    ASSERT_EQ(diff.fit, DiffFitOutcome::Placed);
    EXPECT_EQ(diff.status, c.status);
    const Surface& overlay = diff.run->overlay;
    EXPECT_EQ(overlay.width, united.size.width);
    EXPECT_EQ(overlay.height, united.size.height);
    EXPECT_EQ(diff.run->older.schematic.view.scroll.x, united.origin.x);
    EXPECT_EQ(diff.run->older.schematic.view.scroll.y, united.origin.y);
    EXPECT_TRUE(overlayOf(overlay, *singleAt(older.path(), united), *singleAt(newer.path(), united)));
  }
}

// The union of a gate near the origin and one far away, checked by hand.
TEST(DiffScreenFit, CoversAGateNearTheOriginAndOneFarAway) {
  fixture::CircuitFile older(mainOf(kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(kFarGate), "new.circ");
  const ViewRectangle near = singleFit(older.path());
  const ViewRectangle far = singleFit(newer.path());
  FittedDiff diff(older.path(), newer.path());
  ASSERT_EQ(diff.fit, DiffFitOutcome::Placed);
  EXPECT_EQ(diff.run->older.schematic.view.scroll.x, near.origin.x);
  EXPECT_EQ(diff.run->older.schematic.view.scroll.y, near.origin.y);
  EXPECT_EQ(near.origin.x + diff.run->overlay.width, far.origin.x + far.size.width);
  EXPECT_EQ(near.origin.y + diff.run->overlay.height, far.origin.y + far.size.height);
  EXPECT_GT(picture::countOf(diff.run->overlay, kInkOnlyInOldColour), 0);
  EXPECT_GT(picture::countOf(diff.run->overlay, kInkOnlyInNewColour), 0);
}

// Arrows that start from (0, 0) rather than the fitted origin, or a redraw
// that loses the united size.
TEST(DiffScreenFit, ArrowsScrollBothFromTheFittedOrigin) {
  fixture::CircuitFile older(mainOf(kFarGate), "old.circ");
  fixture::CircuitFile newer(mainOf(fixture::component("AND Gate", 1600, 900)), "new.circ");
  const ViewRectangle united = uniteViewRectangles(singleFit(older.path()), singleFit(newer.path()));
  FittedDiff diff(older.path(), newer.path(), "up,down,left,left,space,right");
  ASSERT_EQ(diff.fit, DiffFitOutcome::Placed);
  EXPECT_EQ(diff.status, RunOutcome::PicturesDiffer);
  for (const ViewerState* side : {&diff.run->older, &diff.run->newer}) {
    EXPECT_EQ(side->schematic.view.scroll.x, united.origin.x - 10);
    EXPECT_EQ(side->schematic.view.scroll.y, united.origin.y);
  }
  EXPECT_EQ(diff.run->overlay.width, united.size.width);
  EXPECT_EQ(diff.run->overlay.height, united.size.height);
}

// A union larger than any screen written anyway, cut to size, or reported as a difference.
TEST(DiffScreenFit, UnionLargerThanAScreenIsRefused) {
  fixture::CircuitFile older(mainOf(kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(fixture::component("AND Gate", 20000, 20000)), "new.circ");
  const ViewRectangle united = uniteViewRectangles(singleFit(older.path()), singleFit(newer.path()));
  const std::string shot = older.folder() + "/shot.png";
  const process::Outcome outcome =
      process::runVelvis({"--diff", "--screen", "fit", "--snapshot", shot, older.path(), newer.path(), "main"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "velvis: circuit \"main\" needs a " + std::to_string(united.size.width) + " x " +
                             std::to_string(united.size.height) +
                             " screen to be seen whole; a screen has each side 1 to 32767 and at most 134217728 "
                             "pixels\n");
  struct stat info;
  EXPECT_NE(stat(shot.c_str(), &info), 0) << "a picture was written";
}

// One side too large for a screen, or past what can be measured, while the
// other fits or lacks the circuit: each side is checked, not only the union
// or only the old file, and the run ends with 2 without a picture.
TEST(DiffScreenFit, EitherSideThatDoesNotFitIsRefused) {
  const std::string tooLarge = mainOf(fixture::wire(0, 0, 20000, 0) + fixture::wire(0, 0, 0, 20000));
  const std::string pastTheMeasure = mainOf(fixture::component("AND Gate", 40000, 100));
  const std::string small = mainOf(kGate);
  const std::string lacking = project(fixture::circuit("other", kWire));
  const std::string needsTooLarge = "velvis: circuit \"main\" needs a 20021 x 20021 screen to be seen whole";
  const std::string needsPast = "velvis: circuit \"main\" reaches past what velvis can measure";
  struct Case {
    const char* what;
    std::string older, newer, message;
  };
  const Case kCases[] = {
      {"too large in the old file", tooLarge, small, needsTooLarge},
      {"too large in the new file", small, tooLarge, needsTooLarge},
      {"too large in the old file, not in the new one", tooLarge, lacking, needsTooLarge},
      {"too large in the new file, not in the old one", lacking, tooLarge, needsTooLarge},
      {"past the measure in the old file", pastTheMeasure, small, needsPast},
      {"past the measure in the new file", small, pastTheMeasure, needsPast},
      {"past the measure in the new file, not in the old one", lacking, pastTheMeasure, needsPast},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(c.older, "old.circ");
    fixture::CircuitFile newer(c.newer, "new.circ");
    const std::string shot = older.folder() + "/shot.png";
    const process::Outcome outcome =
        process::runVelvis({"--diff", "--screen", "fit", "--snapshot", shot, older.path(), newer.path(), "main"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    struct stat info;
    EXPECT_NE(stat(shot.c_str(), &info), 0) << "a picture was written";
  }
}

// A comparison left of and above the file's origin cut at (0, 0), or arrows
// that go past the fitted origin there.
TEST(DiffScreenFit, UnionReachesLeftOfAndAboveTheOrigin) {
  fixture::CircuitFile older(mainOf(fixture::wire(-200, -100, 50, -100)), "old.circ");
  fixture::CircuitFile newer(mainOf(fixture::wire(-200, -100, 50, -100) + kGate), "new.circ");
  const ViewRectangle united = uniteViewRectangles(singleFit(older.path()), singleFit(newer.path()));
  EXPECT_EQ(united.origin.x, -210);
  EXPECT_EQ(united.origin.y, -110);
  FittedDiff diff(older.path(), newer.path(), "left,up,space");
  ASSERT_EQ(diff.fit, DiffFitOutcome::Placed);
  EXPECT_EQ(diff.status, RunOutcome::PicturesDiffer);
  for (const ViewerState* side : {&diff.run->older, &diff.run->newer}) {
    EXPECT_EQ(side->schematic.view.scroll.x, united.origin.x);
    EXPECT_EQ(side->schematic.view.scroll.y, united.origin.y);
  }
  EXPECT_EQ(diff.run->overlay.width, united.size.width);
  EXPECT_EQ(diff.run->overlay.height, united.size.height);
  // The shared wire, left of the file's origin, in black at the fitted screen's column 10.
  EXPECT_EQ(pixelAt(diff.run->overlay, 10, 10), kInkInBothColour);
}

// The listing compares whole circuits, with --screen fit and without any
// --screen, not the corner a default screen shows; a screen asked for
// narrows it. Catches a change off the first screen that goes unseen.
TEST(DiffScreenFit, ListingComparesTheWholeCircuits) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kFarGate), "new.circ");
  const process::Outcome narrowed = process::runVelvis({"--diff", "--screen", "640x350", older.path(), newer.path()});
  EXPECT_EQ(narrowed.exitStatus, 0);
  EXPECT_EQ(narrowed.out, "=\tmain\n");  // not XML throughout: compared by its picture and lines alone
  for (const std::vector<std::string>& screen : {std::vector<std::string>{"--screen", "fit"}, std::vector<std::string>{}}) {
    std::vector<std::string> arguments = screen;
    arguments.insert(arguments.end(), {"--diff", older.path(), newer.path()});
    const process::Outcome fitted = process::runVelvis(arguments);
    EXPECT_EQ(fitted.exitStatus, 1) << fitted.err;
    EXPECT_EQ(fitted.out, "!\tmain\nmain: wires -0 +0, components -0 +1\n");
  }
}

// --diff --all: the files of a folder after a run, by name.
std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

const std::string kOlderCircuits =
    project(fixture::circuit("main", kWire + kGate) + fixture::circuit("same", kWire) +
            fixture::circuit("gone", kWire) + fixture::circuit("a b", kWire) + fixture::circuit("../x", kWire));
const std::string kNewerCircuits =
    project(fixture::circuit("main", kWire + kFarGate) + fixture::circuit("same", kWire) +
            fixture::circuit("a_b", kGate) + fixture::circuit("../x", kGate) + fixture::circuit("a b", kWire));

// A picture missing, one for an unchanged circuit, one whose name or path
// breaks the rules of --all, or one that is not what --diff draws for it.
TEST(DiffAll, WritesAPictureForEachCircuitThatDiffers) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case kCases[] = {{"default screen", {"--screen", "640x350"}}, {"fitted", {"--screen", "fit"}}, {"fitted unasked", {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(kOlderCircuits, "old.circ");
    fixture::CircuitFile newer(kNewerCircuits, "new.circ");
    const std::string folder = older.folder() + "/out";
    fs::create_directory(folder);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--diff", "--all", "--snapshot", folder + "/%n-%c.png", older.path(),
                                       newer.path()});
    const process::Outcome outcome = process::runVelvis(arguments);
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The listing: main, same, gone, a b, ../x from the old file, then a_b only in the new one.
    EXPECT_EQ(outcome.out, "1\t" + folder + "/1-main.png\tmain\n" + "3\t" + folder + "/3-gone.png\tgone\n" + "5\t" +
                               folder + "/5-_.._x.png\t../x\n" + "6\t" + folder + "/6-a_b-2.png\ta_b\n" +
                               "main: wires -0 +0, components -1 +1\n" + "gone: wires -1 +0, components -0 +0\n" +
                               "../x: wires -1 +0, components -0 +1\n" + "a_b: wires -0 +0, components -0 +1\n");
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"1-main.png", "3-gone.png", "5-_.._x.png", "6-a_b-2.png"}));
    const std::pair<const char*, const char*> kPictures[] = {
        {"main", "1-main.png"}, {"gone", "3-gone.png"}, {"../x", "5-_.._x.png"}, {"a_b", "6-a_b-2.png"}};
    for (const auto& [name, file] : kPictures) {
      SCOPED_TRACE(name);
      const std::string single = older.folder() + "/single.png";
      // A circuit named is drawn on the default screen unless told: the run of --all without --screen is fitted.
      std::vector<std::string> alone = c.options.empty() ? std::vector<std::string>{"--screen", "fit"} : c.options;
      alone.insert(alone.end(), {"--diff", "--snapshot", single, older.path(), newer.path(), name});
      EXPECT_EQ(process::runVelvis(alone).exitStatus, 1);
      EXPECT_EQ(process::readWholeFile(folder + "/" + file), process::readWholeFile(single));
      std::remove(single.c_str());
      std::remove((folder + "/" + file).c_str());
    }
    fs::remove_all(folder);
  }
}

// Pictures written for files that do not differ, or a status of success
// after a picture that could not be written.
TEST(DiffAll, StatusAsDiffGivesIt) {
  fixture::CircuitFile older(kOlderCircuits, "old.circ");
  fixture::CircuitFile newer(kNewerCircuits, "new.circ");
  const std::string folder = older.folder() + "/out";
  fs::create_directory(folder);
  const process::Outcome same =
      process::runVelvis({"--diff", "--all", "--snapshot", folder + "/%c.png", older.path(), older.path()});
  EXPECT_EQ(same.exitStatus, 0) << same.err;
  EXPECT_EQ(same.out, "");
  EXPECT_TRUE(filesIn(folder).empty());
  // A folder where main's picture should go: that picture fails, the others are written.
  fs::create_directory(folder + "/main.png");
  const process::Outcome blocked =
      process::runVelvis({"--diff", "--all", "--snapshot", folder + "/%c.png", older.path(), newer.path()});
  EXPECT_EQ(blocked.exitStatus, 2);
  EXPECT_EQ(blocked.err.rfind("velvis: circuit 1 \"main\": ", 0), 0u) << blocked.err;
  EXPECT_EQ(filesIn(folder), (std::set<std::string>{"main.png", "gone.png", "_.._x.png", "a_b-2.png"}));
  fs::remove_all(folder);
}

// What --all refuses alone it refuses with --diff, and a circuit name that
// --diff would take as NEW is no reason to refuse.
TEST(DiffAll, RefusesWhatAllRefuses) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::string pattern = older.folder() + "/%c.png";
  const Case kCases[] = {
      {{"--diff", "--all", older.path(), older.path()}, "velvis: --all needs --snapshot"},
      {{"--diff", "--all", "--snapshot", older.folder() + "/x.png", older.path(), older.path()},
       "velvis: cannot use the --snapshot pattern"},
      {{"--diff", "--all", "--snapshot", pattern, older.path(), older.path(), "main"},
       "velvis: --all draws every circuit of both files; no circuit name, please: 'main'"},
      {{"--diff", "--all", "--snapshot", pattern, older.path()}, "velvis: --diff needs two circuit files"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    const process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
  }
  EXPECT_EQ(process::runVelvis({"--diff", "--all", "--snapshot", pattern, older.path(), older.path()}).exitStatus, 0);
}

}  // namespace
