// The entry points of the editor's style on the page: the file the page
// holds read as XML, a circuit drawn by the same rules as in the program, and
// the drawing handed to the page's script as a compact list of paths and
// texts, which it replays on its canvas. Texts are measured and placed here,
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
#include "model/model_reader.h"
#include "platform/keys.h"
#include "render/drawing.h"
#include "render/font.h"
#include "render/render.h"

namespace {

// What a step ended in, as the page reads it (the classic entry points' numbers).
enum EditorOutcome : int { kDrawn = 0, kNotInFile = 2, kCannotRead = 3, kBadKeys = 6 };

constexpr double kScrollStep = 10;

struct EditorPage {
  ModelFile file;
  CircuitPicture picture;
  RenderView view;
  double floorX = 0, floorY = 0;  // Up and Left stop here
  std::vector<double> commands;
  std::string words;  // the texts and font families, each ended by a NUL
  int wordCount = 0;
  char note[512] = "";
};
EditorPage gEditor;

// The page's file copied to `destination` (its length, -1 when it holds none).
EM_JS(double, pageFileLength, (), { return Module.pageFile ? Module.pageFile.length : -1; });
EM_JS(void, copyPageFile, (char* destination), { HEAPU8.set(Module.pageFile, destination); });

// Reads the page's file with the circuit `name` in detail; false when it
// holds none or its memory cannot be had.
bool readPageModel(const char* name, ModelFile& file, char* note, std::size_t noteSize) {
  const double length = pageFileLength();
  if (length < 0) return false;
  const auto size = static_cast<std::size_t>(length);
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size + 1]);
  if (!bytes) return false;
  copyPageFile(bytes.get());
  ModelRequest request;
  request.circuitName = name;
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
void encodeShape(EditorPage& page, const DrawShape& shape) {
  const ShapeStyle& style = shape.style;
  const StrokePlacement placement = strokePlacement(style.stroke.width, page.view.scale, true);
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

void encodeDrawing(EditorPage& page) {
  page.commands.clear();
  page.words.clear();
  page.wordCount = 0;
  for (const DrawItem& item : page.picture.drawing.items) {
    if (const auto* shape = std::get_if<DrawShape>(&item)) encodeShape(page, *shape);
    else encodeText(page, std::get<DrawText>(item));
  }
}

double scrolled(double origin, int direction, double floor) {
  if (direction > 0) return origin + kScrollStep;
  if (direction < 0 && origin - kScrollStep >= floor) return origin - kScrollStep;
  return origin;
}

}  // namespace

extern "C" {

// Draws `circuit` of the page's file on a view of width x height units from
// the origin, or with `fit` the editor's export of the whole circuit; with
// `keepView` where the view already is (a redraw after the file was read again).
EMSCRIPTEN_KEEPALIVE int velvisEditorDraw(const char* circuit, int width, int height, int fit, int keepView,
                                          int rectangularGates, int thickBuses) {
  EditorPage& page = gEditor;
  if (!readPageModel(circuit, page.file, page.note, sizeof page.note)) return kCannotRead;
  const ModelCircuit* selected = selectedCircuit(page.file);
  if (!selected) return kNotInFile;
  const EditorOptions options{rectangularGates != 0, thickBuses != 0};
  LibraryFiles libraries;
  page.picture = CircuitPicture();
  drawCircuit(page.file, *selected, options, libraries, page.picture);
  if (!keepView) {
    page.view = fit ? exportView(page.picture.bounds, 1) : RenderView{0, 0, width, height, 1, true};
    page.view.antialias = true;
    page.floorX = std::min(page.view.originX, 0.0);
    page.floorY = std::min(page.view.originY, 0.0);
  }
  encodeDrawing(page);
  return kDrawn;
}

// Scrolls the view by the arrows of a key list as `--keys` takes it, 10
// units a step, as the program's picture does; other keys change nothing.
EMSCRIPTEN_KEEPALIVE int velvisEditorScroll(const char* list) {
  EditorPage& page = gEditor;
  KeyScript keys;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  if (!parseKeyList(list, keys, bad, badLength)) {
    std::snprintf(page.note, sizeof page.note, "unknown key: %.*s", static_cast<int>(badLength), bad);
    return kBadKeys;
  }
  std::uint8_t code = 0, scan = 0;
  while (takeKeyCode(keys, code) && code != kEscapeCode) {
    if (code != 0 || !takeKeyCode(keys, scan)) continue;
    if (const KeyRow* row = extendedKeyRow(scan)) {
      page.view.originX = scrolled(page.view.originX, row->scrollX, page.floorX);
      page.view.originY = scrolled(page.view.originY, row->scrollY, page.floorY);
    }
  }
  return kDrawn;
}

EMSCRIPTEN_KEEPALIVE const double* velvisEditorCommands() { return gEditor.commands.data(); }
EMSCRIPTEN_KEEPALIVE int velvisEditorCommandCount() { return static_cast<int>(gEditor.commands.size()); }
EMSCRIPTEN_KEEPALIVE const char* velvisEditorWords() { return gEditor.words.data(); }
EMSCRIPTEN_KEEPALIVE int velvisEditorWordsLength() { return static_cast<int>(gEditor.words.size()); }
// A fault of the XML (what came before it is drawn), or why keys were refused.
EMSCRIPTEN_KEEPALIVE const char* velvisEditorNote() { return gEditor.note; }
EMSCRIPTEN_KEEPALIVE double velvisEditorViewX() { return gEditor.view.originX; }
EMSCRIPTEN_KEEPALIVE double velvisEditorViewY() { return gEditor.view.originY; }
EMSCRIPTEN_KEEPALIVE int velvisEditorViewWidth() { return gEditor.view.width; }
EMSCRIPTEN_KEEPALIVE int velvisEditorViewHeight() { return gEditor.view.height; }

}  // extern "C"
