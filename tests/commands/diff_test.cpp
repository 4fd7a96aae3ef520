// --diff: two files drawn by the ordinary pass and shown over each other, in
// process on the framebuffer, and through the program's command line.

#include "commands/diff_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/overlay_check.h"
#include "support/picture.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

// Both end points are drawn, so this wire covers x = 10 to 50, 50 - 10 + 1 = 41 pixels. The pixel
// counts in the tests below rest on that.
const std::string kWire = fixture::wire(10, 10, 50, 10);
// 80 - 20 + 1 = 61 pixels, on row 30, so it shares no pixel with kWire on row 10 and its colour
// can be counted by itself.
const std::string kAddedWire = fixture::wire(20, 30, 80, 30);
const std::string kGate = fixture::component("AND Gate", 200, 100);
// The same gate shifted right by 10 with its height unchanged; the box test below depends on
// exactly this shift.
const std::string kMovedGate = fixture::component("AND Gate", 210, 100);

// An empty string gives a valid project without circuits, which the cases use for a side that
// lacks the circuit.
std::string project(const std::string& circuits) { return "<project>\n" + circuits + "</project>\n"; }
std::string mainOf(const std::string& body) { return project(fixture::circuit("main", body)); }

// A comparison run in-process, its console in a temporary file.
struct InProcessDiff {
  // Members are initialised in this order before the constructor body runs, so the console is
  // already open when the run is given it.
  std::unique_ptr<DiffRun> run = std::make_unique<DiffRun>();
  std::FILE* console = std::tmpfile();
  // Starts as trouble and is replaced by what the viewer returns.
  RunOutcome status = RunOutcome::DiffTrouble;

  // Runs the whole comparison, so a test can read status and run->overlay as soon as the object
  // exists. The paths are passed as C strings, and the caller's strings outlive the call.
  InProcessDiff(const std::string& olderPath, const std::string& newerPath, const char* circuit) {
    run->console = console;
    startDiffRun(*run, olderPath.c_str(), newerPath.c_str(), {});
    status = runDiffViewer(*run, circuit);
  }
  // This body runs before the members are destroyed, so run still holds the closed pointer when it
  // goes; its destruction must not write to the console. The unique_ptr member rules out copying,
  // so the stream is closed once.
  ~InProcessDiff() { std::fclose(console); }
};

// The single picture of the circuit, as `velvis FILE main` draws it; white
// when the file does not have it.
std::unique_ptr<Surface> singlePicture(const std::string& path, const char* circuit, const char* keys = "",
                                       ScreenSize size = {}) {
  // The reference picture comes from a separate run of the plain viewer and not from the
  // comparison, so a fault in how the overlay is built can't hide in both.
  fixture::RunResult single = fixture::run(path, circuit, keys, size);
  auto screen = picture::openScreen(size);
  // Copies one byte per pixel, which needs the viewer's screen to have the size asked for here.
  // When graphics never became ready there is no picture to copy, and the background fill stands
  // for a side without the circuit.
  if (single.viewer->state.graphicsReady) std::memcpy(screen->pixels, single.viewer->screen.pixels, picture::pixelCount(*screen));
  else picture::fill(*screen, kBackgroundColour);
  // The copy is returned because the viewer and its screen end with this function.
  return screen;
}

using overlay_check::overlayOf;

// The smallest rectangle around the pixels of one colour: left, top, right, bottom.
struct Extent {
  // An empty extent: left and top start above any coordinate and right and bottom below, so the
  // first matching pixel sets all four. If the colour is absent, right stays -1 and left stays
  // greater than right.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
// Scans the whole screen row by row and widens the extent at each match; both edges are inclusive.
Extent extentOf(const Surface& screen, std::uint8_t colour) {
  Extent e;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (picture::pixel(screen, x, y) != colour) continue;
      // The new values are computed from the old extent before it is replaced. With pixels at
      // (7,4) and (3,5), the first gives 7,4,7,4 and the second 3,4,7,5.
      e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x), std::max(e.bottom, y)};
    }
  }
  return e;
}

