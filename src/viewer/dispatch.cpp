#include "viewer/dispatch.h"

#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_markers.h"
#include "circuitfile/line_reader.h"
#include "schematic/attributes.h"
#include "schematic/catalogue.h"
#include "schematic/pending_figures.h"
#include "schematic/wires.h"
#include "viewer/viewer.h"

void scanFile(ViewerState& state, std::FILE* stream) {
  startReading(state.reader, stream, state.passStart);
  for (;;) {
    // Until the selected circuit begins, only its header line matters.
    if (!state.inCircuit) skipLinesWithout(state.reader, kCircuitMarker, sizeof kCircuitMarker - 1);
    if (!readLine(state.reader, state.line) || classifyLine(state) == LineOutcome::EndOfPass) break;
  }
  state.readFailed = state.reader.failed;
}

// Outside the selected circuit only a header line matters: wire and component
// lines are skipped there, and an attribute line finds no component to act on
// (the tag is empty from the start of the pass until a component line of the
// circuit sets it).
LineOutcome classifyLine(ViewerState& state) {
  if (!state.inCircuit) {
    if (holdsCircuitHeader(state.line)) selectCircuit(state);
    return state.screenFailed || state.frontendFailed ? LineOutcome::EndOfPass : LineOutcome::GoOn;
  }
  SchematicState& schematic = state.schematic;
  // Most lines are wires as the editor writes them: read at once, in one exact form.
  FieldPointPair wireEnds;
  if (readEditorWire(state.line, wireEnds)) {
    finishPendingFigure(schematic);
    handleWireEnds(schematic, wireEnds);
    return LineOutcome::GoOn;
  }
  const unsigned markers = findMarkers(state.line);
  if ((markers & (kWireBit | kComponentBit | kEndCircuitBit)) != 0) finishPendingFigure(schematic);
  if ((markers & kWireBit) != 0) {
    handleWireLine(schematic, state.line);
  } else if ((markers & kComponentBit) != 0) {
    handleComponentLine(schematic, state.line);
  } else if ((markers & kAttributeBit) != 0) {
    handleAttributeLine(schematic, state.line);
  } else if ((markers & kEndCircuitBit) != 0) {
    return LineOutcome::EndOfPass;
  }
  return LineOutcome::GoOn;
}

void selectCircuit(ViewerState& state) {
  const bool listing = state.requestedCircuit[0] == '\0' && state.requestedPosition == 0;
  if (listing && !state.listedNames) {
    std::fprintf(state.console, "%s\n", state.line.text);
    return;
  }
  const char* name = readValue(state.line, kNameField);
  if (!name) return;
  if (listing) {
    state.listedNames->push_back(name);
    return;
  }
  // By position the name must match too: another circuit in its place is not the one listed.
  if (state.requestedPosition > 0 && ++state.headersSeen != state.requestedPosition) return;
  if (std::strcmp(name, state.requestedCircuit) != 0) return;
  if (!state.graphicsReady && !startGraphics(state, name)) return;
  state.inCircuit = true;
}
