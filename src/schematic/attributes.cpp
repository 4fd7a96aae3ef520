#include "schematic/attributes.h"

#include <cstdint>
#include <cstring>

#include "circuitfile/fields.h"
#include "graphics/surface.h"
#include "schematic/view_window.h"
#include "viewer/viewer_state.h"

namespace {

// Whole tag, or only its leading characters.
enum class TagMatch { Exactly, StartsWith };

using AttributeAction = void (*)(ViewerState& state, char* value);

// One attribute test: it applies when its marker is in the line and the current
// component's tag meets the condition. Drawing tests also need the anchor on screen.
struct AttributeTest {
  const char* marker;
  const char* tag;
  TagMatch match;
  bool draws;
  AttributeAction action;
};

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
  if (value[0] != '\0') value[1] = '\0';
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
    {"<a name=\"label\"", "REG", TagMatch::StartsWith, true, drawLabelAbove},
    {"<a name=\"label\"", "Dtr", TagMatch::StartsWith, true, drawLabelAbove},
    {"<a name=\"label\"", " ", TagMatch::Exactly, true, drawButtonLabel},
    {"<a name=\"text\"", "T", TagMatch::Exactly, true, drawText},
    {"<a name=\"facing\"", "S", TagMatch::Exactly, false, recordFacing},
    {"<a name=\"appear\"", "S", TagMatch::Exactly, false, recordAppear},
    {"<a name=\"fanout\"", "S", TagMatch::Exactly, false, recordFanout},
    {"<a name=\"pull\"", "R", TagMatch::Exactly, false, recordPull},
    {"<a name=\"select\"", "MX", TagMatch::StartsWith, true, drawMultiplexerOutline},
    {"<a name=\"contents\"", "ROM", TagMatch::Exactly, true, drawRomContents},
};

// Every test tag is non-empty, so a different first character settles it at once.
bool tagMeets(const ComponentTag& tag, const AttributeTest& test) {
  if (tag.text[0] != test.tag[0]) return false;
  if (test.match == TagMatch::Exactly) return std::strcmp(tag.text, test.tag) == 0;
  return std::strncmp(tag.text, test.tag, std::strlen(test.tag)) == 0;
}

// Every marker begins with `<a name="`: the places after it are found once
// for the line, and again only after an action that may have written into it.
constexpr char kMarkerPrefix[] = "<a name=\"";
constexpr std::size_t kMarkerPrefixLength = sizeof kMarkerPrefix - 1;

struct AttributeNames {
  const char* at[256 / kMarkerPrefixLength + 1];
  std::size_t count = 0;
  bool found = false;
};

// True when the test's marker occurs in the line: its name follows one of the prefixes.
bool hasMarker(const char* line, AttributeNames& names, const AttributeTest& test) {
  if (!names.found) {
    names.count = 0;
    // At each '<' of the line, which holds only a few: cheaper than strstr.
    for (const char* p = std::strchr(line, '<'); p; p = std::strchr(p + 1, '<')) {
      if (std::strncmp(p, kMarkerPrefix, kMarkerPrefixLength) == 0) names.at[names.count++] = p + kMarkerPrefixLength;
    }
    names.found = true;
  }
  const char* name = test.marker + kMarkerPrefixLength;
  const std::size_t length = std::strlen(name);
  for (std::size_t i = 0; i < names.count; ++i) {
    if (std::strncmp(names.at[i], name, length) == 0) return true;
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
    if (tagMeets(state.component.tag, kAttributeTests[i])) candidates |= std::uint32_t{1} << i;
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
    if (!hasMarker(state.line.text, names, test)) continue;
    if (test.draws && !onScreen(state, state.component.box.x1, state.component.box.y1)) continue;
    test.action(state, value);
    names.found = false;
  }
}
