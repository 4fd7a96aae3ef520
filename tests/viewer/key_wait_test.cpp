// The key wait between passes: what each key does to the scroll offset and to
// the screen, and what happens when the file changes while the viewer waits.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

// A pixel no drawing of these tests touches: scribbled on at every key wait, so
// a screen that was not cleared before the next pass still shows it.
constexpr int kMarkX = 620;
constexpr int kMarkY = 5;
constexpr std::uint8_t kMarkColour = 4;

// Keys from a list of codes (Esc once it runs out); looks at the screen at every key wait.
class WatchingFrontend final : public Frontend {
 public:
  explicit WatchingFrontend(Surface& screen) : screen_(screen) {}

  std::vector<std::uint8_t> codes;
  std::function<void(std::size_t keyRead)> onKeyRead;  // runs before each code is handed out
  int opens = 0;
  int closes = 0;
  std::vector<std::uint8_t> markAtWait;  // the scribbled pixel as each wait finds it
  std::vector<int> inkAtWait;            // black pixels on the screen at each wait

  bool open(const Surface&) override {
    ++opens;
    return true;
  }
  void present(const Surface& screen) override {
    markAtWait.push_back(picture::pixel(screen, kMarkX, kMarkY));
    inkAtWait.push_back(picture::countOf(screen, 0));
    picture::pixel(screen_, kMarkX, kMarkY) = kMarkColour;
  }
  std::uint8_t readKeyCode() override {
    if (onKeyRead) onKeyRead(reads_);
    std::uint8_t code = reads_ < codes.size() ? codes[reads_] : 27;
    ++reads_;
    return code;
  }
  void close() override { ++closes; }

 private:
  Surface& screen_;
  std::size_t reads_ = 0;
};

struct WatchedRun {
  std::unique_ptr<fixture::Viewer> viewer;
  std::unique_ptr<WatchingFrontend> frontend;
  RunOutcome result = RunOutcome::Done;
};

WatchedRun runWatched(const std::string& path, std::vector<std::uint8_t> codes,
                      std::function<void(std::size_t)> onKeyRead = nullptr) {
  WatchedRun run;
  run.viewer = std::make_unique<fixture::Viewer>();
  run.frontend = std::make_unique<WatchingFrontend>(run.viewer->screen);
  run.frontend->codes = std::move(codes);
  run.frontend->onKeyRead = std::move(onKeyRead);
  run.viewer->state.frontend = run.frontend.get();
  const char* arguments[] = {path.c_str(), "main"};
  run.result = runViewer(run.viewer->state, 2, arguments);
  return run;
}

std::vector<std::uint8_t> keys(const std::string& list) {
  KeyScript script;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  EXPECT_TRUE(parseKeyList(list.c_str(), script, bad, badLength)) << list;
  return script.codes;
}

std::string repeated(const std::string& key, int times) {
  std::string list = key;
  for (int i = 1; i < times; ++i) list += "," + key;
  return list;
}

// A column through the whole screen at file x `x`, whatever the vertical scroll.
std::string columnFile(int x) { return fixture::circuit("main", fixture::wire(x, 0, x, 2000)); }

// The screen shows exactly the full-height column at screen x `column`.
void expectOnlyColumn(const Surface& screen, int column) {
  std::string fullColumn;
  for (int y = 0; y < kDefaultScreenHeight; ++y) fullColumn += "#\n";
  EXPECT_EQ(picture::render(screen, column, 0, 1, kDefaultScreenHeight, picture::inkOf(0)), fullColumn);
  EXPECT_TRUE(picture::outsideIs(screen, column, 0, 1, kDefaultScreenHeight, 15));
}

