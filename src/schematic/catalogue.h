#pragma once

#include <cstddef>
#include <cstdint>

#include "circuitfile/line_buffer.h"
#include "schematic/schematic_state.h"

// What a catalogue row does besides setting the tag.
enum class ComponentAction : std::uint8_t {
  Box,           // a box of fixed size around the location
  DigitDisplay,  // seven-segment or hex digit display: strokes, then the box
  NoBox,         // text, splitter, pull resistor: drawn later from their attributes
  Ground,        // the ground symbol
};

// One row of the catalogue: the first row whose match text occurs anywhere in
// a component line decides how the component is drawn.
struct CatalogueRow {
  const char* matchText;
  const char* tag;
  std::int16_t dx, dy, width, height;  // box corner x - dx, y - dy; size width x height
  GateKind gateKind;
  ComponentAction action;
};

extern const CatalogueRow kComponentCatalogue[];
extern const std::size_t kComponentCatalogueSize;

// The first row whose match text occurs in the line, or null.
const CatalogueRow* findCatalogueRow(const LineBuffer& line);

// The first row whose match text, after its `name="`, begins at `name`, or
// null: findCatalogueRow for a line whose only name field is there.
const CatalogueRow* findCatalogueRowAt(const char* name);

// A component line of the selected circuit: sets the current component and draws it.
void handleComponentLine(SchematicState& schematic, const LineBuffer& line);