// A colour swapped, a picture of one file drawn over the other's screen, or
// a side that lacks the circuit left black instead of white.
TEST(DrawDiff, OverlaysTheTwoSinglePictures) {
  struct Case {
    const char* what;
    std::string older, newer;
    RunOutcome status;
    int redPixels, greenPixels;  // -1: some
  };
  // Wires have exact counts, 41 for kWire and 61 for kAddedWire; a moved gate asks for some red
  // and some green, as its count depends on its shape. Reordered lines must give Done, since the
  // same ink is drawn whatever the order.
  const Case kCases[] = {
      {"identical", mainOf(kWire + kGate), mainOf(kWire + kGate), RunOutcome::Done, 0, 0},
      {"a wire added", mainOf(kWire), mainOf(kWire + kAddedWire), RunOutcome::PicturesDiffer, 0, 61},
      {"a wire removed", mainOf(kWire + kAddedWire), mainOf(kWire), RunOutcome::PicturesDiffer, 61, 0},
      {"a gate moved by 10", mainOf(kWire + kGate), mainOf(kWire + kMovedGate), RunOutcome::PicturesDiffer, -1, -1},
      {"only in the old file", mainOf(kWire), project(""), RunOutcome::PicturesDiffer, 41, 0},
      {"only in the new file", project(""), mainOf(kWire), RunOutcome::PicturesDiffer, 0, 41},
      {"lines reordered", mainOf(kWire + kAddedWire), mainOf(kAddedWire + kWire), RunOutcome::Done, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(c.older, "old.circ");
    fixture::CircuitFile newer(c.newer, "new.circ");
    InProcessDiff diff(older.path(), newer.path(), "main");
    EXPECT_EQ(diff.status, c.status);
    // Stops the test here if nothing was shown, as the checks below read the overlay.
    ASSERT_TRUE(diff.run->shown);
    const Surface& overlay = diff.run->overlay;
    // Compares the overlay with the two separately drawn pictures; the counts after it also pin
    // which side each colour belongs to.
    EXPECT_TRUE(overlayOf(overlay, *singlePicture(older.path(), "main"), *singlePicture(newer.path(), "main")));
    const int red = picture::countOf(overlay, kInkOnlyInOldColour);
    const int green = picture::countOf(overlay, kInkOnlyInNewColour);
    if (c.redPixels >= 0) EXPECT_EQ(red, c.redPixels);
    else EXPECT_GT(red, 0);
    if (c.greenPixels >= 0) EXPECT_EQ(green, c.greenPixels);
    else EXPECT_GT(green, 0);
  }
}

// The added wire's pixels, and only they, are green.
TEST(DrawDiff, ColoursAnAddedWireGreenOnItsLine) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kAddedWire), "new.circ");
  InProcessDiff diff(older.path(), newer.path(), "main");
  const Surface& overlay = diff.run->overlay;
  // The window starts at (18,29) and is 65 wide, so it reaches x = 82. On row 30 that leaves two
  // blanks, 61 pixels from 20 to 80, and two blanks; rows 29 and 31 must be empty.
  EXPECT_EQ(picture::render(overlay, 18, 29, 65, 3, picture::inkOf(kInkOnlyInNewColour)),
            "." + std::string(63, '.') + ".\n" + ".." + std::string(61, '#') + "..\n" + std::string(65, '.') + "\n");
  // The window already accounts for 61 green pixels, so the same total over the whole overlay
  // means there are none elsewhere.
  EXPECT_EQ(picture::countOf(overlay, kInkOnlyInNewColour), 61) << "green off the added wire";
  EXPECT_EQ(picture::countOf(overlay, kInkOnlyInOldColour), 0);
  EXPECT_EQ(picture::render(overlay, 10, 10, 41, 1, picture::inkOf(kInkInBothColour)), std::string(41, '#') + "\n");
}

