#include "circuitfile/scanner.h"

#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_reader.h"
#include "circuitfile/line_search.h"
#include "circuitfile/text_pattern.h"
#include "schematic/attributes.h"
#include "schematic/catalogue.h"
#include "schematic/pending_figures.h"
#include "schematic/wires.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

constexpr char kCircuitMarker[] = "<circuit";
constexpr TextPattern kCircuitPattern = textPattern(kCircuitMarker);
constexpr TextPattern kComponentPattern = textPattern("<comp");
constexpr TextPattern kWirePattern = textPattern("<wire");
constexpr TextPattern kAttributePattern = textPattern("<a name");
constexpr TextPattern kEndCircuitPattern = textPattern("</circuit");

// Which marker texts occur anywhere in the line. Every marker begins with '<',
// so one walk over the '<' characters finds them all; at each, all five are
// compared at once.
struct LineMarkers {
  bool circuit = false;
  bool wire = false;
  bool component = false;
  bool attribute = false;
  bool endCircuit = false;
};

LineMarkers findMarkers(const LineBuffer& line) {
  LineMarkers markers;
  forEachBracket(line, [&](const char* p) {
    markers.circuit |= startsWith(p, kCircuitPattern);
    markers.component |= startsWith(p, kComponentPattern);
    markers.wire |= startsWith(p, kWirePattern);
    markers.attribute |= startsWith(p, kAttributePattern);
    markers.endCircuit |= startsWith(p, kEndCircuitPattern);
  });
  return markers;
}

// The ends are read into the box slots, as far as they are found.
void handleWireLine(ViewerState& state) {
  ComponentBox& ends = state.component.box;
  ViewPoint from = {ends.x1, ends.y1}, to = {ends.x2, ends.y2};
  const PointFound found = readTwoPoints(state, kFromField, from, kToField, to);
  ends = {from.x, from.y, to.x, to.y};
  if (found == PointFound::XAndY) drawWire(state, from, to);
}

// Outside the selected circuit with an empty tag, a line can only be a header:
// wire and component lines are skipped there, and an attribute line has no
// tag to act on. So only "<circuit" is looked for.
bool onlyHeadersMatter(const ViewerState& state) { return !state.inCircuit && state.component.tag.text[0] == '\0'; }

bool holdsCircuitHeader(const LineBuffer& line) {
  return findMapped(line, line.brackets, 0, [&](int index) { return startsWith(line.text + index, kCircuitPattern); }) !=
         kNotFound;
}

}  // namespace

void scanFile(ViewerState& state, std::FILE* stream) {
  startReading(state.reader, stream);
  for (;;) {
    // Until the selected circuit begins, only its header line matters.
    if (onlyHeadersMatter(state)) skipLinesWithout(state.reader, kCircuitMarker, sizeof kCircuitMarker - 1);
    if (!readLine(state) || classifyLine(state) == LineOutcome::EndOfPass) break;
  }
  state.readFailed = state.reader.failed;
}

LineOutcome classifyLine(ViewerState& state) {
  if (onlyHeadersMatter(state)) {
    if (holdsCircuitHeader(state.line)) selectCircuit(state);
    return LineOutcome::GoOn;
  }
  const LineMarkers markers = findMarkers(state.line);
  if (state.inCircuit && (markers.wire || markers.component || markers.endCircuit)) {
    finishPendingFigure(state);
  }
  if (!state.inCircuit && markers.circuit) {
    selectCircuit(state);
  } else if (markers.wire) {
    if (state.inCircuit) handleWireLine(state);
  } else if (markers.component) {
    if (state.inCircuit) handleComponentLine(state);
  } else if (markers.attribute) {
    handleAttributeLine(state);
  } else if (markers.endCircuit && state.inCircuit) {
    return LineOutcome::EndOfPass;
  }
  return LineOutcome::GoOn;
}

void selectCircuit(ViewerState& state) {
  if (state.requestedCircuit[0] == '\0') {
    std::fprintf(state.console, "%s\n", state.line.text);
    return;
  }
  const char* name = readValue(state, kNameField);
  if (!name || std::strcmp(name, state.requestedCircuit) != 0) return;
  state.inCircuit = true;
  if (!state.graphicsReady) startGraphics(state, name);
}
