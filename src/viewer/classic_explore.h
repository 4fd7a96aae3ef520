#pragma once

// Exploring a circuit in the classic style: zoom by powers of two about the
// pointer, pan, and a path into the subcircuits drawn on the screen. The
// screen is drawn as always; zooming only changes its size (a smaller screen
// shown enlarged, a larger one shown shrunk by the front end), so every
// screen pixel stays one file unit. Pointer positions are pixels of the
// screen at zoom 1.

#include <string>
#include <vector>

#include "graphics/surface.h"
#include "platform/keys.h"
#include "schematic/schematic_state.h"
#include "schematic/view_window.h"
#include "viewer/viewer.h"

// Zoom steps: a step shows 2^step window pixels for a screen pixel at zoom
// 1, by drawing a screen 2^-step times that size.
inline constexpr int kClassicSmallestZoom = -3;
inline constexpr int kClassicLargestZoom = 4;

// A level of the path above the one shown, as it was left.
struct ClassicLevel {
  std::string circuit;
  int position = 0;
  ScrollOffset scroll = {};
  ScrollOffset fitOrigin = {};
  ScreenSize baseSize = {};
  int zoom = 0;
};

// The exploration of one run's view: the zoom, the path into subcircuits,
// and what the last pass drew where a pointer can point at it.
struct ClassicExploration {
  bool started = false;  // the shown level's screen at zoom 1 is known
  bool notesDrawn = false;  // the front end has a pointer: the passes note what they draw
  const char* topCircuit = "";
  ScreenSize runSize = {};   // the screen the run asked for, for each level opened
  ScreenSize baseSize = {};  // the shown level's screen at zoom 1
  int zoom = 0;
  double dragX = 0, dragY = 0;  // what a drag moved by less than a unit, kept for the next
  std::vector<ClassicLevel> above;  // top first
  std::string shownCircuit;         // below the top: the circuit shown
  std::vector<DrawnComponent> drawn;  // by the last pass, in file coordinates
  std::string lastPath, lastUnder;  // what the title says, told again only when it changes
};

// The size of a screen of `base` at a zoom step.
ScreenSize zoomedScreenSize(ScreenSize base, int zoom);

// File units for `pixels` of the screen at zoom 1, at a zoom step.
double unitsAtZoom(double pixels, int zoom);

// The component drawn under the file point (x, y): the last one drawn, one
// without a library (which may be a circuit of the file) before any other.
// Null for none.
const DrawnComponent* drawnComponentAt(const std::vector<DrawnComponent>& drawn, double x, double y);

// "main > ALU > adder".
std::string classicPathText(const ClassicExploration& exploration, const char* shown);

// For the first wait of a run: what the exploration starts from (the
// circuit and the screen as the run set them).
void startClassicExploration(ClassicExploration& exploration, const ViewerState& state);

// After a pass of a watched view that did not find the subcircuit shown
// (gone from the file): the view goes up to the level above, as it was
// left, and says so on standard error. False at the top.
bool climbFromGoneLevel(ViewerState& state);

// The screen was fitted anew at zoom 1: the exploration takes its size at
// the next wait.
void restartClassicZoom(ClassicExploration& exploration);

// The wait for an input of an explored classic view: until one that asks
// for a pass (a move, a zoom, another level, a key, a change of the file) or
// Esc; on the way the title says where the view is. Opened: the screen is
// to be fitted to the circuit now selected, if the run fits its screens.
KeyOutcome awaitExploringInput(ViewerState& state);

// The component drawn under the position (x, y) of the screen at zoom 1, as
// the last pass drew it; null for none.
const DrawnComponent* classicPartUnder(const ViewerState& state, double x, double y);

// What the title says of a component: its name, and its label in quotes.
std::string classicPartText(const DrawnComponent& part);

// The circuit of the level shown.
const char* shownClassicCircuit(const ClassicExploration& exploration);

// Opens `circuit` below the level shown, as a click on an instance of it
// there does (for a path given by name: the screen of the level above shows
// only part of it, so the instance need not be on it); false when the file
// has no such circuit. The circuit is drawn by the next pass.
bool openNamedCircuit(ViewerState& state, const std::string& circuit);

// Views the level shown from `scroll` at a zoom step (for a view given by
// its numbers), never above or left of its floor; false when the screen of
// that step cannot be made. The view is drawn by the next pass.
bool placeClassicView(ViewerState& state, ScrollOffset scroll, int zoom);
