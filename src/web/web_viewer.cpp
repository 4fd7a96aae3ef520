// The entry points the page calls. One run of the viewer at a time, over the
// file the page holds: a listing, or one circuit drawn and then stepped one
// key at a time, each key through the viewer's own key wait and a fresh pass,
// as the window does while it waits for keys.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "circuitfile/fields.h"
#include "circuitfile/line_reader.h"
#include "graphics/surface.h"
#include "platform/keys.h"
#include "platform/screen_size.h"
#include "viewer/classic_explore.h"
#include "viewer/screen_fit.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#include "web/page_file.h"
#include "web/web_frontend.h"

namespace {

// What a step ended in, as the page reads it.
enum StepOutcome : int {
  kDrawn = 0,         // the circuit is on the screen
  kListed = 1,        // the listing is on the console
  kNotInFile = 2,     // no circuit of that name in the file
  kCannotRead = 3,    // the page holds no file, or it could not be read
  kScreenFailed = 4,  // the screen could not be made at its size
  kQuit = 5,          // Esc: the run is over
  kBadKeys = 6,       // a key list the viewer does not know; see velvisMessage
  kNoScreen = 7,      // keys before any circuit was drawn
};

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;
KeyScript gKeys;
WebFrontend gFrontend(gKeys);
ClassicExploration gExploration;
FileReader gNameReader;
char gCircuit[4096];
char gMessage[512];
char* gConsoleText = nullptr;
std::size_t gConsoleLength = 0;

// What a step writes on the console is kept for the page, which reads it after.
void restartConsole() {
  if (gState.console && gState.console != stdout) std::fclose(gState.console);
  std::free(gConsoleText);
  gConsoleText = nullptr;
  gConsoleLength = 0;
  gState.console = open_memstream(&gConsoleText, &gConsoleLength);
  if (!gState.console) gState.console = stdout;
}

void startRun(const char* circuit, ScreenSize size) {
  std::FILE* console = gState.console;
  std::destroy_at(&gState);
  std::construct_at(&gState);
  gState.console = console;
  restartConsole();
  std::snprintf(gCircuit, sizeof gCircuit, "%s", circuit);
  gState.fileName = "page";
  gState.requestedCircuit = gCircuit;
  gState.screenSize = size;
  gState.schematic.screen = &gScreen;
  gState.frontend = &gFrontend;
  gState.openCircuit = openPageFile;
  gKeys = {};
  gFrontend.restart();
  // A circuit drawn can be explored with the pointer, as in the window.
  gExploration = {};
  gExploration.notesDrawn = true;
  gExploration.topCircuit = gCircuit;  // named before the first wait, for the page's path
  if (gCircuit[0] != '\0') {
    gState.exploration = &gExploration;
    gState.schematic.drawnComponents = &gExploration.drawn;
  }
}

int outcomeOf(PassOutcome pass) {
  if (pass == PassOutcome::ScreenFailed) return kScreenFailed;
  if (pass != PassOutcome::Finished) return kCannotRead;
  if (gState.requestedCircuit[0] == '\0') return kListed;
  if (!gState.inCircuit) return kNotInFile;
  if (!gFrontend.hasPixels()) return kScreenFailed;
  gFrontend.present(gScreen);
  return kDrawn;
}

// A pass of the circuit now selected; a circuit just opened first gets its
// fitted screen when the run fits its screens.
int drawSelected(bool opened) {
  if (opened && gState.fitScreen) {
    bool drawn = false;
    if (fitScreenToCircuit(gState, drawn) != FitOutcome::Fitted) return kScreenFailed;
    if (drawn) return outcomeOf(PassOutcome::Finished);
  }
  const int outcome = outcomeOf(runDrawingPass(gState));
  // A subcircuit gone from the file read again: the view goes up to the
  // level above, as the watched window's does.
  if (outcome == kNotInFile && climbFromGoneLevel(gState)) return drawSelected(false);
  return outcome;
}

// The keys left in the script, each a key wait and a pass, up to Esc or a
// pass that draws nothing. A script that ends in a wait that changed
// nothing (a click beside every subcircuit) leaves the screen as it is.
int stepThroughKeys() {
  int outcome = kDrawn;
  while (outcome == kDrawn && gKeys.next < gKeys.codes.size()) {
    restartConsole();
    const KeyOutcome key = awaitKey(gState);
    if (key == KeyOutcome::Quit) return gFrontend.ranOut() ? outcomeOf(PassOutcome::Finished) : kQuit;
    outcome = drawSelected(key == KeyOutcome::Opened);
  }
  return outcome;
}

void pushPointer(const PointerInput& pointer) {
  pushKey(gKeys, ViewerKey{0, kPointerScan});
  gKeys.pointer.push_back(pointer);
}

bool exploring() { return gState.graphicsReady && gState.exploration != nullptr; }

}  // namespace

