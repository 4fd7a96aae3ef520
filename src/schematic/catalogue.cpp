#include "schematic/catalogue.h"

#include <array>
#include <cstring>
#include <string>

#include "circuitfile/fields.h"
#include "circuitfile/line_search.h"
#include "circuitfile/text_pattern.h"
#include "graphics/surface.h"
#include "schematic/gates.h"
#include "schematic/view_window.h"

using enum ComponentAction;

// Order matters: the first row that matches wins. Every text but those of the
// displays and "triada7seg" ends in the closing quote, so it matches one name only.
const CatalogueRow kComponentCatalogue[] = {
    {"name=\"Button\"", " ", 10, 5, 10, 10, 0, Box},
    {"name=\"Constant\"", "0", 10, 5, 10, 10, 0, Box},
    {"name=\"n\"", "N", 10, 5, 10, 10, 0, Box},
    {"name=\"o\"", "O", 10, 5, 10, 10, 0, Box},
    {"name=\"p\"", "P", 10, 5, 10, 10, 0, Box},
    {"name=\"clk\"", "CLK", 30, 5, 30, 10, 0, Box},
    {"name=\"not\"", "NOT", 30, 5, 30, 10, 0, Box},
    {"name=\"bln\"", "BLN", 30, 5, 30, 10, 0, Box},
    {"name=\"blp\"", "BLP", 30, 5, 30, 10, 0, Box},
    {"name=\"e12\"", "E12", 30, 5, 30, 30, 0, Box},
    {"name=\"e21\"", "E21", 30, 5, 30, 30, 0, Box},
    {"name=\"dmux\"", "DMX", 30, 5, 30, 40, 0, Box},
    {"name=\"mux\"", "MUX", 30, 5, 30, 40, 0, Box},
    {"name=\"mem\"", "MEM", 40, 5, 40, 30, 0, Box},
    {"name=\"max\"", "MAX", 30, 5, 30, 20, 0, Box},
    {"name=\"min\"", "MIN", 30, 5, 30, 20, 0, Box},
    {"name=\"HalfAdder\"", "H.A", 30, 5, 30, 20, 0, Box},
    {"name=\"halfadder\"", "HA2", 30, 5, 30, 20, 0, Box},
    {"name=\"xor\"", "XOR", 30, 15, 30, 30, 0, Box},
    {"name=\"and9\"", "&", 30, 45, 30, 90, 0, Box},
    {"name=\"alu\"", "ALU", 30, 15, 30, 120, 0, Box},
    {"name=\"dmux8\"", "DM8", 30, 5, 30, 80, 0, Box},
    {"name=\"Multiplexer\"", "MX", 30, 15, 30, 35, 0, Box},
    {"name=\"Register\"", "REG", 30, 20, 30, 40, 0, Box},
    {"name=\"D Flip-Flop\"", "Dtrg", 40, 10, 40, 40, 0, Box},
    {"name=\"S-R Flip-Flop\"", "SR", 40, 10, 40, 40, 0, Box},
    {"name=\"AND Gate\"", "&", 50, 25, 40, 50, -1, Box},
    {"name=\"OR Gate\"", "1", 50, 25, 40, 50, -1, Box},
    {"name=\"XOR Gate\"", "=1", 60, 25, 40, 50, -2, Box},
    {"name=\"NAND Gate\"", "&", 60, 25, 40, 50, 2, Box},
    {"name=\"NOR Gate\"", "1", 60, 25, 40, 50, 2, Box},
    {"name=\"XNOR Gate\"", "=1", 70, 25, 40, 50, 3, Box},
    {"name=\"NOT Gate\"", "1", 30, 5, 20, 10, 1, Box},
    {"name=\"triada7seg", "7SG", 30, 5, 30, 80, 0, Box},
    {"name=\"7-Segment", "", 0, 0, 0, 0, 0, DigitDisplay},
    {"name=\"Hex Digit", "", 0, 0, 0, 0, 0, DigitDisplay},
    {"name=\"ROM\"", "ROM", 140, 35, 140, 70, 0, Box},
    {"name=\"Text\"", "T", 0, 0, 0, 0, 0, NoBox},
    {"name=\"Splitter\"", "S", 0, 0, 0, 0, 0, NoBox},
    {"name=\"Pull Resistor\"", "R", 0, 0, 0, 0, 0, NoBox},
    {"name=\"Ground\"", "", 0, 0, 0, 0, 0, Ground},
};
const std::size_t kComponentCatalogueSize = sizeof kComponentCatalogue / sizeof kComponentCatalogue[0];

