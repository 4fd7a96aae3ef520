#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::attribute;
using fixture::component;
using fixture::wire;

// A circuit with one of each kind of drawing, all well inside the screen.
std::string mixedCircuit() {
  return fixture::circuit(
      "main", wire(100, 100, 200, 100) + wire(150, 50, 150, 100) + component("NAND Gate", 300, 100) +
                  component("Register", 400, 150) + attribute("label", "R1") + "    </comp>\n" +
                  component("Splitter", 200, 200) + attribute("fanout", "4") + "    </comp>\n" +
                  component("Pull Resistor", 300, 250) + attribute("pull", "1") + "    </comp>\n" +
                  component("Text", 450, 250) + attribute("text", "Hello") + "    </comp>\n" +
                  component("7-Segment Display", 500, 100) + component("cpu_core", 100, 250) +
                  component("Ground", 120, 280) + wire(50, 300, 450, 300));
}

// Catches a drawing that leaves the scroll offset out: two steps right and one down move every pixel by (-20, -10).
TEST(ScrollOffset, MovesEverythingTheSameWay) {
  fixture::CircuitFile file(mixedCircuit());
  fixture::RunResult still = fixture::run(file.path(), "main");
  fixture::RunResult moved = fixture::run(file.path(), "main", "right,right,down");
  ASSERT_EQ(still.result, RunOutcome::Done);
  ASSERT_EQ(moved.result, RunOutcome::Done);
  EXPECT_EQ(moved.viewer->state.schematic.view.scroll.x, 20);
  EXPECT_EQ(moved.viewer->state.schematic.view.scroll.y, 10);
  EXPECT_FALSE(picture::allAre(still.viewer->screen, 15));
  EXPECT_TRUE(picture::isShiftedCopy(moved.viewer->screen, still.viewer->screen, -20, -10, 15));
}

// Catches a later pass that keeps anything of the one before it.
TEST(ScrollOffset, RedrawWithoutScrollGivesTheSamePicture) {
  fixture::CircuitFile file(mixedCircuit());
  fixture::RunResult once = fixture::run(file.path(), "main");
  fixture::RunResult again = fixture::run(file.path(), "main", "x,right,left,space");
  EXPECT_TRUE(picture::isShiftedCopy(again.viewer->screen, once.viewer->screen, 0, 0, 15));
}

}  // namespace
