#pragma once

// The marks a comparison's picture puts over the overlay, so that a change
// is found in a large picture: a box around each component whose
// attributes changed and each that moved (at its new place), a line from
// where a moved one stood to where it stands, and a ring around each small
// change (a short wire, a small component added or removed). In file
// units, from the editor's bounds of the components.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "model/circuit_changes.h"
#include "render/drawing.h"

struct DiffMarks {
  std::vector<Box> boxes;
  std::vector<std::pair<Point, Point>> lines;
  std::vector<Box> rings;  // each ring goes round its box
};

// The marks of `changes` between the two circuits (either null where its
// file lacks it).
DiffMarks diffMarksOf(const CircuitChanges& changes, const ModelFile& olderFile, const ModelCircuit* older,
                      const ModelFile& newerFile, const ModelCircuit* newer);

// Where a picture shows the file: the file point at its top-left pixel and
// the pixels per file unit.
struct MarkView {
  double originX = 0, originY = 0;
  double scale = 1;
};

// Draws the marks onto the overlay in `colour`, two pixels wide; what lies
// off the picture is clipped.
void drawDiffMarks(Surface& overlay, const DiffMarks& marks, const MarkView& view, std::uint8_t colour);

// The marks as SVG elements in the colour 0xRRGGBB, to go last in a picture's document.
std::string svgDiffMarks(const DiffMarks& marks, const MarkView& view, std::uint32_t rgb);

// The marks as shapes of a drawing in file units, drawn at scale 1 on the
// pixels drawDiffMarks draws (a vector picture is drawn to scale).
Drawing marksDrawing(const DiffMarks& marks, Colour colour);

// `document` with `elements` put before its closing </svg>.
std::string withSvgElements(std::string document, const std::string& elements);
