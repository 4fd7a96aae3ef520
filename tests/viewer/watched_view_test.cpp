// A watched view (--watch): a pass that cannot draw the circuit keeps the last
// picture with a notice, and the view comes back with the file or the circuit.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

// At each key wait: records what the screen shows and the status, changes the
// file with the next step, then answers with the next code (Esc at the end).
class SteppingFrontend final : public Frontend {
 public:
  struct Step {
    std::function<void()> change;
    std::uint8_t code;
  };
  std::vector<Step> steps;
  std::vector<bool> wireAt10;   // whether the wire of row 10 shows at each wait
  std::vector<bool> wireAt20;   // and the wire of row 20
  std::vector<std::string> notices;  // "" for none

  bool open(const Surface&) override { return true; }
  void present(const Surface& screen) override {
    wireAt10.push_back(picture::pixel(screen, 50, 10) == 0);
    wireAt20.push_back(picture::pixel(screen, 50, 20) == 0);
  }
  void showStatus(const ViewStatus& status) override {
    notices.push_back(status.notice ? status.notice : "");
    EXPECT_NE(status.drawnAt, 0);
  }
  std::uint8_t readKeyCode() override {
    if (next_ >= steps.size()) return kEscapeCode;
    const Step& step = steps[next_++];
    if (step.change) step.change();
    return step.code;
  }
  void close() override {}

 private:
  std::size_t next_ = 0;
};

const std::string kRow10 = fixture::circuit("main", fixture::wire(10, 10, 100, 10));
const std::string kRow20 = fixture::circuit("main", fixture::wire(10, 20, 100, 20));

