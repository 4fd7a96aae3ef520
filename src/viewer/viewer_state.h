#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "circuitfile/line_buffer.h"
#include "circuitfile/line_reader.h"
#include "graphics/surface.h"
#include "platform/frontend.h"
#include "schematic/schematic_state.h"

struct ClassicExploration;

// Opens the circuit file for one pass; null when it cannot be opened.
using CircuitOpener = std::FILE* (*)(const char* fileName);

// The one record of a run: what the command line asked for, the reader of
// the open file and its current line, the drawing state of the line
// handlers, and where the screen is shown.
struct ViewerState {
  // Views of the command-line arguments: no length limit, nothing copied.
  const char* fileName = "";
  const char* requestedCircuit = "";
  ScreenSize screenSize = {};
  bool fitScreen = false;      // size the screen and place the view around the whole circuit
  ScrollOffset fitOrigin = {}; // with fitScreen: where the fitted view starts
  int requestedPosition = 0;   // 1, 2, ...: select the circuit of that header, if it has the name
  std::uint64_t passStart = 0; // the file offset a pass starts reading at: before the selected circuit's header
  bool fileLacksCircuit = false; // known from a listing of the file: a pass finds nothing, so it reads nothing
  int headersSeen = 0;         // named circuit headers met so far in this pass
  int fileError = 0;           // errno of the last open or read that failed
  bool inCircuit = false;
  bool graphicsReady = false;  // the screen was opened; it stays so for the run
  bool readFailed = false;     // the last pass stopped on a read error
  bool screenFailed = false;   // the screen could not be made at its size
  bool frontendFailed = false; // the frontend could not show the screen

  FileReader reader = {};  // the open circuit file during a pass
  LineBuffer line = {};
  SchematicState schematic = {};  // draws on the screen the caller owns

  // With --watch: the last picture drawn whole, shown again while a pass
  // cannot draw the circuit (null without --watch), and what the view shows.
  Surface* lastPicture = nullptr;
  ViewStatus status = {};

  Frontend* frontend = nullptr;
  std::FILE* console = stdout;  // null: nothing is written
  std::vector<std::string>* listedNames = nullptr;  // set: listing mode collects the names, writes nothing
  CircuitOpener openCircuit = nullptr;  // null: openCircuitInput, the file or its held copy
  // Set: the view can be zoomed, panned and opened into subcircuits (null:
  // the keys of the classic viewer only).
  ClassicExploration* exploration = nullptr;
};
