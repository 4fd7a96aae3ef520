#pragma once

// A circuit explored in the editor's style, by the window, a snapshot and the
// page alike: the path into its subcircuits with each level's view
// (navigation/), the drawing of the level shown, and what each input does to
// them.

#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "graphics/surface.h"
#include "model/model.h"
#include "navigation/navigation.h"
#include "platform/keys.h"
#include "render/render.h"

// How the pictures of a run are made: the options of the editor style, the
// screen (--screen, or fitted) and its scale, and the folder of the circuit
// file, where its `file#` libraries are.
struct ExploreSettings {
  EditorOptions editor;
  ScreenSize screenSize;
  bool fitScreen = false;
  int scale = 1;
  bool antialias = false;
  std::string folder;
  // For a snapshot of a screen onto a large circuit: the level's picture
  // keeps only what reaches into `drawnOnly` (its bounds whole, of its parts
  // those a click opens);
  // an empty box keeps no drawing, for a caller that draws the final view.
  bool cullsDrawing = false;
  Box drawnOnly{1, 1, 0, 0};
};

// The view of a circuit's picture before any input: with a fitted screen the
// editor's export of the circuit's bounds, else the screen's size from the
// file's origin; enlarged by the scale.
RenderView startingView(const ExploreSettings& settings, const CircuitPicture& picture);

struct Exploration {
  ExploreSettings settings;
  const ModelFile* file = nullptr;
  LibraryFiles libraries;
  Navigation navigation;
  const ModelCircuit* shown = nullptr;
  CircuitPicture picture;  // of the level shown
  RenderView start;        // the level's view as its snapshot has it: its size, and where it starts
  std::vector<CircuitPart> parts;
};

// Starts at `circuit` of `file` (both outlive the exploration), viewed as
// its snapshot is: from the file's origin, or fitted with --screen fit.
void startExploration(Exploration& exploration, const ExploreSettings& settings, const ModelFile& file,
                      const ModelCircuit& circuit);

// The file read anew: each level kept while its circuit is still in it, the
// views where they were (a fitted view moved along with its new fit); the
// levels dropped (0: none). The top circuit, `top`, must be in the file.
int exploreAgain(Exploration& exploration, const ModelFile& file, const ModelCircuit& top);

enum class ExploreOutcome {
  Unchanged,  // nothing to draw again
  Moved,      // the view moved or zoomed
  Opened,     // a subcircuit is shown, or the level above again
  Reread,     // a key that reads the file again and redraws (as every key of the classic view)
  Quit,       // Esc
};

// What one input does: Esc quits; the arrows step by 10 units at zoom 1,
// with Shift by the picture's width or height, as Page Up, Page Down, Home
// and End do; 0 goes back to 1:1 about the pointer (the middle when it is
// not known); Enter opens the subcircuit under the pointer and Backspace
// goes back, where they can (else they redraw); the pointer zooms about
// itself, drags, opens by a click and goes back.
ExploreOutcome applyInput(Exploration& exploration, const ViewerInput& input);

// Opens `circuit` below the level shown, as a click on one of its instances
// there does; false when the level shown places none (an address that names
// a path the design does not have).
bool openPlaced(Exploration& exploration, const std::string& circuit);

// The view of the level shown, at its picture's size; anti-aliased when
// zoomed out below 1:1.
RenderView exploredView(const Exploration& exploration);

// The part under the picture pixel (x, y), or null.
const CircuitPart* partUnder(const Exploration& exploration, double x, double y);