// A moved gate shows where it was in red and where it is in green.
TEST(DrawDiff, ShowsAMovedGateAsARedAndAGreenBox) {
  fixture::CircuitFile older(mainOf(kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(kMovedGate), "new.circ");
  InProcessDiff diff(older.path(), newer.path(), "main");
  const Surface& overlay = diff.run->overlay;
  // Colour 0 is the ink of a single picture, so this is the gate's box as the plain viewer draws
  // it.
  const Extent oldInk = extentOf(*singlePicture(older.path(), "main"), 0);
  const Extent red = extentOf(overlay, kInkOnlyInOldColour);
  const Extent green = extentOf(overlay, kInkOnlyInNewColour);
  // The new gate lies 10 further right, so nothing of it covers the old one's left edge, which
  // must stay red. By the same reasoning the right edge of the new one stays green.
  EXPECT_EQ(red.left, oldInk.left);
  EXPECT_EQ(green.right, extentOf(*singlePicture(newer.path(), "main"), 0).right);
  EXPECT_EQ(green.right, oldInk.right + 10);
  // Both gates use the same rows. In each inked row the old leftmost pixel has no partner, and
  // neither has the new rightmost one, so red and green both reach the top and bottom of the gate.
  EXPECT_EQ(red.top, oldInk.top);
  EXPECT_EQ(green.bottom, oldInk.bottom);
}

// The arrows scroll one picture and not the other, or a key does not redraw both.
TEST(DrawDiff, ScrollsBothPicturesTogether) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kAddedWire), "new.circ");
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, older.path().c_str(), newer.path().c_str(), {});
  KeyScript keys;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  // The script must parse before it is handed to the frontend; otherwise the run below would test
  // other keys than the ones listed.
  ASSERT_TRUE(parseKeyList("right,down,space", keys, bad, badLength));
  fixture::ScriptFrontend frontend(keys);
  run->frontend = &frontend;
  std::FILE* console = std::tmpfile();
  run->console = console;
  EXPECT_EQ(runDiffViewer(*run, "main"), RunOutcome::PicturesDiffer);
  std::fclose(console);
  // The frontend is opened and closed once for the whole run, not once per key or per file.
  EXPECT_EQ(frontend.opens, 1);
  EXPECT_EQ(frontend.closes, 1);
  // One right and one down move the view by 10 each, and the space leaves the scroll as it is.
  EXPECT_EQ(run->newer.schematic.view.scroll.x, 10);
  EXPECT_EQ(run->newer.schematic.view.scroll.y, 10);
  // Scrolled by (10,10), the added wire's start at (20,30) lands at (10,20), so x = 9 is blank and
  // x = 10 and 11 are green.
  EXPECT_EQ(picture::render(run->overlay, 9, 20, 3, 1, picture::inkOf(kInkOnlyInNewColour)), ".##\n");
  // The shared wire moves from (10,10) to (0,0). It has the colour of ink in both only if the
  // older picture scrolled too; otherwise its pixels here would count as ink of the new file
  // alone.
  EXPECT_EQ(picture::render(run->overlay, 0, 0, 41, 1, picture::inkOf(kInkInBothColour)), std::string(41, '#') + "\n");
}

