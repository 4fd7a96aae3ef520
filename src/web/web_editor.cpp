// The entry points of the editor's style on the page: the file the page
// holds read as XML, a circuit explored by the same rules as in the program
// (explore/: zoom, pan, the path into subcircuits), and the drawing of the
// level shown handed to the page's script as a compact list of paths and
// texts, which it replays on its canvas at the view's scale. Texts are measured and placed here,
// as the program places them with smooth edges (--antialias); strokes carry
// the width and the shift that the program's renderer gives them.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "editor/subcircuit.h"
#include "explore/exploration.h"
#include "model/model_reader.h"
#include "platform/keys.h"
#include "render/drawing.h"
#include "render/font.h"
#include "render/render.h"

namespace {

// What a step ended in, as the page reads it (the classic entry points' numbers).
enum EditorOutcome : int { kDrawn = 0, kNotInFile = 2, kCannotRead = 3, kBadKeys = 6 };

struct EditorPage {
  ModelFile file;
  Exploration exploration;
  std::vector<double> commands;
  std::string words;  // the texts and font families, each ended by a NUL
  int wordCount = 0;
  char note[512] = "";
};
EditorPage gEditor;

// The page's file copied to `destination` (its length, -1 when it holds none).
EM_JS(double, pageFileLength, (), { return Module.pageFile ? Module.pageFile.length : -1; });
EM_JS(void, copyPageFile, (char* destination), { HEAPU8.set(Module.pageFile, destination); });

// Reads the page's file, every circuit in detail (a click may open any of
// them), `name` the one selected; false when it holds none or its memory
// cannot be had.
bool readPageModel(const char* name, ModelFile& file, char* note, std::size_t noteSize) {
  const double length = pageFileLength();
  if (length < 0) return false;
  const auto size = static_cast<std::size_t>(length);
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size + 1]);
  if (!bytes) return false;
  copyPageFile(bytes.get());
  ModelRequest request;
  request.circuitName = name;
  request.detail = ModelDetail::AllCircuits;
  file = ModelFile();
  note[0] = '\0';
  if (readModelFromBytes(bytes.get(), size, request, file) == ModelReadOutcome::BadXml) {
    std::snprintf(note, noteSize, "line %lld column %lld: %s; drawn as far as it is XML",
                  static_cast<long long>(file.problem.line), static_cast<long long>(file.problem.column),
                  file.problem.message.c_str());
  }
  return true;
}

double packed(Colour colour) { return colour.r * 65536.0 + colour.g * 256.0 + colour.b; }

double word(EditorPage& page, const std::string& text) {
  page.words += text;
  page.words += '\0';
  return page.wordCount++;
}

// 1, steps, filled, fill, stroked, stroke colour, width, shift, cap, join,
// then per step its verb and six coordinates.
void encodeShape(EditorPage& page, const DrawShape& shape, double scale) {
  const ShapeStyle& style = shape.style;
  const StrokePlacement placement = strokePlacement(style.stroke.width, scale, true);
  page.commands.insert(page.commands.end(),
                       {1, static_cast<double>(shape.path.size()), style.filled ? 1.0 : 0.0, packed(style.fillColour),
                        style.stroked ? 1.0 : 0.0, packed(style.stroke.colour), placement.width, placement.shift,
                        static_cast<double>(style.stroke.cap), static_cast<double>(style.stroke.join)});
  for (const PathStep& step : shape.path) {
    page.commands.insert(page.commands.end(),
                         {static_cast<double>(step.verb), step.x1, step.y1, step.x2, step.y2, step.x3, step.y3});
  }
}

// 2, text, family, bold, italic, size, anchor x and y, alignment across and
// down, ascent, descent, quarter turns, colour. The page lays the text out
// about its anchor as the program's renderer does: by the advances of its
// glyphs as drawn (which it measures there), the font's ascent and descent
// as laid out here; then turns it about the anchor.
void encodeText(EditorPage& page, const DrawText& text) {
  const TextExtent extent = measureText(text.font, text.text);
  page.commands.insert(page.commands.end(),
                       {2, word(page, text.text), word(page, resolvedFontFamily(text.font.family)),
                        text.font.bold ? 1.0 : 0.0, text.font.italic ? 1.0 : 0.0, text.font.size, text.x, text.y,
                        static_cast<double>(text.h), static_cast<double>(text.v), extent.ascent, extent.descent,
                        static_cast<double>(normalQuarterTurns(text.quarterTurns)), packed(text.colour)});
}

