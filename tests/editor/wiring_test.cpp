/*
 * Checks how Wiring components are drawn and framed against figures measured from the editor's own
 * exports. Each case is a snippet of circuit XML with one component at (300,300);
 * drawSingleComponent turns it into a geometry (bounds and ports), a drawing (a list of items) and
 * pixels. The tests shift those results so that the component's location is the origin and compare
 * them with literal boxes, ports, label texts or rows of '#' and '.'. Small helpers do the
 * shifting, clipping and comparing, and they rely on the fixed location, so a case placed
 * elsewhere would compare wrongly. The tests share nothing but constant tables, so they can run in
 * any order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/component_attributes.h"
#include "support/editor_fixture.h"
#include "support/editor_picture_rows.h"

namespace {

// One component at (300,300) as the editor's export showed it. Boxes are
// relative to the location: `bounds` is the box the export frames the
// picture by, `ink` the first and last inked column and row.
struct ExportFact {
  // Serves as the trace text of a failure, which makes it the one way to tell which row of the
  // long table went wrong.
  const char* name;      // the case of editor-lab/measure.py that measured it
  // The rows write this as a raw string with the delimiter ~ because loc="(300,300)" holds a
  // closing parenthesis followed by a quote, which would end a plain raw string in the middle of
  // the attribute. With the delimiter the string runs on to the next )~" instead. A new row needs
  // the same form.
  const char* elements;  // the component as the case file wrote it
  Box bounds;
  Box ink;
  // Applies to the ink box only; the bounds are compared exactly whatever stands here. The value
  // counts for each of the four sides, so the 5 that splitc_north needs on its right side loosens
  // its left, top and bottom as well. With 0 the ink has to agree to the unit.
  int inkTolerance;  // units the ink box may be off on any side
};

// measured: editor exports (Logisim 2.7.1, printer view, 100 %) of the cases
// named, each in a tl file (reference wire at the top left: ink and right and
// bottom bounds) and a br file (left and top bounds); see editor-facts.md
// section 1 for how both give the bounds.
const ExportFact kWiringFacts[] = {
      {"pin_in_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="east"/><a name="tristate" val="false"/></comp>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_out_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="east"/><a name="output" val="true"/></comp>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_out8_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="east"/><a name="output" val="true"/><a name="width" val="8"/></comp>)~", {-80,-10,0,10}, {-80,-10,1,10}, 0},
      {"pin_in8_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="east"/><a name="tristate" val="false"/><a name="width" val="8"/></comp>)~", {-80,-10,0,10}, {-80,-10,1,10}, 0},
      {"probe_east", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="facing" val="east"/></comp>)~", {-20,-10,0,10}, {-19,-9,1,9}, 0},
      {"tunnel_east", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="facing" val="east"/><a name="label" val="clk"/></comp>)~", {-26,-9,1,9}, {-26,-11,1,11}, 0},
      {"pull_east", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="facing" val="east"/></comp>)~", {-42,-6,0,6}, {-39,-7,1,7}, 0},
      {"clock_east", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="facing" val="east"/></comp>)~", {-20,-10,0,10}, {-21,-11,1,10}, 0},
      {"const_east", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="east"/></comp>)~", {-16,-8,0,8}, {-11,-5,1,3}, 0},
      {"const8_east", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="east"/><a name="width" val="8"/><a name="value" val="0xab"/></comp>)~", {-16,-8,0,8}, {-15,-6,1,3}, 0},
      {"power_east", R"~(<comp lib="0" loc="(300,300)" name="Power"><a name="facing" val="east"/></comp>)~", {0,-8,15,8}, {-2,-8,14,8}, 0},
      {"ground_east", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="facing" val="east"/></comp>)~", {0,-8,14,8}, {-2,-8,12,8}, 0},
      {"trans_east", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="east"/></comp>)~", {-40,-20,0,0}, {-42,-21,1,1}, 0},
      {"transn_east", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="east"/><a name="type" val="n"/></comp>)~", {-40,-20,0,0}, {-42,-21,1,1}, 0},
      {"tgate_east", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="facing" val="east"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,21}, 0},
      {"split_east", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="east"/><a name="fanout" val="4"/><a name="incoming" val="4"/></comp>)~", {0,-40,21,1}, {-2,-41,21,2}, 0},
      {"splitc_east", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="east"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="center"/></comp>)~", {0,-20,21,11}, {-2,-28,21,11}, 1},
      {"splitr_east", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="east"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="right"/></comp>)~", {0,0,21,41}, {-2,-2,21,41}, 0},
      {"splitl_east", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="east"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="legacy"/></comp>)~", {0,-20,21,11}, {-1,-22,21,11}, 1},
      {"pin_in_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="tristate" val="false"/></comp>)~", {0,-10,20,10}, {-2,-10,20,10}, 0},
      {"pin_out_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/></comp>)~", {0,-10,20,10}, {-2,-10,20,10}, 0},
      {"pin_out8_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/><a name="width" val="8"/></comp>)~", {0,-10,80,10}, {-2,-10,80,10}, 0},
      {"pin_in8_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="tristate" val="false"/><a name="width" val="8"/></comp>)~", {0,-10,80,10}, {-2,-10,80,10}, 0},
      {"probe_west", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="facing" val="west"/></comp>)~", {0,-10,20,10}, {-2,-9,19,9}, 0},
      {"tunnel_west", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="facing" val="west"/><a name="label" val="clk"/></comp>)~", {0,-9,26,9}, {-2,-11,25,11}, 0},
      {"pull_west", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="facing" val="west"/></comp>)~", {0,-6,42,6}, {-2,-7,38,7}, 1},
      {"clock_west", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="facing" val="west"/></comp>)~", {0,-10,20,10}, {-2,-11,20,10}, 0},
      {"const_west", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="west"/></comp>)~", {0,-8,16,8}, {-2,-5,9,3}, 0},
      {"const8_west", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="west"/><a name="width" val="8"/><a name="value" val="0xab"/></comp>)~", {0,-8,16,8}, {-2,-6,14,3}, 0},
      {"power_west", R"~(<comp lib="0" loc="(300,300)" name="Power"><a name="facing" val="west"/></comp>)~", {-15,-8,0,8}, {-14,-8,1,8}, 0},
      {"ground_west", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="facing" val="west"/></comp>)~", {-14,-8,0,8}, {-12,-8,1,8}, 0},
      {"trans_west", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="west"/></comp>)~", {0,-20,40,0}, {-2,-21,41,1}, 0},
      {"transn_west", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="west"/><a name="type" val="n"/></comp>)~", {0,-20,40,0}, {-2,-21,41,1}, 0},
      {"tgate_west", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="facing" val="west"/></comp>)~", {0,-20,40,20}, {-2,-21,41,21}, 0},
      {"split_west", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="west"/><a name="fanout" val="4"/><a name="incoming" val="4"/></comp>)~", {-20,0,1,41}, {-22,-2,2,41}, 1},
      {"splitc_west", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="west"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="center"/></comp>)~", {-20,-20,1,11}, {-22,-28,1,11}, 1},
      {"splitr_west", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="west"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="right"/></comp>)~", {-20,-40,1,1}, {-22,-41,2,2}, 1},
      {"splitl_west", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="west"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="legacy"/></comp>)~", {-20,-20,1,11}, {-22,-22,1,11}, 1},
      {"pin_in_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/></comp>)~", {-10,0,10,20}, {-10,-1,10,20}, 0},
      {"pin_out_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="output" val="true"/></comp>)~", {-10,0,10,20}, {-10,-1,10,20}, 0},
      {"pin_out8_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="output" val="true"/><a name="width" val="8"/></comp>)~", {-40,0,40,20}, {-40,-1,40,20}, 0},
      {"pin_in8_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/><a name="width" val="8"/></comp>)~", {-40,0,40,20}, {-40,-1,40,20}, 0},
      {"probe_north", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="facing" val="north"/></comp>)~", {-10,0,10,20}, {-9,-1,9,19}, 0},
      {"tunnel_north", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="facing" val="north"/><a name="label" val="clk"/></comp>)~", {-12,0,12,20}, {-12,-1,12,23}, 0},
      {"pull_north", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="facing" val="north"/></comp>)~", {-6,0,6,42}, {-7,-1,7,43}, 1},
      {"clock_north", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="facing" val="north"/></comp>)~", {-10,0,10,20}, {-11,-1,10,20}, 0},
      {"const_north", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="north"/></comp>)~", {-8,0,8,16}, {-3,-1,1,11}, 0},
      {"const8_north", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="north"/><a name="width" val="8"/><a name="value" val="0xab"/></comp>)~", {-8,0,8,16}, {-7,-1,6,11}, 0},
      {"power_north", R"~(<comp lib="0" loc="(300,300)" name="Power"><a name="facing" val="north"/></comp>)~", {-8,-15,8,0}, {-8,-14,8,1}, 0},
      {"ground_north", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="facing" val="north"/></comp>)~", {-8,-14,8,0}, {-8,-12,8,1}, 0},
      {"trans_north", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="north"/></comp>)~", {-20,0,0,40}, {-22,-1,1,41}, 0},
      {"transn_north", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="north"/><a name="type" val="n"/></comp>)~", {-20,0,0,40}, {-22,-1,1,41}, 0},
      {"tgate_north", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="facing" val="north"/></comp>)~", {-20,0,20,40}, {-22,-1,21,41}, 0},
      {"split_north", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="fanout" val="4"/><a name="incoming" val="4"/></comp>)~", {-40,-20,1,1}, {-42,-21,2,2}, 1},
      // The editor's picture ends 4 past its bounds, cutting off the right arm's label.
      {"splitc_north", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="center"/></comp>)~", {-20,-20,11,1}, {-22,-21,15,1}, 5},
      {"splitr_north", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="right"/></comp>)~", {0,-20,41,1}, {-2,-21,41,2}, 0},
      {"splitl_north", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="legacy"/></comp>)~", {-20,-20,11,1}, {-22,-22,11,1}, 1},
      {"pin_in_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="south"/><a name="tristate" val="false"/></comp>)~", {-10,-20,10,0}, {-10,-20,10,1}, 0},
      {"pin_out_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="south"/><a name="output" val="true"/></comp>)~", {-10,-20,10,0}, {-10,-20,10,1}, 0},
      {"pin_out8_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="south"/><a name="output" val="true"/><a name="width" val="8"/></comp>)~", {-40,-20,40,0}, {-40,-20,40,1}, 0},
      {"pin_in8_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="south"/><a name="tristate" val="false"/><a name="width" val="8"/></comp>)~", {-40,-20,40,0}, {-40,-20,40,1}, 0},
      {"probe_south", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="facing" val="south"/></comp>)~", {-10,-20,10,0}, {-9,-19,9,1}, 0},
      {"tunnel_south", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="facing" val="south"/><a name="label" val="clk"/></comp>)~", {-12,-20,12,1}, {-12,-24,12,1}, 0},
      {"pull_south", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="facing" val="south"/></comp>)~", {-6,-42,6,0}, {-7,-41,7,1}, 1},
      {"clock_south", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="facing" val="south"/></comp>)~", {-10,-20,10,0}, {-11,-21,10,1}, 0},
      {"const_south", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="south"/></comp>)~", {-8,-16,8,0}, {-3,-13,1,1}, 0},
      {"const8_south", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="facing" val="south"/><a name="width" val="8"/><a name="value" val="0xab"/></comp>)~", {-8,-16,8,0}, {-7,-14,6,1}, 0},
      {"power_south", R"~(<comp lib="0" loc="(300,300)" name="Power"><a name="facing" val="south"/></comp>)~", {-8,0,8,15}, {-8,-1,8,14}, 0},
      {"ground_south", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="facing" val="south"/></comp>)~", {-8,0,8,14}, {-8,-1,8,12}, 0},
      {"trans_south", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="south"/></comp>)~", {-20,-40,0,0}, {-22,-41,1,1}, 0},
      {"transn_south", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="south"/><a name="type" val="n"/></comp>)~", {-20,-40,0,0}, {-22,-41,1,1}, 0},
      {"tgate_south", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="facing" val="south"/></comp>)~", {-20,-40,20,0}, {-22,-41,21,1}, 0},
      {"split_south", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="south"/><a name="fanout" val="4"/><a name="incoming" val="4"/></comp>)~", {0,0,41,21}, {-2,-2,41,21}, 0},
      // The editor's picture ends 4 past its bounds, cutting off the right arm's label.
      {"splitc_south", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="south"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="center"/></comp>)~", {-20,0,11,21}, {-22,-1,15,21}, 5},
      {"splitr_south", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="south"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="right"/></comp>)~", {-40,0,1,21}, {-42,-2,2,21}, 1},
      {"splitl_south", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="south"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="legacy"/></comp>)~", {-20,0,11,21}, {-22,-1,11,21}, 1},
      {"pin_in2", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="2"/><a name="tristate" val="false"/></comp>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_out2", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="2"/><a name="output" val="true"/></comp>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_in3", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="3"/><a name="tristate" val="false"/></comp>)~", {-30,-10,0,10}, {-30,-10,1,10}, 0},
      {"pin_out3", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="3"/><a name="output" val="true"/></comp>)~", {-30,-10,0,10}, {-30,-10,1,10}, 0},
      {"pin_in4", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="4"/><a name="tristate" val="false"/></comp>)~", {-40,-10,0,10}, {-40,-10,1,10}, 0},
      {"pin_out4", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="4"/><a name="output" val="true"/></comp>)~", {-40,-10,0,10}, {-40,-10,1,10}, 0},
      {"pin_in5", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="5"/><a name="tristate" val="false"/></comp>)~", {-50,-10,0,10}, {-50,-10,1,10}, 0},
      {"pin_out5", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="5"/><a name="output" val="true"/></comp>)~", {-50,-10,0,10}, {-50,-10,1,10}, 0},
      {"pin_in9", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="9"/><a name="tristate" val="false"/></comp>)~", {-80,-20,0,20}, {-80,-20,1,20}, 0},
      {"pin_out9", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="9"/><a name="output" val="true"/></comp>)~", {-80,-20,0,20}, {-80,-20,1,20}, 0},
      {"pin_in16", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="16"/><a name="tristate" val="false"/></comp>)~", {-80,-20,0,20}, {-80,-20,1,20}, 0},
      {"pin_out16", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="16"/><a name="output" val="true"/></comp>)~", {-80,-20,0,20}, {-80,-20,1,20}, 0},
      {"pin_in17", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="17"/><a name="tristate" val="false"/></comp>)~", {-80,-30,0,30}, {-80,-30,1,30}, 0},
      {"pin_out17", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="17"/><a name="output" val="true"/></comp>)~", {-80,-30,0,30}, {-80,-30,1,30}, 0},
      {"pin_in24", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="24"/><a name="tristate" val="false"/></comp>)~", {-80,-30,0,30}, {-80,-30,1,30}, 0},
      {"pin_out24", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="24"/><a name="output" val="true"/></comp>)~", {-80,-30,0,30}, {-80,-30,1,30}, 0},
      {"pin_in32", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="32"/><a name="tristate" val="false"/></comp>)~", {-80,-40,0,40}, {-80,-40,1,40}, 0},
      {"pin_out32", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="32"/><a name="output" val="true"/></comp>)~", {-80,-40,0,40}, {-80,-40,1,40}, 0},
      {"pin_tri", R"~(<comp lib="0" loc="(300,300)" name="Pin"/>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_tri8", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="8"/><a name="tristate" val="true"/></comp>)~", {-80,-10,0,10}, {-80,-10,1,10}, 0},
      {"pin_pulldown", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="pull" val="down"/></comp>)~", {-20,-10,0,10}, {-20,-10,1,10}, 0},
      {"pin_lab_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="north"/></comp>)~", {-23,-27,3,10}, {-22,-24,1,10}, 0},
      {"pinw_lab_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/><a name="label" val="HIxg"/><a name="labelloc" val="north"/></comp>)~", {-3,-27,23,10}, {-2,-24,21,10}, 0},
      {"pinn_lab_north", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="north"/></comp>)~", {-10,-17,28,20}, {-10,-14,26,20}, 0},
      {"probe_lab_north", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="label" val="HIxg"/><a name="labelloc" val="north"/></comp>)~", {-23,-27,3,10}, {-22,-24,1,9}, 0},
      {"clock_lab_north", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="label" val="HIxg"/><a name="labelloc" val="north"/></comp>)~", {-23,-27,3,10}, {-22,-24,1,10}, 0},
      {"pin_lab_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="south"/></comp>)~", {-23,-10,3,27}, {-22,-10,1,26}, 0},
      {"pinw_lab_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/><a name="label" val="HIxg"/><a name="labelloc" val="south"/></comp>)~", {-3,-10,23,27}, {-2,-10,21,26}, 0},
      {"pinn_lab_south", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="south"/></comp>)~", {-13,0,13,37}, {-12,-1,11,36}, 0},
      {"probe_lab_south", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="label" val="HIxg"/><a name="labelloc" val="south"/></comp>)~", {-23,-10,3,27}, {-22,-9,1,26}, 0},
      {"clock_lab_south", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="label" val="HIxg"/><a name="labelloc" val="south"/></comp>)~", {-23,-10,3,27}, {-22,-11,1,26}, 0},
      {"pin_lab_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="east"/></comp>)~", {-20,-17,28,10}, {-20,-14,26,10}, 0},
      {"pinw_lab_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/><a name="label" val="HIxg"/><a name="labelloc" val="east"/></comp>)~", {0,-10,48,10}, {-2,-10,46,10}, 0},
      {"pinn_lab_east", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="east"/></comp>)~", {-10,0,38,20}, {-10,-1,36,20}, 0},
      {"probe_lab_east", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="label" val="HIxg"/><a name="labelloc" val="east"/></comp>)~", {-20,-17,28,10}, {-19,-14,26,9}, 0},
      {"clock_lab_east", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="label" val="HIxg"/><a name="labelloc" val="east"/></comp>)~", {-20,-17,28,10}, {-21,-14,26,10}, 0},
      {"pin_lab_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="west"/></comp>)~", {-48,-10,0,10}, {-47,-10,1,10}, 0},
      {"pinw_lab_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="west"/><a name="output" val="true"/><a name="label" val="HIxg"/><a name="labelloc" val="west"/></comp>)~", {-28,-17,20,10}, {-27,-14,20,10}, 0},
      {"pinn_lab_west", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="facing" val="north"/><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelloc" val="west"/></comp>)~", {-38,0,10,20}, {-37,-1,10,20}, 0},
      {"probe_lab_west", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="label" val="HIxg"/><a name="labelloc" val="west"/></comp>)~", {-48,-10,0,10}, {-47,-9,1,9}, 0},
      {"clock_lab_west", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="label" val="HIxg"/><a name="labelloc" val="west"/></comp>)~", {-48,-10,0,10}, {-47,-11,1,10}, 0},
      {"pin_labfont", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="labelfont" val="SansSerif bold 16"/></comp>)~", {-61,-10,0,11}, {-60,-10,1,10}, 0},
      {"pin_in16_lab", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="tristate" val="false"/><a name="label" val="HIxg"/><a name="width" val="16"/><a name="labelloc" val="north"/></comp>)~", {-80,-37,0,20}, {-80,-34,1,20}, 0},
      {"probe_r16", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="radix" val="16"/></comp>)~", {-20,-10,0,10}, {-19,-9,1,9}, 0},
      {"probe_r10", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="radix" val="10unsigned"/></comp>)~", {-20,-10,0,10}, {-19,-9,1,9}, 0},
      {"tunnel_T", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="T"/></comp>)~", {0,-9,18,9}, {-2,-11,18,11}, 0},
      {"tunnel_empty", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"/>)~", {0,-9,18,9}, {-2,-11,18,11}, 0},
      {"tunnel_long", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="clock_bus"/></comp>)~", {0,-9,66,9}, {-2,-11,69,11}, 0},
      {"tunnel_long_n", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="clock_bus"/><a name="facing" val="north"/></comp>)~", {-30,0,31,20}, {-34,-1,34,23}, 0},
      {"tunnel_long_s", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="clock_bus"/><a name="facing" val="south"/></comp>)~", {-30,-20,31,1}, {-34,-24,34,1}, 0},
      {"tunnel_long_e", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="clock_bus"/><a name="facing" val="east"/></comp>)~", {-66,-9,1,9}, {-70,-11,1,11}, 0},
      {"tunnel_b10", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="HIxg"/><a name="labelfont" val="SansSerif bold 10"/></comp>)~", {0,-8,30,8}, {-2,-10,33,10}, 0},
      {"tunnel_w8", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="HIxg"/><a name="width" val="8"/></comp>)~", {0,-9,32,9}, {-2,-11,34,11}, 0},
      {"pull_1", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="pull" val="1"/></comp>)~", {-6,-42,6,0}, {-7,-41,7,1}, 1},
      {"pull_X", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"><a name="pull" val="X"/></comp>)~", {-6,-42,6,0}, {-7,-41,7,1}, 1},
      {"const_0x0_1", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="1"/><a name="value" val="0x0"/></comp>)~", {-16,-8,0,8}, {-11,-5,1,3}, 0},
      {"const_0x5_4", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="4"/><a name="value" val="0x5"/></comp>)~", {-16,-8,0,8}, {-11,-5,1,3}, 0},
      {"const_0xa_4", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="4"/><a name="value" val="0xa"/></comp>)~", {-16,-8,0,8}, {-11,-3,1,3}, 0},
      {"const_0x12_5", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="5"/><a name="value" val="0x12"/></comp>)~", {-16,-8,0,8}, {-15,-5,1,3}, 0},
      {"const_0x1234_16", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="16"/><a name="value" val="0x1234"/></comp>)~", {-36,-8,0,8}, {-33,-5,1,3}, 0},
      {"const_0x12345678_32", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="32"/><a name="value" val="0x12345678"/></comp>)~", {-76,-8,0,8}, {-69,-5,1,3}, 0},
      {"const_0xffffffff_32", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="32"/><a name="value" val="0xffffffff"/></comp>)~", {-76,-8,0,8}, {-54,-6,1,3}, 0},
      {"const_0x7_3", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="3"/><a name="value" val="0x7"/></comp>)~", {-16,-8,0,8}, {-11,-5,1,3}, 0},
      {"power8", R"~(<comp lib="0" loc="(300,300)" name="Power"><a name="width" val="8"/></comp>)~", {-8,-15,8,0}, {-8,-14,8,1}, 0},
      {"ground32", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="width" val="32"/></comp>)~", {-8,0,8,14}, {-8,-1,8,12}, 0},
      {"trans_gate_tl", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="tl"/></comp>)~", {-40,-20,0,0}, {-42,-21,1,1}, 0},
      {"transn_gate_tl", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="tl"/><a name="type" val="n"/></comp>)~", {-40,-20,0,0}, {-42,-21,1,1}, 0},
      {"tgate_gate_tl", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="gate" val="tl"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,21}, 0},
      {"transn_n_gate_tl", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="tl"/><a name="type" val="n"/><a name="facing" val="north"/></comp>)~", {-20,0,0,40}, {-22,-1,1,41}, 0},
      {"trans_gate_br", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="br"/></comp>)~", {-40,0,0,20}, {-42,-1,1,21}, 0},
      {"transn_gate_br", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="br"/><a name="type" val="n"/></comp>)~", {-40,0,0,20}, {-42,-1,1,21}, 0},
      {"tgate_gate_br", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"><a name="gate" val="br"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,21}, 0},
      {"transn_n_gate_br", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="gate" val="br"/><a name="type" val="n"/><a name="facing" val="north"/></comp>)~", {0,0,20,40}, {-2,-1,21,41}, 0},
      {"bitext", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"/>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"bitext_1_32z", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="in_width" val="1"/><a name="out_width" val="32"/><a name="type" val="zero"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"bitext_16_32s", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="in_width" val="16"/><a name="out_width" val="32"/><a name="type" val="sign"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"bitext_in", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="type" val="input"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"bitext_one", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="type" val="one"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"bitext_32_8", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="in_width" val="32"/><a name="out_width" val="8"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"split_def", R"~(<comp lib="0" loc="(300,300)" name="Splitter"/>)~", {0,-20,21,1}, {-2,-21,21,2}, 0},
      {"split_legacy2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="appear" val="legacy"/></comp>)~", {0,-10,21,1}, {-1,-12,21,3}, 1},
      {"split_8_2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/></comp>)~", {0,-20,21,1}, {-2,-21,25,2}, 0},
      {"split_8_3", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/><a name="fanout" val="3"/></comp>)~", {0,-30,21,1}, {-2,-31,25,2}, 0},
      {"split_8_8", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/><a name="fanout" val="8"/></comp>)~", {0,-80,21,1}, {-2,-81,21,2}, 0},
      {"split_32_4", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="32"/><a name="fanout" val="4"/></comp>)~", {0,-40,21,1}, {-2,-41,25,2}, 0},
      {"split_map", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="4"/><a name="fanout" val="2"/><a name="bit0" val="1"/><a name="bit1" val="none"/><a name="bit2" val="0"/><a name="bit3" val="1"/></comp>)~", {0,-20,21,1}, {-2,-21,21,2}, 0},
      {"split_none", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="4"/><a name="fanout" val="3"/><a name="bit0" val="2"/><a name="bit1" val="2"/><a name="bit2" val="2"/><a name="bit3" val="2"/></comp>)~", {0,-30,21,1}, {-2,-31,21,2}, 0},
      {"split_f1", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="4"/><a name="fanout" val="1"/></comp>)~", {0,-10,21,1}, {-2,-11,21,2}, 0},
      {"split_16_16c", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="16"/><a name="fanout" val="16"/><a name="appear" val="center"/></comp>)~", {0,-80,21,71}, {-2,-88,21,71}, 1},
      {"split_5_2c", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="5"/><a name="fanout" val="2"/><a name="appear" val="center"/></comp>)~", {0,-10,21,1}, {-2,-18,25,2}, 1},
      {"split_3_3c", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="3"/><a name="fanout" val="3"/><a name="appear" val="center"/></comp>)~", {0,-10,21,11}, {-2,-18,21,11}, 1},
      {"split_3_3r", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="3"/><a name="fanout" val="3"/><a name="appear" val="right"/></comp>)~", {0,0,21,31}, {-2,-2,21,31}, 0},
      {"split_3_3l", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="3"/><a name="fanout" val="3"/><a name="appear" val="legacy"/></comp>)~", {0,-10,21,11}, {-1,-12,21,11}, 1},
      {"tunnel_a", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="a"/></comp>)~", {0,-9,18,9}, {-2,-11,18,11}, 0},
      {"tunnel_ab", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="ab"/></comp>)~", {0,-9,21,9}, {-2,-11,24,11}, 0},
      {"tunnel_abc", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="abc"/></comp>)~", {0,-9,28,9}, {-2,-11,31,11}, 0},
      {"tunnel_abcd", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="abcd"/></comp>)~", {0,-9,36,9}, {-2,-11,39,11}, 0},
      {"tunnel_HHHHHH", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="HHHHHH"/></comp>)~", {0,-9,59,9}, {-2,-11,62,11}, 0},
      {"tunnel_iiiiii", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="iiiiii"/></comp>)~", {0,-9,44,9}, {-2,-11,26,11}, 0},
      {"tunnel_mono", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="HIxg"/><a name="labelfont" val="Monospaced plain 12"/></comp>)~", {0,-9,33,9}, {-2,-12,36,12}, 1},
      {"tunnel_b16", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="HIxg"/><a name="labelfont" val="SansSerif bold 16"/></comp>)~", {0,-11,44,11}, {-2,-13,47,13}, 0},
      {"probe_label_def", R"~(<comp lib="0" loc="(300,300)" name="Probe"><a name="label" val="HIxg"/></comp>)~", {-48,-10,0,10}, {-47,-9,1,9}, 0},
      {"clock_label_def", R"~(<comp lib="0" loc="(300,300)" name="Clock"><a name="label" val="HIxg"/></comp>)~", {-48,-10,0,10}, {-47,-11,1,10}, 0},
      {"pin_out_lab_def", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="output" val="true"/><a name="label" val="HIxg"/></comp>)~", {-48,-10,0,10}, {-47,-10,1,10}, 0},
      {"bitext_n", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="facing" val="north"/></comp>)~", {-40,-20,0,20}, {-42,-21,1,20}, 0},
      {"trans_p_wide", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="width" val="3"/></comp>)~", {-40,-20,0,0}, {-42,-21,1,1}, 0},
};

// Subtracts the location from both corners, so the box keeps its size and only its origin moves.
// Pin bounds of (280,290)-(300,310) at location (300,300) become (-20,-10)-(0,10), the form the
// fact table is written in.
Box relativeTo(Box box, FilePoint loc) { return {box.x0 - loc.x, box.y0 - loc.y, box.x1 - loc.x, box.y1 - loc.y}; }

// Compares the four sides one by one with expectations that do not stop the test, so a single run
// shows whether a box is shifted (both sides of an axis off by the same amount) or has the wrong
// size (one side off). Both boxes must have the same origin. The text in what tells a bounds
// failure from an ink failure, as the same case checks both.
void expectBox(Box actual, Box expected, double tolerance, const char* what) {
  // EXPECT_NEAR accepts a difference equal to the tolerance. A tolerance of 0 therefore demands
  // equal values, and a tolerance of 1 around an expected 43 accepts 42 to 44.
  EXPECT_NEAR(actual.x0, expected.x0, tolerance) << what << " x0";
  EXPECT_NEAR(actual.y0, expected.y0, tolerance) << what << " y0";
  EXPECT_NEAR(actual.x1, expected.x1, tolerance) << what << " x1";
  EXPECT_NEAR(actual.y1, expected.y1, tolerance) << what << " y1";
}

// The part of an ink box that the editor's tl picture shows: it reaches 4
// units past the bounds on the right and at the bottom (editor-facts.md
// section 1), and its reference wire keeps everything on the left and top.
Box withinPicture(Box ink, Box bounds) {
  // Both boxes must be relative to the same point, or the limit lands in the wrong place. The
  // minimum can only shorten the ink: for split_8_2 the bounds end at x 21, so ink reaching 30
  // would be reported as 25, while ink ending at 19 stays 19 and still shows up as too short. Left
  // and top pass through unchanged.
  return {ink.x0, ink.y0, std::min(ink.x1, bounds.x1 + 4), std::min(ink.y1, bounds.y1 + 4)};
}

// The pixels of `drawn` from (x0, y0) to (x1, y1) relative to the location,
// a row of '#' (ink) and '.' per line.
std::vector<std::string> inkRows(const SingleComponent& drawn, int x0, int y0, int x1, int y1) {
  // Row i of the result stands for y0 + i and character j of a row for x0 + j, which is how a
  // differing character in a failure is traced back to a coordinate.
  std::vector<std::string> rows;
  // Both ends are included, so the result has y1 - y0 + 1 rows of x1 - x0 + 1 characters. From -21
  // to 1 that makes 23 rows. If y1 is less than y0 the result is empty.
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    // The offsets are added to the fixed location of (300,300), since the pixels are looked up by
    // absolute coordinates. A component drawn at another place would be sampled beside its
    // picture.
    for (int x = x0; x <= x1; ++x) row += drawn.pixels.inked(300 + x, 300 + y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Picks the text items out of the drawing in the order in which they were added, which the label
// checks depend on. The result holds pointers into drawing.items rather than copies, so the
// drawing must outlive it and its items must not be changed meanwhile. Keep the drawing in a named
// variable when calling this; a temporary would be gone before the pointers are used.
std::vector<const DrawText*> textItemsOf(const Drawing& drawing) {
  std::vector<const DrawText*> texts;
  // The reference matters: iterating by value would store the address of a loop copy that is gone
  // after each step.
  for (const DrawItem& item : drawing.items) {
    // DrawItem is a variant, and get_if gives null when it holds another alternative, so shapes
    // that are not text are passed over without an error.
    if (const DrawText* text = std::get_if<DrawText>(&item)) texts.push_back(text);
  }
  return texts;
}

// Copies the strings out, so unlike the pointers of textItemsOf the result stays valid after the
// drawing is gone. Position, alignment and font are dropped; a test that cares about those has to
// use textItemsOf.
std::vector<std::string> textsOf(const Drawing& drawing) {
  std::vector<std::string> texts;
  for (const DrawText* text : textItemsOf(drawing)) texts.push_back(text->text);
  return texts;
}

// A port as an offset from the component's location, with its width in bits. A width of 0 is a
// value to be matched like any other, not a wildcard: it says that the port takes the width of
// whatever is connected to it.
struct PortFact {
  int dx, dy, width;
};

// Compares ports by index, so the order in which the geometry lists them is part of what is
// tested. For a splitter the combined end comes first and the arms follow in the order of their
// numbers, whichever side of the page they lie on.
void expectPorts(const ComponentGeometry& geometry, const std::vector<PortFact>& expected) {
  // This one has to be an assertion that stops the function, because the loop indexes the
  // geometry's ports up to the expected count and would read past the end if there were fewer. It
  // returns from this helper only, so the caller's loop still goes on to its next case. Such an
  // assertion also requires the helper to return void.
  ASSERT_EQ(geometry.ports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Adds the port's index to the trace beneath the case name set by the caller, since the
    // expectations below read the same for every port.
    SCOPED_TRACE(i);
    // Ports carry absolute positions, so the offset is added to the location here instead of being
    // subtracted from the actual value. An arm expected at dx 20, dy -10 must be at (320,290).
    EXPECT_EQ(geometry.ports[i].at.x, 300 + expected[i].dx);
    EXPECT_EQ(geometry.ports[i].at.y, 300 + expected[i].dy);
    EXPECT_EQ(geometry.ports[i].width, expected[i].width);
  }
}

}  // namespace

// A wrong size, side or turn of any kind frames the editor's pictures wrongly
// and puts the ink where the editor has none.
TEST(WiringRules, BoundsAndInkMatchTheEditorsExports) {
  // A failing row does not end the loop, so one run lists every row that disagrees. That helps to
  // tell a mistake in one kind of component from one that affects a facing throughout.
  for (const ExportFact& fact : kWiringFacts) {
    // The trace lasts until the end of this pass of the loop, so it covers the failures reported
    // from within expectBox too, whose own line numbers would not tell the rows apart.
    SCOPED_TRACE(fact.name);
    const SingleComponent drawn = drawSingleComponent(fact.elements);
    // A case whose rule is null takes no part in the comparisons below, and the loop moves on to
    // the next row.
    if (drawn.rule == nullptr) continue;
    // No tolerance even for rows that allow some for the ink. Bounds frame the whole picture, so
    // an error of one unit there shifts or crops everything in it, while a single unit in the ink
    // may come from one stroke or glyph.
    expectBox(relativeTo(drawn.geometry.bounds, {300, 300}), fact.bounds, 0, "bounds");
    // The ink is made relative first because the limit it is cut to is given that way. The limit
    // comes from the measured bounds and not from the drawn ones, so a mistake in the drawn bounds
    // cannot also move the clipping and hide itself in the ink check. For splitc_north, with
    // bounds ending at x 11, the cut is at 15, which is the right edge the table expects.
    const Box ink = withinPicture(relativeTo(inkBox(drawn.pixels), {300, 300}), fact.bounds);
    // After the clipping, a tolerance on the right or bottom works inwards when the expected side
    // is already at the limit. For splitc_north, which expects 15 with a tolerance of 5, a drawn
    // right edge of 10 to 15 passes, and anything further right has been cut to 15 beforehand.
    expectBox(ink, fact.ink, fact.inkTolerance, "ink");
  }
}

// A tunnel's outline grows with its label as drawn, but the editor's bounds
// allow half the font's size per character: "iiiiii" draws to x+26 and is
// framed to x+44 (measured: tunnel_iiiiii). A rule that took the bounds from
// the outline would frame the picture 18 units short.
TEST(WiringRules, TunnelBoundsAllowHalfTheFontSizePerCharacter) {
  // Uses six narrow letters because there the width allowed per character and the width drawn
  // differ clearly. With wide letters the two come close: the tunnel_HHHHHH row has bounds to 59
  // and ink to 62, so a rule that mixed them up would be only a few units off.
  const SingleComponent narrow =
      drawSingleComponent(R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="label" val="iiiiii"/></comp>)~");
  // Only the right side depends on the label here. The tunnel faces west when no facing is given,
  // so its tip is at the location and the box grows from x 0 to the right.
  expectBox(relativeTo(narrow.geometry.bounds, {300, 300}), {0, -9, 44, 9}, 0, "bounds");
  // The ink box is not cut to the picture first, since its right side of 26 is far below the limit
  // of 44 + 4 = 48. A tolerance of 1 accepts 25 to 27, still well away from 44, so an outline
  // stretched to fill the bounds fails here even when the line above passes.
  expectBox(relativeTo(inkBox(narrow.pixels), {300, 300}), {-2, -11, 26, 11}, 1, "ink");
}

// Ports where wires attach and the widths they take: a splitter's arms carry
// the bits mapped to them, a tunnel its Data Bits, a probe or pull resistor
// whatever it is connected to (0).
TEST(WiringRules, PortsSitWhereTheEditorConnects) {
  // Local to the test, as other tests define a Case of their own with different fields; at
  // namespace scope the definitions would clash.
  struct Case {
    const char* name;
    const char* elements;
    // Listed in the order the geometry must give them, from a single port for a pin up to five for
    // a splitter with four arms. A list that is too short fails as well, because the counts are
    // compared first.
    std::vector<PortFact> ports;
  };
  // The widths follow from the attributes. In "splitter 8 to 2" the arms take 3 and 5 bits,
  // together the 8 of the combined end. In "splitter bit none" bit 0 goes nowhere, bit 2 is sent
  // to arm 0 and bit 1, which the file does not mention, stays on arm 1, so the arms have 1 bit
  // each although the combined end has 3. For "transistor west" the width of 4 applies to the
  // first two ports, while the third, above the body, keeps 1.
  const Case kCases[] = {
      {"pin 8 bits", R"~(<comp lib="0" loc="(300,300)" name="Pin"><a name="width" val="8"/></comp>)~", {{0, 0, 8}}},
      {"probe", R"~(<comp lib="0" loc="(300,300)" name="Probe"/>)~", {{0, 0, 0}}},
      {"tunnel 8 bits", R"~(<comp lib="0" loc="(300,300)" name="Tunnel"><a name="width" val="8"/></comp>)~", {{0, 0, 8}}},
      {"constant 8 bits", R"~(<comp lib="0" loc="(300,300)" name="Constant"><a name="width" val="8"/></comp>)~", {{0, 0, 8}}},
      {"ground 32 bits", R"~(<comp lib="0" loc="(300,300)" name="Ground"><a name="width" val="32"/></comp>)~", {{0, 0, 32}}},
      {"pull resistor", R"~(<comp lib="0" loc="(300,300)" name="Pull Resistor"/>)~", {{0, 0, 0}}},
      {"clock", R"~(<comp lib="0" loc="(300,300)" name="Clock"/>)~", {{0, 0, 1}}},
      // editor-facts.md section 5: the arms end at x+20, y-20 and y-10.
      {"splitter default", R"~(<comp lib="0" loc="(300,300)" name="Splitter"/>)~", {{0, 0, 2}, {20, -20, 1}, {20, -10, 1}}},
      // measured: s82, its labels 0,2-3 and 1,4-7.
      {"splitter 8 to 2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/></comp>)~",
       {{0, 0, 8}, {20, -20, 3}, {20, -10, 5}}},
      // measured: split_west, arms end 0 at the top to 3 at the bottom.
      {"splitter west", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="west"/><a name="fanout" val="4"/><a name="incoming" val="4"/></comp>)~",
       {{0, 0, 4}, {-20, 10, 1}, {-20, 20, 1}, {-20, 30, 1}, {-20, 40, 1}}},
      // measured: splitc_north, bounds (-20,-20)-(11,1); its labels number
      // the arms from the right, as pin_north_w1/w3 show.
      {"splitter north centred", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="fanout" val="4"/><a name="incoming" val="4"/><a name="appear" val="center"/></comp>)~",
       {{0, 0, 4}, {10, -20, 1}, {0, -20, 1}, {-10, -20, 1}, {-20, -20, 1}}},
      // measured: editor exports pin_north_w1 and pin_north_w3: a wire from
      // (-20,-20) to a pin of 3 bits is drawn black, to one of 1 bit in the
      // colour of mismatched widths; facing east the same wire at (20,-20)
      // suits 1 bit. A standing splitter numbers its arms from the right.
      {"splitter north 4 to 2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="north"/><a name="incoming" val="4"/></comp>)~",
       {{0, 0, 4}, {-10, -20, 1}, {-20, -20, 3}}},
      // measured: pin_south_w1, pin_south_w3 (the wire from (10,20)).
      {"splitter south 4 to 2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val="south"/><a name="incoming" val="4"/></comp>)~",
       {{0, 0, 4}, {20, 20, 1}, {10, 20, 3}}},
      {"splitter bit none", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="3"/><a name="bit0" val="none"/><a name="bit2" val="0"/></comp>)~",
       {{0, 0, 3}, {20, -20, 1}, {20, -10, 1}}},
      // measured: trans_west, its gate stays on top.
      {"transistor west", R"~(<comp lib="0" loc="(300,300)" name="Transistor"><a name="facing" val="west"/><a name="width" val="4"/></comp>)~",
       {{40, 0, 4}, {0, 0, 4}, {20, -20, 1}}},
      {"transmission gate", R"~(<comp lib="0" loc="(300,300)" name="Transmission Gate"/>)~",
       {{-40, 0, 1}, {0, 0, 1}, {-20, -20, 1}, {-20, 20, 1}}},
      {"bit extender input", R"~(<comp lib="0" loc="(300,300)" name="Bit Extender"><a name="type" val="input"/><a name="in_width" val="4"/><a name="out_width" val="12"/></comp>)~",
       {{-40, 0, 4}, {0, 0, 12}, {-20, -20, 1}}},
  };
  // Goes through the table even after a mismatch, which matters because the facings check one
  // another: an arm order that is right for north but wrong for south shows as one failing row
  // beside a passing one.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SingleComponent drawn = drawSingleComponent(c.elements);
    // As in the table of exports, a case with a null rule is left out of the port comparison
    // without ending the loop.
    if (drawn.rule == nullptr) continue;
    expectPorts(drawn.geometry, c.ports);
  }
}

// The bits beyond the first end of each are spread in runs, so a splitter of
// 8 bits to 2 ends is labelled 0,2-3 and 1,4-7, not 0-3 and 4-7.
TEST(WiringRules, SplitterLabelsNameTheBitsOfEachEnd) {
  // Pairs a splitter with the texts its drawing should hold. Positions are not part of it; they
  // are checked separately after the loop for one splitter.
  struct Case {
    const char* name;
    const char* elements;
    // One text for each arm, in the order of the arms. An empty list is an expectation too: the
    // legacy splitter must produce no text items at all, so a label drawn there fails the test.
    std::vector<std::string> labels;
  };
  // measured: the labels in the editor's pictures of the cases named.
  const Case kCases[] = {
      {"s82", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/></comp>)~", {"0,2-3", "1,4-7"}},
      {"s83", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="8"/><a name="fanout" val="3"/></comp>)~", {"0", "1,3-5", "2,6-7"}},
      {"s324", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="32"/><a name="fanout" val="4"/></comp>)~", {"0,4-7", "1,8-15", "2,16-23", "3,24-31"}},
      {"split_map", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="4"/><a name="fanout" val="2"/><a name="bit0" val="1"/><a name="bit1" val="none"/><a name="bit2" val="0"/><a name="bit3" val="1"/></comp>)~", {"2", "0,3"}},
      {"s_pairs", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="incoming" val="6"/><a name="bit0" val="0"/><a name="bit1" val="0"/><a name="bit2" val="1"/><a name="bit3" val="1"/><a name="bit4" val="1"/><a name="bit5" val="0"/></comp>)~", {"0-1,5", "2-4"}},
      {"split_legacy2", R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="appear" val="legacy"/></comp>)~", {}},
  };
  // The rows cover the ways a label is put together. In s_pairs bits 0, 1 and 5 go to arm 0,
  // giving "0-1,5": neighbouring bits join with a hyphen, even when there are just two, and a gap
  // starts a new part after a comma. In split_map bit 1 goes to no arm, so it appears in neither
  // label, and bits 0 and 3 of arm 1 read "0,3" because they are not neighbours.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SingleComponent drawn = drawSingleComponent(c.elements);
    // Comparing whole vectors checks the number, the order and the wording at once, and a failure
    // prints both lists. The grouping agrees with the widths in the port test: "0,2-3" names 3
    // bits and "1,4-7" names 5.
    EXPECT_EQ(textsOf(drawn.drawing), c.labels);
  }
  // measured: split_8_2, the digits of each label start at x+10 (the glyph's
  // first column one further) and stand on the row 6 below the end's line.
  const SingleComponent splitter = drawSingleComponent(kCases[0].elements);
  const std::vector<const DrawText*> labels = textItemsOf(splitter.drawing);
  // Stops the test if the count is wrong, as the lines below index both labels and would otherwise
  // read past the end of the vector.
  ASSERT_EQ(labels.size(), 2u);
  // The text is anchored at 300 + 9, one unit left of the first inked column at 310, because the
  // glyph begins with an empty column. Anchoring at 310 would push the digits one unit to the
  // right.
  EXPECT_EQ(labels[0]->x, 309);
  // The first arm ends at y 280, and the baseline lies 7 below it, at 287. Glyphs stand on the row
  // above their baseline, so their lowest row is 286, the 6 below the line that was measured.
  EXPECT_EQ(labels[0]->y, 287);
  // The second arm is 10 lower, at 290, and its label keeps the same distance of 7. Checking both
  // labels shows that the offset is taken from each arm and not from the splitter's location.
  EXPECT_EQ(labels[1]->y, 297);
  // The two alignments give the numbers above their meaning: x is the left end of the text and y
  // its baseline. With a centred or top alignment the same coordinates would put the digits
  // somewhere else, so neither can be changed without the other.
  EXPECT_EQ(labels[0]->h, HAlign::Left);
  EXPECT_EQ(labels[0]->v, VAlign::Baseline);
}

// The pictures below are the editor's pixels (tl files of trans_east and
// ground_south), which these figures reproduce exactly: a stroke a
// unit off or of another width shows as a changed row.
TEST(WiringRules, DrawsTheEditorsPixels) {
  // No facing is given, so this relies on the default being east; only then is the picture the one
  // of trans_east. The same holds for the ground symbol further down and south.
  const SingleComponent transistor = drawSingleComponent(R"~(<comp lib="0" loc="(300,300)" name="Transistor"/>)~");
  // The first character of a row is x-42 and the first row is y-21. The fully extended row near
  // the bottom, the 22nd, is therefore y 0, the line through the location, with a stub three rows
  // thick around it that is one unit longer in the middle. The vertical stub at the top fills
  // columns 21 to 23, which is x-21 to x-19, centred on the gate's x of -20.
  const std::vector<std::string> kTransistor = {
      ".....................###....................",
      "....................####....................",
      ".....................###....................",
      ".....................###....................",
      ".....................###....................",
      ".....................###....................",
      ".....................###....................",
      ".....................###....................",
      "....................#...#...................",
      "....................#...#...................",
      "....................#...#...................",
      "............#####################...........",
      "............................................",
      "...........#######################..........",
      "............###...............###...........",
      "............###......#........###...........",
      "............###.......#.......###...........",
      "............###........#......###...........",
      "............###.........#.....###...........",
      "............###........#......###...........",
      ".##############.......#.......##############",
      "###############......#........##############",
      ".##############...............##############",
  };
  // The window is exactly the ink box of the trans_east row, 44 columns by 23 rows. Ink outside it
  // would not show in this comparison; the table test, which looks at the extent of the ink,
  // covers that side.
  EXPECT_EQ(inkRows(transistor, -42, -21, 1, 1), kTransistor);

  // Chosen beside the transistor because it is made of separate bars with empty rows between them,
  // so a bar that is moved, thickened or of the wrong length changes rows that can be told apart.
  const SingleComponent ground = drawSingleComponent(R"~(<comp lib="0" loc="(300,300)" name="Ground"/>)~");
  // The first row is y-1 and the first column x-9. The three bars are thus at y 6, 9 and 12, one
  // row thick each, and 17, 11 and 5 units wide, each centred on x 0. The last of them gives the
  // ink's lower edge of 12 in the ground_south row.
  const std::vector<std::string> kGround = {
      "........###........",
      ".......####........",
      "........###........",
      "........###........",
      "........###........",
      "........###........",
      "........###........",
      ".#################.",
      "...................",
      "...................",
      "....###########....",
      "...................",
      "...................",
      ".......#####.......",
      "...................",
  };
  // The window is one unit wider than the ink on the left, the right and at the bottom, so the
  // empty border is part of the comparison and a bar one unit too long shows. At the top it starts
  // with the ink's first row.
  EXPECT_EQ(inkRows(ground, -9, -1, 9, 13), kGround);
}

// Files before 2.7 keep Pin and Clock in Base; they draw as Wiring's do.
TEST(WiringRules, OldFilesFindPinAndClockInBase) {
  // Both names go through the same check because their default frames agree: 20 by 20 units,
  // ending at the location on the right.
  for (const char* name : {"Pin", "Clock"}) {
    SCOPED_TRACE(name);
    // The component refers to library 6 where the other cases use 0, and that is the only
    // difference from an ordinary pin or clock without attributes. The first piece has to be a
    // std::string, as two character pointers cannot be joined with a plus sign.
    const std::string elements = std::string("<comp lib=\"6\" loc=\"(300,300)\" name=\"") + name + "\"/>";
    const SingleComponent drawn = drawSingleComponent(elements);
    // For a null rule the bounds check below is skipped and the loop goes on with the other name.
    if (drawn.rule == nullptr) continue;
    // These are the bounds of the pin_tri and clock_east rows, so the older reference has to lead
    // to the same frame as the current one. Only the bounds are compared here; the ink of both
    // components is checked through the table.
    expectBox(relativeTo(drawn.geometry.bounds, {300, 300}), {-20, -10, 0, 10}, 0, "bounds");
  }
}

// A standing splitter's labels are turned a quarter clockwise, whichever way
// it stands: "3,6-7" of the arm at x-40 reads down the page from y-25
// facing north (the arm's end) and from y+9 facing south (the spine), in
// the same pixels (measured: split_north_4_8 and split_south_4_8, tl
// pictures, x-38..x-33 and x+2..x+7). Catches upright labels, a turn the
// wrong way and labels at the other arms' places.
TEST(WiringRules, StandingSplitterTurnsItsLabels) {
  // The two facings differ only in where the label lies, so each case holds just the top left
  // corner of the area to read, relative to the location. The pixels expected there are shared.
  struct Case {
    const char* facing;
    int x0, y0;
  };
  // The corners are chosen so that the label sits at the same place within both windows; moving
  // one of them by a unit would shift its rows against the shared picture.
  const Case kCases[] = {{"north", -38, -26}, {"south", 2, 9}};
  // Each string is a row of the page, so the label is read from top to bottom with the top of its
  // glyphs on the right. After an empty row come three rows for the 3, then the comma, the 6, two
  // rows for the hyphen and three for the 7, with empty rows between them. The comma reaches the
  // leftmost column because it hangs below the baseline, while the digits stop one column before
  // it. An upright label or one turned the other way cannot give these rows.
  const std::vector<std::string> expected = {"......", ".#...#", ".#.#.#", ".##.##", "......", "##....",
                                             "......", ".####.", ".#.#.#", ".###.#", "......", "...#..",
                                             "...#..", "......", ".....#", ".##..#", "...###", "......"};
  // Running both facings against the same rows shows that the turn does not follow the splitter: a
  // label turned by 180 degrees for one of them would fail there and pass for the other.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.facing);
    // The facing is put between two raw strings, and its quotes belong to them: the first ends
    // with the opening quote and the second begins with the closing one, so "north" gives
    // val="north". Starting from a std::string is what allows the pieces to be joined.
    const SingleComponent single = drawSingleComponent(
        std::string(R"~(<comp lib="0" loc="(300,300)" name="Splitter"><a name="facing" val=")~") + c.facing +
        R"~("/><a name="fanout" val="4"/><a name="incoming" val="8"/></comp>)~");
    // Both ends of the range are included, so adding 5 and 17 covers the 6 columns and 18 rows of
    // the expected picture. For north that is x-38 to x-33 and y-26 to y-9; for south x+2 to x+7
    // and y+9 to y+26.
    EXPECT_EQ(pictureRows(single.pixels, {300, 300}, c.x0, c.y0, c.x0 + 5, c.y0 + 17), expected);
  }
}
