#include "circuitfile/scanner.h"

#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_reader.h"
#include "schematic/attributes.h"
#include "schematic/catalogue.h"
#include "schematic/pending_figures.h"
#include "schematic/wires.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

// Which marker texts occur anywhere in the line. Every marker begins with '<',
// so one walk over the '<' characters finds them all.
struct LineMarkers {
  bool circuit = false;
  bool wire = false;
  bool component = false;
  bool attribute = false;
  bool endCircuit = false;
};

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

LineMarkers findMarkers(const char* text) {
  LineMarkers markers;
  for (const char* p = std::strchr(text, '<'); p; p = std::strchr(p + 1, '<')) {
    markers.circuit |= startsWith(p, "<circuit");
    markers.wire |= startsWith(p, "<wire");
    markers.component |= startsWith(p, "<comp");
    markers.attribute |= startsWith(p, "<a name");
    markers.endCircuit |= startsWith(p, "</circuit");
  }
  return markers;
}

void handleWireLine(ViewerState& state) {
  ComponentBox& ends = state.component.box;
  if (readPoint(state, kFromField, ends.x1, ends.y1) != PointFound::XAndY) return;
  if (readPoint(state, kToField, ends.x2, ends.y2) != PointFound::XAndY) return;
  drawWire(state, {ends.x1, ends.y1}, {ends.x2, ends.y2});
}

}  // namespace

void scanFile(ViewerState& state, std::FILE* stream) {
  startReading(state.reader, stream);
  while (readLine(state)) {
    if (classifyLine(state) == LineOutcome::EndOfPass) break;
  }
  state.readFailed = state.reader.failed;
}

LineOutcome classifyLine(ViewerState& state) {
  const LineMarkers markers = findMarkers(state.line.text);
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