// A watched run that ends when the file or the circuit is gone, shows an
// empty or half-drawn screen then, or does not come back with the file.
TEST(WatchedView, KeepsTheLastPictureWhileTheFileOrCircuitIsGone) {
  struct Case {
    const char* what;
    std::function<void(const fixture::CircuitFile&)> takeAway;
    const char* notice;
  };
  const Case kCases[] = {
      {"file deleted", [](const fixture::CircuitFile& file) { std::remove(file.path().c_str()); }, kFileGoneNotice},
      {"circuit renamed",
       [](const fixture::CircuitFile& file) { file.write(fixture::circuit("other", fixture::wire(10, 30, 100, 30))); },
       kCircuitGoneNotice},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(kRow10);
    auto viewer = std::make_unique<fixture::Viewer>();
    Surface lastPicture;
    SteppingFrontend frontend;
    frontend.steps = {{[&] { c.takeAway(file); }, kFileChangedCode},
                      {nullptr, ' '},  // a key while it is gone redraws the same
                      {[&] { file.write(kRow20); }, kFileChangedCode}};
    viewer->state.frontend = &frontend;
    viewer->state.lastPicture = &lastPicture;
    const char* arguments[2] = {file.path().c_str(), "main"};
    EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::Done);
    EXPECT_EQ(frontend.wireAt10, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(frontend.wireAt20, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(frontend.notices, (std::vector<std::string>{"", c.notice, c.notice, ""}));
    EXPECT_EQ(viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
  }
}

// A watched run that waits on a file that could not be read at the start, or
// on a circuit that was never there: the rules without --watch hold then.
TEST(WatchedView, AFirstPassWithoutThePictureEndsAsWithoutWatch) {
  fixture::CircuitFile file(fixture::circuit("other", ""));
  struct Case {
    const char* what;
    std::string path;
    RunOutcome result;
  };
  const Case kCases[] = {
      {"no file", file.folder() + "/nosuch.circ", RunOutcome::FileUnreadable},
      {"no circuit", file.path(), RunOutcome::Done},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto viewer = std::make_unique<fixture::Viewer>();
    Surface lastPicture;
    SteppingFrontend frontend;
    viewer->state.frontend = &frontend;
    viewer->state.lastPicture = &lastPicture;
    const char* arguments[2] = {c.path.c_str(), "main"};
    EXPECT_EQ(runViewer(viewer->state, 2, arguments), c.result);
    EXPECT_TRUE(frontend.notices.empty());
  }
}

// At each key wait: the screen's size, the scroll offset and the pixels.
struct ShownPicture {
  int width, height;
  ScrollOffset scroll;
  std::vector<std::uint8_t> pixels;
};

ShownPicture shownPicture(const ViewerState& state) {
  const Surface& screen = *state.schematic.screen;
  return {screen.width, screen.height, state.schematic.view.scroll,
          std::vector<std::uint8_t>(screen.pixels, screen.pixels + std::size_t(screen.width) * screen.height)};
}

// The picture that a one-off run with --screen fit shows for `contents`.
ShownPicture fittedPictureOf(const std::string& contents, const char* keys = "") {
  fixture::CircuitFile file(contents);
  auto viewer = std::make_unique<fixture::Viewer>();
  viewer->state.fitScreen = true;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  if (keys[0] != '\0') {
    EXPECT_TRUE(parseKeyList(keys, viewer->keys, bad, badLength));
  }
  const char* arguments[2] = {file.path().c_str(), "main"};
  EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::Done);
  return shownPicture(viewer->state);
}

void expectSamePicture(const ShownPicture& shown, const ShownPicture& expected) {
  EXPECT_EQ(shown.width, expected.width);
  EXPECT_EQ(shown.height, expected.height);
  EXPECT_EQ(shown.scroll.x, expected.scroll.x);
  EXPECT_EQ(shown.scroll.y, expected.scroll.y);
  EXPECT_TRUE(shown.pixels == expected.pixels);
}

// A fitted view that keeps its first fit after a change of the file, so that
// the grown circuit is cut off; arrows whose offset is lost or not kept from
// the new fitted origin; or a change to a circuit too large that ends the run.
TEST(WatchedView, AFittedScreenIsFittedAgainAfterEachChange) {
  const std::string small = fixture::circuit("main", fixture::wire(10, 10, 100, 10));
  const std::string grown = fixture::circuit("main", fixture::wire(200, 300, 1500, 300) + fixture::wire(200, 300, 200, 900));
  const std::string tooLarge = fixture::circuit("main", fixture::wire(10, 10, 32760, 10) + fixture::wire(10, 10, 10, 32760));
  fixture::CircuitFile file(small);
  auto viewer = std::make_unique<fixture::Viewer>();
  viewer->state.fitScreen = true;
  Surface lastPicture;
  std::vector<ShownPicture> shown;
  SteppingFrontend frontend;
  const auto keep = [&] { shown.push_back(shownPicture(viewer->state)); };
  frontend.steps = {{[&] { keep(); file.write(grown); }, kFileChangedCode},
                    {keep, 0}, {nullptr, 0x4D},  // right
                    {keep, ' '},
                    {[&] { keep(); file.write(small); }, kFileChangedCode},
                    {[&] { keep(); file.write(tooLarge); }, kFileChangedCode},
                    {keep, kEscapeCode}};
  viewer->state.frontend = &frontend;
  viewer->state.lastPicture = &lastPicture;
  const char* arguments[2] = {file.path().c_str(), "main"};
  EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::Done);
  ASSERT_EQ(shown.size(), 6u);
  expectSamePicture(shown[0], fittedPictureOf(small));
  expectSamePicture(shown[1], fittedPictureOf(grown));
  expectSamePicture(shown[2], fittedPictureOf(grown, "right"));
  expectSamePicture(shown[3], fittedPictureOf(grown, "right,space"));
  // The arrow's step kept from the new origin, as a run with the key draws it.
  expectSamePicture(shown[4], fittedPictureOf(small, "right"));
  // Too large now: the last fitted size and scroll stay, and the run goes on.
  EXPECT_EQ(shown[5].width, shown[4].width);
  EXPECT_EQ(shown[5].height, shown[4].height);
  EXPECT_EQ(shown[5].scroll.x, shown[4].scroll.x);
  EXPECT_EQ(viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
}

}  // namespace
