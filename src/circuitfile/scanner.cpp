#include "circuitfile/scanner.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether the marker stands at `p`. The compare may look past the line's NUL
// into the rest of the buffer, but never past its end: a marker holds no NUL,
// so it matches only inside the text.
template <std::size_t Size>
bool markerAt(const char* p, const char* bufferEnd, const char (&marker)[Size]) {
  return static_cast<std::size_t>(bufferEnd - p) >= Size - 1 && std::memcmp(p, marker, Size - 1) == 0;
}

// Calls `visit` with each '<' of the line's text, in order. With SSE2 the
// buffer is read 16 bytes at a time: it is 256 bytes long and its last byte is
// always NUL, so the steps stay inside it and end at the text's end.
template <typename Visit>
void forEachBracket(const LineBuffer& line, Visit visit) {
#if defined(__SSE2__)
  static_assert(sizeof line.text % 16 == 0);
  const __m128i bracket = _mm_set1_epi8('<');
  const __m128i nul = _mm_setzero_si128();
  for (std::size_t at = 0; at < sizeof line.text; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + at));
    unsigned brackets = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bracket)));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, nul)));
    if (ends != 0) brackets &= (ends & (0u - ends)) - 1;  // only those before the first NUL
    for (; brackets != 0; brackets &= brackets - 1) visit(line.text + at + __builtin_ctz(brackets));
    if (ends != 0) return;
  }
#else
  for (const char* p = std::strchr(line.text, '<'); p; p = std::strchr(p + 1, '<')) visit(p);
#endif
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