// Two fitted rectangles united wrongly: one side cut off, the origin off the
// grid, or an empty side (a circuit that draws nothing) stretching the union.
TEST(UniteViewRectangles, CoversBothRectangles) {
  struct Case {
    const char* what;
    ViewRectangle a, b, expected;
  };
  // In "overlapping", x spans 0 to 100 and 30 to 130, y spans 20 to 70 and 0 to 30, so the union
  // is 130 by 70 from (0,0). An empty side adds nothing, and two empty ones give the 640 by 350
  // default, still marked empty. In the last case 32760 + 32767 = 65527, more than a signed 16-bit
  // size could hold.
  const Case kCases[] = {
      {"the same", {{10, 20}, {100, 50}, false}, {{10, 20}, {100, 50}, false}, {{10, 20}, {100, 50}, false}},
      {"overlapping", {{0, 20}, {100, 50}, false}, {{30, 0}, {100, 30}, false}, {{0, 0}, {130, 70}, false}},
      {"far apart", {{0, 0}, {20, 20}, false}, {{1000, 500}, {20, 20}, false}, {{0, 0}, {1020, 520}, false}},
      {"one empty", {{0, 0}, {640, 350}, true}, {{40, 50}, {30, 30}, false}, {{40, 50}, {30, 30}, false}},
      {"both empty", {{70, 70}, {5, 5}, true}, {{90, 0}, {5, 5}, true}, {{0, 0}, {640, 350}, true}},
      {"beyond a screen's side", {{0, 0}, {32767, 10}, false}, {{32760, 0}, {32767, 10}, false},
       {{0, 0}, {65527, 10}, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ViewRectangle united = uniteViewRectangles(c.a, c.b);
    EXPECT_EQ(united.origin.x, c.expected.origin.x);
    EXPECT_EQ(united.origin.y, c.expected.origin.y);
    EXPECT_EQ(united.size.width, c.expected.size.width);
    EXPECT_EQ(united.size.height, c.expected.size.height);
    EXPECT_EQ(united.empty, c.expected.empty);
  }
}

// A placed view that only one side takes, or a screen kept at its old size.
TEST(DrawDiff, DrawsBothFilesAtAPlacedView) {
  fixture::CircuitFile older(mainOf(kWire + kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kMovedGate), "new.circ");
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, older.path().c_str(), newer.path().c_str(), {});
  // Drawn once at the default view first, so the second draw has to replace an overlay of another
  // size.
  ASSERT_EQ(drawDiff(*run, "main"), DiffDrawOutcome::Drawn);
  placeDiffView(*run, {{10, 0}, {300, 200}, false});
  ASSERT_EQ(drawDiff(*run, "main"), DiffDrawOutcome::Drawn);
  EXPECT_EQ(run->overlay.width, 300);
  EXPECT_EQ(run->overlay.height, 200);
  // One press of right in the plain viewer also scrolls by 10, so on a 300 by 200 screen it shows
  // the view placed at (10,0), and each side can be checked against its own picture.
  EXPECT_TRUE(overlayOf(run->overlay, *singlePicture(older.path(), "main", "right", {300, 200}),
                        *singlePicture(newer.path(), "main", "right", {300, 200})));
  // Guards against two blank pictures agreeing: the moved gate, placed at 210, lies near x = 200
  // after the scroll and so is inside the 300 wide screen.
  EXPECT_GT(picture::countOf(run->overlay, kInkOnlyInNewColour), 0);
}

// The listing's visitor (where pictures of every circuit are written) called
// before the circuit is drawn, for an unnamed circuit, or with a stale overlay.
TEST(ListDiffCircuits, VisitsEachCircuitWithItsOverlayDrawn) {
  fixture::CircuitFile older(project(fixture::circuit("a", kWire) + fixture::circuit("", kWire) +
                                     fixture::circuit("gone", kWire)),
                             "old.circ");
  fixture::CircuitFile newer(project(fixture::circuit("a", kWire + kAddedWire) + fixture::circuit("added", kGate)),
                             "new.circ");
  // What the visitor sees at the moment of its call. The counts are taken there because the run
  // has one overlay, which holds a different circuit at the next visit.
  struct Visit {
    std::string name;
    CircuitPresence presence;
    bool differ;
    int green, red;
  };
  std::vector<Visit> visits;
  auto run = std::make_unique<DiffRun>();
  std::FILE* console = std::tmpfile();
  run->console = console;
  startDiffRun(*run, older.path().c_str(), newer.path().c_str(), {});
  // The lambda captures nothing and reaches the vector through context, so the pointer given to
  // listDiffCircuits must be to this same vector type.
  const CircuitDiffVisitor record = [](DiffRun& diff, CircuitDiff& circuit, void* context) {
    static_cast<std::vector<Visit>*>(context)->push_back(
        {circuit.name, circuit.presence, circuit.picturesDiffer, picture::countOf(diff.overlay, kInkOnlyInNewColour),
         picture::countOf(diff.overlay, kInkOnlyInOldColour)});
    // With true returned at each visit, the listing is expected to reach every named circuit.
    return true;
  };
  EXPECT_EQ(listDiffCircuits(*run, record, &visits), RunOutcome::PicturesDiffer);
  std::fclose(console);
  // Three and not four, as the unnamed circuit is skipped. An ASSERT, because the entries are
  // indexed next. The order is the old file's circuits first, then those only in the new one.
  ASSERT_EQ(visits.size(), 3u);
  EXPECT_EQ(visits[0].name, "a");
  EXPECT_TRUE(visits[0].differ);
  EXPECT_EQ(visits[0].green, 61);
  EXPECT_EQ(visits[0].red, 0);
  EXPECT_EQ(visits[1].name, "gone");
  EXPECT_EQ(visits[1].presence, CircuitPresence::OnlyInOld);
  EXPECT_EQ(visits[1].red, 41);
  EXPECT_EQ(visits[1].green, 0);
  EXPECT_EQ(visits[2].name, "added");
  EXPECT_EQ(visits[2].presence, CircuitPresence::OnlyInNew);
  EXPECT_GT(visits[2].green, 0);
  EXPECT_EQ(visits[2].red, 0);
}

// A frontend whose key waits change the files: each runs the next step and
// reads as a change of a watched file; Esc after the last. It notes what each
// wait showed: the green pixels of the overlay, and the status.
struct SteppedFrontend final : Frontend {
  // Each step runs inside a key wait, while the viewer is showing a picture. N steps make N + 1
  // waits, the last answered by Esc.
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  std::vector<int> greenShown;
  std::vector<ViewStatus> statuses;

  bool open(const Surface&) override { return true; }
  // Counted when the screen is shown, so an overlay kept from before a failed reload is recorded
  // again with its old count.
  void present(const Surface& screen) override { greenShown.push_back(picture::countOf(screen, kInkOnlyInNewColour)); }
  void showStatus(const ViewStatus& status) override { statuses.push_back(status); }
  std::uint8_t readKeyCode() override {
    if (next == steps.size()) return kEscapeCode;
    // The index moves on before the step runs, so a step is run once and the next wait takes the
    // one after it.
    steps[next++]();
    return kFileChangedCode;
  }
  void close() override {}
};

std::string consoleText(std::FILE* console) {
  // A stream that was written must be flushed or repositioned before it is read, and the rewind
  // makes the text start with the first line written.
  std::fflush(console);
  std::rewind(console);
  std::string text;
  // The int keeps EOF apart from a byte of value 0xFF, which a char could confuse with it.
  for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A watched comparison that ends when a file or the circuit is gone, shows
// a half-drawn overlay meanwhile, names the wrong file, or forgets to give
// the summary again for a change; unwatched, a file gone is still trouble.
TEST(RunDiffViewer, WatchedKeepsTheLastOverlayWhileAFileOrTheCircuitIsGone) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kAddedWire), "new.circ");
  auto run = std::make_unique<DiffRun>();
  std::FILE* console = std::tmpfile();
  run->console = console;
  startDiffRun(*run, older.path().c_str(), newer.path().c_str(), {});
  // The one setting that differs from the second half of this test: here a failed reload keeps the
  // run going.
  run->watched = true;
  SteppedFrontend frontend;
  const std::string renamed = project(fixture::circuit("other", kWire));
  // Green after each wait: 61 at the start; 61 kept while neither file has main; 61 kept while the
  // newer file is gone; 0 once both are equal; 61 when the wire is back.
  frontend.steps = {
      [&] {
        older.write(renamed);
        newer.write(renamed);
      },
      [&] {
        // The older file is made good again first, so the newer one is the only cause of trouble
        // and the notice has to name it.
        older.write(mainOf(kWire));
        std::remove(newer.path().c_str());
      },
      [&] { newer.write(mainOf(kWire)); },
      [&] { newer.write(mainOf(kWire + kAddedWire)); },
  };
  run->frontend = &frontend;
  EXPECT_EQ(runDiffViewer(*run, "main"), RunOutcome::PicturesDiffer);
  EXPECT_EQ(frontend.greenShown, (std::vector<int>{61, 61, 61, 0, 61}));
  ASSERT_EQ(frontend.statuses.size(), 5u);
  EXPECT_EQ(frontend.statuses[0].notice, nullptr);
  EXPECT_STREQ(frontend.statuses[1].notice, kCircuitInNeitherNotice);
  // No file is named, since the circuit is missing from both.
  EXPECT_EQ(frontend.statuses[1].fileName, nullptr);
  EXPECT_STREQ(frontend.statuses[2].notice, kFileGoneNotice);
  EXPECT_STREQ(frontend.statuses[2].fileName, newer.path().c_str());
  EXPECT_EQ(frontend.statuses[3].notice, nullptr);
  EXPECT_NE(frontend.statuses[3].drawnAt, 0);
  // One summary for the first overlay and one for the last step. The two failed reloads and the
  // step with equal files print nothing.
  EXPECT_EQ(consoleText(console), "main: wires -0 +1\nmain: wires -0 +1\n");
  std::fclose(console);

  auto unwatched = std::make_unique<DiffRun>();
  unwatched->console = std::tmpfile();
  startDiffRun(*unwatched, older.path().c_str(), newer.path().c_str(), {});
  SteppedFrontend gone;
  // Without watching, the same change code leads to a reload that fails, and the viewer ends with
  // trouble instead of keeping the overlay.
  gone.steps = {[&] { std::remove(newer.path().c_str()); }};
  unwatched->frontend = &gone;
  EXPECT_EQ(runDiffViewer(*unwatched, "main"), RunOutcome::DiffTrouble);
  std::fclose(unwatched->console);
}