// The drawing of the level shown, encoded once per level: a zoom or a pan
// replays it as it is (the strokes' placement is the same at every scale).
void encodeDrawing(EditorPage& page) {
  page.commands.clear();
  page.words.clear();
  page.wordCount = 0;
  const double scale = pixelsPerUnit(page.exploration.navigation);
  for (const DrawItem& item : page.exploration.picture.drawing.items) {
    if (const auto* shape = std::get_if<DrawShape>(&item)) encodeShape(page, *shape, scale);
    else encodeText(page, std::get<DrawText>(item));
  }
}

ExploreSettings pageSettings(int width, int height, bool fit, const EditorOptions& options) {
  ExploreSettings settings;
  settings.editor = options;
  settings.screenSize = {width, height};
  settings.fitScreen = fit;
  settings.antialias = true;
  return settings;
}

// What the page reads of an input: 0 nothing changed, 1 the view moved, 2 a
// level opened or closed (the drawing is new), 3 a key that reads the file again.
int outcomeCode(ExploreOutcome outcome) {
  switch (outcome) {
    case ExploreOutcome::Moved: return 1;
    case ExploreOutcome::Opened: return 2;
    case ExploreOutcome::Reread: return 3;
    default: return 0;
  }
}

// Whether a circuit is being explored: not before the first drawing, nor
// after a file that could not be read or lost its circuit, whose levels
// would stand for circuits that are gone.
bool exploring() { return !gEditor.exploration.navigation.path.empty(); }

void stopExploring(EditorPage& page) {
  page.exploration = Exploration();
  page.commands.clear();
  page.words.clear();
  page.wordCount = 0;
}

int applyPageInput(const ViewerInput& input) {
  EditorPage& page = gEditor;
  if (!exploring()) return 0;
  const ExploreOutcome outcome = applyInput(page.exploration, input);
  if (outcome == ExploreOutcome::Opened) encodeDrawing(page);
  return outcomeCode(outcome);
}

const NavigationLevel& shownLevel() {
  static const NavigationLevel kNone;
  return exploring() ? gEditor.exploration.navigation.path.back() : kNone;
}

RenderView shownView() { return exploring() ? exploredView(gEditor.exploration) : RenderView{}; }

}  // namespace

