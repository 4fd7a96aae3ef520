// A fresh run of a circuit on a state that has run before: as on a new state.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "viewer/viewer.h"

namespace {

using fixture::circuit;
using fixture::component;
using fixture::wire;

// Two circuits far apart, so that a scroll or a fit left over from the first
// shows in the picture of the second.
const std::string kTwoCircuits =
    circuit("first", component("AND Gate", 1050, 825) + wire(1060, 840, 1200, 840)) +
    circuit("second", wire(20, 30, 200, 30) + component("Register", 130, 120));

void runOnce(fixture::Viewer& viewer, const std::string& path, const char* name, bool fitScreen) {
  viewer.state.fileName = path.c_str();
  startCircuitRun(viewer.state, {name, 0, {}, fitScreen, nullptr});
  EXPECT_EQ(runPasses(viewer.state), RunOutcome::Done);
}

// Catches a field of the run that survives into the next one (the scroll of
// the arrows, the fitted size or origin, the drawing state, "found").
TEST(StartCircuitRun, ASecondRunDrawsAsOnAFreshState) {
  fixture::CircuitFile file(kTwoCircuits);
  struct Case {
    const char* what;
    const char* firstKeys;
    bool firstFits, secondFits;
  };
  const Case kCases[] = {
      {"scrolled, then plain", "right,down,right", false, false},
      {"fitted and scrolled, then plain", "left,up,space", true, false},
      {"plain, then fitted", "", false, true},
      {"fitted, then fitted", "down", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto reused = std::make_unique<fixture::Viewer>();
    if (c.firstKeys[0] != '\0') {
      const char* bad = nullptr;
      std::size_t badLength = 0;
      ASSERT_TRUE(parseKeyList(c.firstKeys, reused->keys, bad, badLength));
    }
    runOnce(*reused, file.path(), "first", c.firstFits);
    ASSERT_TRUE(reused->state.inCircuit);
    runOnce(*reused, file.path(), "second", c.secondFits);
    auto fresh = std::make_unique<fixture::Viewer>();
    runOnce(*fresh, file.path(), "second", c.secondFits);
    EXPECT_TRUE(reused->state.inCircuit);
    EXPECT_EQ(reused->screen.width, fresh->screen.width);
    EXPECT_EQ(reused->screen.height, fresh->screen.height);
    EXPECT_EQ(reused->state.schematic.view.scroll.x, fresh->state.schematic.view.scroll.x);
    EXPECT_EQ(reused->state.schematic.view.scroll.y, fresh->state.schematic.view.scroll.y);
    EXPECT_TRUE(picture::samePixels(reused->screen, fresh->screen));
  }
}

}  // namespace
