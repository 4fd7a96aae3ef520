/*
 * Checks two figures that the viewer holds back, the splitter and the pull resistor: their
 * component line and attributes are collected first, and the drawing appears when a later line
 * finishes the figure. Most tests list input lines beside a function that draws the expected
 * strokes, and the shared helper feeds the lines plus an end tag and compares the whole screen.
 * Where the finishing line itself matters, the tests feed their own lines and look at pixels or at
 * the component state. The last tests run whole circuit files, to cover the end of a pass and a
 * redraw after scrolling.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "graphics/surface.h"
#include "schematic/expected_figures.h"
#include "schematic/fed_drawing.h"
#include "support/picture.h"
#include "support/reference_screen.h"
#include "support/viewer_fixture.h"

namespace {

using expected::segment;
using fixture::attribute;
using fixture::component;

// Finishes a pending figure without adding ink of its own, so a case that expects no drawing can
// be compared with a plain white screen.
constexpr char kEndTag[] = "  </circuit>\n";

// The attributes stand between the component line and its closing tag. With an empty string the
// splitter keeps its defaults, which draw like facing east with fanout 2.
std::string splitter(int x, int y, const std::string& attributes) {
  return component("Splitter", x, y) + attributes + "    </comp>\n";
}

// The value is passed as text, so cases can also give a pull that is not a number.
std::string pullResistor(int x, int y, const std::string& value) {
  return component("Pull Resistor", x, y) + attribute("pull", value) + "    </comp>\n";
}

using fed::DrawCase;

// Feeds each case's lines and the end tag that finishes the pending figure.
void expectFinishedDrawings(const DrawCase* cases, std::size_t count) { fed::expectDrawings(cases, count, kEndTag); }

// Trunk, first branch and tick of the east-facing splitter at (200, 200).
void eastAt200(Surface& s) {
  // The trunk runs through the fan point (210, 190) and on to (220, 180), so this one stroke also
  // serves as the second branch. That is why fanout 2 needs no further line, and fanout 3 adds one
  // from the fan point to (220, 170).
  segment(s, 200, 200, 220, 180);
  segment(s, 210, 190, 220, 190);
  // The tick bridges the first branch and the trunk: at column 213 the branch is on row 190 and
  // the diagonal has climbed to row 187.
  segment(s, 213, 190, 213, 187);
}

// Catches a case chosen by the wrong attributes, a mirrored figure or tick, or branches stepping the wrong way.
TEST(SplitterFigure, EachCaseDrawsItsLines) {
  // The number in a name is the figure case that must be chosen. Each case from 1 to 5 has fanout
  // 3, so the direction in which further branches step is visible as well.
  const DrawCase kCases[] = {
      {"1: facing n, appear right, fanout 3",
       splitter(200, 200, attribute("facing", "north") + attribute("appear", "right") + attribute("fanout", "3")),
       [](Surface& s) {
         // Facing north, the ends lie side by side on row 180 at columns 210, 220 and 230, so the
         // branches step along x and the tick is horizontal.
         segment(s, 200, 200, 220, 180);
         segment(s, 210, 190, 210, 180);
         segment(s, 210, 187, 213, 187);
         segment(s, 210, 190, 230, 180);
       }},
      {"2: facing e, fanout 3", splitter(200, 200, attribute("fanout", "3")),
       [](Surface& s) {
         eastAt200(s);
         segment(s, 210, 190, 220, 170);
       }},
      {"3: facing e, appear right, fanout 3",
       splitter(200, 200, attribute("appear", "right") + attribute("fanout", "3")),
       [](Surface& s) {
         // This is case 2 mirrored in the anchor's row: the trunk falls to (220, 220), and the
         // third end is 10 further down, at row 230.
         segment(s, 200, 200, 220, 220);
         segment(s, 210, 210, 220, 210);
         segment(s, 213, 210, 213, 213);
         segment(s, 210, 210, 220, 230);
       }},
      {"4: facing w, fanout 3", splitter(200, 200, attribute("facing", "west") + attribute("fanout", "3")),
       [](Surface& s) {
         // Case 4 is case 2 turned by half a turn about the anchor: the trunk end (220, 180)
         // becomes (180, 220), and further branches step down.
         segment(s, 200, 200, 180, 220);
         segment(s, 190, 210, 180, 210);
         segment(s, 187, 210, 187, 213);
         segment(s, 190, 210, 180, 230);
       }},
      {"5: facing w, appear right, fanout 3",
       splitter(200, 200, attribute("facing", "west") + attribute("appear", "right") + attribute("fanout", "3")),
       [](Surface& s) {
         // Case 5 is case 3 turned by half a turn, so its third branch steps up to row 170.
         segment(s, 200, 200, 180, 180);
         segment(s, 190, 190, 180, 190);
         segment(s, 187, 190, 187, 187);
         segment(s, 190, 190, 180, 170);
       }},
      {"6: facing w, appear left, fanout 2", splitter(200, 200, attribute("facing", "west") + attribute("appear", "left")),
       [](Surface& s) {
         // Here the trunk stops at the fan point (190, 190). The two branches end on rows 190 and
         // 200, the second level with the anchor, and the tick points down between them.
         segment(s, 200, 200, 190, 190);
         segment(s, 190, 190, 180, 190);
         segment(s, 190, 190, 180, 200);
         segment(s, 187, 190, 187, 193);
       }},
      {"6 with appear right as well",
       splitter(200, 200, attribute("facing", "west") + attribute("appear", "right") + attribute("appear", "left")),
       [](Surface& s) {
         // The appear lines set separate flags. With both set, facing west at the default fanout
         // of 2 must still give case 6, not case 5.
         segment(s, 200, 200, 190, 190);
         segment(s, 190, 190, 180, 190);
         segment(s, 190, 190, 180, 200);
         segment(s, 187, 190, 187, 193);
       }},
      {"2: fanout 4 at (100, 100)", splitter(100, 100, attribute("fanout", "4")),
       [](Surface& s) {
         // Fanout 4 adds 4 - 2 = 2 branches to the basic figure, ending 10 and 20 above the trunk
         // end: rows 70 and 60.
         segment(s, 100, 100, 120, 80);
         segment(s, 110, 90, 120, 90);
         segment(s, 113, 90, 113, 87);
         segment(s, 110, 90, 120, 70);
         segment(s, 110, 90, 120, 60);
       }},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches a default splitter drawn in another shape than trunk, first branch and tick.
TEST(SplitterFigure, DefaultSplitterBeforeAWire) {
  // The wire both finishes the splitter and touches its trunk end at (120, 80).
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, splitter(100, 100, "") + fixture::wire(120, 80, 150, 80));
  EXPECT_EQ(picture::render(viewer->screen, 99, 79, 23, 23, picture::inkOf(0)),
            ".......................\n"
            ".....................##\n"
            "....................#..\n"
            "...................#...\n"
            "..................#....\n"
            ".................#.....\n"
            "................#......\n"
            "...............#.......\n"
            "..............#........\n"
            ".............##........\n"
            "............#.#........\n"
            "...........###########.\n"
            "..........#............\n"
            ".........#.............\n"
            "........#..............\n"
            ".......#...............\n"
            "......#................\n"
            ".....#.................\n"
            "....#..................\n"
            "...#...................\n"
            "..#....................\n"
            ".#.....................\n"
            ".......................\n");
  // The box covers columns 100 to 150 and rows 80 to 100, which hold the splitter and the whole
  // wire. Everything else must have stayed white.
  EXPECT_TRUE(picture::outsideIs(viewer->screen, 100, 80, 51, 21, 15));
}

// Catches a splitter drawn after its finishing wire, whose end on the branch would then get no dot.
TEST(SplitterFigure, IsOnTheScreenBeforeTheFinishingWire) {
  // The wire ends at (115, 90), in the middle of the first branch. A dot is due there if the
  // branch is already on the screen when the wire is handled.
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, splitter(100, 100, "") + fixture::wire(115, 50, 115, 90));
  const Surface& screen = viewer->screen;
  // These four diagonal neighbours of the wire end lie on neither the branch, the trunk, the tick
  // nor the wire, so black here can come from the dot alone.
  EXPECT_EQ(picture::pixel(screen, 114, 89), 0);
  EXPECT_EQ(picture::pixel(screen, 116, 89), 0);
  EXPECT_EQ(picture::pixel(screen, 114, 91), 0);
  EXPECT_EQ(picture::pixel(screen, 116, 91), 0);
}

// Catches combinations outside the six cases that still draw something.
TEST(SplitterFigure, OtherCombinationsDrawNothing) {
  // A null drawing stands for a white screen. Case 6 needs a fanout of exactly 2, hence the rows
  // with 1 and 3, and a capitalised facing value matches no case.
  const DrawCase kCases[] = {
      {"facing n without appear right", splitter(200, 200, attribute("facing", "n")), nullptr},
      {"facing n with both appear flags",
       splitter(200, 200, attribute("facing", "n") + attribute("appear", "right") + attribute("appear", "left")),
       nullptr},
      {"facing e with appear left", splitter(200, 200, attribute("appear", "left")), nullptr},
      {"facing e with both appear flags", splitter(200, 200, attribute("appear", "left") + attribute("appear", "right")),
       nullptr},
      {"facing w, appear left, fanout 3",
       splitter(200, 200, attribute("facing", "w") + attribute("appear", "left") + attribute("fanout", "3")), nullptr},
      {"facing w, appear left, fanout 1",
       splitter(200, 200, attribute("facing", "w") + attribute("appear", "left") + attribute("fanout", "1")), nullptr},
      {"facing s", splitter(200, 200, attribute("facing", "south")), nullptr},
      {"facing empty", splitter(200, 200, attribute("facing", "")), nullptr},
      {"facing E", splitter(200, 200, attribute("facing", "East")), nullptr},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches a branch count in 16 bits, branches for fanouts below 3, or branch ends not counted in 32 bits.
TEST(SplitterFigure, FurtherBranchesFollowTheFanout) {
  // The further branches number fanout - 2. Computed in 16 bits, -32768 - 2 would wrap to 32766
  // and draw thousands of branches, so the most negative fanouts must give just the basic figure.
  const DrawCase kCases[] = {
      {"fanout -32768", splitter(200, 200, attribute("fanout", "-32768")), eastAt200},
      {"fanout -32767", splitter(200, 200, attribute("fanout", "-32767")), eastAt200},
      {"fanout 32768 reads as -32768", splitter(200, 200, attribute("fanout", "32768")), eastAt200},
      {"fanout 0", splitter(200, 200, attribute("fanout", "0")), eastAt200},
      {"fanout 1", splitter(200, 200, attribute("fanout", "1")), eastAt200},
      {"fanout 2", splitter(200, 200, attribute("fanout", "2")), eastAt200},
      {"fanout 32767", splitter(200, 200, attribute("fanout", "32767")),
       [](Surface& s) {
         eastAt200(s);
         // 32767 - 2 = 32765 further branches.
         for (std::int64_t k = 1; k <= 32765; ++k) {
           // The end is counted in 64 bits and then cut to its low 16. At k = 3295, 180 - 32950 =
           // -32770 becomes 32766, so the branch suddenly points down instead of up, and such
           // branches leave ink on the screen too.
           const auto endY = static_cast<std::int16_t>(static_cast<std::uint16_t>(180 - 10 * k));
           line(s, 210, 190, 220, endY);
         }
       }},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches an anchor test that lets the bottom row or a point left of the screen through, or clips the figure.
TEST(SplitterFigure, NeedsItsAnchorAboveTheBottomRow) {
  // The anchor alone decides: columns 0 to 639 and rows 0 to 348 pass. Unlike a gate's box, the
  // rest of the figure may run off the screen.
  const DrawCase kCases[] = {
      {"anchor (300, 349)", splitter(300, 349, ""), nullptr},
      {"anchor (300, 348)", splitter(300, 348, ""),
       [](Surface& s) {
         segment(s, 300, 348, 320, 328);
         segment(s, 310, 338, 320, 338);
         segment(s, 313, 338, 313, 335);
       }},
      {"anchor (639, 200)", splitter(639, 200, attribute("fanout", "3")),
       [](Surface& s) {
         // Everything but the anchor pixel lies right of column 639, so a single black pixel at
         // (639, 200) is what remains visible.
         segment(s, 639, 200, 659, 180);
         segment(s, 649, 190, 659, 190);
         segment(s, 652, 190, 652, 187);
         segment(s, 649, 190, 659, 170);
       }},
      {"anchor (-1, 200)", splitter(-1, 200, ""), nullptr},
      {"no location", "    <comp lib=\"0\" name=\"Splitter\">\n", nullptr},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches a splitter drawn with the settings of the one before or after it.
TEST(SplitterFigure, DirectlyFollowedByAnotherSplitter) {
  // Neither splitter has a closing tag, so the second component line is what finishes the first
  // one. It must draw the first with its own settings before resetting them.
  const DrawCase kCases[] = {
      {"west fanout 3, then a default one",
       component("Splitter", 200, 100) + attribute("facing", "west") + attribute("fanout", "3") +
           component("Splitter", 400, 100),
       [](Surface& s) {
         segment(s, 200, 100, 180, 120);
         segment(s, 190, 110, 180, 110);
         segment(s, 187, 110, 187, 113);
         segment(s, 190, 110, 180, 130);
         // The second splitter has no third branch and faces east, which shows that neither the
         // fanout nor the facing was carried over.
         segment(s, 400, 100, 420, 80);
         segment(s, 410, 90, 420, 90);
         segment(s, 413, 90, 413, 87);
       }},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches a figure finished by the wrong lines, or not by a culled or incomplete wire line.
TEST(PendingFigure, IsFinishedByWireComponentAndEndLines) {
  struct Case {
    const char* name;
    std::string trigger;
    bool finishes;
  };
  // No trigger leaves ink of its own, so the screen holds either the splitter or nothing. The
  // wires and the component that lie off the screen show that finishing happens even when the line
  // itself is not drawn.
  const Case kCases[] = {
      {"wire off the screen", fixture::wire(700, 10, 800, 10), true},
      {"wire without numbers", "    <wire from=\"(1,2)\"/>\n", true},
      {"unrecognised component off the screen", component("cpu_core", -100, -100), true},
      {"end tag", kEndTag, true},
      {"end of the component", "    </comp>\n", false},
      {"attribute of another kind", attribute("label", "x"), false},
      {"other element", "    <appear>\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, component("Splitter", 200, 200) + c.trigger);
    auto wanted = reference::whiteScreen();
    if (c.finishes) eastAt200(*wanted);
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *wanted));
    // The tag text tells the same from the state: it stays "S" while the splitter is pending and
    // is empty once the figure is finished.
    EXPECT_STREQ(viewer->state.schematic.component.tag.text, c.finishes ? "" : "S");
  }
}

// The six lines of a pull resistor at (x, y).
void pullBody(Surface& s, int x, int y) {
  // From the anchor up: a lead of 5, a box 10 wide and 20 high, and another lead of 5, so the body
  // ends 30 rows above the anchor.
  segment(s, x, y, x, y - 5);
  segment(s, x - 5, y - 5, x + 5, y - 5);
  segment(s, x - 5, y - 5, x - 5, y - 25);
  segment(s, x + 5, y - 5, x + 5, y - 25);
  segment(s, x - 5, y - 25, x + 5, y - 25);
  segment(s, x, y - 25, x, y - 30);
}

// Catches a pull value in another format or place, a body off its anchor, or an anchor on the bottom row.
TEST(PullResistorFigure, DrawsItsBodyAndValue) {
  const DrawCase kCases[] = {
      {"pull 1 at (200, 100)", pullResistor(200, 100, "1"),
       [](Surface& s) {
         pullBody(s, 200, 100);
         // The value starts at (x - 4, y - 38), which is 8 rows above the end of the upper lead at
         // row 70.
         outtextxy(s, 196, 62, "1");
       }},
      {"pull -5", pullResistor(200, 100, "-5"),
       [](Surface& s) {
         pullBody(s, 200, 100);
         outtextxy(s, 196, 62, "-5");
       }},
      {"pull not a number", pullResistor(200, 100, "up"),
       [](Surface& s) {
         pullBody(s, 200, 100);
         // The attribute is read as a number and printed back, so text without digits shows as 0
         // rather than as "up".
         outtextxy(s, 196, 62, "0");
       }},
      {"pull -32768", pullResistor(200, 100, "-32768"),
       [](Surface& s) {
         pullBody(s, 200, 100);
         outtextxy(s, 196, 62, "-32768");
       }},
      {"near the top edge", pullResistor(200, 30, "1"),
       [](Surface& s) {
         pullBody(s, 200, 30);
         // The value starts above the screen at 30 - 38 = -8, and the body must still be drawn.
         outtextxy(s, 196, -8, "1");
       }},
      {"anchor on row 349", pullResistor(300, 349, "1"), nullptr},
      {"anchor (640, 100)", pullResistor(640, 100, "1"), nullptr},
  };
  expectFinishedDrawings(kCases, std::size(kCases));
}

// Catches a pull resistor near the top whose upper lead does not reach row 0.
TEST(PullResistorFigure, UpperLeadEndsOnRowZeroNearTheTop) {
  auto viewer = fixture::insideCircuit();
  // With the anchor on row 30 the box top is on row 5 and the lead covers rows 5 to 0. Being one
  // row short would leave row 0 white.
  fixture::feed(*viewer, pullResistor(200, 30, "1") + kEndTag);
  EXPECT_EQ(picture::render(viewer->screen, 194, 0, 13, 7, picture::inkOf(0)),
            "......#......\n"
            "......#......\n"
            "......#......\n"
            "......#......\n"
            "......#......\n"
            ".###########.\n"
            ".#.........#.\n");
}

// Circuit files whose last figure is a splitter and a pull resistor.
std::string lastFigures() {
  // The circuit is left open so that each test can add its own ending. The pull resistor's
  // component line finishes the splitter, which leaves the pull resistor pending at the end.
  return "<project>\n  <circuit name=\"main\">\n" + fixture::wire(100, 300, 150, 300) +
         splitter(200, 200, attribute("fanout", "3")) + pullResistor(300, 100, "1");
}

void drawLastFigures(Surface& s) {
  segment(s, 100, 300, 150, 300);
  eastAt200(s);
  segment(s, 210, 190, 220, 170);
  pullBody(s, 300, 100);
  outtextxy(s, 296, 62, "1");
}

// Catches an end tag that ends the pass before the last figure, or a last line without newline left unread.
TEST(PendingFigure, EndTagFinishesTheLastFigure) {
  struct Case {
    const char* name;
    std::string ending;
  };
  // The endings differ in what follows the tag, because the last line of a file may lack a newline
  // or end in a carriage return and must still be read as an end tag.
  const Case kCases[] = {
      {"end tag with a newline", "  </circuit>\n</project>\n"},
      {"end tag as the last line, with a newline", "  </circuit>\n"},
      {"end tag as the last line, without a newline", "  </circuit>"},
      {"end tag and carriage return, without a newline", "  </circuit>\r"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each figure needs its own trigger: the pull resistor comes last.
    fixture::CircuitFile file(lastFigures() + c.ending);
    fixture::RunResult run = fixture::run(file.path(), "main");
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_TRUE(reference::sameScreen(run.viewer->screen, *reference::drawnScreen(drawLastFigures)));
  }
}

// Catches a figure drawn at the end of the file, or carried into the next pass at the old scroll position.
TEST(PendingFigure, IsNotDrawnAtTheEndOfTheFile) {
  // There is no end tag here, and the closing tag of the component does not finish a figure, so
  // the splitter is still pending when the file runs out.
  fixture::CircuitFile file("  <circuit name=\"main\">\n" + fixture::wire(100, 100, 200, 100) +
                            splitter(300, 200, "") + "\n");
  fixture::RunResult first = fixture::run(file.path(), "main");
  EXPECT_EQ(first.result, RunOutcome::Done);
  EXPECT_TRUE(reference::sameScreen(first.viewer->screen,
                                    *reference::drawnScreen([](Surface& s) { segment(s, 100, 100, 200, 100); })));

  // Scrolling right reads the file again with the view moved by 10, so the wire starts at 90
  // instead of 100. A splitter left pending from the first pass would be finished by that wire
  // line and appear here.
  fixture::RunResult scrolled = fixture::run(file.path(), "main", "right");
  EXPECT_EQ(scrolled.result, RunOutcome::Done);
  EXPECT_TRUE(reference::sameScreen(scrolled.viewer->screen,
                                    *reference::drawnScreen([](Surface& s) { segment(s, 90, 100, 190, 100); })));
}

}  // namespace