extern "C" {

// Draws `circuit` of the page's file on a view of width x height units from
// the origin, or with `fit` the editor's export of the whole circuit; with
// `keepView` the path and views where they are (a redraw after the file was
// read again: a level whose circuit has gone takes the view up, and the note
// says so).
EMSCRIPTEN_KEEPALIVE int velvisEditorDraw(const char* circuit, int width, int height, int fit, int keepView,
                                          int rectangularGates, int thickBuses) {
  EditorPage& page = gEditor;
  // The file is read anew over the one the levels point into.
  const bool keepsPath = keepView && exploring();
  if (!readPageModel(circuit, page.file, page.note, sizeof page.note)) {
    stopExploring(page);
    return kCannotRead;
  }
  const ModelCircuit* selected = selectedCircuit(page.file);
  if (!selected) {
    stopExploring(page);
    return kNotInFile;
  }
  const EditorOptions options{rectangularGates != 0, thickBuses != 0};
  if (keepsPath) {
    const int dropped = exploreAgain(page.exploration, page.file, *selected);
    if (dropped > 0 && page.note[0] == '\0') {
      std::snprintf(page.note, sizeof page.note, "no longer has the circuit shown: %d level%s up", dropped,
                    dropped == 1 ? "" : "s");
    }
  } else {
    startExploration(page.exploration, pageSettings(width, height, fit != 0, options), page.file, *selected);
  }
  encodeDrawing(page);
  return kDrawn;
}

// Applies a key list as `--keys` takes it to the level shown: the arrows and
// the keys that move by a picture, and what the pointer does (wheelup@X,Y,
// click@X,Y, drag@X,Y:DX,DY, back); other keys change nothing, Esc ends the
// list. Returns kDrawn or kBadKeys.
EMSCRIPTEN_KEEPALIVE int velvisEditorScroll(const char* list) {
  EditorPage& page = gEditor;
  KeyScript keys;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  if (!parseKeyList(list, keys, bad, badLength)) {
    std::snprintf(page.note, sizeof page.note, "unknown key: %.*s", static_cast<int>(badLength), bad);
    return kBadKeys;
  }
  if (!exploring()) return kDrawn;
  ViewerInput input;
  bool opened = false;
  while (takeScriptInput(keys, input)) {
    const ExploreOutcome outcome = applyInput(page.exploration, input);
    if (outcome == ExploreOutcome::Quit) break;
    opened = opened || outcome == ExploreOutcome::Opened;
  }
  // A move replays the drawing the page holds; a level opened or left is drawn anew.
  if (opened) encodeDrawing(page);
  return kDrawn;
}

// What the pointer did at the picture pixel (x, y) of the view's own size
// (a PointerAction: 0 zoom in, 1 zoom out, 2 back to 1:1, 3 click, 4 drag by
// dx, dy, 5 back); the outcome as outcomeCode gives it.
EMSCRIPTEN_KEEPALIVE int velvisEditorPointer(int action, double x, double y, double dx, double dy) {
  ViewerInput input;
  input.isPointer = true;
  input.pointer = {static_cast<PointerAction>(action), x, y, dx, dy};
  input.pointerKnown = true;
  return applyPageInput(input);
}

// Opens `circuit` below the level shown, as a click on its instance there
// does (an address's path); 0 when the level shown places none.
EMSCRIPTEN_KEEPALIVE int velvisEditorOpen(const char* circuit) {
  if (!exploring() || !openPlaced(gEditor.exploration, circuit)) return 0;
  encodeDrawing(gEditor);
  return 1;
}

// Puts the level shown's view at the file point (x, y), zoomed by `zoomStep`
// steps (an address's view=), never above or left of its floor.
EMSCRIPTEN_KEEPALIVE void velvisEditorPlaceView(double x, double y, int zoomStep) {
  if (!exploring()) return;
  NavigationLevel& level = gEditor.exploration.navigation.path.back();
  level.view = {std::max(x, level.floor.x), std::max(y, level.floor.y),
                std::clamp(zoomStep, kSmallestZoomStep, kLargestZoomStep)};
}

EMSCRIPTEN_KEEPALIVE int velvisEditorLevelCount() {
  return static_cast<int>(gEditor.exploration.navigation.path.size());
}
EMSCRIPTEN_KEEPALIVE const char* velvisEditorLevelName(int level) {
  return gEditor.exploration.navigation.path[static_cast<std::size_t>(level)].circuit.c_str();
}

// What stands under the picture pixel (x, y): its kind and label as the
// window's title says them, "" for nothing; whether a click opens it.
EMSCRIPTEN_KEEPALIVE const char* velvisEditorPartAt(double x, double y) {
  static std::string text;
  const CircuitPart* part = exploring() ? partUnder(gEditor.exploration, x, y) : nullptr;
  text = part ? partText(*part) : "";
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int velvisEditorOpensAt(double x, double y) {
  const CircuitPart* part = exploring() ? partUnder(gEditor.exploration, x, y) : nullptr;
  return part && !part->opens.empty() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const double* velvisEditorCommands() { return gEditor.commands.data(); }
EMSCRIPTEN_KEEPALIVE int velvisEditorCommandCount() { return static_cast<int>(gEditor.commands.size()); }
EMSCRIPTEN_KEEPALIVE const char* velvisEditorWords() { return gEditor.words.data(); }
EMSCRIPTEN_KEEPALIVE int velvisEditorWordsLength() { return static_cast<int>(gEditor.words.size()); }
// A fault of the XML (what came before it is drawn), or why keys were refused.
EMSCRIPTEN_KEEPALIVE const char* velvisEditorNote() { return gEditor.note; }
// The view of the level shown: where it starts in file units, its size in
// picture pixels, its pixels a unit, its zoom step, and where the level
// started (its snapshot's origin).
EMSCRIPTEN_KEEPALIVE double velvisEditorViewX() { return shownLevel().view.x; }
EMSCRIPTEN_KEEPALIVE double velvisEditorViewY() { return shownLevel().view.y; }
EMSCRIPTEN_KEEPALIVE int velvisEditorViewWidth() { return shownView().width; }
EMSCRIPTEN_KEEPALIVE int velvisEditorViewHeight() { return shownView().height; }
EMSCRIPTEN_KEEPALIVE double velvisEditorViewScale() { return shownView().scale; }
EMSCRIPTEN_KEEPALIVE int velvisEditorZoomStep() { return shownLevel().view.zoomStep; }
EMSCRIPTEN_KEEPALIVE double velvisEditorStartX() { return shownLevel().start.x; }
EMSCRIPTEN_KEEPALIVE double velvisEditorStartY() { return shownLevel().start.y; }

}  // extern "C"