namespace {

constexpr char kNamePrefix[] = "name=\"";
constexpr std::size_t kNamePrefixLength = sizeof kNamePrefix - 1;

// The rows' tags as ready records, so that setting one is a copy.
const ComponentTag& tagOf(const CatalogueRow& row) {
  static const auto tags = [] {
    std::array<ComponentTag, kComponentCatalogueSize> all = {};
    for (std::size_t i = 0; i < kComponentCatalogueSize; ++i) {
      std::strncpy(all[i].text, kComponentCatalogue[i].tag, sizeof all[i].text - 1);
    }
    return all;
  }();
  return tags[static_cast<std::size_t>(&row - kComponentCatalogue)];
}

// The seven segments of a digit, drawn whether or not the box is on the screen.
void drawDisplayStrokes(SchematicState& schematic) {
  Surface& screen = *schematic.screen;
  const ComponentBox& box = schematic.component.box;
  std::int16_t x1 = low16(box.x1), y1 = low16(box.y1), x2 = low16(box.x2), y2 = low16(box.y2);
  line(screen, add16(x1, 10), add16(y1, 10), add16(x2, -10), add16(y1, 10));
  line(screen, add16(x1, 10), add16(y1, 30), add16(x2, -10), add16(y1, 30));
  line(screen, add16(x1, 10), add16(y2, -10), add16(x2, -10), add16(y2, -10));
  line(screen, add16(x1, 8), add16(y1, 12), add16(x1, 8), add16(y1, 28));
  line(screen, add16(x1, 8), add16(y1, 32), add16(x1, 8), add16(y1, 48));
  line(screen, add16(x2, -8), add16(y1, 12), add16(x2, -8), add16(y1, 28));
  line(screen, add16(x2, -8), add16(y1, 32), add16(x2, -8), add16(y1, 48));
}

void applyDisplay(SchematicState& schematic, const LineBuffer& line) {
  ComponentBox& box = schematic.component.box;
  if (std::strstr(line.text, "Hex")) {
    box.x1 = wrapSub(box.x1, 10);
    box.y1 = wrapSub(box.y1, 60);
  }
  box.x1 = wrapSub(box.x1, 5);
  box.x2 = wrapAdd(box.x1, 40);
  box.y2 = wrapAdd(box.y1, 60);
  schematic.component.tag = {};
  drawDisplayStrokes(schematic);
}

void applyGround(SchematicState& schematic) {
  ComponentBox& box = schematic.component.box;
  box.x2 = -1;
  box.y2 = -1;
  schematic.component.tag = {};
  std::int16_t x = low16(box.x1), y = low16(box.y1);
  Surface& screen = *schematic.screen;
  line(screen, x, y, x, add16(y, 5));
  line(screen, add16(x, -5), add16(y, 5), add16(x, 5), add16(y, 5));
}

void applyNoBox(SchematicState& schematic, const CatalogueRow& row) {
  schematic.component.box.x2 = -1;
  schematic.component.box.y2 = -1;
  schematic.component.tag = tagOf(row);
  if (row.tag[0] == 'S') schematic.splitter = {'e', 2, 0, 0};
  if (row.tag[0] == 'R') schematic.pullValue = 0;
}

void applyBox(SchematicState& schematic, const CatalogueRow& row) {
  ComponentBox& box = schematic.component.box;
  box.x1 = wrapSub(box.x1, row.dx);
  box.y1 = wrapSub(box.y1, row.dy);
  box.x2 = wrapAdd(box.x1, row.width);
  box.y2 = wrapAdd(box.y1, row.height);
  schematic.component.tag = tagOf(row);
  schematic.component.gateKind = row.gateKind;
}

void applyUnrecognised(SchematicState& schematic) {
  ComponentBox& box = schematic.component.box;
  if (onScreen(schematic.view, box.x1, box.y1)) circle(*schematic.screen, low16(box.x1), low16(box.y1), 5);
  box.x1 = -1;
  box.y1 = -1;
}

void drawBox(SchematicState& schematic) {
  const ComponentBox& box = schematic.component.box;
  if (!boxOnScreen(schematic.view, box)) return;
  Surface& screen = *schematic.screen;
  rectangle(screen, low16(box.x1), low16(box.y1), low16(box.x2), low16(box.y2));
  outtextxy(screen, add16(low16(box.x1), 2), add16(low16(box.y1), 2), schematic.component.tag.text);
  drawGateFigure(schematic);
}

constexpr std::uint8_t kNoRow = 0xFF;

// The rows grouped by the first character of their name, each group chained
// in table order, so a name field is compared only with the rows it can match.
struct RowIndex {
  std::uint8_t firstOf[256];
  std::uint8_t nextOf[kComponentCatalogueSize];
  TextPattern name[kComponentCatalogueSize];  // the match text after `name="`
};

RowIndex buildRowIndex() {
  RowIndex index;
  std::memset(index.firstOf, kNoRow, sizeof index.firstOf);
  for (std::size_t row = kComponentCatalogueSize; row-- > 0;) {
    const char* name = kComponentCatalogue[row].matchText + kNamePrefixLength;
    unsigned char first = static_cast<unsigned char>(name[0]);
    index.nextOf[row] = index.firstOf[first];
    index.firstOf[first] = static_cast<std::uint8_t>(row);
    index.name[row] = textPattern(name);
  }
  return index;
}

// The index of the text after the next `name="` whose '=' is at or after
// `from`, or kNotFound. Each one is found at its '=' sign, which has "name"
// before it and the quote after it; a line holds only a few '=' signs.
int nextNameField(const LineBuffer& line, int from) {
  const int equals = findMapped(line, line.equals, from, [&](int index) {
    return index >= 4 && std::memcmp(line.text + index - 4, kNamePrefix, 4) == 0 && line.text[index + 1] == '"';
  });
  return equals == kNotFound ? kNotFound : equals + 2;
}

// The first row before `best` whose name begins at `name`, or `best`.
// Chains run in table order and end in kNoRow, so rows at or after `best` are skipped.
std::size_t firstRowAt(const char* name, std::size_t best) {
  static const RowIndex index = buildRowIndex();
  for (std::size_t row = index.firstOf[static_cast<unsigned char>(name[0])]; row < best; row = index.nextOf[row]) {
    if (startsWith(name, index.name[row])) return row;
  }
  return best;
}

const CatalogueRow* rowOrNull(std::size_t row) {
  return row < kComponentCatalogueSize ? &kComponentCatalogue[row] : nullptr;
}

// The text of the first `name="` field of the line, up to its quote.
std::string componentName(const LineBuffer& line) {
  const char* name = std::strstr(line.text, " name=\"");
  if (!name) return "";
  name += 7;
  const char* end = std::strchr(name, '"');
  return end ? std::string(name, end) : std::string(name);
}

// Notes where a component was drawn: its circle (an unknown component) or
// its box, when the pass drew it, in file coordinates: a fitted run keeps
// what its measuring pass drew.
bool noteDrawnComponent(SchematicState& schematic, const LineBuffer& line, const ComponentBox& at, bool circled) {
  const ViewWindow& view = schematic.view;
  const ComponentBox& box = schematic.component.box;
  DrawnComponent drawn{};
  if (circled && onScreen(view, at.x1, at.y1)) {
    drawn = {wrapSub(at.x1, 5), wrapSub(at.y1, 5), wrapAdd(at.x1, 5), wrapAdd(at.y1, 5), {}, false};
  } else if (!circled && boxOnScreen(view, box)) {
    drawn = {box.x1, box.y1, box.x2, box.y2, {}, false};
  } else {
    return false;
  }
  drawn = {wrapAdd(drawn.x0, view.scroll.x), wrapAdd(drawn.y0, view.scroll.y), wrapAdd(drawn.x1, view.scroll.x),
           wrapAdd(drawn.y1, view.scroll.y), componentName(line), false};
  drawn.withoutLibrary = std::strstr(line.text, " lib=\"") == nullptr;
  schematic.drawnComponents->push_back(std::move(drawn));
  return true;
}

}  // namespace