// Arrows that move wrongly, pass 0 or act without the 0 prefix; keys that skip the clear or redraw.
TEST(KeyWait, EveryKeyButEscClearsScrollsAndRedraws) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> codes;
    int scrollX, scrollY;
  };
  const Case kCases[] = {
      {"right,right,left", keys("right,right,left"), 10, 0},
      {"up at 0", keys("up"), 0, 0},
      {"left at 0", keys("left,left"), 0, 0},
      {"down,up,up", keys("down,up,up"), 0, 0},
      {"down x40", keys(repeated("down", 40)), 0, 400},
      {"space, enter, tab", keys("space,enter,tab"), 0, 0},
      {"letters with the arrows' scan codes", keys("H,K,M,P,a,z"), 0, 0},
      {"other extended keys", keys("f1,pgup,pgdn,home,end,ins,del,f10"), 0, 0},
      {"control code 3", {3}, 0, 0},
      {"extended key with scan code 27", {0, 27}, 0, 0},
      {"arrows among others", keys("right,f1,down,space,right,pgup"), 20, 10},
  };
  fixture::CircuitFile file(columnFile(300));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WatchedRun run = runWatched(file.path(), c.codes);
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(run.viewer->state.schematic.view.scroll.x, c.scrollX);
    EXPECT_EQ(run.viewer->state.schematic.view.scroll.y, c.scrollY);
    std::size_t keysPressed = 0;
    for (std::size_t i = 0; i < c.codes.size(); ++i, ++keysPressed) i += c.codes[i] == 0;
    // One wait after the first pass and one after each redraw; each redraw on a white screen.
    ASSERT_EQ(run.frontend->markAtWait.size(), keysPressed + 1);
    for (std::size_t wait = 1; wait < run.frontend->markAtWait.size(); ++wait) {
      EXPECT_EQ(run.frontend->markAtWait[wait], 15) << "wait " << wait;
      EXPECT_EQ(run.frontend->inkAtWait[wait], kDefaultScreenHeight) << "wait " << wait;
    }
    EXPECT_EQ(run.frontend->opens, 1);
    EXPECT_EQ(run.frontend->closes, 1);
    picture::pixel(run.viewer->screen, kMarkX, kMarkY) = 15;  // the mark left at the final wait
    expectOnlyColumn(run.viewer->screen, 300 - c.scrollX);
  }
}

// Esc that redraws, clears, or leaves the screen open.
TEST(KeyWait, EscEndsTheRunAndClosesTheScreen) {
  fixture::CircuitFile file(columnFile(300));
  WatchedRun run = runWatched(file.path(), keys("esc,right"));
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(run.frontend->markAtWait.size(), 1u);
  EXPECT_EQ(run.frontend->closes, 1);
  EXPECT_EQ(run.viewer->frontend.closes, run.viewer->frontend.opens);
  EXPECT_EQ(run.viewer->state.schematic.view.scroll.x, 0);
  picture::pixel(run.viewer->screen, kMarkX, kMarkY) = 15;
  expectOnlyColumn(run.viewer->screen, 300);  // the last picture stays
}

// A file removed while the viewer waits: no clear, a result other than -2, or an open screen.
TEST(KeyWait, FileRemovedWhileWaitingEndsWithMinusTwo) {
  fixture::CircuitFile file(columnFile(300));
  WatchedRun run = runWatched(file.path(), keys("space,space"), [&](std::size_t keyRead) {
    if (keyRead == 0) std::remove(file.path().c_str());
  });
  EXPECT_EQ(run.result, RunOutcome::FileUnreadable);
  EXPECT_EQ(run.frontend->markAtWait.size(), 1u);
  EXPECT_EQ(run.frontend->closes, 1);
  EXPECT_EQ(run.viewer->frontend.closes, run.viewer->frontend.opens);
  picture::pixel(run.viewer->screen, kMarkX, kMarkY) = 15;
  EXPECT_TRUE(picture::allAre(run.viewer->screen, 15));
}

// A changed file read with leftovers of the old one, or a vanished circuit kept on the screen.
TEST(KeyWait, FileReplacedWhileWaitingIsReadAfresh) {
  std::string padding;
  while (padding.size() < 70000) padding += "  <!-- padding to pass one read block -->\n";
  struct Case {
    const char* what;
    std::string contents;
    int column;  // -1: nothing drawn, and the run ends after the second pass
  };
  const Case kCases[] = {
      {"larger", padding + columnFile(450) + padding, 450},
      {"smaller", "<circuit name=\"main\">\n" + fixture::wire(77, 0, 77, 400), 77},
      {"without the circuit", fixture::circuit("other", fixture::wire(5, 0, 5, 400)), -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(columnFile(300));
    WatchedRun run = runWatched(file.path(), keys("space"), [&](std::size_t keyRead) {
      if (keyRead == 0) file.write(c.contents);
    });
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(run.frontend->markAtWait.size(), c.column < 0 ? 1u : 2u);
    EXPECT_EQ(run.frontend->closes, 1);
    EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
    picture::pixel(run.viewer->screen, kMarkX, kMarkY) = 15;
    if (c.column < 0) {
      EXPECT_TRUE(picture::allAre(run.viewer->screen, 15));
    } else {
      expectOnlyColumn(run.viewer->screen, c.column);
    }
  }
}

}  // namespace
