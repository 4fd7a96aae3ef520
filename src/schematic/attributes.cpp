#include "schematic/attributes.h"

#include <cstdint>
#include <cstring>

#include "circuitfile/fields.h"
#include "circuitfile/line_search.h"
#include "circuitfile/text_pattern.h"
#include "graphics/surface.h"
#include "graphics/text_glyphs.h"
#include "schematic/tag_pattern.h"
#include "schematic/schematic_state.h"
#include "schematic/view_window.h"

namespace {

// Whole tag, or only its leading characters.
enum class TagMatch { Exactly, StartsWith };

using AttributeAction = void (*)(SchematicState& schematic, LineBuffer& line, char* value);

// One attribute test: it applies when its marker is in the line and the current
// component's tag meets the condition. Drawing tests also need the anchor on screen.
struct AttributeTest {
  TextPattern name;  // the marker's text after `<a name="`
  TagPattern tag;
  bool draws;
  AttributeAction action;
};

// Every marker begins with `<a name="`: the places after it are found once for the line.
constexpr char kMarkerPrefix[] = "<a name=\"";
constexpr std::size_t kMarkerPrefixLength = sizeof kMarkerPrefix - 1;
constexpr TextPattern kMarkerPrefixPattern = textPattern(kMarkerPrefix);

constexpr AttributeTest attributeTest(const char* marker, const char* tag, TagMatch match, bool draws,
                                      AttributeAction action) {
  return {textPattern(marker + kMarkerPrefixLength), tagPattern(tag, match == TagMatch::Exactly), draws, action};
}

std::int16_t integerOf(const char* value) { return static_cast<std::int16_t>(parseDecimal(value)); }

std::int16_t anchorX(const SchematicState& schematic) { return low16(schematic.component.box.x1); }
std::int16_t anchorY(const SchematicState& schematic) { return low16(schematic.component.box.y1); }

void drawLabelAbove(SchematicState& schematic, LineBuffer&, char* value) {
  outtextxy(*schematic.screen, add16(anchorX(schematic), -8), add16(anchorY(schematic), -8), value);
}

// The button's label: two lines just outside its box, then its first
// character, all the bytes of it.
void drawButtonLabel(SchematicState& schematic, LineBuffer& fileLine, char* value) {
  Surface& screen = *schematic.screen;
  std::int16_t x1 = anchorX(schematic), y1 = anchorY(schematic);
  std::int16_t x2 = low16(schematic.component.box.x2), y2 = low16(schematic.component.box.y2);
  line(screen, add16(x1, -1), add16(y1, -1), add16(x1, -1), add16(y2, -1));
  line(screen, add16(x1, -1), add16(y1, -1), add16(x2, -1), add16(y1, -1));
  if (value[0] != '\0') cutLine(fileLine, static_cast<int>(value - fileLine.text) + firstGlyph(value).length);
  outtextxy(screen, add16(x1, 2), add16(y1, 2), value);
}

// Centred on the point 2 pixels right of the location, 4 pixels above it,
// by the glyphs drawn, not the bytes.
void drawText(SchematicState& schematic, LineBuffer&, char* value) {
  std::int16_t width = static_cast<std::int16_t>(4 * glyphCount(value));
  outtextxy(*schematic.screen, add16(add16(anchorX(schematic), -width), 2), add16(anchorY(schematic), -4), value);
}

void recordFacing(SchematicState& schematic, LineBuffer&, char* value) {
  schematic.splitter.facing = static_cast<unsigned char>(value[0]);
}

void recordAppear(SchematicState& schematic, LineBuffer&, char* value) {
  if (value[0] == 'l') schematic.splitter.appearLeft = 1;
  if (value[0] == 'r') schematic.splitter.appearRight = 1;
}

void recordFanout(SchematicState& schematic, LineBuffer&, char* value) { schematic.splitter.fanout = integerOf(value); }

void recordPull(SchematicState& schematic, LineBuffer&, char* value) { schematic.pullValue = integerOf(value); }

void drawMultiplexerOutline(SchematicState& schematic, LineBuffer&, char* value) {
  if (integerOf(value) != 3) return;
  std::int16_t x = anchorX(schematic), y = anchorY(schematic);
  rectangle(*schematic.screen, add16(x, -10), add16(y, -30), add16(x, 30), add16(y, 55));
}

void drawRomContents(SchematicState& schematic, LineBuffer& line, char*) {
  const char* address = std::strstr(line.text, "addr");
  if (!address) return;
  outtextxy(*schematic.screen, add16(anchorX(schematic), 10), add16(anchorY(schematic), 32), address);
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

// Where the names after the line's `<a name="` prefixes begin.
struct AttributeNames {
  const char* at[256 / kMarkerPrefixLength + 1];
  std::size_t count = 0;
};

AttributeNames attributeNamesOf(const LineBuffer& line) {
  AttributeNames names;
  forEachBracket(line, [&](const char* p) {
    if (startsWith(p, kMarkerPrefixPattern)) names.at[names.count++] = p + kMarkerPrefixLength;
  });
  return names;
}

// True when the test's marker occurs in the line: its name follows one of the prefixes.
bool hasMarker(const AttributeNames& names, const AttributeTest& test) {
  for (std::size_t i = 0; i < names.count; ++i) {
    if (startsWith(names.at[i], test.name)) return true;
  }
  return false;
}

// The label of the component last noted as drawn, for the title; the line
// is left as it is.
void noteDrawnLabel(SchematicState& schematic, const LineBuffer& line) {
  if (!schematic.lastComponentNoted || schematic.drawnComponents->empty()) return;
  if (!std::strstr(line.text, "name=\"label\"")) return;
  const char* value = std::strstr(line.text, " val=\"");
  if (!value) return;
  value += 6;
  const char* end = std::strchr(value, '"');
  schematic.drawnComponents->back().label.assign(value, end ? end : value + std::strlen(value));
}

}  // namespace

void handleAttributeLine(SchematicState& schematic, LineBuffer& line) {
  if (schematic.drawnComponents) noteDrawnLabel(schematic, line);
  if (schematic.component.tag.text[0] == '\0') return;  // outside the selected circuit, at once
  // The tests whose tag the current component has, in table order. No action
  // changes the tag, so this holds for the whole line.
  constexpr std::size_t kTestCount = sizeof kAttributeTests / sizeof kAttributeTests[0];
  static_assert(kTestCount <= 32);
  std::uint32_t candidates = 0;
  for (std::size_t i = 0; i < kTestCount; ++i) {
    candidates |= std::uint32_t{tagMatches(schematic.component.tag, kAttributeTests[i].tag)} << i;
  }
  // Without a candidate the value would only end the line in place, and
  // nothing reads it.
  if (candidates == 0) return;
  static char emptyValue[1];
  char* value = readValue(line, kValueField);
  if (!value) {
    emptyValue[0] = '\0';
    value = emptyValue;
  }
  // Only the button's action writes into the line, after the marker it
  // matched, and a button has no other test: the names found now hold for all.
  const AttributeNames names = attributeNamesOf(line);
  const ComponentBox& box = schematic.component.box;
  for (; candidates != 0; candidates &= candidates - 1) {
    const AttributeTest& test = kAttributeTests[__builtin_ctz(candidates)];
    if (!hasMarker(names, test)) continue;
    if (test.draws && !onScreen(schematic.view, box.x1, box.y1)) continue;
    test.action(schematic, line, value);
  }
}
