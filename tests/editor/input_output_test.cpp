#include <gtest/gtest.h>

#include "editor/measured_component.h"
#include "support/editor_fixture.h"

namespace {

// Every fact below was measured from the editor's own exports (Logisim
// 2.7.1, printer view, scale 100%) of one-component circuits at (300,300):
// bounds from the picture's frame (x0, y0 from the "br" file, x1, y1 from
// the "tl" file; dotmatrix_32x1 and tty_r16_c100 reach past the br file's
// reference wire, so their x0 is the box's left edge seen in the tl file),
// ink from the tl picture; ports where the picture shows their marks, their
// widths as the user guide gives them. Rows named corpus_* hold a component
// with the attributes a corpus file gives it.

// Catches a body turned the wrong way, a label away from where the editor
// puts it, and ports in the wrong place or of the wrong width.
TEST(InputOutputRules, MatchTheEditorsBoundsPortsAndInk) {
  const MeasuredComponent kCases[] = {
      {"button",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"/>",
       {-20, -10, 0, 10}, {-20, -10, 1, 10},
       {{0, 0, 1}}},
      {"button_s",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"south\"/></comp>",
       {-10, -20, 10, 0}, {-10, -20, 10, 1},
       {{0, 0, 1}}},
      {"button_n",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"north\"/></comp>",
       {-10, 0, 10, 20}, {-10, -1, 10, 20},
       {{0, 0, 1}}},
      {"button_w",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"west\"/></comp>",
       {0, -10, 20, 10}, {-2, -10, 20, 10},
       {{0, 0, 1}}},
      {"button_label",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"HIxg\"/></comp>",
       {-25, -10, 1, 10}, {-24, -10, 1, 10},
       {{0, 0, 1}}},
      {"button_label_n",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"north\"/></comp>",
       {-23, -27, 3, 10}, {-22, -24, 1, 10},
       {{0, 0, 1}}},
      {"button_color_s",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"color\" val=\"#d7ff42\"/><a name=\"labelcolor\" val=\"#ff0a08\"/><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"south\"/></comp>",
       {-23, -10, 3, 27}, {-22, -10, 1, 26},
       {{0, 0, 1}}},
      {"joystick",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Joystick\"/>",
       {-30, -10, 0, 20}, {-30, -10, 1, 20},
       {{0, 0, 4}, {0, 10, 4}}},
      {"joystick_b8",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Joystick\"><a name=\"bits\" val=\"8\"/></comp>",
       {-30, -10, 0, 20}, {-30, -10, 1, 20},
       {{0, 0, 8}, {0, 10, 8}}},
      // The text runs past the box and the picture ends at x+149, four
      // past the bounds, cutting the text's last two columns off.
      {"keyboard",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Keyboard\"/>",
       {0, -15, 145, 10}, {-6, -16, 149, 11},
       {{0, 0, 1}, {10, 10, 1}, {20, 10, 1}, {130, 10, 1}, {140, 10, 7}}, 2},
      {"led",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"/>",
       {0, -10, 20, 10}, {-2, -10, 19, 9},
       {{0, 0, 1}}},
      {"led_n_s",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"north\"/><a name=\"labelloc\" val=\"south\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-13, 0, 13, 37}, {-12, -1, 11, 36},
       {{0, 0, 1}}},
      {"led_s_red",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"south\"/><a name=\"color\" val=\"#ff0000\"/></comp>",
       {-10, -20, 10, 0}, {-10, -20, 9, 1},
       {{0, 0, 1}}},
      {"led_w",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"west\"/></comp>",
       {0, -10, 20, 10}, {-2, -10, 19, 9},
       {{0, 0, 1}}},
      {"led_label",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"label\" val=\"HIxg\"/></comp>",
       {-3, -10, 23, 10}, {-2, -10, 21, 9},
       {{0, 0, 1}}},
      {"led_label_east",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"labelloc\" val=\"east\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {0, -10, 48, 10}, {-2, -10, 46, 9},
       {{0, 0, 1}}},
      {"seg7",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"7-Segment Display\"/>",
       {-5, 0, 35, 60}, {-6, -1, 35, 61},
       {{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {0, 60, 1}, {10, 60, 1}, {20, 60, 1}, {30, 60, 1}}},
      {"seg7_inactive",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"7-Segment Display\"><a name=\"active\" val=\"false\"/></comp>",
       {-5, 0, 35, 60}, {-6, -1, 35, 61},
       {{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {0, 60, 1}, {10, 60, 1}, {20, 60, 1}, {30, 60, 1}}},
      {"hexdigit",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Hex Digit Display\"/>",
       {-15, -60, 25, 0}, {-16, -61, 25, 1},
       {{0, 0, 4}, {10, 0, 1}}},
      {"hexdigit_bgwhite",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Hex Digit Display\"><a name=\"bg\" val=\"#ffffff\"/></comp>",
       {-15, -60, 25, 0}, {-16, -61, 25, 1},
       {{0, 0, 4}, {10, 0, 1}}},
      {"hexdigit_black",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Hex Digit Display\"><a name=\"bg\" val=\"#000000\"/><a name=\"offcolor\" val=\"#000000\"/></comp>",
       {-15, -60, 25, 0}, {-16, -61, 25, 1},
       {{0, 0, 4}, {10, 0, 1}}},
      {"dotmatrix",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"/>",
       {-5, -70, 45, 0}, {-6, -71, 45, 1},
       {{0, 0, 7}, {10, 0, 7}, {20, 0, 7}, {30, 0, 7}, {40, 0, 7}}},
      {"dotmatrix_32x1",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"color\" val=\"#fdff07\"/><a name=\"matrixcols\" val=\"32\"/><a name=\"matrixrows\" val=\"1\"/></comp>",
       {-5, -10, 315, 0}, {-6, -11, 315, 1},
       {{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {40, 0, 1}, {50, 0, 1}, {60, 0, 1}, {70, 0, 1}, {80, 0, 1}, {90, 0, 1}, {100, 0, 1}, {110, 0, 1}, {120, 0, 1}, {130, 0, 1}, {140, 0, 1}, {150, 0, 1}, {160, 0, 1}, {170, 0, 1}, {180, 0, 1}, {190, 0, 1}, {200, 0, 1}, {210, 0, 1}, {220, 0, 1}, {230, 0, 1}, {240, 0, 1}, {250, 0, 1}, {260, 0, 1}, {270, 0, 1}, {280, 0, 1}, {290, 0, 1}, {300, 0, 1}, {310, 0, 1}}},
      {"dotmatrix_row",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"inputtype\" val=\"row\"/></comp>",
       {0, -5, 50, 65}, {-2, -6, 50, 65},
       {{0, 0, 5}, {0, 10, 5}, {0, 20, 5}, {0, 30, 5}, {0, 40, 5}, {0, 50, 5}, {0, 60, 5}}},
      {"dotmatrix_select",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"inputtype\" val=\"select\"/></comp>",
       {0, -30, 50, 40}, {-2, -31, 50, 40},
       {{0, 0, 5}, {0, 10, 7}}},
      {"dotmatrix_circle",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"dotshape\" val=\"circle\"/><a name=\"matrixcols\" val=\"3\"/><a name=\"matrixrows\" val=\"2\"/></comp>",
       {-5, -20, 25, 0}, {-6, -21, 25, 1},
       {{0, 0, 2}, {10, 0, 2}, {20, 0, 2}}},
      {"tty",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"TTY\"/>",
       {0, -120, 234, 10}, {-2, -121, 234, 11},
       {{0, -10, 7}, {0, 0, 1}, {10, 10, 1}, {20, 10, 1}}},
      {"tty_r16_c100",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"TTY\"><a name=\"cols\" val=\"100\"/><a name=\"rows\" val=\"16\"/></comp>",
       {0, -240, 710, 10}, {-2, -241, 710, 11},
       {{0, -10, 7}, {0, 0, 1}, {10, 10, 1}, {20, 10, 1}}},
      {"tty_r2_c10",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"TTY\"><a name=\"cols\" val=\"10\"/><a name=\"rows\" val=\"2\"/></comp>",
       {0, -30, 80, 10}, {-2, -31, 80, 11},
       {{0, -10, 7}, {0, 0, 1}, {10, 10, 1}, {20, 10, 1}}},
      {"led_e_west12",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"east\"/><a name=\"labelloc\" val=\"west\"/><a name=\"label\" val=\"HIxg\"/></comp>",
       {-48, -10, 0, 10}, {-47, -10, 1, 9},
       {{0, 0, 1}}},
      {"button_label_w",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"west\"/></comp>",
       {-48, -10, 0, 10}, {-47, -10, 1, 10},
       {{0, 0, 1}}},
      {"button_label_e_s",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"south\"/><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"east\"/></comp>",
       {-10, -20, 38, 0}, {-10, -20, 36, 1},
       {{0, 0, 1}}},
      {"keyboard_b8",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Keyboard\"><a name=\"buflen\" val=\"8\"/></comp>",
       {0, -15, 145, 10}, {-2, -16, 147, 11},
       {{0, 0, 1}, {10, 10, 1}, {20, 10, 1}, {130, 10, 1}, {140, 10, 7}}},
      {"dotmatrix_square",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"dotshape\" val=\"square\"/></comp>",
       {-5, -70, 45, 0}, {-6, -71, 45, 1},
       {{0, 0, 7}, {10, 0, 7}, {20, 0, 7}, {30, 0, 7}, {40, 0, 7}}},
      {"dotmatrix_select8",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"><a name=\"inputtype\" val=\"select\"/><a name=\"matrixrows\" val=\"8\"/></comp>",
       {0, -35, 50, 45}, {-2, -36, 50, 45},
       {{0, 0, 5}, {0, 10, 8}}},
      // Labels of odd width as corpus files have them (bounds on whole units).
      {"corpus_LED_3",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"north\"/><a name=\"label\" val=\"WM\"/><a name=\"labelloc\" val=\"south\"/></comp>",
       {-10, 0, 11, 37}, {-10, -1, 9, 33},
       {{0, 0, 1}}},
      {"corpus_Button_4",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"PRESET\"/></comp>",
       {-35, -10, 12, 10}, {-34, -10, 11, 10},
       {{0, 0, 1}}},
      {"corpus_Button_8",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"RESET\"/><a name=\"labelloc\" val=\"north\"/></comp>",
       {-29, -27, 10, 10}, {-28, -24, 9, 10},
       {{0, 0, 1}}},
  };
  for (const MeasuredComponent& measured : kCases) expectMeasured(measured);
}

// Catches the LED drawn as a smooth circle: the editor's 2-pixel ring falls
// on these pixels (thicker on its lower left). Golden rows: the editor's
// export of `led_s_red` (facing south, so that no port mark covers the
// ring's west side), columns x-10..x+9, rows y-20..y-1.
TEST(InputOutputRules, DrawTheLedRingAsTheEditorDoes) {
  const SingleComponent single = drawSingleComponent(
      "<comp lib=\"5\" loc=\"(300,300)\" name=\"LED\"><a name=\"facing\" val=\"south\"/></comp>");
  const std::vector<std::string> expected = {
      ".........##.........",  // y-20
      "......#########.....",
      "....######.#####....",
      "...####......#####..",
      "..###...........##..",
      "..##............###.",
      ".###.............##.",
      ".##..............###",
      ".##...............##",
      "###...............##",
      "##................##",  // y-10
      ".##...............##",
      ".##..............###",
      ".###.............###",
      ".###............###.",
      "..##............###.",
      "...###........####..",
      "...#####....#####...",
      ".....###########....",
      ".......#######......",  // y-1
  };
  EXPECT_EQ(inkRows(single, -10, -20, 9, -1), expected);
}

// Catches a button drawn flat or turned with its facing: the face, its shade
// (#b2b2b2 as 'b') and the edge from the face's corner to the shade's, pixel
// by pixel as the editor's export of `button` shows them (columns x-20..x+1).
TEST(InputOutputRules, DrawTheButtonAsTheEditorDoes) {
  const SingleComponent single = drawSingleComponent("<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"/>");
  std::vector<std::string> rows;
  for (int dy = -10; dy <= 10; ++dy) {
    std::string row;
    for (int dx = -20; dx <= 1; ++dx) {
      const std::uint32_t colour = pixelColour(single, dx, dy);
      row += colour == 0x000000 ? '#' : colour == 0xb2b2b2 ? 'b' : colour == 0xffffff ? '.' : '?';
    }
    rows.push_back(row);
  }
  const std::vector<std::string> expected = {
      "##################....",  // y-10
      "#................##...",
      "#................#b#..",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#b###",
      "#................#####",  // y: the output, its mark
      "#................#b###",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "#................#bb#.",
      "##################bb#.",
      ".#bbbbbbbbbbbbbbbb#b#.",
      "..#bbbbbbbbbbbbbbbb##.",
      "...##################.",  // y+10
  };
  EXPECT_EQ(rows, expected);
}

// Catches colours shown as they are instead of the printer view's greys: a
// button's face and shade are the grey of the colour's mean and of its
// darker shade's mean, the label keeps its colour, displays are drawn off.
// Measured: `button` (shade #b2b2b2 at (x-2, y-7), white face),
// `button_color_s` (#d7ff42: face #b2b2b2, shade #7c7c7c; label #ff0a08),
// `joystick` (knob #555555 at its centre), `seg7` (#404040 segments),
// `dotmatrix` (#808080 dots).
TEST(InputOutputRules, ShowColoursAsPrinterViewDoes) {
  struct Case {
    std::string_view what;
    std::string_view elements;
    int dx, dy;
    std::uint32_t colour;
  };
  const Case kCases[] = {
      {"button shade", "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"/>", -2, -7, 0xb2b2b2},
      {"button face", "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"/>", -10, -2, 0xffffff},
      {"coloured face",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"south\"/>"
       "<a name=\"color\" val=\"#d7ff42\"/></comp>",
       -5, -15, 0xb2b2b2},
      {"coloured shade",
       "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"facing\" val=\"south\"/>"
       "<a name=\"color\" val=\"#d7ff42\"/></comp>",
       8, -8, 0x7c7c7c},
      {"joystick knob", "<comp lib=\"5\" loc=\"(300,300)\" name=\"Joystick\"/>", -15, 5, 0x555555},
      {"segment", "<comp lib=\"5\" loc=\"(300,300)\" name=\"7-Segment Display\"/>", 10, 10, 0x404040},
      {"dot", "<comp lib=\"5\" loc=\"(300,300)\" name=\"DotMatrix\"/>", 0, -65, 0x808080},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pixelColour(drawSingleComponent(c.elements), c.dx, c.dy), c.colour);
  }
}

// Catches a label colour dropped (the editor's export of `button_color_s`
// draws its label in #ff0a08).
TEST(InputOutputRules, DrawTheLabelInItsColour) {
  const SingleComponent single = drawSingleComponent(
      "<comp lib=\"5\" loc=\"(300,300)\" name=\"Button\"><a name=\"label\" val=\"HIxg\"/>"
      "<a name=\"labelcolor\" val=\"#ff0a08\"/></comp>");
  bool found = false;
  for (const DrawItem& item : single.drawing.items) {
    if (const auto* text = std::get_if<DrawText>(&item)) {
      found = true;
      EXPECT_EQ(text->colour, (Colour{0xff, 0x0a, 0x08}));
    }
  }
  EXPECT_TRUE(found);
}

// Catches the TTY's long text written over a box too narrow for it: the
// editor writes "TTY (8 rows, 32 cols)" in the default box and "TTY" alone
// in a 2 x 10 one (measured: `tty`, `tty_r2_c10`).
TEST(InputOutputRules, ShortenTheTtyTextToItsBox) {
  struct Case {
    std::string_view elements;
    std::string_view text;
  };
  const Case kCases[] = {
      {"<comp lib=\"5\" loc=\"(300,300)\" name=\"TTY\"/>", "TTY (8 rows, 32 cols)"},
      {"<comp lib=\"5\" loc=\"(300,300)\" name=\"TTY\"><a name=\"cols\" val=\"10\"/><a name=\"rows\" val=\"2\"/></comp>",
       "TTY"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const SingleComponent single = drawSingleComponent(c.elements);
    std::vector<std::string> texts;
    for (const DrawItem& item : single.drawing.items) {
      if (const auto* text = std::get_if<DrawText>(&item)) texts.push_back(text->text);
    }
    EXPECT_EQ(texts, std::vector<std::string>{std::string(c.text)});
  }
}

}  // namespace