// Exit statuses and standard output as scripts read them, through the program.
TEST(VelvisDiff, ExitStatusAndSummary) {
  struct Case {
    const char* what;
    std::string older, newer;
    const char* circuit;
    int exitStatus;
    std::string out;
    // Null means that no --screen is passed, which matters for listings: they then compare whole
    // circuits.
    const char* screen = nullptr;
  };
  // The second wire lies at x = 700 to 800, outside a 640 wide screen and inside a 1000 wide one.
  const std::string offScreen = mainOf(kWire + fixture::wire(700, 10, 800, 10));
  // Listing marks: = is the same, ! has pictures that differ, ~ has a change the given screen does
  // not show, - is only in OLD and + only in NEW. The same off-screen wire therefore gives ! by
  // default, ~ at 640x350 and ! at 1000x350. In these cases the components part appears when the
  // files hold a gate, even as -0 +0 for a circuit without one.
  const Case kCases[] = {
      {"identical", mainOf(kWire), mainOf(kWire), "main", 0, ""},
      {"a wire added", mainOf(kWire), mainOf(kWire + kAddedWire), "main", 1,
       "main: wires -0 +1\n"},
      {"a wire removed", mainOf(kWire + kAddedWire), mainOf(kWire), "main", 1,
       "main: wires -1 +0\n"},
      {"a gate moved", mainOf(kGate), mainOf(kMovedGate), "main", 1, "main: wires -0 +0, components -1 +1\n"},
      {"saved again with carriage returns", mainOf(kWire), "<project>\r\n  <circuit name=\"main\">\r\n" + kWire +
       "  </circuit>\r\n</project>\r\n", "main", 0, ""},
      {"lines reordered", mainOf(kWire + kAddedWire), mainOf(kAddedWire + kWire), "main", 0, ""},
      // A change off the screen is a change all the same, which the summary tells.
      {"a change off the screen", mainOf(kWire), mainOf(kWire + fixture::wire(700, 10, 800, 10)), "main", 1,
       "main: wires -0 +1\n"},
      {"listing, renamed", mainOf(kWire), project(fixture::circuit("top", kWire)), "", 1,
       "-\tmain\n+\ttop\nmain: wires -1 +0\ntop: wires -0 +1\n"},
      {"listing, one same and one changed",
       project(fixture::circuit("a", kWire) + fixture::circuit("b", kWire)),
       project(fixture::circuit("a", kWire) + fixture::circuit("b", kGate)), "", 1,
       "=\ta\n!\tb\nb: wires -1 +0, components -0 +1\n"},
      {"listing, all the same", mainOf(kWire), mainOf(kWire), "", 0, "=\tmain\n"},
      {"listing, the whole circuits unless --screen says", mainOf(kWire), offScreen, "", 1, "!\tmain\nmain: wires -0 +1\n"},
      {"listing, a change off the screen asked for", mainOf(kWire), offScreen, "", 1, "~\tmain\nmain: wires -0 +1\n",
       "640x350"},
      {"listing, the change on a larger screen", mainOf(kWire), offScreen, "", 1,
       "!\tmain\nmain: wires -0 +1\n", "1000x350"},
      {"one circuit on a larger screen", mainOf(kWire), offScreen, "main", 1,
       "main: wires -0 +1\n", "1000x350"},
      // A circuit in one file only differs, also when it draws nothing.
      {"a circuit that draws nothing, only in OLD", project(fixture::circuit("main", kWire) + fixture::circuit("e", "")),
       mainOf(kWire), "e", 1, "e: wires -0 +0\n"},
      {"a circuit that draws nothing, only in NEW", mainOf(kWire),
       project(fixture::circuit("e", "") + fixture::circuit("main", kWire)), "e", 1,
       "e: wires -0 +0\n"},
      {"a circuit that draws only off the screen, only in NEW", mainOf(kWire),
       project(fixture::circuit("main", kWire) + fixture::circuit("far", fixture::wire(700, 10, 800, 10))), "far", 1,
       "far: wires -0 +1\n"},
      {"listing, circuits in another order and one empty in OLD only",
       project(fixture::circuit("a", kWire) + fixture::circuit("e", "") + fixture::circuit("b", kGate)),
       project(fixture::circuit("b", kGate) + fixture::circuit("a", kWire + kAddedWire)), "", 1,
       "!\ta\n-\te\n=\tb\na: wires -0 +1, components -0 +0\ne: wires -0 +0, components -0 +0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(c.older, "old.circ");
    fixture::CircuitFile newer(c.newer, "new.circ");
    const std::string shot = older.folder() + "/shot.png";
    // An empty circuit name is still passed as the last argument, and the program is expected to
    // list all circuits for it.
    std::vector<std::string> arguments = {"--diff", older.path(), newer.path(), c.circuit};
    if (c.screen) arguments.insert(arguments.begin(), {"--screen", c.screen});
    // Options go in front of --diff, so these cases also cover options given before it. Listings
    // get no snapshot, and removing the absent file afterwards does no harm.
    if (c.circuit[0] != '\0') arguments.insert(arguments.begin(), {"--snapshot", shot});
    process::Outcome outcome = process::runVelvis(arguments);
    std::remove(shot.c_str());
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
  }
}

// A picture streamed to standard output with the summary before it, which
// no reader of PNG or SVG takes.
TEST(VelvisDiff, APictureOnStandardOutputHasItToItself) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  fixture::CircuitFile newer(mainOf(kWire + kAddedWire), "new.circ");
  const std::string shot = older.folder() + "/shot.png";
  const std::string placed = process::temporaryPath("diff-stdout");
  // Writes the reference picture to a file; the run after it sends the same picture to standard
  // output, collected in the file named by placed.
  EXPECT_EQ(process::runVelvis({"--diff", "--snapshot", shot, older.path(), newer.path(), "main"}).exitStatus, 1);
  const process::Outcome outcome =
      process::runVelvis({"--diff", "--snapshot", "-", older.path(), newer.path(), "main"}, placed);
  EXPECT_EQ(outcome.exitStatus, 1);
  // With the picture on standard output, the summary moves to standard error.
  EXPECT_EQ(outcome.err, "main: wires -0 +1\n");
  // A byte-for-byte comparison, so a single summary character before or after the picture would
  // fail it.
  EXPECT_EQ(process::readWholeFile(placed), process::readWholeFile(shot));
  std::remove(shot.c_str());
  std::remove(placed.c_str());
}