// Every match text starts with `name="`: find those places once and compare
// the rows there. The earliest row that matches at any of them is the first
// row in table order whose text occurs in the line.
const CatalogueRow* findCatalogueRow(const LineBuffer& line) {
  std::size_t best = kComponentCatalogueSize;
  for (int at = nextNameField(line, 0); at != kNotFound; at = nextNameField(line, at - 1)) {
    best = firstRowAt(line.text + at, best);
  }
  return rowOrNull(best);
}

const CatalogueRow* findCatalogueRowAt(const char* name) { return rowOrNull(firstRowAt(name, kComponentCatalogueSize)); }

void handleComponentLine(SchematicState& schematic, const LineBuffer& line) {
  CurrentComponent& component = schematic.component;
  component.box.x1 = -1;
  component.box.y1 = -1;
  component.tag.text[0] = '\0';
  // Most component lines are as the editor writes them: read at once, in one exact form.
  EditorComponent editor;
  const bool editorForm = readEditorComponent(line, editor);
  const FieldPoint location = editorForm ? editor.location : readPoint(line, kLocationField);
  storeViewPoint(schematic.view, location, component.box.x1, component.box.y1);
  noteReach(schematic, location);
  component.gateKind = 0;
  const ComponentBox at = component.box;
  const CatalogueRow* row = editorForm ? findCatalogueRowAt(line.text + editor.name) : findCatalogueRow(line);
  if (!row) {
    applyUnrecognised(schematic);
  } else if (row->action == Box) {
    applyBox(schematic, *row);
  } else if (row->action == DigitDisplay) {
    applyDisplay(schematic, line);
  } else if (row->action == NoBox) {
    applyNoBox(schematic, *row);
  } else {
    applyGround(schematic);
  }
  drawBox(schematic);
  if (schematic.drawnComponents) {
    schematic.lastComponentNoted = noteDrawnComponent(schematic, line, at, row == nullptr);
  }
}
