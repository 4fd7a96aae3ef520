#include "circuitfile/scanner.h"

#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_reader.h"
#include "circuitfile/line_search.h"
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

// Whether the marker stands at `p`. The compare may look past the line's NUL
// into the rest of the buffer, but never past its end: a marker holds no NUL,
// so it matches only inside the text.
template <std::size_t Size>
bool markerAt(const char* p, const char* bufferEnd, const char (&marker)[Size]) {
  return static_cast<std::size_t>(bufferEnd - p) >= Size - 1 && std::memcmp(p, marker, Size - 1) == 0;
}

// Calls `visit` with each '<' of the line's text, in order.
template <typename Visit>
void forEachBracket(const LineBuffer& line, Visit visit) {
  findInLine(line, 0, '<', [&](int index) {
    visit(line.text + index);
    return false;
  });
}

LineMarkers findMarkers(const LineBuffer& line) {
  LineMarkers markers;
  const char* end = line.text + sizeof line.text;
  forEachBracket(line, [&](const char* p) {
    switch (p[1]) {
      case 'c':
        markers.circuit |= markerAt(p, end, "<circuit");
        markers.component |= markerAt(p, end, "<comp");
        break;
      case 'w':
        markers.wire |= markerAt(p, end, "<wire");
        break;
      case 'a':
        markers.attribute |= markerAt(p, end, "<a name");
        break;
      case '/':
        markers.endCircuit |= markerAt(p, end, "</circuit");
        break;
      default:
        break;
    }
  });
  return markers;
}

void handleWireLine(ViewerState& state) {
  ComponentBox& ends = state.component.box;
  if (readPoint(state, kFromField, ends.x1, ends.y1) != PointFound::XAndY) return;
  if (readPoint(state, kToField, ends.x2, ends.y2) != PointFound::XAndY) return;
  drawWire(state, {ends.x1, ends.y1}, {ends.x2, ends.y2});
}

// Outside the selected circuit with an empty tag, a line can only be a header:
// wire and component lines are skipped there, and an attribute line has no
// tag to act on. So only "<circuit" is looked for.
bool holdsCircuitHeader(const LineBuffer& line) {
  const char* end = line.text + sizeof line.text;
  bool header = false;
  forEachBracket(line, [&](const char* p) { header |= markerAt(p, end, "<circuit"); });
  return header;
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
  if (!state.inCircuit && state.component.tag.text[0] == '\0') {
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
