#pragma once

#include <cstdint>
#include <cstdio>

#include "circuitfile/line_reader.h"
#include "schematic/view_coord.h"

struct Surface;
struct Display;

// The box of the current component, or the two ends of the last wire.
// -1 in x2, y2 marks a component without a box, -1 in x1, y1 one without a location.
struct ComponentBox {
  ViewCoord x1, y1, x2, y2;
};

// The text printed in a component's box; also the kind marker that the
// attribute lines and the pending figures test ("REG", "S", "R", ...).
struct ComponentTag {
  char text[8];
};

// -2 XOR, -1 AND/OR, 0 not a gate, 1 NOT, 2 NAND/NOR, 3 XNOR.
using GateKind = std::int16_t;

struct CurrentComponent {
  ComponentTag tag;
  ComponentBox box;
  GateKind gateKind;
};

struct SplitterState {
  std::int16_t facing;  // a character code
  std::int16_t fanout;
  std::int16_t appearLeft;
  std::int16_t appearRight;
};

// File coordinate shown at screen column 0 and row 0; multiples of 10, never negative.
struct ScrollOffset {
  std::int32_t x, y;
};

struct ScreenExtent {
  std::int16_t maxX, maxY;
};

// Opens the circuit file for one pass; null when it cannot be opened.
using CircuitOpener = std::FILE* (*)(const char* fileName);

// The one record of a run, passed by reference to everything that handles a line.
struct ViewerState {
  // Views of the command-line arguments: no length limit, nothing copied.
  const char* fileName = "";
  const char* requestedCircuit = "";
  LineBuffer line = {};
  CurrentComponent component = {};
  SplitterState splitter = {};
  std::int16_t pullValue = 0;
  ScrollOffset scroll = {};
  ScreenExtent extent = {};
  bool inCircuit = false;
  bool graphicsReady = false;
  bool readFailed = false;  // the last pass stopped on a read error

  FileReader reader = {};  // the open circuit file during a pass
  Surface* screen = nullptr;
  Display* display = nullptr;
  std::FILE* console = stdout;
  CircuitOpener openCircuit = nullptr;  // null: open read-only from the file system
};
