// The whole viewer, headless, over one input held in memory: the input is the
// circuit file; its last two bytes also choose the circuit mode, the keys of the
// key waits, the scroll offset to start from and whether the file changes or
// disappears between passes. Inputs of odd length are also recorded and written
// as SVG, which must hold only well-formed UTF-8 and no control character but
// the newline, whatever the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "graphics/svg.h"
#include "graphics/text_glyphs.h"
#include "platform/headless_frontend.h"
#include "platform/keys.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

// What the control bytes ask for.
struct Plan {
  bool listing;         // no circuit name
  int keyCount;         // keys before the final Esc
  int keyChoices;       // three bits a key, into kKeyChoices
  int startOffset;      // index into kStartOffsets
  bool shrinkLater;     // later passes see only the first half of the input
  bool vanishLater;     // later passes cannot open the file
};

const ViewerKey kKeyChoices[8] = {
    {0, 0x4D}, {0, 0x50}, {0, 0x4B}, {0, 0x48},  // right, down, left, up
    {' ', 0},  {0, 59},   {13, 0},   {0, 0x4D},  // space, F1, enter, right
};

// Offsets as after that many steps right and down: 0, 32, 3277 and 214748364.
const std::int32_t kStartOffsets[4] = {0, 320, 32770, 2147483640};

const std::uint8_t* gInput = nullptr;
std::size_t gInputSize = 0;
Plan gPlan = {};
int gOpenCount = 0;

std::FILE* openInput(const char*) {
  ++gOpenCount;
  if (gOpenCount > 1 && gPlan.vanishLater) return nullptr;
  std::size_t size = gOpenCount > 1 && gPlan.shrinkLater ? gInputSize / 2 : gInputSize;
  // A read-only stream: fmemopen never writes through the pointer in mode "rb".
  return fmemopen(const_cast<std::uint8_t*>(gInput), size, "rb");
}

Plan planOf(const std::uint8_t* data, std::size_t size) {
  const unsigned first = size >= 2 ? data[size - 2] : 0;
  const unsigned second = size >= 1 ? data[size - 1] : 0;
  const unsigned bits = first << 8 | second;
  return Plan{(bits & 0x8000) != 0,
              static_cast<int>(bits & 3),
              static_cast<int>(bits >> 2 & 0x1FF),
              static_cast<int>(bits >> 11 & 3),
              (bits & 0x2000) != 0 && (bits & 0x4000) == 0,
              (bits & 0x6000) == 0x6000};
}

// The name in the first circuit header of the input, at most 31 bytes; "main"
// when there is none, so that inputs without a header still select something.
void circuitNameOf(std::string_view input, char (&name)[32]) {
  std::string_view found = "main";
  std::size_t header = input.find("<circuit");
  std::size_t field = header == std::string_view::npos ? header : input.find("name=\"", header);
  if (field != std::string_view::npos) {
    std::string_view rest = input.substr(field + 6, 31);
    found = rest.substr(0, rest.find_first_of(std::string_view("\"\n\r\0", 4)));
  }
  found.copy(name, found.size());
  name[found.size()] = '\0';
}

void setKeys(KeyScript& keys, const Plan& plan) {
  keys.codes.clear();
  keys.next = 0;
  for (int i = 0; i < plan.keyCount; ++i) pushKey(keys, kKeyChoices[plan.keyChoices >> (3 * i) & 7]);
  pushKey(keys, {27, 0});
}

// Stops the run on a byte the XML could not hold.
void checkSvgText(const std::string& document) {
  for (const char* c = document.c_str(); *c != '\0';) {
    const TextGlyph glyph = firstGlyph(c);
    const bool control = glyph.character < 0x20 && *c != '\n';
    if (glyph.character == kNotWellFormed || control || glyph.character == 0xFFFE || glyph.character == 0xFFFF) {
      std::abort();
    }
    c += glyph.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large records, reused: reset to their start values for every input.
  static Surface screen;
  static ViewerState state;
  static KeyScript keys;
  static HeadlessFrontend frontend(keys);
  static std::FILE* console = std::fopen("/dev/null", "w");
  static DrawingRecord record;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  gPlan = planOf(data, size);
  gInput = data;
  gInputSize = size;
  gOpenCount = 0;
  // The screen keeps its memory from input to input; initgraph clears it.
  std::destroy_at(&state);
  std::construct_at(&state);
  setKeys(keys, gPlan);

  char name[32];
  circuitNameOf(input, name);
  state.schematic.screen = &screen;
  state.frontend = &frontend;
  state.console = console;
  state.openCircuit = openInput;
  state.schematic.view.scroll = {kStartOffsets[gPlan.startOffset], kStartOffsets[gPlan.startOffset]};

  const char* arguments[2] = {"fuzz.circ", gPlan.listing ? "" : name};
  const bool svg = size % 2 == 1;
  screen.record = svg ? &record : nullptr;
  runViewer(state, 2, arguments);
  if (svg && state.graphicsReady) checkSvgText(svgDocument(screen, record, name));
  return 0;
}