// Trouble reported as a difference (1) or as success, or without a word.
TEST(VelvisDiff, TroubleEndsWithTwoAndAMessage) {
  fixture::CircuitFile older(mainOf(kWire), "old.circ");
  const std::string missing = older.folder() + "/missing.circ";
  const std::string shot = older.folder() + "/shot.png";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The cases cover a missing file on either side, a folder given as a file, a missing argument,
  // an unknown circuit, an unwritable target, a snapshot aimed at an input file, and an unknown
  // option. Messages are cut before the path, which changes from run to run.
  const Case kCases[] = {
      {{"--diff", older.path(), missing, "main"}, "velvis: cannot open '"},
      {{"--diff", missing, older.path()}, "velvis: cannot open '"},
      {{"--diff", older.path(), older.folder(), "main", "--snapshot", shot}, "velvis: cannot read '"},
      {{"--diff", older.path()}, "velvis: --diff needs two circuit files"},
      {{"--diff", older.path(), older.path(), "nosuch", "--snapshot", shot}, "velvis: no circuit 'nosuch' in '"},
      {{"--diff", "--snapshot", older.folder() + "/no/such/folder.png", older.path(), older.path(), "main"},
       "velvis: "},
      {{"--diff", "--snapshot", older.path(), older.path(), older.path(), "main"}, "velvis: refusing to write"},
      {{"--diff", "--bogus", older.path(), older.path()}, "velvis: unknown option '--bogus'"},
      {{"--diff", "--snapshot", older.folder() + "/shot.svg", older.path(), missing, "main"},
       "velvis: cannot open '"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    process::Outcome outcome = process::runVelvis(c.arguments);
    // 2 keeps trouble apart from 0 for no difference and 1 for a difference, so a script can tell
    // them from each other.
    EXPECT_EQ(outcome.exitStatus, 2);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error output begins with the message.
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
  }
  struct stat info;
  // A stat that fails means the file does not exist: the cases that name this snapshot must not
  // leave a picture behind, though the older file can be read.
  EXPECT_NE(stat(shot.c_str(), &info), 0) << "a picture was written after trouble";
  // The input that was also named as the snapshot target must still hold its original text.
  EXPECT_EQ(process::readWholeFile(older.path()), mainOf(kWire));
}

}  // namespace
