#pragma once

// A whole circuit in the editor's style: its wires (coloured and thickened
// by their nets), junction dots, then its components in file order, with
// the box the editor frames its exported picture by. Each instance of a
// circuit of the same file is a link region of the drawing, to that circuit.

#include <string>
#include <vector>

#include "editor/component_rule.h"
#include "editor/subcircuit.h"
#include "model/model.h"
#include "render/drawing.h"
#include "render/render.h"

// Where a component stands in the picture, for finding what is under a point.
struct PlacedPart {
  Box bounds;         // the editor's bounds, its label included
  std::string kind;   // its name in the file ("AND Gate", or a circuit's name)
  std::string label;
  std::string opens;  // for an instance of a circuit of the same file: that circuit
};

struct CircuitPicture {
  Drawing drawing;
  // The union of the editor's bounds of every wire and component (labels
  // included); empty (x0 > x1) for a circuit without either.
  Box bounds{1, 1, 0, 0};
  // Every component drawn, in file order.
  std::vector<PlacedPart> parts;
  // The name of each component drawn as the unknown kind's box, in file order.
  std::vector<std::string> boxedKinds;
};

// `libraries` holds the files of `file#...` libraries, read on first use.
void drawCircuit(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                 LibraryFiles& libraries, CircuitPicture& picture);

// The same, for a picture of the file units in `shown` only: the drawing
// keeps just the wires, dots and components whose shapes can reach into it
// (itemsReach), so that a screen onto a large circuit costs memory and
// rendering for what it shows. Nets, widths and `bounds` are still those of
// the whole circuit, so the pixels of `shown` are those of the whole drawing;
// `parts` holds only the instances a click opens (of circuits of the file).
void drawCircuit(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                 LibraryFiles& libraries, CircuitPicture& picture, const Box& shown);

// The bounds drawCircuit gives the circuit, without drawing it: the union of
// the editor's bounds of every wire and component, the same choice of
// geometry, for what needs the box alone.
Box circuitBounds(const ModelFile& file, const ModelCircuit& circuit, const EditorOptions& options,
                  LibraryFiles& libraries);

// The editor's bounds of a component as drawCircuit takes them, its label
// included, without drawing it.
Box componentBounds(const ModelFile& file, const ModelComponent& component, const EditorContext& context,
                    LibraryFiles& libraries);

// The view the editor's export gives the circuit at `scale`: its bounds
// with 5 units of margin above and left and (x1 - x0 + 10) x (y1 - y0 + 10)
// units in all. The editor exports nothing for an empty circuit; this view
// is then the default screen, 640 x 350 units from the file's origin, as the
// classic style's fit gives. A size past what an int holds is INT_MAX.
RenderView exportView(Box bounds, double scale);

// The wire's thickness in file units: 3, and 5 for a net of more than one
// bit with `thickBuses` (the later editors' buses, about 4 to 5 pixels, on
// the odd width that stays centred on the wire's row as the 3 does).
double wireThickness(int netWidth, const EditorOptions& options);
