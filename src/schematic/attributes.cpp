#include "schematic/attributes.h"

#include <cstdint>
#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_search.h"
#include "circuitfile/text_pattern.h"
#include "graphics/surface.h"
#include "schematic/tag_pattern.h"
#include "schematic/view_window.h"
#include "viewer/viewer_state.h"

namespace {

// Whole tag, or only its leading characters.
enum class TagMatch { Exactly, StartsWith };

using AttributeAction = void (*)(ViewerState& state, char* value);

// One attribute test: it applies when its marker is in the line and the current
// component's tag meets the condition. Drawing tests also need the anchor on screen.
struct AttributeTest {
  TextPattern name;  // the marker's text after `<a name="`
  TagPattern tag;
  bool draws;
  AttributeAction action;
};

// Every marker begins with `<a name="`: the places after it are found once
// for the line, and again only after an action that may have written into it.
constexpr char kMarkerPrefix[] = "<a name=\"";
constexpr std::size_t kMarkerPrefixLength = sizeof kMarkerPrefix - 1;
constexpr TextPattern kMarkerPrefixPattern = textPattern(kMarkerPrefix);

constexpr AttributeTest attributeTest(const char* marker, const char* tag, TagMatch match, bool draws,
                                      AttributeAction action) {
  return {textPattern(marker + kMarkerPrefixLength), tagPattern(tag, match == TagMatch::Exactly), draws, action};
}

std::int16_t integerOf(const char* value) { return static_cast<std::int16_t>(parseDecimal(value)); }

std::int16_t anchorX(const ViewerState& state) { return low16(state.component.box.x1); }
std::int16_t anchorY(const ViewerState& state) { return low16(state.component.box.y1); }

void drawLabelAbove(ViewerState& state, char* value) {
  outtextxy(*state.screen, add16(anchorX(state), -8), add16(anchorY(state), -8), value);
}

// The button's label: two lines just outside its box, then its first character.
void drawButtonLabel(ViewerState& state, char* value) {
  Surface& screen = *state.screen;
  std::int16_t x1 = anchorX(state), y1 = anchorY(state);
  std::int16_t x2 = low16(state.component.box.x2), y2 = low16(state.component.box.y2);
  line(screen, add16(x1, -1), add16(y1, -1), add16(x1, -1), add16(y2, -1));
  line(screen, add16(x1, -1), add16(y1, -1), add16(x2, -1), add16(y1, -1));
  if (value[0] != '\0') cutLine(state.line, static_cast<int>(value - state.line.text) + 1);
  outtextxy(screen, add16(x1, 2), add16(y1, 2), value);
}

// Centred on the point 2 pixels right of the location, 4 pixels above it.
void drawText(ViewerState& state, char* value) {
  std::int16_t width = static_cast<std::int16_t>(4 * std::strlen(value));
  outtextxy(*state.screen, add16(add16(anchorX(state), -width), 2), add16(anchorY(state), -4), value);
}

void recordFacing(ViewerState& state, char* value) {
  state.splitter.facing = static_cast<unsigned char>(value[0]);
}

void recordAppear(ViewerState& state, char* value) {
  if (value[0] == 'l') state.splitter.appearLeft = 1;
  if (value[0] == 'r') state.splitter.appearRight = 1;
}

void recordFanout(ViewerState& state, char* value) { state.splitter.fanout = integerOf(value); }

void recordPull(ViewerState& state, char* value) { state.pullValue = integerOf(value); }

void drawMultiplexerOutline(ViewerState& state, char* value) {
  if (integerOf(value) != 3) return;
  std::int16_t x = anchorX(state), y = anchorY(state);
  rectangle(*state.screen, add16(x, -10), add16(y, -30), add16(x, 30), add16(y, 55));
}

void drawRomContents(ViewerState& state, char* /*value*/) {
  const char* address = std::strstr(state.line.text, "addr");
  if (!address) return;
  outtextxy(*state.screen, add16(anchorX(state), 10), add16(anchorY(state), 32), address);
}

const AttributeTest kAttributeTests[] = {
    attributeTest("<a name=\"label\"", "REG", TagMatch::StartsWith, true, drawLabelAbove),
    attributeTest("<a name=\"label\"", "Dtr", TagMatch::StartsWith, true, drawLabelAbove),
    attributeTest("<a name=\"label\"", " ", TagMatch::Exactly, true, drawButtonLabel),
    attributeTest("<a name=\"text\"", "T", TagMatch::Exactly, true, drawText),
    attributeTest("<a name=\"facing\"", "S", TagMatch::Exactly, false, recordFacing),
    attributeTest("<a name=\"appear\"", "S", TagMatch::Exactly, false, recordAppear),
    attributeTest("<a name=\"fanout\"", "S", TagMatch::Exactly, false, recordFanout),
    attributeTest("<a name=\"pull\"", "R", TagMatch::Exactly, false, recordPull),
    attributeTest("<a name=\"select\"", "MX", TagMatch::StartsWith, true, drawMultiplexerOutline),
    attributeTest("<a name=\"contents\"", "ROM", TagMatch::Exactly, true, drawRomContents),
};

struct AttributeNames {
  const char* at[256 / kMarkerPrefixLength + 1];
  std::size_t count = 0;
  bool found = false;
};

// True when the test's marker occurs in the line: its name follows one of the prefixes.
bool hasMarker(const LineBuffer& line, AttributeNames& names, const AttributeTest& test) {
  if (!names.found) {
    names.count = 0;
    forEachBracket(line, [&](const char* p) {
      if (startsWith(p, kMarkerPrefixPattern)) names.at[names.count++] = p + kMarkerPrefixLength;
    });
    names.found = true;
  }
  for (std::size_t i = 0; i < names.count; ++i) {
    if (startsWith(names.at[i], test.name)) return true;
  }
  return false;
}

}  // namespace

void handleAttributeLine(ViewerState& state) {
  if (state.component.tag.text[0] == '\0') return;  // outside the selected circuit, at once
  // The tests whose tag the current component has, in table order. No action
  // changes the tag, so this holds for the whole line.
  constexpr std::size_t kTestCount = sizeof kAttributeTests / sizeof kAttributeTests[0];
  static_assert(kTestCount <= 32);
  std::uint32_t candidates = 0;
  for (std::size_t i = 0; i < kTestCount; ++i) {
    candidates |= std::uint32_t{tagMatches(state.component.tag, kAttributeTests[i].tag)} << i;
  }
  // Without a candidate the value would only end the line in place, and
  // nothing reads it.
  if (candidates == 0) return;
  static char emptyValue[1];
  char* value = readValue(state, kValueField);
  if (!value) {
    emptyValue[0] = '\0';
    value = emptyValue;
  }
  AttributeNames names;
  for (; candidates != 0; candidates &= candidates - 1) {
    const AttributeTest& test = kAttributeTests[__builtin_ctz(candidates)];
    if (!hasMarker(state.line, names, test)) continue;
    if (test.draws && !onScreen(state, state.component.box.x1, state.component.box.y1)) continue;
    test.action(state, value);
    names.found = false;
  }
}
