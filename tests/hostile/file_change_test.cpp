// The circuit file changes while the viewer waits for a key: every pass reads
// the file as it is then, and a file that is gone or no longer holds the
// circuit ends the run with the screen closed.

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

// A headless frontend that changes the circuit file at the first key wait,
// then answers with `keys` and Esc.
class ChangingFrontend final : public Frontend {
 public:
  ChangingFrontend(std::function<void()> change, const char* keyList) : change_(std::move(change)) {
    const char* bad = nullptr;
    std::size_t badLength = 0;
    if (keyList[0] != '\0') {
      EXPECT_TRUE(parseKeyList(keyList, keys_, bad, badLength));
    }
  }
  bool open(const Surface&) override {
    ++opens;
    return true;
  }
  void present(const Surface&) override {}
  void close() override { ++closes; }
  std::uint8_t readKeyCode() override {
    if (change_) std::exchange(change_, nullptr)();
    std::uint8_t code = 27;
    takeKeyCode(keys_, code);
    return code;
  }
  int opens = 0;
  int closes = 0;

 private:
  std::function<void()> change_;
  KeyScript keys_;
};

struct ChangedRun {
  std::unique_ptr<fixture::Viewer> viewer;
  RunOutcome result;
  int opens, closes;  // how often the frontend was told the screen opened and closed
};

ChangedRun runWithChange(const std::string& path, std::function<void()> change, const char* keyList) {
  auto viewer = std::make_unique<fixture::Viewer>();
  ChangingFrontend frontend(std::move(change), keyList);
  viewer->state.frontend = &frontend;
  const char* arguments[2] = {path.c_str(), "main"};
  const RunOutcome result = runViewer(viewer->state, 2, arguments);
  viewer->state.frontend = nullptr;
  return {std::move(viewer), result, frontend.opens, frontend.closes};
}

bool isBlack(const Surface& screen, int x, int y) { return picture::pixel(screen, x, y) == 0; }

// A pass that draws from what an earlier pass read instead of the file as it
// is now, or a run that goes on without the circuit.
TEST(ChangingFile, EachPassReadsTheFileAsItIsThen) {
  const std::string first = fixture::circuit("main", fixture::wire(10, 10, 100, 10));
  std::string larger = fixture::circuit("other", fixture::wire(10, 30, 100, 30));
  for (int i = 0; i < 20000; ++i) {
    std::string name = "c";  // not "c" + ...: GCC 12 at -O3 warns falsely of an overlapping copy there
    name += std::to_string(i);
    larger += fixture::circuit(name, fixture::wire(10, 40, 100, 40));
  }
  larger += fixture::circuit("main", fixture::wire(10, 20, 100, 20) + fixture::component("AND Gate", 300, 100));
  struct Case {
    const char* what;
    std::string replacement;
    bool byRename;
    bool secondPassFound;  // the later pass still finds main
    int drawnRow;          // the row of the wire on the final screen, or -1
  };
  const Case kCases[] = {
      {"larger, in place", larger, false, true, 20},
      {"larger, renamed over", larger, true, true, 20},
      {"smaller with the circuit", fixture::circuit("main", ""), false, true, -1},
      {"smaller without the circuit", "<circuit name=\"mai", false, false, 10},
      {"emptied", "", false, false, 10},
      {"emptied, renamed over", "", true, false, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(first);
    fixture::CircuitFile replacement(c.replacement);
    auto change = [&] {
      if (c.byRename) {
        EXPECT_EQ(std::rename(replacement.path().c_str(), file.path().c_str()), 0);
      } else {
        file.write(c.replacement);
      }
    };
    ChangedRun run = runWithChange(file.path(), change, "right,left");
    const Surface& screen = run.viewer->screen;
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
    EXPECT_EQ(run.opens, 1);
    EXPECT_EQ(run.closes, 1);
    // A pass that no longer finds the circuit ends the run on the screen as
    // the key wait left it: the first picture, whitened by the key.
    const bool whitened = !c.secondPassFound;
    EXPECT_EQ(isBlack(screen, 50, 10), c.drawnRow == 10 && !whitened);
    EXPECT_EQ(isBlack(screen, 50, 20), c.drawnRow == 20);
    EXPECT_FALSE(isBlack(screen, 50, 30));
    EXPECT_FALSE(isBlack(screen, 50, 40));
    if (whitened) {
      EXPECT_TRUE(picture::allAre(screen, 15));
    }
  }
}

// A run that goes on, keeps the screen open or reports 0 when the file is
// removed, or turned into a folder, while the viewer waits for a key.
TEST(ChangingFile, RemovedBetweenPassesEndsWithMinusTwo) {
  struct Case {
    const char* what;
    bool folderInstead;
  };
  const Case kCases[] = {
      {"removed", false},
      {"replaced by a folder", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
    auto change = [&] {
      EXPECT_EQ(std::remove(file.path().c_str()), 0);
      if (c.folderInstead) {
        EXPECT_EQ(mkdir(file.path().c_str(), 0755), 0);
      }
    };
    ChangedRun run = runWithChange(file.path(), change, "a,a,a");
    EXPECT_EQ(run.result, RunOutcome::FileUnreadable);
    EXPECT_TRUE(run.viewer->state.graphicsReady);
    EXPECT_EQ(run.opens, 1);
    EXPECT_EQ(run.closes, 1);
    EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
    if (c.folderInstead) rmdir(file.path().c_str());
  }
}

}  // namespace
