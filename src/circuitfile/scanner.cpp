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

// Which marker texts occur anywhere in the line, as bits. Every marker begins
// with '<', so one walk over the '<' characters finds them all; at each, all
// five are compared at once.
enum MarkerBit : unsigned {
  kCircuitBit = 1u << 0,
  kWireBit = 1u << 1,
  kComponentBit = 1u << 2,
  kAttributeBit = 1u << 3,
  kEndCircuitBit = 1u << 4,
};

unsigned findMarkers(const LineBuffer& line) {
  unsigned markers = 0;
  forEachBracket(line, [&](const char* p) {
    markers |= (startsWith(p, kCircuitPattern) ? kCircuitBit : 0u) | (startsWith(p, kWirePattern) ? kWireBit : 0u) |
               (startsWith(p, kComponentPattern) ? kComponentBit : 0u) |
               (startsWith(p, kAttributePattern) ? kAttributeBit : 0u) |
               (startsWith(p, kEndCircuitPattern) ? kEndCircuitBit : 0u);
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
  const unsigned markers = findMarkers(state.line);
  if (state.inCircuit && (markers & (kWireBit | kComponentBit | kEndCircuitBit)) != 0) {
    finishPendingFigure(state);
  }
  if (!state.inCircuit && (markers & kCircuitBit) != 0) {
    selectCircuit(state);
  } else if ((markers & kWireBit) != 0) {
    if (state.inCircuit) handleWireLine(state);
  } else if ((markers & kComponentBit) != 0) {
    if (state.inCircuit) handleComponentLine(state);
  } else if ((markers & kAttributeBit) != 0) {
    handleAttributeLine(state);
  } else if ((markers & kEndCircuitBit) != 0 && state.inCircuit) {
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