extern "C" {

// A listing pass: the header line of every circuit, on the console.
EMSCRIPTEN_KEEPALIVE int velvisList() {
  startRun("", ScreenSize{});
  return outcomeOf(runDrawingPass(gState));
}

// A new run that draws `circuit` on a screen of width x height from the origin.
EMSCRIPTEN_KEEPALIVE int velvisDraw(const char* circuit, int width, int height) {
  startRun(circuit, ScreenSize{width, height});
  return outcomeOf(runDrawingPass(gState));
}

// A new run that draws `circuit` on the screen fitted to it, as `--screen fit`
// does. A circuit that needs a larger screen than can be made is a screen
// that cannot be made; the core says the size it needs on its error output.
EMSCRIPTEN_KEEPALIVE int velvisDrawFitted(const char* circuit) {
  startRun(circuit, ScreenSize{});
  gState.fitScreen = true;
  bool drawn = false;
  if (fitScreenToCircuit(gState, drawn) != FitOutcome::Fitted) return kScreenFailed;
  return outcomeOf(drawn ? PassOutcome::Finished : runDrawingPass(gState));
}

// Presses the keys of a list as `--keys` takes it, one key wait each.
EMSCRIPTEN_KEEPALIVE int velvisPressKeys(const char* list) {
  if (!gState.graphicsReady) return kNoScreen;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  gKeys = {};
  if (!parseKeyList(list, gKeys, bad, badLength)) {
    gKeys = {};
    std::snprintf(gMessage, sizeof gMessage, "unknown key: %.*s", static_cast<int>(badLength), bad);
    return kBadKeys;
  }
  return stepThroughKeys();
}

// Presses one key by its code, as a character the window reads (a control
// code, a comma, '?' for any other character).
EMSCRIPTEN_KEEPALIVE int velvisPressCode(int code) {
  if (!gState.graphicsReady) return kNoScreen;
  gKeys = {};
  pushKey(gKeys, ViewerKey{static_cast<std::uint8_t>(code), 0});
  return stepThroughKeys();
}

// What the last step wrote on the console.
EMSCRIPTEN_KEEPALIVE const char* velvisConsole() {
  std::fflush(gState.console);
  return gConsoleText ? gConsoleText : "";
}

// The name of the circuit a header line of the listing selects, read as a
// pass reads it; null when the line has none.
EMSCRIPTEN_KEEPALIVE const char* velvisCircuitName(const char* headerLine) {
  std::FILE* stream = fmemopen(const_cast<char*>(headerLine), std::strlen(headerLine), "rb");
  if (!stream) return nullptr;
  startReading(gNameReader, stream);
  LineBuffer line;
  const char* name = readLine(gNameReader, line) ? readValue(line, kNameField) : nullptr;
  std::fclose(stream);
  return name;
}

// Reads "WxH" as `--screen` does: width * 65536 + height, or -1 with the
// reason in velvisMessage.
EMSCRIPTEN_KEEPALIVE int velvisParseScreen(const char* text) {
  ScreenSize size;
  const char* problem = "";
  if (!parseScreenSize(text, size, problem)) {
    std::snprintf(gMessage, sizeof gMessage, "%s", problem);
    return -1;
  }
  return size.width * 65536 + size.height;
}

// What the pointer did at the position (x, y) of the screen at zoom 1 (a
// PointerAction: 0 zoom in, 1 zoom out, 2 back to 1:1, 3 click, 4 drag by
// dx, dy, 5 back up), taken as the window takes it; a step's outcome.
EMSCRIPTEN_KEEPALIVE int velvisPointer(int action, double x, double y, double dx, double dy) {
  if (!exploring()) return kNoScreen;
  gKeys = {};
  pushPointer({static_cast<PointerAction>(action), x, y, dx, dy});
  return stepThroughKeys();
}

// Opens `circuit` below the level shown, as a click on its instance there
// does (an address's path); kNotInFile when the file has no such circuit.
EMSCRIPTEN_KEEPALIVE int velvisOpen(const char* circuit) {
  if (!exploring()) return kNoScreen;
  restartConsole();
  if (!openNamedCircuit(gState, circuit)) return kNotInFile;
  return drawSelected(true);
}

// Views the level shown from the file point (x, y) at a zoom step (an
// address's view=), never above or left of where it may start.
EMSCRIPTEN_KEEPALIVE int velvisPlaceView(int x, int y, int zoom) {
  if (!exploring()) return kNoScreen;
  restartConsole();
  if (!placeClassicView(gState, {x, y}, zoom)) return kScreenFailed;
  whitenScreen(gScreen);
  return drawSelected(false);
}

// The path of the level shown: its number of levels, and each one's circuit, the top first.
EMSCRIPTEN_KEEPALIVE int velvisLevelCount() {
  return exploring() ? static_cast<int>(gExploration.above.size()) + 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* velvisLevelName(int level) {
  const auto at = static_cast<std::size_t>(level);
  return at < gExploration.above.size() ? gExploration.above[at].circuit.c_str() : shownClassicCircuit(gExploration);
}

// What the last pass drew under the position (x, y) of the screen at zoom
// 1, as the window's title names it ("" for nothing); whether a click opens it.
EMSCRIPTEN_KEEPALIVE const char* velvisPartAt(double x, double y) {
  static std::string text;
  const DrawnComponent* part = exploring() ? classicPartUnder(gState, x, y) : nullptr;
  text = part ? classicPartText(*part) : "";
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int velvisOpensAt(double x, double y) {
  const DrawnComponent* part = exploring() ? classicPartUnder(gState, x, y) : nullptr;
  return part && part->withoutLibrary ? 1 : 0;
}

// The zoom step, and the size of the screen at zoom 1 that the screen stands for.
EMSCRIPTEN_KEEPALIVE int velvisZoom() { return gExploration.zoom; }
EMSCRIPTEN_KEEPALIVE int velvisShownWidth() {
  return gExploration.started ? gExploration.baseSize.width : gScreen.width;
}
EMSCRIPTEN_KEEPALIVE int velvisShownHeight() {
  return gExploration.started ? gExploration.baseSize.height : gScreen.height;
}

EMSCRIPTEN_KEEPALIVE const char* velvisMessage() { return gMessage; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velvisPixels() { return gFrontend.pixels(); }
// The screen scaled to the canvas's device pixels; see WebFrontend::scaledPixels.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velvisScaledPixels(int width, int height) {
  return gFrontend.scaledPixels(width, height);
}
EMSCRIPTEN_KEEPALIVE int velvisScreenWidth() { return gScreen.width; }
EMSCRIPTEN_KEEPALIVE int velvisScreenHeight() { return gScreen.height; }
EMSCRIPTEN_KEEPALIVE int velvisScrollX() { return gState.schematic.view.scroll.x; }
EMSCRIPTEN_KEEPALIVE int velvisScrollY() { return gState.schematic.view.scroll.y; }

}  // extern "C"
